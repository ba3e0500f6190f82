#pragma once
// The state table of an Animator, as authored in template data:
//
//   "states": {
//     "Idle": {"loop": true, "length": 1.2, "tracks": [
//        {"path": ".", "property": "move", "keys": [[0, [0,0]], [0.6, [0,0.2]], [1.2, [0,0]]], "ease": "smooth"},
//        {"path": "Arm", "property": "rotation", "keys": [[0, 0], [0.6, 20], [1.2, 0]]}]},
//     "Jump": {"length": 0.5, "next": "Idle", "tracks": [...]}}
//
// Parsed once at load into flat arrays so that sampling a frame touches no heap.
// State keys: "loop" (default false), "length" (default: the last key time), "next"
// (state to run when a once-state ends; a looping state never ends), "tracks". Track keys: "path" (relative to the
// animator's object, default "."), "property", "keys" ([time, value] pairs, times not
// decreasing), "ease" (default "linear"; "picture" and "active" always step).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/ease.h"
#include "platform/core/field_codecs.h"

namespace platform {

enum class AnimProperty : std::uint8_t {
    Position,  // absolute local position ([x, y] keeps the rest z)
    Move,      // offset added to the rest position
    Rotation,  // absolute local z rotation, degrees
    Spin,      // degrees added to the rest rotation
    Scale,     // absolute local scale (number or [x, y(, z)])
    ScaleBy,   // multiplier of the rest scale
    Color,     // tint and alpha of every Tintable on the target
    Alpha,     // alpha only
    Picture,   // picture name of every PictureSwappable on the target
    Active,    // target object active or inactive
};

// True for properties whose keys are held, never blended.
inline bool isStepProperty(AnimProperty p) { return p == AnimProperty::Picture || p == AnimProperty::Active; }

struct AnimTrack {
    std::uint32_t target = 0;  // index into AnimatorStates::paths
    AnimProperty property = AnimProperty::Position;
    Ease ease = Ease::Linear;
    std::uint32_t firstKey = 0;  // into keyTimes (and keyValues, kValueStride per key)
    std::uint32_t keyCount = 0;
};

struct AnimState {
    std::string name;
    bool loop = false;
    float length = 0;
    int next = -1;  // index of the state that follows a finished once-state
    std::uint32_t firstTrack = 0;
    std::uint32_t trackCount = 0;
};

struct AnimatorStates {
    static constexpr std::size_t kValueStride = 4;

    std::vector<AnimState> states;
    std::vector<AnimTrack> tracks;
    std::vector<float> keyTimes;
    // Four floats a key: x, y, z (z may be NaN: "keep the rest z"), or r, g, b, a, or a
    // single number in the first float (rotation, alpha, active 0/1, picture index).
    std::vector<float> keyValues;
    std::vector<std::string> pictures;
    std::vector<std::string> paths;  // distinct track paths

    int find(std::string_view name) const;  // -1 when absent
    bool empty() const { return states.empty(); }
};

// Reads the table; errors go through ctx.fail and name the bad key
// (e.g. "field 'Animator.states.Jump.tracks[1].keys[2]': expected [time, value]").
void loadAnimatorStates(AnimatorStates& out, JsonView j, LoadContext& ctx);

template <>
struct FieldCodec<AnimatorStates> {
    static void load(AnimatorStates& out, JsonView j, LoadContext& ctx) { loadAnimatorStates(out, j, ctx); }
};

}  // namespace platform
