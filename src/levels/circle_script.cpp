/*
 * Adds speed times the frame time to the z angle on each update, so 90 adds 1.8 degrees in a 0.02
 * second frame.
 */
#include "levels/circle_script.h"

#include "platform/core/engine.h"

namespace wobble {

void CircleScript::describe(platform::TypeBuilder<CircleScript>& t) { t.field("speed", &CircleScript::speed); }

void CircleScript::update() {
    platform::Transform& turned = transform();
    platform::Vec3 euler = turned.eulerAngles();
    euler.z += speed * engine().deltaTime();
    turned.setEulerAngles(euler);
}

}  // namespace wobble
