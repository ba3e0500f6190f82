/*
 * Writes RGBA32 surfaces as PNG files, at once through write() or on the writer's own threads
 * through queue(). The first queued picture starts the threads; each runs work(), which takes jobs
 * from jobs_ and hands them to encode(). mutex_ guards the queue, busy_, errors_ and stopping_.
 * wake_ tells workers of a new job or of the end, while done_ tells queue() and finish() that a
 * job was taken or completed.
 */
#include "platform/render/png_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include <png.h>

namespace platform {

namespace {

std::string openError(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

// Must not return to libpng: it leaves the text in the string given to png_create_write_struct and
// jumps to the setjmp in encode().
void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message ? message : "PNG error";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

PngWriter::PngWriter(int threads, std::size_t maxQueued)
    : threads_(threads < 1 ? 1 : threads), maxQueued_(maxQueued < 1 ? 1 : maxQueued) {}

// Sets stopping_ under the lock so that a worker about to wait cannot miss it, then joins. If
// nothing was ever queued, workers_ is empty and there is nothing to join.
PngWriter::~PngWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    // Workers finish the queue before they stop; nothing is left here.
}

// Owns the file from here on and closes it whether or not the encoding works.
bool PngWriter::encode(const SDL_Surface* rgba, std::FILE* file, const std::string& path, std::string* error) {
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
            png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                         PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            const auto* pixels = static_cast<const png_byte*>(rgba->pixels);
            for (int y = 0; y < rgba->h; ++y) png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch);
            png_write_end(png, info);
        }
    } else {
        problem = "out of memory";
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The close can fail while flushing the last buffered bytes, which makes the picture a
    // failure; an earlier libpng message is not overwritten.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        problem = std::strerror(errno);
    }
    if (!ok && error) *error = "cannot write " + path + ": " + problem;
    return ok;
}

bool PngWriter::write(const SDL_Surface* rgba, const std::string& path, std::string* error) {
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32) {
        if (error) *error = "not an RGBA picture";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = openError(path);
        return false;
    }
    return encode(rgba, file, path, error);
}

// Called with mutex_ held, so two threads queueing at once cannot both start a set of workers.
void PngWriter::start() {
    if (!workers_.empty()) return;
    for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { work(); });
}

// Takes ownership of the surface on every path: it is freed here when the call fails, otherwise by
// the worker after encoding.
bool PngWriter::queue(SDL_Surface* rgba, const std::string& path, std::string* error) {
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32) {
        if (rgba) SDL_FreeSurface(rgba);
        if (error) *error = "not an RGBA picture";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        SDL_FreeSurface(rgba);
        if (error) *error = openError(path);
        return false;
    }
    std::unique_lock lock(mutex_);
    start();
    // Holds the caller back while maxQueued_ jobs wait. The wait releases mutex_, which the
    // workers need in order to take a job.
    done_.wait(lock, [&] { return jobs_.size() < maxQueued_; });
    jobs_.push_back(Job{rgba, file, path});
    lock.unlock();
    wake_.notify_one();
    return true;
}

void PngWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        // The queue is tested rather than stopping_, so jobs left at shutdown are still written
        // before the thread ends.
        if (jobs_.empty()) return;  // stopping, and nothing left
        Job job = jobs_.front();
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        // Taking a job makes room in the queue, so a blocked queue() can go on before the slow
        // encoding starts.
        done_.notify_all();
        std::string error;
        bool ok = encode(job.surface, job.file, job.path, &error);
        SDL_FreeSurface(job.surface);
        lock.lock();
        --busy_;
        if (!ok) errors_.push_back(std::move(error));
        done_.notify_all();
    }
}

// An empty queue is not enough: a job already taken counts in busy_ until its file is closed.
void PngWriter::finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
}

std::vector<std::string> PngWriter::takeErrors() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(errors_);
    return out;
}

}  // namespace platform
