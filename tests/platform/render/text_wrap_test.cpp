// Wrapped text: the lines break and the pixels come out as SDL_ttf's own wrapped renderer
// gives them, and a text of any length wraps in time that follows its length, within
// bounded rasters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/render/graphics.h"
#include "platform/render/text/text_wrap.h"
#include "platform/render/text_style.h"

namespace {

using namespace platform;

// Lets unique_ptr release surfaces through SDL_FreeSurface, since SDL allocated them and delete
// would be wrong.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Opens the default font at 40 for each test and closes it afterwards, so an alignment set on it
// by one test does not reach the next.
class TextWrap : public ::testing::Test {
protected:
    TTF_Font* font = nullptr;
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        // The font path is built from this environment variable. Without it the test fails here,
        // before the string is built from a null pointer.
        const char* assets = std::getenv("WOBBLE_ASSETS");
        ASSERT_NE(assets, nullptr);
        font = TTF_OpenFont((std::string(assets) + "/" + Graphics::kDefaultFont).c_str(), 40);
        ASSERT_NE(font, nullptr) << TTF_GetError();
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed part way, so the font may be null. It has to be
        // closed before TTF_Quit shuts the library down.
        if (font) TTF_CloseFont(font);
        TTF_Quit();
    }
};

// Returns an empty string for equal surfaces and otherwise a description, so a failed comparison
// prints what differs. Sizes are compared first because the loop below uses the bounds of `a` to
// index both; pixels are taken as 4 bytes.
std::string differences(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h)
        return std::to_string(a->w) + "x" + std::to_string(a->h) + " against " + std::to_string(b->w) + "x" +
               std::to_string(b->h);
    int differ = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const auto pa = reinterpret_cast<const Uint32*>(static_cast<const char*>(a->pixels) + y * a->pitch)[x];
            const auto pb = reinterpret_cast<const Uint32*>(static_cast<const char*>(b->pixels) + y * b->pitch)[x];
            differ += pa != pb;
        }
    return differ == 0 ? std::string() : std::to_string(differ) + " pixels differ";
}

TEST_F(TextWrap, LinesAndPixelsAreThoseOfSdlTtfsWrappedRenderer) {
    struct Case {
        const char* text;
        // Zero breaks at newlines alone; 1 is narrower than any visible character and tests that
        // wrapping still advances.
        int wrap;
    } cases[] = {
        {"Tap the odd one out!", 200},
        {"Rub the cover gently to see what hides under it, then tap the right answer.", 300},
        {"Averyveryverylongwordthatdoesnotfit at all", 150},
        {"two  spaces\tand a tab", 120},
        {"first\n\nthird line\n", 0},
        {"first\nsecond line that wraps here", 180},
        {"carriage\r\nreturn and\rmore", 160},
        {"\xEF\xBB\xBFwith a byte order mark in front", 140},
        {"broken \xFF\xFE bytes and \xC3 cut", 130},
        {"Ünïcødé ça va, très bien", 170},
        {"   ", 100},
        {"x", 1},
        {"narrow", 1},
    };
    // The alignment is state of the font, and both renderers below receive it that way.
    for (int align : {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT}) {
        TTF_SetFontWrappedAlign(font, align);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.wrap) + ", align " + std::to_string(align));
            Surface theirs(TTF_RenderUTF8_Blended_Wrapped(font, c.text, SDL_Color{255, 255, 255, 255}, c.wrap));
            Surface ours(text::renderWrapped(font, c.text, c.wrap, kMaxTextRasterPx));
            // Both returning null counts as agreement. If just one does, the test stops before a
            // null surface is read.
            ASSERT_EQ(theirs == nullptr, ours == nullptr);
            if (theirs) {
                EXPECT_EQ(differences(ours.get(), theirs.get()), "");
            }
        }
    }
}

TEST_F(TextWrap, AHugeTextWrapsQuicklyIntoABoundedRaster) {
    // A narrow column of a few megabytes: one character a line. SDL_ttf measures the rest of
    // the text for every line (hours); these lines are measured on the text near them.
    std::string huge;
    for (int i = 0; i < 200000; ++i) huge += "ab cd ";  // 1.2 MB
    std::vector<text::LineSpan> lines;
    std::string scratch;
    // Two lines per \"ab cd \" would make 400,000 lines, so the cap of 20000 is what ends the
    // work.
    text::wrapLines(font, huge, 90, 20000, lines, scratch);
    ASSERT_EQ(lines.size(), 20000u);
    // `begin` and `end` are byte offsets with `end` exclusive, and the space at the break stays
    // with the line before it.
    EXPECT_EQ(huge.substr(lines[0].begin, lines[0].end - lines[0].begin), "ab ");
    EXPECT_EQ(huge.substr(lines[1].begin, lines[1].end - lines[1].begin), "cd ");

    // The lower bound below matters as much as the upper: the raster must be filled to within two
    // line heights of the limit, not cut far short.
    Surface raster(text::renderWrapped(font, huge.substr(0, kMaxTextBytes), 30, kMaxTextRasterPx));
    ASSERT_TRUE(raster);
    EXPECT_LE(raster->h, kMaxTextRasterPx);
    EXPECT_GT(raster->h, kMaxTextRasterPx - 2 * TTF_FontLineSkip(font));
}

TEST(DrawnText, IsCutAtACharacterWithinTheLimit) {
    std::string ascii(kMaxTextBytes + 10, 'a');
    EXPECT_EQ(drawnText(ascii).size(), kMaxTextBytes);
    std::string accents;
    while (accents.size() <= kMaxTextBytes) accents += "é";  // two bytes each, the limit falls inside one
    // The leading single byte shifts each pair to an odd offset, so an even limit would split a
    // character.
    accents = "a" + accents;
    std::string_view cut = drawnText(accents);
    EXPECT_LE(cut.size(), kMaxTextBytes);
    // Looks at the first byte left out. UTF-8 continuation bytes have the form 10xxxxxx, so é (C3
    // A9) cut in the middle would leave A9, and A9 & C0 is 80. The index is valid because the text
    // is longer than the limit.
    EXPECT_NE(static_cast<unsigned char>(accents[cut.size()]) & 0xC0, 0x80);
    EXPECT_EQ(drawnText("short"), "short");
}

}  // namespace
