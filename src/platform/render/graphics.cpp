/*
 * Gathers draw calls into a recorded list and plays it onto either a pixel canvas held in memory
 * or an SDL renderer. The canvas serves headless runs and windows that would otherwise be drawn in
 * software. Draws made between beginFrame and finishFrame form one frame; a draw outside one opens
 * a recording of its own, which settle closes before pixels are presented or read. Texture uploads
 * take a fresh number from one shared counter, and kept drawings, copies and the frame stamp
 * compare those numbers to tell whether old pixels still hold.
 */
#include "platform/render/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <SDL_image.h>

#include "platform/core/log.h"
#include "platform/render/canvas/canvas_target.h"
#include "platform/render/graphics_parts.h"
#include "platform/render/pictures/emoji_art.h"
#include "platform/render/sdl/sdl_target.h"
#include "platform/render/game_window.h"
#include "platform/render/pictures/png_writer.h"
#include "platform/render/text/text_wrap.h"
#include "platform/render/window/canvas_window.h"
#include "platform/core/relative_path.h"

namespace platform {


// --- OwnedTexture --------------------------------------------------------------------------

OwnedTexture::OwnedTexture(OwnedTexture&& o) noexcept : tex_(o.tex_), owner_(std::move(o.owner_)) {
    // The moved weak owner already keeps the source from destroying the texture; clearing the
    // handle also keeps it from looking as if it still had one.
    o.tex_ = {};
}

OwnedTexture& OwnedTexture::operator=(OwnedTexture&& o) noexcept {
    // Without this test a self-assignment would reset the handle first and then copy the emptied
    // value.
    if (this != &o) {
        reset();
        tex_ = o.tex_;
        owner_ = std::move(o.owner_);
        o.tex_ = {};
    }
    return *this;
}

// Goes through the owning Graphics, so the texture's revision and pending change records are
// dropped along with it. Once that owner has expired only the handle is cleared. A second call
// finds no texture and does nothing.
void OwnedTexture::reset() {
    // A destroyed renderer has already freed its textures.
    if (tex_.texture)
        if (std::shared_ptr<Graphics*> owner = owner_.lock()) (*owner)->destroyTexture(tex_.texture);
    tex_ = {};
    owner_.reset();
}

// --- set-up ------------------------------------------------------------------------------

namespace {

// Where SDL's accelerated renderer would draw in software after all: its own software
// renderer, or OpenGL on a software rasteriser (Mesa's llvmpipe, as under Xvfb).
bool drawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // A renderer that cannot be asked counts as hardware, and is kept.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || SDL_strcasecmp(info.name, "software") == 0) return true;
    // Comparing six letters takes in the OpenGL ES names as well; other back ends are taken to be
    // hardware without a closer look.
    if (SDL_strncasecmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up through SDL, so the program itself need not link to an OpenGL library. A missing
    // function leaves the name null, and the answer is then false.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    return name && (SDL_strstr(name, "llvmpipe") || SDL_strstr(name, "softpipe") || SDL_strstr(name, "Software"));
}

}  // namespace

// Builds from the bottom up: pixels, the view over them, the texture store, then the target that
// is handed both. The destructor takes them down in the opposite order. On failure error_ holds
// the reason and there is no target.
bool Graphics::makeCanvas() {
    // Zeroed by the system page by page as it is first drawn on: a headless run that takes
    // no pictures never holds the 8 MB (SDL's own surfaces clear theirs at once).
    canvasPixels_ = SDL_calloc(static_cast<size_t>(kWidth) * kHeight, 4);
    if (!canvasPixels_) {
        error_ = "cannot make the canvas: out of memory";
        return false;
    }
    canvasView_ = soft::PixelView{static_cast<std::uint32_t*>(canvasPixels_), kWidth, kHeight, kWidth, false};
    canvasTextures_ = std::make_unique<CanvasTextures>();
    target_ = std::make_unique<CanvasTarget>(canvasView_, *canvasTextures_, &workers());
    return true;
}

// Failures are kept in error_ and logged at the end instead of thrown, so the object exists either
// way and the other methods test ok() first.
Graphics::Graphics(bool headless, const std::string& windowTitle, std::string assetsRoot, WindowDrawing drawing)
    : headless_(headless), assetsRoot_(std::move(assetsRoot)), scratch_(std::make_unique<Scratch>()) {
    emojiArt_ = std::make_unique<EmojiArt>(resolveAsset(kEmojiFolder));
    if (headless_) {
        makeCanvas();
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("cannot start video: ") + SDL_GetError();
        } else {
            videoStarted_ = true;
            // This size stands in when the display gives none: 90% of 800 is 720 high, and 720 * 9
            // / 16 makes it 405 wide.
            SDL_Rect usable{0, 0, 1280, 800};
            SDL_GetDisplayUsableBounds(0, &usable);
            int h = static_cast<int>(usable.h * 0.9f);
            int w = h * 9 / 16;
            // A narrow display is fitted by width instead. With 400 by 800 usable, 405 exceeds
            // 360, so the window becomes 360 by 360 * 16 / 9 = 640. Multiplying before dividing
            // matters, since 16 / 9 alone is 1 in whole numbers.
            if (w > usable.w * 0.9f) {
                w = static_cast<int>(usable.w * 0.9f);
                h = w * 16 / 9;
            }
            // The smallest size is 9:16 too, so the shape survives on a tiny display, even where
            // the window then outgrows the usable area.
            w = std::max(w, 180), h = std::max(h, 320);
            // Where SDL would draw in software, the game's own canvas is shown instead.
            const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
            bool canvas = drawing == WindowDrawing::Canvas ||
                          (drawing == WindowDrawing::Auto &&
                           (CanvasWindow::preferred() || (driver && SDL_strcasecmp(driver, "software") == 0)));
            if (!canvas) {
                window_ = openGameWindow(windowTitle, w, h, true);
                if (window_)
                    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                                    SDL_RENDERER_TARGETTEXTURE);
                // What SDL really gives is known only after the renderer exists, so Auto tries it
                // and then backs out. The renderer goes before the window it draws in, and both
                // pointers are cleared because the canvas path opens a new window and the checks
                // below read them.
                if (drawing == WindowDrawing::Auto && (!renderer_ || drawsInSoftware(renderer_))) {
                    if (renderer_) SDL_DestroyRenderer(renderer_);
                    if (window_) SDL_DestroyWindow(window_);
                    renderer_ = nullptr, window_ = nullptr;
                    canvas = true;
                } else if (window_ && !renderer_) {
                    // Reached only when the caller did not leave the choice to Auto: SDL's
                    // software renderer is then accepted rather than switching to the canvas.
                    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                }
            }
            if (canvas) {
                // The window's own pixels, put straight on the display (no OpenGL texture between).
                SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
                window_ = openGameWindow(windowTitle, w, h, false);
                // If the canvas cannot be made, canvasWindow_ stays null and the missing renderer
                // is reported below.
                if (window_ && makeCanvas()) canvasWindow_ = std::make_unique<CanvasWindow>(window_);
            }
            // The canvas window draws without an SDL renderer: only the other path needs one.
            if (!window_) {
                error_ = std::string("cannot open the window: ") + SDL_GetError();
            } else if (!canvasWindow_ && !renderer_) {
                // An error already set by makeCanvas is the real cause, so it is not overwritten.
                if (error_.empty()) error_ = std::string("cannot create a renderer: ") + SDL_GetError();
            } else if (!canvasWindow_) {
                // Drawing stays in canvas units whatever the window's size; SDL scales it and
                // keeps the proportions.
                SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
                target_ = std::make_unique<SdlTarget>(renderer_);
                drawList_.setCompares(false);  // drawn whole every frame
                SDL_RendererInfo info;
                // Asking for vsync does not guarantee it, so the flag is read back from the
                // renderer that was made.
                if (SDL_GetRendererInfo(renderer_, &info) == 0) presentWaits_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            }
        }
    }
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Owned textures keep a weak link to this pointer. It holds the object's address, so the
    // object must stay in place while they exist.
    if (ok()) alive_ = std::make_shared<Graphics*>(this);
    // Missing text support is only a warning: error_ stays as it was and drawing goes on without
    // it.
    if (TTF_Init() == 0) ttfStarted_ = true;
    else log::warning(std::string("text is unavailable: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    if (!error_.empty()) log::error(error_);
}

Graphics::~Graphics() {
    // Comes first, so that any owned texture released from here on finds no owner and leaves its
    // texture to the back end.
    alive_.reset();
    dropPreparedRasters(true);
    emojiArt_.reset();
    emoji_.clear();
    images_.clear();
    for (auto& [file, face] : faces_)
        if (face.font) TTF_CloseFont(face.font);
    if (emojiFont_) TTF_CloseFont(emojiFont_);
    canvasWindow_.reset();
    // The backend frees every texture it made (caches, offscreen canvas, owned textures).
    target_.reset();
    // The target was given a reference to this store, so the store may go only after it.
    canvasTextures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // The canvas view points into this memory, so it outlives the window presenter and the target
    // that use it.
    SDL_free(canvasPixels_);
    // The fonts had to be closed above, while the library was still running.
    if (ttfStarted_) TTF_Quit();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A path starting with a slash is used as it is; any other is joined to the root, so "a.png" under
// "assets" gives "assets/a.png".
std::string Graphics::resolveAsset(std::string_view path) const {
    if (!path.empty() && path.front() == '/') return std::string(path);
    std::string out = assetsRoot_;
    out += '/';
    out += path;
    return out;
}

// --- frame -------------------------------------------------------------------------------

void Graphics::clear(Color c) {
    if (!ok()) return;
    // A clear drops what the frame drew so far; outside a frame it starts a recording.
    if (!collecting()) immediate_ = true;
    // Remembered because record() starts later recordings on the same background.
    background_ = geometry::drawColor(c);
    drawList_.begin(kWidth, kHeight, background_);
}

// Lets a draw work outside a frame: it opens a recording marked immediate_, which settle may
// close. While one is open this does nothing, so the draws after it join the same recording.
void Graphics::record() {
    if (collecting()) return;
    immediate_ = true;
    drawList_.begin(kWidth, kHeight, background_);
}

// Closes only a recording that a loose draw or clear opened. One begun by beginFrame stays open
// until its own finishFrame.
void Graphics::settle() {
    if (immediate_ && collecting()) finishFrame();
}

void Graphics::beginFrame(Color background) {
    if (!ok()) return;
    immediate_ = false;
    background_ = geometry::drawColor(background);
    drawList_.begin(kWidth, kHeight, background_);
}

void Graphics::finishFrame() {
    // With no recording open there is nothing to play, so a repeated call is harmless.
    if (!ok() || !drawList_.recording()) return;
    immediate_ = false;
    drawList_.finish(*target_, fullRedraw_);
    // These records describe steps since the last finished recording, and that has now been drawn.
    changes_.clear();
    // The window takes corners, not sizes: a region at 10, 20 that is 30 by 40 is passed as 10,
    // 20, 40, 60.
    if (canvasWindow_)
        for (const DrawRect& r : drawList_.lastRegions()) canvasWindow_->changed({r.x, r.y, r.x + r.w, r.y + r.h});
}

// Zero means no texture, or one without a recorded revision; touched() raises the counter before
// using it, so it does not hand out zero.
std::uint64_t Graphics::revisionOf(Texture* tex) const {
    if (!tex) return 0;
    auto it = revisions_.find(tex);
    return it == revisions_.end() ? 0 : it->second;
}

// One counter serves every texture, so a number is not used twice. A new texture at a freed one's
// address therefore cannot pass for the old one.
void Graphics::touched(Texture* tex) {
    if (tex) revisions_[tex] = ++revisionCounter_;
}

void Graphics::forget(Texture* tex) {
    ++revisionCounter_;  // a kept frame may show it
    revisions_.erase(tex);
    // A later texture may get the same address and must not inherit the old one's changed area.
    std::erase_if(changes_, [&](const TextureChange& c) { return c.texture == tex; });
}

// The streaming flag matters to SDL textures only. Null means failure, and a caller that keeps the
// result must call touched() to give it its first revision.
Texture* Graphics::newTexture(bool abgr, bool streaming, int w, int h) {
    if (canvasTextures_) return canvasTextures_->create(w, h, abgr);
    if (!renderer_) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, abgr ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888,
                                       streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return SdlTarget::ours(t);
}

// A null area means the whole texture, and the pitch is in bytes. The revision is left alone:
// callers must call touched(), or kept drawings would go on showing the old texels.
bool Graphics::uploadTexture(Texture* tex, const SDL_Rect* area, const void* pixels, int pitch) {
    if (!tex) return false;
    if (canvasTextures_) {
        soft::PixelView v;
        if (!canvasTextures_->texels(tex, v)) return false;
        canvasTextures_->update(tex, area ? drawRect(*area) : DrawRect{0, 0, v.width, v.height}, pixels, pitch);
        return true;
    }
    return SDL_UpdateTexture(SdlTarget::sdl(tex), area, pixels, pitch) == 0;
}

bool Graphics::textureSize(Texture* tex, int& w, int& h) const {
    if (!tex) return false;
    if (canvasTextures_) {
        soft::PixelView v;
        if (!canvasTextures_->texels(tex, v)) return false;
        w = v.width, h = v.height;
        return true;
    }
    return renderer_ && SDL_QueryTexture(SdlTarget::sdl(tex), nullptr, nullptr, &w, &h) == 0;
}

void Graphics::destroyTexture(Texture* tex) {
    if (!tex) return;
    forget(tex);
    if (canvasTextures_) canvasTextures_->destroy(tex);
    else SDL_DestroyTexture(SdlTarget::sdl(tex));
}

// Mixes in what decides where a drawing lands apart from its own arguments. The clip flag is
// hashed separately, so having no clip differs from having one.
void Graphics::seedDrawKey(DrawHasher& key, const Camera& camera) const {
    key.add(camera.orthographicSize);
    key.add(camera.screenSize);
    key.add(camera.z);
    key.add(camera.centre);
    key.word(hasClip_);
    if (hasClip_) key.add(clip_);
}

// Each texture must still have the revision it was recorded with: recorded at 7 and since uploaded
// as 9, the drawing is refused. A destroyed texture now reads as 0 and fails too, without its
// pointer being followed.
bool Graphics::canReplay(const KeptDrawing& kept, std::uint64_t key) const {
    if (!collecting() || kept.key != key || !drawList_.hasKept(kept)) return false;
    for (const DrawList::Command& c : drawList_.keptCommands(kept))
        if (c.texture && revisionOf(c.texture) != c.revision) return false;
    return true;
}

// Expects canReplay to have just agreed. The textures are marked as used in this frame because
// replaying skips the drawing code that would otherwise do so.
void Graphics::replay(KeptDrawing& kept) {
    for (const DrawList::Command& c : drawList_.keptCommands(kept))
        if (c.texture) scratch_->usedAgain(c.texture, frame_);
    drawList_.replay(kept);
}

void Graphics::submitCopy(const CachedTexture& tex, const DrawRect* src, const DrawRectF& dst, double angle, int flip,
                          DrawColor tint) {
    // Tested before record(), so a rejected draw does not open a recording.
    if (!inRange(dst) || !std::isfinite(angle)) return;
    record();
    // A change record helps only if it ends at this revision. For a record from 4 to 6 drawn at 6,
    // the list learns that the texels differ from revision 4 only inside the recorded area.
    const std::uint64_t revision = revisionOf(tex.texture);
    if (drawList_.copy(tex.texture, revision, src, tex.w, tex.h, dst, angle, flip, tint, clipRect()))
        for (const TextureChange& change : changes_)
            if (change.texture == tex.texture && change.to == revision)
                drawList_.changedTexels(change.from, drawRect(change.area));
}

void Graphics::submitGeometry(Texture* tex, const DrawVertex* vertices, int vertexCount, const int* indices,
                              int indexCount, DrawBlend blend) {
    // One vertex out of range drops the whole mesh, again before any recording is opened. A null
    // texture is allowed and has revision 0.
    if (vertexCount <= 0 || indexCount <= 0) return;
    for (int i = 0; i < vertexCount; ++i)
        if (!inRange(vertices[i].position.x) || !inRange(vertices[i].position.y)) return;
    record();
    drawList_.geometry(tex, revisionOf(tex), vertices, vertexCount, indices, indexCount, blend, clipRect());
}

void Graphics::submitFill(const DrawRectF& rect, DrawColor color, DrawBlend blend) {
    if (!inRange(rect)) return;
    record();
    drawList_.fill(rect, color, blend, clipRect());
}

// A frame begun with beginFrame must be finished first; settle leaves it open, and its draws would
// not be shown.
void Graphics::present() {
    if (!ok()) return;
    settle();
    if (canvasWindow_) canvasWindow_->present(canvasView_);
    else if (renderer_) SDL_RenderPresent(renderer_);
}

void Graphics::flush() {
    settle();
    if (renderer_) SDL_RenderFlush(renderer_);
}

// Does nothing on the canvas, which is already off the screen. The texture is made at the first
// request and kept for later ones; if it cannot be made, drawing stays on the window.
void Graphics::setOffscreen(bool offscreen) {
    if (!renderer_ || ownCanvas()) return;
    if (offscreen && !offscreen_) {
        offscreen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        if (!offscreen_) log::warning(std::string("no offscreen canvas: ") + SDL_GetError());
    }
    offscreenActive_ = offscreen && offscreen_;
    SDL_SetRenderTarget(renderer_, offscreenActive_ ? offscreen_ : nullptr);
    // What the list remembers of the last frame lies on the other target, so it cannot be built
    // upon here.
    drawList_.invalidate();
}

// Null removes the clip but leaves the old rectangle in clip_, so hasClip_ has to be tested before
// reading it.
void Graphics::setClip(const SDL_Rect* rect) {
    hasClip_ = rect != nullptr;
    if (rect) clip_ = drawRect(*rect);
}

// Changes whenever a texture is touched or forgotten, or the list's count of recordings moves on.
std::uint64_t Graphics::frameStamp() const {
    DrawHasher h;
    h.word(revisionCounter_);
    h.word(drawList_.recordings());
    return h.value();
}

// True while the target still shows the frame the stamp was taken for, with nothing being recorded
// and no full redraw due.
bool Graphics::holdsFrame(std::uint64_t stamp) const {
    return ok() && !collecting() && !fullRedraw_ && !target_->drawsWhole() && drawList_.holdsLastFrame() &&
           stamp == frameStamp();
}

void Graphics::endKeptFrame() {
    ++frame_;
    dropIdleEmojiCopies();
}

void Graphics::endFrame() {
    ++frame_;
    evictText(false);
    trimEmoji();
    dropIdleEmojiCopies();
}

CachedTexture Graphics::makeTexture(SDL_Surface* surface) {
    if (!surface || !ok()) return {};
    Texture* t = nullptr;
    if (canvasTextures_) {
        // The canvas keeps ARGB8888 and RGBA32 pixels as they are; anything else becomes ARGB8888.
        const Uint32 format = surface->format->format;
        // The pixels of a surface that must be locked cannot simply be read, so it is converted
        // even when its format would do.
        const bool asIs = (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888) && !SDL_MUSTLOCK(surface);
        // Owns the converted copy until the upload below is done; when the surface is used
        // directly it holds nothing.
        OwnedSurface converted(asIs ? nullptr : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_Surface* argb = asIs ? surface : converted.get();
        if (argb) {
            t = newTexture(argb->format->format == SDL_PIXELFORMAT_ABGR8888, false, argb->w, argb->h);
            if (t) uploadTexture(t, nullptr, argb->pixels, argb->pitch);
        }
    } else if (SDL_Texture* sdl = SDL_CreateTextureFromSurface(renderer_, surface)) {
        SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
        t = SdlTarget::ours(sdl);
    }
    if (!t) {
        log::warning(std::string("cannot make a texture: ") + SDL_GetError());
        return {};
    }
    touched(t);
    return {t, surface->w, surface->h};
}

// Made at the first call. makeCanvas calls it straight away, as the canvas target draws with the
// pool.
WorkerPool& Graphics::workers() {
    if (!workers_) workers_ = std::make_unique<WorkerPool>();
    return *workers_;
}

// The cache figures are filled in on each call, into the one object returned by reference: copy it
// to compare two moments.
const GraphicsStats& Graphics::stats() const {
    stats_.textCacheEntries = textLru_.size();
    stats_.emojiCacheEntries = emojiArt_->entries();
    stats_.emojiCacheBytes = emojiArt_->bytes();
    return stats_;
}

// --- owned textures ------------------------------------------------------------------------

OwnedTexture Graphics::createTexture(bool abgr, bool streaming, int w, int h, const char* what) {
    // Returned empty on a bad size or a failure, so callers test the handle.
    OwnedTexture out;
    if (!ok() || w <= 0 || h <= 0) return out;
    Texture* t = newTexture(abgr, streaming, w, h);
    if (!t) {
        log::warning(std::string("cannot create ") + what + ": " + (canvasTextures_ ? "out of memory" : SDL_GetError()));
        return out;
    }
    touched(t);
    out.tex_ = {t, w, h};
    out.owner_ = alive_;
    return out;
}

OwnedTexture Graphics::createStreamingTexture(int w, int h) {
    // RGBA32 names a byte order, and matches ABGR8888 only on little-endian machines. The abgr
    // flag passed below depends on that, so other machines stop at compile time.
    static_assert(SDL_PIXELFORMAT_RGBA32 == SDL_PIXELFORMAT_ABGR8888, "RGBA32 is ABGR8888 on this machine");
    return createTexture(true, true, w, h, "a texture");
}

void Graphics::updateTexture(OwnedTexture& tex, const SDL_Rect& area, const void* pixels, int pitch) {
    if (!tex || area.w <= 0 || area.h <= 0) return;
    uploadTexture(tex.texture(), &area, pixels, pitch);
    Texture* t = tex.texture();
    // Read before touched() replaces it: the change record needs the revision that the new area is
    // measured against.
    const std::uint64_t before = revisionOf(t);
    if (!ownCanvas()) {  // no draw list to tell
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
        // Consecutive updates merge. Revision 4 to 5 over columns 0 to 9, then 5 to 6 over columns
        // 20 to 29, becomes 4 to 6 over columns 0 to 29, including the untouched gap.
        SDL_UnionRect(&it->area, &area, &it->area);
        it->to = revisionOf(t);
    } else {
        // The record's end also stays at its old revision, which is not given out again, so
        // submitCopy cannot match it and later updates land here too until the list is cleared.
        it->from = 0;  // changed some other way too: no knowing what
    }
}

// --- read back -----------------------------------------------------------------------------

SDL_Point Graphics::canvasSize() const {
    SDL_Point size{kWidth, kHeight};
    // Drawn straight to a window, the picture has the window's own pixel size; the canvas and the
    // offscreen texture keep the fixed one.
    if (renderer_ && !ownCanvas() && !offscreenActive_) SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
    return size;
}

bool Graphics::readPixelsInto(SDL_Surface* out) {
    if (!ok() || !out) return false;
    settle();
    const SDL_Point size = canvasSize();
    // The surface must match canvasSize() exactly, as nothing is scaled here. A window resized
    // since the surface was made ends in false.
    if (out->w != size.x || out->h != size.y) return false;
    const int read = ownCanvas() ? SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888, canvasPixels_, kWidth * 4,
                                                     out->format->format, out->pixels, out->pitch)
                                 : SDL_RenderReadPixels(renderer_, nullptr, out->format->format, out->pixels, out->pitch);
    if (read != 0) {
        log::warning(std::string("cannot read the canvas: ") + SDL_GetError());
        return false;
    }
    return true;
}

OwnedSurface Graphics::readPixels() {
    if (!ok()) return nullptr;
    const SDL_Point size = canvasSize();
    OwnedSurface s(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s || !readPixelsInto(s.get())) return nullptr;
    return s;
}

Result<void> Graphics::savePng(const std::string& path) {
    OwnedSurface s = readPixels();
    if (!s) return Error{ErrorKind::Io, "cannot read the canvas"};
    return PngWriter::write(s.get(), path);
}

SDL_Color Graphics::pixelAt(int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    if (!ok()) return c;
    settle();
    if (ownCanvas()) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return c;
        // Canvas pixels hold alpha in the top byte, then red, green and blue: 0xFF336699 gives red
        // 0x33, green 0x66, blue 0x99 and alpha 0xFF.
        const std::uint32_t p = canvasView_.pixels[static_cast<std::size_t>(y) * kWidth + x];
        return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), static_cast<Uint8>(p >> 24)};
    }
    SDL_Rect r{x, y, 1, 1};
    Uint8 px[4] = {0, 0, 0, 0};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4) == 0) c = {px[0], px[1], px[2], px[3]};
    return c;
}

// Works on the canvas only; with an SDL renderer it returns false and leaves the output alone. The
// view's pitch counts pixels, not bytes, and toArgb brings both channel orders to one layout
// before the split.
bool Graphics::texelAt(Texture* tex, int x, int y, SDL_Color& out) const {
    soft::PixelView v;
    if (!canvasTextures_ || !canvasTextures_->texels(tex, v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return false;
    const std::uint32_t p = soft::toArgb(v.pixels[static_cast<std::size_t>(y) * v.pitch + x], v.abgr);
    out = {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), static_cast<Uint8>(p >> 24)};
    return true;
}

SDL_FRect Graphics::worldRectToScreen(const Camera& camera, Vec3 center, Vec2 size) {
    Vec2 c = camera.worldToScreen(center);
    float ppu = camera.pixelsPerUnit();
    // Absolute values keep a mirrored, negative size from giving a negative rectangle. At 10
    // pixels per unit, a size of 2 by -1 centred on 100, 50 gives 90, 45, 20, 10.
    float w = std::fabs(size.x) * ppu, h = std::fabs(size.y) * ppu;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

}  // namespace platform
