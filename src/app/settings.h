#pragma once
// The settings of a run: the shipped defaults, the --settings file over them key by key,
// and the app secret from the environment over both.
#include <memory>
#include <string>

#include "platform/app/settings_store.h"

namespace wobble {

// Fails when a file cannot be read, is not JSON or has a value of the wrong type. Missing
// shipped defaults only warn (the game then runs on built-in values).
platform::Result<std::shared_ptr<platform::Settings>> loadRunSettings(const std::string& assetsRoot,
                                                                      const std::string& userFile);

// One log line on where the settings came from and whether a secret is known (never its value).
void logSettingsSource(const platform::Settings& settings, const std::string& userFile);

}  // namespace wobble
