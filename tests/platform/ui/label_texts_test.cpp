// A label's texts named ahead: laid out at the label's size without rasterising, and once
// prepared, setting the text draws it without a raster of its own.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/ui/label_texts.h"
#include "platform/ui/text_label.h"
#include "ui_test_support.h"

using namespace platform;
using uitest::build;

namespace {

// Each case gets a fresh engine, draws a label with its old text, then follows the raster count
// through three stages: laying the new text out ahead, working off the prepared pieces, and
// setting the text. labelTexts gives the needs, alsoPrepareTexts queues them, and the engine steps
// raster them before setText is called. That order matters, because the count after preparing is
// the baseline the final draw must not pass.
TEST(LabelTexts, APreparedTextIsDrawnWithoutARasterOfItsOwn) {
    struct Case {
        const char* label;  // the TextLabel's settings
        const char* text;
        // Rich text splits where the style changes: "Find ", "the odd", " one " and "out" make 4.
        // With richText off the tags are plain characters, so that case stays at 1.
        std::size_t pieces;
    };
    const Case cases[] = {
        {R"("fontSize": 52, "alignment": "center")", "Mom has looked everywhere for her little girl. Where is she hiding?", 3},
        {R"("fontSize": 40, "alignment": "upperLeft")", "Find <b>the odd</b> one <size=60>out</size>", 4},
        {R"("fontSize": 40, "richText": false, "bold": true)", "<b>as it is</b>", 1},
        {R"("fontSize": 30, "wrap": false)", "Level 12", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Engine engine;
        RenderSystem& rs = RenderSystem::install(engine, true, "ui-test");
        ASSERT_TRUE(rs.ok()) << rs.error();
        GameObject* canvas = build(engine, std::string(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
            {"name":"Label","components":[{"type":"UiRect","sizeDelta":[700,300]},{"type":"TextLabel","text":"old", )") +
                                                   c.label + "}]}]}");
        auto* label = canvas->find("Label")->getComponent<TextLabel>();
        // The old text is drawn first so that its rasters fall into `before` and are not taken for
        // prepared pieces.
        engine.requestRender();
        engine.step();
        const GraphicsStats& stats = rs.graphics().stats();
        const auto before = stats.textRasters;
        std::vector<TextNeed> needs = labelTexts(*label, rs, c.text);
        EXPECT_EQ(needs.size(), c.pieces);
        EXPECT_EQ(rs.graphics().stats().textRasters, before) << "laying out ahead measures only";
        rs.alsoPrepareTexts(needs);
        // One requested frame per expected piece must be enough to empty the queue.
        for (std::size_t i = 0; i < c.pieces; ++i) {
            engine.requestRender();
            engine.step();
        }
        EXPECT_EQ(rs.graphics().textsToPrepare(), 0u);
        const auto ahead = rs.graphics().stats().textRasters;
        EXPECT_EQ(ahead - before, c.pieces);
        label->setText(c.text);
        engine.requestRender();
        engine.step();
        EXPECT_EQ(rs.graphics().stats().textRasters, ahead) << "the label drew the rasters made ahead";
        EXPECT_EQ(rs.graphics().stats().textsHeld, 0u);
    }
}

}  // namespace
