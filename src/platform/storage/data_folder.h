#pragma once
// Where the game keeps its progress store and its level-pack cache, and access to the
// running engine's key-value store.
#include <string>

namespace platform {

class KeyValueStore;

struct DataFolder {
    std::string path;
};

// The data folder of the running engine (the default user data folder if none was set).
const std::string& dataFolder();
// The running engine's key-value store ("prefs.json" in the data folder).
KeyValueStore& prefs();

}  // namespace platform
