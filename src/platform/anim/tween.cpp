/*
 * Runs tweens from a pool of slots. The free functions in the tween namespace build a request and
 * pass it to the engine's TweenSystem, or apply the end state at once when there is none. The
 * system's start claims a slot, advance moves each slot along its delay, cycles and easing and
 * writes the value to the object, and release frees the slot for reuse. Slots stay in the vector
 * when freed, marked by the id kNoTween, so every search has to tell free slots from running ones.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/appearance.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// Absorbs the rounding of summed frame times, so a 0.5 s tween ends on frame 30.
constexpr double kEndEpsilon = 1e-6;

// A decaying spring: quick first swing to about half the amount, a few smaller
// rebounds, exactly zero at both ends.
float punchCurve(float u) {
    // Returning a plain 0 at the ends keeps rounding in the sine from leaving the object slightly
    // off its rest scale. The first peak is near u = 0.075, a quarter period, where the factors
    // give 0.595 * 1 * 0.925, about 0.55.
    if (u <= 0 || u >= 1) return 0;
    constexpr float kPeriod = 0.3f;
    return std::exp2(-10.0f * u) * std::sin(u * 2.0f * std::numbers::pi_v<float> / kPeriod) * (1.0f - u);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}

// A fade has one start value, taken from the first Tintable, while setAlpha writes to all of them.
// Components that began with different alphas therefore share one alpha from the first write on.
// Without a Tintable the start counts as opaque.
float firstAlpha(const GameObject& g) {
    for (auto& c : g.components())
        if (auto* tint = dynamic_cast<Tintable*>(c.get())) return tint->color().a;
    return 1.0f;
}

void setAlpha(GameObject& g, float alpha) {
    for (auto& c : g.components())
        if (auto* tint = dynamic_cast<Tintable*>(c.get())) {
            Color col = tint->color();
            col.a = alpha;
            tint->setColor(col);
        }
}

// Must write the same property that currentValue reads for each kind, otherwise a tween would
// start with a jump. Rotation and alpha travel in x alone.
void setValue(GameObject& g, TweenKind kind, Vec3 v) {
    Transform& t = g.transform();
    switch (kind) {
        case TweenKind::ScaleTo:
        case TweenKind::PunchScale: t.setLocalScale(v); break;
        case TweenKind::MoveTo: t.setPosition(v); break;
        case TweenKind::MoveToLocal: t.setLocalPosition(v); break;
        case TweenKind::RotateTo: t.setLocalRotationZ(v.x); break;
        case TweenKind::FadeTo: setAlpha(g, v.x); break;
    }
}

Vec3 currentValue(const GameObject& g, TweenKind kind) {
    const Transform& t = g.transform();
    switch (kind) {
        case TweenKind::ScaleTo:
        case TweenKind::PunchScale: return t.localScale();
        case TweenKind::MoveTo: return t.position();
        case TweenKind::MoveToLocal: return t.localPosition();
        case TweenKind::RotateTo: return {t.localRotationZ(), 0, 0};
        case TweenKind::FadeTo: return {firstAlpha(g), 0, 0};
    }
    return {};
}

// No system to run it: the tween's end state, at once.
TweenId finishAtOnce(GameObject& target, const TweenRequest& request, TweenOptions& options) {
    static bool warned = false;
    if (!warned) {
        warned = true;
        log::warning("no TweenSystem on the engine: tweens jump to their end value (first on '" + target.path() + "')");
    }
    // A punch ends on the scale it started from, so there is nothing to write for it.
    if (request.kind != TweenKind::PunchScale) setValue(target, request.kind, request.to);
    // The callback runs before the caller has received its return value, and that value is
    // kNoTween, so it cannot be used to tell whether the tween completed.
    if (options.onComplete) options.onComplete();
    return kNoTween;
}

TweenId startOn(GameObject& target, const TweenRequest& request, TweenOptions options) {
    Engine* engine = target.engine();
    TweenSystem* system = engine ? engine->system<TweenSystem>() : nullptr;
    if (!system) return finishAtOnce(target, request, options);
    return system->start(target, request, std::move(options));
}

}  // namespace

TweenSystem::TweenSystem() { slots_.reserve(32); }

TweenSystem::Channel TweenSystem::channelOf(TweenKind kind) {
    switch (kind) {
        case TweenKind::ScaleTo:
        case TweenKind::PunchScale: return Channel::Scale;
        case TweenKind::MoveTo:
        case TweenKind::MoveToLocal: return Channel::Position;
        case TweenKind::RotateTo: return Channel::Rotation;
        case TweenKind::FadeTo: return Channel::Alpha;
    }
    return Channel::Scale;
}

// Looks for a slot already driving this channel of the target, then for the first free slot, and
// only then grows the pool. The search for a busy slot has to go on past a free one, or two tweens
// could end up writing the same property.
TweenId TweenSystem::start(GameObject& target, const TweenRequest& request, TweenOptions options) {
    const Channel channel = channelOf(request.kind);
    size_t index = slots_.size();
    size_t freeIndex = slots_.size();
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.id != kNoTween && s.channel == channel && s.target.get() == &target) {
            index = i;
            break;
        }
        if (s.id == kNoTween && freeIndex == slots_.size()) freeIndex = i;
    }

    bool inheritBase = false;
    Vec3 inheritedBase;
    if (index < slots_.size()) {
        Slot& old = slots_[index];
        // Suppose a button rests at scale 1 and is punched again while it stands at 0.85. The new
        // punch takes over the base of 1; reading the current scale instead would make 0.85 the
        // new rest.
        if (request.kind == TweenKind::PunchScale && old.kind == TweenKind::PunchScale && old.hasBase) {
            inheritBase = true;
            inheritedBase = old.base;
        }
        release(old);
    } else if (freeIndex < slots_.size()) {
        index = freeIndex;
    } else {
        slots_.emplace_back();
        index = slots_.size() - 1;
    }

    Slot& s = slots_[index];
    // Ids count upwards and are not handed out again when a slot is reused, so an old id cannot
    // stop the tween that now occupies its slot.
    s.id = nextId_++;
    s.kind = request.kind;
    s.channel = channel;
    s.target = &target;
    s.to = request.to;
    s.from = {};
    s.base = inheritedBase;
    s.hasBase = inheritBase;
    s.seconds = std::max(0.0f, request.seconds);
    s.delay = std::max(0.0f, options.delay);
    s.ease = request.ease;
    // A looping tween of no length would never let go of the frame.
    s.loop = s.seconds > 0 ? options.loop : TweenLoop::None;
    s.loops = std::max(0, options.loops);
    s.elapsed = 0;
    s.begun = false;
    // Set when a callback inside advance starts this tween. Without it, a tween placed in a later
    // slot would be moved by the current frame's time, and one in an earlier slot would not.
    s.fresh = advancing_;
    s.onComplete = std::move(options.onComplete);
    ++running_;
    // Without a delay the start value is read here, during the call, so a caller that wants
    // another start pose must set it beforehand. A delayed tween is begun by advance.
    if (s.delay <= 0) begin(s, target);
    return s.id;
}

void TweenSystem::begin(Slot& slot, GameObject& target) {
    slot.begun = true;
    slot.from = currentValue(target, slot.kind);
    // An inherited base is kept; otherwise the scale at this moment becomes the rest scale.
    if (slot.kind == TweenKind::PunchScale && !slot.hasBase) {
        slot.base = slot.from;
        slot.hasBase = true;
    }
}

void TweenSystem::apply(const Slot& slot, GameObject& target, float u, bool backwards) {
    // Progress is mirrored before easing, so the way back retraces the way there. A finished
    // backward cycle has u = 1, hence x = 0, and lands on the start value.
    const float x = backwards ? 1.0f - u : u;
    if (slot.kind == TweenKind::PunchScale) {
        setValue(target, slot.kind, slot.base + slot.to * punchCurve(x));
        return;
    }
    setValue(target, slot.kind, lerp(slot.from, slot.to, applyEase(slot.ease, x)));
}

void TweenSystem::release(Slot& slot) {
    // Keeps running_ from being lowered twice for the same slot.
    if (slot.id == kNoTween) return;
    slot.id = kNoTween;
    slot.target.reset();
    slot.onComplete = nullptr;
    --running_;
}

void TweenSystem::afterUpdate(Engine& engine) { advance(engine.deltaTime()); }

void TweenSystem::advance(float seconds) {
    advancing_ = true;
    // The count is fixed up front because callbacks may append slots, and those wait for the next
    // frame.
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
        Slot& s = slots_[i];
        if (s.id == kNoTween || s.fresh) continue;
        GameObject* g = s.target.get();
        // The object is gone, so the slot is freed without calling onComplete.
        if (!g) {
            release(s);
            continue;
        }
        s.elapsed += seconds;
        // Elapsed time includes the delay, and what exceeds it counts towards the tween: with a
        // delay of 0.1, a first frame of 0.25 s gives t = 0.15.
        if (s.elapsed + kEndEpsilon < s.delay) continue;
        if (!s.begun) begin(s, *g);

        const double t = std::max(0.0, s.elapsed - s.delay);
        float u = 1;
        bool backwards = false;
        bool finished = false;
        // A tween of no length goes straight to its end value, which also avoids dividing by zero
        // below.
        if (!(s.seconds > 0)) {
            finished = true;
        } else if (s.loop == TweenLoop::None) {
            if (t + kEndEpsilon >= s.seconds) finished = true;
            else u = static_cast<float>(t / s.seconds);
        } else {
            // With 0.5 s cycles, t = 0.7 gives cycle 1 and u = 0.4, which ping-pong plays
            // backwards as 0.6. At t = 1.0 the cycle is 2; if loops is 2 the tween finishes, and
            // the even count leaves ping-pong on its start value.
            const double cycle = std::floor((t + kEndEpsilon) / s.seconds);
            if (s.loops > 0 && cycle >= s.loops) {
                finished = true;
                backwards = s.loop == TweenLoop::PingPong && s.loops % 2 == 0;
            } else {
                // The epsilon can begin a cycle slightly early, which makes the remainder a tiny
                // negative number; the clamp brings it back to 0.
                u = std::clamp(static_cast<float>((t - cycle * s.seconds) / s.seconds), 0.0f, 1.0f);
                backwards = s.loop == TweenLoop::PingPong && std::fmod(cycle, 2.0) != 0;
            }
        }
        apply(s, *g, u, backwards);
        if (finished) {
            // Released before the callback, which may start the next tween on this object.
            std::function<void()> done = std::move(s.onComplete);
            release(s);
            // Nothing may use s after this call: a tween started by the callback can grow slots_
            // and move every slot in memory.
            if (done) done();
        }
    }
    for (auto& s : slots_) s.fresh = false;
    advancing_ = false;
}

bool TweenSystem::stop(TweenId id) {
    // Free slots carry this id, so searching for it would match one and report a stop that never
    // happened.
    if (id == kNoTween) return false;
    for (auto& s : slots_)
        if (s.id == id) {
            release(s);
            return true;
        }
    return false;
}

// Matches the object itself, not its children, and skips their onComplete like any other stop.
int TweenSystem::stopAll(const GameObject& target) {
    int stopped = 0;
    for (auto& s : slots_)
        if (s.id != kNoTween && s.target.get() == &target) {
            release(s);
            ++stopped;
        }
    return stopped;
}

bool TweenSystem::isRunning(TweenId id) const {
    if (id == kNoTween) return false;
    // True during the delay as well. A destroyed target counts as not running even before advance
    // has freed its slot.
    for (const auto& s : slots_)
        if (s.id == id) return s.target.get() != nullptr;
    return false;
}

bool TweenSystem::finiteTweenUnder(const GameObject& root) const {
    for (const auto& s : slots_) {
        // Endless loops are passed over, while a loop with a set number of cycles counts as
        // finite.
        if (s.id == kNoTween || (s.loop != TweenLoop::None && s.loops == 0)) continue;
        // Climbs from the target through its parents until it meets root; a destroyed target
        // yields null and ends the climb at once.
        for (const GameObject* o = s.target.get(); o; o = o->parent())
            if (o == &root) return true;
    }
    return false;
}

namespace tween {

TweenId scaleTo(GameObject& target, Vec3 scale, float seconds, Ease ease, TweenOptions options) {
    return startOn(target, {TweenKind::ScaleTo, scale, seconds, ease}, std::move(options));
}

TweenId punchScale(GameObject& target, Vec3 amount, float seconds, TweenOptions options) {
    // The ease is only a filler here, since apply uses punchCurve for punches.
    return startOn(target, {TweenKind::PunchScale, amount, seconds, Ease::Linear}, std::move(options));
}

TweenId moveTo(GameObject& target, Vec3 position, float seconds, Ease ease, bool local, TweenOptions options) {
    return startOn(target, {local ? TweenKind::MoveToLocal : TweenKind::MoveTo, position, seconds, ease},
                   std::move(options));
}

TweenId rotateTo(GameObject& target, float degrees, float seconds, Ease ease, TweenOptions options) {
    return startOn(target, {TweenKind::RotateTo, {degrees, 0, 0}, seconds, ease}, std::move(options));
}

TweenId fadeTo(GameObject& target, float alpha, float seconds, Ease ease, TweenOptions options) {
    return startOn(target, {TweenKind::FadeTo, {alpha, 0, 0}, seconds, ease}, std::move(options));
}

bool stop(Engine& engine, TweenId id) {
    TweenSystem* system = engine.system<TweenSystem>();
    return system && system->stop(id);
}

bool isRunning(Engine& engine, TweenId id) {
    TweenSystem* system = engine.system<TweenSystem>();
    return system && system->isRunning(id);
}

int stopAll(GameObject& target) {
    Engine* engine = target.engine();
    TweenSystem* system = engine ? engine->system<TweenSystem>() : nullptr;
    return system ? system->stopAll(target) : 0;
}

}  // namespace tween
}  // namespace platform
