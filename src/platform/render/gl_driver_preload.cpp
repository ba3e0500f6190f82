#include "platform/render/gl_driver_preload.h"

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include <SDL.h>

namespace platform {

namespace {

bool softwareAskedFor() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && SDL_strcasecmp(driver, "software") == 0;
}

// Video drivers that never open an OpenGL window.
bool videoWithoutDisplay() {
    const char* video = SDL_getenv("SDL_VIDEODRIVER");
    return video && (SDL_strcasecmp(video, "dummy") == 0 || SDL_strcasecmp(video, "offscreen") == 0 ||
                     SDL_strcasecmp(video, "evdev") == 0);
}

// Every call resolved now: left lazy, the first calls from the renderer would bind them on
// the main thread after all.
void* load(std::vector<void*>& handles, const char* file) {
    void* h = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (h) handles.push_back(h);
    return h;
}

// Mesa's drivers for every GPU and its software one are one file under several names, in
// the dri folder beside Mesa's GL library or the first folder of LIBGL_DRIVERS_PATH.
std::string mesaDriverFile(void* mesaGlx) {
    std::string folder;
    if (const char* paths = SDL_getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
        std::string_view all(paths);
        folder = std::string(all.substr(0, all.find(':')));
    } else {
        char origin[PATH_MAX] = {};
        if (dlinfo(mesaGlx, RTLD_DI_ORIGIN, origin) != 0 || !*origin) return {};
        folder = std::string(origin) + "/dri";
    }
    return folder + "/swrast_dri.so";
}

// Each load holds the dynamic loader's lock throughout, and SDL's video start loads the X11
// client libraries first thing: begun before them, the driver would delay the whole start.
// SDL names its video driver once those are loaded and the display is open; the rest of its
// start (keyboard, input method, screens) then overlaps the driver's load.
void waitForVideoDriver(const std::atomic<bool>& abandoned) {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + milliseconds(50);
    while (!SDL_GetCurrentVideoDriver() && !abandoned && steady_clock::now() < giveUp)
        std::this_thread::sleep_for(microseconds(100));
}

}  // namespace

GlDriverPreload::GlDriverPreload() {
    expected_ = !softwareAskedFor() && !videoWithoutDisplay();
    if (!expected_) return;
    try {
        loader_ = std::thread([this] {
            waitForVideoDriver(abandoned_);
            // Asking SDL before video starts leaves an error message in this thread's storage.
            SDL_TLSCleanup();
            if (abandoned_) return;
            const char* gl = SDL_getenv("SDL_OPENGL_LIBRARY");
            load(handles_, gl && *gl ? gl : "libGL.so.1");
            // The GL library dispatches to a vendor's; Mesa's is the one that pays to load early.
            if (void* mesa = abandoned_ ? nullptr : load(handles_, "libGLX_mesa.so.0")) {
                std::string driver = mesaDriverFile(mesa);
                if (!driver.empty() && !abandoned_) load(handles_, driver.c_str());
            }
        });
    } catch (const std::system_error&) {
        // No helper thread: SDL loads the driver itself, as it always could.
    }
}

GlDriverPreload::~GlDriverPreload() {
    finish();
    for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) dlclose(*it);
}

void GlDriverPreload::finish() {
    if (loader_.joinable()) loader_.join();
}

}  // namespace platform
