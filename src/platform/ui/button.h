#pragma once
// A button: a press and release over it (through the UI event dispatcher, so it needs a
// raycast-target graphic on its object or below it) while it is interactable runs the
// operations wired in "onClick", in order, then the listeners added by code.
//
//   {"type": "Button", "onClick": [
//       {"target": "GameScript", "method": "CardClick", "argument": 2},
//       {"target": ".", "component": "Popup", "method": "Close"}]}
//
// "target" is an object path inside the tree (absent: the button's own object);
// "component" a registered type name (absent: the first component of the target that has
// the method); "method" a named operation of that type (TypeBuilder::method); "argument"
// an optional JSON int, float, string or bool. A target, component or method that is
// missing when clicked is logged as a warning and skipped.
//
// While pressed the target graphic (the UiGraphic on the button's object unless
// "targetGraphic" names another) is drawn darker; while not interactable it is drawn
// dimmed ("transition": "none" turns both off). A player's click plays the named sound
// "sound" ("tap"; "" for none) before the calls run.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/json/json_value.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

struct ButtonCall {
    Ref<GameObject> target;
    bool targetGiven = false;  // false: the button's own object
    std::string component;
    std::string method;
    Json argument;  // null: no argument
};

enum class ButtonTransition { None, ColorTint };

class Button : public Component {
public:
    bool interactable = true;                                  // "interactable"
    std::vector<ButtonCall> onClick;                           // "onClick"
    ButtonTransition transition = ButtonTransition::ColorTint;  // "transition"
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};                // "pressedColor"
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};            // "disabledColor"
    Ref<UiGraphic> targetGraphic;                              // "targetGraphic"
    std::string sound = "tap";                                 // "sound"

    static void describe(TypeBuilder<Button>& t);

    // Interactable, active and enabled, and no CanvasGroup above says otherwise.
    bool isInteractable() const;
    void setInteractable(bool on) { interactable = on; }
    bool isPressed() const { return pressed_; }

    using ListenerId = int;
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    void removeAllListeners() { listeners_.clear(); }
    // Runs the wired operations and the listeners, as a click does (interactable or not).
    void click();

    void onUiPointerDown(PointerEvent& e) override;
    void onUiPointerUp(PointerEvent& e) override;
    void onUiClick(PointerEvent& e) override;
    void update() override { applyLook(); }
    void onEnable() override { applyLook(); }
    void onDisable() override;

private:
    void invoke(const ButtonCall& call);
    UiGraphic* graphic() const;
    void applyLook();

    struct Listener {
        ListenerId id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
    bool pressed_ = false;
};

template <>
struct FieldCodec<ButtonCall> {
    static void load(ButtonCall& out, JsonView j, LoadContext& ctx);
};
template <>
struct FieldCodec<ButtonTransition> {
    static void load(ButtonTransition& out, JsonView j, LoadContext& ctx);
};

}  // namespace platform
