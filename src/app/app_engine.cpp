/*
 * Builds the engine of one run from the command line, then loads its first scene. createAppEngine
 * works in a fixed order: folders, services, the optional removal of stored progress, then the
 * systems, some of which take their options from those services. A failure on the way comes back
 * as a result without an engine, carrying an exit status and a text. loadStartScene expects the
 * finished engine, chooses a scene by which files exist, and adds the kept objects that watch or
 * play the run.
 */
#include "app/app_engine.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>

#include "app/autoplayer.h"
#include "app/gallery_exit.h"
#include "app/run_director.h"
#include "platform/anim/tween.h"
#include "platform/app/application.h"
#include "platform/app/launch_options.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/net/http_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/large_pictures.h"
#include "platform/render/render_system.h"
#include "sdk/ad_simulation.h"
#include "sdk/attribution.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/files.h"
#include "shell/sound_preferences.h"

namespace wobble {
namespace {

constexpr const char* kWindowTitle = "Wobble";

// Leaves the engine pointer null, which is how the caller tells a failed start from a good one.
CreatedEngine failed(int status, std::string error) {
    CreatedEngine result;
    result.failureStatus = status;
    result.error = std::move(error);
    return result;
}

// Before anything reads the store: the run starts as the very first one did.
bool resetProgress(const std::string& storePath, std::string& error) {
    // With an error code, remove does not throw. A file that was not there gives false and no
    // error, so it counts as a successful reset; a real failure to delete sets the code and stops
    // the run.
    std::error_code ec;
    const bool removed = std::filesystem::remove(storePath, ec);
    if (ec) {
        error = "--reset-progress: cannot remove " + storePath + ": " + ec.message();
        return false;
    }
    platform::log::notice(removed ? "progress reset: " + storePath + " removed"
                                  : "progress reset: nothing was stored yet (" + storePath + ")");
    return true;
}

// Looks for the file alone. A scene that is present can still fail to load, and loadStartScene
// reports that separately.
bool sceneExists(const platform::Engine& engine, const std::string& name) {
    return platform::fileExists(engine.assetPath("scenes/" + name + ".json"));
}

}  // namespace

std::string appAssetsRoot() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("WOBBLE_ASSETS"); env && *env) return env;
    return WOBBLE_BUILD_ASSETS;
}

CreatedEngine createAppEngine(const AppSetup& setup) {
    const CommandLineOptions& options = setup.options;
    // A copy, because the seed may be replaced below. From here on the code must read the seed
    // from this copy, not from the options.
    platform::LaunchOptions launch = options.launch;
    // Headless runs are reproducible without --seed; a played game varies.
    if (!options.seedGiven && !launch.headless) launch.seed = std::random_device{}();

    // Folders are made before the engine, so a path that cannot be created ends the run as bad
    // usage, with the option's name in the message. An empty path means the option was not given.
    const std::pair<const char*, const std::string*> folders[] = {{"--data-dir", &options.dataDir},
                                                                  {"--screenshots", &launch.screenshotsDir}};
    for (const auto& [option, dir] : folders) {
        if (dir->empty()) continue;
        if (platform::Result<void> made = platform::createDirectories(*dir); !made)
            return failed(platform::exit_status::kBadUsage, std::string(option) + ": " + made.error().message);
    }

    platform::EngineOptions engineOptions;
    engineOptions.headless = launch.headless;
    engineOptions.seed = launch.seed;
    engineOptions.assetsRoot = setup.assetsRoot;
    auto engine = std::make_unique<platform::Engine>(engineOptions);

    // Copied after the seed has been settled, so whoever asks for the launch options sees the seed
    // the engine really runs with.
    engine->setService(std::make_shared<platform::LaunchOptions>(launch));
    // Objects handed in by the caller are shared with it. Without them fresh ones are made, so the
    // settings read further down are there in either case.
    engine->setService(setup.settings ? setup.settings : std::make_shared<platform::Settings>());
    engine->setService(setup.report ? setup.report : std::make_shared<platform::RunReport>());
    if (!options.dataDir.empty()) engine->setService(std::make_shared<platform::DataFolder>(platform::DataFolder{options.dataDir}));
    platform::log::info("data folder: " + platform::dataFolder(*engine) + " (progress in " +
                        platform::prefsPath(*engine) + ")");
    // The path is asked of the engine, so this comes after the data folder service has been set.
    if (options.resetProgress) {
        if (std::string error; !resetProgress(platform::prefsPath(*engine), error))
            return failed(platform::exit_status::kRunFailed, error);
    }
    platform::Application::install(*engine, launch.headless ? platform::Application::UrlMode::Record
                                                            : platform::Application::UrlMode::Launch);

    const platform::Settings& settings = *engine->service<platform::Settings>();
    platform::HttpSettings http;
    http.caFile = settings.string("caFile");
    http.offline = settings.boolean("offline");
    http.offlineSeconds = settings.integer("offlineSeconds");
    platform::HttpSystem::install(*engine, http);
    sdk::AttributionSystem::install(*engine);
    // Physics first: contacts and pointer events reach the components before their update.
    engine->addSystem<platform::PhysicsSystem>();
    engine->addSystem<platform::TweenSystem>();

    platform::WindowDrawing drawing = platform::WindowDrawing::Auto;
    platform::parseWindowDrawing(settings.string("windowRenderer", "auto"), drawing);
    auto& renderer = platform::RenderSystem::install(*engine, launch.headless, kWindowTitle, drawing);
    // A renderer that did not come up ends a windowed run; a headless one goes on without it.
    // Returning here also destroys the half-equipped engine, which the local pointer still owns.
    if (!renderer.ok() && !launch.headless)
        return failed(platform::exit_status::kRunFailed,
                      renderer.error() + " (--headless runs without a window)");
    if (renderer.drawsOwnCanvas()) platform::mapLargePicturesApart();

    // Above the renderer's layers: the ads draw over every canvas.
    sdk::AdSimulation::install(*engine);

    // Headless runs play on SDL's dummy driver; the player's choices hold unless --mute.
    platform::Audio::install(*engine);
    // Stored choices first, the command line last: in the other order the stored preferences could
    // undo --mute.
    SoundPreferences(*engine).apply();
    platform::audio(*engine).setMuted(launch.mute);

    platform::log::info("wobble " + platform::Application::versionText() + (launch.headless ? ", headless" : "") +
                        ", seed " + std::to_string(launch.seed));
    CreatedEngine result;
    result.engine = std::move(engine);
    return result;
}

platform::Result<StartScene> loadStartScene(platform::Engine& engine, const CommandLineOptions& options) {
    std::string scene;
    if (options.launch.gallery) {
        // A gallery asked for by name must exist, and its absence is an error. Without that
        // request a missing scene just leads to the next candidate.
        if (!sceneExists(engine, kGallerySceneName)) {
            return platform::Error{platform::ErrorKind::NotFound,
                                   "the gallery scene is missing (" +
                                       engine.assetPath(std::string("scenes/") + kGallerySceneName + ".json") + ")"};
        }
        scene = kGallerySceneName;
    } else if (sceneExists(engine, kLoadingSceneName)) {
        scene = kLoadingSceneName;
    } else if (sceneExists(engine, kGallerySceneName)) {
        scene = kGallerySceneName;
    } else {
        platform::log::info("no scene to play yet");
        // Not an error: no scene is loaded and no run object is made, and the caller decides what
        // to do.
        return StartScene::NothingToPlay;
    }
    if (platform::Result<void> loaded = engine.loadSceneNow(scene); !loaded) return loaded.error();
    // Compared by name, so a gallery reached as the fallback is treated like one asked for. Both
    // get the exit component and neither gets a director or autoplayer, even with autoplay
    // switched on.
    if (scene == kGallerySceneName) {
        platform::GameObject* exit = engine.createObject("Gallery exit");
        engine.dontDestroyOnLoad(exit);
        exit->addComponent<GalleryExit>();
        return StartScene::Gallery;
    }

    // The run's own watcher (level limit, screenshots) and, if asked, the autoplayer live
    // on a kept object of their own, outside the game's scenes.
    platform::GameObject* run = engine.createObject("Run");
    // The object has to outlive scene changes, since the game moves on from its first scene while
    // the run is still being watched.
    engine.dontDestroyOnLoad(run);
    run->addComponent<RunDirector>();
    // A headless run has no player: asked to play a number of levels, it plays them itself.
    bool autoplay = options.launch.autoplay || (options.launch.headless && options.launch.levels > 0);
    // For example, a headless run asked for 5 levels plays itself, while a windowed run asked for
    // 5 levels waits for a player unless autoplay is set.
    if (autoplay) run->addComponent<Autoplayer>();
    return StartScene::Game;
}

}  // namespace wobble
