#include "app/settings.h"

#include "app/app_components.h"
#include "platform/app/background_visits.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "sdk/ad_simulation.h"
#include "sdk/attribution.h"
#include "platform/storage/files.h"

namespace wobble {

std::shared_ptr<platform::Settings> loadRunSettings(const std::string& assetsRoot, const std::string& userFile,
                                                    std::string& error) {
    // The layers make their keys known as they register; a key nobody registered would be
    // warned about and dropped.
    registerAppComponents(platform::TypeRegistry::global());
    auto settings = std::make_shared<platform::Settings>();
    std::string defaults = platform::defaultSettingsPath(assetsRoot);
    if (!platform::fileExists(defaults)) {
        platform::log::warning("shipped settings " + defaults + " are missing; using built-in values");
    } else if (!settings->mergeFile(defaults, &error)) {
        return nullptr;
    }
    if (!userFile.empty() && !settings->mergeFile(userFile, &error)) return nullptr;
    // The configuration records were read as records by the settings themselves; so must
    // the attribution simulation's script be.
    platform::AttributionScript script;
    std::string why;
    if (!platform::AttributionScript::fromJson(settings->json("attribution"), script, why)) {
        error = "settings file " + (userFile.empty() ? defaults : userFile) + ": " + why;
        return nullptr;
    }
    // And the ad networks' behaviour, which would quietly become the defaults.
    platform::AdSimulationSettings ads;
    if (!platform::AdSimulationSettings::read(settings->json("adNetworks"), ads, why)) {
        error = "settings file " + (userFile.empty() ? defaults : userFile) + ": " + why;
        return nullptr;
    }
    // And when a headless run's player leaves the game.
    std::vector<platform::BackgroundVisit> visits;
    if (!platform::readBackgroundVisits(settings->json("background"), visits, why)) {
        error = "settings file " + (userFile.empty() ? defaults : userFile) + ": " + why;
        return nullptr;
    }
    settings->applyEnvironment();
    return settings;
}

void logSettingsSource(const platform::Settings& settings, const std::string& userFile) {
    const char* secret = "none";
    switch (settings.secretSource()) {
        case platform::Settings::SecretSource::None: break;
        case platform::Settings::SecretSource::SettingsFile: secret = "from the settings file"; break;
        case platform::Settings::SecretSource::Environment: secret = "from the environment"; break;
    }
    platform::log::info(std::string("settings: shipped defaults") + (userFile.empty() ? "" : " + " + userFile) +
                        "; app secret " + secret);
}

}  // namespace wobble
