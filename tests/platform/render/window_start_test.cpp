// How a window starts: whether the OpenGL driver is loaded ahead of the renderer, and the
// window made for OpenGL falling back to a plain one where video has no OpenGL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/render/game_window.h"
#include "platform/render/gl_driver_preload.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct PreloadCase {
    const char* video;
    const char* renderDriver;
    bool expected;
};

class GlDriverPreloadTest : public testing::TestWithParam<PreloadCase> {};

TEST_P(GlDriverPreloadTest, LoadsOnlyWhenTheRunDrawsThroughOpenGl) {
    const PreloadCase& c = GetParam();
    ScopedEnv video("SDL_VIDEODRIVER", c.video);
    ScopedEnv render("SDL_RENDER_DRIVER", c.renderDriver);
    platform::GlDriverPreload preload;
    EXPECT_EQ(preload.openGlExpected(), c.expected);
    // Video never starts here: nothing more is loaded once that is known.
    preload.abandon();
    preload.finish();
    if (!c.expected) {
        EXPECT_EQ(preload.loadedCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, GlDriverPreloadTest,
                         testing::Values(PreloadCase{"dummy", nullptr, false}, PreloadCase{"DUMMY", nullptr, false},
                                         PreloadCase{"offscreen", nullptr, false},
                                         PreloadCase{"x11", "software", false},
                                         PreloadCase{nullptr, "Software", false}, PreloadCase{"x11", nullptr, true},
                                         PreloadCase{nullptr, "opengl", true}));

TEST(GameWindowTest, FallsBackToAPlainWindowWithoutOpenGl) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (bool forOpenGl : {true, false}) {
        SDL_Window* window = platform::openGameWindow("window test", 180, 320, forOpenGl);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        Uint32 flags = SDL_GetWindowFlags(window);
        EXPECT_FALSE(flags & SDL_WINDOW_OPENGL);
        EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, 180);
        EXPECT_EQ(h, 320);
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
