/*
 * Activates one of two wired loading-screen objects and deactivates the other on awake, as a
 * string setting registered here says.
 */
#include "shell/loading_screen_chooser.h"

#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace wobble {

void registerLoadingScreenSettings() {
    platform::registerSettings({
        {"loadingScreen", platform::SettingKind::String, {"LoadSceneManager", "LoadingManager"}},
    });
}

void LoadingScreenChooser::describe(platform::TypeBuilder<LoadingScreenChooser>& t) {
    t.field("LoadSceneScreen", &LoadingScreenChooser::LoadSceneScreen)
        .field("LoadingScreen", &LoadingScreenChooser::LoadingScreen);
}

void LoadingScreenChooser::awake() {
    const platform::Settings* settings = engine().service<platform::Settings>();
    // Without a settings service, or with a value other than "LoadingManager", this stays false
    // and the LoadSceneScreen object is the one shown.
    bool simple = settings && settings->string("loadingScreen") == "LoadingManager";
    if (LoadSceneScreen) LoadSceneScreen->setActive(!simple);
    if (LoadingScreen) LoadingScreen->setActive(simple);
}

}  // namespace wobble
