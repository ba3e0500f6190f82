// The game's window: made for OpenGL, falling back to a plain one where video has no OpenGL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/render/game_window.h"

namespace {

TEST(GameWindowTest, FallsBackToAPlainWindowWithoutOpenGl) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The variable may be unset, and a std::string cannot be built from null, hence the first
    // check. Another driver may well offer OpenGL, so the test is skipped there.
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Both requests must end in the same plain, resizable window of the asked size; for the first,
    // that is the fallback.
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
