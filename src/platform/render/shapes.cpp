// The renderer's primitives: fills, rounded rectangles, ellipses, polygons (convex ones as
// a strip or a band around a plain rectangle, concave ones by ear clipping) and strokes,
// built into triangles with a one-pixel soft rim and handed to the frame's draw list.
#include "platform/render/graphics_parts.h"

namespace platform {

const CachedTexture* Graphics::Scratch::tileOf(Graphics& g, SDL_Color c) {
    auto same = [&](const Tile& t) { return t.color.r == c.r && t.color.g == c.g && t.color.b == c.b && t.color.a == c.a; };
    auto it = std::find_if(tiles.begin(), tiles.end(), same);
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

void Graphics::Scratch::blendRect(Graphics& g, const SDL_Rect& area, SDL_Color c) {
    // The canvas's own rasteriser blends fills and triangles alike.
    const CachedTexture* tile = g.collecting() ? nullptr : tileOf(g, c);
    if (!tile) {
        g.submitFill(SDL_FRect{float(area.x), float(area.y), float(area.w), float(area.h)}, c, DrawBlend::Blend);
        return;
    }
    const SDL_Color plain{255, 255, 255, 255};
    for (int y = area.y; y < area.y + area.h; y += kTileSide) {
        for (int x = area.x; x < area.x + area.w; x += kTileSide) {
            SDL_Rect src{0, 0, std::min(kTileSide, area.x + area.w - x), std::min(kTileSide, area.y + area.h - y)};
            g.submitCopy(*tile, &src, SDL_FRect{float(x), float(y), float(src.w), float(src.h)}, 0, SDL_FLIP_NONE, plain);
        }
    }
}

// --- primitives --------------------------------------------------------------------------

void Graphics::drawTexture(const CachedTexture& tex, const SDL_FRect& dst, float angleDeg, Color tint, bool flipX,
                           bool flipY) {
    if (!ok() || !tex.texture || tint.a <= 0) return;
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    submitCopy(tex, nullptr, dst, angleDeg, flip, toSdl(tint));
}

void Graphics::drawTextureRegion(const CachedTexture& tex, const SDL_Rect& src, const SDL_FRect& dst, float angleDeg,
                                 Color tint, bool flipX, bool flipY) {
    if (!ok() || !tex.texture || tint.a <= 0) return;
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    submitCopy(tex, &src, dst, angleDeg, flip, toSdl(tint));
}

void Graphics::drawTexturedTriangles(const CachedTexture& tex, std::span<const Vec2> points, std::span<const Vec2> uv,
                                     std::span<const int> indices, Color tint) {
    if (!ok() || !tex.texture || points.size() != uv.size() || tint.a <= 0) return;
    SDL_Color c = toSdl(tint);
    auto& v = scratch_->vertices;
    v.clear();
    for (size_t i = 0; i < points.size(); ++i)
        v.push_back(SDL_Vertex{{points[i].x, points[i].y}, c, {uv[i].x, uv[i].y}});
    submitGeometry(tex.texture, v.data(), static_cast<int>(v.size()), indices.data(), static_cast<int>(indices.size()),
                   DrawBlend::Blend);
}

void Graphics::geometry(Texture* tex, int vertexCount, int indexCount, int firstIndex, DrawBlend blend) {
    submitGeometry(tex, scratch_->vertices.data(), vertexCount, scratch_->indices.data() + firstIndex, indexCount, blend);
}

void Graphics::fillRect(const SDL_FRect& rect, Color c) {
    if (!ok() || c.a <= 0) return;
    SDL_Color s = toSdl(c);
    // Opaque needs no blending; on the software renderer that is the difference between a
    // plain fill and a read-modify-write of every pixel.
    const bool opaque = s.a == 255;
    submitFill(rect, s, opaque ? DrawBlend::None : DrawBlend::Blend);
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
    int seg = std::clamp(curveSegments(radius) / 4, 2, 24);
    roundedRectOutline(pts, {rect.w * 0.5f, rect.h * 0.5f}, radius, seg);
    Vec2 centre{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
    for (auto& p : pts) p = p + centre;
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
    ellipseOutline(pts, {rx, ry}, curveSegments(std::max(rx, ry)));
    float a = angleDeg * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
    for (auto& p : pts) p = Vec2{center.x + p.x * cs - p.y * sn, center.y + p.x * sn + p.y * cs};
    fillConvexPolygon(pts, c);
}

void Graphics::fillPolygon(std::span<const Vec2> points, Color c) {
    if (!ok() || c.a <= 0 || points.size() < 3 || !inRange(points)) return;
    appendFeatheredFill(points, isConvex(points), toSdl(c));
}

void Graphics::fillConvexPolygon(std::span<const Vec2> points, Color c) {
    if (!ok() || c.a <= 0 || points.size() < 3 || !inRange(points)) return;
    appendFeatheredFill(points, true, toSdl(c));
}


// The polygon shrunk by half a pixel is filled solid; a ring out to half a pixel beyond
// the edge fades to transparent, which smooths the outline without multisampling.
void Graphics::appendFeatheredFill(std::span<const Vec2> points, bool convex, SDL_Color color) {
    Scratch& s = *scratch_;
    const size_t n = points.size();
    const float orient = signedArea(points) >= 0 ? 1.0f : -1.0f;  // y down: positive = clockwise on screen
    s.normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = points[(i + n - 1) % n], cur = points[i], next = points[(i + 1) % n];
        Vec2 e0 = normalized(cur - prev), e1 = normalized(next - cur);
        // Outward normals of both edges for this winding.
        Vec2 n0{e0.y * orient, -e0.x * orient}, n1{e1.y * orient, -e1.x * orient};
        Vec2 m{(n0.x + n1.x) * 0.5f, (n0.y + n1.y) * 0.5f};
        float len2 = dot(m, m);
        if (len2 > 1e-6f) {
            float scale = std::min(1.0f / len2, 4.0f);
            m = m * scale;
        } else {
            m = n1;
        }
        s.normals[i] = m;
    }
    SDL_Color clear = color;
    clear.a = 0;
    auto& v = s.vertices;
    auto& idx = s.indices;
    v.clear();
    idx.clear();
    const float h = kFeather * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = points[i], m = s.normals[i];
        v.push_back(SDL_Vertex{{p.x - m.x * h, p.y - m.y * h}, color, {0, 0}});
        v.push_back(SDL_Vertex{{p.x + m.x * h, p.y + m.y * h}, clear, {0, 0}});
    }
    auto inner = [](size_t i) { return static_cast<int>(2 * i); };
    const bool opaque = color.a == 255;
    SDL_Rect hole{0, 0, 0, 0};
    if (convex && (opaque || s.tiledInside) && appendHoleBand(n, orient, hole)) {
        // the band is in the index list; the hole is filled below
    } else if (convex) {
        // A zig-zag strip across the shape: the same pixels as a fan from one corner, but
        // short triangles, and the software renderer's cost follows each triangle's bounds.
        // Every other triangle first: SDL's software path turns two neighbours that make an
        // upright rectangle into a rect fill with other edge rules, which leaves a seam.
        for (int pass = 0; pass < 2; ++pass) {
            size_t lo = 0, hi = n - 1;
            int a = inner(lo), b = inner(++lo);
            bool fromLow = false;
            for (int k = 0; lo < hi; ++k) {
                int c = fromLow ? inner(++lo) : inner(hi--);
                if (k % 2 == pass) {
                    if (fromLow) idx.insert(idx.end(), {a, c, b});
                    else idx.insert(idx.end(), {a, b, c});
                }
                a = b;
                b = c;
                fromLow = !fromLow;
            }
        }
    } else {
        // Ear clipping on the original outline, O(n^2): fine for the handful of points shapes have.
        auto& ring = s.ring;
        ring.resize(n);
        for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(i);
        size_t guard = 0;
        while (ring.size() > 3 && guard < n * n) {
            ++guard;
            bool clipped = false;
            for (size_t k = 0; k < ring.size(); ++k) {
                int ia = ring[(k + ring.size() - 1) % ring.size()], ib = ring[k], ic = ring[(k + 1) % ring.size()];
                Vec2 a = points[ia], b = points[ib], c = points[ic];
                if (cross(b - a, c - b) * orient <= 0) continue;  // reflex corner
                bool empty = true;
                for (int j : ring) {
                    if (j == ia || j == ib || j == ic) continue;
                    Vec2 p = points[j];
                    float d1 = cross(b - a, p - a) * orient, d2 = cross(c - b, p - b) * orient,
                          d3 = cross(a - c, p - c) * orient;
                    if (d1 >= 0 && d2 >= 0 && d3 >= 0) {
                        empty = false;
                        break;
                    }
                }
                if (!empty) continue;
                idx.push_back(inner(ia));
                idx.push_back(inner(ib));
                idx.push_back(inner(ic));
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
                clipped = true;
                break;
            }
            if (!clipped) break;  // degenerate outline: fan the rest
        }
        for (size_t k = 1; k + 1 < ring.size(); ++k) {
            idx.push_back(inner(ring[0]));
            idx.push_back(inner(ring[k]));
            idx.push_back(inner(ring[k + 1]));
        }
    }
    const int solidCount = static_cast<int>(idx.size());
    for (size_t i = 0; i < n; ++i) {
        int a = static_cast<int>(2 * i), b = static_cast<int>(2 * ((i + 1) % n));
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    const int vertexCount = static_cast<int>(v.size());
    // The hole goes as a plain rectangle, tiled copies when translucent: the software renderer
    // blends each triangle through a buffer the size of its bounds, a copy it blends straight.
    // Band and hole meet on whole pixels, so no pixel is blended twice.
    if (hole.w > 0 && hole.h > 0) {
        if (opaque) submitFill(SDL_FRect{float(hole.x), float(hole.y), float(hole.w), float(hole.h)}, color, DrawBlend::None);
        else s.blendRect(*this, hole, color);
    }
    if (!opaque) {
        geometry(nullptr, vertexCount, static_cast<int>(idx.size()));
        return;
    }
    // An opaque inside needs no blending: written straight. Only the soft rim is blended.
    geometry(nullptr, vertexCount, solidCount, 0, DrawBlend::None);
    geometry(nullptr, vertexCount, static_cast<int>(idx.size()) - solidCount, solidCount);
}

// The inside of a large convex fill as one plain rectangle (`hole`, whole pixels,
// well inside the solid part) and a band of triangles between it and the outline: each
// outline edge fans to the rectangle corner of its quadrant, and where the quadrant changes
// a triangle joins the outline vertex to that rectangle side. The band is checked (every
// triangle turns the polygon's way, and the areas add up to the polygon's); false leaves
// the index list as it was, for the plain strip.
bool Graphics::appendHoleBand(std::size_t n, float orient, SDL_Rect& hole) {
    Scratch& s = *scratch_;
    auto& v = s.vertices;
    auto& idx = s.indices;
    auto at = [&](std::size_t i) { return Vec2{v[2 * i].position.x, v[2 * i].position.y}; };
    Vec2 lo = at(0), hi = at(0);
    for (std::size_t i = 1; i < n; ++i) {
        Vec2 p = at(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Vec2 half = (hi - lo) * 0.5f, centre = (lo + hi) * 0.5f;
    constexpr float kMinSide = 48.0f;  // below this the plain strip is as cheap
    if (half.x * 2 < kMinSide || half.y * 2 < kMinSide) return false;
    // The largest rectangle of the bounds' proportions about the centre inside every edge.
    float t = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = at(i), b = at((i + 1) % n);
        Vec2 e = b - a;
        Vec2 out = Vec2{e.y, -e.x} * orient;  // outward normal (unnormalised)
        float d = dot(out, a) - dot(out, centre);
        float reach = std::fabs(out.x) * half.x + std::fabs(out.y) * half.y;
        if (reach > 1e-6f) t = std::min(t, d / reach);
    }
    constexpr float kMargin = 2.0f;  // keeps the rectangle clear of the rim after pixel snapping
    int x0 = static_cast<int>(std::ceil(centre.x - half.x * t + kMargin));
    int x1 = static_cast<int>(std::floor(centre.x + half.x * t - kMargin));
    int y0 = static_cast<int>(std::ceil(centre.y - half.y * t + kMargin));
    int y1 = static_cast<int>(std::floor(centre.y + half.y * t - kMargin));
    if (x1 - x0 < kMinSide / 2 || y1 - y0 < kMinSide / 2) return false;

    // Rectangle corners in the polygon's turning order, by quadrant (sign of x, sign of y).
    const SDL_Color solid = v[0].color;
    const int base = static_cast<int>(v.size());
    const Vec2 corners[4] = {{float(x1), float(y1)}, {float(x0), float(y1)}, {float(x0), float(y0)}, {float(x1), float(y0)}};
    for (Vec2 c : corners) v.push_back(SDL_Vertex{{c.x, c.y}, solid, {0, 0}});
    auto quadrant = [&](Vec2 p) {
        bool right = p.x >= centre.x, below = p.y >= centre.y;
        return below ? (right ? 0 : 1) : (right ? 3 : 2);
    };
    // corners[k] -> corners[k+1] turns the same way as the polygon when this is +1.
    const int step = cross(corners[1] - corners[0], corners[2] - corners[1]) * orient > 0 ? 1 : -1;
    const std::size_t mark = idx.size();
    auto edgeQuadrant = [&](std::size_t i) { return quadrant((at(i) + at((i + 1) % n)) * 0.5f); };
    int q = edgeQuadrant(n - 1);
    double area = 0;
    auto add = [&](int a, int b, int c) {
        Vec2 pa{v[a].position.x, v[a].position.y}, pb{v[b].position.x, v[b].position.y}, pc{v[c].position.x, v[c].position.y};
        float turn = cross(pb - pa, pc - pb) * orient;
        if (turn < 0) return false;
        area += turn * 0.5;
        idx.insert(idx.end(), {a, b, c});
        return true;
    };
    bool ok = true;
    for (std::size_t i = 0; i < n && ok; ++i) {
        int next = edgeQuadrant(i);
        // Walk the rectangle's corners up to this edge's one, joined at outline vertex i.
        for (int guard = 0; q != next && ok && guard < 4; ++guard) {
            int r = (q + step + 4) % 4;
            ok = add(static_cast<int>(2 * i), base + r, base + q);
            q = r;
        }
        if (q != next) ok = false;
        if (ok) ok = add(static_cast<int>(2 * i), static_cast<int>(2 * ((i + 1) % n)), base + q);
    }
    double polygon = 0;
    for (std::size_t i = 0; i < n; ++i) polygon += cross(at(i), at((i + 1) % n)) * 0.5 * orient;
    double rect = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    if (!ok || std::fabs(area + rect - polygon) > 1.0 + polygon * 1e-5) {
        idx.resize(mark);
        v.resize(static_cast<std::size_t>(base));
        return false;
    }
    hole = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

void Graphics::drawPolyline(std::span<const Vec2> points, float startWidth, float endWidth, Color c) {
    if (!ok() || c.a <= 0 || points.empty() || !inRange(points) || !inRange(startWidth) || !inRange(endWidth)) return;
    Scratch& s = *scratch_;
    auto& kept = s.kept;
    auto& along = s.along;
    kept.clear();
    along.clear();
    float total = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!kept.empty()) {
            float d = (points[i] - kept.back()).length();
            if (d < 0.01f) continue;
            total += d;
        }
        kept.push_back(points[i]);
        along.push_back(total);
    }
    auto widthAt = [&](size_t i) {
        float t = total > 0 ? along[i] / total : 0;
        return std::max(0.0f, startWidth + (endWidth - startWidth) * t);
    };
    if (kept.size() == 1) {
        fillCircle(kept[0], std::max(startWidth, endWidth) * 0.5f, c);
        return;
    }
    const size_t n = kept.size();
    SDL_Color solid = toSdl(c), clear = solid;
    clear.a = 0;
    auto& v = s.vertices;
    auto& idx = s.indices;
    v.clear();
    idx.clear();
    for (size_t i = 0; i < n; ++i) {
        Vec2 dirIn = i > 0 ? normalized(kept[i] - kept[i - 1]) : normalized(kept[1] - kept[0]);
        Vec2 dirOut = i + 1 < n ? normalized(kept[i + 1] - kept[i]) : dirIn;
        Vec2 nIn{-dirIn.y, dirIn.x}, nOut{-dirOut.y, dirOut.x};
        Vec2 m = normalized(nIn + nOut);
        if (m.x == 0 && m.y == 0) m = nOut;
        float cosHalf = std::max(dot(m, nOut), 0.3f);  // mitre limit: very sharp turns are blunted
        float half = widthAt(i) * 0.5f;
        float inner = std::max(half - kFeather * 0.5f, 0.0f) / cosHalf;
        float outer = (half + kFeather * 0.5f) / cosHalf;
        SDL_Color core = solid;
        if (half < kFeather * 0.5f) core.a = static_cast<Uint8>(solid.a * std::clamp(half * 2 / kFeather, 0.0f, 1.0f));
        Vec2 p = kept[i];
        v.push_back(SDL_Vertex{{p.x + m.x * outer, p.y + m.y * outer}, clear, {0, 0}});
        v.push_back(SDL_Vertex{{p.x + m.x * inner, p.y + m.y * inner}, core, {0, 0}});
        v.push_back(SDL_Vertex{{p.x - m.x * inner, p.y - m.y * inner}, core, {0, 0}});
        v.push_back(SDL_Vertex{{p.x - m.x * outer, p.y - m.y * outer}, clear, {0, 0}});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        int a = static_cast<int>(4 * i), b = a + 4;
        for (int band = 0; band < 3; ++band)
            idx.insert(idx.end(), {a + band, a + band + 1, b + band + 1, a + band, b + band + 1, b + band});
    }
    geometry(nullptr, static_cast<int>(v.size()), static_cast<int>(idx.size()));

    // Round caps and round joins where the path turns sharply, so it reads as one stroke.
    auto cap = [&](Vec2 centre, Vec2 facing, float width) {
        float r = width * 0.5f;
        if (r <= 0.5f) return;
        auto& pts = s.cap;
        pts.clear();
        int seg = std::max(6, curveSegments(r) / 2);
        float base = std::atan2(facing.y, facing.x) - kPi * 0.5f;
        // Tuck the flat side one pixel into the stroke so its soft rim lies over solid line.
        centre = centre - facing * kFeather;
        for (int i = 0; i <= seg; ++i) {
            float a = base + kPi * static_cast<float>(i) / static_cast<float>(seg);
            pts.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
        }
        appendFeatheredFill(pts, true, solid);
    };
    cap(kept[0], normalized(kept[0] - kept[1]), widthAt(0));
    cap(kept[n - 1], normalized(kept[n - 1] - kept[n - 2]), widthAt(n - 1));
    for (size_t i = 1; i + 1 < n; ++i) {
        Vec2 a = normalized(kept[i] - kept[i - 1]), b = normalized(kept[i + 1] - kept[i]);
        if (dot(a, b) < 0.2f) {
            float r = widthAt(i) * 0.5f;
            if (r > 0.5f) fillCircle(kept[i], r, c);
        }
    }
}

}  // namespace platform
