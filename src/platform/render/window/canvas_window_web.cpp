// The game's own canvas in a browser page. The page's <canvas> keeps the game's size as its
// backing size (the page's style scales it onto the screen), so the game's pixels go to it
// one for one: only the rectangles that changed are converted to the page's byte order and
// put there with a 2D context. SDL's window stays for the pointer and the window events.
#include "platform/render/window/canvas_window.h"

#include <algorithm>

#include <emscripten/emscripten.h>

namespace {

// Puts the changed rectangles (x, y, w, h each) of the game's pixels (ARGB words, `pitch`
// words a row) on the page's canvas, or all of it with `whole`. A canvas whose backing size
// is not the game's (new, or resized by the page or by SDL) is set to it and shown whole.
// Returns 0 when the page has no canvas to draw on yet.
EM_JS(int, wobble_show_canvas, (const void* pixels, int pitch, int width, int height, const int* rects, int count,
                                int whole), {
    var canvas = Module['canvas'];
    if (!canvas) return 0;
    var shown = Module.wobbleShown;
    if (!shown || shown.canvas !== canvas || canvas.width !== width || canvas.height !== height) {
        if (canvas.width !== width) canvas.width = width;
        if (canvas.height !== height) canvas.height = height;
        var context = canvas.getContext('2d', {alpha: false});
        if (!context) return 0;
        var image = context.createImageData(width, height);
        shown = Module.wobbleShown = {canvas: canvas, context: context, image: image,
                                      words: new Uint32Array(image.data.buffer), stale: false};
        // SDL sets the canvas's size again when the page is resized, which clears it even
        // at the same size.
        if (!Module.wobbleWatchesResize && typeof window !== 'undefined') {
            Module.wobbleWatchesResize = true;
            window.addEventListener('resize', function() {
                if (Module.wobbleShown) Module.wobbleShown.stale = true;
            });
        }
        whole = 1;
        // The page lays the canvas out anew for the game's own pixels.
        var page = typeof window !== 'undefined' && window.wobblePage;
        if (page) {
            page.ownPixels = true;
            if (page.fit) page.fit();
        }
    }
    if (shown.stale) {
        shown.stale = false;
        whole = 1;
    }
    shown.at = pixels;  // where the game's pixels are, for the page's tests
    shown.pitch = pitch;
    var from = HEAPU32, to = shown.words, base = pixels >> 2;
    function put(x, y, w, h) {
        for (var row = y; row < y + h; ++row) {
            var i = base + row * pitch + x, o = row * width + x, end = o + w;
            // 0xAARRGGBB in, bytes R G B A out: red and blue change places, alpha is opaque.
            while (o < end) {
                var p = from[i++];
                to[o++] = 0xff000000 | (p & 0xff00) | ((p >>> 16) & 0xff) | ((p & 0xff) << 16);
            }
        }
        shown.context.putImageData(shown.image, 0, 0, x, y, w, h);
    }
    if (whole) {
        put(0, 0, width, height);
    } else {
        for (var k = 0, r = rects >> 2; k < count; ++k, r += 4)
            put(HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
    return 1;
});

}  // namespace

namespace platform {

// The page's 2D context takes the pixels; there is no display to send bands to.
struct CanvasWindow::Bands {};

CanvasWindow::CanvasWindow(SDL_Window* window) : window_(window) {}
CanvasWindow::~CanvasWindow() = default;

bool CanvasWindow::preferred() { return true; }

void CanvasWindow::changed(const soft::Box& box) {
    if (whole_ || box.empty()) return;
    // Past the limit, the last rectangle grows to take the rest in.
    if (pending_.size() >= kMaxPending) {
        soft::Box& last = pending_.back();
        last = {std::min(last.x0, box.x0), std::min(last.y0, box.y0), std::max(last.x1, box.x1), std::max(last.y1, box.y1)};
        return;
    }
    pending_.push_back(box);
}

void CanvasWindow::present(const soft::PixelView& canvas) {
    if (!canvas.pixels) return;
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    if (canvas.width != canvasW_ || canvas.height != canvasH_ || pw != w_ || ph != h_) {
        canvasW_ = canvas.width, canvasH_ = canvas.height, w_ = pw, h_ = ph;
        whole_ = true;
    }
    rects_.clear();
    if (!whole_)
        for (const soft::Box& b : pending_) {
            const int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0);
            const int x1 = std::min(b.x1, canvas.width), y1 = std::min(b.y1, canvas.height);
            if (x1 > x0 && y1 > y0) rects_.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        }
    pending_.clear();
    // Called every frame, changes or not: the page's canvas may have been resized meanwhile.
    const bool shown = wobble_show_canvas(canvas.pixels, canvas.pitch, canvas.width, canvas.height,
                                          reinterpret_cast<const int*>(rects_.data()), static_cast<int>(rects_.size()),
                                          whole_ ? 1 : 0) != 0;
    whole_ = !shown;
}

Vec2 CanvasWindow::toCanvas(Vec2 p) const {
    // SDL gives the pointer in window points across the page's canvas box, which shows the
    // whole canvas.
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    if (pw <= 0 || ph <= 0 || canvasW_ <= 0 || canvasH_ <= 0) return p;
    return {p.x * static_cast<float>(canvasW_) / static_cast<float>(pw), p.y * static_cast<float>(canvasH_) / static_cast<float>(ph)};
}

}  // namespace platform
