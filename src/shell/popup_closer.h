#pragma once
// Lets a button close a popup without acting on it (the update dialog's "not now"):
// wire the button's click to `Close` and set `Target` to the popup.
#include "platform/core/component.h"

namespace wobble {

class PopupCloser : public platform::Component {
public:
    platform::Ref<platform::GameObject> Target;

    static void describe(platform::TypeBuilder<PopupCloser>& t);

    void Close();
};

}  // namespace wobble
