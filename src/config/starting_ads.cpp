#include "config/starting_ads.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "config/attribution_object_script.h"
#include "config/config_record.h"
#include "config/root_field.h"
#include "platform/app/application.h"
#include "platform/core/run_report.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/json/json_value.h"
#include "platform/net/http_system.h"
#include "sdk/device_integrity.h"

namespace wobble {

using platform::HttpResult;
using platform::Routine;

namespace {

bool isHttpsUrl(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i) {
        // The cast is needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    }
    return true;
}

const char* sourceName(StartingAds::ConfigSource source) {
    switch (source) {
        case StartingAds::ConfigSource::Server: return "server";
        case StartingAds::ConfigSource::Test: return "test";
        case StartingAds::ConfigSource::Default: return "default";
    }
    return "default";
}

}  // namespace

void registerStartingAdsSettings() {
    platform::registerSettings({
        {"configServerURL", platform::SettingKind::String},  // configuration server's base URL
        {"geoLookupURL", platform::SettingKind::String},     // geo-IP lookup endpoint
        {"JsonUrl", platform::SettingKind::String},          // test-mode configuration document
        {"TestMode", platform::SettingKind::Bool},
    });
}

void StartingAds::describe(platform::TypeBuilder<StartingAds>& t) {
    t.field("JsonUrl", &StartingAds::JsonUrl)
        .field("defaultConfig", &StartingAds::defaultConfig)
        .field("TestMode", &StartingAds::TestMode)
        .field("geoLookupURL", &StartingAds::geoLookupURL)
        .field("configServerURL", &StartingAds::configServerURL);
}

void StartingAds::awake() { applySettings(); }

void StartingAds::applySettings() {
    const platform::Settings* settings = engine().service<platform::Settings>();
    if (!settings) return;
    // A setting with a value speaks for the scene's own.
    for (auto [key, field] : {std::pair{"JsonUrl", &JsonUrl}, std::pair{"geoLookupURL", &geoLookupURL},
                              std::pair{"configServerURL", &configServerURL}}) {
        if (std::string v = settings->string(key); !v.empty()) *field = std::move(v);
    }
    if (settings->has("TestMode")) TestMode = settings->boolean("TestMode");
    // Replaces the whole record and does not merge it: a member that the setting leaves out gets
    // Root's default, not the scene's value.
    if (const Root* configured = configuredRecord(settings, kDefaultConfigSetting)) defaultConfig = *configured;
    if (!settings->appSecret().empty()) response.app_secret = settings->appSecret();
}

void StartingAds::start() {
    // A run that ends before the exchange does still says so in its report.
    platform::runReport(engine()).set("config", {{"source", nullptr}, {"writeDataCount", 0}, {"appliedAtSeconds", nullptr}});
    // A slow network must not cost the run its record (and so its ads): the loading
    // screen may go before the answer comes.
    // The attribution listener holds what the request will carry: it stays as long.
    ownScene_ = engine().activeSceneHandle();
    engine().dontDestroyOnLoad(&gameObject());
    attributionListener_ = engine().findObjectOfType<AttributionObjectScript>(true);
    if (AttributionObjectScript* listener = attributionListener_.get()) engine().dontDestroyOnLoad(&listener->gameObject());
    startRoutine(Start());
}

void StartingAds::update() {
    if (engine().activeSceneHandle() == ownScene_ || !finished()) return;
    if (AttributionObjectScript* listener = attributionListener_.get()) engine().destroy(&listener->gameObject());
    engine().destroy(&gameObject());
}

bool StartingAds::finished() const {
    return writeDataCount_ > 0 && (coreStart_ == 0 || !engine().isRoutineRunning(coreStart_));
}

Routine StartingAds::Start() {
    // With nowhere to ask there is nothing to wait for.
    if (TestMode ? JsonUrl.empty() : configServerURL.empty()) {
        applyDefaultWithoutServer(TestMode ? "JsonUrl" : "configServerURL");
        co_return;
    }
    // Nothing leaves the device before it can reach the network.
    platform::WaitUntil online{[this] { return platform::http(engine()).isReachable(); }};
    co_await online;
    if (TestMode) startRoutine(GetConfig());
    else startRoutine(GetRequest(geoLookupURL));
}

void StartingAds::applyDefaultWithoutServer(const char* settingKey) {
    platform::log::info(std::string("777F No ") + settingKey + " is set: nothing sent, defaultConfig applied");
    platform::log::notice("No configuration server is set: the game plays on its default record");
    WriteData(defaultConfig, ConfigSource::Default);
}

Routine StartingAds::GetRequest(std::string uri) {
    if (uri.empty()) {
        platform::log::info("777F No geoLookupURL is set: the request goes without a location");
    } else {
        platform::HttpRequestOptions lookup;
        lookup.totalTimeoutMs = kLookupTimeoutMs;
        platform::HttpRequestPtr request = platform::http(engine()).get(uri, lookup);
        co_await platform::waitFor(request);
        readLookupAnswer(*request, uri);
        request->dispose();
    }
    fillRequest();

    if (!attributionListener_) attributionListener_ = engine().findObjectOfType<AttributionObjectScript>(true);
    attributionDeadline_ = engine().time() + kAttributionWaitSeconds;
    co_await platform::WaitUntil{[this] { return attributionFetched() || engine().time() >= attributionDeadline_; }};
    if (attributionFetched()) {
        response.installReferrer = attributionListener_->installReferrer;
    } else {
        platform::log::warning("777F No attribution data within " +
                               std::to_string(static_cast<int>(kAttributionWaitSeconds)) +
                               " s; installReferrer sent empty");
        response.installReferrer = "";
    }
    startRoutine(CreateRequest());
}

// The reference is tested first, so a listener that is missing or has since been destroyed reads
// as not fetched.
bool StartingAds::attributionFetched() const { return attributionListener_ && attributionListener_->isFetched; }

void StartingAds::readLookupAnswer(const platform::HttpRequest& request, const std::string& uri) {
    const size_t slash = uri.find_last_of('/');
    const std::string label = slash == std::string::npos ? uri : uri.substr(slash + 1);
    switch (request.result()) {
        case HttpResult::Success: {
            platform::log::info(label + ":\nReceived: " + withSecretMasked(request.text()));
            RecievedData answer;
            platform::Result<void> read = platform::readJsonRecord(request.text(), answer);
            if (read) recievedData = answer;
            else
                platform::log::warning("777F Location answer not readable - " + withSecretMasked(read.error().message));
            break;
        }
        case HttpResult::ProtocolError: platform::log::error(label + ": HTTP Error: " + request.error()); break;
        default: platform::log::error(label + ": Error: " + request.error()); break;
    }
}

void StartingAds::fillRequest() {
    // A failed lookup sends the request with empty location fields.
    if (recievedData) {
        const RecievedData& d = *recievedData;
        response.country = d.country;
        response.countryCode = d.countryCode;
        response.region = d.region;
        response.regionName = d.regionName;
        response.city = d.city;
        response.zip = d.zip;
        response.lat = d.lat;
        response.lon = d.lon;
        response.timezone = d.timezone;
        response.isp = d.isp;
        response.org = d.org;
        response.as = d.as;
        response.query = d.query;
    }
    response.app_version = platform::Application::versionText();
    response.device_type = sdk::isDeviceRooted() ? 1 : 0;
    response.device_status = sdk::isUsbDebuggingEnabled() ? 1 : 0;
}

std::string StartingAds::withSecretMasked(std::string text) const {
    const std::string& secret = response.app_secret.value_or(std::string());
    if (secret.empty()) return text;
    // As sent, and as a JSON string would carry it back.
    const std::string quoted = platform::Json(secret).dump();
    std::string escaped = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : secret;
    const std::string* copies[] = {&secret, &escaped};
    for (const std::string* copy : copies) {
        for (size_t at = text.find(*copy); at != std::string::npos; at = text.find(*copy, at + 3))
            text.replace(at, copy->size(), platform::Settings::kMask);
    }
    return text;
}

std::string StartingAds::maskedRequestText() const {
    Response masked = response;
    if (masked.app_secret) masked.app_secret = platform::Settings::kMask;
    // The lookup's answer goes into the request too.
    return withSecretMasked(platform::writeJsonRecord(masked));
}

Routine StartingAds::CreateRequest() {
    // The request carries the secret: it goes over verified HTTPS or not at all.
    if (!isHttpsUrl(configServerURL)) {
        platform::log::error("Error: the configuration server URL must be https:// (it is \"" + configServerURL +
                             "\"); nothing sent");
        WriteData(defaultConfig, ConfigSource::Default);
        co_return;
    }
    platform::log::info("777F JsonData  = " + maskedRequestText());
    std::string base = configServerURL;
    if (base.back() == '/') base.pop_back();
    // The body carries the secret: a redirect could take it elsewhere, or in the clear.
    platform::HttpRequestOptions noRedirect;
    noRedirect.redirects = platform::HttpRedirects::None;
    platform::HttpRequestPtr request = platform::http(engine()).post(
        base + kConfigPath, platform::writeJsonRecord(response), "application/json", noRedirect);
    co_await platform::waitFor(request);

    if (request->result() != HttpResult::Success) {
        platform::log::error("Error: " + withSecretMasked(request->error()));
        request->dispose();
        WriteData(defaultConfig, ConfigSource::Default);
        co_return;
    }
    responseData = request->text();
    request->dispose();
    platform::log::info("777FResponse: " + withSecretMasked(responseData));
    applyRecordText(responseData, ConfigSource::Server);
}

Routine StartingAds::GetConfig() {
    platform::HttpRequestPtr request = platform::http(engine()).get(JsonUrl);
    co_await platform::waitFor(request);
    if (request->result() == HttpResult::Success) {
        platform::log::info("777C " + withSecretMasked(request->text()));
        applyRecordText(request->text(), ConfigSource::Test);
    } else {
        platform::log::warning("777L Failed to get URL - " + request->error());
        WriteData(defaultConfig, ConfigSource::Default);
    }
    request->dispose();
}

void StartingAds::applyRecordText(const std::string& text, ConfigSource source) {
    Root record;
    if (platform::Result<void> read = platform::readJsonRecord(text, record); !read) {
        platform::log::warning("Failed to write data - " + withSecretMasked(read.error().message));
        WriteData(defaultConfig, ConfigSource::Default);
        return;
    }
    if (source == ConfigSource::Server) root = record;
    WriteData(record, source);
}

void StartingAds::WriteData(const Root& config, ConfigSource source) {
    if (writeDataCount_ > 0) {
        platform::log::warning("777F A second configuration record is ignored: one is applied per run");
        return;
    }
    ++writeDataCount_;
    platform::runReport(engine()).set("config", {{"source", sourceName(source)},
                                                 {"writeDataCount", writeDataCount_},
                                                 {"appliedAtSeconds", engine().time()}});
    Root* live = liveConfigSlot(engine());
    if (!live) {
        platform::log::error("777F No ad mediation core: the configuration record is not applied");
        return;
    }
    *live = config;
    const bool late = engine().activeSceneHandle() != ownScene_;
    if (late) {
        static const char* const kWhich[] = {"the server's record", "the test record", "defaultConfig"};
        platform::log::info(std::string("777F The start-up exchange ended after the loading screen had gone: ") +
                            kWhich[static_cast<int>(source)] + " is applied now");
    }
    coreStart_ = startAfterConfigApplied(*this, late);
}

}  // namespace wobble
