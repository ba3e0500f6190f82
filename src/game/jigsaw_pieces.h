#pragma once
// The pieces and slots of the intro jigsaw. A piece starts in its home slot, is moved
// to the free area at creation (so every slot starts empty while the picture still looks
// solved), flies to a random place once the countdown enables it, and is dragged back
// by the player. A slot takes the first piece dropped on it and reports to the puzzle.
#include "platform/anim/tween.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class CanvasGroup;
class UiRect;
}  // namespace platform

namespace wobble {

class DragController : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    // The slot the piece was created in; never changes.
    ObjectRef ParentObj;
    // The slot the piece was last dropped into; lifting it out again keeps it.
    ObjectRef CurrentParent;
    // The puzzle's free area, which holds the piece while dragged or lying loose.
    ObjectRef PanelObj;

    // Where the scatter sends the pieces when the puzzle has no room around its board:
    // world units around the screen centre.
    static constexpr float kScatterHalfWidth = 1.0f;
    static constexpr float kScatterHalfHeight = 2.5f;
    static constexpr float kScatterSeconds = 1.0f;
    static platform::Vec3 middleScatterSpot(platform::Engine& engine);

    static void describe(platform::TypeBuilder<DragController>& t);

    void awake() override;
    void start() override;
    void onBeginDrag(platform::PointerEvent& e) override;
    void onDrag(platform::PointerEvent& e) override;
    void onEndDrag(platform::PointerEvent& e) override;

    // True while the piece flies to its scatter place.
    bool scattering() const { return platform::tween::isRunning(engine(), scatter_); }

private:
    platform::UiRect* rectTransform = nullptr;
    platform::CanvasGroup* canvasGroup = nullptr;
    platform::TweenId scatter_ = platform::kNoTween;
};

class DropController : public platform::Component {
public:
    static void describe(platform::TypeBuilder<DropController>& t);

    void onDrop(platform::PointerEvent& e) override;
};

}  // namespace wobble
