/*
 * Keeps texture pixels in plain memory behind opaque Texture handles. A handle is the address of a
 * Pixels record, and the set of live records decides whether it may be followed. The other methods
 * check that set before they touch the record.
 */
#include "platform/render/canvas/canvas_textures.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

CanvasTextures::~CanvasTextures() {
    for (Pixels* p : textures_) delete p;
}

Texture* CanvasTextures::create(int w, int h, bool abgr) {
    if (w <= 0 || h <= 0) return nullptr;
    auto* p = new (std::nothrow) Pixels{w, h, abgr, {}};
    if (!p) return nullptr;
    // The vector reports exhaustion by throwing, unlike the nothrow new above; both end as null.
    try {
        p->data.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    } catch (const std::bad_alloc&) {
        delete p;
        return nullptr;
    }
    textures_.insert(p);
    return reinterpret_cast<Texture*>(p);
}

void CanvasTextures::update(Texture* texture, const DrawRect& area, const void* pixels, int pitch) {
    Pixels* p = of(texture);
    if (!p || !textures_.count(p) || !pixels) return;
    // Cutting the area also shifts the source: with area.x = -2, copying starts at the third pixel
    // of each source row.
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.w, p->w), y1 = std::min(area.y + area.h, p->h);
    if (x1 <= x0 || y1 <= y0) return;
    const auto* from = static_cast<const unsigned char*>(pixels);
    for (int y = y0; y < y1; ++y)
        std::memcpy(&p->data[static_cast<std::size_t>(y) * p->w + x0],
                    from + static_cast<std::ptrdiff_t>(y - area.y) * pitch + static_cast<std::ptrdiff_t>(x0 - area.x) * 4,
                    static_cast<std::size_t>(x1 - x0) * 4);
}

void CanvasTextures::destroy(Texture* texture) {
    Pixels* p = of(texture);
    // Only the call that removes the record deletes it, so destroying a handle twice in a row does
    // nothing more.
    if (p && textures_.erase(p)) delete p;
}

bool CanvasTextures::texels(const Texture* texture, soft::PixelView& out) const {
    Pixels* p = of(texture);
    if (!p || !textures_.count(p)) return false;  // gone (a command of an older frame)
    // The view borrows the pixels and must not outlive the texture.
    out = soft::PixelView{p->data.data(), p->w, p->h, p->w, p->abgr};
    return true;
}

}  // namespace platform
