/*
 * Looks up the canvas scaler in awake and sets its match value once in start, so a later change of
 * screen size is not followed here.
 */
#include "shell/bb_canvas_scaler.h"

#include "platform/app/application.h"
#include "platform/core/type_registry.h"
#include "platform/ui/canvas.h"

namespace wobble {

namespace {
constexpr float kPortrait9by16 = 0.5625f;
}

void BBCanvasScaler::describe(platform::TypeBuilder<BBCanvasScaler>&) {}

void BBCanvasScaler::awake() { canvasScaler = gameObject().getComponent<platform::CanvasScaler>(); }

void BBCanvasScaler::start() {
    platform::CanvasScaler* scaler = canvasScaler.get();
    if (!scaler) return;
    platform::Vec2 screen = platform::application(engine()).screenSize();
    // 1536 x 2048 gives 0.75 and matches the height; 1080 x 2400 gives 0.45 and matches the width.
    float aspect = screen.x / screen.y;
    // Exactly 9:16 keeps matching the width.
    scaler->setMatchWidthOrHeight(aspect > kPortrait9by16 ? 1.0f : 0.0f);
}

WOBBLE_COMPONENT(BBCanvasScaler)

}  // namespace wobble
