// A frame in which nothing changed is kept as it is: nothing is collected, keyed or drawn.
// So every way game code changes what is drawn - a field written straight, a setter, a
// transform, the tree, activity, enabling, input, tweens, animation, textures - must stop
// the next frame from being kept, and that frame must show the change. Each change below is
// made to a settled scene (its last frame kept), and the next frame is compared with the
// one before and with the same state drawn whole and fresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/scratch_cover.h"
#include "platform/render/world_text.h"
#include "platform/ui/button.h"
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
using testsupport::CanvasPixels;

// One edit to the scene and the name a failure is reported under. The closures reach the scene
// through the fixture's pointers and run when called, not when the list is built.
struct Change {
    const char* what;
    std::function<void()> make;
};

// Builds one scene with a drawable of many kinds and offers the two tools the tests rest on:
// settle(), which draws until a frame is kept, and differenceFromFresh(), which compares the frame
// on show with a full redraw of the same state.
class UnchangedFrameTest : public RenderTest {
protected:
    // Non-owning pointers into the engine's scene, null until build() runs. SetUp does not call
    // build(), so a test has to do so before using them.
    SpriteRenderer *rect = nullptr, *rounded = nullptr, *polygon = nullptr, *emoji = nullptr;
    SpriteRenderer *under = nullptr, *over = nullptr, *child = nullptr, *masked = nullptr;
    GameObject* holder = nullptr;
    LineRenderer* line = nullptr;
    WorldText* caption = nullptr;
    ScratchCover* cover = nullptr;
    RevealMask* stamp = nullptr;
    GameObject* ui = nullptr;
    // Owned by the fixture, while the Icon's RawImage is handed the plain texture pointer, so this
    // must stay alive as long as the icon shows it.
    OwnedTexture picture;

    // The base fixture is set up first. The tween system is added for every test here, because the
    // tweens started later advance through engine.step().
    void SetUp() override {
        RenderTest::SetUp();
        engine.addSystem<TweenSystem>();
    }

    void build() {
        rect = sprite("rect", "shape:rect", {2, -2, 0}, {1, 2}, Color{1, 0.2f, 0.2f, 1});
        rounded = sprite("rounded", "shape:roundedRect", {-2, 2, 0}, {2, 1.5f}, Color{0.9f, 0.6f, 0.2f, 1});
        polygon = sprite("polygon", "shape:polygon", {0, -2, 0}, {1, 1}, Color{0.3f, 0.4f, 0.9f, 1});
        polygon->points = {{-1, -1}, {1, -1}, {0.2f, 0}, {1, 1}, {-1, 1}};
        emoji = sprite("emoji", "emoji:🍎", {-2, -2, 0}, {1.5f, 1.5f});
        // These two share one spot so that sorting changes are visible. The green circle lies on
        // the blue square at order 1; at -1 the square hides it completely; moving the square to
        // -2 brings it out again.
        under = sprite("under", "shape:rect", {2, 0.5f, 0}, {1, 1}, Color{0, 0, 1, 1});
        over = sprite("over", "shape:circle", {2, 0.5f, 0}, {1, 1}, Color{0, 1, 0, 1});
        over->sortingOrder = 1;
        holder = engine.createObject("holder");
        holder->transform().setPosition({0, 1, 0});
        child = sprite("child", "shape:circle", {0, 1, 0}, {0.8f, 0.8f}, Color{1, 1, 1, 1}, holder);
        // Visible inside masks alone, with `stamp` centred on the same point, so adding, growing
        // or moving a mask changes which part of the square shows.
        masked = sprite("masked", "shape:rect", {2, 3.2f, 0}, {1.2f, 1.2f}, Color{1, 0, 1, 1});
        masked->maskInteraction = MaskInteraction::VisibleInsideMask;
        stamp = mask({2, 3.2f, 0}, 0.5f);

        GameObject* l = engine.createObject("line");
        line = l->addComponent<LineRenderer>();
        // The count comes first, making room for the points 0 to 2 set next.
        line->setPositionCount(3);
        line->setPosition(0, {-3, 0, 0});
        line->setPosition(1, {-1, 1, 0});
        line->setPosition(2, {1, 0, 0});
        line->setWidth(0.2f, 0.1f);

        GameObject* t = engine.createObject("caption");
        t->transform().setPosition({0, 3.5f, 0});
        caption = t->addComponent<WorldText>();
        caption->text = "Kept";

        cover = engine
                    .instantiateOrThrow(testsupport::templateFromText(
                        R"({"name":"Surface","components":[{"type":"ScratchCover","size":[2,0.8],"brushRadius":0.3,
                            "cellsPerUnit":32,"pattern":"plain","coverColor":"#808080"}]})"))
                    ->getComponent<ScratchCover>();
        // The rub in the list of changes strokes along this height from x -0.6 to 0.6, inside the
        // cover's extent of -1 to 1. Moving the cover means moving that stroke too.
        cover->transform().setPosition({0, -4.4f, 0});

        // The helpers find these objects by name, so a renamed node breaks the changes that refer
        // to it. The Bar starts half full, which leaves room for its fill amount and fill origin
        // to show a difference.
        ui = engine.instantiateOrThrow(testsupport::templateFromText(R"({"name":"Canvas",
            "components":[{"type":"Canvas"},{"type":"CanvasScaler","referenceResolution":[1080,1920]}],
            "children":[
              {"name":"Panel","components":[{"type":"UiRect","sizeDelta":[500,300],"anchoredPosition":[0,-600]},
                 {"type":"UiImage","picture":"shape:roundedRect","cornerRadius":40,"color":"#3366CC"},
                 {"type":"CanvasGroup"},{"type":"Button"}],
               "children":[
                 {"name":"Label","components":[{"type":"UiRect","sizeDelta":[400,100]},
                    {"type":"TextLabel","fontSize":40,"alignment":"center","text":"Hello"}]}]},
              {"name":"Bar","components":[{"type":"UiRect","sizeDelta":[400,60],"anchoredPosition":[0,600]},
                 {"type":"UiImage","color":"#00FF00","fillAmount":0.5}]},
              {"name":"Icon","components":[{"type":"UiRect","sizeDelta":[120,120],"anchoredPosition":[300,600]},
                 {"type":"RawImage"}]}]})",
                                                                    "unchanged-test"));
        picture = graphics().createStreamingTexture(4, 4);
        // A failed ASSERT in a helper returns from build() alone; the test that called it carries
        // on with the icon left unset.
        ASSERT_TRUE(picture);
        paint(255, 0, 0);
        part<RawImage>("Icon")->setTexture(picture.texture());
    }

    template <class T>
    T* part(const char* name) {
        // Neither lookup is checked, so the name must exist under the canvas and the object must
        // carry a T.
        return ui->find(name)->getComponent<T>();
    }
    TextLabel* label() { return ui->find("Panel")->find("Label")->getComponent<TextLabel>(); }

    void paint(Uint8 r, Uint8 g, Uint8 b) {
        std::vector<Uint8> px;
        // Sixteen pixels of 4 bytes fill the 4 by 4 texture; the 16 passed as pitch is one row, 4
        // pixels times 4 bytes. The texture pointer stays the same, so the repaint has to be
        // noticed through its contents.
        for (int i = 0; i < 16; ++i) px.insert(px.end(), {r, g, b, 255});
        graphics().updateTexture(picture, SDL_Rect{0, 0, 4, 4}, px.data(), 16);
    }

    Vec2 screenOf(Vec3 world) { return engine.camera().worldToScreen(world); }
    void rub(Vec3 from, Vec3 to) {
        // Press, move and release are each followed by a step, so the engine handles them as a
        // stroke over three steps and not as one batch. World points are converted with the camera
        // as it stands at the call.
        engine.input().queuePointerDown(screenOf(from));
        engine.step();
        engine.input().queuePointerMove(screenOf(to));
        engine.step();
        engine.input().queuePointerUp(screenOf(to));
        engine.step();
    }

    // Draws until a frame is kept; false if none is.
    bool settle() {
        // The first frame after a change has to be drawn, so a kept one can come on the second
        // attempt at the earliest; three attempts allow one frame more. A scene that keeps
        // changing by itself gives false.
        for (int i = 0; i < 3; ++i) {
            const auto kept = rs->framesKept();
            rs->drawFrame(engine);
            if (rs->framesKept() > kept) return true;
        }
        return false;
    }

    // The frame as drawn equals the same state drawn whole, every drawable afresh.
    long differenceFromFresh() {
        // The pixels on show are copied first, because the redraw below replaces them.
        CanvasPixels drawn(graphics());
        // Both shortcuts are switched off: reuse of kept drawings and partial redrawing of the
        // canvas. They are restored before returning, but the frame now on show is the fresh one,
        // so callers settle again before expecting a kept frame.
        rs->setKeepDrawings(false);
        graphics().setFullRedraw(true);
        rs->drawFrame(engine);
        graphics().setFullRedraw(false);
        rs->setKeepDrawings(true);
        return drawn.differing(CanvasPixels(graphics()));
    }
};

TEST_F(UnchangedFrameTest, ASettledFrameIsKeptWithNothingDrawn) {
    build();
    ASSERT_TRUE(settle());
    // Running totals, taken after settling so that the differences below belong to a single frame.
    // The scene has more than twelve drawables, and the count of kept drawings is checked as a
    // lower bound so that adding to the scene does not break it.
    const auto kept = rs->framesKept(), made = rs->drawingsMade(), taken = rs->keptDrawingsTaken();
    CanvasPixels before(graphics());
    rs->drawFrame(engine);
    EXPECT_EQ(rs->framesKept(), kept + 1);
    EXPECT_EQ(rs->drawingsMade(), made);
    // Each drawable counts as having taken its kept drawing.
    EXPECT_GE(rs->keptDrawingsTaken() - taken, 12u);
    // No pixels written and an identical picture are separate checks: the first shows that the
    // work was skipped, the second that the canvas still holds the old frame.
    EXPECT_EQ(graphics().lastFrameStats().pixels, 0u);
    EXPECT_EQ(CanvasPixels(graphics()).differing(before), 0);
    EXPECT_EQ(differenceFromFresh(), 0);
}

TEST_F(UnchangedFrameTest, EveryChangeToWhatIsDrawnShowsInTheNextFrame) {
    build();
    // Made before the list so that it is already part of the settled scene when the \"destroyed\"
    // entry removes it. The pointer must not be used after that entry.
    GameObject* doomed = &sprite("doomed", "shape:circle", {-2.2f, 4.2f, 0}, {0.8f, 0.8f}, Color{0, 1, 1, 1})->gameObject();
    // The changes add up, each starting from what the one before left, so their order matters.
    // \"activated\" shows something because \"deactivated\" hid the emoji, and \"group disabled\"
    // does because the group had just been faded to 0.5. A new entry must alter visible pixels in
    // the state reached at its place in the list.
    const std::vector<Change> changes = {
        // Settings written straight into the fields, and through setters.
        {"sprite colour, field", [&] { rect->tint = Color{0, 1, 1, 1}; }},
        {"sprite colour, setter", [&] { rect->setColor(Color{1, 1, 0, 1}); }},
        {"sprite alpha, field", [&] { rect->tint.a = 0.3f; }},
        {"sprite size, field", [&] { rounded->size = {3, 1}; }},
        {"sprite picture, field", [&] { rect->picture = Sprite::shape(PictureKind::Circle); }},
        {"sprite picture, by name", [&] { emoji->setPictureName("emoji:🍌"); }},
        {"sprite flipped, field", [&] { polygon->flipX = true; }},
        {"corner radius, field", [&] { rounded->cornerRadius = 0.6f; }},
        {"polygon point, field", [&] { polygon->points[2] = {-0.5f, 0}; }},
        {"sorting order, field", [&] { over->sortingOrder = -1; }},
        {"sorting order, setter", [&] { under->setSortingOrder(-2); }},
        // The scene: transforms, the tree, activity, enabling, destruction.
        {"moved", [&] { rect->transform().setPosition({2.5f, -2, 0}); }},
        {"turned", [&] { rounded->transform().setLocalRotationZ(30); }},
        {"scaled", [&] { polygon->transform().setLocalScale({1.5f, 0.7f, 1}); }},
        {"parent moved", [&] { holder->transform().setPosition({0.5f, 0.5f, 0}); }},
        {"parent turned", [&] { holder->transform().setLocalRotationZ(20); child->transform().setLocalPosition({0.5f, 0, 0}); }},
        {"reparented", [&] { child->gameObject().setParent(&rounded->gameObject()); }},
        {"deactivated", [&] { emoji->gameObject().setActive(false); }},
        {"activated", [&] { emoji->gameObject().setActive(true); }},
        {"parent deactivated", [&] { rounded->gameObject().setActive(false); }},
        {"disabled", [&] { rect->setEnabled(false); }},
        {"enabled", [&] { rect->setEnabled(true); }},
        {"added", [&] { sprite("late", "shape:rect", {-2.2f, 0.3f, 0}, {0.5f, 0.5f}, Color{1, 1, 1, 1}); }},
        {"destroyed", [&] { engine.destroy(doomed), engine.step(); }},
        // Text, lines, the scratch cover, masks.
        {"world text, field", [&] { caption->text = "Changed"; }},
        {"world text size, field", [&] { caption->fontSize = 64; }},
        {"world text colour, setter", [&] { caption->setColor(Color{1, 0, 0, 1}); }},
        {"line point, field", [&] { line->positions[1] = {-1, 2, 0}; }},
        {"line point, setter", [&] { line->setPosition(1, {-1, 0.5f, 0}); }},
        {"line drawn on", [&] { line->setPositionCount(4), line->setPosition(3, {2, 2, 0}); }},
        {"line colour, field", [&] { line->tint = Color{0, 1, 0, 1}; }},
        {"line width, field", [&] { line->startWidth = 0.5f; }},
        {"scratch cover rubbed", [&] { rub({-0.6f, -4.4f, 0}, {0.6f, -4.4f, 0}); }},
        {"scratch cover colour, field", [&] { cover->coverColor = Color{0.2f, 0.8f, 0.2f, 1}; }},
        {"mask stamped", [&] { mask({2.4f, 3.5f, 0}, 0.4f); }},
        {"mask grown, field", [&] { stamp->size = {1, 1}; }},
        {"mask moved", [&] { stamp->transform().setPosition({1.7f, 2.9f, 0}); }},
        // The UI: graphics' fields and setters, groups, scalers, layout, buttons, textures.
        {"panel colour, field", [&] { part<UiImage>("Panel")->tint = Color{1, 0.5f, 0, 1}; }},
        {"panel picture, field", [&] { part<UiImage>("Panel")->picture = Sprite::shape(PictureKind::Circle); }},
        {"bar filled, setter", [&] { part<UiImage>("Bar")->setFillAmount(0.8f); }},
        {"bar fill origin, field", [&] { part<UiImage>("Bar")->fillOrigin = FillOrigin::End; }},
        {"label text, setter", [&] { label()->setText("Bye <b>now</b>"); }},
        {"label colour, field", [&] { label()->tint = Color{1, 1, 0, 1}; }},
        {"group faded, field", [&] { part<CanvasGroup>("Panel")->alpha = 0.5f; }},
        {"group disabled", [&] { part<CanvasGroup>("Panel")->setEnabled(false); }},
        {"scaler resolution, field",
         [&] { ui->getComponent<CanvasScaler>()->referenceResolution = {900, 1600}; }},
        {"panel resized", [&] { ui->find("Panel")->getComponent<UiRect>()->setSizeDelta({600, 320}); }},
        {"panel anchored", [&] { ui->find("Panel")->getComponent<UiRect>()->setAnchors({0, 0}, {0, 0}); }},
        {"panel moved", [&] { ui->find("Panel")->getComponent<UiRect>()->setAnchoredPosition({500, 400}); }},
        {"button made not interactable, field", [&] { part<Button>("Panel")->interactable = false, engine.step(); }},
        {"icon repainted", [&] { paint(0, 0, 255); }},
        {"icon picture", [&] { part<RawImage>("Icon")->setTexture(std::string("emoji:⭐")); }},
        // What the render system holds itself.
        {"camera moved, field", [&] { engine.camera().centre = {0.3f, 0}; }},
        {"camera zoomed, field", [&] { engine.camera().orthographicSize = 6; }},
        {"background", [&] { rs->setBackgroundColor(Color{0.2f, 0.2f, 0.2f, 1}); }},
    };
    for (const Change& change : changes) {
        // Needed on every round: the previous round ended with a fresh redraw, and without a kept
        // frame first, the next one being drawn would prove nothing about this change.
        ASSERT_TRUE(settle()) << "before " << change.what << ": no frame is kept";
        CanvasPixels before(graphics());
        // Read after settling, whose own frames raise the counter, and before the change, so the
        // drawFrame below is judged alone.
        const auto kept = rs->framesKept();
        change.make();
        rs->drawFrame(engine);
        // Three checks that fail for different reasons: the change went unnoticed, it was noticed
        // but left the picture as it was, or the picture changed but part of it is stale. The last
        // is caught by the comparison with the full redraw.
        EXPECT_EQ(rs->framesKept(), kept) << change.what << ": the frame was kept";
        EXPECT_GT(CanvasPixels(graphics()).differing(before), 0) << change.what << ": nothing shows";
        EXPECT_EQ(differenceFromFresh(), 0) << change.what;
    }
}

// Tweens and animation change what is drawn as they run: each frame is checked (drawn,
// and compared with what keeping it would have shown), and a tween or a colour track,
// which change every frame, keep none of them.
TEST_F(UnchangedFrameTest, RunningTweensAndAnimationShowInEveryFrame) {
    struct Run {
        const char* what;
        std::function<void(GameObject&)> start;
        // False for the picture track, which switches shape at its keys, 0.1 apart, and looks the
        // same in between, so keeping those frames is correct.
        bool everyFrame;
    };
    const std::vector<Run> runs = {
        {"tween moving", [](GameObject& g) { tween::moveTo(g, {1, 1, 0}, 2); }, true},
        {"tween turning", [](GameObject& g) { tween::rotateTo(g, 90, 2); }, true},
        {"tween fading", [](GameObject& g) { tween::fadeTo(g, 0, 2); }, true},
        {"animated colour", [](GameObject& g) { g.getComponent<Animator>()->play("Tint"); }, true},
        {"animated picture", [](GameObject& g) { g.getComponent<Animator>()->play("Swap"); }, false},
    };
    for (const Run& run : runs) {
        GameObject* g = engine.instantiateOrThrow(testsupport::templateFromText(R"({"name":"Actor","components":[
            {"type":"SpriteRenderer","picture":"shape:roundedRect","size":[2,2],"color":"#FFFFFF"},
            {"type":"Animator","states":{
              "Tint":{"loop":true,"length":2,"tracks":[{"property":"color","keys":[[0,"#FFFFFFFF"],[2,"#FF000080"]]}]},
              "Swap":{"loop":true,"length":0.5,"tracks":[{"property":"picture","keys":[[0,"shape:circle"],[0.1,"shape:rect"],
                 [0.2,"shape:circle"],[0.3,"shape:rect"],[0.4,"shape:circle"]]}]}}}]})"));
        engine.step();
        // The actor is settled while idle, so kept drawings exist when the run starts and could
        // wrongly be reused.
        ASSERT_TRUE(settle()) << run.what;
        run.start(*g);
        // In this mode a frame that would have been kept is drawn and compared, so a missed change
        // is recorded with the frame that missed it. It is switched off before the second loop,
        // which watches the renderer working normally.
        rs->setCheckKeptDrawings(true);
        for (int frame = 0; frame < 40; ++frame) {
            engine.step();
            rs->drawFrame(engine);
        }
        rs->setCheckKeptDrawings(false);
        // The streamed message is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(rs->keptDrawingMismatches().empty()) << run.what << ": " << rs->keptDrawingMismatches().front();
        // Together with the 40 steps above, this makes 60 steps in one run. They have to fit
        // within the tween's duration of 2, as a finished tween would leave frames that may
        // rightly be kept.
        for (int frame = 0; run.everyFrame && frame < 20; ++frame) {
            CanvasPixels before(graphics());
            const auto kept = rs->framesKept();
            engine.step();
            rs->drawFrame(engine);
            EXPECT_EQ(rs->framesKept(), kept) << run.what << ": frame " << frame << " was kept";
            EXPECT_GT(CanvasPixels(graphics()).differing(before), 0) << run.what << ": frame " << frame;
        }
        // The actor goes before the next run starts; a looping animation left behind would keep
        // changing the scene and settle() could fail.
        engine.destroy(g);
        engine.step();
    }
}

// Draws a square of its colour, but leaves the colour out of its state key.
class ForgetfulSquare : public Component, public Drawable {
public:
    // Written straight by the test, with no setter to announce it, so a change can be noticed
    // through the keys alone.
    Color color = Color::white();
    void onEnable() override { attach(engine()); }
    void onDisable() override { detach(); }
    // Fixed canvas pixels, regardless of the camera: the square covers 100 to 149 both ways, so
    // the pixel at 120, 120 read by the test lies inside it.
    void draw(Graphics& g, const Camera&) override { g.fillRect(SDL_FRect{100, 100, 50, 50}, color); }
    // The drawing's key does include the colour, so the change is missed at one level only:
    // stateKey() says nothing changed, while drawKey() would differ.
    bool drawKey(Graphics&, const Camera&, DrawHasher& key) override {
        key.add(color);
        return true;
    }
    bool stateKey(DrawHasher& key) const override {
        // A constant, so two frames give the same state key whatever the colour is.
        key.word(1);
        return true;
    }
};

TEST_F(UnchangedFrameTest, TheCheckNamesAFrameKeptThoughItChanged) {
    auto* square = engine.createObject("forgetful")->addComponent<ForgetfulSquare>();
    rs->setCheckKeptDrawings(true);
    // Two frames: one to make the drawing and one that repeats it. The empty list afterwards shows
    // that the check raises no false alarm on an unchanged scene.
    rs->drawFrame(engine);
    rs->drawFrame(engine);
    EXPECT_TRUE(rs->keptDrawingMismatches().empty());
    square->color = Color{1, 0, 0, 1};
    // The mismatch is provoked on purpose, so logging is muted for this one frame and restored
    // straight after.
    platform::log::setQuiet(true);
    rs->drawFrame(engine);
    platform::log::setQuiet(false);
    // Checking, the frame is drawn: the square shows, and both the drawable and the frame are named.
    EXPECT_EQ(graphics().pixelAt(120, 120).r, 255);
    // Fatal on failure, because the lines below index entries 0 and 1. The drawable comes first,
    // named by its object, and the frame as a whole second.
    ASSERT_EQ(rs->keptDrawingMismatches().size(), 2u);
    EXPECT_NE(rs->keptDrawingMismatches()[0].find("'forgetful'"), std::string::npos) << rs->keptDrawingMismatches()[0];
    EXPECT_EQ(rs->keptDrawingMismatches()[1], "a kept frame");
    // Without the check the frame is kept and the square stays red: the state key is the drawable's promise.
    rs->setCheckKeptDrawings(false);
    // Draws red once with the check off, so there is a frame to keep when the colour turns green.
    rs->drawFrame(engine);
    square->color = Color{0, 1, 0, 1};
    rs->drawFrame(engine);
    // Red is 255, 0, 0 and the new colour 0, 255, 0, so a green value of 0 means the old frame is
    // still on show.
    EXPECT_EQ(graphics().pixelAt(120, 120).g, 0);
}

}  // namespace
