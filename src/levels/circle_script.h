#pragma once
// Spins its object about the screen normal at `speed` degrees per second (negative: the
// other way round). Templates put it on wheels, suns, spinning stars.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace wobble {

class CircleScript : public platform::Component {
public:
    float speed = 0;  // degrees per second

    static void describe(platform::TypeBuilder<CircleScript>& t);
    void update() override;
};

}  // namespace wobble
