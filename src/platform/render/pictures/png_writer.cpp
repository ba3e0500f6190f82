#include "platform/render/pictures/png_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include <png.h>

namespace platform {

namespace {

std::string openError(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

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

bool PngWriter::encode(const SDL_Surface* picture, std::FILE* file, const std::string& path, std::string* error) {
    std::string problem;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &problem, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok) {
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
            const auto* pixels = static_cast<const png_byte*>(picture->pixels);
            for (int y = 0; y < picture->h; ++y)
                png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * picture->pitch);
            png_write_end(png, info);
        }
    } else {
        problem = "out of memory";
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        problem = std::strerror(errno);
    }
    if (!ok && error) *error = "cannot write " + path + ": " + problem;
    return ok;
}

bool PngWriter::write(const SDL_Surface* picture, const std::string& path, std::string* error) {
    if (!writable(picture)) {
        if (error) *error = "not an RGBA picture";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = openError(path);
        return false;
    }
    return encode(picture, file, path, error);
}

SDL_Surface* PngWriter::blankPicture(int w, int h) {
    {
        std::lock_guard lock(mutex_);
        for (auto it = spare_.begin(); it != spare_.end(); ++it)
            if ((*it)->w == w && (*it)->h == h) {
                SDL_Surface* s = *it;
                spare_.erase(it);
                return s;
            }
    }
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_BGRA32);
}

void PngWriter::recycle(SDL_Surface* picture) {
    std::lock_guard lock(mutex_);
    recycleLocked(picture);
}

// A spare for each worker covers a steady run of pictures; a burst that needs more
// allocates them and lets them go afterwards.
void PngWriter::recycleLocked(SDL_Surface* picture) {
    if (!picture) return;
    if (picture->format->format == SDL_PIXELFORMAT_BGRA32 && spare_.size() < static_cast<std::size_t>(pool_->threads()))
        spare_.push_back(picture);
    else
        SDL_FreeSurface(picture);
}

bool PngWriter::queue(SDL_Surface* picture, const std::string& path, std::string* error) {
    if (!writable(picture)) {
        if (picture) SDL_FreeSurface(picture);
        if (error) *error = "not an RGBA picture";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = openError(path);
        recycle(picture);
        return false;
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return jobs_.size() < maxQueued_; });
    jobs_.push_back(Job{picture, file, path});
    lock.unlock();
    // One task a picture: each takes the oldest waiting, so every task finds one.
    pool_->post([this] { writeOne(); });
    return true;
}

void PngWriter::writeOne() {
    std::unique_lock lock(mutex_);
    if (jobs_.empty()) return;
    Job job = jobs_.front();
    jobs_.pop_front();
    ++busy_;
    lock.unlock();
    done_.notify_all();
    std::string error;
    bool ok = encode(job.surface, job.file, job.path, &error);
    lock.lock();
    recycleLocked(job.surface);
    --busy_;
    if (!ok) errors_.push_back(std::move(error));
    done_.notify_all();
}

void PngWriter::finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    for (SDL_Surface* s : spare_) SDL_FreeSurface(s);
    spare_.clear();
}

std::vector<std::string> PngWriter::takeErrors() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(errors_);
    return out;
}

}  // namespace platform
