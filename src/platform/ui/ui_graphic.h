#pragma once
// Base of the drawn UI elements (UiImage, RawImage, TextLabel): a colour, whether the
// element catches the pointer ("raycastTarget"), and its place in drawing. A graphic is
// drawn only inside an enabled Canvas, in the UI layer above the world, ordered by its
// canvas's sortingOrder and then by scene order (parents first, later siblings on top).
// The colour drawn is "color" times the look a Button gives it times the alpha of the
// CanvasGroups above it.
#include <vector>

#include "platform/core/appearance.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/drawable.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class Canvas;

class UiGraphic : public Component, public Drawable, public Tintable {
public:
    ~UiGraphic() override;

    Color tint = Color::white();  // "color"
    bool raycastTarget = true;    // "raycastTarget"

    Color color() const override { return tint; }
    void setColor(Color c) override { tint = c; }
    bool isRaycastTarget() const { return raycastTarget; }
    void setRaycastTarget(bool on) { raycastTarget = on; }

    // Multiplied into the colour when drawing (a Button's pressed and disabled looks).
    void setStateTint(Color c) { stateTint_ = c; }
    Color stateTint() const { return stateTint_; }

    // The nearest canvas above (null: outside any canvas, not drawn, not hit).
    Canvas* canvas() const;
    // Inside an enabled canvas, active and enabled: drawn and hit-testable.
    bool isShown() const;
    // Hit test for the UI event dispatcher: the point lies inside the element's rectangle.
    virtual bool hitTest(Vec2 screen);

    int drawLayer() const override { return kUiDrawLayer; }
    bool stateKey(DrawHasher& key) const override;
    int drawOrder() const override;
    float drawDepth() const override { return 0; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Every enabled graphic of every engine, in the order they were enabled.
    static const std::vector<UiGraphic*>& enabledGraphics();

protected:
    template <class T>
    static void describeGraphic(TypeBuilder<T>& t) {
        t.field("color", &UiGraphic::tint).field("raycastTarget", &UiGraphic::raycastTarget);
    }
    // What a draw needs; false when there is nothing to draw (hidden, flattened, transparent).
    struct DrawState {
        ScreenMapping mapping;
        Rect local;
        Color color;
    };
    bool prepareDraw(DrawState& out);
    // prepareDraw, with what it found added to a draw key.
    bool prepareDrawKey(DrawState& out, DrawHasher& key);
    // A subclass's own settings, for stateKey (the colours are the base's).
    virtual void ownSettingsKey(DrawHasher& key) const { (void)key; }

private:
    void unregister();
    Color stateTint_ = Color::white();
    bool registered_ = false;
};

inline Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace platform
