#pragma once
// Tells the foggy-window level whether the sponge touches the glass: set while a solid
// contact with an object tagged "Player" lasts. Contacts are not counted, so leaving any
// one "Player" object clears it.
#include "platform/core/component.h"

namespace wobble {

class EraserScript : public platform::Component {
public:
    bool flag = false;
    // The engine's tracker created last.
    static EraserScript* instanceIn(const platform::Engine& engine);

    static void describe(platform::TypeBuilder<EraserScript>& t);
    void awake() override;
    void onCollisionEnter(platform::Collider2D& other) override;
    void onCollisionExit(platform::Collider2D& other) override;
};

}  // namespace wobble
