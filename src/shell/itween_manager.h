#pragma once
// Gives its object's button a short punch when pressed: it shrinks briefly and springs back.
#include "platform/core/component.h"

namespace wobble {

class ItweenManager : public platform::Component {
public:
    static void describe(platform::TypeBuilder<ItweenManager>& t);

    void start() override;

private:
    void punch();
};

}  // namespace wobble
