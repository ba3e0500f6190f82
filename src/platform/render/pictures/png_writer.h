#pragma once
// Screenshots as PNG files: libpng at zlib's fastest level without row filters (files
// about 1.5 times the size of a thorough encoder's, written 5 to 7 times faster), and, for
// runs that take many pictures, the renderer's worker threads so the game never waits for
// the compression. The file is opened before a picture is queued, so a path that cannot be
// written fails at once; later write errors are collected for the main thread to log.
// Pictures come as RGBA32 or as BGRA32 (the canvas's own byte order, read back without a
// conversion); both give the same file. Written pictures' surfaces are handed out again
// by blankPicture(), so a run of screenshots does not fault in fresh pages for each.
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/base/result.h"
#include "platform/render/sdl/owned_surface.h"
#include "platform/render/worker_pool.h"

namespace platform {

class PngWriter {
public:
    // Queued pictures are written on `pool`'s threads, or on `threads` of its own; at most
    // `maxQueued` wait (then queue() waits).
    explicit PngWriter(WorkerPool& pool, std::size_t maxQueued = 4);
    explicit PngWriter(int threads, std::size_t maxQueued = 4);
    ~PngWriter();  // writes everything still queued
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Writes an RGBA32 or BGRA32 surface now.
    static Result<void> write(const SDL_Surface* picture, const std::string& path);
    // A BGRA32 surface of w x h to fill and queue, recycled from written pictures when one
    // fits (its pixels are then left over); null when out of memory.
    OwnedSurface blankPicture(int w, int h);
    // Writes an RGBA32 or BGRA32 surface on a worker. A path that cannot be opened fails at once.
    Result<void> queue(OwnedSurface picture, const std::string& path);
    // Gives back a surface from blankPicture() that is not queued after all.
    void recycle(OwnedSurface picture);
    // Waits until every queued picture is written, and lets go of the recycled surfaces.
    void finish();
    // Errors of queued pictures written since the last call.
    std::vector<std::string> takeErrors();

private:
    struct Job {
        OwnedSurface surface;
        std::FILE* file = nullptr;
        std::string path;
    };
    static Result<void> encode(const SDL_Surface* picture, std::FILE* file, const std::string& path);
    void writeOne();
    void recycleLocked(OwnedSurface picture);

    WorkerPool* pool_ = nullptr;
    const std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::size_t busy_ = 0;
    std::vector<std::string> errors_;
    std::vector<OwnedSurface> spare_;  // written pictures' surfaces (a few), for blankPicture()
    std::unique_ptr<WorkerPool> ownPool_;  // last: its threads finish before the rest goes
};

}  // namespace platform
