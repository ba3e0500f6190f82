#pragma once
// The celebration over a solved jigsaw: paper bits shot up from the two lower corners,
// tumbling down and then falling as a gentle rain for as long as the object is shown.
// The bits are made once, when the object first wakes; each frame only moves them.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reference_screen.h"

namespace platform {
class UiRect;
}

namespace wobble {

class ConfettiBurst : public platform::Component {
public:
    int count = 70;                        // "count"
    std::vector<platform::Color> colors;   // "colors" (empty: a bright mix)
    float gravity = 1600;                  // "gravity", UI units per second squared

    static void describe(platform::TypeBuilder<ConfettiBurst>& t);

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    struct Bit {
        platform::GameObject* object = nullptr;
        platform::UiRect* rect = nullptr;
        platform::Vec2 position, velocity;
        float angle = 0, spin = 0;       // degrees, degrees per second
        float flip = 0, flipSpeed = 0;   // paper turning over: the x scale follows cos(flip)
        float sway = 0;
    };
    float random(float lo, float hi);
    void shoot(Bit& bit, bool fromLeft);
    void rain(Bit& bit, bool anywhereOnScreen);
    void place(const Bit& bit);

    std::vector<Bit> bits_;
    platform::Vec2 half_ = platform::kReferenceScreenSize * 0.5f;  // half the area the bits fly in, UI units
};

}  // namespace wobble
