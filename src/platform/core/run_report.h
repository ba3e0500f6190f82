#pragma once
// What a run did, for `--report FILE`: the game records the levels it played, its
// counters and the panels it showed; the app adds the frame count and game time and
// writes the whole report as JSON when the run ends. The engine's own fields are the
// frame count and game time; each game layer registers a section writer that puts in
// the fields it always reports, with their values before anything happened.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/json/json_value.h"

namespace platform {

class Engine;

class RunReport;

// Writes a section's fields into a fresh report.
using ReportSectionWriter = std::function<void(RunReport&)>;

class RunReport {
public:
    // Adds a writer that every later report runs when it is made. A second writer of the
    // same name replaces the first.
    static void registerSection(const std::string& name, ReportSectionWriter writer);

    // The engine's fields and every registered section, at their defaults.
    RunReport();

    void set(const std::string& key, Json value);
    // Sets a value in nested objects: setIn({"ads", "startupReleasedAtSeconds"}, 2.5).
    void setIn(std::initializer_list<std::string> path, Json value);
    // Appends to the array `key` (a value that is not an array is replaced by one).
    void append(const std::string& key, Json value);
    // Adds `by` to a counter in nested objects: increment({"adRequests", "Admob", "interstitial"}).
    void increment(std::initializer_list<std::string> path, std::int64_t by = 1);

    bool has(const std::string& key) const { return fields_.contains(key); }
    // The value, or null when absent.
    JsonView get(const std::string& key) const;
    JsonView fields() const { return fields_.view(); }

    // The frame fields, from the engine's clock.
    void recordFrames(const Engine& engine);

    // The report as pretty JSON text.
    std::string text() const;

private:
    Json fields_;
};

// The running engine's report, installed on first use.
RunReport& runReport(Engine& engine);

}  // namespace platform
