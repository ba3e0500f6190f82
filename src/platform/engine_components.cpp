/*
 * Fills a TypeRegistry with the engine's component classes, each under the name that a component's
 * "type" gives in scene and template data, then registers two run report sections and one setting.
 * It has to run before the first tree is built, since TreeBuilder fails on a type name it cannot
 * find.
 */
#include "platform/engine_components.h"

#include "platform/anim/animator.h"
#include "platform/app/settings_store.h"
#include "platform/anim/tween_on_enable.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider2d.h"
#include "platform/render/line_renderer.h"
#include "platform/render/reveal_mask.h"
#include "platform/render/scratch_cover.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/type_registry.h"

namespace platform {

void registerEngineComponents(platform::TypeRegistry& registry) {
    // These strings are part of the data format: after a rename, data that uses the old name no
    // longer loads. A name already taken keeps its first class.
    registry.add<Animator>("Animator");
    registry.add<TweenOnEnable>("TweenOnEnable");
    registry.add<BoxCollider2D>("BoxCollider2D");
    registry.add<PolygonCollider2D>("PolygonCollider2D");
    registry.add<CircleCollider2D>("CircleCollider2D");
    registry.add<LineRenderer>("LineRenderer");
    registry.add<RevealMask>("RevealMask");
    registry.add<ScratchCover>("ScratchCover");
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<WorldText>("WorldText");
    registry.add<Button>("Button");
    registry.add<CanvasScaler>("CanvasScaler");
    registry.add<Canvas>("Canvas");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<EventSystem>("EventSystem");
    registry.add<RawImage>("RawImage");
    registry.add<TextLabel>("TextLabel");
    registry.add<UiImage>("UiImage");
    registry.add<UiRect>("UiRect");
    registerAudioReportSection();
    // Haptics is created on first use, so its report fields need defaults of their own.
    registerHapticsReportSection();
    // What draws a window (platform/render/window_drawing.h).
    registerSetting({"windowRenderer", SettingKind::String, {"auto", "software", "accelerated"}});
}

}  // namespace platform
