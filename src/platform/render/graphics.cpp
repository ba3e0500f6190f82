#include "platform/render/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <SDL_image.h>

#include "platform/core/log.h"
#include "platform/render/emoji_art.h"
#include "platform/render/game_window.h"
#include "platform/render/png_writer.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFeather = 1.0f;  // soft rim of filled shapes and lines, in pixels
constexpr std::size_t kMaxTextureChanges = 64;

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 normalized(Vec2 v) {
    float len = v.length();
    return len > 1e-6f ? Vec2{v.x / len, v.y / len} : Vec2{0, 0};
}

float signedArea(std::span<const Vec2> p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

bool isConvex(std::span<const Vec2> p) {
    size_t n = p.size();
    if (n < 4) return true;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        float c = cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
        if (std::fabs(c) < 1e-4f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

}  // namespace

// Vertex and index buffers the primitives fill; they only grow.
struct Graphics::Scratch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<Vec2> points;
    std::vector<Vec2> normals;
    std::vector<int> ring;      // ear clipping: remaining polygon vertices
    std::vector<float> along;   // polyline: width parameter per kept point
    std::vector<Vec2> kept;     // polyline: points without repeats
    std::vector<Vec2> cap;

    // Tiles of one translucent colour each, copied over the inside of translucent fills. An
    // unscaled copy blends through the same blitter as the software renderer's triangles (a
    // rectangle fill rounds differently), so the pixels match the triangles' to the bit.
    struct Tile {
        SDL_Color color{};
        OwnedTexture texture;
        std::uint64_t lastUsed = 0;
    };
    // Set while a rounded rectangle is filled: its band meets the tiles without a pixel blended
    // twice; an ellipse's long fan triangles leave a few rim pixels covered twice.
    bool tiledInside = false;
    static constexpr int kTileSide = 128;
    static constexpr std::size_t kMaxTiles = 24;
    std::vector<Tile> tiles;
    std::vector<Uint32> tilePixels;

    const CachedTexture* tileOf(Graphics& g, SDL_Color c);
    // A kept drawing taken again uses its tiles this frame as well.
    void usedAgain(SDL_Texture* texture, std::uint64_t frame) {
        for (Tile& t : tiles)
            if (t.texture.texture() == texture) t.lastUsed = frame;
    }
    void blendRect(Graphics& g, const SDL_Rect& area, SDL_Color c);
};

const CachedTexture* Graphics::Scratch::tileOf(Graphics& g, SDL_Color c) {
    auto same = [&](const Tile& t) { return t.color.r == c.r && t.color.g == c.g && t.color.b == c.b && t.color.a == c.a; };
    auto it = std::find_if(tiles.begin(), tiles.end(), same);
    if (it == tiles.end()) {
        OwnedTexture tex = g.createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTileSide, kTileSide,
                                           "a fill tile");
        if (!tex) return nullptr;
        tilePixels.assign(static_cast<std::size_t>(kTileSide) * kTileSide,
                          Uint32{c.a} << 24 | Uint32{c.r} << 16 | Uint32{c.g} << 8 | Uint32{c.b});
        SDL_UpdateTexture(tex.texture(), nullptr, tilePixels.data(), kTileSide * 4);
        // This frame's draws may still refer to a tile: only one left unused since is replaced.
        it = std::min_element(tiles.begin(), tiles.end(),
                              [](const Tile& a, const Tile& b) { return a.lastUsed < b.lastUsed; });
        if (tiles.size() < kMaxTiles || it == tiles.end() || it->lastUsed >= g.frame_) {
            it = tiles.insert(tiles.end(), Tile{});
        } else {
            g.forget(it->texture.texture());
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
        g.submitFill(SDL_FRect{float(area.x), float(area.y), float(area.w), float(area.h)}, c, SDL_BLENDMODE_BLEND);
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

// --- OwnedTexture --------------------------------------------------------------------------

OwnedTexture::OwnedTexture(OwnedTexture&& o) noexcept : tex_(o.tex_), rendererAlive_(std::move(o.rendererAlive_)) {
    o.tex_ = {};
}

OwnedTexture& OwnedTexture::operator=(OwnedTexture&& o) noexcept {
    if (this != &o) {
        reset();
        tex_ = o.tex_;
        rendererAlive_ = std::move(o.rendererAlive_);
        o.tex_ = {};
    }
    return *this;
}

void OwnedTexture::reset() {
    // A destroyed renderer has already freed its textures.
    if (tex_.texture && !rendererAlive_.expired()) SDL_DestroyTexture(tex_.texture);
    tex_ = {};
    rendererAlive_.reset();
}

// --- set-up ------------------------------------------------------------------------------

Graphics::Graphics(bool headless, const std::string& windowTitle, std::string assetsRoot)
    : headless_(headless), assetsRoot_(std::move(assetsRoot)), scratch_(std::make_unique<Scratch>()) {
    emojiArt_ = std::make_unique<EmojiArt>(resolveAsset(kEmojiFolder));
    if (headless_) {
        // Zeroed by the system page by page as it is first drawn on: a headless run that takes
        // no pictures never holds the 8 MB (SDL's own surfaces clear theirs at once).
        canvasPixels_ = SDL_calloc(static_cast<size_t>(kWidth) * kHeight, 4);
        if (canvasPixels_)
            canvasSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(canvasPixels_, kWidth, kHeight, 32, kWidth * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
        if (!canvasSurface_) error_ = std::string("cannot create the canvas surface: ") + SDL_GetError();
        else if (!(renderer_ = SDL_CreateSoftwareRenderer(canvasSurface_)))
            error_ = std::string("cannot create the software renderer: ") + SDL_GetError();
        else {
            canvasView_ = soft::PixelView{static_cast<std::uint32_t*>(canvasPixels_), kWidth, kHeight, kWidth, false};
            drawList_.drawInto(&canvasView_, &texels_);
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("cannot start video: ") + SDL_GetError();
        } else {
            videoStarted_ = true;
            SDL_Rect usable{0, 0, 1280, 800};
            SDL_GetDisplayUsableBounds(0, &usable);
            int h = static_cast<int>(usable.h * 0.9f);
            int w = h * 9 / 16;
            if (w > usable.w * 0.9f) {
                w = static_cast<int>(usable.w * 0.9f);
                h = w * 16 / 9;
            }
            // Asked for the software renderer, the window needs no OpenGL at all.
            const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
            const bool software = driver && SDL_strcasecmp(driver, "software") == 0;
            window_ = openGameWindow(windowTitle, std::max(w, 180), std::max(h, 320), !software);
            if (!window_) {
                error_ = std::string("cannot open the window: ") + SDL_GetError();
            } else {
                renderer_ = SDL_CreateRenderer(window_, -1,
                                               SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
                if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                if (!renderer_) error_ = std::string("cannot create a renderer: ") + SDL_GetError();
                else SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
                SDL_RendererInfo info;
                if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
                    presentWaits_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            }
        }
    }
    // Benchmarks run the game the first way too, to measure both in one go.
    if (const char* b = std::getenv("WOBBLE_RENDER_BASELINE")) setBaseline(std::string_view(b) == "1");
    if (renderer_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        alive_ = std::make_shared<int>(1);
    }
    if (TTF_Init() == 0) ttfStarted_ = true;
    else log::warning(std::string("text is unavailable: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    if (!error_.empty()) log::error(error_);
}

Graphics::~Graphics() {
    alive_.reset();
    emojiArt_.reset();
    for (auto* map : {&emoji_, &images_})
        for (auto& [name, e] : *map)
            if (e.surface) SDL_FreeSurface(e.surface);
    for (auto& [file, face] : faces_)
        if (face.font) TTF_CloseFont(face.font);
    if (emojiFont_) TTF_CloseFont(emojiFont_);
    // The renderer frees every texture it made (caches, offscreen canvas, owned textures).
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (canvasSurface_) SDL_FreeSurface(canvasSurface_);
    SDL_free(canvasPixels_);
    if (ttfStarted_) TTF_Quit();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Graphics::resolveAsset(std::string_view path) const {
    if (!path.empty() && path.front() == '/') return std::string(path);
    std::string out = assetsRoot_;
    out += '/';
    out += path;
    return out;
}

// --- frame -------------------------------------------------------------------------------

void Graphics::clear(Color c) {
    if (!renderer_) return;
    SDL_Color s = toSdl(c);
    if (collecting()) {
        drawList_.begin(kWidth, kHeight, s);  // a clear drops what the frame drew so far
        return;
    }
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderClear(renderer_);
}

void Graphics::beginFrame(Color background) {
    if (!renderer_) return;
    // Only a canvas that keeps its pixels between frames can be redrawn in parts.
    if (headless_ && !baseline_ && !targetActive_) drawList_.begin(kWidth, kHeight, toSdl(background));
    else clear(background);
}

void Graphics::finishFrame() {
    if (!renderer_ || !drawList_.recording()) return;
    drawList_.finish(renderer_, fullRedraw_);
    changes_.clear();
    if (hasClip_) SDL_RenderSetClipRect(renderer_, &clip_);
}

std::uint64_t Graphics::revisionOf(SDL_Texture* tex) const {
    if (!tex) return 0;
    auto it = revisions_.find(tex);
    return it == revisions_.end() ? 0 : it->second;
}

void Graphics::touched(SDL_Texture* tex) {
    if (tex) revisions_[tex] = ++revisionCounter_;
}

void Graphics::forget(SDL_Texture* tex) {
    revisions_.erase(tex);
    std::erase_if(changes_, [&](const TextureChange& c) { return c.texture == tex; });
    texels_.views.erase(tex);
}

bool Graphics::Texels::texels(SDL_Texture* texture, soft::PixelView& out) const {
    auto it = views.find(texture);
    if (it == views.end()) return false;
    out = it->second;
    return true;
}

SDL_Texture* Graphics::newTexture(Uint32 format, int access, int w, int h) {
    const bool readable = headless_ && access != SDL_TEXTUREACCESS_TARGET &&
                          (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888);
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, readable ? SDL_TEXTUREACCESS_STREAMING : access, w, h);
    if (!t) return nullptr;
    texels_.views.erase(t);  // a texture made where a destroyed one was
    void* pixels = nullptr;
    int pitch = 0;
    if (readable && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        // The software renderer's texture is a surface; its pixels stay put while it lives.
        SDL_UnlockTexture(t);
        if (pitch % 4 == 0)
            texels_.views[t] = soft::PixelView{static_cast<std::uint32_t*>(pixels), w, h, pitch / 4,
                                               format == SDL_PIXELFORMAT_ABGR8888};
    }
    return t;
}

void Graphics::seedDrawKey(DrawHasher& key, const Camera& camera) const {
    key.add(camera.orthographicSize);
    key.add(camera.screenSize);
    key.add(camera.z);
    key.add(camera.centre);
    key.word(hasClip_);
    if (hasClip_) key.add(clip_);
}

bool Graphics::canReplay(const KeptDrawing& kept, std::uint64_t key) const {
    if (!collecting() || kept.key != key || !drawList_.hasKept(kept)) return false;
    for (const DrawList::Command& c : drawList_.keptCommands(kept))
        if (c.texture && revisionOf(c.texture) != c.revision) return false;
    return true;
}

void Graphics::replay(KeptDrawing& kept) {
    for (const DrawList::Command& c : drawList_.keptCommands(kept))
        if (c.texture) scratch_->usedAgain(c.texture, frame_);
    drawList_.replay(kept);
}

void Graphics::submitCopy(const CachedTexture& tex, const SDL_Rect* src, const SDL_FRect& dst, double angle, int flip,
                          SDL_Color tint) {
    if (collecting()) {
        const std::uint64_t revision = revisionOf(tex.texture);
        if (drawList_.copy(tex.texture, revision, src, tex.w, tex.h, dst, angle, flip, tint, clipRect()))
            for (const TextureChange& change : changes_)
                if (change.texture == tex.texture && change.to == revision) drawList_.changedTexels(change.from, change.area);
        return;
    }
    SDL_SetTextureColorMod(tex.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex.texture, tint.a);
    SDL_RenderCopyExF(renderer_, tex.texture, src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Graphics::submitGeometry(SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount, SDL_BlendMode blend) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (collecting()) {
        drawList_.geometry(tex, revisionOf(tex), vertices, vertexCount, indices, indexCount, blend, clipRect());
        return;
    }
    if (!tex) SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_RenderGeometry(renderer_, tex, vertices, vertexCount, indices, indexCount);
    if (!tex && blend != SDL_BLENDMODE_BLEND) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Graphics::submitFill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend) {
    if (collecting()) {
        drawList_.fill(rect, color, blend, clipRect());
        return;
    }
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_RenderFillRectF(renderer_, &rect);
    if (blend != SDL_BLENDMODE_BLEND) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Graphics::present() {
    if (!renderer_) return;
    if (!headless_) SDL_RenderPresent(renderer_);
    else SDL_RenderFlush(renderer_);
}

void Graphics::flush() {
    if (renderer_) SDL_RenderFlush(renderer_);
}

void Graphics::setOffscreen(bool offscreen) {
    if (!renderer_ || headless_) return;
    if (offscreen && !offscreen_) {
        offscreen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        if (!offscreen_) log::warning(std::string("no offscreen canvas: ") + SDL_GetError());
    }
    offscreenActive_ = offscreen && offscreen_;
    SDL_SetRenderTarget(renderer_, offscreenActive_ ? offscreen_ : nullptr);
    drawList_.invalidate();
}

void Graphics::setTarget(OwnedTexture* target) {
    if (!renderer_) return;
    SDL_Texture* t = target && target->texture() ? target->texture() : (offscreenActive_ ? offscreen_ : nullptr);
    SDL_SetRenderTarget(renderer_, t);
    // Draws into a texture happen at once; the texture then shows changed pictures.
    targetActive_ = target && target->texture();
    if (targetActive_) touched(target->texture());
}

void Graphics::setClip(const SDL_Rect* rect) {
    hasClip_ = rect != nullptr;
    if (rect) clip_ = *rect;
    if (renderer_) SDL_RenderSetClipRect(renderer_, rect);
}

void Graphics::setBaseline(bool on) {
    baseline_ = on;
    if (!on) return;
    textLimitBytes_ = 64u << 20;
    emojiArt_->setLimits(160, 96u << 20);
}

// Emoji textures the cache lets go are forgotten here too, so a kept drawing naming one is redrawn.
void Graphics::trimEmoji() {
    emojiArt_->trim(frame_, [this](SDL_Texture* t) { forget(t); });
}

void Graphics::endFrame() {
    ++frame_;
    evictText(false);
    trimEmoji();
    dropIdleEmojiCopies();
}

// A vector emoji's 512 px copy (a megabyte) serves masks and hints while its level plays;
// levels later it is only weight. It is rasterised again if asked for again.
void Graphics::dropIdleEmojiCopies() {
    constexpr std::uint64_t kIdleFrames = 600;  // ten seconds of play
    if (baseline_ || frame_ % 64 != 0) return;
    for (auto it = emoji_.begin(); it != emoji_.end();) {
        PictureEntry& e = it->second;
        // Font glyphs keep theirs: it backs their texture, and masked sprites read it in place.
        if (!e.tex && e.surface && e.lastUsed + kIdleFrames < frame_) {
            SDL_FreeSurface(e.surface);
            it = emoji_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- primitives --------------------------------------------------------------------------

void Graphics::drawTexture(const CachedTexture& tex, const SDL_FRect& dst, float angleDeg, Color tint, bool flipX,
                           bool flipY) {
    if (!renderer_ || !tex.texture || tint.a <= 0) return;
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    submitCopy(tex, nullptr, dst, angleDeg, flip, toSdl(tint));
}

void Graphics::drawTextureRegion(const CachedTexture& tex, const SDL_Rect& src, const SDL_FRect& dst, float angleDeg,
                                 Color tint, bool flipX, bool flipY) {
    if (!renderer_ || !tex.texture || tint.a <= 0) return;
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    submitCopy(tex, &src, dst, angleDeg, flip, toSdl(tint));
}

void Graphics::drawTexturedTriangles(const CachedTexture& tex, std::span<const Vec2> points, std::span<const Vec2> uv,
                                     std::span<const int> indices, Color tint) {
    if (!renderer_ || !tex.texture || points.size() != uv.size() || tint.a <= 0) return;
    SDL_Color c = toSdl(tint);
    auto& v = scratch_->vertices;
    v.clear();
    for (size_t i = 0; i < points.size(); ++i)
        v.push_back(SDL_Vertex{{points[i].x, points[i].y}, c, {uv[i].x, uv[i].y}});
    submitGeometry(tex.texture, v.data(), static_cast<int>(v.size()), indices.data(), static_cast<int>(indices.size()),
                   SDL_BLENDMODE_BLEND);
}

void Graphics::geometry(SDL_Texture* tex, int vertexCount, int indexCount, int firstIndex, SDL_BlendMode blend) {
    submitGeometry(tex, scratch_->vertices.data(), vertexCount, scratch_->indices.data() + firstIndex, indexCount, blend);
}

void Graphics::fillRect(const SDL_FRect& rect, Color c) {
    if (!renderer_ || c.a <= 0) return;
    SDL_Color s = toSdl(c);
    // Opaque needs no blending; on the software renderer that is the difference between a
    // plain fill and a read-modify-write of every pixel.
    const bool opaque = s.a == 255 && !baseline_;
    submitFill(rect, s, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Graphics::drawRectOutline(const SDL_FRect& r, float t, Color c) {
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

int Graphics::curveSegments(float radiusPx) {
    int n = static_cast<int>(std::ceil(2 * kPi * std::fabs(radiusPx) / 5.0f));
    return std::clamp(n, 12, 160);
}

void Graphics::ellipseOutline(std::vector<Vec2>& out, Vec2 radii, int segments) {
    out.clear();
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({radii.x * std::cos(a), radii.y * std::sin(a)});
    }
}

void Graphics::roundedRectOutline(std::vector<Vec2>& out, Vec2 half, float radius, int segmentsPerCorner) {
    out.clear();
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    if (radius <= 0 || segmentsPerCorner < 1) {
        out.push_back({-half.x, -half.y});
        out.push_back({half.x, -half.y});
        out.push_back({half.x, half.y});
        out.push_back({-half.x, half.y});
        return;
    }
    const Vec2 centres[4] = {{half.x - radius, half.y - radius},
                             {-half.x + radius, half.y - radius},
                             {-half.x + radius, -half.y + radius},
                             {half.x - radius, -half.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            float a = (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(segmentsPerCorner)) * kPi * 0.5f;
            out.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
}

void Graphics::fillRoundedRect(const SDL_FRect& rect, float radius, Color c) {
    if (!renderer_ || c.a <= 0) return;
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
    if (!renderer_ || c.a <= 0 || rx <= 0 || ry <= 0) return;
    auto& pts = scratch_->cap;
    ellipseOutline(pts, {rx, ry}, curveSegments(std::max(rx, ry)));
    float a = angleDeg * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
    for (auto& p : pts) p = Vec2{center.x + p.x * cs - p.y * sn, center.y + p.x * sn + p.y * cs};
    fillConvexPolygon(pts, c);
}

void Graphics::fillPolygon(std::span<const Vec2> points, Color c) {
    if (!renderer_ || c.a <= 0 || points.size() < 3) return;
    appendFeatheredFill(points, isConvex(points), toSdl(c));
}

void Graphics::fillConvexPolygon(std::span<const Vec2> points, Color c) {
    if (!renderer_ || c.a <= 0 || points.size() < 3) return;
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
    const bool opaque = color.a == 255 && !baseline_;
    SDL_Rect hole{0, 0, 0, 0};
    if (convex && baseline_) {
        for (size_t i = 1; i + 1 < n; ++i) {
            idx.push_back(inner(0));
            idx.push_back(inner(i));
            idx.push_back(inner(i + 1));
        }
    } else if (convex && (opaque || s.tiledInside) && appendHoleBand(n, orient, hole)) {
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
        if (opaque) submitFill(SDL_FRect{float(hole.x), float(hole.y), float(hole.w), float(hole.h)}, color, SDL_BLENDMODE_NONE);
        else s.blendRect(*this, hole, color);
    }
    if (!opaque) {
        geometry(nullptr, vertexCount, static_cast<int>(idx.size()));
        return;
    }
    // An opaque inside needs no blending: written straight. Only the soft rim is blended.
    geometry(nullptr, vertexCount, solidCount, 0, SDL_BLENDMODE_NONE);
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
    if (!renderer_ || c.a <= 0 || points.empty()) return;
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

// --- fonts and text ------------------------------------------------------------------------

std::size_t Graphics::TextHash::operator()(const TextKeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    h = h * 1000003u ^ std::hash<std::string_view>{}(k.font);
    h = h * 1000003u ^ static_cast<std::size_t>(k.px);
    h = h * 1000003u ^ static_cast<std::size_t>(k.wrap);
    h = h * 1000003u ^ k.flags;
    return h;
}

TTF_Font* Graphics::font(std::string_view file, int px) {
    if (!ttfStarted_ || px <= 0) return nullptr;
    auto it = faces_.find(file);
    if (it == faces_.end()) {
        std::string path = resolveAsset(file);
        TTF_Font* f = TTF_OpenFont(path.c_str(), px);
        ++stats_.fontOpens;
        if (!f) log::warning("cannot open font " + path + ": " + TTF_GetError());
        it = faces_.emplace(std::string(file), Face{f, px}).first;
    }
    Face& face = it->second;
    if (!face.font) return nullptr;
    if (face.px != px) {
        // Opening a face sets its size the same way, so the glyphs come out the same.
        if (TTF_SetFontSize(face.font, px) != 0) {
            log::warning("cannot size font " + std::string(file) + " at " + std::to_string(px) + " px: " + TTF_GetError());
            return nullptr;
        }
        face.px = px;
    }
    return face.font;
}

std::uint8_t Graphics::textFlags(const TextStyle& s) {
    return static_cast<std::uint8_t>((s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (static_cast<int>(s.align) << 2));
}

// Bold prefers the family's bold face ("X.ttf" -> "X-Bold.ttf") over synthetic emboldening.
TTF_Font* Graphics::styledFont(const TextStyle& style) {
    TTF_Font* f = nullptr;
    bool synthBold = style.bold;
    if (style.bold) {
        auto it = boldFaces_.find(style.font);
        if (it == boldFaces_.end()) {
            std::string boldFile;
            if (style.font.size() > 4 && style.font.substr(style.font.size() - 4) == ".ttf") {
                boldFile = std::string(style.font.substr(0, style.font.size() - 4)) + "-Bold.ttf";
                std::error_code ec;
                if (!std::filesystem::exists(resolveAsset(boldFile), ec)) boldFile.clear();
            }
            it = boldFaces_.emplace(std::string(style.font), std::move(boldFile)).first;
        }
        if (!it->second.empty()) {
            f = font(it->second, style.px);
            if (f) synthBold = false;
        }
    }
    if (!f) f = font(style.font, style.px);
    if (!f) return nullptr;
    int flags = (synthBold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
    if (TTF_GetFontStyle(f) != flags) TTF_SetFontStyle(f, flags);
    int align = style.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_LEFT;
    if (TTF_GetFontWrappedAlign(f) != align) TTF_SetFontWrappedAlign(f, align);
    return f;
}

CachedTexture Graphics::makeTexture(SDL_Surface* surface) {
    if (!surface || !renderer_) return {};
    SDL_Texture* t = nullptr;
    const Uint32 format = surface->format->format;
    if (headless_ && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888) && !SDL_MUSTLOCK(surface)) {
        t = newTexture(format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
        if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
            forget(t);
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    } else {
        t = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    if (!t) {
        log::warning(std::string("cannot make a texture: ") + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    touched(t);
    return {t, surface->w, surface->h};
}

namespace {

TextStyle styleOf(std::string_view fontFile, int px, bool bold, bool italic) {
    TextStyle style;
    style.font = fontFile;
    style.px = px;
    style.bold = bold;
    style.italic = italic;
    return style;
}

}  // namespace

CachedTexture Graphics::textTexture(std::string_view utf8, std::string_view fontFile, int px, bool bold, bool italic) {
    return textTexture(utf8, styleOf(fontFile, px, bold, italic));
}

CachedTexture Graphics::textTexture(std::string_view utf8, const TextStyle& style) {
    if (!renderer_ || utf8.empty()) return {};
    TextKeyView key{utf8, style.font, style.px, style.wrapWidth, textFlags(style)};
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        textLru_.splice(textLru_.begin(), textLru_, it->second);
        it->second->lastFrame = frame_;
        return it->second->tex;
    }
    CachedTexture tex;
    if (TTF_Font* f = styledFont(style)) {
        cString_.assign(utf8);
        const SDL_Color white{255, 255, 255, 255};
        bool multiLine = style.wrapWidth > 0 || utf8.find('\n') != std::string_view::npos;
        SDL_Surface* s = multiLine ? TTF_RenderUTF8_Blended_Wrapped(f, cString_.c_str(), white, std::max(style.wrapWidth, 0))
                                   : TTF_RenderUTF8_Blended(f, cString_.c_str(), white);
        ++stats_.textRasters;
        if (s) {
            tex = makeTexture(s);
            SDL_FreeSurface(s);
        }
    }
    textLru_.push_front(TextEntry{TextKey{std::string(utf8), std::string(style.font), style.px, style.wrapWidth,
                                          key.flags},
                                  tex, frame_});
    textIndex_.emplace(textLru_.front().key, textLru_.begin());
    stats_.textCacheBytes += static_cast<std::size_t>(tex.w) * static_cast<std::size_t>(tex.h) * 4;
    evictText(true);
    return tex;
}

void Graphics::evictText(bool keepThisFrame) {
    while (!textLru_.empty() &&
           (textLru_.size() > textLimitEntries_ || stats_.textCacheBytes > textLimitBytes_)) {
        TextEntry& last = textLru_.back();
        if (keepThisFrame && last.lastFrame >= frame_) break;  // still possibly held by a caller this frame
        if (last.tex.texture) {
            forget(last.tex.texture);
            SDL_DestroyTexture(last.tex.texture);
        }
        stats_.textCacheBytes -= static_cast<std::size_t>(last.tex.w) * static_cast<std::size_t>(last.tex.h) * 4;
        textIndex_.erase(last.key);
        textLru_.pop_back();
    }
}

void Graphics::setTextCacheLimit(std::size_t maxEntries, std::size_t maxBytes) {
    textLimitEntries_ = std::max<std::size_t>(maxEntries, 1);
    textLimitBytes_ = maxBytes;
    evictText(true);
}

const GraphicsStats& Graphics::stats() const {
    stats_.textCacheEntries = textLru_.size();
    stats_.emojiCacheEntries = emojiArt_->entries();
    stats_.emojiCacheBytes = emojiArt_->bytes();
    return stats_;
}

Vec2 Graphics::measureText(std::string_view utf8, std::string_view fontFile, int px, bool bold, bool italic) {
    return measureText(utf8, styleOf(fontFile, px, bold, italic));
}

Vec2 Graphics::measureText(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return {0, 0};
    TextKeyView key{utf8, style.font, style.px, style.wrapWidth, textFlags(style)};
    if (auto it = textIndex_.find(key); it != textIndex_.end())
        return {static_cast<float>(it->second->tex.w), static_cast<float>(it->second->tex.h)};
    // One line is sized without rasterising: SDL_ttf sizes the surface of a render with
    // the same measurement, so layout and drawn texture agree to the pixel. Layouts try
    // every growing prefix of a line; rasterising each kept them all in the cache.
    bool multiLine = style.wrapWidth > 0 || utf8.find('\n') != std::string_view::npos;
    if (!multiLine && !baseline_) {
        TTF_Font* f = renderer_ ? styledFont(style) : nullptr;
        if (!f) return {0, 0};
        cString_.assign(utf8);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, cString_.c_str(), &w, &h) == 0) return {static_cast<float>(w), static_cast<float>(h)};
    }
    CachedTexture t = textTexture(utf8, style);
    return {static_cast<float>(t.w), static_cast<float>(t.h)};
}

int Graphics::lineHeight(std::string_view fontFile, int px) {
    TTF_Font* f = font(fontFile, px);
    return f ? TTF_FontLineSkip(f) : px;
}

// --- emoji and pictures --------------------------------------------------------------------

Graphics::PictureEntry& Graphics::emojiEntry(std::string_view utf8) {
    if (auto it = emoji_.find(utf8); it != emoji_.end()) return it->second;
    PictureEntry e;
    if (emojiArt_->has(utf8)) {
        ++stats_.emojiRasters;
        e.surface = emojiArt_->rasterise(utf8, kEmojiSurfacePx);
        e.failed = !e.surface;
        return emoji_.emplace(std::string(utf8), e).first->second;
    }
    if (!emojiFont_ && !emojiFontFailed_ && ttfStarted_) {
        std::string path = resolveAsset(kEmojiFont);
        emojiFont_ = TTF_OpenFont(path.c_str(), kEmojiRasterPx);
        ++stats_.fontOpens;
        if (!emojiFont_) {
            emojiFontFailed_ = true;
            log::warning("cannot open the emoji font " + path + ": " + TTF_GetError());
        }
    }
    if (emojiFont_ && !utf8.empty()) {
        cString_.assign(utf8);
        SDL_Surface* s = TTF_RenderUTF8_Blended(emojiFont_, cString_.c_str(), SDL_Color{255, 255, 255, 255});
        ++stats_.emojiRasters;
        e.surface = toRgba(s);
        if (e.surface) e.tex = makeTexture(e.surface);
    }
    e.failed = !e.tex;
    if (e.failed && emojiFont_) log::warning("cannot draw the emoji \"" + std::string(utf8) + "\"");
    return emoji_.emplace(std::string(utf8), e).first->second;
}

Graphics::PictureEntry& Graphics::imageEntry(std::string_view assetPath, bool keepSurface) {
    auto it = images_.find(assetPath);
    if (it != images_.end() && (!keepSurface || it->second.surface || it->second.failed)) return it->second;
    if (it == images_.end()) it = images_.emplace(std::string(assetPath), PictureEntry{}).first;
    PictureEntry& e = it->second;
    std::string path = resolveAsset(assetPath);
    SDL_Surface* s = toRgba(IMG_Load(path.c_str()));
    ++stats_.imageLoads;
    if (!s) {
        e.failed = true;
        log::warning("cannot load picture " + path + ": " + IMG_GetError());
        return e;
    }
    if (!e.tex) e.tex = makeTexture(s);
    if (keepSurface) e.surface = s;
    else SDL_FreeSurface(s);
    return e;
}

CachedTexture Graphics::emojiTexture(std::string_view utf8, float onScreenPx) {
    if (!renderer_ || utf8.empty()) return {};
    if (!emojiArt_->has(utf8)) return emojiEntry(utf8).tex;
    const int px = EmojiArt::stepPx(onScreenPx);
    if (const EmojiArt::Texture* hit = emojiArt_->find(utf8, px, frame_)) return {hit->texture, hit->w, hit->h};
    SDL_Surface* raster = emojiArt_->rasterise(utf8, px);
    ++stats_.emojiRasters;
    CachedTexture tex = makeTexture(raster);
    if (raster) SDL_FreeSurface(raster);
    // A broken file is remembered as an empty entry, not rasterised again every frame.
    const EmojiArt::Texture& kept = emojiArt_->insert(utf8, px, {tex.texture, tex.w, tex.h}, frame_);
    trimEmoji();
    return {kept.texture, kept.w, kept.h};
}

Vec2 Graphics::emojiSize(std::string_view utf8) {
    if (emojiArt_->has(utf8)) return {static_cast<float>(kEmojiRasterPx), static_cast<float>(kEmojiRasterPx)};
    CachedTexture tex = emojiEntry(utf8).tex;
    return {static_cast<float>(tex.w), static_cast<float>(tex.h)};
}

void Graphics::setEmojiCacheLimit(std::size_t maxEntries, std::size_t maxBytes) {
    emojiArt_->setLimits(maxEntries, maxBytes);
    trimEmoji();
}
const SDL_Surface* Graphics::emojiSurface(std::string_view utf8) {
    PictureEntry& e = emojiEntry(utf8);
    e.lastUsed = frame_;
    return e.surface;
}
bool Graphics::emojiHasArt(std::string_view utf8) { return emojiArt_->has(utf8); }
SDL_Surface* Graphics::emojiRaster(std::string_view utf8, int px) {
    if (!emojiArt_->has(utf8)) return nullptr;
    ++stats_.emojiRasters;
    return emojiArt_->rasterise(utf8, px);
}
CachedTexture Graphics::imageTexture(std::string_view assetPath) { return imageEntry(assetPath, false).tex; }
const SDL_Surface* Graphics::imageSurface(std::string_view assetPath) { return imageEntry(assetPath, true).surface; }

// --- owned textures ------------------------------------------------------------------------

OwnedTexture Graphics::createTexture(Uint32 format, int access, int w, int h, const char* what) {
    OwnedTexture out;
    if (!renderer_ || w <= 0 || h <= 0) return out;
    SDL_Texture* t = newTexture(format, access, w, h);
    if (!t) {
        log::warning(std::string("cannot create ") + what + ": " + SDL_GetError());
        return out;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    touched(t);
    out.tex_ = {t, w, h};
    out.rendererAlive_ = alive_;
    return out;
}

OwnedTexture Graphics::createStreamingTexture(int w, int h) {
    return createTexture(SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h, "a texture");
}

OwnedTexture Graphics::createTargetTexture(int w, int h) {
    return createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h, "a render target");
}

void Graphics::updateTexture(OwnedTexture& tex, const SDL_Rect& area, const void* pixels, int pitch) {
    if (!tex || area.w <= 0 || area.h <= 0) return;
    SDL_UpdateTexture(tex.texture(), &area, pixels, pitch);
    SDL_Texture* t = tex.texture();
    const std::uint64_t before = revisionOf(t);
    if (!headless_ || baseline_) {  // no draw list to tell
        touched(t);
        return;
    }
    // What changed since the frame before is kept, so a copy of it redraws only that.
    auto it = std::find_if(changes_.begin(), changes_.end(), [&](const TextureChange& c) { return c.texture == t; });
    touched(t);
    if (it == changes_.end()) {
        // Runs that draw no frames never clear them: a few dozen at most, then whole redraws.
        if (changes_.size() >= kMaxTextureChanges) changes_.clear();
        changes_.push_back(TextureChange{t, before, revisionOf(t), area});
    } else if (it->to == before) {
        SDL_UnionRect(&it->area, &area, &it->area);
        it->to = revisionOf(t);
    } else {
        it->from = 0;  // changed some other way too: no knowing what
    }
}

// --- read back -----------------------------------------------------------------------------

SDL_Point Graphics::canvasSize() const {
    SDL_Point size{kWidth, kHeight};
    if (renderer_ && !headless_ && !offscreenActive_) SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
    return size;
}

bool Graphics::readPixelsInto(SDL_Surface* out) {
    if (!renderer_ || !out) return false;
    const SDL_Point size = canvasSize();
    if (out->w != size.x || out->h != size.y) return false;
    if (SDL_RenderReadPixels(renderer_, nullptr, out->format->format, out->pixels, out->pitch) != 0) {
        log::warning(std::string("cannot read the canvas: ") + SDL_GetError());
        return false;
    }
    return true;
}

SDL_Surface* Graphics::readPixels() {
    if (!renderer_) return nullptr;
    const SDL_Point size = canvasSize();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (!readPixelsInto(s)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Graphics::savePng(const std::string& path, std::string* error) {
    SDL_Surface* s = readPixels();
    if (!s) {
        if (error) *error = "cannot read the canvas";
        return false;
    }
    bool ok = true;
    if (baseline_) {
        ok = IMG_SavePNG(s, path.c_str()) == 0;
        if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
    } else {
        ok = PngWriter::write(s, path, error);
    }
    SDL_FreeSurface(s);
    return ok;
}

SDL_Color Graphics::pixelAt(int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    if (!renderer_) return c;
    SDL_Rect r{x, y, 1, 1};
    Uint8 px[4] = {0, 0, 0, 0};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4) == 0) c = {px[0], px[1], px[2], px[3]};
    return c;
}

SDL_FRect Graphics::worldRectToScreen(const Camera& camera, Vec3 center, Vec2 size) {
    Vec2 c = camera.worldToScreen(center);
    float ppu = camera.pixelsPerUnit();
    float w = std::fabs(size.x) * ppu, h = std::fabs(size.y) * ppu;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

}  // namespace platform
