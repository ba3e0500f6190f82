/*
 * Fills a type registry layer by layer: the game-side types first, then the run's own components,
 * settings and report section. The level layer is the one whose place matters, because its types
 * are found by comparing the registry before and after it.
 */
#include "app/app_components.h"

#include <set>
#include <string>
#include <vector>

#include "app/autoplayer.h"
#include "app/frame_times.h"
#include "app/gallery_exit.h"
#include "app/run_director.h"
#include "ads/ads_components.h"
#include "config/config_components.h"
#include "game/game_components.h"
#include "game/pack_levels.h"
#include "levels/level_components.h"
#include "platform/core/type_registry.h"
#include "platform/engine_components.h"
#include "sdk/sdk_settings.h"
#include "shell/shell_components.h"

namespace wobble {

void registerGameComponents(platform::TypeRegistry& registry) {
    platform::registerEngineComponents(registry);
    sdk::registerSdkSettings();
    registerConfigComponents(registry);
    registerAdsComponents(registry);
    registerShellComponents(registry);
    registerGameScreenComponents(registry);
    // What the level layer adds are level parts: a pack level may carry them.
    const std::vector<std::string> names = registry.names();
    // Taken after the other layers and just before the levels, so their names stay out of pack
    // levels. On a second call with the same registry the level names are already here, and the
    // loop allows nothing more.
    const std::set<std::string> before(names.begin(), names.end());
    registerLevelComponents(registry);
    for (const std::string& name : registry.names())
        if (!before.count(name)) allowInPackLevels(name);
}

void registerAppComponents(platform::TypeRegistry& registry) {
    registerGameComponents(registry);
    registry.add<Autoplayer>("Autoplayer");
    registry.add<RunDirector>("RunDirector");
    registry.add<GalleryExit>("GalleryExit");
    registerAutoplaySettings();
    FrameTimes::registerReportSection();
}

}  // namespace wobble
