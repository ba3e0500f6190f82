#pragma once
// Watches the game on behalf of the command line: ends the run right after the N-th step
// to the next level (--levels N) and writes a screenshot at the start and at the
// completion of every level (--screenshots DIR). Lives on a kept object of its own.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace wobble {

class RunDirector : public platform::Component {
public:
    static void describe(platform::TypeBuilder<RunDirector>& t);
    void lateUpdate() override;

    int nextLevelSteps() const { return steps_; }

private:
    void capture(const std::string& moment);
    void logFirstLevelFrame();

    platform::Ref<platform::GameObject> level_;
    int levelNumber_ = 0;
    int steps_ = 0;
    double levelShownAt_ = 0;
    double completeShownAt_ = -1;
    bool startShot_ = false;
    bool completeShot_ = false;
    // Windowed: the frame count at which the first level was on screen, until logged.
    std::uint64_t firstLevelFrame_ = 0;
    bool firstFrameLogged_ = false;
};

}  // namespace wobble
