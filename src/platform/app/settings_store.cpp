/*
 * Holds the settings merged from JSON documents, and the registry of keys those documents may use.
 * A document is first checked in full against each known key's kind, choices and parser, and only
 * then stored, later documents replacing earlier values key by key. The secret is kept apart from
 * the other values together with its source, which decides whether a file may replace it. The
 * registry is a single list for the whole process, so a key has to be registered before a document
 * that uses it is merged; otherwise its value is dropped with a warning.
 */
#include "platform/app/settings_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/app/background_visits.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/json/json_parse.h"
#include "platform/storage/files.h"

namespace platform {
namespace {

// A settings file is a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxSettingsFileBytes = 4u << 20;

const char* kindName(SettingKind kind) {
    switch (kind) {
        case SettingKind::Bool: return "a boolean (true or false)";
        case SettingKind::Integer: return "a whole number";
        case SettingKind::String: return "a string";
        case SettingKind::StringList: return "an array of strings";
        case SettingKind::Object: return "a JSON object";
        case SettingKind::Array: return "an array";
    }
    return "a value";
}

const char* jsonTypeName(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    // is_number is also true for whole numbers, so the narrower test has to come first.
    if (value.is_number_integer()) return "a whole number";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    return "an object";
}

bool kindMatches(SettingKind kind, const nlohmann::json& value) {
    switch (kind) {
        case SettingKind::Bool: return value.is_boolean();
        case SettingKind::Integer:
            // Unsigned values are tested first because is_number_integer is true for them too.
            // Read as int64_t, 18446744073709551615 would become -1 and pass the range check
            // below; here it is refused, as is 3000000000, which does not fit an int.
            if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
            if (value.is_number_integer()) {
                auto v = value.get<std::int64_t>();
                return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            }
            // A number with a fraction part, even 5.0, is held as floating point and does not
            // count as whole.
            return false;
        case SettingKind::String: return value.is_string();
        case SettingKind::StringList:
            if (!value.is_array()) return false;
            for (const auto& item : value)
                if (!item.is_string()) return false;
            // An empty array passes as a list of strings.
            return true;
        case SettingKind::Object: return value.is_object();
        case SettingKind::Array: return value.is_array();
    }
    return false;
}

// The pointer leads into the registry's vector, so it must not be kept across a registration,
// which can move the entries.
const SettingKey* findKey(const std::string& name) {
    for (const SettingKey& key : knownSettings())
        if (key.name == name) return &key;
    return nullptr;
}

std::string joinChoices(const std::vector<std::string>& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The last choice is joined with "or", the earlier ones with commas: a, b and c give "a",
        // "b" or "c".
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += "\"" + choices[i] + "\"";
    }
    return text;
}

// Edits (insert, delete, replace, letter case aside) from one name to the other.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // Only ASCII letters are folded; other characters are compared byte by byte.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // One row of the edit table is enough. Before step i, row[j] is the distance from the first
    // i-1 characters of `a` to the first j of `b`; the step overwrites it from left to right.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value for j-1, which the loop has already overwritten by the
        // time the replace case needs it.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three candidates are deleting from `a`, inserting from `b`, and replacing, which
            // costs nothing when the letters match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known key an unknown one was most likely meant to be; empty when none is close.
std::string nearestKnownKey(const std::string& unknown) {
    // Long names may be further off; a short one that needs many edits is another word.
    const std::size_t allowed = unknown.size() <= 4 ? 1 : unknown.size() <= 9 ? 2 : 3;
    std::string best;
    // Starting one above the limit lets a distance equal to the limit through, and the strict
    // comparison leaves ties to the key registered first. "Ofline" has 6 letters, so 2 edits are
    // allowed; "offline" is 1 edit away and is suggested.
    std::size_t bestDistance = allowed + 1;
    for (const SettingKey& key : knownSettings()) {
        const std::size_t distance = editDistance(unknown, key.name);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = key.name;
        }
    }
    return best;
}

}  // namespace

namespace {

// The engine's own keys; the SDK stand-ins and the game's layers add theirs with registerSetting.
std::vector<SettingKey> engineSettings() {
    return {
        {"caFile", SettingKind::String, {}, {}},          // extra trusted CA bundle
        {"offline", SettingKind::Bool, {}, {}},           // force "no network reachability"
        {"offlineSeconds", SettingKind::Integer, {}, {}},  // unreachable for the first N game seconds
        // headless: when the player leaves the game and for how long
        {"background", SettingKind::Array, {}, parseSetting<std::vector<BackgroundVisit>, readBackgroundVisits>},
        {Settings::kSecretKey, SettingKind::String, {}, {}},
    };
}

std::vector<SettingKey>& settingKeys() {
    // Built on the first call rather than at program start, so static set-up code in another
    // source file can register keys without depending on initialisation order.
    static std::vector<SettingKey> keys = engineSettings();
    return keys;
}

}  // namespace

void registerSetting(SettingKey key) {
    std::vector<SettingKey>& keys = settingKeys();
    // A name already present is replaced in place, which keeps names unique: findKey stops at the
    // first match and would never reach a second entry.
    for (SettingKey& known : keys) {
        if (known.name == key.name) {
            known = std::move(key);
            return;
        }
    }
    keys.push_back(std::move(key));
}

void registerSettings(std::initializer_list<SettingKey> keys) {
    for (const SettingKey& key : keys) registerSetting(key);
}

const std::vector<SettingKey>& knownSettings() { return settingKeys(); }

Result<void> Settings::merge(JsonView view, const std::string& source) {
    const nlohmann::json& document = nlohmannOf(view);
    if (!document.is_object()) {
        return Error{ErrorKind::BadData, "settings " + source + " must hold a JSON object, not " + jsonTypeName(document)};
    }
    // Check everything first, so that a bad document changes nothing.
    std::map<std::string, std::any> parsed;
    for (auto it = document.begin(); it != document.end(); ++it) {
        const SettingKey* key = findKey(it.key());
        // Unknown keys are passed over here and warned about in the storing loop, so a refused
        // document produces an error but no warnings.
        if (!key) continue;
        if (!kindMatches(key->kind, it.value())) {
            return Error{ErrorKind::BadData, "settings " + source + ": \"" + it.key() + "\" must be " + kindName(key->kind) +
                                ", not " + jsonTypeName(it.value())};
        }
        // get_ref throws when the value is not a string, so a key with choices must be registered
        // with kind String.
        if (!key->choices.empty()) {
            const std::string& text = it.value().get_ref<const std::string&>();
            bool allowed = false;
            for (const std::string& choice : key->choices) allowed = allowed || choice == text;
            if (!allowed) {
                return Error{ErrorKind::BadData, "settings " + source + ": \"" + it.key() + "\" must be " +
                                    joinChoices(key->choices) + ", not \"" + escapedExcerpt(text) + "\""};
            }
        }
        // The parser's result waits in the local map; a later key may still fail, and then parsed_
        // must be untouched.
        if (key->parse) {
            Result<std::any> typed = key->parse(viewOf(it.value()));
            if (!typed) return Error{ErrorKind::BadData, "settings " + source + ": " + typed.error().message};
            parsed[it.key()] = std::move(typed).value();
        }
    }
    // Nothing is refused from here on, so the typed results and the raw values are stored as one
    // set.
    for (auto& [key, value] : parsed) parsed_[key] = std::move(value);
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (!findKey(it.key())) {
            const std::string nearest = nearestKnownKey(it.key());
            log::warning("settings " + source + ": unknown key \"" + escapedExcerpt(it.key()) + "\" ignored" +
                         (nearest.empty() ? "" : " (did you mean \"" + nearest + "\"?)"));
            continue;
        }
        // The secret ends in `continue` and so never reaches values_, which describe copies out.
        if (it.key() == kSecretKey) {
            // An empty secret in a file does not erase one given earlier.
            const std::string& text = it.value().get_ref<const std::string&>();
            // A secret from the environment wins whichever source is read first. Between two
            // files, the later non-empty one wins.
            if (!text.empty() && secretSource_ != SecretSource::Environment) {
                secret_ = text;
                secretSource_ = SecretSource::SettingsFile;
            }
            continue;
        }
        // The whole value is replaced, with no merging inside objects: {"x": 1} followed by {"y":
        // 2} under the same key leaves only y.
        nlohmannOf(values_)[it.key()] = it.value();
    }
    return {};
}

Result<void> Settings::mergeFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // errno is cleared first so that a non-zero value afterwards belongs to this read, and copied
    // straight after it because building the message could change it. If it is still zero there is
    // no system reason to quote, and the message uses its own wording.
    errno = 0;
    const ReadResult read = readFileCapped(path, kMaxSettingsFileBytes, bytes);
    const int reason = errno;
    switch (read) {
        case ReadResult::Ok: break;
        case ReadResult::TooLarge:
            return Error{ErrorKind::BadData, "settings file " + path + " is too large to be a settings file"};
        case ReadResult::Missing:
        case ReadResult::Unreadable:
            return Error{read == ReadResult::Missing ? ErrorKind::NotFound : ErrorKind::Io,
                         "cannot read settings file " + path + ": " +
                             (reason != 0 ? std::strerror(reason) : "it is not a regular file")};
        case ReadResult::NotAFile:
            return Error{ErrorKind::Io, "cannot read settings file " + path + ": it is not a regular file"};
    }
    // The file may hold the secret: the parse error says where, never what is there.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Result<nlohmann::json> document = parseJson(text, {.maxBytes = kMaxSettingsFileBytes});
    if (!document) return Error{ErrorKind::BadData, "settings file " + path + " is " + document.error().message};
    return merge(viewOf(*document), "file " + path);
}

void Settings::applyEnvironment() {
    const char* fromEnvironment = std::getenv(kSecretVariable);
    // A variable that is set but empty counts as not set, so it neither clears a secret from a
    // file nor blocks a later one.
    if (fromEnvironment && *fromEnvironment) {
        secret_ = fromEnvironment;
        secretSource_ = SecretSource::Environment;
    }
}

bool Settings::has(const std::string& key) const {
    if (key == kSecretKey) return !secret_.empty();
    return nlohmannOf(values_).contains(key);
}

std::string Settings::string(const std::string& key, const std::string& fallback) const {
    // The secret has to be answered here, since a lookup through json() searches values_ and would
    // not find it.
    if (key == kSecretKey) return secret_.empty() ? fallback : secret_;
    const nlohmann::json& value = nlohmannOf(json(key));
    return value.is_string() ? value.get<std::string>() : fallback;
}

bool Settings::boolean(const std::string& key, bool fallback) const {
    const nlohmann::json& value = nlohmannOf(json(key));
    return value.is_boolean() ? value.get<bool>() : fallback;
}

int Settings::integer(const std::string& key, int fallback) const {
    const nlohmann::json& value = nlohmannOf(json(key));
    // get<int> converts without a range check, so the same test as in merge decides between the
    // value and the fallback.
    return kindMatches(SettingKind::Integer, value) ? value.get<int>() : fallback;
}

std::vector<std::string> Settings::strings(const std::string& key) const {
    std::vector<std::string> list;
    const nlohmann::json& value = nlohmannOf(json(key));
    if (!value.is_array()) return list;
    // Items that are not strings are left out rather than failing the whole list.
    for (const auto& item : value)
        if (item.is_string()) list.push_back(item.get<std::string>());
    return list;
}

JsonView Settings::json(const std::string& key) const {
    const nlohmann::json& values = nlohmannOf(values_);
    auto it = values.find(key);
    return it == values.end() ? JsonView() : viewOf(*it);
}

Json Settings::describe() const {
    // Works on a copy, so the mask never enters the stored values. The secret's key is present
    // either way: empty text without a secret, the mask with one.
    nlohmann::json all = nlohmannOf(values_);
    all[kSecretKey] = secret_.empty() ? "" : kMask;
    return fromNlohmann(std::move(all));
}

std::string defaultSettingsPath(const std::string& assetsRoot) { return assetsRoot + "/settings/default_settings.json"; }

Settings& settings(Engine& engine) {
    // The defaults file is read only when no settings are installed yet. Layers that add keys must
    // register them before that, or the file's values for those keys are ignored.
    if (Settings* installed = engine.service<Settings>()) return *installed;
    auto fresh = std::make_shared<Settings>();
    // A missing or bad defaults file is only a warning: the settings are still installed, and
    // lookups give their callers' fallbacks.
    if (Result<void> merged = fresh->mergeFile(defaultSettingsPath(engine.options().assetsRoot)); !merged)
        log::warning(merged.error().message);
    fresh->applyEnvironment();
    // The local pointer ends with this function, so the returned reference relies on the engine
    // holding the service.
    engine.setService<Settings>(fresh);
    return *fresh;
}

}  // namespace platform
