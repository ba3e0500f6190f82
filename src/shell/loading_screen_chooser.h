#pragma once
// The loading scene carries both loading screens; the setting "loadingScreen" picks the
// one that runs ("LoadSceneManager", the default, or "LoadingManager").
#include "platform/core/component.h"

namespace wobble {

class LoadingScreenChooser : public platform::Component {
public:
    platform::Ref<platform::GameObject> LoadSceneScreen;
    platform::Ref<platform::GameObject> LoadingScreen;

    static void describe(platform::TypeBuilder<LoadingScreenChooser>& t);
    void awake() override;
};

// The `loadingScreen` setting.
void registerLoadingScreenSettings();

}  // namespace wobble
