/*
 * Adds two component types to the registry by name and registers the settings keys they read; this
 * has to happen before settings files are merged.
 */
#include "config/config_components.h"

#include "config/attribution_object_script.h"
#include "config/config_record.h"
#include "config/starting_ads.h"
#include "platform/core/type_registry.h"

namespace wobble {

void registerConfigComponents(platform::TypeRegistry& registry) {
    registry.add<AttributionObjectScript>("AttributionObjectScript");
    registry.add<StartingAds>("StartingAds");
    registerConfigRecordSettings();
    registerStartingAdsSettings();
    registerAttributionSettings();
}

}  // namespace wobble
