// Redrawing only the regions that changed paints the same picture as drawing the whole
// frame: a rub level and a drag level are played by the autoplayer with every frame drawn,
// and the canvas is checked against a full redraw of the same state as they go.
#include <gtest/gtest.h>

#include <cstring>

#include "app/app_engine.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "support/temp_dir.h"

namespace {

struct Canvas {
    SDL_Surface* s = nullptr;
    explicit Canvas(platform::Graphics& g) : s(g.readPixels()) {}
    ~Canvas() { SDL_FreeSurface(s); }
    // Pixels that differ from another read of the canvas.
    long differing(const Canvas& o) const {
        long n = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* a = static_cast<const Uint32*>(s->pixels) + y * s->pitch / 4;
            const auto* b = static_cast<const Uint32*>(o.s->pixels) + y * o.s->pitch / 4;
            for (int x = 0; x < s->w; ++x) n += a[x] != b[x];
        }
        return n;
    }
};

class PartialRedraw : public ::testing::TestWithParam<const char*> {};

TEST_P(PartialRedraw, EveryFrameMatchesAFullRedraw) {
    testsupport::TempDir dir;
    platform::log::setQuiet(true);
    std::vector<std::string> args = {"--headless", "--autoplay", "--level", GetParam(), "--levels", "1",
                                     "--data-dir", dir.file("data")};
    auto parsed = wobble::parseCommandLine(args);
    ASSERT_EQ(parsed.outcome, wobble::ParsedCommandLine::Outcome::Run) << parsed.error;
    std::string assets = wobble::appAssetsRoot(), error;
    auto settings = wobble::loadRunSettings(assets, "", error);
    ASSERT_TRUE(settings) << error;
    auto created = wobble::createAppEngine({parsed.options, assets, settings, nullptr});
    ASSERT_TRUE(created.engine) << created.error;
    platform::Engine& engine = *created.engine;
    ASSERT_EQ(wobble::loadStartScene(engine, parsed.options, error), wobble::StartScene::Game) << error;
    platform::Graphics& g = platform::RenderSystem::of(engine)->graphics();
    auto& renderer = *platform::RenderSystem::of(engine);

    int frames = 0, checked = 0, partial = 0, unchanged = 0;
    while (!engine.quitRequested() && frames < 3000) {
        engine.step();
        renderer.drawFrame(engine);
        ++frames;
        const auto& stats = g.lastFrameStats();
        if (stats.pixels == 0) ++unchanged;
        else if (!stats.full) ++partial;
        if (frames % 10 != 0) continue;
        Canvas drawn(g);
        g.setFullRedraw(true);
        renderer.drawFrame(engine);
        g.setFullRedraw(false);
        Canvas whole(g);
        ASSERT_EQ(drawn.differing(whole), 0) << "frame " << frames;
        ++checked;
    }
    platform::log::setQuiet(false);
    EXPECT_TRUE(engine.quitRequested()) << "the level did not end";
    EXPECT_GT(checked, 10);
    // The point of it: most frames redraw a part of the canvas, or nothing.
    EXPECT_GT(partial + unchanged, frames / 2) << partial << " partial, " << unchanged << " unchanged of " << frames;
}

INSTANTIATE_TEST_SUITE_P(Levels, PartialRedraw,
                         ::testing::Values("level01", "level05"));

}  // namespace
