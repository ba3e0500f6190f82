// HTML colour texts as the native ad panel and the rich text tags use them.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/color_parse.h"

using namespace platform;

namespace {

struct ColorCase {
    const char* text;
    bool ok;
    Color expected;
};

// Channels as bytes give exact expectations for two-digit and single-digit hex.
constexpr float b(int v) { return static_cast<float>(v) / 255.0f; }

const ColorCase kCases[] = {
    {"#FF0000", true, {1, 0, 0, 1}},
    {"#FF000080", true, {1, 0, 0, b(0x80)}},  // half-transparent red
    {"#F00", true, {1, 0, 0, 1}},
    {"#F008", true, {1, 0, 0, b(0x88)}},
    {"#ff8000", true, {1, b(0x80), 0, 1}},
    {"#Ff8000", true, {1, b(0x80), 0, 1}},
    {"#12345678", true, {b(0x12), b(0x34), b(0x56), b(0x78)}},
    {"#abc", true, {b(0xaa), b(0xbb), b(0xcc), 1}},
    {"red", true, {1, 0, 0, 1}},
    {"RED", true, {1, 0, 0, 1}},
    {"White", true, {1, 1, 1, 1}},
    {"black", true, {0, 0, 0, 1}},
    {"gray", true, {b(128), b(128), b(128), 1}},
    {"grey", true, {b(128), b(128), b(128), 1}},
    {"yellow", true, {1, 1, 0, 1}},
    {"navy", true, {0, 0, b(128), 1}},
    {"aqua", true, {0, 1, 1, 1}},
    {"maroon", true, {b(128), 0, 0, 1}},
    // Not colours: each gives transparent black.
    {"", false, Color::clear()},
    {"#", false, Color::clear()},
    {"#FF00", true, {1, 1, 0, 0}},  // #RGBA: four digits are a colour with alpha
    {"#FF00000", false, Color::clear()},
    {"#GG0000", false, Color::clear()},
    {"FF0000", false, Color::clear()},
    {"#FF0000 ", false, Color::clear()},
    {" red", false, Color::clear()},
    {"reddish", false, Color::clear()},
    {"#FF0000FF00", false, Color::clear()},
    {"not a colour", false, Color::clear()},
};

TEST(ColorParse, HtmlColourTable) {
    for (const ColorCase& c : kCases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        Color out{0.3f, 0.3f, 0.3f, 0.3f};
        EXPECT_EQ(tryParseHtmlColor(c.text, out), c.ok);
        EXPECT_NEAR(out.r, c.expected.r, 1e-6f);
        EXPECT_NEAR(out.g, c.expected.g, 1e-6f);
        EXPECT_NEAR(out.b, c.expected.b, 1e-6f);
        EXPECT_NEAR(out.a, c.expected.a, 1e-6f);
    }
}

}  // namespace
