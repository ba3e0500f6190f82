#pragma once
// Tweens: a value of an object (scale, position, z rotation, alpha) carried to a target
// over game time, run by the TweenSystem after the frame's late updates.
//
//   engine.addSystem<TweenSystem>();
//   tween::punchScale(button, {-0.3f, -0.3f, -0.3f}, 0.7f);
//   tween::scaleTo(box, {1, 1, 1}, 1.0f, Ease::Smooth, {.onComplete = [] { ... }});
//
// Rules:
// - A tween lives with its object: once the object is destroyed the tween is dropped.
//   It keeps running while the object is inactive.
// - An object has one tween per channel (scale: scaleTo and punchScale; position: moveTo;
//   rotation: rotateTo; alpha: fadeTo). A new tween on a busy channel replaces the old
//   one, which ends without its onComplete. A punch that replaces a punch keeps the
//   first punch's rest scale, so repeated presses never shrink a button for good.
// - Start values are read when the tween begins (after its delay).
// - The last frame lands exactly on the target (a punch exactly on its starting scale).
// - Without a TweenSystem on the engine a tween jumps to its end value at once (and calls
//   onComplete); a warning says so once.
// Slots are pooled; a running tween costs no allocation per frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/anim/ease.h"
#include "platform/core/engine.h"
#include "platform/core/field_codecs.h"

namespace platform {

enum class TweenLoop : std::uint8_t {
    None,
    Restart,   // from the start value again each cycle
    PingPong,  // there and back: a pulse
};

struct TweenOptions {
    float delay = 0;  // seconds of game time before the tween begins
    TweenLoop loop = TweenLoop::None;
    int loops = 0;  // cycles when looping; 0 loops forever
    std::function<void()> onComplete;  // after the last cycle; not when stopped or replaced
};

using TweenId = std::uint64_t;
inline constexpr TweenId kNoTween = 0;

enum class TweenKind : std::uint8_t { ScaleTo, PunchScale, MoveTo, MoveToLocal, RotateTo, FadeTo };

struct TweenRequest {
    TweenKind kind = TweenKind::ScaleTo;
    Vec3 to;  // scale, world or local position, punch amount; rotation (degrees) and alpha in x
    float seconds = 0;
    Ease ease = Ease::Smooth;  // punches follow their own spring curve
};

class TweenSystem : public EngineSystem {
public:
    TweenSystem();

    void afterUpdate(Engine& engine) override;
    // Advances every running tween by `seconds` (afterUpdate passes deltaTime).
    void advance(float seconds);

    TweenId start(GameObject& target, const TweenRequest& request, TweenOptions options = {});
    bool stop(TweenId id);                 // leaves the value where it is
    int stopAll(const GameObject& target);  // returns how many were stopped
    bool isRunning(TweenId id) const;
    std::size_t runningCount() const { return running_; }
    // A tween that will end (not a looping one) runs on `root` or below it, or waits to begin.
    bool finiteTweenUnder(const GameObject& root) const;
    std::size_t poolSize() const { return slots_.size(); }

private:
    enum class Channel : std::uint8_t { Scale, Position, Rotation, Alpha };
    struct Slot {
        TweenId id = kNoTween;
        TweenKind kind = TweenKind::ScaleTo;
        Channel channel = Channel::Scale;
        Ref<GameObject> target;
        Vec3 from, to, base;
        bool hasBase = false;
        float seconds = 0;
        float delay = 0;
        Ease ease = Ease::Smooth;
        TweenLoop loop = TweenLoop::None;
        int loops = 0;
        double elapsed = 0;
        bool begun = false;
        bool fresh = false;  // created during advance(): first advanced next frame
        std::function<void()> onComplete;
    };
    static Channel channelOf(TweenKind kind);
    void begin(Slot& slot, GameObject& target);
    void apply(const Slot& slot, GameObject& target, float u, bool backwards);
    void release(Slot& slot);

    std::vector<Slot> slots_;
    std::size_t running_ = 0;
    TweenId nextId_ = 1;
    bool advancing_ = false;
};

namespace tween {

TweenId scaleTo(GameObject& target, Vec3 scale, float seconds, Ease ease = Ease::Smooth, TweenOptions options = {});
// An elastic bounce of `amount` around the current scale, ending back on it.
TweenId punchScale(GameObject& target, Vec3 amount, float seconds, TweenOptions options = {});
TweenId moveTo(GameObject& target, Vec3 position, float seconds, Ease ease = Ease::Smooth, bool local = false,
               TweenOptions options = {});
// Local z rotation in degrees, straight from the current angle (no shortest-path wrap).
TweenId rotateTo(GameObject& target, float degrees, float seconds, Ease ease = Ease::Smooth,
                 TweenOptions options = {});
// Alpha of every Tintable component on the object.
TweenId fadeTo(GameObject& target, float alpha, float seconds, Ease ease = Ease::Smooth, TweenOptions options = {});

// On the given engine.
bool stop(Engine& engine, TweenId id);
bool isRunning(Engine& engine, TweenId id);
int stopAll(GameObject& target);

}  // namespace tween

// "none" / false, "restart" / true, "pingpong".
template <>
struct FieldCodec<TweenLoop> {
    static void load(TweenLoop& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_boolean()) {
            out = j.get<bool>() ? TweenLoop::Restart : TweenLoop::None;
            return;
        }
        if (!j.is_string()) ctx.fail("expected \"none\", \"restart\" or \"pingpong\"");
        const std::string s = j.get<std::string>();
        if (s == "none") out = TweenLoop::None;
        else if (s == "restart") out = TweenLoop::Restart;
        else if (s == "pingpong" || s == "pingPong") out = TweenLoop::PingPong;
        else ctx.fail("unknown loop '" + s + "'");
    }
};

}  // namespace platform
