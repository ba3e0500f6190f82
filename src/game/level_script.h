#pragma once
// The descriptor on the root of every level template (tagged "level"): the level's two
// texts, which gesture indicator the game panel shows, its hint overlay, and the props
// that leave the picture once the level is solved (a sponge, a tool: they did their job).
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace wobble {

class LevelScript : public platform::Component {
public:
    // The level being played in this engine: the descriptor woken last.
    static LevelScript* instanceIn(const platform::Engine& engine);
    int OptionNo = 0;
    std::string firstStartString;
    std::string lastCompleteString;

    static void describe(platform::TypeBuilder<LevelScript>& t);
    void awake() override;
    // An answer button that is not the right one (it does not call RightButton) says so.
    void start() override;
    void HintOpen();
    // Solved: the hint and the used props leave, so nothing covers the payoff.
    void solved();
    bool isSolved() const { return solved_; }

private:
    platform::Ref<platform::GameObject> HintObject;
    std::vector<platform::Ref<platform::GameObject>> DoneProps;
    bool solved_ = false;
};

}  // namespace wobble
