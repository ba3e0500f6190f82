#pragma once
// The attribution listener of the loading scene: starts the install-attribution SDK and
// keeps the conversion data it reports, which the start-up exchange sends to the
// configuration server as installReferrer.
#include <string>

#include "platform/core/component.h"

namespace wobble {

class AttributionObjectScript : public platform::Component {
public:
    std::string devKey;
    std::string appID;
    std::string UWPAppID;
    std::string macOSAppID;
    bool isDebug = false;
    bool getConversionData = true;
    std::string installReferrer;
    bool isFetched = false;

    static void describe(platform::TypeBuilder<AttributionObjectScript>& t);
    void awake() override;
    void start() override;

    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);

private:
    void applySettings();
};

// The attribution SDK's settings keys.
void registerAttributionSettings();

}  // namespace wobble
