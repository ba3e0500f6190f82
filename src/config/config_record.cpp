#include "config/config_record.h"

#include <any>
#include <utility>

#include "config/root_field.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/json/json_record.h"

namespace platform {

void FieldCodec<wobble::Root>::load(wobble::Root& out, JsonView j, LoadContext& ctx) {
    std::string error;
    if (!readJsonRecord(j, out, error)) ctx.fail("not a configuration record: " + error);
}

}  // namespace platform

namespace wobble {

namespace {

// A record that does not read would quietly give way to other values than the ones the
// file names, so it fails the settings file instead.
platform::SettingParser recordParser(const char* key) {
    return [key](platform::JsonView value, std::any& parsed, std::string& why) {
        Root record;
        std::string error;
        if (!platform::readJsonRecord(value, record, error)) {
            why = std::string("\"") + key + "\" is not a configuration record: " + error;
            return false;
        }
        parsed = std::move(record);
        return true;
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
    static const Root defaults;
    const Root* live = liveConfigSlot(engine);
    return live ? *live : defaults;
}

platform::RoutineId startAfterConfigApplied(platform::Component& applier, bool startUpOver) {
    const ConfigKeeper* keeper = applier.engine().service<ConfigKeeper>();
    return keeper && keeper->afterApplied ? keeper->afterApplied(applier, startUpOver) : 0;
}

}  // namespace wobble
