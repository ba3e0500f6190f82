/*
 * Takes shapes given in an element's local space, where y points up, and draws them on the screen,
 * where y points down. A rectangle is filled directly when the mapping is unturned; otherwise its
 * corners go through the convex path, which maps each point and fills the polygon. Clipping works
 * wholly in local space, so it comes before that mapping. The scratch vectors belong to the caller
 * and are overwritten.
 */
#include "platform/ui/ui_draw.h"

#include <cmath>

namespace platform::ui_draw {

namespace {

bool axisAligned(const ScreenMapping& m) {
    // An upright element's y axis points up the screen, hence axisY.y < 0. A mirrored element
    // fails the sign tests and is drawn as a polygon.
    return std::fabs(m.axisX.y) < 1e-4f && std::fabs(m.axisY.x) < 1e-4f && m.axisX.x > 0 && m.axisY.y < 0;
}

// Keeps the part of `in` where sign * (p[axis] - limit) <= 0.
void clipAgainst(const std::vector<Vec2>& in, int axis, float limit, float sign, std::vector<Vec2>& out) {
    out.clear();
    const size_t n = in.size();
    if (n == 0) return;
    auto value = [&](Vec2 p) { return sign * ((axis == 0 ? p.x : p.y) - limit); };
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = in[i], b = in[(i + 1) % n];
        float va = value(a), vb = value(b);
        if (va <= 0) out.push_back(a);
        if ((va <= 0) != (vb <= 0)) {
            // The ends lie on different sides, so va - vb cannot be zero. With va = -1 and vb = 3,
            // t = -1 / -4 = 0.25, a quarter of the way from a to b.
            float t = va / (va - vb);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
}

}  // namespace

void texture(Graphics& g, const ScreenMapping& m, const CachedTexture& tex, const SDL_Rect& src, const Rect& local,
             Color tint) {
    if (!tex || src.w <= 0 || src.h <= 0 || local.width <= 0 || local.height <= 0) return;
    Vec2 centre = m.toScreen(local.center());
    float w = local.width * m.scaleX(), h = local.height * m.scaleY();
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    g.drawTextureRegion(tex, src, dst, m.angleDegrees(), tint, m.mirrored(), false);
}

void rect(Graphics& g, const ScreenMapping& m, const Rect& local, Color c, std::vector<Vec2>& screenScratch) {
    if (local.width <= 0 || local.height <= 0) return;
    if (axisAligned(m)) {
        // Crisp edges for the common unturned case.
        Vec2 topLeft = m.toScreen({local.x, local.y + local.height});
        // The local bottom edge has the larger screen y, so the height below comes out positive.
        Vec2 bottomRight = m.toScreen({local.x + local.width, local.y});
        g.fillRect({topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y}, c);
        return;
    }
    const Vec2 corners[4] = {{local.x, local.y},
                             {local.x + local.width, local.y},
                             {local.x + local.width, local.y + local.height},
                             {local.x, local.y + local.height}};
    convex(g, m, corners, c, screenScratch);
}

void convex(Graphics& g, const ScreenMapping& m, std::span<const Vec2> local, Color c,
            std::vector<Vec2>& screenScratch) {
    if (local.size() < 3) return;
    screenScratch.clear();
    for (Vec2 p : local) screenScratch.push_back(m.toScreen(p));
    g.fillConvexPolygon(screenScratch, c);
}

void clipConvex(std::span<const Vec2> in, const Rect& clip, std::vector<Vec2>& out, std::vector<Vec2>& scratch) {
    out.assign(in.begin(), in.end());
    // Each pass reads what the last one wrote, and the even number of passes leaves the result in
    // `out`. An outline wholly outside ends up empty, which convex() skips.
    clipAgainst(out, 0, clip.x, -1, scratch);                // x >= clip.x
    clipAgainst(scratch, 0, clip.x + clip.width, 1, out);    // x <= right
    clipAgainst(out, 1, clip.y, -1, scratch);                // y >= clip.y
    clipAgainst(scratch, 1, clip.y + clip.height, 1, out);   // y <= top
}

}  // namespace platform::ui_draw
