#pragma once
// The textures of the game's own canvas: pixels it owns (ARGB8888, or RGBA32 byte order
// when `abgr`), made, updated and let go by the renderer, read by the canvas's rasteriser.
// Host-neutral: no window system or GPU behind them.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/render/canvas/soft_pixels.h"
#include "platform/render/draw/draw_types.h"

namespace platform {

// Where a target finds the pixels of the textures commands name.
class TexelSource {
public:
    // False when `texture` has no pixels here.
    virtual bool texels(const Texture* texture, soft::PixelView& out) const = 0;

protected:
    ~TexelSource() = default;
};

class CanvasTextures final : public TexelSource {
public:
    CanvasTextures() = default;
    ~CanvasTextures();
    CanvasTextures(const CanvasTextures&) = delete;
    CanvasTextures& operator=(const CanvasTextures&) = delete;

    // A texture of w x h pixels, cleared to transparent black; null when out of memory.
    Texture* create(int w, int h, bool abgr);
    // Copies `pixels` (`pitch` bytes a row, the texture's byte order) into `area`, cut to it.
    void update(Texture* texture, const DrawRect& area, const void* pixels, int pitch);
    void destroy(Texture* texture);
    bool texels(const Texture* texture, soft::PixelView& out) const override;
    std::size_t count() const { return textures_.size(); }

private:
    struct Pixels {
        int w = 0, h = 0;
        bool abgr = false;
        std::vector<std::uint32_t> data;
    };
    static Pixels* of(const Texture* t) { return reinterpret_cast<Pixels*>(const_cast<Texture*>(t)); }
    std::unordered_set<Pixels*> textures_;
};

}  // namespace platform
