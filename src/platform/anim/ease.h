#pragma once
// Easing curves shared by animator tracks and tweens, and their names in data
// ("linear", "smooth", "step", "inQuad", "outQuad", "outBack").
#include <cstdint>
#include <string_view>

#include "platform/core/field_codecs.h"

namespace platform {

enum class Ease : std::uint8_t {
    Linear,
    Smooth,   // smoothstep: gentle start and stop
    Step,     // holds the start value until the end
    InQuad,
    OutQuad,
    OutBack,  // overshoots a little, then settles
};

// Maps progress u in [0, 1] through the curve; 0 and 1 map to exactly 0 and 1.
float applyEase(Ease ease, float u);

// False when `name` is not one of the names above.
bool parseEase(std::string_view name, Ease& out);

template <>
struct FieldCodec<Ease> {
    static void load(Ease& out, JsonView j, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected an ease name");
        if (!parseEase(j.get<std::string>(), out)) ctx.fail("unknown ease '" + j.get<std::string>() + "'");
    }
};

}  // namespace platform
