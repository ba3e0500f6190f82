// UI rectangles: anchors, pivots, sizes, parents' scale and turn, the canvas scale for
// other screens, and positions that follow tweens, reparenting and resized parents.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "ui_test_support.h"

using namespace platform;
using uitest::build;

namespace {

// Checks where UI elements end up on screen by building small canvases, reading each element's
// screen rectangle and comparing it with numbers worked out by hand. Screen rectangles start at
// the top-left with y growing downwards, while anchors, pivots and anchored positions have y
// growing upwards, so the expected values flip y. Unless a test sets another screen size, the
// numbers assume 1080 by 1920. Table tests build a new engine per row, and the position tests
// share a fixture whose tree is rebuilt for each test. Comparisons allow 0.01 pixel, because
// scaling and turning leave rounding errors.
void expectRect(const Rect& r, const Rect& e, const std::string& what) {
    EXPECT_NEAR(r.x, e.x, 0.01f) << what;
    EXPECT_NEAR(r.y, e.y, 0.01f) << what;
    EXPECT_NEAR(r.width, e.width, 0.01f) << what;
    EXPECT_NEAR(r.height, e.height, 0.01f) << what;
}

// The arguments are pasted in as ready JSON arrays such as "[0.5,1]", so a malformed one shows up
// only when the tree is parsed.
std::string rectJson(const char* anchorMin, const char* anchorMax, const char* pivot, const char* pos,
                     const char* size) {
    return std::string(R"({"type":"UiRect","anchorMin":)") + anchorMin + R"(,"anchorMax":)" + anchorMax +
           R"(,"pivot":)" + pivot + R"(,"anchoredPosition":)" + pos + R"(,"sizeDelta":)" + size + "}";
}

struct LayoutCase {
    const char* what;
    std::string parent;  // components of a parent element inside the canvas ("" : none)
    std::string element;
    // Pasted in front of the "components" key, so text that is not empty has to end with a comma.
    // The same holds for parentExtra.
    const char* elementExtra;  // extra object keys for the element (scale, rotation)
    Rect expected;             // screen rect, top-left origin
    // Placed last with a default, so rows without scale or rotation on the parent can leave it
    // out.
    const char* parentExtra = "";
};

// In the bottom bar row the pivot is the lower edge, 40 above the screen's bottom at y 1880, so a
// height of 120 puts the top at 1760. With the parent scaled 2x, the child's offset of 50 becomes
// 100 and its size 20, giving x 540 + 100 - 10 = 630. A rotation of 90 turns counter-clockwise, so
// an offset of 50 to the right becomes 50 up.
TEST(UiLayout, AnchoredRectTable) {
    const std::string centre200x100 = rectJson("[0.5,0.5]", "[0.5,0.5]", "[0.5,0.5]", "[0,0]", "[200,100]");
    const LayoutCase cases[] = {
        {"centred", "", centre200x100, "", {440, 910, 200, 100}},
        {"top-left corner, pivot top-left", "",
         rectJson("[0,1]", "[0,1]", "[0,1]", "[20,-30]", "[100,50]"), "", {20, 30, 100, 50}},
        {"stretched with margins", "", rectJson("[0,0]", "[1,1]", "[0.5,0.5]", "[0,0]", "[-100,-200]"), "",
         {50, 100, 980, 1720}},
        {"bottom bar", "", rectJson("[0,0]", "[1,0]", "[0.5,0]", "[0,40]", "[0,120]"), "", {0, 1760, 1080, 120}},
        {"right edge", "", rectJson("[1,0.5]", "[1,0.5]", "[1,0.5]", "[-10,100]", "[50,50]"), "",
         {1020, 835, 50, 50}},
        {"child at the parent's top-right corner", centre200x100,
         rectJson("[1,1]", "[1,1]", "[0.5,0.5]", "[0,0]", "[20,20]"), "", {630, 900, 20, 20}},
        {"child stretched inside an off-centre pivot parent",
         rectJson("[0.5,0.5]", "[0.5,0.5]", "[0,0]", "[0,0]", "[200,100]"),
         rectJson("[0,0]", "[1,1]", "[0.5,0.5]", "[10,0]", "[-20,-20]"), "", {560, 870, 180, 80}},
        {"child of a parent scaled 2x", R"({"type":"UiRect","sizeDelta":[100,100]})",
         rectJson("[0.5,0.5]", "[0.5,0.5]", "[0.5,0.5]", "[50,0]", "[10,10]"), "", {630, 950, 20, 20}, R"("scale":2,)"},
        {"child of a turned parent", R"({"type":"UiRect","sizeDelta":[100,100]})",
         rectJson("[0.5,0.5]", "[0.5,0.5]", "[0.5,0.5]", "[50,0]", "[10,10]"), "", {535, 905, 10, 10},
         R"("rotation":90,)"},
        {"turned a quarter", "", centre200x100, R"("rotation": 90,)", {490, 860, 100, 200}},
        {"own scale about the pivot", "", rectJson("[0.5,0.5]", "[0.5,0.5]", "[0,0]", "[0,0]", "[100,50]"),
         R"("scale": [2, 0.5],)", {540, 935, 200, 25}},
    };
    for (const LayoutCase& c : cases) {
        Engine engine;
        std::string element = std::string(R"({"name":"E",)") + c.elementExtra + R"("components":[)" + c.element + "]}";
        std::string tree;
        if (c.parent.empty()) {
            tree = R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[)" + element + "]}";
        } else {
            tree = std::string(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[{"name":"P",)") +
                   c.parentExtra + R"("components":[)" + c.parent + R"(],"children":[)" + element + "]}]}";
        }
        GameObject* canvas = build(engine, tree);
        // The path starts below the canvas, so it has to include the parent "P" when the row has
        // one.
        GameObject* e = canvas->find(c.parent.empty() ? "E" : "P/E");
        ASSERT_NE(e, nullptr) << c.what;
        expectRect(e->getComponent<UiRect>()->screenRect(), c.expected, c.what);
    }
}

// The element's centre is at (540 + 100, 960 - 50). The test points lie along its own turned axes,
// so they tell a proper inverse mapping from a check against an upright rectangle.
TEST(UiLayout, ScreenPointsMapBothWaysOnATurnedElement) {
    Engine engine;
    GameObject* canvas = build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"E","rotation":30,"components":[{"type":"UiRect","sizeDelta":[300,60],"anchoredPosition":[100,50]}]}]})");
    UiRect* r = canvas->find("E")->getComponent<UiRect>();
    Vec2 centre = r->localPointToScreen({0, 0});
    EXPECT_NEAR(centre.x, 640, 0.01f);
    EXPECT_NEAR(centre.y, 910, 0.01f);
    // Along the turned long axis the element reaches 150 units; across it only 30.
    const float a = 30 * 3.14159265f / 180;
    // The sine is subtracted because a counter-clockwise turn lifts the right end, and up means
    // smaller y on screen. The point is 140 along the long axis, inside the reach of 150.
    Vec2 alongInside{centre.x + 140 * std::cos(a), centre.y - 140 * std::sin(a)};
    Vec2 acrossOutside{centre.x + 40 * std::sin(a), centre.y + 40 * std::cos(a)};
    EXPECT_TRUE(r->containsScreenPoint(alongInside));
    EXPECT_FALSE(r->containsScreenPoint(acrossOutside));
    // Measured across the turned element, this point is 140 * sin 30 + 10 * cos 30, about 78.7
    // from the axis, far beyond the 30 allowed.
    EXPECT_FALSE(r->containsScreenPoint({centre.x + 140, centre.y + 10}));  // would be inside if unturned
    Vec2 local;
    ASSERT_TRUE(r->screenPointToLocal(alongInside, local));
    EXPECT_NEAR(local.x, 140, 0.01f);
    EXPECT_NEAR(local.y, 0, 0.01f);
    // A flattened element maps no screen point and contains none.
    canvas->find("E")->transform().setLocalScale({0, 1, 1});
    // With an x scale of 0 the whole element collapses onto a line, so there is no inverse that
    // could give a local point. Even the centre has to be refused.
    EXPECT_FALSE(r->screenPointToLocal(centre, local));
    EXPECT_FALSE(r->containsScreenPoint(centre));
}

struct ScalerCase {
    Vec2 screen;
    float match;
    float expected;
};

// The default reference size is 1080 by 1920. Match 0 follows the width and match 1 the height, so
// a height of 2400 gives 1.25. Between them the two ratios blend as powers and not as a plain
// average: ratios of 0.5 and 1 at match 0.5 give the square root of 0.5, about 0.707, not 0.75.
TEST(UiLayout, CanvasScaleFollowsTheScreen) {
    const ScalerCase cases[] = {
        {{1080, 1920}, 0, 1},    {{1080, 1920}, 1, 1},       {{1080, 2400}, 0, 1}, {{1080, 2400}, 1, 1.25f},
        {{1200, 1920}, 1, 1},    {{1200, 1920}, 0, 1200.0f / 1080}, {{2160, 3840}, 0.3f, 2},
        {{540, 1920}, 0.5f, std::sqrt(0.5f)}, {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
    };
    for (const ScalerCase& c : cases) {
        EngineOptions options;
        options.screenSize = c.screen;
        Engine engine(options);
        GameObject* canvas = build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],
            "children":[{"name":"E","components":[{"type":"UiRect","anchoredPosition":[100,0],"sizeDelta":[100,100]}]}]})");
        canvas->getComponent<CanvasScaler>()->setMatchWidthOrHeight(c.match);  // game code sets it at run time
        Canvas* cv = canvas->getComponent<Canvas>();
        const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " +
                                 std::to_string(c.match);
        EXPECT_NEAR(cv->scaleFactor(), c.expected, 1e-4f) << what;
        // The canvas size is in scaled units, so multiplying it by the factor must give back the
        // screen's width.
        EXPECT_NEAR(cv->size().x * c.expected, c.screen.x, 0.01f) << what;
        const float s = c.expected;
        // Offset and size both grow with the factor. For 1080 by 2400 at match 1 the centre is at
        // x 540 + 125, so the left edge is 602.5 and the side 125.
        expectRect(canvas->find("E")->getComponent<UiRect>()->screenRect(),
                   {c.screen.x / 2 + 100 * s - 50 * s, c.screen.y / 2 - 50 * s, 100 * s, 100 * s}, what);
    }
}

// The setter clamps to 0 to 1: 3 is stored as 1 and -1 as 0. The scaler needs no Canvas beside it
// for this.
TEST(UiLayout, MatchWeightIsKeptWithinRange) {
    Engine engine;
    GameObject* g = engine.createObject("Canvas");
    auto* scaler = g->addComponent<CanvasScaler>();
    scaler->setMatchWidthOrHeight(3);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    scaler->setMatchWidthOrHeight(-1);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
}

class UiPositionTest : public ::testing::Test {
protected:
    // The panel covers x 340 to 740 and y 760 to 1160. The corner element hangs on the panel's
    // top-right corner, with its centre 20 in from both edges. The other one hangs on the canvas's
    // lower-left corner, with its centre at screen (200,1620).
    void SetUp() override {
        canvas = build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
            {"name":"Panel","components":[{"type":"UiRect","sizeDelta":[400,400]}],"children":[
                {"name":"Corner","components":[{"type":"UiRect","anchorMin":[1,1],"anchorMax":[1,1],
                    "anchoredPosition":[-20,-20],"sizeDelta":[40,40]}]}]},
            {"name":"Other","components":[{"type":"UiRect","anchorMin":[0,0],"anchorMax":[0,0],
                "anchoredPosition":[200,300],"sizeDelta":[100,100]}]}]})");
        panel = canvas->find("Panel")->getComponent<UiRect>();
        corner = canvas->find("Panel/Corner")->getComponent<UiRect>();
        other = canvas->find("Other")->getComponent<UiRect>();
    }
    Engine engine;
    GameObject* canvas = nullptr;
    UiRect *panel = nullptr, *corner = nullptr, *other = nullptr;
};

// At 600 by 200 the panel's top-right corner moves from (740,760) to (840,860). The stored offset
// stays the same, so the element moves along by 100 in both directions.
TEST_F(UiPositionTest, ElementsFollowTheirAnchorsWhenTheParentResizes) {
    expectRect(corner->screenRect(), {700, 760, 40, 40}, "before");
    panel->setSizeDelta({600, 200});
    EXPECT_EQ(corner->anchoredPosition(), (Vec2{-20, -20}));
    expectRect(corner->screenRect(), {800, 860, 40, 40}, "after");
}

TEST_F(UiPositionTest, TransformMovesShowInAnchoredPosition) {
    // A tween moves the object to a world point: the camera maps it to the screen.
    GameObject& o = other->gameObject();
    // Goes round UiRect on purpose: the layout has to pick up the change from the transform. The
    // expected values correspond to 192 pixels per world unit, so (1,2) is 192 right of the screen
    // centre and 384 above it.
    o.transform().setPosition({1, 2, 0});
    Rect r = other->screenRect();
    EXPECT_NEAR(r.center().x, 540 + 192, 0.01f);
    EXPECT_NEAR(r.center().y, 960 - 384, 0.01f);
    // Anchored to the lower-left canvas corner.
    Vec2 p = other->anchoredPosition();
    EXPECT_NEAR(p.x, 540 + 192, 0.01f);
    EXPECT_NEAR(p.y, 960 + 384, 0.01f);
    // Setting the anchored position takes over again from the moved transform. The centre lands on
    // the corner at (0,1920), so half of the width and height lies off screen.
    other->setAnchoredPosition({0, 0});
    expectRect(other->screenRect(), {-50, 1870, 100, 100}, "at the corner");
}

TEST_F(UiPositionTest, ReparentingKeepsTheScreenPositionWhenAsked) {
    GameObject& o = other->gameObject();
    Rect before = other->screenRect();
    // With true the element stays where it is on screen, so its anchored position has to change to
    // (-500,-820) under the new parent.
    o.setParent(&corner->gameObject(), true);
    expectRect(other->screenRect(), before, "kept");
    // Its anchoredPosition is now measured from the corner element's lower-left corner,
    // which is at (700, 800) on screen.
    Vec2 p = other->anchoredPosition();
    EXPECT_NEAR(p.x, 200 - 700, 0.01f);
    EXPECT_NEAR(p.y, 300 - (1920 - 800), 0.01f);
    // A drop snaps it onto the anchor.
    other->setAnchoredPosition({0, 0});
    expectRect(other->screenRect(), {650, 750, 100, 100}, "snapped");
}

// Anchor and pivot are both the lower-left corner here, so the lower edge is 5 above the bottom,
// at y 1915, and the top at 1895.
TEST(UiLayout, SettingsApplyToObjectsCreatedByCode) {
    Engine engine;
    GameObject* canvas = build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"}]})");
    GameObject* e = engine.createObject("E", canvas);
    auto* r = e->addComponent<UiRect>();
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setSizeDelta({10, 20});
    r->setAnchoredPosition({5, 5});
    expectRect(r->screenRect(), {5, 1895, 10, 20}, "code-made");
    EXPECT_EQ(r->anchoredPosition(), (Vec2{5, 5}));
    // Anchors changed later keep the anchored position against the new anchors.
    r->setAnchors({1, 1}, {1, 1});
    // The same (5,5) now counts from the top-right corner: the left edge is at 1080 + 5 and the
    // lower edge at y -5. The result lies wholly off screen and is not pulled back.
    expectRect(r->screenRect(), {1085, -25, 10, 20}, "re-anchored");
}

}  // namespace
