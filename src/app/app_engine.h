#pragma once
// Creating the engine of a run: options, services (settings, report, launch options,
// application, data folder), and systems (HTTP, rendering); then the first scene.
#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/core/run_report.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"

namespace wobble {

// The assets folder of this build: $WOBBLE_ASSETS when set, else the build's assets folder.
std::string appAssetsRoot();

struct AppSetup {
    CommandLineOptions options;
    std::string assetsRoot;
    std::shared_ptr<platform::Settings> settings;
    std::shared_ptr<platform::RunReport> report;
};

struct CreatedEngine {
    std::unique_ptr<platform::Engine> engine;  // null when the run cannot start
    int failureStatus = 0;                     // then: the exit status
    std::string error;                         //       and why
};

// The one place where the engine of a run is made and equipped.
CreatedEngine createAppEngine(const AppSetup& setup);

// The scene a run begins with: the engine gallery for --gallery, else the game's loading
// scene, else (while the game scenes do not exist yet) the gallery when present.
inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kGallerySceneName = "Gallery";

// Fails when the scene asked for is missing or does not load.
enum class StartScene { Game, Gallery, NothingToPlay };
platform::Result<StartScene> loadStartScene(platform::Engine& engine, const CommandLineOptions& options);

}  // namespace wobble
