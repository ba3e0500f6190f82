/*
 * Turns the JSON state table into the flat arrays that an Animator samples. Each state is read in
 * turn, its tracks append to shared arrays of keys, values, paths and picture names, and the state
 * and track records keep only start indices and counts. Successor names are resolved to indices in
 * a second pass, once all states are known. Along the way the loader enforces what playback relies
 * on: at least one key per track, ordered key times and a positive length for loops.
 */
#include "platform/anim/animator_states.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/color_parse.h"
#include "platform/json/json_nlohmann.h"

namespace platform {
namespace {

// Appends to the field name for the duration of a nested read, so errors point at the key.
class FieldScope {
public:
    // The whole old name is saved, not just its length, so the destructor restores it exactly.
    // Nested scopes build up a path such as ".Jump.tracks[1].keys[2]" and take it down in reverse
    // order.
    FieldScope(LoadContext& ctx, const std::string& suffix) : ctx_(ctx), saved_(ctx.fieldName) {
        ctx.fieldName += suffix;
    }
    ~FieldScope() { ctx_.fieldName = saved_; }
    // A copy would restore the name a second time, at the wrong moment.
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    LoadContext& ctx_;
    std::string saved_;
};

// Matches exactly, including case, and leaves out untouched when nothing matches. A new property
// needs an entry here as well as a case in readValue and in Animator::applyTrack.
bool parseProperty(std::string_view name, AnimProperty& out) {
    struct Named {
        std::string_view name;
        AnimProperty property;
    };
    static constexpr Named kNames[] = {
        {"position", AnimProperty::Position}, {"move", AnimProperty::Move},       {"rotation", AnimProperty::Rotation},
        {"spin", AnimProperty::Spin},         {"scale", AnimProperty::Scale},     {"scaleBy", AnimProperty::ScaleBy},
        {"color", AnimProperty::Color},       {"alpha", AnimProperty::Alpha},     {"picture", AnimProperty::Picture},
        {"active", AnimProperty::Active},
    };
    for (const auto& n : kNames)
        if (n.name == name) {
            out = n.property;
            return true;
        }
    return false;
}

float number(const nlohmann::json& j, LoadContext& ctx, const char* what) {
    // Booleans are not numbers here and are refused, while integers pass. The code after a failed
    // check relies on ctx.fail not returning, here and in the other readers.
    if (!j.is_number()) ctx.fail(std::string("expected ") + what);
    return j.get<float>();
}

// [x, y] or [x, y, z]; `missingZ` fills a two-number value.
void readVector(const nlohmann::json& j, LoadContext& ctx, float missingZ, float* v) {
    // Writes three floats at most; the fourth keeps the zero set by readTrack.
    if (!j.is_array() || (j.size() != 2 && j.size() != 3)) ctx.fail("expected [x, y] or [x, y, z]");
    for (size_t i = 0; i < j.size(); ++i) v[i] = number(j[i], ctx, "numbers");
    if (j.size() == 2) v[2] = missingZ;
}

// Packs one key value into up to four floats, in the layout that Animator::applyTrack unpacks for
// the same property. The two switches must stay in step.
void readValue(AnimProperty property, const nlohmann::json& j, LoadContext& ctx, AnimatorStates& out, float* v) {
    // NaN marks a z that was not given, since any ordinary number, 0 included, could be a real
    // position.
    constexpr float kKeepZ = std::numeric_limits<float>::quiet_NaN();
    switch (property) {
        case AnimProperty::Position: readVector(j, ctx, kKeepZ, v); break;
        case AnimProperty::Move: readVector(j, ctx, 0.0f, v); break;
        case AnimProperty::Rotation:
        case AnimProperty::Spin: v[0] = number(j, ctx, "degrees"); break;
        case AnimProperty::Alpha: v[0] = number(j, ctx, "an alpha"); break;
        case AnimProperty::Scale:
        case AnimProperty::ScaleBy:
            if (j.is_number()) {
                // One number scales x and y but not depth: 2 becomes 2, 2, 1.
                v[0] = v[1] = j.get<float>();
                v[2] = 1.0f;
            } else {
                readVector(j, ctx, 1.0f, v);
            }
            break;
        case AnimProperty::Color: {
            Color c;
            FieldCodec<Color>::load(c, viewOf(j), ctx);
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
            break;
        }
        case AnimProperty::Picture: {
            if (!j.is_string()) ctx.fail("expected a picture name");
            const std::string name = j.get<std::string>();
            auto it = std::find(out.pictures.begin(), out.pictures.end(), name);
            // Each name is stored once and reused by index. The iterator is taken from insert
            // because growing the vector may invalidate the old one.
            if (it == out.pictures.end()) it = out.pictures.insert(out.pictures.end(), name);
            v[0] = static_cast<float>(it - out.pictures.begin());
            break;
        }
        case AnimProperty::Active:
            if (j.is_boolean()) v[0] = j.get<bool>() ? 1.0f : 0.0f;
            else if (j.is_number_integer()) v[0] = j.get<int>() != 0 ? 1.0f : 0.0f;
            else ctx.fail("expected true or false");
            break;
    }
}

// Equal paths share one index across all states, so the Animator keeps a single target and rest
// pose for each. Comparison is by text, so two spellings of the same object would count as two
// targets.
std::uint32_t pathIndex(AnimatorStates& out, const std::string& path) {
    auto it = std::find(out.paths.begin(), out.paths.end(), path);
    if (it == out.paths.end()) it = out.paths.insert(out.paths.end(), path);
    return static_cast<std::uint32_t>(it - out.paths.begin());
}

// Reads one track and appends its keys to the shared arrays. The track itself is added last, after
// all its checks, and lastTime is raised to its final key time if that is later.
void readTrack(const nlohmann::json& j, LoadContext& ctx, AnimatorStates& out, float& lastTime) {
    if (!j.is_object()) ctx.fail("a track must be a JSON object");
    for (auto& [key, value] : j.items()) {
        (void)value;
        // Unknown keys are errors, so a misspelt "ease" is reported instead of quietly falling
        // back to linear.
        if (key != "path" && key != "property" && key != "keys" && key != "ease") {
            FieldScope scope(ctx, "." + key);
            ctx.fail("unknown key of a track");
        }
    }
    AnimTrack track;
    std::string path = ".";
    if (auto it = j.find("path"); it != j.end()) {
        FieldScope scope(ctx, ".path");
        FieldCodec<std::string>::load(path, viewOf(*it), ctx);
        // An empty path means the animator's own object, the same as leaving the key out.
        if (path.empty()) path = ".";
    }
    track.target = pathIndex(out, path);
    {
        FieldScope scope(ctx, ".property");
        auto it = j.find("property");
        if (it == j.end()) ctx.fail("a track needs a property");
        if (!it->is_string()) ctx.fail("expected a property name");
        if (!parseProperty(it->get<std::string>(), track.property))
            ctx.fail("unknown property '" + it->get<std::string>() + "'");
    }
    if (auto it = j.find("ease"); it != j.end()) {
        FieldScope scope(ctx, ".ease");
        FieldCodec<Ease>::load(track.ease, viewOf(*it), ctx);
    }
    // Comes after the ease is read, so it overrides whatever the data asked for on picture and
    // active tracks.
    if (isStepProperty(track.property)) track.ease = Ease::Step;

    FieldScope keysScope(ctx, ".keys");
    auto keys = j.find("keys");
    if (keys == j.end()) ctx.fail("a track needs keys");
    if (!keys->is_array() || keys->empty()) ctx.fail("expected a list of [time, value] keys");
    // Taken before any key is added, so it marks where this track's keys begin. Values need no
    // index of their own: with four floats a key, firstKey 3 means values from 12.
    track.firstKey = static_cast<std::uint32_t>(out.keyTimes.size());
    track.keyCount = static_cast<std::uint32_t>(keys->size());
    // Lower than any time, so the first key passes the order check and only the test for negative
    // times limits it.
    float previous = -std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < keys->size(); ++k) {
        FieldScope scope(ctx, "[" + std::to_string(k) + "]");
        const auto& key = (*keys)[k];
        if (!key.is_array() || key.size() != 2) ctx.fail("expected [time, value]");
        const float time = number(key[0], ctx, "a key time");
        if (time < 0) ctx.fail("key times start at 0");
        // Equal times are allowed: keys at 0.5 and 0.5 with different values make an instant jump.
        if (time < previous) ctx.fail("key times must not decrease");
        previous = time;
        // Zeroed for each key so that single-number properties still store four defined floats.
        float v[AnimatorStates::kValueStride] = {0, 0, 0, 0};
        readValue(track.property, key[1], ctx, out, v);
        out.keyTimes.push_back(time);
        out.keyValues.insert(out.keyValues.end(), v, v + AnimatorStates::kValueStride);
    }
    lastTime = std::max(lastTime, previous);
    out.tracks.push_back(track);
}

}  // namespace

// A linear search that compares names exactly. It serves play and default states as well as the
// successor lookup below.
int AnimatorStates::find(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void loadAnimatorStates(AnimatorStates& out, JsonView view, LoadContext& ctx) {
    const nlohmann::json& j = nlohmannOf(view);
    // Starts from an empty table, so loading into a used object leaves nothing behind. A null
    // value then counts as no states at all.
    out = AnimatorStates{};
    if (j.is_null()) return;
    if (!j.is_object()) ctx.fail("expected an object of named states");
    std::vector<std::string> nextNames;
    // This JSON type iterates its keys in sorted order, so state indices follow the names and not
    // the order in the data.
    for (auto& [name, body] : j.items()) {
        FieldScope stateScope(ctx, "." + name);
        if (!body.is_object()) ctx.fail("a state must be a JSON object");
        AnimState state;
        state.name = name;
        for (auto& [key, value] : body.items()) {
            FieldScope scope(ctx, "." + key);
            if (key == "loop") FieldCodec<bool>::load(state.loop, viewOf(value), ctx);
            else if (key == "length" || key == "tracks" || key == "next") continue;
            else ctx.fail("unknown key of a state");
        }
        // A state's tracks lie next to each other, so a start and a count describe them. Reading
        // another state's tracks in between would break this.
        state.firstTrack = static_cast<std::uint32_t>(out.tracks.size());
        float lastTime = 0;
        if (auto it = body.find("tracks"); it != body.end()) {
            FieldScope scope(ctx, ".tracks");
            if (!it->is_array()) ctx.fail("expected a list of tracks");
            for (size_t t = 0; t < it->size(); ++t) {
                FieldScope trackScope(ctx, "[" + std::to_string(t) + "]");
                readTrack((*it)[t], ctx, out, lastTime);
            }
        }
        state.trackCount = static_cast<std::uint32_t>(out.tracks.size()) - state.firstTrack;
        state.length = lastTime;
        // A given length replaces the last key time. With keys up to 1.2, a length of 1 cuts the
        // motion short, and 2 holds the last pose for 0.8 s.
        if (auto it = body.find("length"); it != body.end()) {
            FieldScope scope(ctx, ".length");
            state.length = number(*it, ctx, "a length in seconds");
            if (state.length < 0) ctx.fail("a length cannot be negative");
        }
        // A loop whose only keys are at 0 gets length 0 and fails here unless a length is given;
        // playback takes the remainder by this length.
        if (state.loop && !(state.length > 0)) {
            FieldScope scope(ctx, ".length");
            ctx.fail("a looping state needs a length above 0");
        }
        std::string next;
        if (auto it = body.find("next"); it != body.end()) {
            FieldScope scope(ctx, ".next");
            FieldCodec<std::string>::load(next, viewOf(*it), ctx);
        }
        // Pushed for every state, even when empty, so both lists share the same index in the pass
        // below.
        nextNames.push_back(next);
        out.states.push_back(std::move(state));
    }
    // "next" may name a state that comes later in the table.
    for (size_t i = 0; i < out.states.size(); ++i) {
        // Without a successor, next stays -1, and playback stops at the end of the state.
        if (nextNames[i].empty()) continue;
        FieldScope scope(ctx, "." + out.states[i].name + ".next");
        out.states[i].next = out.find(nextNames[i]);
        if (out.states[i].next < 0) ctx.fail("no state '" + nextNames[i] + "'");
    }
}

}  // namespace platform
