// A window without a GPU shows the game's own canvas: scaled into the window's pixels,
// letterboxed, only where it changed, and the same picture as scaling it whole; pointer
// positions map back onto the canvas.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/canvas/canvas_scaler.h"
#include "platform/render/graphics.h"
#include "platform/render/window/canvas_window.h"

#include <SDL_syswm.h>  // last: on X it brings Xlib's macros

// Checks the way from canvas to window in two layers. The scaler tests work in memory on a made-up
// picture, against scaling in one go and against bilinear(), a plain reference. The window tests
// draw frames through Graphics, read the canvas back, scale it with a scaler of their own and
// compare that with what the window holds, so they lean on the scaler tests for the scaling
// itself. The X test sets its environment before it builds its Graphics.
extern char** environ;

namespace {

using namespace platform;

// Red follows x, green follows y and blue mixes both, so a shifted or swapped sample changes the
// colour. Pixel (40, 10) has red 280 % 256 = 24, green 50 and blue 40 ^ 10 = 34, that is
// 0xFF183222.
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
    // The canvas is 9:16. 54x96 and 216x384 have that shape exactly; 300x200 is limited by its
    // height and gets bars at the sides; 120x500 is limited by its width, with a picture about 213
    // high.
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
        // Both start as zeros, so the comparison also covers the bars, and a picture pixel that no
        // tile reached stays 0 and shows up.
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(c.w) * c.h), parts(whole.size());
        soft::PixelView a{whole.data(), c.w, c.h, c.w, false}, b{parts.data(), c.w, c.h, c.w, false};
        s.scale(canvas, a, p);
        // Tiles of 29x37 canvas pixels, cut short at the edges: the last column starts at 87 and
        // is 21 wide. Sampling mixes neighbours, so reach() has to include window pixels that draw
        // on a tile only in part, or gaps of zeros would stay between tiles. Boxes may overlap,
        // since each call samples the whole canvas.
        for (int y = 0; y < ch; y += 37)
            for (int x = 0; x < cw; x += 29) s.scale(canvas, b, s.reach({x, y, std::min(x + 29, cw), std::min(y + 37, ch)}));
        EXPECT_EQ(whole, parts);
        float x = 0, y = 0;
        // The picture's far corner, in window coordinates with the bars counted in, has to land on
        // the canvas's far corner (108, 192).
        s.toCanvas(static_cast<float>(p.x1), static_cast<float>(p.y1), x, y);
        EXPECT_NEAR(x, cw, 0.01);
        EXPECT_NEAR(y, ch, 0.01);
    }
}

// Each destination pixel is the canvas sampled at its centre: its four neighbours mixed
// across, then down, in 1/256 steps (the sample's weights rounded, the mixes rounded down).
std::uint32_t bilinear(const std::vector<std::uint32_t>& src, int cw, int ch, int pw, int ph, int x, int y) {
    // Two neighbouring source positions along one axis, and the weight f of next in 1/256 steps,
    // from 0 to 256.
    struct Tap {
        int at, next;
        std::uint32_t f;
    };
    // Maps the centre of destination pixel i to the source, clamped to the outer pixel centres.
    // From 2 to 5 pixels, i = 0 gives -0.3, clamped to 0; i = 2 gives 0.5, so f = 128; i = 4 gives
    // 1.3, clamped to 1, so at = 0 and f = 256. With one source pixel, at and next are both 0.
    auto tap = [](int source, int destination, int i) {
        const double step = static_cast<double>(source) / destination;
        const double s = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(source - 1));
        const int at = std::min(static_cast<int>(s), std::max(source - 2, 0));
        return Tap{at, std::min(at + 1, source - 1), static_cast<std::uint32_t>(std::lround((s - at) * 256))};
    };
    const Tap c = tap(cw, pw, x), r = tap(ch, ph, y);
    auto px = [&](int sx, int sy) { return src[static_cast<std::size_t>(sy) * cw + sx]; };
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        auto channel = [&](std::uint32_t p) { return (p >> shift) & 255u; };
        // The shift drops the fraction at each mix: 10 and 13 at f = 128 give 2944 >> 8 = 11.
        // Mixing down before across could therefore differ by one, and the test asks for exact
        // equality.
        auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t f) { return (a * (256 - f) + b * f) >> 8; };
        const std::uint32_t upper = mix(channel(px(c.at, r.at)), channel(px(c.next, r.at)), c.f);
        const std::uint32_t lower = mix(channel(px(c.at, r.next)), channel(px(c.next, r.next)), c.f);
        out |= mix(upper, lower, r.f) << shift;
    }
    return out;
}

TEST(CanvasScaler, EachPixelIsTheBilinearSampleOfTheCanvas) {
    // Down, up, to one pixel and from one pixel wide or high; the alpha of the canvas never shows.
    struct Case {
        int cw, ch, w, h;
    } cases[] = {{108, 192, 101, 180}, {108, 192, 216, 384}, {37, 61, 13, 29}, {1, 7, 4, 9},
                 {7, 1, 9, 4},         {2, 2, 5, 5},         {5, 9, 1, 1},    {108, 192, 300, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cw) + "x" + std::to_string(c.ch) + " to " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        std::vector<std::uint32_t> src = pattern(c.cw, c.ch);
        for (std::size_t i = 0; i < src.size(); i += 3) src[i] &= 0x00FFFFFFu;  // alpha 0 here and there
        soft::PixelView canvas{src.data(), c.cw, c.ch, c.cw, false};
        soft::CanvasScaler s;
        s.fit(c.cw, c.ch, c.w, c.h);
        const soft::Box p = s.picture();
        std::vector<std::uint32_t> got(static_cast<std::size_t>(c.w) * c.h, 0);
        soft::PixelView out{got.data(), c.w, c.h, c.w, false};
        s.scale(canvas, out, p);
        int differ = 0;
        // Bars shift the picture inside the window, so bilinear() gets the picture's size and
        // coordinates counted from its corner. Counting differences gives one failure per case,
        // not one per pixel.
        for (int y = p.y0; y < p.y1; ++y)
            for (int x = p.x0; x < p.x1; ++x)
                differ += got[static_cast<std::size_t>(y) * c.w + x] !=
                          bilinear(src, c.cw, c.ch, p.x1 - p.x0, p.y1 - p.y0, x - p.x0, y - p.y0);
        EXPECT_EQ(differ, 0);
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
    // SDL owns this surface, so it is not freed here. The pointer is kept across presents, to read
    // what was shown and to plant marker pixels, and holds while the window keeps its size.
    SDL_Surface* window = SDL_GetWindowSurface(g.window());
    ASSERT_NE(window, nullptr);
    // Compares the window with a fresh scaling of the whole canvas, so pixels left in place by an
    // earlier present are checked as well.
    auto shows = [&](const char* what) {
        SCOPED_TRACE(what);
        soft::CanvasScaler s;
        s.fit(Graphics::kWidth, Graphics::kHeight, window->w, window->h);
        platform::OwnedSurface c = g.readPixels();
        ASSERT_NE(c, nullptr);
        // The scaler works on 32-bit ARGB words, so the canvas is converted first. The view in
        // points into argb, which has to live until scale() has run.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(c.get(), SDL_PIXELFORMAT_ARGB8888, 0);
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(window->w) * window->h, 0);
        soft::PixelView in{static_cast<std::uint32_t*>(argb->pixels), argb->w, argb->h, argb->pitch / 4, false};
        soft::PixelView out{expected.data(), window->w, window->h, window->w, false};
        s.scale(in, out, s.picture());
        SDL_FreeSurface(argb);
        int differ = 0;
        // The top byte is masked off on both sides, so only colour counts. expected began as
        // zeros, so the bars have to be black.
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
    // The circle's box is 120x120 = 14400 pixels, but the unchanged rectangle is 400x300 = 120000,
    // so drawing that again would break the limit.
    EXPECT_LT(g.lastFrameStats().pixels, 40000u);
    // If present() rewrote the whole window, this marker would be gone.
    static_cast<std::uint32_t*>(window->pixels)[0] = 0x123456;  // far from the change
    g.present();
    EXPECT_EQ(static_cast<std::uint32_t*>(window->pixels)[0], 0x123456u);
    static_cast<std::uint32_t*>(window->pixels)[0] = 0;
    // Makes the next present() write the whole window although no new frame was drawn.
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

// On an X display the window gets its pixels a band at a time, straight from the scaled
// canvas; read back from the display they are the scaled canvas, whole and after a change.
// Needs Xvfb (a display of its own, started here); skipped without it.
TEST(CanvasWindow, OnAnXDisplayTheBandsSentAreTheScaledCanvas) {
    // Starts from the process id so that parallel runs seldom meet: 1234 % 600 = 34 gives display
    // 334. The loop then steps past numbers whose lock file exists.
    int display = 300 + static_cast<int>(::getpid() % 600);
    while (::access(("/tmp/.X" + std::to_string(display) + "-lock").c_str(), F_OK) == 0) ++display;  // taken
    const std::string name = ":" + std::to_string(display);
    pid_t server = 0;
    std::string xvfb = "Xvfb";
    char* argv[] = {xvfb.data(), const_cast<char*>(name.c_str()), const_cast<char*>("-screen"), const_cast<char*>("0"),
                    const_cast<char*>("400x720x24"), const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&server, "Xvfb", &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) GTEST_SKIP() << "no Xvfb here";
    // Ends and reaps the server on each way out from here on, skips and failed asserts included.
    struct Stop {
        pid_t pid;
        ~Stop() {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    } stop{server};
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    // The server makes its socket when it starts; this polls up to 200 times, 25 ms apart, about 5
    // seconds.
    for (int i = 0; i < 200 && ::access(socket.c_str(), F_OK) != 0; ++i) SDL_Delay(25);
    if (::access(socket.c_str(), F_OK) != 0) GTEST_SKIP() << "Xvfb did not start";
    ::setenv("DISPLAY", name.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // No message bus: SDL's X video would keep a connection to one open past its end.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wobble-test-bus", 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/wobble-test-bus", 1);
    const char* assets = std::getenv("WOBBLE_ASSETS");
    ASSERT_NE(assets, nullptr);
    {
        // SDL reads the variables set above when its video starts, so they come first. The inner
        // block destroys Graphics before stop ends the server.
        Graphics g(false, "canvas window", assets, WindowDrawing::Canvas);
        ASSERT_TRUE(g.ok()) << g.error();
        ASSERT_NE(g.canvasWindow(), nullptr);
        ASSERT_TRUE(g.canvasWindow()->sendsBands());
        // XGetImage fails on a window that is not mapped, so it is shown before anything is read
        // back.
        SDL_ShowWindow(g.window());
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(g.window(), &info));
        void* x11 = SDL_LoadObject("libX11.so.6");
        ASSERT_NE(x11, nullptr);
        using GetImage = XImage* (*)(Display*, ::Drawable, int, int, unsigned, unsigned, unsigned long, int);
        using Sync = int (*)(Display*, int);
        using Destroy = int (*)(XImage*);
        auto getImage = reinterpret_cast<GetImage>(SDL_LoadFunction(x11, "XGetImage"));
        auto sync = reinterpret_cast<Sync>(SDL_LoadFunction(x11, "XSync"));
        auto destroy = reinterpret_cast<Destroy>(SDL_LoadFunction(x11, "XDestroyImage"));
        ASSERT_TRUE(getImage && sync && destroy);
        auto shows = [&](const char* what) {
            SCOPED_TRACE(what);
            // Waits until the server has handled the requests sent so far on this connection; 0
            // keeps the queued events.
            sync(info.info.x11.display, 0);
            int w = 0, h = 0;
            SDL_GetWindowSize(g.window(), &w, &h);
            soft::CanvasScaler s;
            s.fit(Graphics::kWidth, Graphics::kHeight, w, h);
            platform::OwnedSurface c = g.readPixels();
            ASSERT_NE(c, nullptr);
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(c.get(), SDL_PIXELFORMAT_ARGB8888, 0);
            std::vector<std::uint32_t> expected(static_cast<std::size_t>(w) * h, 0);
            soft::PixelView in{static_cast<std::uint32_t*>(argb->pixels), argb->w, argb->h, argb->pitch / 4, false};
            soft::PixelView out{expected.data(), w, h, w, false};
            s.scale(in, out, s.picture());
            SDL_FreeSurface(argb);
            // ~0ul asks for all planes and ZPixmap for whole pixels, read below as 32-bit words.
            XImage* shown = getImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(w),
                                     static_cast<unsigned>(h), ~0ul, ZPixmap);
            ASSERT_NE(shown, nullptr);
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Rows may be padded, so the step is bytes_per_line and not w * 4.
                    const auto* row = reinterpret_cast<const std::uint32_t*>(shown->data + static_cast<std::ptrdiff_t>(y) * shown->bytes_per_line);
                    differ += (row[x] & 0xFFFFFFu) != (expected[static_cast<std::size_t>(y) * w + x] & 0xFFFFFFu);
                }
            destroy(shown);
            EXPECT_EQ(differ, 0);
        };
        g.beginFrame(Color{0.2f, 0.6f, 0.3f, 1});
        g.fillRect({100, 100, 400, 300}, Color{1, 1, 1, 1});
        g.finishFrame();
        g.present();
        shows("first frame, whole");
        // Taller than a band, so the change goes in several.
        g.beginFrame(Color{0.2f, 0.6f, 0.3f, 1});
        g.fillRect({100, 100, 400, 300}, Color{1, 1, 1, 1});
        g.fillCircle({700, 1200}, 300, Color{1, 0, 0, 1});
        g.finishFrame();
        EXPECT_LT(g.lastFrameStats().pixels, 600000u);
        g.present();
        shows("after a change");
        // The three function pointers lead into this library, so it is unloaded after their last
        // use.
        SDL_UnloadObject(x11);
    }
    ::unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
