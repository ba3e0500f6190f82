#pragma once
// Watches the game on behalf of the command line: ends the run right after the N-th step
// to the next level (--levels N) and writes a screenshot of each intro screen when shown
// (the jigsaw once scattered and once solved), at the start and at the completion of every
// level, and of every full-screen ad, which the report lists with the level it came up on
// (--screenshots DIR). Lives on a kept object of its own.
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/component.h"

namespace wobble {

class RunDirector : public platform::Component {
public:
    static void describe(platform::TypeBuilder<RunDirector>& t);
    void lateUpdate() override;

    int nextLevelSteps() const { return steps_; }
    // After each presented frame: how long a player waited for the first picture, for the
    // start-up exchange and for the first level (windowed runs only).
    void framePresented();

private:
    void capture(const std::string& moment);
    void captureIntro(double now);
    void writePicture(const std::string& name);
    void noteFullScreenAd();
    void noteFirstLevelFrame();

    platform::Ref<platform::GameObject> level_;
    int levelNumber_ = 0;
    int steps_ = 0;
    double levelShownAt_ = 0;
    double completeShownAt_ = -1;
    bool startShot_ = false;
    bool completeShot_ = false;
    // The intro: the panel (and tutorial page) on screen, since when, and whether taken.
    int introScreen_ = -1;
    double introShownAt_ = 0;
    bool introShot_ = false;
    bool jigsawScatteredShot_ = false;
    bool jigsawSolvedShot_ = false;
    bool adOnScreen_ = false;
    // Ads caught so far by picture name: a second one of a name gets a number of its own.
    std::map<std::string, int> adShots_;
    // Windowed: the frame count at which the first level was on screen, until logged.
    std::uint64_t firstLevelFrame_ = 0;
    bool firstLevelFrameLogged_ = false;
    bool firstFrameLogged_ = false;
    bool gameMayStartLogged_ = false;
};

}  // namespace wobble
