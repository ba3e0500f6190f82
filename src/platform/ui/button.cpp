/*
 * Loads a button's wiring from JSON and, on a click, finds each wired method by name and calls it,
 * then runs the listeners added by code. A pointer click must pass the interactable check and
 * plays the sound before it reaches click(); code that calls click() directly skips both. The tint
 * is worked out afresh from the current state on each update, so a change to a public field shows
 * without its setter touching the graphic.
 */
#include "platform/ui/button.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/ui/canvas_group.h"

namespace platform {

void FieldCodec<ButtonCall>::load(ButtonCall& out, JsonView view, LoadContext& ctx) {
    const nlohmann::json& j = nlohmannOf(view);
    if (!j.is_object()) ctx.fail("an onClick entry must be an object with \"target\" and \"method\"");
    // Resets every field, so a key absent from this entry gets its default and not what `out` held
    // before.
    out = ButtonCall{};
    auto method = j.find("method");
    if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
        ctx.fail("an onClick entry needs a \"method\"");
    out.method = method->get<std::string>();
    if (auto c = j.find("component"); c != j.end() && !c->is_null()) {
        if (!c->is_string()) ctx.fail("\"component\" must be a type name");
        out.component = c->get<std::string>();
    }
    if (auto a = j.find("argument"); a != j.end()) {
        if (!a->is_null() && !a->is_primitive()) ctx.fail("\"argument\" must be a number, text or true/false");
        out.argument = fromNlohmann(*a);
    }
    if (auto t = j.find("target"); t != j.end() && !t->is_null()) {
        // Remembers that a target was named, so that one which is gone at the click gives a
        // warning instead of falling back to the button's own object.
        out.targetGiven = true;
        FieldCodec<Ref<GameObject>>::load(out.target, viewOf(*t), ctx);
    }
}

void FieldCodec<ButtonTransition>::load(ButtonTransition& out, JsonView view, LoadContext& ctx) {
    const nlohmann::json& j = nlohmannOf(view);
    std::string s = j.is_string() ? j.get<std::string>() : std::string();
    if (s == "none" || s == "None") out = ButtonTransition::None;
    else if (s == "colorTint" || s == "ColorTint") out = ButtonTransition::ColorTint;
    else ctx.fail("expected \"colorTint\" or \"none\"");
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("transition", &Button::transition)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("targetGraphic", &Button::targetGraphic)
        .field("sound", &Button::sound);
    t.method("SetInteractable", &Button::setInteractable);
}

bool Button::isInteractable() const {
    return interactable && isActiveAndEnabled() && groupEffectOf(gameObject()).interactable;
}

Button::ListenerId Button::addListener(std::function<void()> listener) {
    // Ids count upwards and removal does not reset them, so an outdated id cannot hit a later
    // listener.
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Button::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::onUiPointerDown(PointerEvent&) {
    // A press that begins while the button is not interactable does not count as pressed, even if
    // it becomes interactable before the release.
    pressed_ = isInteractable();
    applyLook();
}

void Button::onUiPointerUp(PointerEvent&) {
    pressed_ = false;
    applyLook();
}

void Button::onUiClick(PointerEvent&) {
    // Asked again here because the state may have changed since the press.
    if (!isInteractable()) return;
    if (!sound.empty()) audio(engine()).play(sound);
    click();
}

void Button::click() {
    // A call may change this button's wiring or listeners; work from the state at the click.
    std::shared_ptr<LifeToken> alive = lifeToken();
    const size_t calls = onClick.size();
    // The count is fixed at the click, so entries appended by a call wait for the next one; the
    // second size check covers a list that shrank. alive->object is tested before onClick is
    // touched, as a call may have destroyed this button.
    for (size_t i = 0; i < calls && alive->object && i < onClick.size(); ++i) {
        // A copy, because the method may change onClick while invoke() is still using the entry.
        ButtonCall call = onClick[i];
        invoke(call);
    }
    if (!alive->object) return;
    // Iterating over a copy means that a listener added during the click does not run yet, while
    // one removed by an earlier listener still does.
    std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners) {
        if (!alive->object) return;
        if (l.fn) l.fn();
    }
}

void Button::invoke(const ButtonCall& call) {
    // Built up front, so the catch at the end has its text even if the method destroyed this
    // button.
    const std::string where = "button '" + gameObject().path() + "': onClick " + call.method;
    GameObject* target = call.targetGiven ? call.target.get() : &gameObject();
    if (!target) {
        log::warning(where + ": the target object is gone");
        return;
    }
    Component* component = nullptr;
    const MethodInfo* method = nullptr;
    if (!call.component.empty()) {
        component = target->getComponentByTypeName(call.component);
        if (!component) {
            log::warning(where + ": '" + target->path() + "' has no " + call.component);
            return;
        }
        if (component->type()) method = component->type()->method(call.method);
    } else {
        for (auto& c : target->components()) {
            // The assignment is intended: the first component whose type knows the method supplies
            // both pointers, and method stays null when none does.
            if (c->type() && (method = c->type()->method(call.method))) {
                component = c.get();
                break;
            }
        }
    }
    if (!method) {
        log::warning(where + ": no such operation on '" + target->path() + "'");
        return;
    }
    try {
        // Only a misfitting argument becomes a warning, after which click() goes on to the next
        // entry; an exception of another kind passes through to the caller.
        method->call(*component, call.argument);
    } catch (const JsonTypeError& e) {
        log::warning(where + ": the argument does not fit: " + e.what());
    }
}

UiGraphic* Button::graphic() const {
    if (UiGraphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<UiGraphic>();
}

void Button::applyLook() {
    UiGraphic* g = graphic();
    if (!g) return;
    Color look = Color::white();
    if (transition == ButtonTransition::ColorTint) {
        // Not interactable wins over pressed. With the None transition the look stays white, which
        // also clears an earlier tint.
        if (!isInteractable()) look = disabledColor;
        else if (pressed_) look = pressedColor;
    }
    // Runs on each update, so the graphic is only touched when the tint differs.
    if (!(g->stateTint() == look)) g->setStateTint(look);
}

void Button::onDisable() {
    pressed_ = false;
    // White is set directly because applyLook() would give a disabled button disabledColor.
    if (UiGraphic* g = graphic()) g->setStateTint(Color::white());
}

}  // namespace platform
