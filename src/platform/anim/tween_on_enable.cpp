/*
 * Connects a component's enable and disable events to the tween system. Waking records the rest
 * pose, each enable restores the part its kind animates and starts a tween, and disabling stops
 * that tween by its id.
 */
#include "platform/anim/tween_on_enable.h"

namespace platform {

void TweenOnEnable::describe(TypeBuilder<TweenOnEnable>& t) {
    t.field("kind", &TweenOnEnable::kind)
        .field("to", &TweenOnEnable::to)
        .field("seconds", &TweenOnEnable::seconds)
        .field("delay", &TweenOnEnable::delay)
        .field("loop", &TweenOnEnable::loop)
        .field("ease", &TweenOnEnable::ease)
        .field("local", &TweenOnEnable::local);
}

void TweenOnEnable::awake() {
    restScale_ = transform().localScale();
    restPosition_ = transform().localPosition();
}

void TweenOnEnable::onEnable() {
    GameObject& self = gameObject();
    TweenOptions options;
    options.delay = delay;
    // Only the loop mode comes from data; the cycle count stays 0, so a looping tween runs until
    // it is stopped.
    options.loop = loop;
    switch (kind) {
        case TweenOnEnableKind::PunchScale:
            // Has to come before the start, because an undelayed tween reads its start value
            // during that call.
            transform().setLocalScale(restScale_);
            id_ = tween::punchScale(self, to, seconds, std::move(options));
            break;
        case TweenOnEnableKind::ScaleTo:
            transform().setLocalScale(restScale_);
            id_ = tween::scaleTo(self, to, seconds, ease, std::move(options));
            break;
        case TweenOnEnableKind::Pulse:
            transform().setLocalScale(restScale_);
            // Replaces whatever loop mode the data set.
            options.loop = TweenLoop::PingPong;
            options.loops = 0;
            id_ = tween::scaleTo(self, to, seconds, ease, std::move(options));
            break;
        case TweenOnEnableKind::MoveTo:
            transform().setLocalPosition(restPosition_);
            id_ = tween::moveTo(self, to, seconds, ease, local, std::move(options));
            break;
    }
}

void TweenOnEnable::onDisable() {
    if (id_ == kNoTween) return;
    // The tween may have ended already; stop then finds no such id and does nothing.
    if (Engine* engine = gameObject().engine())
        if (auto* system = engine->system<TweenSystem>()) system->stop(id_);
    id_ = kNoTween;
}

}  // namespace platform
