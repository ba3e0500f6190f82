/*
 * Plays keyframed states on an object and its descendants. Enabling or play picks a state,
 * enterState resets its clock, and advance moves that clock each lateUpdate, follows finished
 * states to their successors and samples the pose. Sampling walks the state's slice of the flat
 * track array and writes each value to a target resolved by bindTargets. Targets and their rest
 * poses are kept across states, so relative tracks start from the same base every time.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/appearance.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// Absorbs the rounding of summed frame times, so a 0.5 s state ends on frame 30.
constexpr double kEndEpsilon = 1e-6;

}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("defaultState", &Animator::defaultState).field("states", &Animator::states).method("Play", &Animator::play);
}

const std::string& Animator::currentState() const {
    // Static, because the function returns a reference and must have something lasting to refer to
    // before any state has started.
    static const std::string kNone;
    return state_ >= 0 ? states.states[static_cast<size_t>(state_)].name : kNone;
}

float Animator::normalizedTime() const {
    if (state_ < 0) return 0;
    const AnimState& s = states.states[static_cast<size_t>(state_)];
    // A zero-length state counts as finished and avoids a division by zero. Otherwise 0.3 s into a
    // 0.5 s state gives 0.6.
    if (!(s.length > 0)) return 1;
    return std::clamp(static_cast<float>(time_ / s.length), 0.0f, 1.0f);
}

// Takes the rest poses before any state of this animator has moved the targets. Passing -1 leaves
// missing paths unreported, since no state needs them yet.
void Animator::awake() { bindTargets(-1); }

void Animator::onEnable() {
    // Consumed at once, so a remembered play affects one enable and later ones go back to the
    // default state.
    int index = pendingState_;
    pendingState_ = -1;
    if (index < 0) {
        if (defaultState.empty()) return;
        index = states.find(defaultState);
        if (index < 0) {
            log::warning("Animator on '" + gameObject().path() + "': no default state '" + defaultState + "'");
            return;
        }
    }
    enterState(index, 0);
    // Advancing by zero applies the first pose immediately instead of waiting for lateUpdate, and
    // also runs through zero-length states.
    advance(0);
}

// State and time are kept for currentState and normalizedTime, but enabling again restarts rather
// than resumes.
void Animator::onDisable() { playing_ = false; }

void Animator::lateUpdate() { advance(engine().deltaTime()); }

void Animator::play(const std::string& state) {
    int index = states.find(state);
    if (index < 0) {
        log::warning("Animator on '" + gameObject().path() + "': no state '" + state + "'");
        return;
    }
    // The name has already been checked, so an unknown one leaves an earlier pending state in
    // place; among valid calls the last wins.
    if (!isActiveAndEnabled()) {
        pendingState_ = index;
        return;
    }
    enterState(index, 0);
    advance(0);
}

void Animator::bindTargets(int forState) {
    if (targets_.size() != states.paths.size()) targets_.assign(states.paths.size(), Target{});
    if (appliedStepKey_.size() != states.tracks.size()) appliedStepKey_.assign(states.tracks.size(), -1);
    for (size_t i = 0; i < targets_.size(); ++i) {
        Target& t = targets_[i];
        // A found target is never measured again. With rest x 2 and a move of 1 it stands at 3,
        // and taking that as the new rest would make the next play drift to 4.
        if (t.found) continue;
        GameObject* g = gameObject().find(states.paths[i]);
        if (!g) continue;
        t.found = true;
        t.object = g;
        t.restPosition = g->transform().localPosition();
        t.restRotation = g->transform().localRotationZ();
        t.restScale = g->transform().localScale();
    }
    if (forState < 0) return;
    const AnimState& s = states.states[static_cast<size_t>(forState)];
    for (uint32_t k = s.firstTrack; k < s.firstTrack + s.trackCount; ++k) {
        Target& t = targets_[states.tracks[k].target];
        // The warned flag belongs to the target, so several tracks or states sharing one missing
        // path give a single warning.
        if (t.found || t.warned) continue;
        t.warned = true;
        log::warning("Animator on '" + gameObject().path() + "': no object '" + states.paths[states.tracks[k].target] +
                     "' for state '" + s.name + "'; its tracks are skipped");
    }
}

void Animator::enterState(int stateIndex, double atTime) {
    state_ = stateIndex;
    time_ = atTime;
    playing_ = true;
    bindTargets(stateIndex);
    const AnimState& s = states.states[static_cast<size_t>(stateIndex)];
    // Forgets the step keys applied earlier, so pictures and active flags are set again even if
    // the key index is the same. It must follow bindTargets, which sizes this array.
    std::fill(appliedStepKey_.begin() + s.firstTrack, appliedStepKey_.begin() + s.firstTrack + s.trackCount, -1);
}

bool Animator::isLooping() const {
    return playing_ && state_ >= 0 && static_cast<std::size_t>(state_) < states.states.size() &&
           states.states[static_cast<std::size_t>(state_)].loop;
}

void Animator::advance(double seconds) {
    if (!playing_) return;
    time_ += seconds;
    // Each pass either samples and returns or moves on to the next state; a ring of
    // zero-length states would never settle, so the hops are bounded.
    for (size_t hops = 0;; ++hops) {
        const AnimState& s = states.states[static_cast<size_t>(state_)];
        if (s.loop) {
            // Keeps the remainder, so 1.3 s in a 1.2 s loop becomes 0.1 s. The loader rejects
            // loops without a positive length, which fmod needs here.
            time_ = std::fmod(time_, static_cast<double>(s.length));
            sample();
            return;
        }
        if (time_ + kEndEpsilon < s.length) {
            sample();
            return;
        }
        // A once-state at its end holds its last pose.
        const double over = std::max(0.0, time_ - s.length);
        time_ = s.length;
        sample();
        if (s.next < 0) {
            playing_ = false;
            return;
        }
        // Stops for this frame only: playing_ stays set, so the chain goes on at the next advance,
        // without the leftover time.
        if (hops >= states.states.size()) return;
        enterState(s.next, over);
    }
}

void Animator::sample() {
    const AnimState& s = states.states[static_cast<size_t>(state_)];
    const float t = static_cast<float>(time_);
    // Tracks apply in table order, so if two write the same property of one target, the later one
    // wins.
    for (uint32_t k = s.firstTrack; k < s.firstTrack + s.trackCount; ++k) applyTrack(k, t);
}

void Animator::applyTrack(std::size_t trackIndex, float time) {
    constexpr size_t kStride = AnimatorStates::kValueStride;
    const AnimTrack& track = states.tracks[trackIndex];
    Target& target = targets_[track.target];
    if (!target.found) return;
    GameObject* g = target.object.get();
    if (!g) return;

    const float* times = states.keyTimes.data() + track.firstKey;
    const float* values = states.keyValues.data() + static_cast<size_t>(track.firstKey) * kStride;
    const uint32_t n = track.keyCount;
    uint32_t key = 0;
    float u = 0;
    if (time <= times[0]) {
        key = 0;
    } else if (time >= times[n - 1]) {
        key = n - 1;
    } else {
        // Finds the last key at or before the time. With keys at 0, 0.6 and 1.2, time 0.9 gives
        // key 1 and u = 0.5. Of two keys at the same time the later is taken, which makes a jump.
        key = static_cast<uint32_t>(std::upper_bound(times, times + n, time) - times) - 1;
        const float span = times[key + 1] - times[key];
        u = span > 0 ? (time - times[key]) / span : 1.0f;
    }

    if (isStepProperty(track.property)) {
        int& applied = appliedStepKey_[trackIndex];
        // Between keys nothing is written, so a picture or active flag changed by other code stays
        // until the key changes.
        if (applied == static_cast<int>(key)) return;
        applied = static_cast<int>(key);
    }

    float v[kStride];
    const float* a = values + static_cast<size_t>(key) * kStride;
    // At the last key u is 0, so the value after it is never read.
    if (u > 0 && track.ease != Ease::Step) {
        const float* b = a + kStride;
        const float e = applyEase(track.ease, u);
        for (size_t i = 0; i < kStride; ++i) v[i] = a[i] + (b[i] - a[i]) * e;
    } else {
        std::copy(a, a + kStride, v);
    }

    Transform& tr = g->transform();
    switch (track.property) {
        case AnimProperty::Position:
            // NaN survives blending, so z falls back to the rest value even when only one of the
            // two keys leaves it out.
            tr.setLocalPosition({v[0], v[1], std::isnan(v[2]) ? target.restPosition.z : v[2]});
            break;
        case AnimProperty::Move: tr.setLocalPosition(target.restPosition + Vec3(v[0], v[1], v[2])); break;
        case AnimProperty::Rotation: tr.setLocalRotationZ(v[0]); break;
        case AnimProperty::Spin: tr.setLocalRotationZ(target.restRotation + v[0]); break;
        case AnimProperty::Scale: tr.setLocalScale({v[0], v[1], v[2]}); break;
        case AnimProperty::ScaleBy: {
            const Vec3 r = target.restScale;
            tr.setLocalScale({r.x * v[0], r.y * v[1], r.z * v[2]});
            break;
        }
        case AnimProperty::Color:
            for (auto& c : g->components())
                if (auto* tint = dynamic_cast<Tintable*>(c.get())) tint->setColor({v[0], v[1], v[2], v[3]});
            break;
        case AnimProperty::Alpha:
            for (auto& c : g->components())
                if (auto* tint = dynamic_cast<Tintable*>(c.get())) {
                    // Reads the colour first to keep its red, green and blue. A Color track on the
                    // same target writes alpha too, so an Alpha track must come after it to count.
                    Color col = tint->color();
                    col.a = v[0];
                    tint->setColor(col);
                }
            break;
        case AnimProperty::Picture: {
            // The float holds an index into the picture names; step tracks never blend, so it
            // stays a whole number.
            const std::string& name = states.pictures[static_cast<size_t>(v[0])];
            for (auto& c : g->components())
                if (auto* swap = dynamic_cast<PictureSwappable*>(c.get())) swap->setPictureName(name);
            break;
        }
        case AnimProperty::Active: g->setActive(v[0] > 0.5f); break;
    }
}

}  // namespace platform
