/*
 * Looks up the ads manager afresh on every call, so a core that appears later replaces the static
 * defaults.
 */
#include "game/current_config.h"

#include "ads/ads_manager.h"

namespace wobble {

const Root& currentConfig() {
    static const Root defaults;
    AdsManager* core = AdsManager::Instance.get();
    return core ? core->AdsConfig : defaults;
}

AdsManager* adsCore() { return AdsManager::Instance.get(); }

}  // namespace wobble
