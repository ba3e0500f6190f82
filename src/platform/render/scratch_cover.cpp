/*
 * Lets the pointer rub away a grid of covered cells and draws what is left as a texture with one
 * texel per cell. update turns the pointer's position into circles and segments stamped on grid_,
 * and draw collects the cells changed since the last time and uploads just the pixels around them.
 * Two pixel buffers lie between: lookPixels_ holds the untouched cover, painted from noise by
 * buildLook, and shownPixels_ holds the same colours with the alpha the grid leaves. ensureGrid
 * has to size the grid before the rest can use it, and it drops the look and the texture whenever
 * that size changes.
 */
#include "platform/render/scratch_cover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace platform {

namespace {

// --- procedural look ------------------------------------------------------------------------

std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    // The casts to unsigned keep negative coordinates well defined, since the multiplications may
    // wrap. The result depends on nothing but the arguments, so a rebuilt look comes out the same.
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

// Its slope is zero at 0 and 1, so neighbouring noise cells join without a visible crease.
float smooth(float t) { return t * t * (3 - 2 * t); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

float valueNoise(float x, float y, std::uint32_t seed) {
    // floor, not a plain cast, which would round negative coordinates towards zero and fold two
    // cells into one. The mud pattern does pass negative ones.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float sx = smooth(x - fx), sy = smooth(y - fy);
    float top = lerp(unit(hash2(ix, iy, seed)), unit(hash2(ix + 1, iy, seed)), sx);
    float bottom = lerp(unit(hash2(ix, iy + 1, seed)), unit(hash2(ix + 1, iy + 1, seed)), sx);
    return lerp(top, bottom, sy);
}

float fbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        // Dividing by the summed weights keeps the result in 0..1 for any octave count from 1 up:
        // three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. With zero octaves this would be 0 / 0.
        norm += amp;
        x *= 2.03f, y *= 2.03f, amp *= 0.5f;
    }
    return sum / norm;
}

struct Rgb {
    float r, g, b;
};
Rgb mix(Rgb a, Rgb b, float t) {
    // Callers pass values outside 0..1, for example foil's sum of grain, streaks and sheen;
    // without the clamp the colours would overshoot both ends.
    t = std::clamp(t, 0.0f, 1.0f);
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)};
}
Rgb scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// One texel of a pattern at local position (u, v), units from the cover's top-left corner.
struct PatternSample {
    Rgb rgb;
    float alpha = 1;
};

enum class Pattern { Silver, Gold, Fog, Leaves, Mud, Plain };

bool patternByName(const std::string& name, Pattern& out) {
    static const struct {
        const char* name;
        Pattern pattern;
    } kPatterns[] = {{"silver", Pattern::Silver}, {"gold", Pattern::Gold}, {"fog", Pattern::Fog},
                     {"leaves", Pattern::Leaves}, {"mud", Pattern::Mud},   {"plain", Pattern::Plain}};
    for (const auto& p : kPatterns)
        if (name == p.name) {
            out = p.pattern;
            return true;
        }
    // An unknown name leaves out untouched, so the caller has to pick its own fallback before
    // using it.
    return false;
}

// A scratch card's metal foil: fine grain, brushed streaks, a sheen and the odd sparkle,
// darker towards the rim.
PatternSample foil(float u, float v, Vec2 size, int x, int y, Rgb dark, Rgb light) {
    float grain = fbm(u * 14, v * 14, 1, 3) - 0.5f;
    // Low frequency along u and high along v stretches the noise into long horizontal streaks.
    float brushed = valueNoise(u * 2.5f, v * 70, 2) - 0.5f;
    // Runs from +0.09 in the top-left corner to -0.09 in the bottom-right one.
    float sheen = 0.18f * (1 - (u / size.x + v / size.y) * 0.5f) - 0.09f;
    Rgb c = mix(dark, light, 0.55f + grain * 0.9f + brushed * 0.35f + sheen);
    // Hashes the texel's indices instead of its position, so a sparkle is one texel whatever the
    // resolution; about 0.8% of them pass.
    if (unit(hash2(x, y, 7)) > 0.992f) c = mix(c, {1, 1, 1}, 0.7f);
    float edge = std::min(std::min(u, size.x - u), std::min(v, size.y - v));
    const float rim = 0.06f;
    // Brightness falls from 1 at the rim's inner border to 0.8 at the cover's edge; halfway, at
    // 0.03, it is 0.9.
    if (edge < rim) c = scale(c, 0.8f + 0.2f * std::max(edge, 0.0f) / rim);
    return {c, 1};
}

// Leaves: a cellular pattern, each cell one leaf of its own green, darker where leaves meet.
PatternSample leaves(float u, float v) {
    const float cellsPerUnit = 3.2f;
    float gx = u * cellsPerUnit, gy = v * cellsPerUnit;
    int cx = static_cast<int>(std::floor(gx)), cy = static_cast<int>(std::floor(gy));
    float best = 1e9f, second = 1e9f;
    std::uint32_t bestId = 0;
    // Each cell holds one leaf point at a random place inside it, so the nearest point may belong
    // to a neighbour; searching the cell alone would cut leaves off at the cell borders.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = cx + dx, ny = cy + dy;
            std::uint32_t h = hash2(nx, ny, 11);
            float px = nx + unit(h), py = ny + unit(hash2(nx, ny, 12));
            float d = std::sqrt((px - gx) * (px - gx) + (py - gy) * (py - gy));
            if (d < best) {
                // The old nearest becomes the second nearest before it is overwritten; the seam
                // below needs both distances.
                second = best;
                best = d;
                bestId = h;
            } else if (d < second) {
                second = d;
            }
        }
    // The id's top bits already place the leaf within its cell, so it is multiplied again;
    // otherwise a leaf's green would follow its horizontal position.
    Rgb c = mix({0.16f, 0.40f, 0.14f}, {0.50f, 0.74f, 0.26f}, unit(bestId * 2654435761u));
    c = scale(c, 0.9f + 0.2f * fbm(u * 12, v * 12, 13, 2));
    // Zero where two leaves are equally near, growing towards a leaf's middle. At 0.04 the colour
    // is scaled by 0.55 + 0.225 = 0.775.
    float seam = second - best;
    if (seam < 0.08f) c = scale(c, 0.55f + 0.45f * seam / 0.08f);
    return {c, 1};
}

PatternSample sample(Pattern p, float u, float v, Vec2 size, int x, int y) {
    switch (p) {
        case Pattern::Silver:
            return foil(u, v, size, x, y, {0.58f, 0.60f, 0.64f}, {0.90f, 0.91f, 0.93f});
        case Pattern::Gold:
            return foil(u, v, size, x, y, {0.66f, 0.46f, 0.10f}, {0.99f, 0.86f, 0.45f});
        case Pattern::Fog: {
            float c = fbm(u * 1.4f, v * 1.4f, 3, 4);
            // One noise value drives both colour and opacity, so the brighter fog is also the
            // denser; alpha stays within 0.92..1.
            return {mix({0.68f, 0.73f, 0.80f}, {0.96f, 0.97f, 0.99f}, c * 1.3f - 0.15f), 0.92f + 0.08f * c};
        }
        case Pattern::Leaves: return leaves(u, v);
        case Pattern::Mud: {
            float lumps = fbm(u * 3, v * 3, 5, 4);
            Rgb c = mix({0.28f, 0.18f, 0.10f}, {0.56f, 0.41f, 0.25f}, lumps * 1.4f - 0.2f);
            // A turned lattice hides the noise's grid.
            float clod = std::clamp((fbm(u * 7 + v * 3, v * 7 - u * 3, 6, 2) - 0.6f) / 0.1f, 0.0f, 1.0f);
            // Noise below 0.6 leaves the mud as it is, and from 0.7 up it is 28% darker. At 0.65
            // clod is 0.5, which gives a factor of 0.86.
            c = scale(c, 1 - 0.28f * smooth(clod));
            if (unit(hash2(x, y, 8)) > 0.996f) c = mix(c, {0.85f, 0.80f, 0.70f}, 0.5f);
            return {c, 1};
        }
        case Pattern::Plain: {
            float grain = fbm(u * 14, v * 14, 1, 2) - 0.5f;
            float k = 0.96f + grain * 0.06f;
            return {{k, k, k}, 1};
        }
    }
    return {{1, 1, 1}, 1};
}

// Bilinear read of an RGBA32 surface at pixel coordinates (centres at +0.5).
void readBilinear(const SDL_Surface* s, float px, float py, float out[4]) {
    // After the shift, a coordinate of 0.5 reads exactly texel 0. The clamp repeats the border
    // texels for points in the outer half texel.
    px = std::clamp(px - 0.5f, 0.0f, static_cast<float>(s->w - 1));
    py = std::clamp(py - 0.5f, 0.0f, static_cast<float>(s->h - 1));
    int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
    int x1 = std::min(x0 + 1, s->w - 1), y1 = std::min(y0 + 1, s->h - 1);
    float fx = px - x0, fy = py - y0;
    auto at = [&](int x, int y, int ch) {
        return static_cast<const std::uint8_t*>(s->pixels)[y * s->pitch + x * 4 + ch] / 255.0f;
    };
    for (int ch = 0; ch < 4; ++ch)
        out[ch] = lerp(lerp(at(x0, y0, ch), at(x1, y0, ch), fx), lerp(at(x0, y1, ch), at(x1, y1, ch), fx), fy);
}

// How strongly the hint picture shows through the cover.
constexpr float kHintOpacity = 0.22f;
// Largest grid side (cells); bad data must not ask for gigabytes.
constexpr int kMaxCells = 4096;

}  // namespace

ScratchCover::ScratchCover() = default;
ScratchCover::~ScratchCover() = default;

void ScratchCover::describe(TypeBuilder<ScratchCover>& t) {
    t.field("size", &ScratchCover::size)
        .field("brushRadius", &ScratchCover::brushRadius)
        .field("cellsPerUnit", &ScratchCover::cellsPerUnit)
        .field("coverColor", &ScratchCover::coverColor)
        .field("pattern", &ScratchCover::pattern)
        .field("hintPicture", &ScratchCover::hintPicture)
        .field("sortingOrder", &ScratchCover::sortingOrder);
    t.method("resetCover", &ScratchCover::resetCover);
}

// --- grid and rubbing -------------------------------------------------------------------

void ScratchCover::ensureGrid() {
    if (size == builtSize_ && cellsPerUnit == builtCellsPerUnit_) return;
    // Everything below depends on the grid's dimensions: both pixel buffers and the texture have
    // one texel per cell. They are remade by the next draw that shows the cover.
    builtSize_ = size;
    builtCellsPerUnit_ = cellsPerUnit;
    auto cells = [&](float extent) {
        double n = static_cast<double>(extent) * static_cast<double>(cellsPerUnit);
        // Written as a negation so that NaN also ends up as an empty side. Any positive extent
        // gets at least one cell: 3 units at 32 cells per unit give 96, and 0.01 units give 1
        // where rounding alone would give 0.
        if (!(n > 0)) return 0;
        return static_cast<int>(std::clamp(std::round(n), 1.0, static_cast<double>(kMaxCells)));
    };
    grid_.resize(cells(size.x), cells(size.y));
    stroking_ = false;
    lookBuilt_ = false;
    texture_.reset();
}

void ScratchCover::resetCover() {
    // Applies a size changed since the last update first, so the reset acts on the right grid.
    ensureGrid();
    grid_.reset();
}

Vec2 ScratchCover::worldToGrid(Vec3 world) const {
    if (grid_.cellCount() == 0 || !(size.x > 0) || !(size.y > 0)) return {};
    Vec3 local = transform().inverseTransformPoint(world);
    // The cover is centred on its object, and grid rows count down from the top while local y
    // points up. For a 2x1 cover with 64x32 cells, local (0, 0) becomes (32, 16) and local (-1,
    // 0.5) becomes (0, 0).
    return {(local.x + size.x / 2) * static_cast<float>(grid_.width()) / size.x,
            (size.y / 2 - local.y) * static_cast<float>(grid_.height()) / size.y};
}

float ScratchCover::brushRadiusInCells() const {
    if (grid_.cellCount() == 0) return 0;
    Vec3 s = transform().lossyScale();
    // A non-uniform scale would make the brush an ellipse on the cover; the mean is close
    // enough for a finger.
    float k = std::sqrt(std::abs(s.x * s.y));
    if (!(k > 0)) return 0;
    float cellsPerLocalUnit =
        (static_cast<float>(grid_.width()) / size.x + static_cast<float>(grid_.height()) / size.y) / 2;
    // brushRadius is in world units, so a larger object gets a smaller brush in cells: radius 0.5
    // at scale 2 with 32 cells per unit is 0.25 * 32 = 8 cells.
    return brushRadius / k * cellsPerLocalUnit;
}

bool ScratchCover::brushTouchesCover(Vec2 g, float r) const {
    // Finds the grid point nearest to the brush centre; a centre inside is its own nearest point.
    // Cells already rubbed away count as touched too.
    float nx = std::clamp(g.x, 0.0f, static_cast<float>(grid_.width()));
    float ny = std::clamp(g.y, 0.0f, static_cast<float>(grid_.height()));
    float dx = g.x - nx, dy = g.y - ny;
    return dx * dx + dy * dy <= r * r;
}

void ScratchCover::rub(Vec3 world, bool continueStroke) {
    Vec2 g = worldToGrid(world);
    float r = brushRadiusInCells();
    // The last position is kept in world space and converted again here, so both ends of the
    // segment use the cover's present transform and grid.
    if (continueStroke) grid_.stampSegment(worldToGrid(lastWorld_), g, r);
    else grid_.stampCircle(g, r);
    lastWorld_ = world;
    stroking_ = true;
    scratching_ = brushTouchesCover(g, r);
}

void ScratchCover::awake() { ensureGrid(); }

void ScratchCover::onEnable() { attach(engine()); }

void ScratchCover::start() {
    ensureGrid();
    // Looked up just for the warning; buildLook does its own lookup and falls back to silver.
    Pattern kind;
    if (!patternByName(pattern, kind))
        log::warning("scratch cover '" + gameObject().path() + "': unknown pattern '" + pattern + "', using silver");
}

void ScratchCover::update() {
    ensureGrid();
    Engine& e = engine();
    scratching_ = false;
    const Input& in = e.input();
    if (grid_.cellCount() == 0 || !(brushRadius > 0)) {
        // Ends the stroke, so that a cover made usable again does not sweep from an old position.
        stroking_ = false;
        return;
    }
    Vec3 world = e.camera().screenToWorld(in.pointerPosition());
    if (in.pointerHeld()) {
        // A fresh press starts a new stroke; otherwise sweep on from the last position.
        rub(world, stroking_ && !in.pointerPressed());
        return;
    }
    // A tap quicker than a frame still leaves its dot.
    if (in.pointerPressed()) rub(world, false);
    stroking_ = false;
    // rub may have just set this for a quick tap, but the pointer is already up.
    scratching_ = false;
}

void ScratchCover::onDisable() {
    // Without this, enabling the cover again with the pointer held could draw a line from where it
    // was before.
    stroking_ = false;
    scratching_ = false;
    detach();
}

void ScratchCover::onDestroy() {
    detach();
    texture_.reset();
}

// --- drawing --------------------------------------------------------------------------

float ScratchCover::drawDepth() const { return transform().position().z; }

// The pixel buffers and lookBuilt_ stay, so the next draw can fill a new texture without painting
// the pattern again.
void ScratchCover::releaseGraphics() { texture_.reset(); }

// Needs a grid with cells, since the texel size divides by its sides; draw returns early for an
// empty one. At the largest grid, 4096x4096, each buffer takes 64 MiB.
void ScratchCover::buildLook(Graphics& graphics) {
    const int w = grid_.width(), h = grid_.height();
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    lookPixels_.assign(bytes, 0);
    shownPixels_.assign(bytes, 0);

    Pattern kind;
    if (!patternByName(pattern, kind)) kind = Pattern::Silver;  // warned about at start
    const float texelW = size.x / static_cast<float>(w), texelH = size.y / static_cast<float>(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            PatternSample s = sample(kind, (x + 0.5f) * texelW, (y + 0.5f) * texelH, size, x, y);
            std::uint8_t* p = &lookPixels_[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = toByte(s.rgb.r), p[1] = toByte(s.rgb.g), p[2] = toByte(s.rgb.b), p[3] = toByte(s.alpha);
        }

    // The hint: what lies below, faintly, fitted into the middle of the cover.
    const SDL_Surface* hint = nullptr;
    if (hintPicture.kind == PictureKind::Emoji) hint = graphics.emojiSurface(hintPicture.source);
    else if (hintPicture.kind == PictureKind::Png) hint = graphics.imageSurface(hintPicture.source);
    // readBilinear takes four bytes per pixel in r, g, b, a order, so a surface in another format
    // is not drawn.
    if (hint && hint->w > 0 && hint->h > 0 && hint->format->format == SDL_PIXELFORMAT_RGBA32) {
        // Fit in world units (texels may be a hair off square), then back to texels.
        float boxW = size.x * 0.7f, boxH = size.y * 0.7f;
        // A 100x100 hint on a 2x1 cover has a box of 1.4x0.7, so fit is 0.007 and the picture
        // 0.7x0.7 units, with left = 0.65 and top = 0.15.
        float fit = std::min(boxW / static_cast<float>(hint->w), boxH / static_cast<float>(hint->h));
        float worldW = hint->w * fit, worldH = hint->h * fit;
        float left = (size.x - worldW) / 2, top = (size.y - worldH) / 2;
        int x0 = std::max(0, static_cast<int>(std::floor(left / texelW)));
        int x1 = std::min(w, static_cast<int>(std::ceil((left + worldW) / texelW)));
        int y0 = std::max(0, static_cast<int>(std::floor(top / texelH)));
        int y1 = std::min(h, static_cast<int>(std::ceil((top + worldH) / texelH)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float u = ((x + 0.5f) * texelW - left) / fit, v = ((y + 0.5f) * texelH - top) / fit;
                // The rounded-out range can include texels whose centre lies just outside the
                // picture; reading those would smear its border.
                if (u < 0 || v < 0 || u > hint->w || v > hint->h) continue;
                float src[4];
                readBilinear(hint, u, v, src);
                float a = src[3] * kHintOpacity;
                std::uint8_t* p = &lookPixels_[(static_cast<std::size_t>(y) * w + x) * 4];
                // Blends colour alone; the cover's own alpha stays, so the hint does not make it
                // more or less opaque.
                for (int ch = 0; ch < 3; ++ch) p[ch] = toByte(lerp(p[ch] / 255.0f, src[ch], a));
            }
    } else if (!hintPicture.empty() && !hintPicture.isShape() && !hint) {
        log::warning("scratch cover '" + gameObject().path() + "': no hint picture '" + hintPicture.name() + "'");
    }
    lookBuilt_ = true;
}

void ScratchCover::refreshPixels(Graphics& graphics, const CellRect& changed) {
    const int w = grid_.width(), h = grid_.height();
    // One cell wider: covered cells next to rubbed ones fade a little, for a soft edge.
    const int x0 = std::max(0, changed.x0 - 1), x1 = std::min(w, changed.x1 + 1);
    const int y0 = std::max(0, changed.y0 - 1), y1 = std::min(h, changed.y1 + 1);
    if (x0 >= x1 || y0 >= y1) return;
    auto coveredAt = [&](int x, int y) {
        // Past the edge counts as covered: the rim stays crisp.
        return x < 0 || y < 0 || x >= w || y >= h || grid_.covered(x, y);
    };
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = grid_.row(y);
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            const std::uint8_t* look = &lookPixels_[i];
            std::uint8_t* out = &shownPixels_[i];
            // Rubbed texels keep the cover's colour at zero alpha so filtering does not
            // darken the edge.
            out[0] = look[0], out[1] = look[1], out[2] = look[2];
            if (!row[x]) {
                out[3] = 0;
                continue;
            }
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) around += coveredAt(x + dx, y + dy) ? 1 : 0;
            // The cell counts itself, so a covered one never drops below a ninth of its alpha.
            // With three of the nine rubbed, 255 becomes 255 * 6 / 9 = 170.
            out[3] = static_cast<std::uint8_t>(look[3] * around / 9);
        }
    }
    SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    // Passes the first changed texel with the full row's pitch, so the rectangle is read straight
    // out of the whole buffer without a copy.
    graphics.updateTexture(texture_, area, &shownPixels_[(static_cast<std::size_t>(y0) * w + x0) * 4], w * 4);
}

bool ScratchCover::stateKey(DrawHasher& key) const {
    // Rubbed cells wait for the next draw to reach the texture.
    if (grid_.cellCount() != 0 && (!texture_ || !grid_.dirtyRect().empty())) return false;
    key.add(size);
    key.add(cellsPerUnit);
    key.add(coverColor);
    key.text(pattern);
    // The kind takes the low half of the word and the sorting order the high half, so a change to
    // either one shows.
    key.word(static_cast<std::uint64_t>(hintPicture.kind) |
             static_cast<std::uint64_t>(static_cast<std::uint32_t>(sortingOrder)) << 32);
    key.text(hintPicture.source);
    return true;
}

void ScratchCover::draw(Graphics& graphics, const Camera& camera) {
    const int w = grid_.width(), h = grid_.height();
    if (grid_.cellCount() == 0) return;
    if (!texture_) {
        // A cover that shows nothing (a level's invisible rub tracker, or rubbed away) makes
        // its pixels only once it shows: they are the same then, and its level's first frame
        // does not pay for them.
        if (grid_.erasedCount() == grid_.cellCount() || coverColor.a <= 0) return;
        if (!lookBuilt_) buildLook(graphics);
        texture_ = graphics.createStreamingTexture(w, h);
        // The dirty rectangle has not been taken yet and texture_ is still null, so the next draw
        // tries again.
        if (!texture_) return;
        // Thrown away because the whole grid is refreshed next; left in place, it would upload the
        // same cells again and make stateKey return false once more.
        grid_.takeDirtyRect();
        refreshPixels(graphics, {0, 0, w, h});
    } else {
        // Done before the visibility test below, so a cover that no longer shows still clears its
        // dirty cells and stateKey can return true again.
        CellRect changed = grid_.takeDirtyRect();
        if (!changed.empty()) refreshPixels(graphics, changed);
    }
    if (grid_.erasedCount() == grid_.cellCount() || coverColor.a <= 0) return;

    Vec3 scale = transform().lossyScale();
    float ppu = camera.pixelsPerUnit();
    // Sizes use the absolute scale, and its sign goes into the flip flags below: 2 units at scale
    // -1.5 and 100 pixels per unit are 300 pixels wide, mirrored.
    float pw = size.x * std::abs(scale.x) * ppu, ph = size.y * std::abs(scale.y) * ppu;
    if (!(pw > 0) || !(ph > 0)) return;
    Vec2 centre = camera.worldToScreen(transform().position());
    SDL_FRect dst{centre.x - pw / 2, centre.y - ph / 2, pw, ph};
    // World angles turn counter-clockwise; the screen's turn clockwise.
    graphics.drawTexture(texture_.get(), dst, -transform().rotationZ(), coverColor, scale.x < 0, scale.y < 0);
}

}  // namespace platform
