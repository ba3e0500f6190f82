/*
 * Keeps an SDL window showing a software canvas by scaling the canvas into window pixels and
 * sending them on. Changed boxes collect in a pending list between presents, or a single flag asks
 * for the whole window. A present refits the scaler when the window or canvas size differs from
 * the stored one, then sends either the scaled picture with its black border or just the window
 * area each pending box reaches, and clears both records. On X11 the pixels travel through a small
 * reusable band; where that cannot be set up, the same state drives SDL's window surface. Pointer
 * positions go back through the same scaler fit.
 */
#include "platform/render/window/canvas_window.h"

#include <algorithm>

#include "platform/render/sdl/owned_surface.h"

#include <SDL_syswm.h>  // last: on X it brings Xlib's macros

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

// Xlib as SDL uses it, reached through the library SDL already loaded (nothing is linked
// for it, and a headless run never loads it). A band of the window's width is scaled into
// and put on the window; the display keeps the window's pixels.
struct CanvasWindow::Bands {
    using CreateGc = ::GC (*)(::Display*, ::Drawable, unsigned long, ::XGCValues*);
    using FreeGc = int (*)(::Display*, ::GC);
    using PutImage = int (*)(::Display*, ::Drawable, ::GC, ::XImage*, int, int, int, int, unsigned, unsigned);
    using FillRectangle = int (*)(::Display*, ::Drawable, ::GC, int, int, unsigned, unsigned);
    using SetForeground = int (*)(::Display*, ::GC, unsigned long);
    using Flush = int (*)(::Display*);
    using InitImage = int (*)(::XImage*);
    using GetWindowAttributes = int (*)(::Display*, ::Window, ::XWindowAttributes*);

    // The function pointers below point into this library, so they are valid only while it stays
    // loaded.
    void* library = nullptr;
    ::Display* display = nullptr;
    ::Window window = 0;
    ::GC gc = nullptr;
    // The window's own depth, kept for the image header, because X rejects an XPutImage whose
    // depth differs from the drawable's.
    int depth = 0;
    CreateGc createGc = nullptr;
    FreeGc freeGc = nullptr;
    PutImage putImage = nullptr;
    FillRectangle fillRectangle = nullptr;
    SetForeground setForeground = nullptr;
    Flush flush = nullptr;
    InitImage initImage = nullptr;
    GetWindowAttributes getWindowAttributes = nullptr;
    ::XImage image{};
    // Backs `image.data`, so reallocating it means filling `image` again, as resize() does.
    std::vector<std::uint32_t> pixels;
    soft::CanvasScaler::Rows rows;

    // The GC goes first, since freeGc lives in the library unloaded next. After an early failure
    // in open() either may still be null. The display came from SDL and is not closed here.
    ~Bands() {
        if (gc) freeGc(display, gc);
        if (library) SDL_UnloadObject(library);
    }

    template <class F>
    bool find(F& f, const char* name) {
        f = reinterpret_cast<F>(SDL_LoadFunction(library, name));
        return f != nullptr;
    }

    // Null where the window is not on X or its pixels are not 32-bit 0x00RRGGBB words.
    static std::unique_ptr<Bands> open(SDL_Window* sdlWindow) {
        SDL_SysWMinfo info;
        // SDL reads the version on entry to know which struct layout the caller was built with, so
        // it must be set before the query.
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
        // From here on a plain return cleans up: destroying `b` unloads the library and frees the
        // GC if there is one.
        auto b = std::make_unique<Bands>();
        b->library = SDL_LoadObject("libX11.so.6");
        if (!b->library) return nullptr;
        if (!b->find(b->createGc, "XCreateGC") || !b->find(b->freeGc, "XFreeGC") || !b->find(b->putImage, "XPutImage") ||
            !b->find(b->fillRectangle, "XFillRectangle") || !b->find(b->setForeground, "XSetForeground") ||
            !b->find(b->flush, "XFlush") || !b->find(b->initImage, "XInitImage") ||
            !b->find(b->getWindowAttributes, "XGetWindowAttributes"))
            return nullptr;
        b->display = info.info.x11.display;
        b->window = info.info.x11.window;
        ::XWindowAttributes attributes{};
        if (!b->getWindowAttributes(b->display, b->window, &attributes) || !attributes.visual) return nullptr;
        const ::Visual* v = attributes.visual;
        if ((attributes.depth != 24 && attributes.depth != 32) || v->red_mask != 0xFF0000ul || v->green_mask != 0x00FF00ul ||
            v->blue_mask != 0x0000FFul)
            return nullptr;
        b->depth = attributes.depth;
        b->gc = b->createGc(b->display, b->window, 0, nullptr);
        if (!b->gc) return nullptr;
        b->setForeground(b->display, b->gc, 0);  // the letterbox border is black
        return b;
    }

    // A band as wide as the window.
    bool resize(int width, int bandRows) {
        // One word per pixel: a window 800 wide with 64 rows takes 51200 words, and each row is
        // 3200 bytes.
        pixels.assign(static_cast<std::size_t>(width) * bandRows, 0);
        rows.resize(width);
        image = ::XImage{};
        image.width = width;
        image.height = bandRows;
        image.format = ZPixmap;
        image.data = reinterpret_cast<char*>(pixels.data());
        // The pixels are written as native 32-bit words, so the image declares the byte order of
        // this machine, and Xlib swaps if the server's differs.
        image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = image.byte_order;
        image.bitmap_pad = 32;
        image.depth = depth;
        image.bytes_per_line = width * 4;
        image.bits_per_pixel = 32;
        image.red_mask = 0xFF0000ul;
        image.green_mask = 0x00FF00ul;
        image.blue_mask = 0x0000FFul;
        // XInitImage checks the fields set above and fills in the image's function table; it
        // returns 0 if they do not agree.
        return initImage(&image) != 0;
    }
};

#else

// With no X11 support open() yields null, so present() takes the surface path.
struct CanvasWindow::Bands {
    static std::unique_ptr<Bands> open(SDL_Window*) { return nullptr; }
};

#endif

// Only the exact value "1" turns the bands off; unset or anything else tries them. A null from
// open() also leaves the surface path in use.
CanvasWindow::CanvasWindow(SDL_Window* window) : window_(window) {
    if (const char* off = SDL_getenv("WOBBLE_WINDOW_SURFACE"); !off || SDL_strcmp(off, "1") != 0)
        bands_ = Bands::open(window);
}

// Defined here because destroying the unique_ptr needs the full Bands type, which the header only
// declares.
CanvasWindow::~CanvasWindow() = default;

bool CanvasWindow::preferred() { return false; }

void CanvasWindow::changed(const soft::Box& box) {
    // A whole present covers any box, so nothing more is collected once one is due.
    if (whole_ || box.empty()) return;
    // With 32 boxes waiting, the 33rd drops the list and asks for the whole window.
    if (pending_.size() >= kMaxPending) {
        whole_ = true;
        pending_.clear();
        return;
    }
    pending_.push_back(box);
}

void CanvasWindow::refit(const soft::PixelView& canvas, int w, int h) {
    // The present paths compare against these sizes to notice a resize. They start at 0, so the
    // first present with a real size also lands here.
    w_ = w, h_ = h, canvasW_ = canvas.width, canvasH_ = canvas.height;
    scaler_.fit(canvas.width, canvas.height, w_, h_);
    whole_ = true;
}

void CanvasWindow::present(const soft::PixelView& canvas) {
    // The pending boxes and the whole flag survive this return, so the change is shown by a later
    // present.
    if (!canvas.pixels) return;
    if (bands_) presentInBands(canvas);
    else presentThroughSurface(canvas);
}

#if defined(SDL_VIDEO_DRIVER_X11)

void CanvasWindow::presentInBands(const soft::PixelView& canvas) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);  // X has no high-density scaling: these are pixels
    if (w <= 0 || h <= 0) return;
    if (w != w_ || h != h_ || canvas.width != canvasW_ || canvas.height != canvasH_) {
        refit(canvas, w, h);
        // The band's row length must equal the window width, so it is rebuilt with each refit.
        if (!bands_->resize(w, kBandRows)) {
            // refit() has already set whole_, so the surface path draws the complete window at
            // once.
            bands_.reset();  // the surface it is, from now on
            presentThroughSurface(canvas);
            return;
        }
    }
    if (!whole_ && pending_.empty()) return;  // nothing changed: nothing is sent
    Bands& b = *bands_;
    soft::PixelView band{b.pixels.data(), w_, kBandRows, w_, false};
    auto send = [&](const soft::Box& r) {
        // A box covering rows 10 to 150 goes out as bands at 10, 74 and 138, of 64, 64 and 12
        // rows. Each is scaled into the band's top left corner and put at (r.x0, y). The one
        // buffer can be reused straight away because XPutImage copies the pixels into its request.
        for (int y = r.y0; y < r.y1; y += kBandRows) {
            const int rows = std::min(kBandRows, r.y1 - y);
            scaler_.scale(canvas, band, {r.x0, y, r.x1, y + rows}, b.rows, r.x0, y);
            b.putImage(b.display, b.window, b.gc, &b.image, 0, 0, r.x0, y, static_cast<unsigned>(r.x1 - r.x0),
                       static_cast<unsigned>(rows));
        }
    };
    if (whole_) {
        const soft::Box& p = scaler_.picture();
        auto border = [&](int x0, int y0, int x1, int y1) {
            if (x1 > x0 && y1 > y0)
                b.fillRectangle(b.display, b.window, b.gc, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
        };
        // Top and bottom strips span the full width, the side strips only the picture's rows, so
        // none overlap. For a picture at rows 75 to 525 across all of an 800x600 window, the top
        // and bottom are filled and the empty sides are skipped.
        border(0, 0, w_, p.y0);
        border(0, p.y1, w_, h_);
        border(0, p.y0, p.x0, p.y1);
        border(p.x1, p.y0, w_, p.y1);
        send(p);
    } else {
        for (const soft::Box& c : pending_) {
            const soft::Box r = scaler_.reach(c);
            if (!r.empty()) send(r);
        }
    }
    // Xlib queues requests on the client side; without the flush the picture could wait there
    // until something else sends them.
    b.flush(b.display);
    whole_ = false;
    pending_.clear();
}

#else

void CanvasWindow::presentInBands(const soft::PixelView& canvas) { presentThroughSurface(canvas); }

#endif

void CanvasWindow::presentThroughSurface(const soft::PixelView& canvas) {
    // Fetched anew at each present, because SDL invalidates the surface when the window is
    // resized. On failure the pending state is kept for the next try.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    if (s->w != w_ || s->h != h_ || canvas.width != canvasW_ || canvas.height != canvasH_) refit(canvas, s->w, s->h);
    if (!whole_ && pending_.empty()) return;  // nothing changed: nothing is sent
    const SDL_PixelFormat* f = s->format;
    // This layout matches the words the scaler writes, so it can write straight into the surface.
    const bool xrgb = f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
    if (!xrgb) {
        // An unusual window format: SDL converts and scales the whole canvas.
        OwnedSurface from(SDL_CreateRGBSurfaceWithFormatFrom(canvas.pixels, canvas.width, canvas.height, 32,
                                                             canvas.pitch * 4, SDL_PIXELFORMAT_ARGB8888));
        if (from) {
            const soft::Box& p = scaler_.picture();
            SDL_Rect to{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
            SDL_FillRect(s, nullptr, SDL_MapRGB(f, 0, 0, 0));
            // SDL gives surfaces with an alpha channel blending by default; turned off, the canvas
            // pixels replace the black instead of mixing with it by their alpha.
            SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_NONE);
            SDL_BlitScaled(from.get(), nullptr, s, &to);
        }
        SDL_UpdateWindowSurface(window_);
        whole_ = false;
        pending_.clear();
        return;
    }
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    // SDL's pitch is in bytes, the view's in 32-bit words.
    soft::PixelView out{static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, false};
    rects_.clear();
    if (whole_) {
        SDL_FillRect(s, nullptr, 0);
        scaler_.scale(canvas, out, scaler_.picture());
    } else {
        for (const soft::Box& b : pending_) {
            const soft::Box r = scaler_.reach(b);
            if (r.empty()) continue;
            scaler_.scale(canvas, out, r);
            // Gathered so that one update call covers all the changed rectangles.
            rects_.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // whole_ still tells which kind of update is due, so it is reset only afterwards.
    if (whole_) SDL_UpdateWindowSurface(window_);
    else if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    whole_ = false;
    pending_.clear();
}

Vec2 CanvasWindow::toCanvas(Vec2 p) const {
    // Pointer events come in window points; a high-density window has more pixels than that.
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    // With 800 points across and 1600 fitted pixels, kx is 2 and a pointer at 100 becomes pixel
    // 200. The fitted size is the one last presented, so after a resize points still map onto that
    // picture. Before any fit the factor is 1.
    const float kx = pw > 0 && w_ > 0 ? static_cast<float>(w_) / static_cast<float>(pw) : 1.0f;
    const float ky = ph > 0 && h_ > 0 ? static_cast<float>(h_) / static_cast<float>(ph) : 1.0f;
    Vec2 c;
    scaler_.toCanvas(p.x * kx, p.y * ky, c.x, c.y);
    return c;
}

}  // namespace platform
