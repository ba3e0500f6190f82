// Lines land where their world points are, whatever their object's transform; drawing
// order follows layer, sorting order, depth and tree order.
#include "platform/render/line_renderer.h"
#include "render_fixture.h"
#include "support/template_text.h"

namespace rendertest {
namespace {

TEST_F(RenderTest, LinePointsInWorldCoordinatesLandOnTheirScreenPixels) {
    // If the object's transform were applied, a point (x, 0) would land at (2 + 3x, -3), and the
    // upright part would move to x = 5. No probe marked as on the line would then be green.
    GameObject* holder = engine.createObject("holder");
    holder->transform().setPosition({2, -3, 0});  // must not move the line
    holder->transform().setLocalScale({3, 3, 1});
    auto* line = holder->addComponent<LineRenderer>();
    line->tint = Color{0, 1, 0, 1};
    // Equal widths at both ends give a half-width of 0.1 along the line. The probe at y = 0.08 is
    // inside it, while those at y = 0.2, y = -0.2 and x = 1.2 are 0.2 from the nearest segment.
    line->setWidth(0.2f, 0.2f);
    line->setPositionCount(3);
    line->setPosition(0, {-1, 0, 0});
    line->setPosition(1, {1, 0, 0});
    line->setPosition(2, {1, 2, 0});
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->position(2), (Vec3{1, 2, 0}));

    struct Probe {
        Vec3 world;
        bool onLine;
    } probes[] = {
        {{-1, 0, 0}, true}, {{0, 0, 0}, true}, {{0, 0.08f, 0}, true}, {{0, 0.2f, 0}, false},
        {{1, 1, 0}, true},  {{1.2f, 1, 0}, false}, {{0, -0.2f, 0}, false},
    };
    // One frame serves all the probes, so the loop passes false to pixelAtWorld and no probe draws
    // again.
    rs->drawFrame(engine);
    for (const Probe& p : probes) {
        SDL_Color c = pixelAtWorld(p.world, false);
        EXPECT_EQ(near(c, 0, 255, 0, 10), p.onLine) << p.world.x << "," << p.world.y << " " << str(c);
        // Not being green is too weak for a miss: a half-blended edge would pass it, so the pixel
        // must also be background.
        if (!p.onLine) {
            EXPECT_TRUE(isBlack(c)) << str(c);
        }
    }
    // Fewer points: the last segment goes, the capacity stays.
    size_t capacity = line->positions.capacity();
    // Dropping to two points removes (1, 2) and with it the upright segment, so (1, 1) must be
    // black in a newly drawn frame. Growing back to three must fit the storage already held.
    line->setPositionCount(2);
    EXPECT_TRUE(isBlack(pixelAtWorld({1, 1, 0})));
    line->setPositionCount(3);
    EXPECT_EQ(line->positions.capacity(), capacity);
}

// A plain drawable in the UI layer.
class Overlay : public Drawable {
public:
    explicit Overlay(Color c) : color(c) {}
    Color color;
    int drawLayer() const override { return kUiDrawLayer; }
    // The rectangle is in canvas pixels and ignores the camera. It has to contain the pixel of the
    // world origin, since the layer test reads its colour there.
    void draw(Graphics& g, const Camera&) override { g.fillRect({400, 800, 280, 320}, color); }
    using Drawable::attach;
};

TEST_F(RenderTest, DrawOrderFollowsSortingOrderThenDepthThenTreeOrder) {
    struct Case {
        const char* name;
        int orderA, orderB;
        // Smaller z is nearer: -1 is drawn over 3, and 4 lies below 2.
        float zA, zB;
        bool aOnTop;
    } cases[] = {
        {"higher sorting order on top", 5, 1, 0, 0, true},
        {"lower sorting order below", -1, 0, 0, 0, false},
        {"same order: nearer on top", 0, 0, -1, 3, true},
        {"same order: farther below", 0, 0, 4, 2, false},
        {"order beats depth", 1, 0, 9, -9, true},
        {"all equal: later in the tree on top", 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both squares are the same size and share x and y, so they overlap fully and the centre
        // pixel shows whichever was drawn last. a is created before b, which makes b the later one
        // in the tree; the all-equal case relies on that order.
        SpriteRenderer* a = sprite("a", "shape:rect", {0, 0, c.zA}, {1, 1}, Color{1, 0, 0, 1});
        SpriteRenderer* b = sprite("b", "shape:rect", {0, 0, c.zB}, {1, 1}, Color{0, 0, 1, 1});
        a->setSortingOrder(c.orderA);
        b->setSortingOrder(c.orderB);
        SDL_Color px = pixelAtWorld({0, 0, 0});
        EXPECT_TRUE(c.aOnTop ? near(px, 255, 0, 0) : near(px, 0, 0, 255)) << str(px);
        // The pair has to be gone before the next case, because squares left at the same spot
        // would compete with the new ones.
        engine.destroy(&a->gameObject());
        engine.destroy(&b->gameObject());
        engine.step();
    }
}

TEST_F(RenderTest, UiLayerDrawsOverTheWorldAndDisabledDrawablesDoNotDraw) {
    SpriteRenderer* s = sprite("s", "shape:rect", {0, 0, 0}, {1, 1}, Color{1, 0, 0, 1});
    // A sorting order this high would win within the sprite's own layer, so green at the centre
    // proves that the layer is compared first.
    s->setSortingOrder(1000);
    Overlay overlay(Color{0, 1, 0, 1});
    overlay.attach(engine);
    EXPECT_TRUE(near(pixelAtWorld({0, 0, 0}), 0, 255, 0));
    // With the overlay gone, red shows again: the sprite was covered, not dropped from drawing.
    rs->remove(&overlay);
    EXPECT_TRUE(near(pixelAtWorld({0, 0, 0}), 255, 0, 0));
    s->setEnabled(false);
    EXPECT_TRUE(isBlack(pixelAtWorld({0, 0, 0})));
    // The renderer is enabled again first, so that the inactive object alone explains the black
    // pixel that follows.
    s->setEnabled(true);
    s->gameObject().setActive(false);
    EXPECT_TRUE(isBlack(pixelAtWorld({0, 0, 0})));
}

TEST_F(RenderTest, SpritesDrawAtTheirWorldPositionRotationAndScale) {
    GameObject* parent = engine.createObject("parent");
    parent->transform().setPosition({1, 1, 0});
    parent->transform().setLocalScale({2, 1, 1});
    SpriteRenderer* bar = sprite("bar", "shape:rect", {0, 0, 0}, {1, 0.2f}, Color::white(), parent);
    // The helper places the bar at the world origin, so its local position is cleared to bring it
    // to the parent's centre. The parent's scale of 2 stretches the width of 1, and the bar covers
    // x 0 to 2 and y 0.9 to 1.1.
    bar->transform().setLocalPosition({0, 0, 0});
    // 2 units wide, 0.2 high, centred on (1, 1).
    EXPECT_FALSE(isBlack(pixelAtWorld({1.9f, 1, 0})));
    EXPECT_TRUE(isBlack(pixelAtWorld({1, 1.3f, 0}, false)));
    // After a quarter turn the bar covers y 0 to 2 and x 0.9 to 1.1, so the two probes swap: (1,
    // 1.9) is now on it and (1.9, 1) is off.
    parent->transform().setLocalRotationZ(90);  // now upright
    EXPECT_FALSE(isBlack(pixelAtWorld({1, 1.9f, 0})));
    EXPECT_TRUE(isBlack(pixelAtWorld({1.9f, 1, 0}, false)));
}

TEST_F(RenderTest, RenderingCopesWithSpritesLoadedBeforeTheSystemAndBadPictureNames) {
    // A second engine is needed because the fixture's own already has a render system, and this
    // sprite must exist before one is installed. Installing has to find it and attach it exactly
    // once.
    Engine other;
    GameObject* g = other.createObject("early");
    auto* s = g->addComponent<SpriteRenderer>();
    s->picture = Sprite::shape(PictureKind::Circle);
    EXPECT_FALSE(s->attached());
    RenderSystem& late = RenderSystem::install(other, true, "late");
    EXPECT_TRUE(s->attached());
    EXPECT_EQ(late.drawableCount(), 1u);

    // The picture is a bare "emoji" with nothing after it. Instantiating must return an error that
    // names the field, not an object without a picture.
    Template t = testsupport::templateFromText(
        R"({"name": "x", "components": [{"type": "SpriteRenderer", "picture": "emoji"}]})", "levels/bad");
    auto copy = other.instantiateChecked(t);
    ASSERT_FALSE(copy);
    EXPECT_NE(copy.error().message.find("picture"), std::string::npos) << copy.error().message;
}

}  // namespace
}  // namespace rendertest
