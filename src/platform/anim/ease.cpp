/*
 * Shapes a progress fraction into an eased one and looks curves up by name.
 */
#include "platform/anim/ease.h"

#include <algorithm>

namespace platform {

float applyEase(Ease ease, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return u;
        case Ease::Smooth: return u * u * (3.0f - 2.0f * u);
        case Ease::Step: return u >= 1.0f ? 1.0f : 0.0f;
        case Ease::InQuad: return u * u;
        case Ease::OutQuad: return u * (2.0f - u);
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            float v = u - 1.0f;
            // The curve climbs past 1 and comes back: at u = 0.5, v is -0.5 and the result is 1 -
            // 0.338 + 0.425, about 1.088. At u = 0 the terms cancel to 0.
            return u >= 1.0f ? 1.0f : 1.0f + c3 * v * v * v + c1 * v * v;
        }
    }
    return u;
}

// The match is exact and case-sensitive; on false, out keeps its previous value.
bool parseEase(std::string_view name, Ease& out) {
    struct Named {
        std::string_view name;
        Ease ease;
    };
    static constexpr Named kNames[] = {{"linear", Ease::Linear}, {"smooth", Ease::Smooth},   {"step", Ease::Step},
                                       {"inQuad", Ease::InQuad}, {"outQuad", Ease::OutQuad}, {"outBack", Ease::OutBack}};
    for (const auto& n : kNames)
        if (n.name == name) {
            out = n.ease;
            return true;
        }
    return false;
}

}  // namespace platform
