#pragma once
// A maker's preview (--level-file PATH [--watch]): the game plays the levels of one
// template file or pack instead of its list, with its hint and completion panel. A file
// the game would refuse is shown on screen with the reason; with --watch the file is read
// again whenever it changes, in the same window. A headless run with nothing playable
// ends with status 1, the reason in the log and the report ("levelFile").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace wobble {

class LevelPreview : public platform::Component {
public:
    static void describe(platform::TypeBuilder<LevelPreview>& t);
    void update() override;

    // Reads the file and plays it, or shows why it cannot be played.
    void load();

private:
    void showProblem(const std::string& text);
    void hideProblem();

    std::vector<std::uint8_t> lastBytes_;
    std::vector<std::uint8_t> readBytes_;
    double nextLook_ = 0;
    bool loaded_ = false;
    platform::Ref<platform::GameObject> problem_;
};

}  // namespace wobble
