#pragma once
// Picks the canvas scaling rule from the screen's shape, once: screens wider than 9:16
// scale with the reference height, the rest with the reference width.
#include "platform/core/component.h"

namespace platform {
class CanvasScaler;
}

namespace wobble {

class BBCanvasScaler : public platform::Component {
public:
    static void describe(platform::TypeBuilder<BBCanvasScaler>& t);

    void awake() override;
    void start() override;

private:
    platform::Ref<platform::CanvasScaler> canvasScaler;
};

}  // namespace wobble
