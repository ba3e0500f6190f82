// Redrawing only the regions that changed paints the same picture as drawing the whole
// frame: a rub level and a drag level are played by the autoplayer with every frame drawn,
// and the canvas is checked against a full redraw of the same state as they go. And a
// drawable that takes its kept drawing of the last frame never misses a change: the intro
// with its jigsaw and levels of every kind are played with every frame drawn and every
// kept drawing checked against the drawable drawing afresh. A frame kept whole (nothing
// changed: nothing is drawn at all) shows what a full redraw of the same state shows.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_engine.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "support/canvas_pixels.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

namespace {

// A headless autoplay (seeded) of the run `args` names, every frame drawn, every kept drawing checked.
class DrawnRun {
public:
    explicit DrawnRun(std::vector<std::string> args, bool check = true) {
        platform::log::setQuiet(true);
        args.insert(args.end(), {"--headless", "--autoplay", "--data-dir", dir_.file("data")});
        auto parsed = wobble::parseCommandLine(args);
        EXPECT_EQ(parsed.outcome, wobble::ParsedCommandLine::Outcome::Run) << parsed.error;
        std::string assets = wobble::appAssetsRoot();
        auto settings = wobble::loadRunSettings(assets, "");
        EXPECT_EQ(testsupport::failureOf(settings), "");
        if (!settings) return;
        created_ = wobble::createAppEngine({parsed.options, assets, *settings, nullptr});
        EXPECT_TRUE(created_.engine) << created_.error;
        if (!created_.engine) return;
        auto start = wobble::loadStartScene(*created_.engine, parsed.options);
        EXPECT_TRUE(start && *start == wobble::StartScene::Game) << testsupport::failureOf(start);
        renderer_ = platform::RenderSystem::of(*created_.engine);
        EXPECT_TRUE(renderer_);
        if (renderer_) renderer_->setCheckKeptDrawings(check);
    }
    ~DrawnRun() { platform::log::setQuiet(false); }
    bool ok() const { return renderer_ != nullptr; }
    platform::Engine& engine() { return *created_.engine; }
    platform::RenderSystem& renderer() { return *renderer_; }
    platform::Graphics& graphics() { return renderer_->graphics(); }
    // Kept drawings that differed from the drawable's fresh drawing, one line each.
    std::string mismatches() const {
        std::string out;
        for (const std::string& m : renderer_->keptDrawingMismatches()) out += m + "\n";
        return out;
    }

private:
    testsupport::TempDir dir_;
    wobble::CreatedEngine created_;
    platform::RenderSystem* renderer_ = nullptr;
};

class PartialRedraw : public ::testing::TestWithParam<const char*> {};

TEST_P(PartialRedraw, EveryFrameMatchesAFullRedraw) {
    DrawnRun run({"--level", GetParam(), "--levels", "1"});
    ASSERT_TRUE(run.ok());
    platform::Engine& engine = run.engine();
    platform::Graphics& g = run.graphics();
    auto& renderer = run.renderer();

    int frames = 0, checked = 0, partial = 0, unchanged = 0;
    while (!engine.quitRequested() && frames < 3000) {
        engine.step();
        renderer.drawFrame(engine);
        ++frames;
        const auto& stats = g.lastFrameStats();
        if (stats.pixels == 0) ++unchanged;
        else if (!stats.full) ++partial;
        if (frames % 10 != 0) continue;
        testsupport::CanvasPixels drawn(g);
        g.setFullRedraw(true);
        renderer.drawFrame(engine);
        g.setFullRedraw(false);
        testsupport::CanvasPixels whole(g);
        ASSERT_EQ(drawn.differing(whole), 0) << "frame " << frames;
        ++checked;
    }
    EXPECT_TRUE(engine.quitRequested()) << "the level did not end";
    EXPECT_EQ(run.mismatches(), "");
    EXPECT_GT(checked, 10);
    // The point of it: most frames redraw a part of the canvas, or nothing.
    EXPECT_GT(partial + unchanged, frames / 2) << partial << " partial, " << unchanged << " unchanged of " << frames;
}

INSTANTIATE_TEST_SUITE_P(Levels, PartialRedraw,
                         ::testing::Values("level01", "level05"));

class KeptFrames : public ::testing::TestWithParam<const char*> {};

TEST_P(KeptFrames, ShowWhatAFullRedrawShows) {
    DrawnRun run({"--level", GetParam(), "--levels", "1"}, false);
    ASSERT_TRUE(run.ok());
    platform::Engine& engine = run.engine();
    platform::Graphics& g = run.graphics();
    auto& renderer = run.renderer();
    int frames = 0, kept = 0;
    while (!engine.quitRequested() && frames < 3000) {
        engine.step();
        const auto before = renderer.framesKept();
        renderer.drawFrame(engine);
        ++frames;
        if (renderer.framesKept() == before || ++kept % 5 != 1) continue;
        testsupport::CanvasPixels drawn(g);
        renderer.setKeepDrawings(false);
        g.setFullRedraw(true);
        renderer.drawFrame(engine);
        g.setFullRedraw(false);
        renderer.setKeepDrawings(true);
        ASSERT_EQ(drawn.differing(testsupport::CanvasPixels(g)), 0) << "frame " << frames;
    }
    EXPECT_TRUE(engine.quitRequested()) << "the level did not end";
    // Else it proved nothing: a level at rest between the player's moves keeps its frames.
    EXPECT_GT(kept, 20) << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Levels, KeptFrames, ::testing::Values("level01", "level05", "level08", "level17", "level21"));

struct KeptRun {
    const char* name;
    std::vector<std::string> args;
};
void PrintTo(const KeptRun& run, std::ostream* out) { *out << run.name; }

class KeptDrawings : public ::testing::TestWithParam<KeptRun> {};

TEST_P(KeptDrawings, NeverMissAChange) {
    DrawnRun run(GetParam().args);
    ASSERT_TRUE(run.ok());
    platform::Engine& engine = run.engine();
    int frames = 0;
    while (!engine.quitRequested() && frames < 6000) {
        engine.step();
        run.renderer().drawFrame(engine);
        ++frames;
    }
    EXPECT_TRUE(engine.quitRequested()) << "the run did not end";
    EXPECT_EQ(run.mismatches(), "");
    // Else the check proved nothing: most drawings are taken again from the last frame.
    EXPECT_GT(run.renderer().keptDrawingsTaken(), 2 * run.renderer().drawingsMade())
        << run.renderer().keptDrawingsTaken() << " taken, " << run.renderer().drawingsMade() << " drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KeptDrawings,
    ::testing::Values(KeptRun{"intro_and_jigsaw", {"--levels", "1"}},
                      KeptRun{"eraser_masks", {"--level", "level02", "--levels", "1"}},
                      KeptRun{"ui_panel", {"--level", "level08", "--levels", "1"}},
                      KeptRun{"trace", {"--level", "level17", "--levels", "1"}},
                      KeptRun{"circle_rub", {"--level", "level21", "--levels", "1"}}),
    [](const ::testing::TestParamInfo<KeptRun>& info) { return std::string(info.param.name); });

}  // namespace
