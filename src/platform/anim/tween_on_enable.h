#pragma once
// Starts a tween on its own object whenever the object is enabled, from data:
//
//   {"type": "TweenOnEnable", "kind": "pulse", "to": [1.1, 1.1, 1], "seconds": 0.6}
//
// Kinds: "punchScale" ("to" is the punch amount), "scaleTo", "moveTo" ("to" is a local
// position unless "local" is false), "pulse" (scales to "to" and back, forever).
// Other settings: "seconds", "delay", "loop" ("none", "restart", "pingpong"), "ease".
// Each enable first puts the object back on the pose it woke with, so showing an object
// again replays the same tween; disabling stops the tween where it is.
#include <cstdint>

#include "platform/anim/tween.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {

enum class TweenOnEnableKind : std::uint8_t { PunchScale, ScaleTo, MoveTo, Pulse };

template <>
struct FieldCodec<TweenOnEnableKind> {
    static void load(TweenOnEnableKind& out, JsonView j, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected \"punchScale\", \"scaleTo\", \"moveTo\" or \"pulse\"");
        const std::string s = j.get<std::string>();
        if (s == "punchScale") out = TweenOnEnableKind::PunchScale;
        else if (s == "scaleTo") out = TweenOnEnableKind::ScaleTo;
        else if (s == "moveTo") out = TweenOnEnableKind::MoveTo;
        else if (s == "pulse") out = TweenOnEnableKind::Pulse;
        else ctx.fail("unknown tween kind '" + s + "'");
    }
};

class TweenOnEnable : public Component {
public:
    TweenOnEnableKind kind = TweenOnEnableKind::PunchScale;
    Vec3 to{1, 1, 1};
    float seconds = 0.5f;
    float delay = 0;
    TweenLoop loop = TweenLoop::None;
    Ease ease = Ease::Smooth;
    bool local = true;

    static void describe(TypeBuilder<TweenOnEnable>& t);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    Vec3 restScale_{1, 1, 1};
    Vec3 restPosition_;
    TweenId id_ = kNoTween;
};

}  // namespace platform
