// What a pack can put in front of the renderer: sizes, scales and positions near the float
// range's ends, NaN and infinities, texts of megabytes, fonts outside the assets folder or
// not files at all. Every frame draws without overflow, hang or undefined behaviour.
#include <sys/stat.h>

#include <filesystem>
#include <limits>

#include "render_fixture.h"

#include "platform/core/log.h"
#include "platform/render/line_renderer.h"
#include "platform/render/scratch_cover.h"
#include "platform/render/text_style.h"
#include "platform/render/world_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_dir.h"

namespace rendertest {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The ends of the float range, each failing in its own way: 3e38 doubles to infinity, 2e19
// overflows only when squared (4e38 against a limit near 3.4e38), 1e9 still fits a 32-bit int
// until it is scaled up, and 1e-38 lies just below the smallest normal float.
constexpr float kHostile[] = {1e38f, -1e38f, 3e38f, 2e19f, 1e9f, -1e9f, kInf, -kInf, kNaN, 1e-38f, 0.0f};

// No pixel is checked here. The test passes when every draw returns, so it tells most when run
// under a sanitizer that reports overflow and undefined conversions.
TEST_F(RenderTest, HostileSizesScalesAndPositionsDrawNothingBadly) {
    for (float v : kHostile) {
        SCOPED_TRACE(v);
        for (const char* picture : {"emoji:🍎", "png:art/card1.png", "shape:rect", "shape:roundedRect", "shape:circle",
                                    "shape:polygon"}) {
            SpriteRenderer* s = sprite("s", picture, {0, 0, 0}, {v, 1});
            s->points = {{0, 0}, {v, 0}, {0, v}};
            SpriteRenderer* scaled = sprite("scaled", picture, {v, -v, 0}, {1, 1});
            // This one gets the value as scale and position where the first sprite gets it as
            // size, so both factors of the drawn size are pushed to the extremes, masked as well
            // as unmasked.
            scaled->transform().setLocalScale({v, v, 1});
            scaled->setMaskInteraction(MaskInteraction::VisibleInsideMask);
            sprite("masked", picture, {0, 0, 0}, {2, 2})->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
        }
        mask({0, 0, 0}, v);
        GameObject* text = engine.createObject("text");
        text->transform().setLocalScale({v, v, 1});
        auto* t = text->addComponent<WorldText>();
        t->text = "Hello there";
        t->wrapWidth = v;
        t->fontSize = v;
        GameObject* line = engine.createObject("line");
        auto* l = line->addComponent<LineRenderer>();
        l->positions = {{0, 0, 0}, {v, v, 0}, {1, v, 0}};
        l->startWidth = v;
        GameObject* cover = engine.createObject("cover");
        cover->transform().setLocalScale({v, 1, 1});
        cover->addComponent<ScratchCover>()->size = {v, 2};
        rs->drawFrame(engine);
        // The second draw sees an unchanged scene, so anything the first one kept for such values
        // is met again.
        rs->drawFrame(engine);
        // The pointers are gathered first so that the walk over engine.roots() has ended before
        // destroy() is called, whatever that does to the list. Clearing the scene keeps one
        // value's objects out of the next value's frames.
        std::vector<GameObject*> roots;
        for (auto& root : engine.roots()) roots.push_back(root.get());
        for (GameObject* root : roots) engine.destroy(root);
        engine.step();
    }
    // The primitives themselves, as a component could call them.
    Graphics& g = graphics();
    rs->drawFrame(engine);
    for (float v : kHostile) {
        g.fillRect({v, 0, 10, v}, Color::white());
        g.fillRoundedRect({0, 0, v, v}, v, Color::white());
        g.fillEllipse({v, 10}, v, 5, v, Color::white());
        const Vec2 pts[] = {{0, 0}, {v, 0}, {v, v}, {0, v * 0.5f}};
        g.fillPolygon(pts, Color::white());
        g.drawPolyline(pts, v, 2, Color::white());
        // At least 12 segments must come back even for a zero, negative, infinite or NaN radius,
        // so a curve can't collapse into too few points.
        EXPECT_GE(Graphics::curveSegments(v), 12);
    }
}

// The text passes 7340032 bytes by 26: 271853 copies of the 27-character phrase make 7340031, one
// short, so the loop appends once more. Even at 27 characters a line that is over 270,000 lines,
// or more than five million pixels of height at 20 px, which is why the raster has to be cut.
TEST_F(RenderTest, AWorldTextOfMegabytesWithANarrowWrapIsCutAndDrawnQuickly) {
    GameObject* o = engine.createObject("long text");
    auto* t = o->addComponent<WorldText>();
    t->text.reserve(7u << 20);
    while (t->text.size() < (7u << 20)) t->text += "lorem ipsum dolor sit amet ";
    t->fontSize = 20;
    t->wrapWidth = 0.2f;  // a few characters a line
    rs->drawFrame(engine);
    TextStyle style;
    style.px = 20;
    style.wrapWidth = 10;
    CachedTexture tex = graphics().textTexture(t->text, style);
    ASSERT_TRUE(tex);
    EXPECT_LE(tex.h, kMaxTextRasterPx);
    // One line of megabytes stays within a raster too.
    CachedTexture line = graphics().textTexture(std::string(7u << 20, 'W'), Graphics::kDefaultFont, 40);
    EXPECT_LE(line.w, kMaxTextRasterPx);
    // Measuring has to respect the same limit as drawing, or a layout would reserve room for text
    // that is never rasterised.
    EXPECT_LE(graphics().measureText(std::string(1u << 20, 'W'), Graphics::kDefaultFont, 40).x, kMaxTextRasterPx);
}

// Runs an engine whose assets root is a temporary folder holding two real fonts and two entries
// that only have a font's name. The engine is built in SetUp because its options need the folder's
// path, and it is declared after the folder so that it is destroyed first, while its assets still
// exist.
class FontPathTest : public ::testing::Test {
protected:
    testsupport::TempDir assets;
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        const char* shipped = std::getenv("WOBBLE_ASSETS");
        ASSERT_NE(shipped, nullptr);
        std::filesystem::create_directories(assets.file("fonts"));
        for (const char* f : {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"})
            std::filesystem::copy_file(std::string(shipped) + "/" + f, assets.file(f));
        // Opening a pipe for reading blocks until something opens it for writing, and nothing here
        // does. Code that opened this path before checking its type would hang the test rather
        // than fail it.
        ASSERT_EQ(::mkfifo(assets.file("fonts/pipe.ttf").c_str(), 0600), 0);
        std::filesystem::create_directories(assets.file("fonts/folder.ttf"));
        EngineOptions options;
        options.assetsRoot = assets.path();
        engine = std::make_unique<Engine>(options);
        ASSERT_TRUE(RenderSystem::install(*engine, true, "fonts").ok());
    }
    Graphics& graphics() { return engine->system<RenderSystem>()->graphics(); }
};

TEST_F(FontPathTest, FontsOutsideTheAssetsOrNotFilesGiveTheDefaultFontWithAWarning) {
    Graphics& g = graphics();
    const CachedTexture plain = g.textTexture("Fonts", Graphics::kDefaultFont, 40);
    const CachedTexture bold = g.textTexture("Fonts", Graphics::kDefaultFont, 40, true);
    ASSERT_TRUE(plain);
    // The first path names a real font inside the assets and is still refused, because absolute
    // paths are ruled out by their form. In the fourth, the first ".." only returns to the root
    // and the second one leaves it, so looking at the start of the path is not enough.
    struct Case {
        std::string font, warning;
    } cases[] = {
        {assets.file("fonts/DejaVuSans.ttf"), "is an absolute path"},
        {"/dev/zero", "is an absolute path"},
        {"../fonts/DejaVuSans.ttf", "climbs out"},
        {"fonts/../../etc/font.ttf", "climbs out"},
        {"fonts/pipe.ttf", "not a regular file"},
        {"fonts/folder.ttf", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        log::Capture logs;
        CachedTexture t = g.textTexture("Fonts", c.font, 40);
        ASSERT_TRUE(t);
        // Equal sizes stand in for equal fonts: the same text at 40 px has to come out as large as
        // with the default font. The bold request below must fall back to the bold face, not the
        // plain one.
        EXPECT_EQ(t.w, plain.w);
        EXPECT_EQ(t.h, plain.h);
        CachedTexture b = g.textTexture("Fonts", c.font, 40, true);
        EXPECT_EQ(b.w, bold.w);
        EXPECT_TRUE(logs.containsPart(c.warning)) << (logs.lines().empty() ? "" : logs.lines().front());
        logs.clear();
        // New text and a new size keep an already drawn texture from answering, so the font is
        // looked up again and the missing warning shows that the refusal was remembered.
        g.textTexture("Fonts again", c.font, 41);
        EXPECT_FALSE(logs.containsPart(c.warning));  // once per font
    }
    // A pack's label or world text naming one draws with the default font.
    GameObject* canvas = engine->createObject("canvas");
    canvas->addComponent<Canvas>();
    GameObject* label = engine->createObject("label", canvas);
    label->addComponent<UiRect>();
    auto* l = label->addComponent<TextLabel>();
    l->setFont("fonts/pipe.ttf");
    l->setText("Label");
    GameObject* world = engine->createObject("world");
    auto* w = world->addComponent<WorldText>();
    w->font = "/etc/passwd";
    w->text = "World";
    // No check follows: returning from this draw is the result, since reading the label's pipe
    // would block.
    engine->system<RenderSystem>()->drawFrame(*engine);
    // A picture that is a pipe is not opened either.
    ASSERT_EQ(::mkfifo(assets.file("pipe.png").c_str(), 0600), 0);
    EXPECT_FALSE(g.imageTexture("pipe.png"));
}

}  // namespace
}  // namespace rendertest
