#pragma once
// The game's settings: server URLs, the default configuration records, test mode, the
// store page, the loading screen and the app secret. Read from JSON objects whose keys
// name the settings; later documents override earlier ones key by key (the shipped
// defaults first, then the player's or tester's file).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class Engine;

enum class SettingKind { Bool, Integer, String, StringList, Object, Array };

// One known key. `choices` limits a string to these values (empty: any text).
struct SettingKey {
    std::string name;
    SettingKind kind;
    std::vector<std::string> choices;
};

// Every key the game understands. Add a row to give the game a new setting.
const std::vector<SettingKey>& knownSettings();

class Settings {
public:
    static constexpr const char* kSecretKey = "app_secret";
    static constexpr const char* kSecretVariable = "WOBBLE_APP_SECRET";
    static constexpr const char* kMask = "***";

    enum class SecretSource { None, SettingsFile, Environment };

    // Lays the keys of `document` over the current values. `source` names the document in
    // messages. Unknown keys are logged as warnings and skipped. A document that is not an
    // object, a value of the wrong type or outside its choices: returns false with `error`
    // set and leaves every value as it was.
    bool merge(const nlohmann::json& document, const std::string& source, std::string* error = nullptr);
    // Reads, parses and merges a settings file; a missing, unreadable or malformed file fails.
    bool mergeFile(const std::string& path, std::string* error = nullptr);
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
    const nlohmann::json& json(const std::string& key) const;

    const std::string& appSecret() const { return secret_; }
    SecretSource secretSource() const { return secretSource_; }

    // Every value as one object, the secret shown as kMask; safe to log.
    nlohmann::json describe() const;

private:
    nlohmann::json values_ = nlohmann::json::object();
    std::string secret_;
    SecretSource secretSource_ = SecretSource::None;
};

// Path of the shipped defaults inside an assets folder.
std::string defaultSettingsPath(const std::string& assetsRoot);

// The engine's settings. When none were installed (tests of game code), the shipped
// defaults from the engine's assets folder are installed first.
Settings& settings(Engine& engine);

}  // namespace platform
