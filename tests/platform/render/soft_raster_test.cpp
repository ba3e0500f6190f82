// The headless canvas's own fills and triangles: a pixel depends on its command alone (the
// same through any clip as drawn whole), triangles sharing an edge cover each pixel once,
// colours and texels land where their vertices put them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "soft_sdl.h"

namespace {

using namespace platform::soft;

// The view points into this object's own vector, so draw through the object it was built in.
// Temporaries serve as untouched canvases to compare with, through their pixels alone.
struct Canvas {
    std::vector<std::uint32_t> pixels;
    PixelView view;
    Canvas(int w, int h, std::uint32_t fill = 0xFF203040u) : pixels(static_cast<std::size_t>(w) * h, fill) {
        view = PixelView{pixels.data(), w, h, w, false};
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * view.pitch + x]; }
};

// Texture coordinates run 0..1 across the whole texture; untextured shapes leave them at 0.
SDL_Vertex vertex(float x, float y, SDL_Color c, float u = 0, float v = 0) { return SDL_Vertex{{x, y}, c, {u, v}}; }

constexpr SDL_Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGlassGreen{40, 220, 90, 100};

// A small texture: four texels of distinct colours in RGBA32 byte order.
struct Texture {
    // Read as numbers these have red in the lowest byte: red and green on the top row, blue and
    // half-transparent white below. The vector is declared before the view because the view's
    // initialiser takes its data pointer.
    std::vector<std::uint32_t> pixels{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
    PixelView view{pixels.data(), 2, 2, 2, true};
};

TEST(SoftRaster, EveryCommandDrawsTheSamePixelsThroughAnyClipAsWhole) {
    Texture tex;
    // A shape with a soft rim as the game draws it: a solid inside and a ring fading out.
    std::vector<SDL_Vertex> rim;
    std::vector<int> rimIndices;
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / n;
        const float cx = 40.3f + 27.1f * std::cos(a), cy = 33.7f + 21.6f * std::sin(a);
        // Each step adds two vertices, the inner one at an even index and its outer partner at the
        // next odd one. The outer has the same colour with alpha 0, so just the alpha fades over
        // the 0.8 pixel ring.
        rim.push_back(vertex(cx, cy, kGlassGreen));
        rim.push_back(vertex(40.3f + 27.9f * std::cos(a), 33.7f + 22.4f * std::sin(a), SDL_Color{40, 220, 90, 0}));
    }
    // The inside is a fan from inner vertex 0 over even indices, 22 triangles for 24 points: the
    // first is {0, 2, 4}, the last {0, 44, 46}.
    for (int i = 1; i + 1 < n; ++i) rimIndices.insert(rimIndices.end(), {0, 2 * i, 2 * i + 2});
    for (int i = 0; i < n; ++i) {
        // The ring takes two triangles per step, and the modulo closes it: at i = 23, a is 46 and
        // b is 0.
        const int a = 2 * i, b = 2 * ((i + 1) % n);
        rimIndices.insert(rimIndices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    // The third corner has alpha 180, so alpha varies across the triangle as well as colour.
    const SDL_Vertex gradient[] = {vertex(3.2f, 5.9f, kRed), vertex(71.6f, 12.1f, kBlue),
                                   vertex(20.4f, 60.8f, SDL_Color{10, 250, 30, 180})};
    const SDL_Vertex textured[] = {vertex(10.5f, 8.25f, SDL_Color{255, 255, 255, 255}, 0, 0),
                                   vertex(66.7f, 14.0f, SDL_Color{200, 255, 255, 255}, 1, 0),
                                   vertex(58.1f, 57.3f, SDL_Color{255, 255, 128, 200}, 1, 1),
                                   vertex(4.9f, 50.2f, SDL_Color{255, 255, 255, 255}, 0, 1)};
    // Both triangles use the diagonal from 0 to 2, so the seam between them is put through the
    // clips too.
    const int quad[] = {0, 1, 2, 0, 2, 3};
    const int tri[] = {0, 1, 2};

    struct Case {
        const char* name;
        std::function<void(PixelView&, Box)> draw;
    } cases[] = {
        {"opaque fill", [](PixelView& c, Box clip) { fillRect(c, {7.6f, 3.2f, 50.9f, 41.5f}, kRed, SDL_BLENDMODE_NONE, clip); }},
        {"translucent fill",
         [](PixelView& c, Box clip) { fillRect(c, {12.0f, 9.0f, 44.0f, 47.0f}, kGlassGreen, SDL_BLENDMODE_BLEND, clip); }},
        {"one-colour triangle",
         [&](PixelView& c, Box clip) {
             // Three equal vertex colours, as opposed to the gradient cases, so a flat triangle is
             // clipped as well.
             const SDL_Vertex v[] = {vertex(2.5f, 60.1f, kGlassGreen), vertex(40.2f, 1.7f, kGlassGreen),
                                     vertex(77.9f, 48.3f, kGlassGreen)};
             drawTriangles(c, v, 3, tri, 3, nullptr, SDL_BLENDMODE_BLEND, clip);
         }},
        {"colour per vertex, blended",
         [&](PixelView& c, Box clip) { drawTriangles(c, gradient, 3, tri, 3, nullptr, SDL_BLENDMODE_BLEND, clip); }},
        {"colour per vertex, written",
         [&](PixelView& c, Box clip) { drawTriangles(c, gradient, 3, tri, 3, nullptr, SDL_BLENDMODE_NONE, clip); }},
        {"shape with a soft rim",
         [&](PixelView& c, Box clip) {
             drawTriangles(c, rim.data(), static_cast<int>(rim.size()), rimIndices.data(),
                           static_cast<int>(rimIndices.size()), nullptr, SDL_BLENDMODE_BLEND, clip);
         }},
        {"textured quad",
         [&](PixelView& c, Box clip) { drawTriangles(c, textured, 4, quad, 6, &tex.view, SDL_BLENDMODE_BLEND, clip); }},
    };
    // The whole canvas, two opposite corners meeting at (37, 29), a strip one column wide, one a
    // single row high, a large inner box and a single pixel.
    const Box clips[] = {{0, 0, 80, 64}, {0, 0, 37, 29}, {37, 29, 80, 64}, {13, 0, 14, 64},
                         {0, 31, 80, 32}, {5, 7, 71, 55}, {41, 33, 42, 34}};
    for (const Case& k : cases) {
        Canvas whole(80, 64);
        k.draw(whole.view, Box{0, 0, 80, 64});
        EXPECT_NE(whole.pixels, Canvas(80, 64).pixels) << k.name << " drew nothing";
        for (const Box& clip : clips) {
            // The clip and the four boxes around it divide the canvas without overlap, so a
            // translucent pixel drawn through two of them would blend twice and differ.
            Canvas parts(80, 64);
            // The clip and the rest of the canvas around it, each drawn on its own.
            const Box pieces[] = {clip, {0, 0, 80, clip.y0}, {0, clip.y1, 80, 64}, {0, clip.y0, clip.x0, clip.y1},
                                  {clip.x1, clip.y0, 80, clip.y1}};
            // A clip touching the canvas edge leaves some of the boxes with no area; for the full
            // canvas just the clip itself is drawn.
            for (const Box& piece : pieces)
                if (!piece.empty()) k.draw(parts.view, piece);
            EXPECT_EQ(parts.pixels, whole.pixels) << k.name << " through clip " << clip.x0 << "," << clip.y0 << " "
                                                  << clip.x1 << "," << clip.y1;
            // The joined pieces cannot show an opaque pixel written outside its clip, as it would
            // have the right value anyway. Drawing through the clip alone does: pixels outside
            // must still hold the default fill.
            Canvas inside(80, 64);
            k.draw(inside.view, clip);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 80; ++x) {
                    const bool in = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                    ASSERT_EQ(inside.at(x, y), in ? whole.at(x, y) : Canvas(1, 1).pixels[0])
                        << k.name << " at " << x << "," << y;
                }
            }
        }
    }
}

// Translucent shapes made of many triangles show no seams: a pixel is blended once.
TEST(SoftRaster, TrianglesSharingEdgesCoverEachPixelOnce) {
    struct Case {
        const char* name;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        // Every pixel in this box must be covered, which catches holes; the box is kept well
        // within tilted shapes, whose exact edge is not spelled out.
        Box inside;  // pixels surely inside
    };
    std::vector<Case> cases;
    cases.push_back({"quad of two triangles on pixel edges",
                     {vertex(4, 4, kGlassGreen), vertex(60, 4, kGlassGreen), vertex(60, 50, kGlassGreen),
                      vertex(4, 50, kGlassGreen)},
                     {0, 1, 2, 0, 2, 3},
                     {4, 4, 60, 50}});
    cases.push_back({"tilted quad, fractional corners",
                     {vertex(10.3f, 2.7f, kGlassGreen), vertex(70.9f, 14.2f, kGlassGreen),
                      vertex(58.4f, 61.1f, kGlassGreen), vertex(3.6f, 45.5f, kGlassGreen)},
                     {0, 1, 2, 0, 2, 3},
                     {20, 20, 50, 40}});
    // The centre (40.5, 32.5) is exactly the centre of pixel (40, 32), a corner shared by all 16
    // triangles. Unless a tie goes to exactly one of them, that pixel would be blended several
    // times or left out.
    Case fan{"fan about a centre through pixel centres", {vertex(40.5f, 32.5f, kGlassGreen)}, {}, {30, 24, 50, 40}};
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 16;
        fan.vertices.push_back(vertex(40.5f + 30 * std::cos(a), 32.5f + 26 * std::sin(a), kGlassGreen));
        // Vertex 0 is the centre and the rim starts at 1; the modulo closes the fan, so i = 15
        // gives {0, 16, 1}.
        fan.indices.insert(fan.indices.end(), {0, 1 + i, 1 + (i + 1) % 16});
    }
    cases.push_back(fan);
    for (const Case& k : cases) {
        Canvas c(80, 64);
        drawTriangles(c.view, k.vertices.data(), static_cast<int>(k.vertices.size()), k.indices.data(),
                      static_cast<int>(k.indices.size()), nullptr, SDL_BLENDMODE_BLEND, Box{0, 0, 80, 64});
        // 0x6428DC5A is kGlassGreen as ARGB: alpha 100, then 40, 220, 90. Blending it once over
        // the default fill gives the one value a covered pixel may have; a second blend would give
        // a third colour and fail.
        const std::uint32_t once = blendOver(0xFF203040u, 0x6428DC5Au);
        int covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 80; ++x) {
                const std::uint32_t p = c.at(x, y);
                ASSERT_TRUE(p == once || p == 0xFF203040u) << k.name << " at " << x << "," << y << ": " << std::hex << p;
                covered += p == once;
                if (x >= k.inside.x0 && x < k.inside.x1 && y >= k.inside.y0 && y < k.inside.y1) {
                    ASSERT_EQ(p, once) << k.name << " left a hole at " << x << "," << y;
                }
            }
        // Chosen by the words in the case name, so renaming that case would drop this check. Its
        // edges lie on whole pixels, which makes the count exact: x 4..59 by y 4..49, with the
        // right and bottom edges left out, is 56 * 46 = 2576.
        if (std::string(k.name).find("pixel edges") != std::string::npos) {
            EXPECT_EQ(covered, 56 * 46);
        }
    }
}

TEST(SoftRaster, ColoursAndTexelsLandWhereTheirVerticesPutThem) {
    // Red on the left edge, blue on the right: the colour runs across, even at the ends.
    Canvas c(64, 8);
    const SDL_Vertex v[] = {vertex(0, 0, kRed), vertex(64, 0, kBlue), vertex(64, 8, kBlue), vertex(0, 8, kRed)};
    const int quad[] = {0, 1, 2, 0, 2, 3};
    drawTriangles(c.view, v, 4, quad, 6, nullptr, SDL_BLENDMODE_NONE, Box{0, 0, 64, 8});
    for (int y = 0; y < 8; ++y) {
        // One above the largest channel value, so the first pixel of a row passes the check that
        // red does not rise.
        int lastRed = 256;
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t p = c.at(x, y);
            const int r = static_cast<int>((p >> 16) & 0xFF), b = static_cast<int>(p & 0xFF);
            // Colour is taken at the pixel's centre, so the ends are not pure: x = 0 expects about
            // 253 and x = 63 about 2.
            EXPECT_NEAR(r, 255.0 * (64 - (x + 0.5)) / 64, 1.0) << x;
            // Red falls exactly as blue rises, so the two must round to a total of 255 even where
            // the triangles meet on the diagonal.
            EXPECT_EQ(r + b, 255) << x;
            EXPECT_LE(r, lastRed);
            lastRed = r;
        }
    }

    // A 2x2 texture over 8x8 pixels: four blocks, RGBA32 read as such, tint multiplied in.
    Texture tex;
    Canvas t(8, 8, 0xFF000000u);
    const SDL_Color tint{255, 128, 255, 255};
    // The corners carry 0 and 1, so eight pixels span two texels and each texel fills a 4x4 block.
    const SDL_Vertex tv[] = {vertex(0, 0, tint, 0, 0), vertex(8, 0, tint, 1, 0), vertex(8, 8, tint, 1, 1),
                             vertex(0, 8, tint, 0, 1)};
    drawTriangles(t.view, tv, 4, quad, 6, &tex.view, SDL_BLENDMODE_BLEND, Box{0, 0, 8, 8});
    EXPECT_EQ(t.at(1, 1), 0xFFFF0000u);                        // red texel
    // Pixel (6, 2) has its centre at 6.5 / 8 * 2 = 1.625 texels across and 0.625 down, inside the
    // top right texel. The exact colour shows the texel is taken whole, with nothing mixed in from
    // the row below.
    EXPECT_EQ(t.at(6, 2), 0xFF008000u);                        // green texel, green halved by the tint
    EXPECT_EQ(t.at(2, 6), 0xFF0000FFu);                        // blue texel
    EXPECT_EQ(t.at(5, 5), blendOver(0xFF000000u, 0x80FF80FFu));  // half-transparent white, tinted
}

TEST(SoftRaster, FillsTakeWholePixelsAndBlendAsTheOneBlend) {
    Canvas c(16, 16, 0xFF102030u);
    // The position drops its fraction, 2.9 to 2 and 3.99 to 3; the width of 4.5 covers four
    // pixels, and a height of 0.2 still covers one row. That makes x 2..5 on row 3.
    fillRect(c.view, {2.9f, 3.99f, 4.5f, 0.2f}, SDL_Color{9, 8, 7, 255}, SDL_BLENDMODE_NONE, Box{0, 0, 16, 16});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(c.at(x, y) == 0xFF090807u, y == 3 && x >= 2 && x < 6) << x << "," << y;
    // Translucent: every colour and alpha blends to the bits blendOver gives, runs of four
    // pixels at a time and the odd ones at the end alike.
    for (std::uint32_t a : {0u, 1u, 77u, 128u, 254u, 255u}) {
        // 37 is nine runs of four and one pixel over, so both the runs and the remainder are used.
        Canvas row(37, 1);
        // The product wraps, giving every pixel a different value with its own alpha, so the fill
        // is also tried on canvas pixels that are not opaque.
        for (int x = 0; x < 37; ++x) row.pixels[x] = 0x9E3779B9u * static_cast<std::uint32_t>(x + 1);
        // The fill overwrites the row, so the old values are kept to work out what each pixel
        // should become.
        const std::vector<std::uint32_t> before = row.pixels;
        const SDL_Color col{201, 13, 255, static_cast<Uint8>(a)};
        fillRect(row.view, {0, 0, 37, 1}, col, SDL_BLENDMODE_BLEND, Box{0, 0, 37, 1});
        for (int x = 0; x < 37; ++x)
            EXPECT_EQ(row.at(x, 0), blendOver(before[x], a << 24 | 0xC90DFFu)) << a << " over " << std::hex << before[x];
    }
    // Far outside or not a number: nothing drawn, nothing broken.
    Canvas far(8, 8);
    // This rectangle ends at x = 0, just short of the canvas, and its left edge is far beyond what
    // an int can hold.
    fillRect(far.view, {-1e30f, 2, 1e30f, 3}, kRed, SDL_BLENDMODE_NONE, Box{0, 0, 8, 8});
    const SDL_Vertex bad[] = {vertex(NAN, 0, kRed), vertex(8, 0, kRed), vertex(0, 8, kRed)};
    const int tri[] = {0, 1, 2};
    drawTriangles(far.view, bad, 3, tri, 3, nullptr, SDL_BLENDMODE_NONE, Box{0, 0, 8, 8});
    // Index 7 is past the three vertices handed over, so the triangle is expected to be dropped.
    const int outOfRange[] = {0, 1, 7};
    drawTriangles(far.view, bad, 3, outOfRange, 3, nullptr, SDL_BLENDMODE_NONE, Box{0, 0, 8, 8});
    // One comparison covers the three calls above, as none of them may change the canvas.
    EXPECT_EQ(far.pixels, Canvas(8, 8).pixels);
}

}  // namespace
