// A window without a GPU shows the game's own canvas: scaled into the window's pixels,
// letterboxed, only where it changed, and the same picture as scaling it whole; pointer
// positions map back onto the canvas.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/canvas/canvas_scaler.h"
#include "platform/render/graphics.h"
#include "platform/render/window/canvas_window.h"

namespace {

using namespace platform;

std::vector<std::uint32_t> pattern(int w, int h) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (x * 7 % 256) << 16 | (y * 5 % 256) << 8 | ((x ^ y) & 255);
    return p;
}

TEST(CanvasScaler, ScalingPartsGivesThePictureOfScalingTheWhole) {
    const int cw = 108, ch = 192;
    std::vector<std::uint32_t> src = pattern(cw, ch);
    soft::PixelView canvas{src.data(), cw, ch, cw, false};
    struct Case {
        int w, h;
    } cases[] = {{101, 180}, {300, 200}, {54, 96}, {216, 384}, {120, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        soft::CanvasScaler s;
        s.fit(cw, ch, c.w, c.h);
        const soft::Box& p = s.picture();
        // Letterboxed: the canvas's shape, centred, touching two opposite sides.
        EXPECT_TRUE((p.x0 == 0 && p.x1 == c.w) || (p.y0 == 0 && p.y1 == c.h));
        EXPECT_NEAR(static_cast<double>(p.x1 - p.x0) / (p.y1 - p.y0), static_cast<double>(cw) / ch, 0.02);
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(c.w) * c.h), parts(whole.size());
        soft::PixelView a{whole.data(), c.w, c.h, c.w, false}, b{parts.data(), c.w, c.h, c.w, false};
        s.scale(canvas, a, p);
        for (int y = 0; y < ch; y += 37)
            for (int x = 0; x < cw; x += 29) s.scale(canvas, b, s.reach({x, y, std::min(x + 29, cw), std::min(y + 37, ch)}));
        EXPECT_EQ(whole, parts);
        float x = 0, y = 0;
        s.toCanvas(static_cast<float>(p.x1), static_cast<float>(p.y1), x, y);
        EXPECT_NEAR(x, cw, 0.01);
        EXPECT_NEAR(y, ch, 0.01);
    }
}

TEST(CanvasWindow, AWindowWithoutAGpuShowsTheCanvasAndSendsOnlyWhatChanged) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    const char* assets = std::getenv("WOBBLE_ASSETS");
    ASSERT_NE(assets, nullptr);
    Graphics g(false, "canvas window", assets, WindowDrawing::Canvas);
    ASSERT_TRUE(g.ok()) << g.error();
    ASSERT_NE(g.canvasWindow(), nullptr);
    EXPECT_TRUE(g.ownCanvas());
    SDL_Surface* window = SDL_GetWindowSurface(g.window());
    ASSERT_NE(window, nullptr);
    auto shows = [&](const char* what) {
        SCOPED_TRACE(what);
        soft::CanvasScaler s;
        s.fit(Graphics::kWidth, Graphics::kHeight, window->w, window->h);
        SDL_Surface* c = g.readPixels();
        ASSERT_NE(c, nullptr);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(c, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(c);
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(window->w) * window->h, 0);
        soft::PixelView in{static_cast<std::uint32_t*>(argb->pixels), argb->w, argb->h, argb->pitch / 4, false};
        soft::PixelView out{expected.data(), window->w, window->h, window->w, false};
        s.scale(in, out, s.picture());
        SDL_FreeSurface(argb);
        int differ = 0;
        for (int y = 0; y < window->h; ++y)
            for (int x = 0; x < window->w; ++x)
                differ += (static_cast<std::uint32_t*>(window->pixels)[y * window->pitch / 4 + x] & 0xFFFFFFu) !=
                          (expected[static_cast<std::size_t>(y) * window->w + x] & 0xFFFFFFu);
        EXPECT_EQ(differ, 0);
    };
    g.beginFrame(Color{0.2f, 0.6f, 0.3f, 1});
    g.fillRect({100, 100, 400, 300}, Color{1, 1, 1, 1});
    g.finishFrame();
    g.present();
    shows("first frame, whole");
    // A small change: only its part of the window is written, and the whole still matches.
    g.beginFrame(Color{0.2f, 0.6f, 0.3f, 1});
    g.fillRect({100, 100, 400, 300}, Color{1, 1, 1, 1});
    g.fillCircle({800, 1500}, 60, Color{1, 0, 0, 1});
    g.finishFrame();
    ASSERT_GT(g.lastFrameStats().pixels, 0u);
    EXPECT_LT(g.lastFrameStats().pixels, 40000u);
    static_cast<std::uint32_t*>(window->pixels)[0] = 0x123456;  // far from the change
    g.present();
    EXPECT_EQ(static_cast<std::uint32_t*>(window->pixels)[0], 0x123456u);
    static_cast<std::uint32_t*>(window->pixels)[0] = 0;
    g.canvasWindow()->invalidate();
    g.present();
    shows("after a change");
    // Uncovered: shown whole again.
    static_cast<std::uint32_t*>(window->pixels)[0] = 0x123456;
    g.canvasWindow()->invalidate();
    g.present();
    EXPECT_NE(static_cast<std::uint32_t*>(window->pixels)[0] & 0xFFFFFFu, 0x123456u);
    shows("uncovered");
}

}  // namespace
