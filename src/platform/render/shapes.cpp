// The renderer's primitives: fills, rounded rectangles, ellipses, polygons and strokes.
// Their triangles are built by geometry/shape_triangles (with a one-pixel soft rim); here
// they are handed to the frame's draw list, with the plain inside of a large fill as a
// rectangle.
#include "platform/render/graphics_parts.h"

namespace platform {

const CachedTexture* Graphics::Scratch::tileOf(Graphics& g, DrawColor c) {
    auto it = std::find_if(tiles.begin(), tiles.end(), [&](const Tile& t) { return t.color == c; });
    if (it == tiles.end()) {
        OwnedTexture tex = g.createTexture(false, false, kTileSide, kTileSide, "a fill tile");
        if (!tex) return nullptr;
        tilePixels.assign(static_cast<std::size_t>(kTileSide) * kTileSide,
                          Uint32{c.a} << 24 | Uint32{c.r} << 16 | Uint32{c.g} << 8 | Uint32{c.b});
        g.uploadTexture(tex.texture(), nullptr, tilePixels.data(), kTileSide * 4);
        // This frame's draws may still refer to a tile: only one left unused since is replaced.
        it = std::min_element(tiles.begin(), tiles.end(),
                              [](const Tile& a, const Tile& b) { return a.lastUsed < b.lastUsed; });
        if (tiles.size() < kMaxTiles || it == tiles.end() || it->lastUsed >= g.frame_) {
            it = tiles.insert(tiles.end(), Tile{});
        }
        it->color = c;
        it->texture = std::move(tex);
    }
    it->lastUsed = g.frame_;
    return &it->texture.get();
}

void Graphics::Scratch::blendRect(Graphics& g, const DrawRect& area, DrawColor c) {
    // The canvas's own rasteriser blends fills and triangles alike.
    const CachedTexture* tile = g.collecting() ? nullptr : tileOf(g, c);
    if (!tile) {
        g.submitFill(DrawRectF{float(area.x), float(area.y), float(area.w), float(area.h)}, c, DrawBlend::Blend);
        return;
    }
    const DrawColor plain{255, 255, 255, 255};
    for (int y = area.y; y < area.y + area.h; y += kTileSide) {
        for (int x = area.x; x < area.x + area.w; x += kTileSide) {
            const DrawRect src{0, 0, std::min(kTileSide, area.x + area.w - x), std::min(kTileSide, area.y + area.h - y)};
            g.submitCopy(*tile, &src, DrawRectF{float(x), float(y), float(src.w), float(src.h)}, 0, 0, plain);
        }
    }
}

// --- primitives --------------------------------------------------------------------------

void Graphics::drawTexture(const CachedTexture& tex, const SDL_FRect& dst, float angleDeg, Color tint, bool flipX,
                           bool flipY) {
    if (!ok() || !tex.texture || tint.a <= 0) return;
    int flip = (flipX ? kFlipX : 0) | (flipY ? kFlipY : 0);
    submitCopy(tex, nullptr, drawRect(dst), angleDeg, flip, geometry::drawColor(tint));
}

void Graphics::drawTextureRegion(const CachedTexture& tex, const SDL_Rect& src, const SDL_FRect& dst, float angleDeg,
                                 Color tint, bool flipX, bool flipY) {
    if (!ok() || !tex.texture || tint.a <= 0) return;
    int flip = (flipX ? kFlipX : 0) | (flipY ? kFlipY : 0);
    const DrawRect from = drawRect(src);
    submitCopy(tex, &from, drawRect(dst), angleDeg, flip, geometry::drawColor(tint));
}

void Graphics::drawTexturedTriangles(const CachedTexture& tex, std::span<const Vec2> points, std::span<const Vec2> uv,
                                     std::span<const int> indices, Color tint) {
    if (!ok() || !tex.texture || points.size() != uv.size() || tint.a <= 0) return;
    auto& v = scratch_->mesh.vertices;
    geometry::texturedVertices(scratch_->mesh, points, uv, geometry::drawColor(tint));
    submitGeometry(tex.texture, v.data(), static_cast<int>(v.size()), indices.data(), static_cast<int>(indices.size()),
                   DrawBlend::Blend);
}

void Graphics::geometry(Texture* tex, int vertexCount, int indexCount, int firstIndex, DrawBlend blend) {
    const geometry::ShapeMesh& mesh = scratch_->mesh;
    submitGeometry(tex, mesh.vertices.data(), vertexCount, mesh.indices.data() + firstIndex, indexCount, blend);
}

void Graphics::fillRect(const SDL_FRect& rect, Color c) {
    if (!ok() || c.a <= 0) return;
    const DrawColor s = geometry::drawColor(c);
    // Opaque needs no blending; on the software renderer that is the difference between a
    // plain fill and a read-modify-write of every pixel.
    const bool opaque = s.a == 255;
    submitFill(drawRect(rect), s, opaque ? DrawBlend::None : DrawBlend::Blend);
}

void Graphics::drawRectOutline(const SDL_FRect& r, float t, Color c) {
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

int Graphics::curveSegments(float radiusPx) { return geometry::curveSegments(radiusPx); }
void Graphics::ellipseOutline(std::vector<Vec2>& out, Vec2 radii, int segments) {
    geometry::ellipseOutline(out, radii, segments);
}
void Graphics::roundedRectOutline(std::vector<Vec2>& out, Vec2 half, float radius, int segmentsPerCorner) {
    geometry::roundedRectOutline(out, half, radius, segmentsPerCorner);
}

void Graphics::fillRoundedRect(const SDL_FRect& rect, float radius, Color c) {
    if (!ok() || c.a <= 0 || !inRange(rect) || !inRange(radius)) return;
    auto& pts = scratch_->cap;
    geometry::roundedRectPolygon(pts, drawRect(rect), radius);
    scratch_->tiledInside = true;
    fillConvexPolygon(pts, c);
    scratch_->tiledInside = false;
}

void Graphics::fillCircle(Vec2 center, float radius, Color c) { fillEllipse(center, radius, radius, 0, c); }

void Graphics::fillEllipse(Vec2 center, float rx, float ry, float angleDeg, Color c) {
    if (!ok() || c.a <= 0 || !(rx > 0) || !(ry > 0) || !inRange(center) || !inRange(rx) || !inRange(ry) ||
        !std::isfinite(angleDeg))
        return;
    auto& pts = scratch_->cap;
    geometry::ellipsePolygon(pts, center, {rx, ry}, angleDeg);
    fillConvexPolygon(pts, c);
}

void Graphics::fillPolygon(std::span<const Vec2> points, Color c) {
    if (!ok() || c.a <= 0 || points.size() < 3 || !inRange(points)) return;
    appendFeatheredFill(points, isConvex(points), geometry::drawColor(c));
}

void Graphics::fillConvexPolygon(std::span<const Vec2> points, Color c) {
    if (!ok() || c.a <= 0 || points.size() < 3 || !inRange(points)) return;
    appendFeatheredFill(points, true, geometry::drawColor(c));
}

// The fill's plain inside (a large convex fill's) goes as a rectangle, tiled copies when
// translucent: the software renderer blends each triangle through a buffer the size of its
// bounds, a copy it blends straight. Band and rectangle meet on whole pixels, so no pixel is
// blended twice.
void Graphics::appendFeatheredFill(std::span<const Vec2> points, bool convex, DrawColor color) {
    Scratch& s = *scratch_;
    const bool opaque = color.a == 255;
    const geometry::FilledShape shape =
        geometry::featheredFill(s.mesh, points, convex, color, opaque || s.tiledInside);
    const DrawRect& hole = shape.hole;
    if (hole.w > 0 && hole.h > 0) {
        if (opaque) submitFill(DrawRectF{float(hole.x), float(hole.y), float(hole.w), float(hole.h)}, color, DrawBlend::None);
        else s.blendRect(*this, hole, color);
    }
    const int vertexCount = static_cast<int>(s.mesh.vertices.size());
    const int indexCount = static_cast<int>(s.mesh.indices.size());
    if (!opaque) {
        geometry(nullptr, vertexCount, indexCount);
        return;
    }
    // An opaque inside needs no blending: written straight. Only the soft rim is blended.
    geometry(nullptr, vertexCount, shape.solidIndices, 0, DrawBlend::None);
    geometry(nullptr, vertexCount, indexCount - shape.solidIndices, shape.solidIndices);
}

void Graphics::drawPolyline(std::span<const Vec2> points, float startWidth, float endWidth, Color c) {
    if (!ok() || c.a <= 0 || points.empty() || !inRange(points) || !inRange(startWidth) || !inRange(endWidth)) return;
    Scratch& s = *scratch_;
    geometry::StrokePath& path = s.stroke;
    path.set(points, startWidth, endWidth);
    const auto& kept = path.points;
    if (kept.size() == 1) {
        fillCircle(kept[0], std::max(startWidth, endWidth) * 0.5f, c);
        return;
    }
    const std::size_t n = kept.size();
    const DrawColor solid = geometry::drawColor(c);
    geometry::strokeBand(s.mesh, path, solid);
    geometry(nullptr, static_cast<int>(s.mesh.vertices.size()), static_cast<int>(s.mesh.indices.size()));

    // Round caps and round joins where the path turns sharply, so it reads as one stroke.
    if (geometry::roundCap(s.cap, kept[0], normalized(kept[0] - kept[1]), path.widthAt(0)))
        appendFeatheredFill(s.cap, true, solid);
    if (geometry::roundCap(s.cap, kept[n - 1], normalized(kept[n - 1] - kept[n - 2]), path.widthAt(n - 1)))
        appendFeatheredFill(s.cap, true, solid);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (path.sharpTurnAt(i)) {
            float r = path.widthAt(i) * 0.5f;
            if (r > 0.5f) fillCircle(kept[i], r, c);
        }
    }
}

}  // namespace platform
