#pragma once
// Where the game keeps its progress store and its level-pack cache, and access to the
// running engine's key-value store.
#include <string>

namespace platform {

class Engine;
class KeyValueStore;

struct DataFolder {
    std::string path;
};

// The engine's data folder (the default user data folder if none was set).
const std::string& dataFolder(Engine& engine);
// The engine's key-value store, kept in prefsPath(engine).
KeyValueStore& prefs(Engine& engine);
// The key-value store's file: "prefs.json" in the data folder.
std::string prefsPath(Engine& engine);

}  // namespace platform
