#pragma once
// The canvas read back, to count the pixels two drawings of it differ in.
#include <SDL.h>

#include "platform/render/graphics.h"

namespace testsupport {

class CanvasPixels {
public:
    explicit CanvasPixels(platform::Graphics& g) : s_(g.readPixels()) {}

    long differing(const CanvasPixels& o) const {
        long n = 0;
        for (int y = 0; y < s_->h; ++y) {
            const auto* a = static_cast<const Uint32*>(s_->pixels) + y * s_->pitch / 4;
            const auto* b = static_cast<const Uint32*>(o.s_->pixels) + y * o.s_->pitch / 4;
            for (int x = 0; x < s_->w; ++x) n += a[x] != b[x];
        }
        return n;
    }

private:
    platform::OwnedSurface s_;
};

}  // namespace testsupport
