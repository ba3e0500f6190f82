#pragma once
// Scene wiring: shows its targets each time its own object is shown (the thinking face
// the game hides at every completion comes back with the next level's panel).
#include <vector>

#include "platform/core/component.h"

namespace wobble {

class ShowOnEnable : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> Targets;

    static void describe(platform::TypeBuilder<ShowOnEnable>& t);
    void onEnable() override;
};

}  // namespace wobble
