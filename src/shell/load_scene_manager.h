#pragma once
// The loading scene's screen: a timed 100-step bar that pauses while the shell shows its
// network or update popup, then the switch to the game scene once the start-up phase has
// ended (or, failing that, two seconds after the bar has passed 90 percent).
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {
class UiImage;
class TextLabel;
}  // namespace platform

namespace wobble {

class LoadSceneManager : public platform::Component {
public:
    platform::Ref<platform::UiImage> FillImage;
    platform::Ref<platform::UiImage> ProgressBar;
    float FillAmount = 0;
    platform::Ref<platform::TextLabel> FillText;

    static void describe(platform::TypeBuilder<LoadSceneManager>& t);

    void start() override;
    void update() override;

    platform::Routine MoveSlider();
    // The fallback switch, called later by name.
    void LoadSceneAnyway();

private:
    platform::Routine Loading_Scene_Time();
    void showPercentage();

    bool isstart = false;
    bool isLoadAnyway = false;
};

}  // namespace wobble
