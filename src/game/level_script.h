#pragma once
// The descriptor on the root of every level template (tagged "level"): the level's two
// texts, which gesture indicator the game panel shows, and its hint overlay.
#include <string>

#include "platform/core/component.h"

namespace wobble {

class LevelScript : public platform::Component {
public:
    static inline platform::Ref<LevelScript> instance;
    int OptionNo = 0;
    std::string firstStartString;
    std::string lastCompleteString;

    static void describe(platform::TypeBuilder<LevelScript>& t);
    void awake() override;
    // An answer button that is not the right one (it does not call RightButton) says so.
    void start() override;
    void HintOpen();

    platform::GameObject* hintObject() const { return HintObject.get(); }

private:
    platform::Ref<platform::GameObject> HintObject;
};

}  // namespace wobble
