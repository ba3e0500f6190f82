#include "platform/render/window/canvas_window.h"

#include <algorithm>

#include "platform/render/sdl/owned_surface.h"

namespace platform {

bool CanvasWindow::preferred() { return false; }

void CanvasWindow::changed(const soft::Box& box) {
    if (whole_ || box.empty()) return;
    if (pending_.size() >= kMaxPending) {
        whole_ = true;
        pending_.clear();
        return;
    }
    pending_.push_back(box);
}

void CanvasWindow::present(const soft::PixelView& canvas) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || !canvas.pixels) return;
    if (s->w != w_ || s->h != h_ || canvas.width != canvasW_ || canvas.height != canvasH_) {
        w_ = s->w, h_ = s->h, canvasW_ = canvas.width, canvasH_ = canvas.height;
        scaler_.fit(canvas.width, canvas.height, w_, h_);
        whole_ = true;
    }
    if (!whole_ && pending_.empty()) return;  // nothing changed: nothing is sent
    const SDL_PixelFormat* f = s->format;
    const bool xrgb = f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
    if (!xrgb) {
        // An unusual window format: SDL converts and scales the whole canvas.
        OwnedSurface from(SDL_CreateRGBSurfaceWithFormatFrom(canvas.pixels, canvas.width, canvas.height, 32,
                                                             canvas.pitch * 4, SDL_PIXELFORMAT_ARGB8888));
        if (from) {
            const soft::Box& p = scaler_.picture();
            SDL_Rect to{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
            SDL_FillRect(s, nullptr, SDL_MapRGB(f, 0, 0, 0));
            SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_NONE);
            SDL_BlitScaled(from.get(), nullptr, s, &to);
        }
        SDL_UpdateWindowSurface(window_);
        whole_ = false;
        pending_.clear();
        return;
    }
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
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
            rects_.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole_) SDL_UpdateWindowSurface(window_);
    else if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    whole_ = false;
    pending_.clear();
}

Vec2 CanvasWindow::toCanvas(Vec2 p) const {
    // Pointer events come in window points; a high-density window has more pixels than that.
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    const float kx = pw > 0 && w_ > 0 ? static_cast<float>(w_) / static_cast<float>(pw) : 1.0f;
    const float ky = ph > 0 && h_ > 0 ? static_cast<float>(h_) / static_cast<float>(ph) : 1.0f;
    Vec2 c;
    scaler_.toCanvas(p.x * kx, p.y * ky, c.x, c.y);
    return c;
}

}  // namespace platform
