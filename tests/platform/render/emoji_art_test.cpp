// Vector emoji: Twemoji file names, raster sizes in steps, crisp rasters at the drawn size,
// the font for glyphs without an SVG, a bounded cache, and an SVG for every glyph the
// game's data uses.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/render/pictures/emoji_art.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

// The assets folder of the build (ctest sets WOBBLE_ASSETS); empty when unset.
std::filesystem::path assetsFolder() {
    const char* root = std::getenv("WOBBLE_ASSETS");
    return root && *root ? std::filesystem::path(root) : std::filesystem::path();
}
constexpr const char* kNoAssets = "WOBBLE_ASSETS must name the build's assets folder (ctest sets it)";

TEST(EmojiArt, FileNamesFollowTwemoji) {
    const struct {
        const char* glyph;
        const char* file;
    } cases[] = {
        {"🍎", "1f34e.svg"},
        {"❤️", "2764.svg"},                                     // the variation selector goes
        {"❤", "2764.svg"},
        {"👩‍❤️‍👨", "1f469-200d-2764-fe0f-200d-1f468.svg"},  // ...but stays in a joined sequence
        {"🇺🇸", "1f1fa-1f1f8.svg"},
        {"⭐", "2b50.svg"},
        {"\xF0\x9F", "fffd-fffd.svg"},  // a cut-off sequence names nothing real
    };
    for (const auto& c : cases) EXPECT_EQ(EmojiArt::fileName(c.glyph), c.file) << c.glyph;
}

TEST(EmojiArt, RasterSizesComeInSmallSteps) {
    int previous = 0;
    for (float px = 1; px < 3000; px += 7) {
        int step = EmojiArt::stepPx(px);
        EXPECT_GE(step, previous);
        previous = step;
        if (px >= EmojiArt::kMinPx && px <= EmojiArt::kMaxPx) {
            EXPECT_GE(static_cast<float>(step), px - 0.5f) << px;
            EXPECT_LE(static_cast<float>(step), px * 1.2f + 1) << px;
        }
    }
    EXPECT_EQ(EmojiArt::stepPx(0), EmojiArt::kMinPx);
    EXPECT_EQ(EmojiArt::stepPx(1e9f), EmojiArt::kMaxPx);
    // A figure pulsing between 100 % and 115 % needs at most two rasters.
    std::set<int> pulse;
    for (float k = 1.0f; k <= 1.15f; k += 0.005f) pulse.insert(EmojiArt::stepPx(600 * k));
    EXPECT_LE(pulse.size(), 2u);
}

TEST_F(RenderTest, EmojiAreRasterisedAtTheDrawnSizeOncePerStep) {
    Graphics& g = graphics();
    CachedTexture big = g.emojiTexture("🍎", 600);
    ASSERT_TRUE(big);
    EXPECT_GE(big.w, 600);
    EXPECT_LE(big.w, 720);
    EXPECT_EQ(big.w, big.h);
    auto rasters = g.stats().emojiRasters;
    EXPECT_EQ(g.emojiTexture("🍎", 600).texture, big.texture);
    EXPECT_EQ(g.emojiTexture("🍎", 605).texture, big.texture);  // same step
    EXPECT_EQ(g.stats().emojiRasters, rasters);
    CachedTexture small = g.emojiTexture("🍎", 48);
    EXPECT_LE(small.w, 60);
    EXPECT_NE(small.texture, big.texture);
    EXPECT_EQ(g.emojiSize("🍎"), Vec2(Graphics::kEmojiRasterPx, Graphics::kEmojiRasterPx));
}

// Drawn 600 px across, a vector emoji has hard edges: along a row through the apple the
// alpha climbs from clear to solid within a few pixels, where the 109 px font strike
// scaled up would smear it over about six.
TEST_F(RenderTest, ABigEmojiSpriteHasCrispEdges) {
    SpriteRenderer* apple = sprite("Apple", "emoji:🍎", {0, 0, 0}, {3.2f, 3.2f});
    ASSERT_TRUE(apple);
    rs->setBackgroundColor(Color::white());
    engine.step();
    rs->render(engine);
    Graphics& g = graphics();
    const int y = Graphics::kHeight / 2 + 60;
    int firstTouched = -1, firstSolid = -1;
    for (int x = 0; x < Graphics::kWidth / 2; ++x) {
        SDL_Color c = g.pixelAt(x, y);
        bool touched = c.g < 245 || c.b < 245;
        bool solid = c.r > 150 && c.g < 90 && c.b < 90;
        if (touched && firstTouched < 0) firstTouched = x;
        if (solid && firstSolid < 0) firstSolid = x;
    }
    ASSERT_GE(firstTouched, 0);
    ASSERT_GE(firstSolid, 0);
    EXPECT_LE(firstSolid - firstTouched, 4);
}

TEST_F(RenderTest, AGlyphWithoutAnSvgComesFromTheFont) {
    Graphics& g = graphics();
    const char* dinosaur = "🦖";  // not drawn by the game, so not in the subset
    const std::filesystem::path assets = assetsFolder();
    ASSERT_TRUE(std::filesystem::is_directory(assets / "emoji")) << kNoAssets;
    ASSERT_FALSE(std::filesystem::exists(assets / "emoji" / EmojiArt::fileName(dinosaur)));
    CachedTexture a = g.emojiTexture(dinosaur, 800);
    ASSERT_TRUE(a);
    EXPECT_LT(a.w, 200) << "the font's one strike";
    EXPECT_EQ(g.emojiTexture(dinosaur, 300).texture, a.texture);
    EXPECT_EQ(g.emojiSize(dinosaur), Vec2(static_cast<float>(a.w), static_cast<float>(a.h)));
}

TEST_F(RenderTest, EmojiCacheStaysWithinItsLimit) {
    Graphics& g = graphics();
    g.setEmojiCacheLimit(3, 64u << 20);
    for (int i = 0; i < 12; ++i) {
        g.emojiTexture("🍎", 40.0f + 25.0f * static_cast<float>(i));
        g.emojiTexture("🌳", 200);  // used every frame
        g.endFrame();
        EXPECT_LE(g.stats().emojiCacheEntries, 3u);
    }
    auto rasters = g.stats().emojiRasters;
    g.emojiTexture("🌳", 200);
    EXPECT_EQ(g.stats().emojiRasters, rasters);
    g.emojiTexture("🍎", 40);  // long gone
    EXPECT_EQ(g.stats().emojiRasters, rasters + 1);
}

void collectGlyphs(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind("emoji:", 0) == 0 && s.size() > 6) out.insert(s.substr(6));
    } else if (j.is_structured()) {
        for (const auto& item : j) collectGlyphs(item, out);
    }
}

// tools/art/make_emoji_subset.py has been run since the last glyph was added.
TEST(EmojiArt, EveryGlyphTheGameDrawsHasItsSvg) {
    const std::filesystem::path assets = assetsFolder();
    ASSERT_TRUE(std::filesystem::is_directory(assets / "emoji")) << kNoAssets;
    std::set<std::string> glyphs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_discarded()) collectGlyphs(doc, glyphs);
    }
    ASSERT_GT(glyphs.size(), 50u);
    std::ifstream listed(assets / "emoji" / "from_font.json");
    const auto fromFont = nlohmann::json::parse(listed).at("glyphs").get<std::set<std::string>>();
    for (const std::string& glyph : glyphs) {
        if (fromFont.count(glyph)) {
            EXPECT_FALSE(std::filesystem::exists(assets / "emoji" / EmojiArt::fileName(glyph)))
                << glyph << " is listed in from_font.json: run tools/art/make_emoji_subset.py";
            continue;
        }
        bool ascii = std::all_of(glyph.begin(), glyph.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) continue;
        EXPECT_TRUE(std::filesystem::exists(assets / "emoji" / EmojiArt::fileName(glyph)))
            << glyph << " (" << EmojiArt::fileName(glyph) << "): run tools/art/make_emoji_subset.py";
    }
    EXPECT_TRUE(std::filesystem::exists(assets / "emoji" / "LICENSE.md"));
}

}  // namespace
}  // namespace rendertest
