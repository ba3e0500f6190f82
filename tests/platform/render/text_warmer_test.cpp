// Texts rasterised ahead of the screen that draws them: a template's world texts come out
// set as they are drawn, so the first frame of its copy rasterises none; what was made
// ahead outlives the text cache's trims until drawn, and goes back to being an ordinary
// entry when another screen is prepared instead.
#include <algorithm>

#include "platform/render/text/template_texts.h"
#include "render_fixture.h"
#include "support/template_text.h"

namespace rendertest {
namespace {

// Scales above a text, a wrapped text, a bold one, one text twice, and what the first
// frame does not draw (an inactive object, a disabled text, an empty one, one too small).
const char* kLevel = R"({"name": "words", "scale": [1.5, 1.5], "children": [
  {"name": "Sign", "position": [0, 2], "components": [{"type": "WorldText", "text": "Café Amour", "fontSize": 40}]},
  {"name": "Sign2", "position": [0, 3], "components": [{"type": "WorldText", "text": "Café Amour", "fontSize": 40}]},
  {"name": "Group", "scale": [3, 0.5], "children": [
    {"name": "Note", "components": [{"type": "WorldText", "text": "a note that wraps onto a second line", "fontSize": 30, "wrapWidth": 2, "bold": true}]}]},
  {"name": "Hidden", "active": false, "components": [{"type": "WorldText", "text": "hidden"}]},
  {"name": "Off", "components": [{"type": "WorldText", "text": "off", "enabled": false}]},
  {"name": "Blank", "components": [{"type": "WorldText", "text": ""}]},
  {"name": "Speck", "components": [{"type": "WorldText", "text": "speck", "fontSize": 0.2}]}
]})";

TEST_F(RenderTest, ATemplatesWorldTextsAreListedOnceEachAsDrawn) {
    const Template level = testsupport::templateFromText(kLevel);
    const float ppu = engine.camera().pixelsPerUnit();
    const auto list = templateTexts(level, {2, 2, 1}, ppu);
    ASSERT_EQ(list.size(), 2u) << "the sign twice is one raster; hidden, disabled, empty and tiny texts are none";
    EXPECT_EQ(list[0].text, "Café Amour");
    EXPECT_EQ(list[0].px, 120);  // 40 * 1.5 * 2
    EXPECT_EQ(list[0].wrapWidth, 0);
    EXPECT_EQ(list[0].align, TextAlign::Center);
    EXPECT_EQ(list[1].px, 45);  // 30 * 0.5 * 1.5 * 2: the y scale sets the size
    EXPECT_EQ(list[1].wrapWidth, static_cast<int>(2 * ppu * 1.5f));
    EXPECT_TRUE(list[1].bold);
    EXPECT_TRUE(templateTexts(testsupport::templateFromText("[1, 2]"), {1, 1, 1}, ppu).empty());
}

TEST_F(RenderTest, APreparedTemplatesFirstFrameRasterisesNoneOfItsTexts) {
    const Template level = testsupport::templateFromText(kLevel);
    GameObject* parent = engine.createObject("levels");
    parent->transform().setLocalScale({1.2f, 1.2f, 1});
    rs->preparePictures(level, parent);
    Graphics& g = graphics();
    ASSERT_EQ(g.textsToPrepare(), 2u);
    const auto before = g.stats().textRasters;
    for (int frame = 0; frame < 2; ++frame) {
        rs->drawFrame(engine);  // one text before each frame
        g.endFrame();
    }
    EXPECT_EQ(g.textsToPrepare(), 0u);
    EXPECT_EQ(g.stats().textRastersAhead, 2u);
    EXPECT_EQ(g.stats().textRasters - before, 2u);
    EXPECT_EQ(g.stats().textsHeld, 2u);
    GameObject* copy = engine.instantiate(level, parent);
    ASSERT_TRUE(copy);
    rs->drawFrame(engine);
    EXPECT_EQ(g.stats().textRasters - before, 2u) << "the copy's first frame found its texts cached";
    EXPECT_EQ(g.stats().textsHeld, 0u) << "drawn once, they are ordinary entries";
}

TEST_F(RenderTest, PreparedTextsOutlastTheCacheTrimsAndGoWhenAnotherScreenComes) {
    Graphics& g = graphics();
    g.setTextCacheLimit(2, 64u << 20);
    const TextNeed a{"coming up", "fonts/DejaVuSans.ttf", 60}, b{"next level", "fonts/DejaVuSans.ttf", 60};
    g.prepareTexts({a, b});
    g.alsoPrepareTexts({a});  // named twice, made once
    ASSERT_EQ(g.textsToPrepare(), 2u);
    while (g.prepareNextText()) g.endFrame();
    // The screen still up draws other texts each frame, more than the cache holds.
    auto busy = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            g.textTexture("panel " + std::to_string(frame), "fonts/DejaVuSans.ttf", 40);
            g.endFrame();
        }
    };
    busy(6);
    EXPECT_EQ(g.stats().textsHeld, 2u);
    const auto rasters = g.stats().textRasters;
    g.textTexture(a.text, a.font, a.px);
    g.endFrame();
    EXPECT_EQ(g.stats().textRasters, rasters) << "held through the trims";
    // Another screen comes instead: the texts not drawn are let go, the cache is back to its limit.
    g.prepareTexts({});
    EXPECT_EQ(g.stats().textsHeld, 0u);
    busy(3);
    EXPECT_LE(g.stats().textCacheEntries, 2u);
    g.textTexture(b.text, b.font, b.px);
    EXPECT_EQ(g.stats().textRasters, rasters + 3 + 1) << "the dropped text was evicted, and is made again";
}

TEST_F(RenderTest, TextsWorkedOutWhenDrawingAreDroppedWhenAnotherTemplateComesFirst) {
    const Template level = testsupport::templateFromText(kLevel);
    Graphics& g = graphics();
    int asked = 0;
    auto label = [&](const char* text) {
        return [&asked, text] {
            ++asked;
            return std::vector<TextNeed>{{text}};
        };
    };
    rs->alsoPrepareTexts(label("the old level's question"));
    rs->preparePictures(level, nullptr);  // another level comes before any frame is drawn
    rs->alsoPrepareTexts(label("the new level's question"));
    EXPECT_EQ(asked, 0) << "nothing is laid out until a frame is drawn";
    EXPECT_EQ(g.textsToPrepare(), 2u);
    for (int frame = 0; frame < 3; ++frame) {
        rs->drawFrame(engine);
        g.endFrame();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(g.textsToPrepare(), 0u);
    EXPECT_EQ(g.stats().textRastersAhead, 3u);
    const auto rasters = g.stats().textRasters;
    g.textTexture("the new level's question", TextStyle{});
    EXPECT_EQ(g.stats().textRasters, rasters);
    g.textTexture("the old level's question", TextStyle{});
    EXPECT_EQ(g.stats().textRasters, rasters + 1) << "the old level's label was never laid out";
}

}  // namespace
}  // namespace rendertest
