#include "sdk/sdk_settings.h"

#include "platform/app/settings_store.h"
#include "sdk/ad_simulation.h"
#include "sdk/attribution.h"

namespace platform {

void registerSdkSettings() {
    registerSettings({
        // what the attribution simulation reports
        {"attribution", SettingKind::Object, {}, parseSetting<AttributionScript, &AttributionScript::fromJson>},
        // device-integrity flags (a desktop has neither)
        {"deviceRooted", SettingKind::Bool, {}, {}},
        {"usbDebugging", SettingKind::Bool, {}, {}},
        // the simulated ad networks' fills, latencies, failures
        {"adNetworks", SettingKind::Object, {}, parseSetting<AdSimulationSettings, &AdSimulationSettings::read>},
    });
}

}  // namespace platform
