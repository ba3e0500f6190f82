/*
 * Looks each service up in the engine and makes it on first use; prefs goes through prefsPath to
 * dataFolder. A DataFolder of the caller's choice must be set before the first prefs call, which
 * fixes the store's path.
 */
#include "platform/storage/data_folder.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"

namespace platform {

const std::string& dataFolder(Engine& engine) {
    if (!engine.service<DataFolder>()) engine.setService(std::make_shared<DataFolder>(DataFolder{defaultDataFolder()}));
    return engine.service<DataFolder>()->path;
}

KeyValueStore& prefs(Engine& engine) {
    if (!engine.service<KeyValueStore>())
        engine.setService(std::make_shared<KeyValueStore>(prefsPath(engine)));
    return *engine.service<KeyValueStore>();
}

std::string prefsPath(Engine& engine) { return dataFolder(engine) + "/prefs.json"; }

}  // namespace platform
