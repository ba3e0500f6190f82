// Texture copies of the headless canvas: each pixel decided by the copy and that pixel alone
// (so clipped redraws match whole ones), exact plain values, flips and quarter turns that
// agree, solid pictures that stay solid, nothing drawn outside dst or the clip, and pixels
// close to SDL's own software renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "soft_sdl.h"

namespace {

using platform::soft::Box;
using platform::soft::copyTexture;
using platform::soft::PixelView;
using u32 = std::uint32_t;

// The view points into the vector owned by the same object, so the two must stay paired: the
// vector keeps its size after construction, and a copy has to aim its view at its own storage.
struct Image {
    std::vector<u32> pixels;
    PixelView view;
    Image(int w, int h, u32 fill = 0, bool abgr = false) : pixels(static_cast<size_t>(w) * h, fill) {
        // The fourth value is the row stride counted in pixels, not bytes. Rows are packed, so it
        // equals the width, which is why at() can index by width.
        view = PixelView{pixels.data(), w, h, w, abgr};
    }
    // A member-wise copy would leave the new view aimed at the source's pixels, so drawing on the
    // copy would change the original, or touch freed memory once the original is gone.
    Image(const Image& o) : pixels(o.pixels), view(o.view) { view.pixels = pixels.data(); }
    // Default assignment would bring back that shared pointer, so it is refused; make a new image
    // by copy construction instead.
    Image& operator=(const Image&) = delete;
    // Not bounds checked: x must lie in 0..width-1 and y in 0..height-1. The value is raw, in
    // whichever byte order the view was made with.
    u32& at(int x, int y) { return pixels[static_cast<size_t>(y) * view.width + x]; }
    u32 at(int x, int y) const { return pixels[static_cast<size_t>(y) * view.width + x]; }
};

// Every channel varies, alpha too, with transparent and opaque runs, so a wrong texel,
// channel or weight shows.
Image pattern(int w, int h, int seed = 0) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The range 0..299 is wider than a byte on purpose of the next line, which turns its
            // two ends into clear and opaque runs. With seed 0 on row 0, x = 1 gives 37 and
            // becomes 0, x = 2 gives 74 and stays, x = 7 gives 259 and becomes 255.
            u32 a = static_cast<u32>((x * 37 + y * 11 + seed) % 300);
            a = a < 40 ? 0 : (a > 250 ? 255 : a);
            // Red climbs across the image and green down it: at w = 40, x = 1 gives 6 and x = 39
            // gives 255. The max keeps an image one pixel wide or high from dividing by zero.
            const u32 r = static_cast<u32>(x * 255 / std::max(1, w - 1));
            const u32 g = static_cast<u32>(y * 255 / std::max(1, h - 1));
            // The seed shifts alpha and blue, while red and green depend on position alone. Clear
            // texels keep their colour bits, so a copy that let them through would show.
            const u32 b = static_cast<u32>((x * 7 + y * 13 + seed) & 255);
            img.at(x, y) = a << 24 | r << 16 | g << 8 | b;
        }
    return img;
}

Image background(int w, int h) {
    // Opaque and the same for the same size, so a test can draw on one background and compare with
    // a fresh one. Red wraps at x = 52, where 260 becomes 4.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y) = 0xFF000000u | static_cast<u32>((x * 5) & 255) << 16 | static_cast<u32>((y * 3) & 255);
    return img;
}

// The defaults describe a plain copy: no turn, no flip, a white opaque tint that changes nothing,
// and blending on. A test case then spells out just what it varies, and the name labels its
// failures.
struct Copy {
    const char* name;
    // Whole texels here, but fractional canvas pixels for dst, so a copy can start anywhere within
    // a pixel.
    SDL_Rect src;
    SDL_FRect dst;
    // Degrees, clockwise on a canvas whose y runs down, about the centre of dst.
    double angle = 0;
    int flip = SDL_FLIP_NONE;
    SDL_Color tint{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

void draw(Image& canvas, const Image& texture, const Copy& c, Box clip) {
    copyTexture(canvas.view, texture.view, c.src, c.dst, c.angle, c.flip, c.tint, c.blend, clip);
}

// Boxes are half open: x1 and y1 are the first column and row outside, so an 80x70 image gives {0,
// 0, 80, 70}.
Box whole(const Image& img) { return Box{0, 0, img.view.width, img.view.height}; }

int channelDiff(u32 a, u32 b) {
    // The bytes become signed before the subtraction, since unsigned ones would wrap when b is the
    // larger. 0xFF102030 against 0xFF122C30 differs by 0, 2, 12 and 0, so the result is 12. Both
    // pixels must use the same byte order.
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return worst;
}

// One of each path: plain, flipped, scaled up and down, off whole pixels, turned at odd and
// quarter angles, tinted, unblended.
const Copy kPaths[] = {
    {"plain", {0, 0, 40, 30}, {13, 9, 40, 30}},
    {"plain off whole pixels", {0, 0, 40, 30}, {13.6f, 9.2f, 40, 30}},
    {"plain part flipped", {5, 3, 30, 20}, {20, 31, 30, 20}, 0, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL},
    {"plain tinted unblended", {0, 0, 40, 30}, {2, 2, 40, 30}, 0, SDL_FLIP_NONE, {200, 100, 50, 180}, SDL_BLENDMODE_NONE},
    {"scaled 1.5x", {0, 0, 40, 30}, {7, 5, 60, 45}},
    {"scaled down off whole pixels", {0, 0, 40, 30}, {10.3f, 4.7f, 23.6f, 17.2f}, 0, SDL_FLIP_VERTICAL},
    {"scaled tinted", {4, 2, 20, 20}, {-6.5f, 30.25f, 51, 37}, 0, SDL_FLIP_HORIZONTAL, {255, 128, 255, 200}},
    {"turned 10", {0, 0, 40, 30}, {20, 15, 40, 30}, 10},
    {"turned 37 scaled flipped", {0, 0, 40, 30}, {14.2f, 9.9f, 51.5f, 33}, 37, SDL_FLIP_HORIZONTAL},
    {"turned -90 unblended", {0, 0, 40, 30}, {20, 20, 40, 30}, -90, SDL_FLIP_NONE, {255, 255, 255, 255}, SDL_BLENDMODE_NONE},
    {"turned 200 across the edge", {0, 0, 40, 30}, {-15, 40, 60, 45}, 200},
};

// The same picture in RGBA32 byte order.
Image asRgba32(const Image& argb) {
    Image img(argb.view.width, argb.view.height, 0, true);
    for (size_t i = 0; i < argb.pixels.size(); ++i) {
        const u32 p = argb.pixels[i];
        // Alpha and green sit in the same place in both orders; red and blue trade places.
        // 0x80112233 becomes 0x80332211.
        img.pixels[i] = (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16;
    }
    return img;
}

TEST(SoftCopy, EachPathDrawnThroughTilingClipsEqualsDrawnWhole) {
    // The same picture in both byte orders. The tiled canvas changes clip and byte order together,
    // the third canvas byte order alone, so if tiled is the only one to differ the clipping is to
    // blame.
    const Image texture = pattern(40, 30), rgba = asRgba32(texture);
    for (const Copy& c : kPaths) {
        SCOPED_TRACE(c.name);
        Image once = background(80, 70), tiled = background(80, 70), otherOrder = background(80, 70);
        draw(once, texture, c, whole(once));
        // Uneven tiles, so tile edges fall everywhere on the picture.
        const int cuts[] = {0, 7, 19, 20, 33, 46, 58, 61, 70, 80};
        // The tiles split the 80x70 canvas with no gap or overlap: nine columns, and eight rows
        // because the row cuts stop at 70. A pixel drawn by two tiles would blend twice, and one
        // missed would keep its background. The cuts 19 and 20 make a strip one pixel wide.
        for (size_t i = 0; i + 1 < std::size(cuts); ++i)
            for (size_t j = 0; j + 1 < std::size(cuts) && cuts[j + 1] <= 70; ++j)
                draw(tiled, rgba, c, Box{cuts[i], cuts[j], cuts[i + 1], cuts[j + 1]});
        draw(otherOrder, rgba, c, whole(otherOrder));
        EXPECT_EQ(once.pixels, tiled.pixels);
        EXPECT_EQ(once.pixels, otherOrder.pixels);  // byte order read right on every path
        EXPECT_NE(once.pixels, background(80, 70).pixels);  // the copy drew something
    }
}

TEST(SoftCopy, PlainCopyGivesExactValues) {
    struct Case {
        const char* name;
        u32 texel;  // as ARGB8888
        u32 canvas;
        SDL_Color tint;
        SDL_BlendMode blend;
        // Worked from the blend rule: alpha 0x80 red over opaque blue gives red 255 * 128 / 255 =
        // 0x80, blue 255 * 127 / 255 = 0x7F and alpha 128 + 127 = 255. Over a clear canvas the red
        // stays 0x80, as it is not divided by the resulting alpha.
        u32 expected;
    } cases[] = {
        {"opaque stores", 0xFF102030, 0xFF445566, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, 0xFF102030},
        {"half over blue", 0x80FF0000, 0xFF0000FF, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, 0xFF80007F},
        {"half over clear", 0x80FF0000, 0x00000000, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, 0x80800000},
        {"clear leaves the canvas", 0x00FFFFFF, 0xFF123456, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, 0xFF123456},
        {"clear stored unblended", 0x00FFFFFF, 0xFF123456, {255, 255, 255, 255}, SDL_BLENDMODE_NONE, 0x00FFFFFF},
        {"colour tint", 0xFFFF8040, 0xFF000000, {128, 255, 0, 255}, SDL_BLENDMODE_BLEND, 0xFF808000},
        {"alpha tint blended", 0xFFFFFFFF, 0xFF000000, {255, 255, 255, 128}, SDL_BLENDMODE_BLEND, 0xFF808080},
        {"alpha tint unblended", 0xFFFFFFFF, 0xFF000000, {255, 255, 255, 128}, SDL_BLENDMODE_NONE, 0x80FFFFFF},
        {"tint to nothing", 0xFFFFFFFF, 0xFF123456, {255, 255, 255, 0}, SDL_BLENDMODE_BLEND, 0xFF123456},
    };
    for (const Case& c : cases)
        for (bool abgr : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (abgr ? " RGBA32" : " ARGB8888"));
            // The texel at (1, 0) of a 2x2 texture; the others would show if a wrong one were read.
            Image texture(2, 2, 0xFFFFFFFF, abgr);
            const u32 t = c.texel;
            // Cases are written as ARGB, so the texel has its red and blue swapped when the
            // texture is RGBA32. The expected value needs no such swap because the canvas is ARGB
            // in both rounds.
            texture.at(1, 0) = abgr ? (t & 0xFF00FF00u) | (t >> 16 & 0xFF) | (t & 0xFF) << 16 : t;
            texture.at(0, 0) = abgr ? 0xFF0000FFu : 0xFFFF0000u;
            Image canvas(8, 6, c.canvas);
            // The 2x2 texture lands on x 5..6 and y 3..4, so the texel under test, (1, 0), falls
            // on pixel (6, 3).
            copyTexture(canvas.view, texture.view, SDL_Rect{0, 0, 2, 2}, SDL_FRect{5, 3, 2, 2}, 0, SDL_FLIP_NONE, c.tint,
                        c.blend, whole(canvas));
            EXPECT_EQ(canvas.at(6, 3), c.expected);
            // The left neighbour is opaque red, so with a tint alpha of 255 it is stored outright
            // and just the red tint shows: a tint of 128 gives 0xFF800000. A lower tint alpha
            // would mix in the canvas or change the stored alpha, so those cases skip this check.
            if (c.tint.a == 255) {
                EXPECT_EQ(canvas.at(5, 3), 0xFF000000u | platform::soft::mul255(255, c.tint.r) << 16);
            }
            // One pixel beyond each side of the copy, left, right, above and below, must keep the
            // canvas colour.
            EXPECT_EQ(canvas.at(4, 3), c.canvas);
            EXPECT_EQ(canvas.at(7, 3), c.canvas);
            EXPECT_EQ(canvas.at(6, 2), c.canvas);
            EXPECT_EQ(canvas.at(6, 5), c.canvas);
        }
}

TEST(SoftCopy, UnscaledCopiesOffWholePixelsStayCrispFromTheFirstCoveredPixel) {
    const Image texture = pattern(12, 9);
    struct Case {
        float x, y;
        // Pixel n has its centre at n + 0.5, and a centre right on the left or top edge counts as
        // inside. So 5.2 and 5.5 both start at pixel 5, 5.51 starts at 6, and -0.7 starts at -1,
        // whose centre is -0.5.
        int firstX, firstY;  // the first pixel whose centre lies inside
    } cases[] = {{5.2f, 3.0f, 5, 3}, {5.5f, 3.49f, 5, 3}, {5.51f, 2.7f, 6, 3}, {-0.7f, 0.3f, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Image off = background(24, 16), whole16 = background(24, 16);
        // Compared bit for bit with a copy placed on whole pixels, so any mixing of neighbouring
        // texels because of the fraction would fail. In the last case the first column lies off
        // the canvas and is clipped from both.
        draw(off, texture, Copy{"off", {0, 0, 12, 9}, {c.x, c.y, 12, 9}}, whole(off));
        draw(whole16, texture, Copy{"whole", {0, 0, 12, 9}, {float(c.firstX), float(c.firstY), 12, 9}}, whole(whole16));
        EXPECT_EQ(off.pixels, whole16.pixels);
    }
}

TEST(SoftCopy, PlainBlendMatchesTheSharedBlendOnEveryPixel) {
    const Image texture = pattern(64, 64, 5);
    Image canvas = background(64, 64), expected = background(64, 64);
    for (int i = 0; i < 64 * 64; ++i) {
        // Scrambles the canvas so that many different values meet the texture. The product wraps
        // as unsigned arithmetic, and the mask spares the top bit of each byte, so the canvas
        // alpha varies but stays at 128 or above.
        canvas.pixels[static_cast<size_t>(i)] ^= static_cast<u32>(i * 2654435761u) & 0x7F7F7F7Fu;
        // Worked out before the copy runs, since the copy overwrites the canvas values this needs.
        // Texture and canvas have equal sizes and positions, so one index serves both.
        expected.pixels[static_cast<size_t>(i)] =
            platform::soft::blendOver(canvas.pixels[static_cast<size_t>(i)], texture.pixels[static_cast<size_t>(i)]);
    }
    copyTexture(canvas.view, texture.view, SDL_Rect{0, 0, 64, 64}, SDL_FRect{0, 0, 64, 64}, 0, SDL_FLIP_NONE,
                SDL_Color{255, 255, 255, 255}, SDL_BLENDMODE_BLEND, whole(canvas));
    EXPECT_EQ(canvas.pixels, expected.pixels);
}

// The most any channel of two canvases differs.
int worstDiff(const Image& a, const Image& b) {
    int worst = 0;
    // Both images must have the same size, because b is read by a's pixel count.
    for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, channelDiff(a.pixels[i], b.pixels[i]));
    return worst;
}

TEST(SoftCopy, FlipsAndQuarterTurnsAgree) {
    const Image texture = pattern(12, 8, 3);
    const SDL_Rect src{0, 0, 12, 8};
    // Unscaled and centred on (16, 16). Half the width and half the height are whole numbers, so
    // quarter turns land on whole pixels too.
    const SDL_FRect dst{10, 12, 12, 8};
    // The flip is applied to the picture before the turn. A half turn equals both flips together,
    // so turning 270 after a downward flip is turning 90 after both flips and a downward one,
    // which leaves the flip across.
    struct Pair {
        const char* name;
        double angleA;
        int flipA;
        double angleB;
        int flipB;
    } pairs[] = {
        {"turn 180 is both flips", 180, SDL_FLIP_NONE, 0, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL},
        {"turn 180 flipped is the other flip", 180, SDL_FLIP_HORIZONTAL, 0, SDL_FLIP_VERTICAL},
        {"turn 90 flipped across is turn 270 flipped down", 90, SDL_FLIP_HORIZONTAL, 270, SDL_FLIP_VERTICAL},
        {"turn -90 is turn 270", -90, SDL_FLIP_NONE, 270, SDL_FLIP_NONE},
        {"turn 360 is no turn", 360, SDL_FLIP_NONE, 0, SDL_FLIP_NONE},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        Image a = background(32, 32), b = background(32, 32);
        draw(a, texture, Copy{"a", src, dst, p.angleA, p.flipA}, whole(a));
        draw(b, texture, Copy{"b", src, dst, p.angleB, p.flipB}, whole(b));
        // One level of rounding is allowed. A picture one texel out would go well past that, as
        // red alone steps by about 23 between columns of a 12-wide pattern.
        EXPECT_LE(worstDiff(a, b), 1);
    }
    // A quarter turn clockwise takes the picture's top-left texel to the top-right corner.
    Image turned(32, 32, 0xFF000000u);
    const Image solid(12, 8, 0xFF00FF00u);
    // Marks one corner texel so the direction of the turn can be told; a turn the other way would
    // put the red at (12, 21), which is expected to be green below.
    Image marked = solid;
    marked.at(0, 0) = 0xFFFF0000u;
    draw(turned, marked, Copy{"90", src, dst, 90}, whole(turned));
    // Centre (16, 16); the turned picture is 8 wide and 12 high: x 12..19, y 10..21.
    EXPECT_EQ(turned.at(19, 10), 0xFFFF0000u);
    EXPECT_EQ(turned.at(12, 10), 0xFF00FF00u);
    EXPECT_EQ(turned.at(12, 21), 0xFF00FF00u);
    // One pixel past each side of the turned box: left, right, above, below.
    EXPECT_EQ(turned.at(11, 10), 0xFF000000u);
    EXPECT_EQ(turned.at(20, 10), 0xFF000000u);
    EXPECT_EQ(turned.at(19, 9), 0xFF000000u);
    EXPECT_EQ(turned.at(19, 22), 0xFF000000u);
}

// Whether pixel (x, y)'s centre lies inside `dst` turned by `angle`, by at least `margin`
// pixels (a negative margin: outside by at least that much).
bool centreInside(const SDL_FRect& dst, double angle, int x, int y, double margin) {
    const double r = angle * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    const double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
    // Measured from the pixel's centre, which is half a pixel in from its corner.
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    // Turns the offset back by the angle into the picture's own axes, where the test is a plain
    // box check. At 90 degrees a pixel 5 above the centre has dx = 0, dy = -5 and gives u = -5, v
    // = 0: a clockwise turn had carried the picture's left side to the top.
    const double u = c * dx + s * dy, v = -s * dx + c * dy;
    // The margin comes off each half size: 1.0 narrows a 30-wide dst from 15 to 14 either side of
    // the centre, while -0.01 widens it slightly.
    return std::fabs(u) <= dst.w / 2.0 - margin && std::fabs(v) <= dst.h / 2.0 - margin;
}

TEST(SoftCopy, SolidPicturesStaySolidAndNothingIsDrawnOutsideDstOrClip) {
    const u32 kSolid = 0xFF3366CCu, kCanvas = 0xFF010203u;
    // With one colour throughout, filter weights that do not add up, or a read past the texture's
    // edge, would show as another colour.
    const Image solid(7, 5, kSolid);
    // Smaller than the canvas on all four sides, and it cuts into the plain case: dst covers x
    // 3..9 and y 2..6, of which x 6..9 and y 4..6 may be drawn.
    const Box clip{6, 4, 50, 41};
    struct Case {
        const char* name;
        SDL_FRect dst;
        double angle;
    } cases[] = {
        {"plain", {3, 2, 7, 5}, 0},
        {"scaled up off whole pixels", {4.3f, 1.6f, 33.4f, 21.8f}, 0},
        {"scaled down", {20.5f, 30.5f, 4.5f, 3.2f}, 0},
        {"turned 33", {8, 6, 30, 24}, 33},
        {"turned 90 scaled", {10.5f, 10, 27, 13}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image canvas(56, 48, kCanvas);
        draw(canvas, solid, Copy{"solid", {0, 0, 7, 5}, c.dst, c.angle}, clip);
        int inside = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 56; ++x) {
                const bool inClip = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                const u32 p = canvas.at(x, y);
                // The -0.01 leaves pixels whose centres lie almost exactly on an edge out of this
                // check, where rounding could decide either way.
                if (!inClip || !centreInside(c.dst, c.angle, x, y, -0.01)) {
                    EXPECT_EQ(p, kCanvas) << x << "," << y;
                } else if (c.angle == 0 || centreInside(c.dst, c.angle, x, y, 1.0)) {
                    // Unturned pictures must be solid right up to their edges. For turned ones the
                    // outermost pixel is left unchecked, since the rim may be partly blended.
                    EXPECT_EQ(p, kSolid) << x << "," << y;
                    ++inside;
                }
            }
        // Guards against a case that passes because no pixel reached the solid check.
        EXPECT_GT(inside, 0);
    }
}

TEST(SoftCopy, DegenerateCopiesDrawNothingAndSrcIsCutToTheTexture) {
    const Image texture = pattern(40, 30);
    const double nan = std::nan("");
    const float inf = HUGE_VALF;
    // One reason to draw nothing per entry: no texels left, no area, no overlap, coordinates too
    // large or not finite, or a tint alpha of 0. The huge dst does cover the canvas, so it is its
    // size, not its place, that rules it out.
    const Copy nothing[] = {
        {"src off the texture", {40, 0, 10, 10}, {5, 5, 20, 20}},
        {"empty src", {3, 3, 0, 5}, {5, 5, 20, 20}},
        {"empty dst", {0, 0, 40, 30}, {5, 5, 0, 20}},
        {"negative dst", {0, 0, 40, 30}, {30, 30, -20, -20}},
        {"dst off the canvas", {0, 0, 40, 30}, {200, 5, 40, 30}},
        {"huge dst turned", {0, 0, 40, 30}, {-1e30f, -1e30f, 2e30f, 2e30f}, 10},
        {"infinite dst", {0, 0, 40, 30}, {0, 0, inf, 30}},
        {"no turn at all", {0, 0, 40, 30}, {5, 5, 40, 30}, nan},
        {"transparent tint", {0, 0, 40, 30}, {5, 5, 40, 30}, 15, SDL_FLIP_NONE, {255, 255, 255, 0}},
    };
    for (const Copy& c : nothing) {
        SCOPED_TRACE(c.name);
        Image canvas = background(80, 70);
        draw(canvas, texture, c, whole(canvas));
        EXPECT_EQ(canvas.pixels, background(80, 70).pixels);
    }
    // As SDL: a src reaching past the texture is cut, and the part left fills the whole dst.
    for (double angle : {0.0, 25.0}) {
        Image past = background(80, 70), cut = background(80, 70);
        // Columns 20..59 of a 40-wide texture are cut to 20..39 and rows -10..19 to 0..19, which
        // is the {20, 0, 20, 20} of the next copy. The scale across is then 50 / 20 = 2.5, not 50
        // / 40. Both angles are tried so that turned copies are held to the same cut.
        draw(past, texture, Copy{"past", {20, -10, 40, 30}, {5, 5, 50, 40}, angle}, whole(past));
        draw(cut, texture, Copy{"cut", {20, 0, 20, 20}, {5, 5, 50, 40}, angle}, whole(cut));
        EXPECT_EQ(past.pixels, cut.pixels) << angle;
    }
}

// ---- against SDL's software renderer ----------------------------------------------------------

// The same copy by SDL's software renderer onto `canvas` (ARGB8888).
void drawBySdl(Image& canvas, const Image& texture, const Copy& c) {
    // The surface borrows the canvas memory instead of copying it, so SDL draws straight into the
    // image, which must outlive the surface. The stride is in bytes here, hence the 4.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(canvas.pixels.data(), canvas.view.width, canvas.view.height,
                                                              32, canvas.view.width * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, texture.view.width,
                                         texture.view.height);
    SDL_UpdateTexture(tex, nullptr, texture.pixels.data(), texture.view.width * 4);
    SDL_SetTextureBlendMode(tex, c.blend);
    // SDL's default is to pick the nearest texel; scaled copies compare only with linear filtering
    // on.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(tex, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(tex, c.tint.a);
    // A null centre makes SDL turn about the middle of dst, the same pivot centreInside uses.
    SDL_RenderCopyExF(renderer, tex, &c.src, &c.dst, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
    // SDL may queue render calls, so the flush makes sure the pixels are in the canvas before the
    // renderer goes.
    SDL_RenderFlush(renderer);
    // Torn down in reverse order of creation: the texture belongs to the renderer, and the
    // renderer draws on the surface. Freeing the surface leaves the borrowed pixels alone.
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Smooth content: SDL's weights have 7 bits and ours 8, so only gentle slopes compare closely.
Image gentle(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const u32 a = static_cast<u32>(std::clamp(60 + x * 4 + y * 2, 0, 255));
            // Not masked, so the size must stay small enough for a byte per channel. At 40x30 red
            // reaches 195, green 174, and blue falls no lower than 93; alpha would reach 274 and
            // is clamped.
            img.at(x, y) = a << 24 | static_cast<u32>(x * 5) << 16 | static_cast<u32>(y * 6) << 8 |
                           static_cast<u32>(200 - x * 2 - y);
        }
    return img;
}

TEST(SoftCopy, PixelsStayCloseToSdlsSoftwareRenderer) {
    const Image texture = gentle(40, 30);
    struct Case {
        Copy copy;
        int tolerance;  // SDL's blits round down and approximate /255 by >>8; its weights have 7 bits
        double margin;  // pixels compared: centres this far inside (SDL cuts a turned rim differently)
    } cases[] = {
        {{"plain", {0, 0, 40, 30}, {10, 8, 40, 30}}, 3, 0},
        {{"plain tinted flipped", {0, 0, 40, 30}, {10, 8, 40, 30}, 0, SDL_FLIP_HORIZONTAL, {200, 150, 255, 190}}, 3, 0},
        {{"plain unblended", {0, 0, 40, 30}, {10, 8, 40, 30}, 0, SDL_FLIP_NONE, {255, 255, 255, 255}, SDL_BLENDMODE_NONE}, 0, 0},
        {{"scaled 1.5x", {0, 0, 40, 30}, {5, 6, 60, 45}}, 4, 0},
        {{"scaled down", {0, 0, 40, 30}, {12, 9, 26, 19}}, 4, 0},
        {{"turned 10", {0, 0, 40, 30}, {12, 12, 40, 30}, 10}, 4, 1.5},
        {{"turned 90", {0, 0, 40, 30}, {12, 12, 40, 30}, 90}, 3, 1.5},
        // SDL mirrors a turned picture's texel index but not the weight within it, so its
        // flipped turned picture sits up to a texel over: on these gradients 5 and 6 a texel.
        {{"turned 30 flipped", {0, 0, 40, 30}, {12, 12, 40, 30}, 30, SDL_FLIP_HORIZONTAL}, 6, 1.5},
        {{"turned 300 flipped down", {0, 0, 40, 30}, {12, 12, 40, 30}, 300, SDL_FLIP_VERTICAL}, 6, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy.name);
        Image ours = background(72, 64), theirs = background(72, 64);
        draw(ours, texture, c.copy, whole(ours));
        drawBySdl(theirs, texture, c.copy);
        int worst = 0, compared = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 72; ++x) {
                // A margin of 0 compares the whole canvas, so unturned copies must also agree with
                // SDL on which pixels are covered. Turned ones are compared just inside the rim.
                if (c.margin > 0 && !centreInside(c.copy.dst, c.copy.angle, x, y, c.margin)) continue;
                worst = std::max(worst, channelDiff(ours.at(x, y), theirs.at(x, y)));
                ++compared;
            }
        EXPECT_LE(worst, c.tolerance);
        // Keeps a margin from emptying the comparison; a 40x30 picture less 1.5 on each side still
        // has about 37 * 27 = 999 pixels.
        EXPECT_GT(compared, 500);
        // The measured difference is reported even on success, so a drift towards the tolerance
        // can be seen before it fails.
        RecordProperty(std::string("worst_") + c.copy.name, worst);
        std::printf("%-22s largest channel difference from SDL: %d\n", c.copy.name, worst);
    }
}

}  // namespace
