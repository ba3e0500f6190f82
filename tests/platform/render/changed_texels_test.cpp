// A picture whose texture changed in a small part redraws only where that part shows,
// plain, scaled, turned and flipped alike, and the canvas is the one a whole redraw gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/graphics.h"

namespace {

using platform::Graphics;

// Copies row by row, because a row may be padded to pitch bytes, into a gapless vector that == can
// compare. Empty when there are no pixels to read.
std::vector<std::uint32_t> canvasOf(Graphics& g) {
    platform::OwnedSurface s = g.readPixels();
    std::vector<std::uint32_t> out;
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(s->pixels) + y * s->pitch / 4;
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

TEST(ChangedTexels, OnlyWhereTheChangedTexelsShowIsDrawnAgain) {
    Graphics g(true, "changed texels", "");
    ASSERT_TRUE(g.ok()) << g.error();
    constexpr int kSide = 64;
    std::vector<std::uint32_t> texels(kSide * kSide);
    // Multiplying by a large odd number scatters the colours, so neighbouring texels differ and a
    // part drawn from the wrong place shows.
    for (int i = 0; i < kSide * kSide; ++i) texels[i] = 0xFF000000u | (0x00F0A020u ^ static_cast<std::uint32_t>(i * 2654435761u));
    platform::OwnedTexture tex = g.createStreamingTexture(kSide, kSide);
    ASSERT_TRUE(tex);
    g.updateTexture(tex, SDL_Rect{0, 0, kSide, kSide}, texels.data(), kSide * 4);

    struct Case {
        const char* name;
        SDL_FRect dst;
        float angle;
        bool flipX;
    } cases[] = {
        {"plain", {100, 200, 64, 64}, 0, false},
        {"scaled", {40.5f, 300.25f, 411.3f, 377.9f}, 0, false},
        {"turned", {300, 700, 380, 380}, 23, false},
        {"flipped and turned", {200, 1100, 300, 240}, -61, true},
    };
    const platform::Color background{0.1f, 0.2f, 0.3f, 1};
    for (const Case& k : cases) {
        auto frame = [&] {
            g.beginFrame(background);
            g.drawTexture(tex.get(), k.dst, k.angle, platform::Color::white(), k.flipX);
            g.finishFrame();
            g.present();
            g.endFrame();
        };
        // The first frame puts this case in place of the previous one; the second changes nothing
        // and must draw 0 pixels. What the next frame draws is then due to the texture alone.
        frame();
        frame();
        ASSERT_EQ(g.lastFrameStats().pixels, 0u) << k.name;
        // Four texels near one corner change.
        std::vector<std::uint32_t> patch(4, 0xFF00FF00u);
        g.updateTexture(tex, SDL_Rect{5, 7, 2, 2}, patch.data(), 2 * 4);
        frame();
        const std::uint64_t redrawn = g.lastFrameStats().pixels;
        EXPECT_GT(redrawn, 0u) << k.name;
        // In the scaled case a texel is about 6.4x5.9 pixels, so the four cover about 152 of some
        // 155000, which leaves room for filtered edges below the limit of a tenth.
        const double whole = static_cast<double>(k.dst.w) * k.dst.h;
        EXPECT_LT(static_cast<double>(redrawn), whole / 10) << k.name << ": the whole picture was drawn again";
        const std::vector<std::uint32_t> part = canvasOf(g);
        // part is copied before this, as the next frame draws over the canvas. Without the full
        // redraw that frame would find nothing changed, and the canvas would be compared with
        // itself.
        g.setFullRedraw(true);
        frame();
        g.setFullRedraw(false);
        EXPECT_EQ(part, canvasOf(g)) << k.name;
        // Back as it was, for the next case.
        g.updateTexture(tex, SDL_Rect{0, 0, kSide, kSide}, texels.data(), kSide * 4);
    }
}

}  // namespace
