#pragma once
// The start-up exchange of the loading scene: waits for the network, looks up where the
// device is, waits for the attribution listener, posts the configuration request to the
// makers' server and hands the answer (or the default record) to the ad mediation core.
// In test mode a configuration document is read from JsonUrl instead.
#include <optional>
#include <string>

#include "config/root.h"
#include "config/start_up_records.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {
class HttpRequest;
}

namespace wobble {

class AttributionObjectScript;

class StartingAds : public platform::Component {
public:
    std::string JsonUrl;
    Response response;
    Root defaultConfig;
    Root root;
    bool TestMode = false;
    // Endpoints: the geo-IP lookup (plain HTTP allowed) and the configuration server's
    // base URL (HTTPS only: the request carries the app secret).
    std::string geoLookupURL;
    std::string configServerURL;

    // Where the record WriteData applied came from, for the run report.
    enum class ConfigSource { Server, Test, Default };

    // The attribution wait is bounded: after this much game time the request goes out
    // with an empty installReferrer.
    static constexpr float kAttributionWaitSeconds = 5.0f;
    static constexpr const char* kConfigPath = "/game/api.php?p=kavroWobble";

    // The lookup is optional: it gets a shorter time limit than the request itself.
    static constexpr long kLookupTimeoutMs = 10000;

    static void describe(platform::TypeBuilder<StartingAds>& t);
    void awake() override;
    void start() override;
    void update() override;

    platform::Routine GetConfig();
    int writeDataCount() const { return writeDataCount_; }

private:
    platform::Routine Start();
    platform::Routine GetRequest(std::string uri);
    platform::Routine CreateRequest();
    void WriteData(const Root& config, ConfigSource source);
    // Applies the record the text holds, or defaultConfig when it does not read as one.
    void applyRecordText(const std::string& text, ConfigSource source);

    void applySettings();
    void readLookupAnswer(const platform::HttpRequest& request, const std::string& uri);
    // Location (when the lookup gave one), version and device-integrity flags.
    void fillRequest();
    bool attributionFetched() const;
    // The request as logged: the secret replaced as a whole.
    std::string maskedRequestText() const;
    // Text from a server as logged: a server that echoes the request would put the secret
    // in the log, so every copy of it is masked.
    std::string withSecretMasked(std::string text) const;
    // Nothing to ask: applies defaultConfig and says so once on the console.
    void applyDefaultWithoutServer(const char* settingKey);
    // The work is done once the record is applied and the core's start has run through.
    bool finished() const;

    std::optional<RecievedData> recievedData;
    std::string responseData;
    int writeDataCount_ = 0;
    // The exchange outlives the loading scene it starts in, so that a slow answer is
    // still applied; it leaves once its work is done and that scene has gone.
    int ownScene_ = 0;
    platform::RoutineId coreStart_ = 0;
    platform::Ref<AttributionObjectScript> attributionListener_;
    double attributionDeadline_ = 0;
};

// The settings keys of the start-up exchange (server URLs, test mode).
void registerStartingAdsSettings();

}  // namespace wobble
