// Pictures rasterised ahead of the screen that draws them: a template's sprites, UI images
// and cover hints come out at the size they are drawn, so the first frame of its copy
// rasterises nothing; what was prepared outlives the emoji cache's trims until it is drawn.
#include <algorithm>
#include <iterator>

#include "platform/render/pictures/template_pictures.h"
#include "render_fixture.h"
#include "support/template_text.h"

namespace rendertest {
namespace {

// A parent scale, a child scale, an emoji drawn twice, a PNG, masked sprites and what the
// copy's first frame does not draw (an inactive object, a disabled renderer, a shape).
const char* kLevel = R"({"name": "warm", "scale": [1.5, 1.5], "children": [
  {"name": "Apple", "position": [-1, 1], "components": [{"type": "SpriteRenderer", "picture": "emoji:🍎", "size": [1.2, 0.9]}]},
  {"name": "Apple2", "position": [1, 1], "components": [{"type": "SpriteRenderer", "picture": "emoji:🍎", "size": [0.9, 1.2]}]},
  {"name": "Group", "scale": 0.5, "children": [
    {"name": "Tree", "position": [0, -1], "scale": [2, -3], "components": [{"type": "SpriteRenderer", "picture": "emoji:🌳", "size": [1, 1]}]}]},
  {"name": "Card", "position": [0, -2], "components": [{"type": "SpriteRenderer", "picture": "png:art/gallery_badge.png", "size": [1, 1]}]},
  {"name": "Leaf", "position": [-1, -1], "components": [{"type": "SpriteRenderer", "picture": "emoji:🌿", "size": [0.8, 0.8], "maskInteraction": "visibleOutsideMask"}]},
  {"name": "Leaf2", "position": [1, -1], "components": [{"type": "SpriteRenderer", "picture": "emoji:🌿", "size": [0.8, 0.8], "maskInteraction": "visibleOutsideMask"}]},
  {"name": "Hole", "position": [-1, -1], "components": [{"type": "RevealMask", "size": [0.4, 0.4]}]},
  {"name": "Hidden", "active": false, "components": [{"type": "SpriteRenderer", "picture": "emoji:🍌", "size": [1, 1]}]},
  {"name": "Off", "components": [{"type": "SpriteRenderer", "picture": "emoji:🍇", "enabled": false, "size": [1, 1]}]},
  {"name": "Box", "components": [{"type": "SpriteRenderer", "picture": "shape:rect", "size": [1, 1]}]}
]})";

bool needs(const std::vector<Graphics::PictureNeed>& list, const std::string& source) {
    return std::any_of(list.begin(), list.end(), [&](const Graphics::PictureNeed& n) { return n.source == source; });
}

TEST_F(RenderTest, ATemplatesPicturesAreListedOnceEachAsDrawn) {
    const Template level = testsupport::templateFromText(kLevel);
    const float ppu = engine.camera().pixelsPerUnit();
    const auto list = templatePictures(level, {2, 2, 1}, ppu);
    EXPECT_TRUE(needs(list, "🍎") && needs(list, "🌳") && needs(list, "art/gallery_badge.png") && needs(list, "🌿"));
    EXPECT_FALSE(needs(list, "🍌") || needs(list, "🍇"));
    EXPECT_EQ(list.size(), 4u) << "the two apples are the same size, and so are the two leaves";
    for (const auto& n : list) {
        if (n.source == "🍎") {
            EXPECT_FLOAT_EQ(n.onScreenPx, 0.9f * 3 * ppu);
        } else if (n.source == "🌳") {
            EXPECT_FLOAT_EQ(n.onScreenPx, 1.0f * 4.5f * ppu);  // |-3| * 0.5 * 1.5 * 2
        }
        EXPECT_EQ(n.masked, n.source == "🌿") << n.source;
        EXPECT_EQ(n.emoji, n.source != "art/gallery_badge.png") << n.source;
    }
    EXPECT_TRUE(templatePictures(testsupport::templateFromText("[1, 2]"), {1, 1, 1}, ppu).empty());
}

TEST_F(RenderTest, APreparedTemplatesFirstFrameRasterisesNothing) {
    const Template level = testsupport::templateFromText(kLevel);
    GameObject* parent = engine.createObject("levels");
    parent->transform().setLocalScale({1.2f, 1.2f, 1});
    rs->preparePictures(level, parent);
    Graphics& g = graphics();
    ASSERT_EQ(g.picturesToPrepare(), 4u);
    for (int frame = 0; frame < 4; ++frame) {
        rs->drawFrame(engine);  // one picture before each frame
        g.endFrame();
    }
    EXPECT_EQ(g.picturesToPrepare(), 0u);
    const auto rasters = g.stats().emojiRasters, loads = g.stats().imageLoads;
    GameObject* copy = engine.instantiate(level, parent);
    ASSERT_TRUE(copy);
    ASSERT_FALSE(rs->masks().empty());
    rs->drawFrame(engine);
    EXPECT_EQ(g.stats().emojiRasters, rasters) << "every emoji, and the masked leaves' composites, were ready";
    EXPECT_EQ(g.stats().imageLoads, loads);
}

// A UI canvas of the level's own, scaled two screen pixels a unit: images laid out by their
// rects (stretched, a kept aspect, a scaled object), a raw image, a PNG, and a scratch cover
// whose hint reads the picture's RGBA copy; an image outside any canvas, and one hidden.
const char* kUiLevel = R"({"name": "ui", "children": [
  {"name": "Cover", "components": [{"type": "ScratchCover", "size": [2, 2], "hintPicture": "emoji:🍎"}]},
  {"name": "Stray", "components": [{"type": "UiRect"}, {"type": "UiImage", "picture": "emoji:🍇"}]},
  {"name": "Answers", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "referenceResolution": [540, 960], "matchWidthOrHeight": 0}], "children": [
    {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]}],
     "children": [
      {"name": "Icon", "components": [{"type": "UiRect", "sizeDelta": [120, 80]},
          {"type": "UiImage", "picture": "emoji:🐧", "preserveAspect": true}]},
      {"name": "Wide", "components": [{"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [0, 50]},
          {"type": "UiImage", "picture": "emoji:🦇"}]},
      {"name": "Half", "scale": 0.5, "components": [{"type": "UiRect"}, {"type": "RawImage", "picture": "emoji:🐣"}]},
      {"name": "Badge", "components": [{"type": "UiRect"}, {"type": "UiImage", "picture": "png:art/gallery_badge.png"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "UiRect"}, {"type": "UiImage", "picture": "emoji:🍌"}]}]}]}
]})";

TEST_F(RenderTest, UiImagesAndCoverHintsArePreparedAsTheyAreDrawn) {
    const Template level = testsupport::templateFromText(kUiLevel);
    const auto list = templatePictures(level, {1, 1, 1}, engine.camera().pixelsPerUnit(), {1080, 1920});
    struct Want {
        const char* source;
        float px;  // 0: a PNG, or a copy
        bool copy;
    } wants[] = {{"🐧", 80 * 2, false},     // the square emoji fitted into 120 x 80
                 {"🦇", (540 - 40) * 2, false},  // as wide as the panel, the canvas less 40
                 {"🐣", 100 * 2 * 0.5f, false},
                 {"art/gallery_badge.png", 0, false},
                 {"🍎", 0, true}};
    EXPECT_EQ(list.size(), std::size(wants));
    for (const Want& w : wants) {
        SCOPED_TRACE(w.source);
        auto it = std::find_if(list.begin(), list.end(), [&](const Graphics::PictureNeed& n) { return n.source == w.source; });
        ASSERT_NE(it, list.end());
        EXPECT_EQ(it->copy, w.copy);
        if (w.px > 0) {
            EXPECT_FLOAT_EQ(it->onScreenPx, w.px);
        }
    }
    EXPECT_FALSE(needs(list, "🍇") || needs(list, "🍌"));

    // Prepared, the copy's first frame rasterises and loads nothing.
    rs->preparePictures(level, nullptr);
    Graphics& g = graphics();
    while (g.picturesToPrepare() > 0) {
        rs->drawFrame(engine);
        g.endFrame();
    }
    const auto rasters = g.stats().emojiRasters, loads = g.stats().imageLoads;
    ASSERT_TRUE(engine.instantiate(level, nullptr));
    rs->drawFrame(engine);

    EXPECT_EQ(g.stats().emojiRasters, rasters);
    EXPECT_EQ(g.stats().imageLoads, loads);
}

TEST_F(RenderTest, PreparedEmojiOutlastTheCacheTrimsUntilDrawn) {
    Graphics& g = graphics();
    g.setEmojiCacheLimit(2, 64u << 20);
    g.preparePictures({{true, "🍎", 200}, {true, "🌳", 300}, {true, "🍌", 100}});
    while (g.prepareNextPicture()) g.endFrame();
    // The screen still up draws other emoji each frame, more than the cache holds.
    for (int frame = 0; frame < 6; ++frame) {
        g.emojiTexture("🍇", 40.0f + 30.0f * static_cast<float>(frame));
        g.endFrame();
    }
    const auto rasters = g.stats().emojiRasters;
    g.emojiTexture("🍎", 200);
    g.emojiTexture("🌳", 300);
    g.emojiTexture("🍌", 100);
    EXPECT_EQ(g.stats().emojiRasters, rasters);
    // Drawn once, they are ordinary entries again: the cache comes back to its limit.
    for (int frame = 0; frame < 3; ++frame) {
        g.emojiTexture("🍇", 500);
        g.endFrame();
    }
    g.emojiTexture("🍇", 600);
    EXPECT_LE(g.stats().emojiCacheEntries, 2u);
}

}  // namespace
}  // namespace rendertest
