#pragma once
// Install attribution SDK: one in-app event ("GameStarted") and the conversion data of
// the install, delivered to a listener. The desktop build simulates it: events are
// recorded and logged, and the conversion-data report (its outcome, delay and data)
// comes from the "attribution" setting or from a test's script:
//   "attribution": {"outcome": "success" | "fail" | "never", "delaySeconds": 0.3,
//                   "conversionData": {...}, "error": "..."}
// Every callback arrives on the main thread, on a later frame than the call.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/json/json_value.h"

namespace sdk {

// The SDK's four callbacks, each with one text.
struct AttributionListener {
    std::function<void(const std::string& conversionData)> onConversionDataSuccess;
    std::function<void(const std::string& error)> onConversionDataFail;
    std::function<void(const std::string& attributionData)> onAppOpenAttribution;
    std::function<void(const std::string& error)> onAppOpenAttributionFailure;
};

// What the simulated SDK reports after start.
struct AttributionScript {
    enum class Outcome { Success, Fail, Never };
    Outcome outcome = Outcome::Success;
    double delaySeconds = 0.3;
    std::string conversionData = R"({"af_status":"Organic","af_message":"organic install","is_first_launch":true})";
    std::string error = "conversion data unavailable";

    // Reads the "attribution" setting; absent keys keep the defaults above. A bad key fails
    // with an error naming it.
    static platform::Result<AttributionScript> fromJson(platform::JsonView setting);
};

class Attribution {
public:
    explicit Attribution(platform::Engine& engine) : engine_(engine) {}

    // --- the SDK's operations ------------------------------------------------------------
    void setIsDebug(bool debug) { debug_ = debug; }
    // `listener` null: no conversion-data listener (then nothing is delivered).
    void initSDK(const std::string& devKey, const std::string& appID, std::shared_ptr<AttributionListener> listener);
    // Conversion data goes to the scene object of this name (while it exists).
    void getConversionData(const std::string& objectName);
    void startSDK();
    // The SDK's own log helper (shown when debug logging is on).
    void AFLog(const std::string& methodName, const std::string& text);
    void trackEvent(const std::string& name);

    // --- the simulation --------------------------------------------------------------------
    // Replaces the setting's report for the next startSDK().
    void setScript(AttributionScript script) { script_ = std::move(script); }
    // An app-open attribution report, delivered on a later frame (tests and demos).
    void reportAppOpen(std::string data, bool success);
    // Delivers what is due; called once a frame by the attribution system.
    void deliverDue(platform::Engine& engine);

    const std::vector<std::string>& events() const { return events_; }
    bool started() const { return started_; }
    bool initialised() const { return initialised_; }
    bool hasListener() const { return listener_ != nullptr; }

private:
    struct Pending {
        enum class Kind { ConversionSuccess, ConversionFail, AppOpen, AppOpenFail } kind;
        std::string text;
        double dueSeconds = 0;
        std::uint64_t afterFrame = 0;
    };
    void schedule(Pending::Kind kind, std::string text, double delaySeconds);
    bool targetExists(const platform::Engine& engine) const;

    platform::Engine& engine_;  // the one it was installed on
    bool debug_ = false;
    bool initialised_ = false;
    bool started_ = false;
    std::shared_ptr<AttributionListener> listener_;
    std::string targetName_;
    std::optional<AttributionScript> script_;
    std::vector<Pending> pending_;
    std::vector<std::string> events_;
};

class AttributionSystem : public platform::EngineSystem {
public:
    void beforeUpdate(platform::Engine& engine) override;
    static Attribution& install(platform::Engine& engine);
};

// The engine's attribution SDK (installed on first use).
Attribution& attribution(platform::Engine& engine);

}  // namespace sdk
