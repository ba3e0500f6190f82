#include "platform/render/geometry/shape_triangles.h"

#include <cmath>

#include "platform/render/geometry/shape_geometry.h"

namespace platform::geometry {

namespace {

constexpr float kPi = 3.14159265358979f;

Vec2 at(const DrawVertex& v) { return Vec2{v.position.x, v.position.y}; }

// The inside of a large convex fill as one plain rectangle (`hole`, whole pixels, well
// inside the solid part) and a band of triangles between it and the outline: each outline
// edge fans to the rectangle corner of its quadrant, and where the quadrant changes a
// triangle joins the outline vertex to that rectangle side. The band is checked (every
// triangle turns the polygon's way, and the areas add up to the polygon's); false leaves
// the mesh as it was, for the plain strip.
bool appendHoleBand(ShapeMesh& mesh, std::size_t n, float orient, DrawRect& hole) {
    auto& v = mesh.vertices;
    auto& idx = mesh.indices;
    auto inner = [&](std::size_t i) { return at(v[2 * i]); };
    Vec2 lo = inner(0), hi = inner(0);
    for (std::size_t i = 1; i < n; ++i) {
        Vec2 p = inner(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Vec2 half = (hi - lo) * 0.5f, centre = (lo + hi) * 0.5f;
    constexpr float kMinSide = 48.0f;  // below this the plain strip is as cheap
    if (half.x * 2 < kMinSide || half.y * 2 < kMinSide) return false;
    // The largest rectangle of the bounds' proportions about the centre inside every edge.
    float t = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = inner(i), b = inner((i + 1) % n);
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
    const DrawColor solid = v[0].color;
    const int base = static_cast<int>(v.size());
    const Vec2 corners[4] = {{float(x1), float(y1)}, {float(x0), float(y1)}, {float(x0), float(y0)}, {float(x1), float(y0)}};
    for (Vec2 c : corners) v.push_back(DrawVertex{{c.x, c.y}, solid, {0, 0}});
    auto quadrant = [&](Vec2 p) {
        bool right = p.x >= centre.x, below = p.y >= centre.y;
        return below ? (right ? 0 : 1) : (right ? 3 : 2);
    };
    // corners[k] -> corners[k+1] turns the same way as the polygon when this is +1.
    const int step = cross(corners[1] - corners[0], corners[2] - corners[1]) * orient > 0 ? 1 : -1;
    const std::size_t mark = idx.size();
    auto edgeQuadrant = [&](std::size_t i) { return quadrant((inner(i) + inner((i + 1) % n)) * 0.5f); };
    int q = edgeQuadrant(n - 1);
    double area = 0;
    auto add = [&](int a, int b, int c) {
        Vec2 pa = at(v[a]), pb = at(v[b]), pc = at(v[c]);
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
    for (std::size_t i = 0; i < n; ++i) polygon += cross(inner(i), inner((i + 1) % n)) * 0.5 * orient;
    double rect = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    if (!ok || std::fabs(area + rect - polygon) > 1.0 + polygon * 1e-5) {
        idx.resize(mark);
        v.resize(static_cast<std::size_t>(base));
        return false;
    }
    hole = DrawRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

// A zig-zag strip across a convex shape: the same pixels as a fan from one corner, but
// short triangles, and a software rasteriser's cost follows each triangle's bounds.
// Every other triangle first: SDL's software path turns two neighbours that make an
// upright rectangle into a rect fill with other edge rules, which leaves a seam.
void appendStrip(std::vector<int>& idx, std::size_t n) {
    auto inner = [](std::size_t i) { return static_cast<int>(2 * i); };
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t lo = 0, hi = n - 1;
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
}

// Ear clipping on the original outline, O(n^2): fine for the handful of points shapes have.
void appendEars(ShapeMesh& mesh, std::span<const Vec2> points, float orient) {
    const std::size_t n = points.size();
    auto inner = [](int i) { return 2 * i; };
    auto& idx = mesh.indices;
    auto& ring = mesh.ring;
    ring.resize(n);
    for (std::size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(i);
    std::size_t guard = 0;
    while (ring.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (std::size_t k = 0; k < ring.size(); ++k) {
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
    for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
        idx.push_back(inner(ring[0]));
        idx.push_back(inner(ring[k]));
        idx.push_back(inner(ring[k + 1]));
    }
}

}  // namespace

FilledShape featheredFill(ShapeMesh& mesh, std::span<const Vec2> points, bool convex, DrawColor color,
                          bool plainInside) {
    const std::size_t n = points.size();
    const float orient = signedArea(points) >= 0 ? 1.0f : -1.0f;  // y down: positive = clockwise on screen
    mesh.normals.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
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
        mesh.normals[i] = m;
    }
    DrawColor clear = color;
    clear.a = 0;
    auto& v = mesh.vertices;
    auto& idx = mesh.indices;
    v.clear();
    idx.clear();
    const float h = kFeather * 0.5f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 p = points[i], m = mesh.normals[i];
        v.push_back(DrawVertex{{p.x - m.x * h, p.y - m.y * h}, color, {0, 0}});
        v.push_back(DrawVertex{{p.x + m.x * h, p.y + m.y * h}, clear, {0, 0}});
    }
    FilledShape shape;
    if (convex && plainInside && appendHoleBand(mesh, n, orient, shape.hole)) {
        // the band is in the index list; the hole is left to the caller
    } else if (convex) {
        appendStrip(idx, n);
    } else {
        appendEars(mesh, points, orient);
    }
    shape.solidIndices = static_cast<int>(idx.size());
    for (std::size_t i = 0; i < n; ++i) {
        int a = static_cast<int>(2 * i), b = static_cast<int>(2 * ((i + 1) % n));
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    return shape;
}

void roundedRectPolygon(std::vector<Vec2>& out, const DrawRectF& rect, float radius) {
    int seg = std::clamp(curveSegments(radius) / 4, 2, 24);
    roundedRectOutline(out, {rect.w * 0.5f, rect.h * 0.5f}, radius, seg);
    Vec2 centre{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
    for (auto& p : out) p = p + centre;
}

void ellipsePolygon(std::vector<Vec2>& out, Vec2 centre, Vec2 radii, float angleDeg) {
    ellipseOutline(out, radii, curveSegments(std::max(radii.x, radii.y)));
    float a = angleDeg * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
    for (auto& p : out) p = Vec2{centre.x + p.x * cs - p.y * sn, centre.y + p.x * sn + p.y * cs};
}

void StrokePath::set(std::span<const Vec2> path, float fromWidth, float toWidth) {
    points.clear();
    along.clear();
    total = 0;
    startWidth = fromWidth;
    endWidth = toWidth;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!points.empty()) {
            float d = (path[i] - points.back()).length();
            if (d < 0.01f) continue;
            total += d;
        }
        points.push_back(path[i]);
        along.push_back(total);
    }
}

bool StrokePath::sharpTurnAt(std::size_t i) const {
    Vec2 a = normalized(points[i] - points[i - 1]), b = normalized(points[i + 1] - points[i]);
    return dot(a, b) < 0.2f;
}

void strokeBand(ShapeMesh& mesh, const StrokePath& path, DrawColor solid) {
    const auto& kept = path.points;
    const std::size_t n = kept.size();
    DrawColor clear = solid;
    clear.a = 0;
    auto& v = mesh.vertices;
    auto& idx = mesh.indices;
    v.clear();
    idx.clear();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 dirIn = i > 0 ? normalized(kept[i] - kept[i - 1]) : normalized(kept[1] - kept[0]);
        Vec2 dirOut = i + 1 < n ? normalized(kept[i + 1] - kept[i]) : dirIn;
        Vec2 nIn{-dirIn.y, dirIn.x}, nOut{-dirOut.y, dirOut.x};
        Vec2 m = normalized(nIn + nOut);
        if (m.x == 0 && m.y == 0) m = nOut;
        float cosHalf = std::max(dot(m, nOut), 0.3f);  // mitre limit: very sharp turns are blunted
        float half = path.widthAt(i) * 0.5f;
        float inner = std::max(half - kFeather * 0.5f, 0.0f) / cosHalf;
        float outer = (half + kFeather * 0.5f) / cosHalf;
        DrawColor core = solid;
        if (half < kFeather * 0.5f)
            core.a = static_cast<std::uint8_t>(solid.a * std::clamp(half * 2 / kFeather, 0.0f, 1.0f));
        Vec2 p = kept[i];
        v.push_back(DrawVertex{{p.x + m.x * outer, p.y + m.y * outer}, clear, {0, 0}});
        v.push_back(DrawVertex{{p.x + m.x * inner, p.y + m.y * inner}, core, {0, 0}});
        v.push_back(DrawVertex{{p.x - m.x * inner, p.y - m.y * inner}, core, {0, 0}});
        v.push_back(DrawVertex{{p.x - m.x * outer, p.y - m.y * outer}, clear, {0, 0}});
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        int a = static_cast<int>(4 * i), b = a + 4;
        for (int band = 0; band < 3; ++band)
            idx.insert(idx.end(), {a + band, a + band + 1, b + band + 1, a + band, b + band + 1, b + band});
    }
}

bool roundCap(std::vector<Vec2>& out, Vec2 end, Vec2 facing, float width) {
    float r = width * 0.5f;
    if (r <= 0.5f) return false;
    out.clear();
    int seg = std::max(6, curveSegments(r) / 2);
    float base = std::atan2(facing.y, facing.x) - kPi * 0.5f;
    // Tuck the flat side one pixel into the stroke so its soft rim lies over solid line.
    Vec2 centre = end - facing * kFeather;
    for (int i = 0; i <= seg; ++i) {
        float a = base + kPi * static_cast<float>(i) / static_cast<float>(seg);
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return true;
}

void texturedVertices(ShapeMesh& mesh, std::span<const Vec2> points, std::span<const Vec2> uv, DrawColor color) {
    auto& v = mesh.vertices;
    v.clear();
    for (std::size_t i = 0; i < points.size(); ++i)
        v.push_back(DrawVertex{{points[i].x, points[i].y}, color, {uv[i].x, uv[i].y}});
}

}  // namespace platform::geometry
