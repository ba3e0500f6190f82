#pragma once
// The configuration record's one home: its reading as a setting (parsed once, when the
// settings load; as a scene field: root_field.h), and the record in force, read through
// currentConfig() at each use.
//
// The live record sits in the slot of the object that keeps it, the ad mediation core's
// `AdsConfig`. That layer sits above this one, so it fills in a keeper for its engine when
// it starts: where its slot is and what begins once the start-up exchange has put a
// record in. Each engine has its own keeper, so two engines never share a record.
#include <functional>
#include <string>

#include "config/root.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {
class Engine;
class Settings;
}

namespace wobble {

// The settings that hold configuration records.
inline constexpr const char* kAdsConfigSetting = "AdsConfig";          // the core's record until one arrives
inline constexpr const char* kDefaultConfigSetting = "defaultConfig";  // applied when no usable answer arrives

// The record a setting holds, as read when the settings were loaded; null when the
// settings do not name it.
const Root* configuredRecord(const platform::Settings* settings, const char* key);

struct ConfigKeeper {
    // The live record's slot; null while no keeper runs.
    std::function<Root*()> slot;
    // Begins what runs on a freshly applied record, as a routine of `applier` (the object
    // that applied it) linked to whatever it belongs to; 0 when nothing began.
    // `startUpOver`: the loading screen has already gone, so no start-up ad may come.
    std::function<platform::RoutineId(platform::Component& applier, bool startUpOver)> afterApplied;
};

// Fills in (or replaces) the engine's keeper of the live record.
void keepConfigIn(platform::Engine& engine, ConfigKeeper keeper);

// The record in force in the engine: its keeper's, or the defaults while none runs
// (tools, tests of a lone scene).
const Root& currentConfig(const platform::Engine& engine);
// The live record's slot for its two writers (the start-up exchange, the start-up
// release); null while no keeper runs.
Root* liveConfigSlot(const platform::Engine& engine);
// Begins, on `applier`, what runs once a record has been applied, by the keeper of the
// applier's engine; nothing (0) without a keeper.
platform::RoutineId startAfterConfigApplied(platform::Component& applier, bool startUpOver);

// The record settings (`AdsConfig`, `defaultConfig`), read into a typed record when merged.
void registerConfigRecordSettings();

}  // namespace wobble
