#pragma once
// Keyframed animation of an object and its descendants, with named states defined in
// template data (see animator_states.h for the table):
//
//   {"type": "Animator", "defaultState": "Idle", "states": {...}}
//
// Enabling the component starts the default state from its beginning; disabling stops
// it and leaves the pose where it was (nothing snaps back). `play` starts a state by name
// from its beginning; on a disabled animator it is remembered and the next enable starts
// that state instead of the default one.
//
// Relative properties ("move", "spin", "scaleBy") work from each target's rest pose,
// taken when the animator first wakes (or, for a target that did not exist yet, when it
// is first found). Track targets are looked up on first play and again on later plays
// while still missing; a missing target is reported once and its tracks are skipped.
//
// The pose is sampled in lateUpdate on game time, so game code's update sees last
// frame's pose and a lateUpdate that runs earlier in the frame may be overridden.
// Sampling allocates nothing; step tracks ("picture", "active") are applied only when
// their key changes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/animator_states.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {

class Animator : public Component {
public:
    std::string defaultState;
    AnimatorStates states;

    static void describe(TypeBuilder<Animator>& t);

    // Starts `state` from its beginning; an unknown name logs a warning and changes nothing.
    void play(const std::string& state);

    bool isPlaying() const { return playing_; }
    // Playing a state that loops forever (an idle sway): as finished as it will ever be.
    bool isLooping() const;
    // The state started last ("" before any); kept after the state ends or is stopped.
    const std::string& currentState() const;
    // Position in the current state, 0..1 (a looping state wraps back to 0).
    float normalizedTime() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    struct Target {
        Ref<GameObject> object;
        Vec3 restPosition;
        float restRotation = 0;
        Vec3 restScale{1, 1, 1};
        bool found = false;
        bool warned = false;
    };

    void bindTargets(int forState);
    void enterState(int stateIndex, double atTime);
    void advance(double seconds);
    void sample();
    void applyTrack(std::size_t trackIndex, float time);

    std::vector<Target> targets_;
    std::vector<int> appliedStepKey_;  // per track: key last applied by a step track, -1 none
    int state_ = -1;
    int pendingState_ = -1;
    double time_ = 0;
    bool playing_ = false;
};

}  // namespace platform
