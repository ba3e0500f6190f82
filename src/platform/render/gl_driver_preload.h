#pragma once
// The OpenGL driver of a window is a few large shared libraries (Mesa's brings LLVM along):
// loading and relocating them is most of the time before a window's first frame. This
// loads them on a helper thread while SDL starts video on the calling thread, so that the
// renderer's own load of the same files finds them in memory.
#include <atomic>
#include <thread>
#include <vector>

namespace platform {

class GlDriverPreload {
public:
    // Starts loading, unless this run will not draw through OpenGL (software renderer asked
    // for, or a video driver without a display).
    GlDriverPreload();
    // Waits for the helper and lets go of the libraries (SDL holds its own references).
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    // True when this run is expected to draw through OpenGL.
    bool openGlExpected() const { return expected_; }
    // Video did not start: what is not loaded yet is not wanted.
    void abandon() { abandoned_ = true; }
    // Waits until the helper has loaded what it could.
    void finish();
    // Libraries the helper holds (tests).
    std::size_t loadedCount() const { return handles_.size(); }

private:
    bool expected_ = false;
    std::atomic<bool> abandoned_{false};
    std::thread loader_;
    std::vector<void*> handles_;
};

}  // namespace platform
