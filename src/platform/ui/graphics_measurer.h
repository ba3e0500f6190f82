#pragma once
// Text measured with the renderer's fonts (sizes are whole pixels in UI units): a label's
// layout and the texts made ahead for it measure alike, so both name the same rasters.
#include <string>
#include <string_view>

#include <SDL_ttf.h>

#include "platform/render/graphics.h"
#include "platform/ui/text_layout.h"

namespace platform {

class GraphicsMeasurer : public TextMeasurer {
public:
    GraphicsMeasurer(Graphics& g, const std::string& font) : g_(g), font_(font) {}
    Vec2 measure(std::string_view text, int px, bool bold, bool italic) override {
        return g_.measureText(text, font_, px, bold, italic);
    }
    float lineHeight(int px) override { return static_cast<float>(g_.lineHeight(font_, px)); }
    float ascent(int px) override {
        TTF_Font* f = g_.font(font_, px);
        return f ? static_cast<float>(TTF_FontAscent(f)) : static_cast<float>(px) * 0.8f;
    }

private:
    Graphics& g_;
    const std::string& font_;
};

}  // namespace platform
