#pragma once
// The drawing surface of the game: a 1080x1920 portrait canvas in logical pixels (origin
// top-left, y down). Every draw goes into the frame's draw list, which a backend plays:
// the game's own canvas (headless, with no display or video subsystem, or shown in a window
// without a GPU) or SDL's accelerated renderer in a letterboxed window.
//
// Fonts, text, emoji and PNG pictures are rasterised once and cached; texture handles
// handed out by the caches stay valid at least until the end of the frame (ask again each
// frame: a cache hit costs a hash lookup, no raster). Text textures hold white glyphs and
// are tinted at draw time.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/base/result.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/reference_screen.h"
#include "platform/render/canvas/canvas_textures.h"
#include "platform/render/canvas/soft_pixels.h"
#include "platform/render/draw/draw_hash.h"
#include "platform/render/draw/draw_list.h"
#include "platform/render/sdl/owned_surface.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"
#include "platform/render/window_drawing.h"
#include "platform/render/worker_pool.h"

namespace platform {

class EmojiArt;
class CanvasWindow;

// Rasterisation and load counts, so callers (and tests) can see that caches hold.
struct GraphicsStats {
    std::uint64_t textRasters = 0;
    std::uint64_t emojiRasters = 0;  // font glyphs and SVG rasters
    std::size_t emojiCacheEntries = 0;
    std::size_t emojiCacheBytes = 0;
    std::uint64_t imageLoads = 0;
    std::uint64_t fontOpens = 0;
    std::size_t textCacheEntries = 0;
    std::size_t textCacheBytes = 0;
    std::uint64_t textRastersAhead = 0;  // of textRasters: made for a screen not yet shown
    std::size_t textsHeld = 0;           // made ahead and not drawn yet
};

class Graphics {
public:
    static constexpr int kWidth = kReferenceScreenWidth;
    static constexpr int kHeight = kReferenceScreenHeight;
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
    static constexpr const char* kEmojiFont = "fonts/NotoColorEmoji.ttf";
    static constexpr int kEmojiRasterPx = 109;  // the one size of the colour bitmap strikes
    static constexpr const char* kEmojiFolder = "emoji";  // Twemoji SVGs, by code points
    static constexpr int kEmojiSurfacePx = 512;

    // Headless: software renderer on a 1080x1920 surface. Windowed: a resizable portrait
    // window fitted to the desktop. `assetsRoot` resolves asset-relative font and PNG paths.
    Graphics(bool headless, const std::string& windowTitle, std::string assetsRoot,
             WindowDrawing drawing = WindowDrawing::Auto);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // False when there is nothing to draw on (no canvas, no renderer); error() says why.
    // Drawing is then a no-op.
    bool ok() const { return renderer_ != nullptr || ownCanvas(); }
    const std::string& error() const { return error_; }
    bool headless() const { return headless_; }
    // The frames are drawn by the game's own rasteriser into its own canvas.
    bool ownCanvas() const { return canvasPixels_ != nullptr; }
    // The window shows the canvas (null: headless, or SDL's renderer draws the window).
    CanvasWindow* canvasWindow() const { return canvasWindow_.get(); }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    std::string resolveAsset(std::string_view path) const;

    // --- frame --------------------------------------------------------------------------
    void clear(Color c);
    // A frame of the render system: from beginFrame to finishFrame the draws are collected
    // and, on the game's own canvas, only the regions that differ from the last frame are
    // drawn again; SDL's renderer draws the frame whole. Draws outside a frame (after a
    // clear) are drawn when the canvas is next read or shown.
    void beginFrame(Color background);
    void finishFrame();
    // Every frame drawn whole, as before regions were tracked (benchmarks compare both).
    void setFullRedraw(bool on) { fullRedraw_ = on; }
    const DrawList::FrameStats& lastFrameStats() const { return drawList_.lastFrame(); }
    void present();  // windowed: shows the frame; headless: the surface keeps it
    // Carries out the drawing queued so far (present does too).
    void flush();
    // True when present waits for the display's next refresh (a vsync'd window).
    bool presentWaitsForDisplay() const { return presentWaits_; }
    // --- drawings kept from frame to frame ----------------------------------------------
    // While the frame's draws are collected, a drawable whose key is unchanged may take its
    // drawing of the last frame again instead of drawing (the render system does that).
    bool keepsDrawings() const { return collecting(); }
    // What every drawing depends on besides the drawable: the camera and the clip.
    void seedDrawKey(DrawHasher& key, const Camera& camera) const;
    // `kept` holds a span of the last frame drawn with `key`, and every texture in it is
    // the one it was (none changed or went away).
    bool canReplay(const KeptDrawing& kept, std::uint64_t key) const;
    // Takes the span again (canReplay first). Its fill tiles count as used this frame; the
    // drawable's key asked for its cached textures, which keeps those.
    void replay(KeptDrawing& kept);
    DrawList::Mark drawingMark() const { return drawList_.mark(); }
    void keepDrawing(KeptDrawing& kept, std::uint64_t key, const DrawList::Mark& from) const {
        drawList_.keep(kept, key, from);
    }
    bool sameAsKept(const KeptDrawing& kept, const DrawList::Mark& from) const { return drawList_.sameAsKept(kept, from); }
    // `kept` names a span of the last frame.
    bool keptFromLastFrame(const KeptDrawing& kept) const { return drawList_.hasKept(kept); }
    // --- a frame in which nothing changed ----------------------------------------------
    // What the canvas's pixels depend on besides the drawables: every texture made,
    // changed or let go, every recording begun. Taken after a frame is drawn.
    std::uint64_t frameStamp() const;
    // The canvas still shows the frame drawn when `stamp` was taken, and nothing it depends
    // on outside the drawables changed since: a frame with the same drawings may be kept
    // as it is, drawn not at all. Only where the target keeps its pixels (the game's own
    // canvas), never while the whole frame is drawn each time.
    bool holdsFrame(std::uint64_t stamp) const;
    // The frame is kept as it is: the last frame's statistics read "nothing redrawn".
    void keepFrame() { drawList_.keepFrame(); }
    // endFrame() after a kept frame: the caches heard of no use this frame, so they are not
    // trimmed by it (what is on screen would look unused); timed clean-ups go on.
    void endKeptFrame();
    // Draws into a 1080x1920 offscreen canvas instead of the window until switched back
    // (screenshots of SDL's window). The game's own canvas is read as it is.
    void setOffscreen(bool offscreen);

    // --- primitives (logical screen pixels) ---------------------------------------------
    // Rotation in degrees clockwise on screen, about the centre of `dst`.
    void drawTexture(const CachedTexture& tex, const SDL_FRect& dst, float angleDeg = 0,
                     Color tint = Color::white(), bool flipX = false, bool flipY = false);
    // Part `src` (texture pixels) of a texture into `dst`.
    void drawTextureRegion(const CachedTexture& tex, const SDL_Rect& src, const SDL_FRect& dst, float angleDeg = 0,
                           Color tint = Color::white(), bool flipX = false, bool flipY = false);
    // Textured triangles: `uv` 0..1 per point, one colour for all (tint).
    void drawTexturedTriangles(const CachedTexture& tex, std::span<const Vec2> points, std::span<const Vec2> uv,
                               std::span<const int> indices, Color tint = Color::white());
    void fillRect(const SDL_FRect& rect, Color c);
    void fillRoundedRect(const SDL_FRect& rect, float radius, Color c);
    void fillCircle(Vec2 center, float radius, Color c);
    // Ellipse with radii along its own axes, turned `angleDeg` clockwise.
    void fillEllipse(Vec2 center, float radiusX, float radiusY, float angleDeg, Color c);
    // Any simple polygon (either winding); convex ones as a fan, concave by ear clipping.
    // Edges get a one-pixel soft rim.
    void fillPolygon(std::span<const Vec2> points, Color c);
    // A stroked path whose width runs from `startWidth` to `endWidth` along its length,
    // with mitred joins (bevelled when sharp) and round caps.
    void drawPolyline(std::span<const Vec2> points, float startWidth, float endWidth, Color c);
    void drawRectOutline(const SDL_FRect& rect, float thickness, Color c);
    // A polygon already known to be convex (shape sprites): skips the convexity test.
    void fillConvexPolygon(std::span<const Vec2> points, Color c);

    // Outlines in local units around the origin (for shapes that turn and scale).
    static void roundedRectOutline(std::vector<Vec2>& out, Vec2 halfSize, float radius, int segmentsPerCorner);
    static void ellipseOutline(std::vector<Vec2>& out, Vec2 radii, int segments);
    // A sensible segment count for a curve of `radiusPx` screen pixels.
    static int curveSegments(float radiusPx);

    // --- text, emoji, pictures (cached) ---------------------------------------------------
    TTF_Font* font(std::string_view file, int px);
    CachedTexture textTexture(std::string_view utf8, const TextStyle& style);
    CachedTexture textTexture(std::string_view utf8, std::string_view fontFile, int px, bool bold = false,
                              bool italic = false);
    // Size in pixels of the text's texture (rasterised into the cache if not there yet).
    Vec2 measureText(std::string_view utf8, const TextStyle& style);
    Vec2 measureText(std::string_view utf8, std::string_view fontFile, int px, bool bold = false, bool italic = false);
    // Line height of a font at a size, in pixels.
    int lineHeight(std::string_view fontFile, int px);
    // A colour emoji (one glyph or sequence) for drawing `onScreenPx` pixels across: the
    // Twemoji SVG rasterised near that size (cached, bounded), or for a glyph without an
    // SVG the font's 109 px strike. Without a size, a raster of 109 px.
    CachedTexture emojiTexture(std::string_view utf8, float onScreenPx = kEmojiRasterPx);
    // The emoji's natural size in pixels (its aspect), without rasterising it at any size.
    Vec2 emojiSize(std::string_view utf8);
    // A PNG (asset-relative path, e.g. "art/card1.png").
    CachedTexture imageTexture(std::string_view assetPath);
    // CPU copies (RGBA32) of emoji (SVG at kEmojiSurfacePx) and PNG pictures, for masks
    // and composites.
    const SDL_Surface* emojiSurface(std::string_view utf8);
    // A new RGBA32 raster of the emoji's SVG, `px` pixels square, for a composite made at
    // the size it is drawn; null for a glyph without an SVG. The caller frees it.
    bool emojiHasArt(std::string_view utf8);
    OwnedSurface emojiRaster(std::string_view utf8, int px);
    const SDL_Surface* imageSurface(std::string_view assetPath);

    // --- pictures ahead of the screen that draws them ---------------------------------
    struct PictureNeed {
        bool emoji = true;   // else a PNG
        std::string source;  // the emoji text or the PNG's asset path
        float onScreenPx = kEmojiRasterPx;
        bool masked = false;  // drawn through a mask: its composite reads a raster of its own
    };
    // Pictures the next screen draws: rasterised one a frame from now on (the render system
    // asks for each), and kept through the emoji cache's trims until first drawn. Replaces
    // the pictures of an earlier call, whose holds end.
    void preparePictures(std::vector<PictureNeed> needs);
    // Rasterises the next picture of the list unless it is cached already; false when none is left.
    bool prepareNextPicture();
    std::size_t picturesToPrepare() const { return toPrepare_.size() - prepared_; }

    // --- texts ahead of the screen that draws them ------------------------------------
    using TextNeed = platform::TextNeed;
    // Texts the next screen draws: rasterised into the text cache one a frame (when no
    // picture is waiting), and kept through its trims until first drawn. Replaces the texts
    // of an earlier call, whose holds end; alsoPrepareTexts adds to the current list.
    void prepareTexts(std::vector<TextNeed> needs);
    void alsoPrepareTexts(std::vector<TextNeed> needs);
    // Rasterises the next text of the list unless it is cached already; false when none is left.
    bool prepareNextText();
    std::size_t textsToPrepare() const { return textsToPrepare_.size() - textsPrepared_; }

    void setTextCacheLimit(std::size_t maxEntries, std::size_t maxBytes);
    void setEmojiCacheLimit(std::size_t maxEntries, std::size_t maxBytes);
    const GraphicsStats& stats() const;
    // The renderer's threads (large redraws, screenshots), made when first asked for.
    WorkerPool& workers();

    // --- owned textures ---------------------------------------------------------------
    OwnedTexture createStreamingTexture(int w, int h);  // RGBA32
    // The size of a texture this renderer made; false for anything else.
    bool textureSize(Texture* tex, int& w, int& h) const;
    // Uploads `pixels` (RGBA32, `pitch` bytes a row) into `area` of a streaming texture.
    void updateTexture(OwnedTexture& tex, const SDL_Rect& area, const void* pixels, int pitch);
    // Limits drawing to a screen rect (null: the whole target), e.g. scrolling UI panels.
    void setClip(const SDL_Rect* rect);

    // --- read back ----------------------------------------------------------------------
    // The canvas as a new RGBA32 surface ; null on failure.
    OwnedSurface readPixels();
    // The canvas size in pixels (the window's output when drawing to the window).
    SDL_Point canvasSize() const;
    // Reads the canvas into `out`, a surface of canvasSize() in any 32-bit format; in the
    // canvas's own (BGRA32 bytes) it is a plain copy.
    bool readPixelsInto(SDL_Surface* out);
    Result<void> savePng(const std::string& path);
    // One canvas pixel (RGBA32 order); tests and probes.
    SDL_Color pixelAt(int x, int y);
    // One pixel of a texture of the game's own canvas; tests and probes.
    bool texelAt(Texture* tex, int x, int y, SDL_Color& out) const;

    // --- world to screen --------------------------------------------------------------
    static Vec2 worldToScreen(const Camera& camera, Vec3 world) { return camera.worldToScreen(world); }
    // Axis-aligned rect of `size` world units centred on `center`.
    static SDL_FRect worldRectToScreen(const Camera& camera, Vec3 center, Vec2 size);
    static float worldToPixels(const Camera& camera, float worldLength) { return worldLength * camera.pixelsPerUnit(); }

    // Trims the text cache to its limits (entries not used this frame go first). Called
    // after each presented frame.
    void endFrame();

    // Scratch space the drawing primitives reuse (no per-frame allocation).
    struct Scratch;

private:
    friend class OwnedTexture;
    bool makeCanvas();
    OwnedTexture createTexture(bool abgr, bool streaming, int w, int h, const char* what);
    // A texture of the backend: the canvas's own pixels, or SDL's (blended, linear).
    Texture* newTexture(bool abgr, bool streaming, int w, int h);
    bool uploadTexture(Texture* tex, const SDL_Rect* area, const void* pixels, int pitch);
    void destroyTexture(Texture* tex);
    // Draws collected outside a frame are drawn before the canvas is read or shown.
    void settle();
    struct TextKey {
        std::string text, font;
        int px, wrap;
        std::uint8_t flags;  // bold, italic, align
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyView {
        std::string_view text, font;
        int px, wrap;
        std::uint8_t flags;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(const TextKey& k) const {
            return (*this)(TextKeyView{k.text, k.font, k.px, k.wrap, k.flags});
        }
        std::size_t operator()(const TextKeyView& k) const;
    };
    struct TextEq {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::string_view(a.text) == std::string_view(b.text) &&
                   std::string_view(a.font) == std::string_view(b.font) && a.px == b.px && a.wrap == b.wrap &&
                   a.flags == b.flags;
        }
    };
    struct TextEntry {
        TextKey key;
        CachedTexture tex;
        std::uint64_t lastFrame = 0;
        bool held = false;  // made ahead: stays until first drawn
    };
    using TextList = std::list<TextEntry>;

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct PictureEntry {
        CachedTexture tex;
        OwnedSurface surface;  // RGBA32 copy, when kept
        bool failed = false;
        std::uint64_t lastUsed = 0;  // frame; an idle vector emoji's copy is let go
    };
    using PictureMap = std::unordered_map<std::string, PictureEntry, StringHash, std::equal_to<>>;

    static std::uint8_t textFlags(const TextStyle& s);
    static TextStyle drawnStyle(const TextStyle& style);
    // `file` when it names a file inside the assets folder, else the default font (warned once).
    std::string_view fontFile(std::string_view file);
    bool fitsOneRaster(TTF_Font* font);
    PictureEntry& emojiEntry(std::string_view utf8);
    // Rasterises a vector emoji at `px` into the cache (a miss of find).
    CachedTexture newEmojiTexture(std::string_view utf8, int px);
    PictureEntry& imageEntry(std::string_view assetPath, bool keepSurface);
    TTF_Font* styledFont(const TextStyle& style);
    CachedTexture makeTexture(SDL_Surface* surface);
    void geometry(Texture* tex, int vertexCount, int indexCount, int firstIndex = 0,
                  DrawBlend blend = DrawBlend::Blend);
    // Every draw reaches the frame's draw list through these three.
    void submitCopy(const CachedTexture& tex, const DrawRect* src, const DrawRectF& dst, double angle, int flip,
                    DrawColor tint);
    void submitGeometry(Texture* tex, const DrawVertex* vertices, int vertexCount, const int* indices,
                        int indexCount, DrawBlend blend);
    void submitFill(const DrawRectF& rect, DrawColor color, DrawBlend blend);
    void record();  // a draw outside a frame starts a recording of its own
    bool collecting() const { return drawList_.recording(); }
    const DrawRect* clipRect() const { return hasClip_ ? &clip_ : nullptr; }
    std::uint64_t revisionOf(Texture* tex) const;
    void touched(Texture* tex);  // its pixels changed (or it is new)
    void forget(Texture* tex);
    // Builds the fill's triangles and hands them (and its plain inside) to the draw list.
    void appendFeatheredFill(std::span<const Vec2> points, bool convex, DrawColor color);
    void evictText(bool keepThisFrame);
    void releaseHeldTexts();
    void trimEmoji();
    void dropIdleEmojiCopies();

    bool headless_;
    bool presentWaits_ = false;
    std::string assetsRoot_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    void* canvasPixels_ = nullptr;          // headless: the canvas surface's pixels
    SDL_Texture* offscreen_ = nullptr;      // windowed screenshots
    std::unique_ptr<CanvasWindow> canvasWindow_;
    std::shared_ptr<Graphics*> alive_;  // owned textures reach the renderer through it
    bool ttfStarted_ = false;
    bool videoStarted_ = false;
    bool offscreenActive_ = false;
    bool fullRedraw_ = false;
    bool hasClip_ = false;
    bool immediate_ = false;  // the recording was started by a draw outside a frame
    DrawRect clip_{0, 0, 0, 0};
    DrawColor background_{0, 0, 0, 255};
    DrawList drawList_;
    std::unique_ptr<CanvasTextures> canvasTextures_;  // the game's own canvas
    std::unique_ptr<DrawTarget> target_;              // what plays the draw list
    std::unordered_map<Texture*, std::uint64_t> revisions_;
    // Textures updated in part since the last finished frame: from which revision to which.
    struct TextureChange {
        Texture* texture;
        std::uint64_t from, to;
        SDL_Rect area;
    };
    std::vector<TextureChange> changes_;
    soft::PixelView canvasView_;  // headless: the canvas surface's pixels
    std::uint64_t revisionCounter_ = 0;

    // One face per font file, switched to the size asked for: a face per size held the
    // file's tables and glyph caches once for every size text was fitted at.
    struct Face {
        TTF_Font* font = nullptr;  // null: the file could not be opened (warned once)
        int px = 0;
        bool useDefault = false;  // a refused name: the default font stands in
    };
    std::unordered_map<std::string, Face, StringHash, std::equal_to<>> faces_;
    // Font file -> its bold face ("" when the family has none: bold is synthesised).
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> boldFaces_;
    TTF_Font* emojiFont_ = nullptr;
    bool emojiFontFailed_ = false;
    TextList textLru_;  // most recently used first
    std::unordered_map<TextKey, TextList::iterator, TextHash, TextEq> textIndex_;
    std::size_t textLimitEntries_ = 512;
    std::size_t textLimitBytes_ = 4u << 20;  // a few screens of text; typed texts pass through
    std::vector<TextNeed> textsToPrepare_;
    std::size_t textsPrepared_ = 0;
    PictureMap emoji_;  // per glyph: the font raster, or the SVG surface for masks
    std::unique_ptr<EmojiArt> emojiArt_;
    PictureMap images_;
    std::vector<PictureNeed> toPrepare_;
    std::size_t prepared_ = 0;
    // Vector emoji rasters made ahead for masked composites: each composite asking takes a
    // copy; a few seconds after the last one is taken they go.
    struct PreparedRaster {
        std::string glyph;
        int px = 0;
        OwnedSurface surface;
        std::uint64_t lastTaken = 0;  // frame; 0 while none was taken
    };
    std::vector<PreparedRaster> preparedRasters_;
    void dropPreparedRasters(bool all);
    mutable GraphicsStats stats_;
    std::uint64_t frame_ = 1;

    std::unique_ptr<Scratch> scratch_;
    std::unique_ptr<WorkerPool> workers_;
    std::string cString_;  // NUL-terminated copy for SDL_ttf, reused
};

}  // namespace platform
