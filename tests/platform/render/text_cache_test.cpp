// Text and emoji are rasterised once: repeated requests return the same texture, and the
// text cache stays within its bounds however many different texts pass through it.
#include "render_fixture.h"

namespace rendertest {
namespace {

// Walks the requests in order and compares two signs of a cache hit: the raster counter standing
// still, and the texture pointer being one already returned.
TEST_F(RenderTest, TextTexturesAreCachedPerTextFontSizeAndStyle) {
    Graphics& g = graphics();
    struct Request {
        const char* text;
        int px;
        bool bold, italic;
        // True where no earlier row has the same text, size and style, so the order of the rows
        // matters: the sixth row is a hit because the fourth already asked for bold at 40.
        bool newRaster;
    } requests[] = {
        {"Level 1", 40, false, false, true},
        {"Level 1", 40, false, false, false},
        {"Level 1", 41, false, false, true},
        {"Level 1", 40, true, false, true},
        {"Level 1", 40, false, true, true},
        {"Level 1", 40, true, false, false},
        {"Level 2", 40, false, false, true},
    };
    // Pointers are kept for comparing identity and are not dereferenced.
    std::vector<platform::Texture*> seen;
    for (const Request& r : requests) {
        SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.px) + (r.bold ? " bold" : "") + (r.italic ? " italic" : ""));
        // The counter is a running total, so what one request cost is the difference across it.
        auto before = g.stats().textRasters;
        CachedTexture t = g.textTexture(r.text, Graphics::kDefaultFont, r.px, r.bold, r.italic);
        ASSERT_TRUE(t);
        EXPECT_EQ(g.stats().textRasters - before, r.newRaster ? 1u : 0u);
        // A hit must return a pointer from an earlier row and a new raster must return none of
        // them, which also catches two styles sharing one texture.
        bool known = std::find(seen.begin(), seen.end(), t.texture) != seen.end();
        EXPECT_EQ(known, !r.newRaster);
        seen.push_back(t.texture);
    }
    // Measuring a cached text needs no raster and agrees with the texture.
    auto before = g.stats().textRasters;
    Vec2 size = g.measureText("Level 2", Graphics::kDefaultFont, 40);
    CachedTexture t = g.textTexture("Level 2", Graphics::kDefaultFont, 40);
    EXPECT_EQ(g.stats().textRasters, before);
    EXPECT_EQ(size.x, static_cast<float>(t.w));
    EXPECT_EQ(size.y, static_cast<float>(t.h));
}

// Measuring comes before the first textTexture call for each text, so the size cannot have been
// read from a cached texture. The accented and space-padded cases check that both paths agree on
// those characters too.
TEST_F(RenderTest, MeasuringNewTextRastersNothingAndMatchesTheTextureDrawnLater) {
    Graphics& g = graphics();
    struct Case {
        const char* text;
        int px;
        bool bold, italic;
    } cases[] = {
        {"W", 40, false, false},           {"Wobble wobble", 52, false, false}, {"Tap the odd one!", 40, true, false},
        {"Rub gently", 36, false, true},   {"Ünïcødé ça va", 44, true, true},   {"  spaced  ", 30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto rasters = g.stats().textRasters;
        auto entries = g.stats().textCacheEntries;
        Vec2 size = g.measureText(c.text, Graphics::kDefaultFont, c.px, c.bold, c.italic);
        EXPECT_EQ(g.stats().textRasters, rasters);
        EXPECT_EQ(g.stats().textCacheEntries, entries);
        CachedTexture t = g.textTexture(c.text, Graphics::kDefaultFont, c.px, c.bold, c.italic);
        ASSERT_TRUE(t);
        EXPECT_EQ(size.x, static_cast<float>(t.w));
        EXPECT_EQ(size.y, static_cast<float>(t.h));
    }
}

// The canvas pixels of `text` drawn white on black at the top left.
std::vector<Uint32> drawnText(Graphics& g, const char* text, int px, bool bold) {
    // The destination has the texture's own width and height, so the glyphs are drawn unscaled and
    // two renderers can be compared pixel by pixel.
    CachedTexture t = g.textTexture(text, Graphics::kDefaultFont, px, bold);
    g.clear(Color::black());
    if (t) g.drawTexture(t, SDL_FRect{0, 0, static_cast<float>(t.w), static_cast<float>(t.h)});
    std::vector<Uint32> out;
    // The surface belongs to this function and is freed below. If reading fails the result is
    // empty, which the caller rejects before comparing, as two empty results would otherwise count
    // as equal.
    SDL_Surface* s = g.readPixels();
    if (!s) return out;
    // Rows are found by pitch, since a surface row may be longer than width times 4 bytes.
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x)
            out.push_back(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4));
    SDL_FreeSurface(s);
    return out;
}

TEST_F(RenderTest, OneFaceServesEverySizeAndDrawsLikeAFaceOpenedAtThatSize) {
    Graphics& g = graphics();
    // Fitting a label tries size after size: the face is opened once per file, not per size.
    for (int px = 30; px <= 60; ++px) g.measureText("Fit me in", Graphics::kDefaultFont, px);
    // The loop measured at 31 sizes, 30 to 60, yet one open is counted.
    EXPECT_EQ(g.stats().fontOpens, 1u);
    struct Case {
        const char* text;
        int px;
        bool bold;
    } cases[] = {{"Wobble", 40, false}, {"Wobble", 97, false}, {"Next level", 52, true}, {"Wobble", 23, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.px));
        // A face opened at this very size, in a renderer of its own.
        Graphics fresh(true, "fresh", engine.options().assetsRoot);
        // A new renderer per case means its face has been set to no other size, while the
        // fixture's face has been through the whole range and the cases before.
        ASSERT_TRUE(fresh.ok());
        EXPECT_EQ(g.lineHeight(Graphics::kDefaultFont, c.px), fresh.lineHeight(Graphics::kDefaultFont, c.px));
        EXPECT_EQ(g.measureText(c.text, Graphics::kDefaultFont, c.px, c.bold).x,
                  fresh.measureText(c.text, Graphics::kDefaultFont, c.px, c.bold).x);
        // Both vectors come from the same helper, so any difference lies in the face: one switched
        // to this size, the other opened for it.
        std::vector<Uint32> switched = drawnText(g, c.text, c.px, c.bold);
        ASSERT_FALSE(switched.empty());
        EXPECT_EQ(switched, drawnText(fresh, c.text, c.px, c.bold));
    }
}

TEST_F(RenderTest, EmojiAreRasterisedOnceInColour) {
    Graphics& g = graphics();
    CachedTexture a = g.emojiTexture("🍎");
    CachedTexture b = g.emojiTexture("🍎");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(g.stats().emojiRasters, 1u);
    // The CPU copy for masks is a raster of its own, made once.
    const SDL_Surface* s = g.emojiSurface("🍎");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(g.emojiSurface("🍎"), s);
    EXPECT_EQ(g.stats().emojiRasters, 2u);
    // Reads the bytes as red, green, blue, alpha and counts nearly opaque, clearly red pixels.
    // More than a twentieth must qualify, so a 100 by 100 surface needs over 500, which a
    // monochrome or empty glyph would not reach.
    int red = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (px[3] > 200 && px[0] > 150 && px[1] < 80) ++red;
        }
    EXPECT_GT(red, s->w * s->h / 20);
    // A different emoji adds one raster to the two already counted, showing that the cache tells
    // emoji apart.
    g.emojiTexture("🌳");
    EXPECT_EQ(g.stats().emojiRasters, 3u);
}

TEST_F(RenderTest, AnIdleVectorEmojiCopyIsLetGoAndComesBackTheSame) {
    Graphics& g = graphics();
    // Copies the bytes out, row padding included, because the surface they came from may be gone
    // by the time they are compared.
    auto pixelsOf = [](const SDL_Surface* s) {
        const auto* p = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(p, p + static_cast<std::size_t>(s->pitch) * s->h);
    };
    const SDL_Surface* first = g.emojiSurface("🍎");
    ASSERT_NE(first, nullptr);
    const std::vector<Uint8> before = pixelsOf(first);
    auto rasters = g.stats().emojiRasters;
    // In use every few frames it stays; idle for many seconds it goes.
    for (int frame = 0; frame < 2000; ++frame) {
        // Asks at frames 0, 100 and so on to 1900, so the copy is idle for at most 100 frames at a
        // time and must keep its address.
        if (frame % 100 == 0) {
            EXPECT_EQ(g.emojiSurface("🍎"), first);
        }
        g.endFrame();
    }
    EXPECT_EQ(g.stats().emojiRasters, rasters);
    // The same 2000 frames without a request. After this loop `first` may dangle, so the later
    // checks use the saved bytes and not the pointer.
    for (int frame = 0; frame < 2000; ++frame) g.endFrame();
    const SDL_Surface* again = g.emojiSurface("🍎");
    ASSERT_NE(again, nullptr);
    // Exactly one more raster proves that the copy had been dropped and was made again once.
    EXPECT_EQ(g.stats().emojiRasters, rasters + 1);
    EXPECT_EQ(pixelsOf(again), before);
}

TEST_F(RenderTest, TextCacheStaysWithinItsLimitAndDropsTheLeastRecentlyUsed) {
    Graphics& g = graphics();
    // Four entries against the 21 different texts below, so the cache has to evict during the
    // loop.
    g.setTextCacheLimit(4, 64u << 20);
    g.textTexture("keep", Graphics::kDefaultFont, 30);
    for (int i = 0; i < 20; ++i) {
        g.textTexture("score " + std::to_string(i), Graphics::kDefaultFont, 30);
        g.textTexture("keep", Graphics::kDefaultFont, 30);  // used every frame
        g.endFrame();
        // Checked after endFrame, so what is promised here is the size between frames, not in the
        // middle of one.
        EXPECT_LE(g.stats().textCacheEntries, 4u);
    }
    auto before = g.stats().textRasters;
    g.textTexture("keep", Graphics::kDefaultFont, 30);
    // The last score and \"keep\" were the two most recent texts, so both must still be cached.
    // \"score 0\" was followed by 19 newer scores and must be rastered again.
    g.textTexture("score 19", Graphics::kDefaultFont, 30);
    EXPECT_EQ(g.stats().textRasters, before);
    g.textTexture("score 0", Graphics::kDefaultFont, 30);
    EXPECT_EQ(g.stats().textRasters, before + 1);
}

TEST_F(RenderTest, TextIsWhiteAndTintedWhenDrawn) {
    Graphics& g = graphics();
    TextStyle style;
    style.px = 120;
    style.bold = true;
    CachedTexture t = g.textTexture("III", style);
    ASSERT_TRUE(t);
    g.clear(Color::black());
    // Tinting multiplies the white raster by red: 255, 255, 255 becomes 255, 0, 0. Any colour
    // baked into the raster would alter that result.
    g.drawTexture(t, SDL_FRect{100, 100, static_cast<float>(t.w), static_cast<float>(t.h)}, 0, Color{1, 0, 0, 1});
    // Samples every second pixel both ways. Smoothed edges on black are darker reds with no green
    // or blue, so they fall into neither count, while any stray green or blue lands in `other`.
    int red = 0, other = 0;
    for (int y = 100; y < 100 + t.h; y += 2)
        for (int x = 100; x < 100 + t.w; x += 2) {
            SDL_Color c = g.pixelAt(x, y);
            if (c.r > 200 && c.g < 10 && c.b < 10) ++red;
            else if (c.g > 10 || c.b > 10) ++other;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace rendertest
