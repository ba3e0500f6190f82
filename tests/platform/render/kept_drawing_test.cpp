// A drawable whose key is the same as last frame's takes its last drawing again; every
// change that decides its pixels must change the key. Each change below is made to a scene
// of world sprites, a line, text and UI elements, and the frame is drawn with the check on
// (every drawable also draws, and a kept drawing that differs is named) and compared with
// the same state drawn whole without kept drawings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "render_fixture.h"
#include "support/canvas_pixels.h"
#include "support/template_text.h"

namespace {

using namespace platform;
using rendertest::RenderTest;

// Draws a square of its colour, but leaves the colour out of its key.
class ForgetfulSquare : public Component, public Drawable {
public:
    Color color = Color::white();
    // attach and detach are paired with enabling and disabling, so the square is registered for
    // drawing only while the component is enabled.
    void onEnable() override { attach(engine()); }
    void onDisable() override { detach(); }
    void draw(Graphics& g, const Camera&) override { g.fillRect(SDL_FRect{100, 100, 50, 50}, color); }
    bool drawKey(Graphics&, const Camera&, DrawHasher& key) override {
        // The same word every frame, whatever color holds. Two frames with different colours
        // therefore get equal keys, which is the mistake the check has to catch.
        key.word(1);
        return true;
    }
};

class KeptDrawingTest : public RenderTest {
protected:
    // Set by build(), and null in tests that do not call it. The engine's objects own the
    // components; these are only handles for making changes.
    SpriteRenderer *rounded = nullptr, *circle = nullptr, *polygon = nullptr, *emoji = nullptr, *rect = nullptr;
    LineRenderer* line = nullptr;
    WorldText* text = nullptr;
    GameObject* ui = nullptr;

    void build() {
        rounded = sprite("rounded", "shape:roundedRect", {-2, 2, 0}, {2, 1.5f}, Color{0.9f, 0.3f, 0.2f, 1});
        circle = sprite("circle", "shape:circle", {2, 2, 0}, {1.5f, 1.5f}, Color{0.2f, 0.8f, 0.3f, 0.6f});
        polygon = sprite("polygon", "shape:polygon", {0, -2, 0}, {1, 1}, Color{0.3f, 0.4f, 0.9f, 1});
        // The third point is pulled in towards the middle, which makes the outline concave. A
        // later change moves this same point, index 2.
        polygon->points = {{-1, -1}, {1, -1}, {0.2f, 0}, {1, 1}, {-1, 1}};
        emoji = sprite("emoji", "emoji:🍎", {-2, -2, 0}, {1.5f, 1.5f});
        rect = sprite("rect", "shape:rect", {2, -2, 0}, {1, 2}, Color{1, 1, 0, 1});
        GameObject* l = engine.createObject("line");
        line = l->addComponent<LineRenderer>();
        line->setPositionCount(3);
        line->setPosition(0, {-3, 0, 0});
        line->setPosition(1, {0, 1, 0});
        line->setPosition(2, {3, 0, 0});
        line->setWidth(0.2f, 0.1f);
        GameObject* t = engine.createObject("caption");
        t->transform().setPosition({0, 3.5f, 0});
        text = t->addComponent<WorldText>();
        text->text = "Kept";
        // The names Panel, Label, Bar and Icon are looked up by uiPart() and label(), so they must
        // match the strings used there. Label sits inside Panel, so changes to the panel and its
        // group can reach it too.
        ui = engine.instantiateOrThrow(testsupport::templateFromText(R"({"name":"Canvas","components":[{"type":"Canvas"}],
            "children":[
              {"name":"Panel","components":[{"type":"UiRect","sizeDelta":[500,300],"anchoredPosition":[0,-600]},
                 {"type":"UiImage","picture":"shape:roundedRect","cornerRadius":40,"color":"#3366CC"},
                 {"type":"CanvasGroup"}],
               "children":[
                 {"name":"Label","components":[{"type":"UiRect","sizeDelta":[400,100]},
                    {"type":"TextLabel","fontSize":40,"alignment":"center","text":"Hello <color=#FF0000>you</color>"}]}]},
              {"name":"Bar","components":[{"type":"UiRect","sizeDelta":[400,60],"anchoredPosition":[0,600]},
                 {"type":"UiImage","color":"#00FF00","fillAmount":0.5}]},
              {"name":"Icon","components":[{"type":"UiRect","sizeDelta":[120,120],"anchoredPosition":[300,600]},
                 {"type":"RawImage","picture":"emoji:⭐"}]}]})",
                                                                    "kept-test"));
    }
    TextLabel* label() { return ui->find("Panel")->find("Label")->getComponent<TextLabel>(); }
    template <class T>
    T* uiPart(const char* name) {
        // The result of find is used unchecked: the name must be one the test's own template
        // contains.
        return ui->find(name)->getComponent<T>();
    }

    // The frame as drawn (kept drawings checked) equals the same state drawn whole and fresh.
    void expectSameAsFresh(const std::string& what) {
        // Drawn first with kept drawings on, as the state under test. Its pixels are copied before
        // the second frame paints over the same canvas.
        rs->drawFrame(engine);
        // GoogleTest evaluates the streamed message only on failure, so front() is not called on
        // an empty list.
        EXPECT_TRUE(rs->keptDrawingMismatches().empty()) << what << ": " << rs->keptDrawingMismatches().front();
        testsupport::CanvasPixels drawn(graphics());
        // Both switches are needed: one makes each drawable draw itself anew, the other repaints
        // the canvas even where nothing seems to have changed.
        rs->setKeepDrawings(false);
        graphics().setFullRedraw(true);
        rs->drawFrame(engine);
        // Put back before comparing, so that the caller's next frame keeps drawings again.
        graphics().setFullRedraw(false);
        rs->setKeepDrawings(true);
        testsupport::CanvasPixels fresh(graphics());
        EXPECT_EQ(drawn.differing(fresh), 0) << what;
    }
};

TEST_F(KeptDrawingTest, AnUnchangedFrameTakesEveryKeptDrawingAndDrawsNothing) {
    build();
    rs->drawFrame(engine);
    rs->drawFrame(engine);
    // The counters run on from frame to frame, so the third frame is judged by the difference from
    // here.
    const auto made = rs->drawingsMade(), taken = rs->keptDrawingsTaken();
    rs->drawFrame(engine);
    EXPECT_EQ(rs->drawingsMade(), made) << "a key changed though nothing did";
    // build() makes five sprites, a line, a caption and four UI parts that draw, so at least ten
    // should be taken again.
    EXPECT_GE(rs->keptDrawingsTaken() - taken, 10u);
    EXPECT_EQ(graphics().lastFrameStats().pixels, 0u);
}

TEST_F(KeptDrawingTest, EveryChangeThatDecidesPixelsRedrawsTheDrawable) {
    build();
    rs->setCheckKeptDrawings(true);
    // The changes run in this order and add up; none is undone unless a later entry does so. Order
    // matters: the rect must be visible again before it is turned, and the bar and icon are
    // changed before they are disabled or hidden.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"sprite moved", [&] { rounded->transform().setPosition({-1.5f, 2, 0}); }},
        {"sprite turned", [&] { circle->transform().setLocalRotationZ(30); }},
        {"sprite scaled", [&] { polygon->transform().setLocalScale({1.5f, 0.7f, 1}); }},
        {"sprite flipped", [&] { polygon->setFlip(true, false); }},
        {"sprite recoloured", [&] { rect->tint = Color{0, 1, 1, 1}; }},
        {"sprite made invisible", [&] { rect->tint.a = 0; }},
        {"sprite visible again", [&] { rect->tint.a = 1; }},
        {"sprite resized", [&] { rounded->size = {3, 1}; }},
        {"corner radius", [&] { rounded->cornerRadius = 0.4f; }},
        {"polygon point", [&] { polygon->points[2] = {-0.5f, 0}; }},
        {"picture swapped", [&] { emoji->setPictureName("emoji:🍌"); }},
        {"emoji grown", [&] { emoji->size = {2.5f, 2.5f}; }},
        {"rect turned", [&] { rect->transform().setLocalRotationZ(15); }},
        {"parent moved", [&] { circle->gameObject().setParent(&rounded->gameObject()); }},
        {"line point", [&] { line->setPosition(1, {0, 2, 0}); }},
        {"line width", [&] { line->setWidth(0.3f, 0.3f); }},
        {"line shortened", [&] { line->setPositionCount(2); }},
        {"world text", [&] { text->text = "Changed"; }},
        {"camera moved", [&] { engine.camera().centre = {0.5f, 0}; }},
        {"camera zoomed", [&] { engine.camera().orthographicSize = 6; }},
        {"panel recoloured", [&] { uiPart<UiImage>("Panel")->tint = Color{1, 0.5f, 0, 1}; }},
        {"panel state tint", [&] { uiPart<UiImage>("Panel")->setStateTint(Color{0.5f, 0.5f, 0.5f, 1}); }},
        {"panel resized", [&] { ui->find("Panel")->getComponent<UiRect>()->setSizeDelta({600, 320}); }},
        {"panel moved", [&] { ui->find("Panel")->getComponent<UiRect>()->setAnchoredPosition({40, -500}); }},
        {"panel turned", [&] { ui->find("Panel")->transform().setLocalRotationZ(10); }},
        {"group faded", [&] { uiPart<CanvasGroup>("Panel")->alpha = 0.5f; }},
        {"label text", [&] { label()->setText("Bye <b>now</b>"); }},
        {"label size", [&] { label()->setFontSize(30); }},
        {"label coloured", [&] { label()->tint = Color{1, 1, 0, 1}; }},
        {"bar filled", [&] { uiPart<UiImage>("Bar")->setFillAmount(0.8f); }},
        {"bar picture", [&] { uiPart<UiImage>("Bar")->setPictureName("shape:circle"); }},
        {"icon picture", [&] { uiPart<RawImage>("Icon")->setTexture(std::string("emoji:🍎")); }},
        {"icon hidden", [&] { ui->find("Icon")->setActive(false); }},
        {"bar disabled", [&] { uiPart<UiImage>("Bar")->setEnabled(false); }},
        {"canvas order", [&] { ui->getComponent<platform::Canvas>()->setSortingOrder(-5); }},
    };
    // Gives every drawable a first key and drawing, so the first change has something to differ
    // from.
    expectSameAsFresh("first frame");
    for (const auto& [what, change] : changes) {
        change();
        expectSameAsFresh(what);
        // Kept again, the drawings then stay as they are.
        rs->drawFrame(engine);
        // The comparison ended with a frame drawn without kept drawings, so one more frame is
        // drawn before this count is taken. A rise after it means that some key holds a value that
        // varies by itself.
        const auto made = rs->drawingsMade();
        rs->drawFrame(engine);
        EXPECT_EQ(rs->drawingsMade(), made) << what << ": a key is not stable";
    }
}

TEST_F(KeptDrawingTest, ATextureChangedUnderAnUnchangedKeyIsDrawnAgain) {
    // The image keeps pointing at this one texture while its texels are repainted, so only the
    // contents differ between the two frames.
    OwnedTexture tex = graphics().createStreamingTexture(4, 4);
    ASSERT_TRUE(tex);
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    auto paint = [&](Uint8 r, Uint8 g, Uint8 b) {
        // 16 texels for the 4 by 4 texture. The 16 passed as pitch below is a different figure: 4
        // texels of 4 bytes a row.
        std::vector<Uint32> px(16, SDL_MapRGBA(format, r, g, b, 255));
        graphics().updateTexture(tex, SDL_Rect{0, 0, 4, 4}, px.data(), 16);
    };
    paint(255, 0, 0);
    ui = engine.instantiateOrThrow(testsupport::templateFromText(
        R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
            {"name":"Icon","components":[{"type":"UiRect","sizeDelta":[200,200]},{"type":"RawImage"}]}]})",
        "kept-test"));
    uiPart<RawImage>("Icon")->setTexture(tex.texture());
    rs->drawFrame(engine);
    // The middle of the 1080 by 1920 canvas, inside the icon. Seeing red first proves that the
    // texture is drawn at all, so the later blue must come from the repaint.
    EXPECT_GT(graphics().pixelAt(540, 960).r, 200);
    paint(0, 0, 255);
    // paint uses the format, so it is freed only after the last call.
    SDL_FreeFormat(format);
    rs->drawFrame(engine);
    SDL_Color c = graphics().pixelAt(540, 960);
    EXPECT_LT(c.r, 50);
    EXPECT_GT(c.b, 200);
}

TEST_F(KeptDrawingTest, TheCheckNamesADrawableWhoseKeyMissesAChange) {
    rs->setCheckKeptDrawings(true);
    auto* square = engine.createObject("forgetful")->addComponent<ForgetfulSquare>();
    rs->drawFrame(engine);
    // The first frame makes the drawing and the second can take it again. With the colour
    // unchanged the two agree, so no mismatch may be named yet.
    rs->drawFrame(engine);
    EXPECT_TRUE(rs->keptDrawingMismatches().empty());
    square->color = Color{1, 0, 0, 1};
    // Quiet just for the frame that is meant to report a mismatch, then restored so that other
    // messages are heard.
    platform::log::setQuiet(true);
    rs->drawFrame(engine);
    platform::log::setQuiet(false);
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(rs->keptDrawingMismatches().size(), 1u);
    EXPECT_NE(rs->keptDrawingMismatches()[0].find("'forgetful'"), std::string::npos) << rs->keptDrawingMismatches()[0];
    // Without the check the stale square would stay white: the key is the drawable's promise.
    rs->setCheckKeptDrawings(false);
    square->color = Color{0, 1, 0, 1};
    rs->drawFrame(engine);
    // The pixel lies inside the square, which spans 100 to 150 both ways. The new green, like
    // white, would read 255 here; zero shows that the new colour was not drawn under the unchanged
    // key.
    EXPECT_EQ(graphics().pixelAt(120, 120).g, 0);
}

}  // namespace
