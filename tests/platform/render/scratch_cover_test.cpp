// The scratch cover as a level uses it: rubbed through injected pointer input, in any
// pose of its object, read back as an erased fraction; and drawn by the headless renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/render/scratch_cover.h"
#include "support/template_text.h"

using namespace platform;
using testsupport::templateFromText;

namespace {

// A cover 4 x 3 world units at 48 cells a unit (192 x 144 cells), brush 0.3 units.
constexpr float kCoverW = 4, kCoverH = 3, kBrush = 0.3f, kCells = 48;

// Runs a real engine on injected pointer events. It has no gtest base, so that plain and
// parameterised tests can each add their own. press, moveTo and release queue one event and run
// one frame, so a chain of calls is a stroke with one pointer position a frame.
class CoverFixture {
protected:
    Engine engine;

    // The extra text is spliced in behind cellsPerUnit, inside the component's braces, so it has
    // to begin with a comma. It may repeat a key: tests count on a later "size" winning over the
    // [4, 3] written here.
    ScratchCover* makeCover(const std::string& extra = "", GameObject* parent = nullptr) {
        GameObject* g = engine.instantiateOrThrow(templateFromText(R"({"name": "Surface", "components": [{"type": "ScratchCover",
            "size": [4, 3], "brushRadius": 0.3, "cellsPerUnit": 48)" + extra + "}]}"),
                                                  parent);
        return g->getComponent<ScratchCover>();
    }

    Vec2 screenOf(Vec3 world) { return engine.camera().worldToScreen(world); }
    // A point given in the cover's own units (origin at its centre, y up) on the screen.
    Vec2 screenOfLocal(ScratchCover* cover, Vec2 local) { return screenOf(cover->transform().transformPoint(local)); }

    // The event is queued before the step, so that same frame handles it. Tests that need two
    // events in one frame bypass these helpers and queue them directly.
    void press(Vec2 screen) {
        engine.input().queuePointerDown(screen);
        engine.step();
    }
    void moveTo(Vec2 screen) {
        engine.input().queuePointerMove(screen);
        engine.step();
    }
    void release(Vec2 screen) {
        engine.input().queuePointerUp(screen);
        engine.step();
    }
};

class ScratchCoverTest : public CoverFixture, public ::testing::Test {};

// --- poses of the surface object ------------------------------------------------------------

struct Pose {
    const char* what;
    Vec3 position;
    float rotation;
    Vec3 scale;
    float parentRotation;
};

// gtest finds this by argument lookup and prints the pose's name in a failure; without it the
// struct would show as raw bytes.
void PrintTo(const Pose& p, std::ostream* os) { *os << p.what; }

class PosedCover : public CoverFixture, public ::testing::TestWithParam<Pose> {
protected:
    // The parent's turn also swings the child's position round the origin: (0.5, 0.5) under 90
    // degrees lands at world (-0.5, 0.5). The closing step lets tests start from a cover that has
    // run a frame in its final pose.
    ScratchCover* posedCover() {
        const Pose& p = GetParam();
        GameObject* parent = engine.createObject("Level");
        parent->transform().setLocalRotationZ(p.parentRotation);
        ScratchCover* cover = makeCover("", parent);
        Transform& t = cover->transform();
        t.setLocalPosition(p.position);
        t.setLocalRotationZ(p.rotation);
        t.setLocalScale(p.scale);
        engine.step();
        return cover;
    }
    // The brush radius in the cover's own units.
    float localBrush() const {
        // The brush is set in world units, so a larger object has a smaller brush in its own: 0.3
        // / 1.5 = 0.2. abs keeps the root real for the mirrored pose, where x * y is -1.
        const Vec3 s = GetParam().scale;
        return kBrush / std::sqrt(std::abs(s.x * s.y));
    }
};

TEST_P(PosedCover, RubbingEverywhereReadsOne) {
    ScratchCover* cover = posedCover();
    EXPECT_EQ(cover->progress(), 0.0f);
    // One press snaking over the cover in passes closer than the brush radius, from past
    // one side to past the other: each frame sweeps from the previous position.
    const float r = localBrush();
    // Unscaled, this gives 2 + 0.3 = 2.3 and 1.5 + 0.3 = 1.8, so strokes turn with the brush clear
    // of the cover and its round end leaves no corner behind.
    const float halfW = kCoverW / 2 + r, halfH = kCoverH / 2 + r;
    press(screenOfLocal(cover, {-halfW, -halfH}));
    int pass = 0;
    // Rows lie one radius apart and the brush reaches a radius to either side, so neighbouring
    // strokes overlap by half their width. Even rows run one way and odd ones back, so the move to
    // a new row stays outside the cover. The bound allows an extra row, so rounding in the
    // repeated addition can't lose the top.
    for (float y = -halfH; y <= halfH + r; y += r, ++pass) {
        const float from = pass % 2 == 0 ? -halfW : halfW;
        moveTo(screenOfLocal(cover, {from, y}));
        moveTo(screenOfLocal(cover, {-from, y}));
    }
    release(screenOfLocal(cover, {0, halfH}));
    EXPECT_EQ(cover->grid().erasedCount(), cover->grid().cellCount());
    EXPECT_EQ(cover->progress(), 1.0f);
    EXPECT_EQ(cover->progress(), cover->grid().naiveErasedFraction());
}

TEST_P(PosedCover, TapErasesADiscUnderThePointer) {
    ScratchCover* cover = posedCover();
    // Local (0.8, 0.5) is cell column (0.8 + 2) * 48 and row (1.5 - 0.5) * 48 in any pose.
    const Vec2 centre{134.4f, 48.0f};
    const float rc = localBrush() * kCells;
    press(screenOfLocal(cover, {0.8f, 0.5f}));
    EXPECT_TRUE(cover->isScratching());
    release(screenOfLocal(cover, {0.8f, 0.5f}));
    EXPECT_FALSE(cover->isScratching());

    const CoverageGrid& grid = cover->grid();
    ASSERT_EQ(grid.width(), 192);
    ASSERT_EQ(grid.height(), 144);
    // Offsets are in cells, and the casts cut to the cell holding the point. Unscaled, rc is 0.3 *
    // 48 = 14.4: rc * 0.8 reads column 145, inside the disc, and rc + 2 reads column 150, outside
    // it. Cells right on the edge are left unchecked.
    auto coveredAt = [&](float dx, float dy) {
        return grid.covered(static_cast<int>(centre.x + dx), static_cast<int>(centre.y + dy));
    };
    EXPECT_FALSE(coveredAt(0, 0));
    EXPECT_FALSE(coveredAt(rc * 0.8f, 0));
    EXPECT_FALSE(coveredAt(-rc * 0.8f, 0));
    EXPECT_FALSE(coveredAt(0, rc * 0.8f));
    EXPECT_FALSE(coveredAt(0, -rc * 0.8f));
    EXPECT_TRUE(coveredAt(rc + 2, 0));
    EXPECT_TRUE(coveredAt(-rc - 2, 0));
    EXPECT_TRUE(coveredAt(0, rc + 2));
    EXPECT_TRUE(coveredAt(0, -rc - 2));
    // The disc's share: pi r^2 over the cover, within the lattice's ring.
    const double total = 192.0 * 144.0;
    // With rc = 14.4 the disc is about 651 of 27648 cells, or 0.0236. The tolerance is the
    // circumference times a cell's diagonal, about 0.0046, since edge cells can fall either way.
    EXPECT_NEAR(cover->progress(), std::numbers::pi * rc * rc / total, 2 * std::numbers::pi * rc * std::sqrt(2.0) / total);
}

// Both axes have scales of the same magnitude in each pose, so the brush stays a circle in the
// cover's own units. The pose's name becomes part of the test's name, so it must keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Poses, PosedCover,
    ::testing::Values(Pose{"at_origin", {0, 0, 0}, 0, {1, 1, 1}, 0},
                      Pose{"moved_turned_scaled", {1.2f, -2, 0}, 30, {1.5f, 1.5f, 1}, 0},
                      Pose{"under_a_turned_parent", {0.5f, 0.5f, 0}, -20, {0.8f, 0.8f, 1}, 90},
                      Pose{"mirrored", {-0.4f, 1, 0}, 0, {-1, 1, 1}, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// --- strokes ------------------------------------------------------------------------------

TEST_F(ScratchCoverTest, FastStrokeBetweenTwoFramesLeavesNoGap) {
    ScratchCover* cover = makeCover();
    engine.step();
    // From one side of the cover to the other in a single frame.
    press(screenOfLocal(cover, {-1.5f, 0}));
    moveTo(screenOfLocal(cover, {1.5f, 0}));
    release(screenOfLocal(cover, {1.5f, 0}));
    const CoverageGrid& grid = cover->grid();
    // Columns 24 and 168 are the stroke's ends, (-1.5 + 2) * 48 and (1.5 + 2) * 48, and row 72 is
    // the middle. Rows 12 away lie within the 14.4 cell brush; the one 16 away, checked after the
    // loop, lies outside it.
    for (int x = 24; x < 168; ++x) {
        ASSERT_FALSE(grid.covered(x, 72)) << "gap at column " << x;
        ASSERT_FALSE(grid.covered(x, 72 - 12)) << "gap at column " << x;
        ASSERT_FALSE(grid.covered(x, 72 + 12)) << "gap at column " << x;
    }
    EXPECT_TRUE(grid.covered(96, 72 - 16));
    // A 3 x 0.6 band with round ends, over the 4 x 3 cover.
    const double band = (3.0 * 0.6 + std::numbers::pi * 0.09) / 12.0;
    EXPECT_NEAR(cover->progress(), band, 0.01);
}

TEST_F(ScratchCoverTest, PressOffTheCoverThenSlidingOnErases) {
    ScratchCover* cover = makeCover();
    engine.step();
    press(screenOfLocal(cover, {-3.5f, 0}));
    EXPECT_EQ(cover->progress(), 0.0f);
    EXPECT_FALSE(cover->isScratching());
    moveTo(screenOfLocal(cover, {-1, 0}));
    EXPECT_TRUE(cover->isScratching());
    EXPECT_GT(cover->progress(), 0.0f);
    // Swept from the edge to where the pointer is now.
    for (int x = 0; x < 48; ++x) EXPECT_FALSE(cover->grid().covered(x, 72)) << "column " << x;
    // The pointer is at column 48 and the brush ends at 48 + 14.4 = 62.4, so column 64 must be
    // untouched.
    EXPECT_TRUE(cover->grid().covered(48 + 16, 72));
    // Sliding off again while held: still held, no longer over the cover.
    moveTo(screenOfLocal(cover, {0, 3}));
    EXPECT_FALSE(cover->isScratching());
}

TEST_F(ScratchCoverTest, ReleaseStopsErasingAndANewPressStartsANewStroke) {
    ScratchCover* cover = makeCover();
    engine.step();
    press(screenOfLocal(cover, {-1.5f, 0.8f}));
    moveTo(screenOfLocal(cover, {-0.5f, 0.8f}));
    release(screenOfLocal(cover, {-0.5f, 0.8f}));
    const float afterStroke = cover->progress();
    ASSERT_GT(afterStroke, 0.0f);

    // Hovering over fresh cover without a press changes nothing.
    moveTo(screenOfLocal(cover, {0.5f, -0.8f}));
    moveTo(screenOfLocal(cover, {1.5f, -0.8f}));
    EXPECT_EQ(cover->progress(), afterStroke);
    EXPECT_FALSE(cover->isScratching());

    // A new press rubs where it lands, without joining the old stroke's end to it.
    press(screenOfLocal(cover, {1.5f, -0.8f}));
    EXPECT_GT(cover->progress(), afterStroke);
    // (0.5, 0) is the midpoint between the old stroke's end (-0.5, 0.8) and the new press (1.5,
    // -0.8), so a stroke joining them would run straight through it.
    Vec2 between = cover->worldToGrid(cover->transform().transformPoint(Vec2{0.5f, 0}));
    EXPECT_TRUE(cover->grid().covered(static_cast<int>(between.x), static_cast<int>(between.y)));

    // Lifted and put down elsewhere within one frame: a new stroke all the same.
    engine.input().queuePointerUp(screenOfLocal(cover, {1.5f, -0.8f}));
    engine.input().queuePointerDown(screenOfLocal(cover, {1.5f, 0.8f}));
    engine.step();
    EXPECT_TRUE(cover->isScratching());
    // Halfway between the two presses, 38.4 cells from each and so beyond the brush. The second
    // press lands on row (1.5 - 0.8) * 48 = 33.6, which the last check reads as 72 - 38 = 34.
    Vec2 gap = cover->worldToGrid(cover->transform().transformPoint(Vec2{1.5f, 0}));
    EXPECT_TRUE(cover->grid().covered(static_cast<int>(gap.x), static_cast<int>(gap.y)));
    EXPECT_FALSE(cover->grid().covered(168, 72 - 38));
}

TEST_F(ScratchCoverTest, ATapShorterThanAFrameStillLeavesADot) {
    ScratchCover* cover = makeCover();
    engine.step();
    engine.input().queuePointerDown(screenOfLocal(cover, {0, 0}));
    // Queued in the same frame as the press, so the pointer is already up when the frame ends. The
    // dot has to come from the press event, not from the held state.
    engine.input().queuePointerUp(screenOfLocal(cover, {0, 0}));
    engine.step();
    EXPECT_FALSE(cover->grid().covered(96, 72));
    EXPECT_FALSE(cover->isScratching());
}

TEST_F(ScratchCoverTest, EachCoverErasesOnlyUnderThePointer) {
    // Three surfaces side by side, as in a level with three covers.
    ScratchCover* covers[3];
    for (int i = 0; i < 3; ++i) {
        covers[i] = makeCover(R"(, "size": [1.5, 2])");
        // Covers 1.5 wide at a spacing of 1.8 leave gaps of 0.3. The stroke down x = 0 reaches 0.3
        // to either side, well short of the neighbours' edges at -1.05 and 1.05.
        covers[i]->transform().setLocalPosition({-1.8f + 1.8f * i, 0, 0});
    }
    engine.step();
    press(screenOf({0, 0.9f, 0}));
    moveTo(screenOf({0, -0.9f, 0}));
    release(screenOf({0, -0.9f, 0}));
    EXPECT_EQ(covers[0]->progress(), 0.0f);
    EXPECT_GT(covers[1]->progress(), 0.1f);
    EXPECT_EQ(covers[2]->progress(), 0.0f);
}

TEST_F(ScratchCoverTest, InactiveCoverIgnoresThePointer) {
    ScratchCover* cover = makeCover();
    engine.step();
    press(screenOfLocal(cover, {-1.5f, 0}));
    const float before = cover->progress();
    ASSERT_GT(before, 0.0f);
    cover->gameObject().setActive(false);
    moveTo(screenOfLocal(cover, {0, 0}));
    EXPECT_EQ(cover->progress(), before);
    // Back on while the press goes on: it rubs from here, not from where it was switched off.
    cover->gameObject().setActive(true);
    moveTo(screenOfLocal(cover, {1.5f, 0}));
    EXPECT_GT(cover->progress(), before);
    // Column 96 is where the pointer was while the cover was off, and it also lies on the line
    // from the old stroke to the new point. Its staying covered shows that neither position was
    // taken as the start.
    EXPECT_TRUE(cover->grid().covered(96, 72));
    EXPECT_FALSE(cover->grid().covered(168, 72));
}

TEST_F(ScratchCoverTest, ResetCoversItAgain) {
    ScratchCover* cover = makeCover();
    engine.step();
    press(screenOfLocal(cover, {-1, 0}));
    moveTo(screenOfLocal(cover, {1, 0}));
    release(screenOfLocal(cover, {1, 0}));
    ASSERT_GT(cover->progress(), 0.0f);
    cover->resetCover();
    EXPECT_EQ(cover->progress(), 0.0f);
    EXPECT_TRUE(cover->grid().covered(96, 72));
}

TEST_F(ScratchCoverTest, SettingsShapeTheGrid) {
    struct Case {
        const char* settings;
        int w, h;
    } cases[] = {
        {R"(, "size": [5.6, 6])", 269, 288},
        {R"(, "size": [2, 1], "cellsPerUnit": 10)", 20, 10},
        {R"(, "size": [0.01, 0.01], "cellsPerUnit": 10)", 1, 1},
        {R"(, "size": [0, 3])", 0, 0},
    };
    // Sides are rounded to whole cells: 5.6 * 48 = 268.8 gives 269. A tiny cover still gets one
    // cell, though 0.01 * 10 is 0.1, while one zero side empties the grid both ways, and progress
    // must then still read 0.
    for (const Case& c : cases) {
        ScratchCover* cover = makeCover(c.settings);
        engine.step();
        EXPECT_EQ(cover->grid().width(), c.w) << c.settings;
        EXPECT_EQ(cover->grid().height(), c.h) << c.settings;
        EXPECT_EQ(cover->progress(), 0.0f) << c.settings;
        engine.destroy(&cover->gameObject());
        engine.step();
    }
}

TEST_F(ScratchCoverTest, ChangingTheSizeRebuildsTheGrid) {
    ScratchCover* cover = makeCover();
    engine.step();
    press(screenOfLocal(cover, {0, 0}));
    release(screenOfLocal(cover, {0, 0}));
    ASSERT_GT(cover->progress(), 0.0f);
    // The size is written straight into the field, so the next step has to notice the change. The
    // new grid has 2 * 48 = 96 columns and drops the rubbing done on the old one.
    cover->size = {2, 2};
    engine.step();
    EXPECT_EQ(cover->grid().width(), 96);
    EXPECT_EQ(cover->progress(), 0.0f);
}

TEST_F(ScratchCoverTest, BadSettingFailsWithItsName) {
    auto g = engine.instantiateChecked(
        templateFromText(R"({"name": "Surface", "components": [{"type": "ScratchCover", "brushRadius": "wide"}]})"));
    ASSERT_FALSE(g);
    EXPECT_NE(g.error().message.find("brushRadius"), std::string::npos) << g.error().message;
}

// --- drawing ------------------------------------------------------------------------------

class DrawnCover : public ScratchCoverTest {
protected:
    // As a member initialiser this installs the renderer before each test's body runs, and after
    // the engine it takes, which belongs to a base class and is built first.
    RenderSystem& rs = RenderSystem::install(engine, true, "scratch test");

    // The request has to come before the step, so that this step draws the frame pixelAt then
    // reads. press and release make no such request, which lets a test rub the cover without
    // asking for a picture.
    SDL_Color frameAt(Vec3 world) {
        engine.requestRender();
        engine.step();
        Vec2 p = screenOf(world);
        return rs.graphics().pixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static bool isRed(SDL_Color c) { return c.r > 200 && c.g < 40 && c.b < 40; }
    bool isBackground(SDL_Color c) {
        Color b = rs.backgroundColor();
        auto near = [](std::uint8_t v, float f) { return std::abs(v - f * 255) <= 2; };
        return near(c.r, b.r) && near(c.g, b.g) && near(c.b, b.b);
    }
};

TEST_F(DrawnCover, ShowsTheCoverAndClearsWhereRubbed) {
    ASSERT_TRUE(rs.graphics().ok()) << rs.graphics().error();
    ScratchCover* cover = makeCover(R"(, "pattern": "plain", "coverColor": "#FF0000")");
    EXPECT_TRUE(isRed(frameAt({0, 0, 0})));
    EXPECT_TRUE(isRed(frameAt({1.5f, 1, 0})));
    EXPECT_TRUE(isBackground(frameAt({2.5f, 0, 0})));  // beside the cover

    press(screenOf({0, 0, 0}));
    release(screenOf({0, 0, 0}));
    EXPECT_TRUE(isBackground(frameAt({0, 0, 0})));
    EXPECT_TRUE(isRed(frameAt({1.5f, 1, 0})));

    // Rubbed on a frame that is not drawn: the next drawn frame still shows it.
    press(screenOf({1.5f, 1, 0}));
    release(screenOf({1.5f, 1, 0}));
    EXPECT_TRUE(isBackground(frameAt({1.5f, 1, 0})));
    EXPECT_TRUE(isRed(frameAt({-1.5f, -1, 0})));

    cover->resetCover();
    EXPECT_TRUE(isRed(frameAt({0, 0, 0})));
    EXPECT_TRUE(isRed(frameAt({1.5f, 1, 0})));
}

TEST_F(DrawnCover, FollowsTheObjectsTurn) {
    ScratchCover* cover = makeCover(R"(, "size": [3, 0.4], "pattern": "plain", "coverColor": "#FF0000")");
    cover->transform().setLocalRotationZ(30);  // counter-clockwise
    const float c = std::cos(std::numbers::pi_v<float> / 6), s = std::sin(std::numbers::pi_v<float> / 6);
    // The bar reaches 0.2 either side of its axis. The first point, about (1.13, 0.65), is on the
    // axis; its mirror image is 60 degrees off, 1.3 * sin 60 = 1.13 away. A turn the wrong way
    // would swap the two results.
    EXPECT_TRUE(isRed(frameAt({1.3f * c, 1.3f * s, 0})));
    EXPECT_TRUE(isBackground(frameAt({1.3f * c, -1.3f * s, 0})));
}

TEST_F(DrawnCover, PatternsAndHintDrawAndUnknownPatternWarns) {
    const char* patterns[] = {"silver", "gold", "fog", "leaves", "mud", "plain"};
    for (const char* p : patterns) {
        ScratchCover* cover = makeCover(std::string(R"(, "pattern": ")") + p + "\"");
        SDL_Color centre = frameAt({0, 0, 0});
        EXPECT_FALSE(isBackground(centre)) << p;
        engine.destroy(&cover->gameObject());
        engine.step();
    }
    // The hint shows through: the middle differs from the same cover without it.
    ScratchCover* plain = makeCover(R"(, "pattern": "plain")");
    SDL_Color without = frameAt({0, 0, 0});
    engine.destroy(&plain->gameObject());
    makeCover(R"(, "pattern": "plain", "hintPicture": "emoji:🍎")");
    SDL_Color with = frameAt({0, 0, 0});
    EXPECT_NE(std::tuple(with.r, with.g, with.b), std::tuple(without.r, without.g, without.b));

    log::Capture capture;
    makeCover(R"(, "pattern": "tartan")");
    EXPECT_FALSE(isBackground(frameAt({0, 0, 0})));
    EXPECT_TRUE(capture.containsPart("unknown pattern 'tartan'"));
}

TEST_F(DrawnCover, FullyRubbedCoverIsNotDrawn) {
    ScratchCover* cover = makeCover(R"(, "size": [1, 1], "pattern": "plain", "coverColor": "#FF0000")");
    ASSERT_TRUE(isRed(frameAt({0, 0, 0})));
    press(screenOf({-1, 0.4f, 0}));
    // The strokes zigzag between x = -1 and 1, past the cover's edges at 0.5, and drop 0.1 a
    // crossing, so the 0.3 brush overlaps itself and reaches every cell.
    for (float y = 0.4f; y >= -0.6f; y -= 0.2f) {
        moveTo(screenOf({1, y, 0}));
        moveTo(screenOf({-1, y - 0.1f, 0}));
    }
    release(screenOf({-1, -1, 0}));
    ASSERT_EQ(cover->progress(), 1.0f);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{0.45f, 0.45f, 0}, Vec3{-0.45f, -0.45f, 0}})
        EXPECT_TRUE(isBackground(frameAt(p)));
}

}  // namespace

namespace {

// The last two digits of #FF000000 are the alpha, so the cover is active but unseen. It is rubbed
// while it has no pixels; once the alpha is raised, the pixels made for it have to start from the
// grid's present state, not from a full cover.
TEST_F(DrawnCover, AnInvisibleCoverMakesItsPixelsOnlyOnceItShowsAndThenShowsItsRubbing) {
    ScratchCover* cover = makeCover(R"(, "pattern": "plain", "coverColor": "#FF000000")");
    EXPECT_TRUE(isBackground(frameAt({0, 0, 0})));
    press(screenOf({0, 0, 0}));
    release(screenOf({0, 0, 0}));
    EXPECT_TRUE(isBackground(frameAt({1.5f, 1, 0})));
    EXPECT_FALSE(cover->hasPixels());
    EXPECT_GT(cover->progress(), 0.0f) << "it is rubbed all the same";

    cover->coverColor.a = 1;
    EXPECT_TRUE(isBackground(frameAt({0, 0, 0}))) << "where it was rubbed while it did not show";
    EXPECT_TRUE(isRed(frameAt({1.5f, 1, 0})));
    EXPECT_TRUE(cover->hasPixels());
}

}  // namespace
