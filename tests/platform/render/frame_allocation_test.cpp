// A steady frame of every kind this renderer draws (emoji, PNG, shapes, text, a line, a
// masked figure) allocates nothing, kept whole or with one sprite moving; and the windowed path, on SDL's dummy video driver,
// still captures full-size screenshots.
#include <SDL_image.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/line_renderer.h"
#include "platform/render/world_text.h"
#include "render_fixture.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"

namespace rendertest {
namespace {

TEST_F(RenderTest, SteadyFramesAllocateNothing) {
    sprite("tree", "emoji:🌳", {-1, 3, 0}, {1, 1});
    sprite("badge", "png:art/gallery_badge.png", {1, 3, 0}, {1, 1});
    sprite("box", "shape:roundedRect", {-1, 1.5f, 0}, {1, 0.6f})->transform().setLocalRotationZ(10);
    SpriteRenderer* ball = sprite("ball", "shape:circle", {1, 1.5f, 0}, {0.8f, 0.8f});
    SpriteRenderer* star = sprite("star", "shape:polygon", {0, 0, 0}, {1, 1});
    star->points = {{0, 0.5f}, {0.15f, 0.1f}, {0.5f, 0}, {0.15f, -0.1f}, {0, -0.5f}, {-0.15f, -0.1f}, {-0.5f, 0}, {-0.15f, 0.1f}};
    auto* text = engine.createObject("caption")->addComponent<WorldText>();
    text->text = "Score 120";
    auto* line = engine.createObject("line")->addComponent<LineRenderer>();
    line->setPositionCount(3);
    line->setPosition(0, {-2, -1, 0});
    line->setPosition(1, {0, -1.5f, 0});
    line->setPosition(2, {2, -1, 0});
    sprite("figure", "emoji:🦄", {0, -3, 0}, {1.5f, 1.5f})->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    sprite("cover", "shape:rect", {0, -3, 0}, {1.5f, 1.5f})->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
    mask({0, -3, 0}, 0.5f);
    mask({0.3f, -3.2f, 0}, 0.5f);

    // Frames in which nothing changed are kept whole; while one sprite moves the others
    // take their kept drawings, and the moved one draws again.
    const std::vector<std::pair<const char*, std::function<void(int)>>> steadies = {
        {"nothing changed", [](int) {}},
        {"a sprite moving", [&](int i) { ball->transform().setPosition({1, i % 2 ? 1.5f : 1.6f, 0}); }},
    };
    for (const auto& [what, frame] : steadies) {
        for (int i = 0; i < 3; ++i) frame(i), rs->render(engine);  // warm the caches
        testsupport::startCountingAllocations();
        auto probe = std::make_shared<std::string>(200, 'x');  // the counter does count
        EXPECT_GE(testsupport::countedAllocations(), 1);
        const auto kept = rs->framesKept();
        testsupport::startCountingAllocations();
        for (int i = 3; i < 8; ++i) frame(i), rs->render(engine);
        EXPECT_EQ(testsupport::stopCountingAllocations(), 0) << what;
        EXPECT_EQ(rs->framesKept() - kept, std::string(what) == "nothing changed" ? 5u : 0u) << what;
    }
}

TEST(WindowedGraphics, CapturesFullSizeScreenshotsOnTheDummyVideoDriver) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    platform::EngineOptions options;
    options.headless = false;
    platform::Engine engine(options);
    auto& rs = platform::RenderSystem::install(engine, false, "windowed test");
    if (!rs.graphics().ok()) GTEST_SKIP() << rs.graphics().error();
    rs.setBackgroundColor(platform::Color{0, 0, 1, 1});
    testsupport::TempDir dir;
    platform::Result<void> shot = rs.captureScreenshot(dir.file("w.png"));
    ASSERT_TRUE(shot) << shot.error().message;
    SDL_Surface* png = IMG_Load(dir.file("w.png").c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1080);
    EXPECT_EQ(png->h, 1920);
    SDL_FreeSurface(png);
    engine.step();  // a windowed frame draws and presents
    EXPECT_EQ(rs.framesDrawn(), 3u);
}

}  // namespace
}  // namespace rendertest
