#include "app/settings.h"

#include "app/app_components.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/storage/files.h"

namespace wobble {

platform::Result<std::shared_ptr<platform::Settings>> loadRunSettings(const std::string& assetsRoot,
                                                                      const std::string& userFile) {
    // The layers make their keys known as they register; a key nobody registered would be
    // warned about and dropped.
    registerAppComponents(platform::TypeRegistry::global());
    auto settings = std::make_shared<platform::Settings>();
    std::string defaults = platform::defaultSettingsPath(assetsRoot);
    if (!platform::fileExists(defaults)) {
        platform::log::warning("shipped settings " + defaults + " are missing; using built-in values");
    } else if (platform::Result<void> merged = settings->mergeFile(defaults); !merged) {
        return merged.error();
    }
    // Values with a shape of their own (the configuration records, the attribution script,
    // the ad networks' behaviour, the background visits) were read by their keys' parsers.
    if (!userFile.empty()) {
        if (platform::Result<void> merged = settings->mergeFile(userFile); !merged) return merged.error();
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
