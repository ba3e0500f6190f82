#include "shell/loading_screen_chooser.h"

#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace wobble {

namespace {

const platform::SettingsRegistration kSettings{
    {"loadingScreen", platform::SettingKind::String, {"LoadSceneManager", "LoadingManager"}},
};

}  // namespace

void LoadingScreenChooser::describe(platform::TypeBuilder<LoadingScreenChooser>& t) {
    t.field("LoadSceneScreen", &LoadingScreenChooser::LoadSceneScreen)
        .field("LoadingScreen", &LoadingScreenChooser::LoadingScreen);
}

void LoadingScreenChooser::awake() {
    const platform::Settings* settings = engine().service<platform::Settings>();
    bool simple = settings && settings->string("loadingScreen") == "LoadingManager";
    if (LoadSceneScreen) LoadSceneScreen->setActive(!simple);
    if (LoadingScreen) LoadingScreen->setActive(simple);
}

WOBBLE_COMPONENT(LoadingScreenChooser)

}  // namespace wobble
