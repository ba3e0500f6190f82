#pragma once
// What a run did, for `--report FILE`: the game records the levels it played, its
// counters and the panels it showed; the app adds the frame count and game time and
// writes the whole report as JSON when the run ends.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/result.h"

namespace platform {

class Engine;

class RunReport {
public:
    // Fields that every report carries, with these defaults when nobody set them.
    static const nlohmann::json& requiredDefaults();

    RunReport();

    void set(const std::string& key, nlohmann::json value);
    // Sets a value in nested objects: setIn({"ads", "startupReleasedAtSeconds"}, 2.5).
    void setIn(std::initializer_list<std::string> path, nlohmann::json value);
    // Appends to the array `key` (a value that is not an array is replaced by one).
    void append(const std::string& key, nlohmann::json value);
    // Adds `by` to a counter in nested objects: increment({"adRequests", "Admob", "interstitial"}).
    void increment(std::initializer_list<std::string> path, std::int64_t by = 1);

    bool has(const std::string& key) const { return fields_.contains(key); }
    // The value, or null when absent.
    const nlohmann::json& get(const std::string& key) const;
    const nlohmann::json& fields() const { return fields_; }

    // The frame fields, from the engine's clock.
    void recordFrames(const Engine& engine);

    // The report as pretty JSON text.
    std::string text() const;
    // Replaces `path` atomically (temp file, flush, rename). False with `error` on failure.
    Result<void> writeFile(const std::string& path) const;

private:
    // The value at `path` inside nested objects, made on the way (null for an empty path).
    nlohmann::json* nodeAt(std::initializer_list<std::string> path);

    nlohmann::json fields_;
};

// The running engine's report, installed on first use.
RunReport& runReport(Engine& engine);

}  // namespace platform
