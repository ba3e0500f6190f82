/*
 * Reads configuration records from JSON and finds the one in force. Scene fields and settings both
 * go through readJsonRecord, each reporting a bad record in its own way. At run time a lookup goes
 * from the engine's ConfigKeeper service through its slot function to the record, and a missing
 * link on the way gives null, the defaults or 0 instead of an error.
 */
#include "config/config_record.h"

#include <any>
#include <utility>

#include "config/root_field.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/json/json_record.h"

namespace platform {

void FieldCodec<wobble::Root>::load(wobble::Root& out, JsonView j, LoadContext& ctx) {
    Result<void> read = readJsonRecord(j, out);
    if (!read) ctx.fail("not a configuration record: " + read.error().message);
}

}  // namespace platform

namespace wobble {

namespace {

// A record that does not read would quietly give way to other values than the ones the
// file names, so it fails the settings file instead.
platform::SettingParser recordParser(const char* key) {
    // Captures the pointer, not the text, so the key must outlive the parser; the names passed in
    // below are string constants.
    return [key](platform::JsonView value) -> platform::Result<std::any> {
        Root record;
        if (platform::Result<void> read = platform::readJsonRecord(value, record); !read) {
            return platform::Error{platform::ErrorKind::BadData,
                                   std::string("\"") + key + "\" is not a configuration record: " +
                                       read.error().message};
        }
        // configuredRecord asks for this value as a Root, so the type stored here and the type
        // asked for there must stay the same.
        return std::any(std::move(record));
    };
}

}  // namespace

void registerConfigRecordSettings() {
    platform::registerSettings({
        {kAdsConfigSetting, platform::SettingKind::Object, {}, recordParser(kAdsConfigSetting)},
        {kDefaultConfigSetting, platform::SettingKind::Object, {}, recordParser(kDefaultConfigSetting)},
    });
}

const Root* configuredRecord(const platform::Settings* settings, const char* key) {
    return settings ? settings->parsed<Root>(key) : nullptr;
}

void keepConfigIn(platform::Engine& engine, ConfigKeeper keeper) { engine.serviceOrMake<ConfigKeeper>() = std::move(keeper); }

Root* liveConfigSlot(const platform::Engine& engine) {
    const ConfigKeeper* keeper = engine.service<ConfigKeeper>();
    return keeper && keeper->slot ? keeper->slot() : nullptr;
}

const Root& currentConfig(const platform::Engine& engine) {
    // One constant instance shared by all engines, so the returned reference stays valid even when
    // there is no live record.
    static const Root defaults;
    const Root* live = liveConfigSlot(engine);
    return live ? *live : defaults;
}

platform::RoutineId startAfterConfigApplied(platform::Component& applier, bool startUpOver) {
    // The function is checked as well as the keeper, because a ConfigKeeper can be present with
    // afterApplied unset.
    const ConfigKeeper* keeper = applier.engine().service<ConfigKeeper>();
    return keeper && keeper->afterApplied ? keeper->afterApplied(applier, startUpOver) : 0;
}

}  // namespace wobble
