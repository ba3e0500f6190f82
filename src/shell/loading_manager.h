#pragma once
// A simpler loading screen: fills its bar over five seconds, then loads the game scene in
// the background, without waiting for the start-up phase.
#include "platform/core/component.h"

namespace platform {
class UiImage;
class TextLabel;
}  // namespace platform

namespace wobble {

class LoadingManager : public platform::Component {
public:
    platform::Ref<platform::UiImage> LoadingImage;
    platform::Ref<platform::TextLabel> LoadingText;

    static void describe(platform::TypeBuilder<LoadingManager>& t);

    void update() override;

private:
    bool isSceneLoaded = false;
    float t = 0;
    int shownPercent_ = -1;
};

}  // namespace wobble
