// The gallery scene renders headless into a 1080x1920 PNG with colour emoji, and
// screenshots report unwritable paths instead of failing silently.
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "render_fixture.h"
#include "support/temp_dir.h"

namespace rendertest {
namespace {

// Saturation of a pixel: colour emoji have plenty, grey text and shapes of one hue less so.
int chroma(const Uint8* px) { return std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}); }

TEST_F(RenderTest, GalleryScreenshotIsAReadablePortraitPngWithColourEmoji) {
    ASSERT_TRUE(engine.loadSceneNow("Gallery"));
    engine.step();
    testsupport::TempDir dir;
    std::string path = dir.file("gallery.png");
    platform::Result<void> shot = rs->captureScreenshot(path);
    ASSERT_TRUE(shot) << shot.error().message;
    if (const char* keep = std::getenv("WOBBLE_KEEP_SCREENSHOTS"); keep && *keep)
        std::filesystem::copy_file(path, std::string(keep) + "/gallery.png",
                                   std::filesystem::copy_options::overwrite_existing);

    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1080);
    EXPECT_EQ(png->h, 1920);

    // The tree emoji's box: colour, not a white or grey glyph.
    GameObject* tree = engine.findByPath("Render/Tree");
    ASSERT_NE(tree, nullptr);
    Vec2 c = engine.camera().worldToScreen(tree->transform().position());
    int colourful = 0;
    for (int y = static_cast<int>(c.y) - 80; y < static_cast<int>(c.y) + 80; y += 4)
        for (int x = static_cast<int>(c.x) - 80; x < static_cast<int>(c.x) + 80; x += 4) {
            const Uint8* px = static_cast<const Uint8*>(png->pixels) + y * png->pitch + x * 4;
            if (chroma(px) > 80 && px[1] > px[0]) ++colourful;  // green leaves
        }
    EXPECT_GT(colourful, 40);
    SDL_FreeSurface(png);
}

TEST_F(RenderTest, ScreenshotToAnUnwritablePathFailsWithAReason) {
    testsupport::TempDir dir;
    platform::Result<void> shot = rs->captureScreenshot(dir.file("no/such/folder/shot.png"));
    ASSERT_FALSE(shot);
    EXPECT_NE(shot.error().message.find("no/such/folder/shot.png"), std::string::npos) << shot.error().message;
}

TEST_F(RenderTest, HeadlessFramesAreDrawnOnlyWhenAsked) {
    sprite("dot", "shape:circle", {0, 0, 0}, {1, 1});
    engine.runFrames(3);
    EXPECT_EQ(rs->framesDrawn(), 0u);
    engine.requestRender();
    engine.step();
    EXPECT_EQ(rs->framesDrawn(), 1u);
    engine.step();
    EXPECT_EQ(rs->framesDrawn(), 1u);
}

}  // namespace
}  // namespace rendertest
