/*
 * Encodes SDL surfaces as PNG files, either in the calling thread through write() or on a worker
 * pool through queue(). Both check the pixel format, open the file and end in encode(), which
 * closes it. queue() puts a job in jobs_ and posts one writeOne() for it, which may then leave the
 * surface in spare_ for blankPicture(). mutex_ guards jobs_, busy_, errors_ and spare_, and done_
 * wakes both a queue() waiting for room and a finish() waiting for the end.
 */
#include "platform/render/pictures/png_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include <png.h>

namespace platform {

namespace {

Error openError(const std::string& path) { return {ErrorKind::Io, "cannot write " + path + ": " + std::strerror(errno)}; }

Error notWritable() { return {ErrorKind::BadData, "not an RGBA picture"}; }

// libpng requires an error handler that does not return, so this one stores the message in
// encode()'s string and jumps back to its setjmp.
void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message ? message : "PNG error";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

bool writable(const SDL_Surface* picture) {
    if (!picture) return false;
    const Uint32 format = picture->format->format;
    return format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_BGRA32;
}

}  // namespace

PngWriter::PngWriter(int threads, std::size_t maxQueued)
    : maxQueued_(maxQueued < 1 ? 1 : maxQueued), ownPool_(std::make_unique<WorkerPool>(threads)) {
    pool_ = ownPool_.get();
}

PngWriter::PngWriter(WorkerPool& pool, std::size_t maxQueued) : pool_(&pool), maxQueued_(maxQueued < 1 ? 1 : maxQueued) {}

PngWriter::~PngWriter() { finish(); }

// Takes over the file and closes it on every path, so a caller must not touch it afterwards.
Result<void> PngWriter::encode(const SDL_Surface* picture, std::FILE* file, const std::string& path) {
    std::string problem;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &problem, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Set again after libpng's longjmp, so it must live in memory, not in a register.
    volatile bool ok = png && info;
    if (ok) {
        // setjmp gives 0 on the first pass; when a libpng call below fails, onPngError() lands
        // here with 1 and the remaining rows are skipped.
        if (setjmp(png_jmpbuf(png))) {
            ok = false;
        } else {
            png_init_io(png, file);
            png_set_compression_level(png, 1);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
            png_set_IHDR(png, info, static_cast<png_uint_32>(picture->w), static_cast<png_uint_32>(picture->h), 8,
                         PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            // libpng swaps red and blue of each row as it goes: the canvas needs no converted copy.
            if (picture->format->format == SDL_PIXELFORMAT_BGRA32) png_set_bgr(png);
            // Rows lie pitch bytes apart, which may be more than w * 4: with w = 3 and a pitch of
            // 16, row 2 starts at byte 32, not 24.
            const auto* pixels = static_cast<const png_byte*>(picture->pixels);
            for (int y = 0; y < picture->h; ++y)
                png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * picture->pitch);
            png_write_end(png, info);
        }
    } else {
        problem = "out of memory";
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose writes out what stdio still buffers, so a full disk may show only here. It stands
    // first in the condition so that the file is closed after a libpng error too, whose message is
    // then kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        problem = std::strerror(errno);
    }
    if (!ok) return Error{ErrorKind::Io, "cannot write " + path + ": " + problem};
    return {};
}

Result<void> PngWriter::write(const SDL_Surface* picture, const std::string& path) {
    if (!writable(picture)) return notWritable();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return openError(path);
    return encode(picture, file, path);
}

OwnedSurface PngWriter::blankPicture(int w, int h) {
    {
        std::lock_guard lock(mutex_);
        for (auto it = spare_.begin(); it != spare_.end(); ++it)
            if ((*it)->w == w && (*it)->h == h) {
                OwnedSurface s = std::move(*it);
                spare_.erase(it);
                return s;
            }
    }
    return OwnedSurface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_BGRA32));
}

void PngWriter::recycle(OwnedSurface picture) {
    std::lock_guard lock(mutex_);
    recycleLocked(std::move(picture));
}

// A spare for each worker covers a steady run of pictures; a burst that needs more
// allocates them and lets them go afterwards.
void PngWriter::recycleLocked(OwnedSurface picture) {
    if (picture && picture->format->format == SDL_PIXELFORMAT_BGRA32 &&
        spare_.size() < static_cast<std::size_t>(pool_->threads()))
        spare_.push_back(std::move(picture));
}

Result<void> PngWriter::queue(OwnedSurface picture, const std::string& path) {
    if (!writable(picture.get())) return notWritable();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        // The message is built before recycle(), because later calls may change errno.
        Error failed = openError(path);
        recycle(std::move(picture));
        return failed;
    }
    std::unique_lock lock(mutex_);
    // Pictures being encoded have already left jobs_: with maxQueued_ at 4 and 2 threads, 6 can be
    // in hand before this blocks.
    done_.wait(lock, [&] { return jobs_.size() < maxQueued_; });
    jobs_.push_back(Job{std::move(picture), file, path});
    lock.unlock();
    // One task a picture: each takes the oldest waiting, so every task finds one.
    pool_->post([this] { writeOne(); });
    return {};
}

void PngWriter::writeOne() {
    std::unique_lock lock(mutex_);
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Raised under the same lock as the pop, so finish() cannot see an empty queue and busy_ at 0
    // while this picture is still unwritten.
    ++busy_;
    lock.unlock();
    done_.notify_all();
    Result<void> written = encode(job.surface.get(), job.file, job.path);
    lock.lock();
    recycleLocked(std::move(job.surface));
    --busy_;
    if (!written) errors_.push_back(written.error().message);
    done_.notify_all();
}

// Waits for the pictures in hand as well as the waiting ones; the spares are dropped only then,
// since each finished job may add one.
void PngWriter::finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    spare_.clear();
}

std::vector<std::string> PngWriter::takeErrors() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(errors_);
    return out;
}

}  // namespace platform
