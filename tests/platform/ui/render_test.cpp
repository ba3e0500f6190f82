// UI drawn headless and read back: image fill fractions draw only the filled part (plain
// rectangles, shapes, textures, turned elements), groups fade, text is laid out once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "ui_test_support.h"

using namespace platform;
using uitest::build;

namespace {

// A point in screen pixels, x growing to the right and y downwards. The middle of the screen is at
// 540, 960.
struct Probe {
    int x, y;
};

class UiRenderTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test reads pixels from a renderer
    // that did not start. The black background is what isBackground looks for.
    void SetUp() override {
        rs = &RenderSystem::install(engine, true, "ui-test");
        ASSERT_TRUE(rs->graphics().ok()) << rs->graphics().error();
        rs->setBackgroundColor(Color::black());
    }
    // Requests a drawing and then runs one frame, so the pixels read afterwards show the changes
    // made since the last call.
    void render() {
        engine.requestRender();
        engine.step();
    }
    // The limits admit a red that is not pure, such as that of the emoji picture. An edge pixel
    // blended half and half with black has a red of about 128 and counts neither as red nor as
    // background.
    bool isRed(Probe p) {
        SDL_Color c = rs->graphics().pixelAt(p.x, p.y);
        return c.r > 200 && c.g < 60 && c.b < 60;
    }
    bool isBackground(Probe p) {
        SDL_Color c = rs->graphics().pixelAt(p.x, p.y);
        return c.r < 10 && c.g < 10 && c.b < 10;
    }
    Engine engine;
    RenderSystem* rs = nullptr;
};

struct FillCase {
    const char* what;
    const char* image;  // settings of the UiImage
    // Pasted into the object in front of its "components" key, so a text that is not empty has to
    // end with a comma.
    const char* objectExtra;
    std::vector<Probe> filled, empty;
};

// The probes sit about five pixels either side of the computed edge. A quarter of 400 is 100, so a
// fill from the left ends at x 440: 435 is red and 445 is black. Thirty percent of 200 from the
// top ends at y 920. Turned by 180 degrees, the element's own left side lies on the right of the
// screen, so the quarter covers x 640 to 740. The probe at 342, 862 lies in the corner that the
// radius of 30 cuts away.
TEST_F(UiRenderTest, FillDrawsOnlyTheFilledPart) {
    // A 400x200 element in the middle: x 340..740, y 860..1060.
    const FillCase cases[] = {
        {"horizontal quarter from the left", R"("fillAmount":0.25)", "", {{345, 960}, {435, 870}, {435, 1050}},
         {{445, 960}, {735, 960}}},
        {"horizontal quarter from the right", R"("fillAmount":0.25,"fillOrigin":"right")", "", {{735, 960}, {645, 960}},
         {{635, 960}, {345, 960}}},
        {"vertical half from the bottom", R"("fillAmount":0.5,"fillMethod":"vertical")", "", {{540, 1055}, {345, 965}},
         {{540, 955}, {540, 865}}},
        {"vertical 30% from the top", R"("fillAmount":0.3,"fillMethod":"vertical","fillOrigin":"top")", "",
         {{540, 865}, {540, 915}}, {{540, 925}, {540, 1055}}},
        {"empty", R"("fillAmount":0)", "", {}, {{345, 960}, {540, 960}, {735, 960}}},
        {"over-full is full", R"("fillAmount":7)", "", {{345, 960}, {735, 1055}}, {{335, 960}, {745, 960}}},
        {"rounded rectangle, half", R"("picture":"shape:roundedRect","cornerRadius":30,"fillAmount":0.5)", "",
         {{400, 960}, {530, 960}}, {{550, 960}, {700, 960}, {342, 862}}},
        {"circle, half", R"("picture":"shape:circle","fillAmount":0.5)", "", {{400, 960}}, {{560, 960}, {345, 865}}},
        {"turned half a turn: the fill starts on the right", R"("fillAmount":0.25)", R"("rotation":180,)",
         {{735, 960}, {645, 960}}, {{635, 960}, {345, 960}}},
        {"emoji picture, half", R"("picture":"emoji:🟥","fillAmount":0.5)", "", {{540 - 40, 960}}, {{540 + 40, 960}}},
    };
    for (const FillCase& c : cases) {
        // Replaces the scene of the previous case. Without it the earlier bars would stay on the
        // screen and their red would show at the probes that have to be empty.
        engine.loadSceneFromJson("empty", "test", nlohmann::json::parse(R"({"name":"empty","objects":[]})"));
        build(engine, std::string(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[{"name":"Bar",)") +
                          c.objectExtra + R"("components":[{"type":"UiRect","sizeDelta":[400,200]},
                          {"type":"UiImage","color":"#FF0000",)" + c.image + "}]}]}");
        render();
        for (Probe p : c.filled) EXPECT_TRUE(isRed(p)) << c.what << " at " << p.x << "," << p.y;
        for (Probe p : c.empty) EXPECT_TRUE(isBackground(p)) << c.what << " at " << p.x << "," << p.y;
    }
}

// Values outside 0 to 1 are clamped by the setter and can be read back at once. The loop then
// changes the fill of one living image, so each drawing has to follow the new amount without a
// rebuild.
TEST_F(UiRenderTest, FillAmountCanBeDrivenAndStaysInRange) {
    GameObject* canvas = build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Bar","components":[{"type":"UiRect","sizeDelta":[400,200]},{"type":"UiImage","color":"red"}]}]})");
    auto* bar = canvas->find("Bar")->getComponent<UiImage>();
    bar->setFillAmount(1.4f);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    bar->setFillAmount(-0.1f);
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    for (float f : {0.1f, 0.6f, 0.9f}) {
        bar->setFillAmount(f);
        render();
        // For 0.6 the edge is 340 + 240 = 580, with probes at 576 and 584. The margin of four
        // pixels absorbs the truncation and any smoothing of the edge.
        const int edge = 340 + static_cast<int>(400 * f);
        EXPECT_TRUE(isRed({edge - 4, 960})) << f;
        EXPECT_TRUE(isBackground({edge + 4, 960})) << f;
    }
}

// Both images are centred: the blue one covers x 340 to 740, the red one x 440 to 640. The middle
// therefore shows which is on top, while x 360 belongs to the blue one alone.
TEST_F(UiRenderTest, GroupsFadeAndLaterSiblingsDrawOnTop) {
    GameObject* canvas = build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Under","components":[{"type":"UiRect","sizeDelta":[400,400]},{"type":"UiImage","color":"#0000FF"}]},
        {"name":"Over","components":[{"type":"UiRect","sizeDelta":[200,200]},{"type":"UiImage","color":"#FF0000"},
                                     {"type":"CanvasGroup"}]}]})");
    render();
    EXPECT_TRUE(isRed({540, 960}));
    EXPECT_EQ(rs->graphics().pixelAt(360, 960).b, 255);
    // The group sits on the same object as the red image. At alpha 0 that image must leave no
    // trace, so the blue beneath comes through unmixed.
    canvas->find("Over")->getComponent<CanvasGroup>()->alpha = 0;
    render();
    SDL_Color c = rs->graphics().pixelAt(540, 960);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.b, 255);
}

TEST_F(UiRenderTest, TextIsLaidOutOnceAndDrawnFromTheCache) {
    GameObject* canvas = build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Label","components":[{"type":"UiRect","sizeDelta":[600,300]},
            {"type":"TextLabel","fontSize":48,"alignment":"center","color":"#FFFFFF",
             "text":"<b>Level</b> <color=#FF0000>complete</color> <foo> </i> <color=zzz> <size=x>"}]}]})");
    auto* label = canvas->find("Label")->getComponent<TextLabel>();
    render();
    ASSERT_EQ(label->layoutCount(), 1u);
    // The counter keeps rising over the life of the renderer, so the value after the first drawing
    // is the baseline for the later frames.
    const auto rasters = rs->graphics().stats().textRasters;
    // The broken tags survive as text.
    std::string shown;
    for (const TextRun& r : label->runs()) shown += r.text;
    EXPECT_EQ(shown, "Level complete <foo> </i> <color=zzz> <size=x>");
    // Some red (the tagged word) and some white pixels inside the label, nothing outside.
    int red = 0, white = 0;
    // The scan covers exactly the label's box of 600x300 around the middle, taking every second
    // pixel in both directions. The low limit of 20 hits keeps the check independent of the font's
    // exact shapes.
    for (int y = 810; y < 1110; y += 2)
        for (int x = 240; x < 840; x += 2) {
            SDL_Color c = rs->graphics().pixelAt(x, y);
            if (c.r > 200 && c.g < 60) ++red;
            if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
    EXPECT_TRUE(isBackground({100, 960}));
    EXPECT_TRUE(isBackground({540, 400}));

    // Frames, moves and scale tweens reuse the layout and the rasters.
    canvas->find("Label")->transform().setLocalScale({1.3f, 1.3f, 1});
    // The scale is changed on the transform and not on the box size, so three more drawings must
    // leave both counters where they were.
    for (int i = 0; i < 3; ++i) render();
    EXPECT_EQ(label->layoutCount(), 1u);
    EXPECT_EQ(rs->graphics().stats().textRasters, rasters);

    // New text or a new box size lays out again.
    label->setText("Next");
    render();
    EXPECT_EQ(label->layoutCount(), 2u);
    canvas->find("Label")->getComponent<UiRect>()->setSizeDelta({300, 300});
    render();
    EXPECT_EQ(label->layoutCount(), 3u);
}

TEST_F(UiRenderTest, RawImageShowsATextureSetByCode) {
    GameObject* canvas = build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Icon","components":[{"type":"UiRect","sizeDelta":[100,100]},{"type":"RawImage"}]}]})");
    auto* raw = canvas->find("Icon")->getComponent<RawImage>();
    OwnedTexture tex = rs->graphics().createStreamingTexture(2, 2);
    // Opaque green, which reads the same whether red or blue comes first in the pixel. The 8
    // passed below is the length of a row: 2 pixels of 4 bytes.
    const Uint32 green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    rs->graphics().updateTexture(tex, SDL_Rect{0, 0, 2, 2}, green, 8);
    // The local tex stays the owner, and it lives until the end of the test, past both drawings.
    raw->setTexture(tex.texture());
    render();
    SDL_Color c = rs->graphics().pixelAt(540, 960);
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.r, 60);
    EXPECT_TRUE(isBackground({600, 960}));
    // Without a texture the element is drawn as a plain rectangle in its own colour, so the middle
    // turns from green to red.
    raw->setTexture(nullptr);
    raw->setColor({1, 0, 0, 1});
    render();
    EXPECT_TRUE(isRed({540, 960}));
}

}  // namespace
