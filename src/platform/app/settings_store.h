#pragma once
// A run's settings: JSON objects whose keys name the settings; later documents override
// earlier ones key by key (the shipped defaults first, then the player's or tester's file).
// The engine knows its own keys (HTTP, a headless run's background visits, the app
// secret); the SDK stand-ins and each game layer register the keys they read, with their kind and, where a value has a shape of
// its own, the parser that turns it into the typed value the game keeps.
#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/json_value.h"

#include "platform/base/result.h"

namespace platform {

class Engine;

enum class SettingKind { Bool, Integer, String, StringList, Object, Array };

// Reads a value of the right kind into its typed form (the value the game keeps), or says
// what is wrong with it; the message follows "settings <source>: ".
using SettingParser = std::function<Result<std::any>(JsonView value)>;

// The parser of a key whose value a reader `read(value)` turns into a T; a value is read
// as a whole, so each starts from T's defaults.
template <class T, Result<T> (*read)(JsonView)>
Result<std::any> parseSetting(JsonView value) {
    Result<T> typed = read(value);
    if (!typed) return typed.error();
    return std::any(std::move(typed).value());
}

// One known key. `choices` limits a string to these values (empty: any text).
struct SettingKey {
    std::string name;
    SettingKind kind;
    std::vector<std::string> choices = {};
    SettingParser parse = {};  // optional
};

// Makes a key known to every Settings. A second registration of a name replaces the first.
void registerSetting(SettingKey key);
// Every key known so far: the engine's own and those the game registered.
const std::vector<SettingKey>& knownSettings();

// Several at once; each layer registers the keys it reads in its registration function,
// which the program calls before it reads a settings file.
void registerSettings(std::initializer_list<SettingKey> keys);

class Settings {
public:
    static constexpr const char* kSecretKey = "app_secret";
    static constexpr const char* kSecretVariable = "WOBBLE_APP_SECRET";
    static constexpr const char* kMask = "***";

    enum class SecretSource { None, SettingsFile, Environment };

    // Lays the keys of `document` over the current values. `source` names the document in
    // messages. Unknown keys are logged as warnings and skipped. A document that is not an
    // object, a value of the wrong type or outside its choices: fails with the reason and
    // leaves every value as it was.
    Result<void> merge(JsonView document, const std::string& source);
    // Reads, parses and merges a settings file; a missing, unreadable or malformed file fails.
    Result<void> mergeFile(const std::string& path);
    // The environment's secret (WOBBLE_APP_SECRET, when set and not empty) wins over the files.
    void applyEnvironment();

    // The secret is kept apart from the other values: `json(kSecretKey)` and `describe()`
    // never show it; `has`, `string` and `appSecret` give it to the code that needs it.
    bool has(const std::string& key) const;
    std::string string(const std::string& key, const std::string& fallback = {}) const;
    bool boolean(const std::string& key, bool fallback = false) const;
    int integer(const std::string& key, int fallback = 0) const;
    std::vector<std::string> strings(const std::string& key) const;
    // The value as JSON; null when absent.
    JsonView json(const std::string& key) const;
    // The typed value its key's parser made of the value in force; null when the key has
    // no value, no parser, or a parser that made another type.
    template <class T>
    const T* parsed(const std::string& key) const {
        auto it = parsed_.find(key);
        return it == parsed_.end() ? nullptr : std::any_cast<T>(&it->second);
    }

    const std::string& appSecret() const { return secret_; }
    SecretSource secretSource() const { return secretSource_; }

    // Every value as one object, the secret shown as kMask; safe to log.
    Json describe() const;

private:
    Json values_ = Json::object();
    std::map<std::string, std::any> parsed_;
    std::string secret_;
    SecretSource secretSource_ = SecretSource::None;
};

// Path of the shipped defaults inside an assets folder.
std::string defaultSettingsPath(const std::string& assetsRoot);

// The engine's settings. When none were installed (tests of game code), the shipped
// defaults from the engine's assets folder are installed first.
Settings& settings(Engine& engine);

}  // namespace platform
