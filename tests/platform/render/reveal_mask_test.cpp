// Reveal masks: sprites visible inside or outside the union of the masks, switched back
// to whole pictures, stamps folded in one at a time without rebuilding, and masks that
// move or go away.
#include "render_fixture.h"

namespace rendertest {
namespace {

const Vec3 kInside{1, 1, 0};     // centre of the mask
const Vec3 kOutside{-1, -1, 0};  // far from every mask

class RevealMaskTest : public RenderTest {
protected:
    SpriteRenderer* figure = nullptr;
    // The base goes first, so the figure is created with the render system in place. At 4 x 4
    // units around the origin it reaches from -2 to 2 and lies under both kInside and kOutside.
    void SetUp() override {
        RenderTest::SetUp();
        figure = sprite("figure", "shape:rect", {0, 0, 0}, {4, 4}, Color::white());
    }
    // Visible means not black. That works because the background is black and the figure is white.
    bool visibleAt(Vec3 p, bool redraw = true) { return !isBlack(pixelAtWorld(p, redraw)); }
};

TEST_F(RevealMaskTest, InteractionDecidesWhereTheSpriteShows) {
    struct Case {
        MaskInteraction mode;
        bool insideVisible, outsideVisible;
    } cases[] = {
        {MaskInteraction::VisibleInsideMask, true, false},
        {MaskInteraction::VisibleOutsideMask, false, true},
        {MaskInteraction::None, true, true},
    };
    // The radius is 0.5 and kOutside is about 2.8 units from the centre, so the two probes are
    // never in doubt.
    mask(kInside, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(maskInteractionName(c.mode));
        figure->setMaskInteraction(c.mode);
        EXPECT_EQ(visibleAt(kInside), c.insideVisible);
        EXPECT_EQ(visibleAt(kOutside), c.outsideVisible);
    }
}

TEST_F(RevealMaskTest, SwitchingInteractionOffShowsTheMaskedSpriteWhole) {
    mask(kInside, 1.0f);
    // The field is written directly, bypassing the setter, so drawing has to notice the mode by
    // itself.
    figure->maskInteraction = MaskInteraction::VisibleInsideMask;  // as loaded from a template
    EXPECT_FALSE(visibleAt(kOutside));
    figure->setMaskInteraction(MaskInteraction::None);
    EXPECT_TRUE(near(pixelAtWorld(kOutside), 255, 255, 255));
    // Once the sprite is whole again, the masked composite must be released and not just left
    // unused.
    EXPECT_EQ(figure->maskedPicture(), nullptr);
}

TEST_F(RevealMaskTest, WithoutAnyMaskInsideShowsNothingAndOutsideShowsAll) {
    figure->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    EXPECT_FALSE(visibleAt(kInside));
    figure->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
    EXPECT_TRUE(visibleAt(kInside));
}

TEST_F(RevealMaskTest, StampsRevealTheirOwnAreaOnlyAndAreFoldedInWithoutRebuilding) {
    figure->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    GameObject* stamps = engine.createObject("stamps");
    // If stamp positions were taken as local, each stamp would sit 0.25 to the right of its point,
    // beyond its radius of 0.1, and the first visibility check would fail.
    stamps->transform().setLocalPosition({0.25f, 0, 0});  // stamps are placed in world space regardless
    rs->drawFrame(engine);
    for (int i = 0; i < 60; ++i) {
        // Stamps advance by 0.06 with a radius of 0.1, so neighbours overlap into one strip from x
        // = -1.8 to 1.74. The point 0.3 ahead is clear of the newest stamp. For the last one it
        // lies at 2.04, already past the figure's edge at 2.
        Vec3 at{-1.8f + 0.06f * static_cast<float>(i), -0.5f, 0};
        mask(at, 0.2f, stamps);
        ASSERT_TRUE(visibleAt(at)) << "stamp " << i;
        Vec3 ahead{at.x + 0.3f, at.y, 0};
        EXPECT_FALSE(visibleAt(ahead, false)) << "stamp " << i << " shows beyond its area";
        EXPECT_FALSE(visibleAt({at.x, at.y + 0.2f, 0}, false)) << "stamp " << i;
    }
    ASSERT_NE(figure->maskedPicture(), nullptr);
    // Still one rebuild after sixty stamps: each was added to the existing composite. A rebuild
    // for each stamp would make the cost grow with every mask already there.
    EXPECT_EQ(figure->maskedPicture()->rebuilds(), 1u);
}

TEST_F(RevealMaskTest, RemovedOrDisabledMasksHideTheirAreaAgain) {
    figure->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    RevealMask* a = mask(kInside, 0.8f);
    RevealMask* b = mask(kOutside, 0.8f);
    EXPECT_TRUE(visibleAt(kInside));
    EXPECT_TRUE(visibleAt(kOutside));
    // One mask goes by destroying its object, the other by being disabled. Both must take their
    // area back out of the reveal, and the disabled one must return when it is enabled again.
    engine.destroy(&a->gameObject());
    b->setEnabled(false);
    engine.step();
    EXPECT_FALSE(visibleAt(kInside));
    EXPECT_FALSE(visibleAt(kOutside));
    b->setEnabled(true);
    EXPECT_TRUE(visibleAt(kOutside));
}

TEST_F(RevealMaskTest, MasksAndSpritesThatMoveKeepTheRevealInWorldSpace) {
    figure->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    RevealMask* m = mask(kInside, 0.8f);
    EXPECT_TRUE(visibleAt(kInside));
    // The figure now covers x from -1.7 to 2.3 and y from -1.8 to 2.2, so both probes are still on
    // it. Only the mask, with radius 0.4, decides which one shows.
    figure->transform().setPosition({0.3f, 0.2f, 0});  // the figure slides under a fixed mask
    EXPECT_TRUE(visibleAt(kInside));
    EXPECT_FALSE(visibleAt({-0.5f, -0.5f, 0}));
    // Now the mask moves while the figure stays, so the revealed spot must move and the old one
    // must close.
    m->transform().setPosition({-0.5f, -0.5f, 0});
    EXPECT_TRUE(visibleAt({-0.5f, -0.5f, 0}));
    EXPECT_FALSE(visibleAt(kInside));
}

TEST_F(RevealMaskTest, EachMaskShapeCoversItsOwnOutline) {
    // The unit shapes reach 0.5 from the centre. (0.42, 0.42) is 0.59 away, outside the circle. A
    // square turned by 45 degrees has its tips at 0.71, so (0.6, 0) is inside, while (0.45, 0.45)
    // is outside because 0.45 + 0.45 exceeds 0.71.
    struct Case {
        const char* name;
        MaskShape shape;
        float rotation;
        Vec3 probe;
        bool visible;
    } cases[] = {
        {"circle centre", MaskShape::Circle, 0, {0, 0, 0}, true},
        {"circle leaves the square's corner", MaskShape::Circle, 0, {0.42f, 0.42f, 0}, false},
        {"square corner", MaskShape::Rect, 0, {0.45f, 0.45f, 0}, true},
        {"turned square: the diamond's tip", MaskShape::Rect, 45, {0.6f, 0, 0}, true},
        {"turned square: the old corner", MaskShape::Rect, 45, {0.45f, 0.45f, 0}, false},
        {"round picture: centre", MaskShape::Picture, 0, {0, 0, 0}, true},
        {"round picture: its transparent corner", MaskShape::Picture, 0, {0.45f, 0.45f, 0}, false},
    };
    figure->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RevealMask* m = mask({0, 0, 0}, 1.0f, nullptr, c.shape);
        // The picture is set in every case, so the circle and square cases also show that their
        // outlines don't depend on it.
        m->picture = Sprite::png("art/gallery_badge.png");
        m->transform().setLocalRotationZ(c.rotation);
        EXPECT_EQ(visibleAt(c.probe), c.visible);
        // This point is 1.13 from the centre, beyond the reach of every shape, so it catches a
        // mask that reveals too much.
        EXPECT_FALSE(visibleAt({0.8f, 0.8f, 0}, false));
        // Reveals are a union, so a mask left over from this case would open areas that the next
        // one expects hidden.
        engine.destroy(&m->gameObject());
        engine.step();
    }
}

TEST_F(RevealMaskTest, EmojiFiguresAreRevealedPixelForPixel) {
    SpriteRenderer* cat = sprite("cat", "emoji:🐱", {0, 2, 0}, {2, 2});
    cat->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    // The white figure reaches up to y = 2 and would show behind the cat, so it is switched off.
    figure->setEnabled(false);
    mask({0, 2, 0}, 0.6f);
    SDL_Color c = pixelAtWorld({0, 2, 0});
    EXPECT_FALSE(isBlack(c)) << str(c);
    // 0.54 from the mask's centre, outside its radius of 0.3 but still on the cat. It must be
    // black while masked and show once masking is off.
    const Vec3 cheek{0.5f, 1.8f, 0};
    EXPECT_TRUE(isBlack(pixelAtWorld(cheek, false)));
    cat->setMaskInteraction(MaskInteraction::None);
    SDL_Color whole = pixelAtWorld({0, 2, 0});
    // The masked and the whole picture may be drawn at different raster sizes, so the colours need
    // only agree within 10.
    EXPECT_TRUE(near(whole, c.r, c.g, c.b, 10)) << str(whole) << " vs " << str(c);
    EXPECT_FALSE(isBlack(pixelAtWorld(cheek, false)));
}

TEST_F(RevealMaskTest, MaskedEmojiAreComposedAtTheSizeTheyAreDrawn) {
    // A composite of the large raster would cost megabytes for every masked figure.
    for (float size : {0.5f, 2.0f}) {
        SpriteRenderer* cat = sprite("cat", "emoji:🐱", {0, 2, 0}, {size, size});
        cat->setMaskInteraction(MaskInteraction::VisibleInsideMask);
        mask({0, 2, 0}, 0.2f);
        // The colour is not needed; the call is here because drawing creates the composite.
        pixelAtWorld({0, 2, 0});
        ASSERT_NE(cat->maskedPicture(), nullptr);
        const float drawn = size * engine.camera().pixelsPerUnit();
        EXPECT_GE(cat->maskedPicture()->width(), static_cast<int>(drawn)) << size;
        // The width may exceed the drawn size by a quarter plus one pixel. At 100 pixels a unit, a
        // size of 0.5 would be drawn 50 wide and allow 50 to 63.
        EXPECT_LE(cat->maskedPicture()->width(), static_cast<int>(drawn * 1.25f) + 1) << size;
        EXPECT_EQ(cat->maskedPicture()->height(), cat->maskedPicture()->width());
    }
}

}  // namespace
}  // namespace rendertest
