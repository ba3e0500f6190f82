#pragma once
// A text in the world (captions, labels on objects): centred on its object, rasterised
// at its on-screen size so it stays crisp, tinted by `color`.
#include <string>

#include "platform/core/appearance.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/drawable.h"

namespace platform {

class WorldText : public Component, public Drawable, public Tintable {
public:
    std::string text;                            // "text"
    std::string font = "fonts/DejaVuSans.ttf";   // "font"
    float fontSize = 48;                         // "fontSize", screen pixels at scale 1
    bool bold = false;                           // "bold"
    bool italic = false;                         // "italic"
    float wrapWidth = 0;                         // "wrapWidth", world units; 0: one line per '\n'
    Color tint = Color::white();                 // "color"
    int sortingOrder = 0;                        // "sortingOrder"

    static void describe(TypeBuilder<WorldText>& t);

    void setText(const std::string& t) { text = t; }
    Color color() const override { return tint; }
    void setColor(Color c) override { tint = c; }

    int drawOrder() const override { return sortingOrder; }
    float drawDepth() const override;
    void draw(Graphics& graphics, const Camera& camera) override;
    bool stateKey(DrawHasher& key) const override;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

}  // namespace platform
