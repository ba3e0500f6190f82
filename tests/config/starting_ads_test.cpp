// The start-up exchange against the real development server on 127.0.0.1 over HTTPS with
// its generated certificate: the server's record, the failure paths (each ending in the
// default record, applied once), the request body, the offline start, the attribution
// listener's outcomes, the test-mode document, and the clock held to wall time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "config/attribution_object_script.h"
#include "config/starting_ads.h"
#include "dev_server.h"
#include "shell/ddol_manager.h"
#include "platform/app/application.h"
#include "platform/core/run_report.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/net/http_system.h"
#include "sdk/attribution.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "tls_identity.h"

namespace {

using nlohmann::json;
using wobble::AdsManager;
using wobble::StartingAds;

// Runs the start-up exchange end to end between a server on its own thread and a headless engine
// holding the components that take part. A test describes the server with a ServerSetup, builds
// settings that point at it, steps frames until a record is applied, and then compares the live
// record, the run report and the log lines of both sides. The server has to exist before the
// settings, since its port is known only after it has bound. It is also declared before the
// Exchange in each test, so it is still there while the engine is torn down.
constexpr const char* kSecret = "s3cr3t-Wobble-Key";
const std::string kGeo =
    R"({"status":"success","country":"Netherlands","countryCode":"NL","region":"NH","regionName":"North Holland",)"
    R"("city":"Amsterdam","zip":"1012","lat":52.5,"lon":4.25,"timezone":"Europe/Amsterdam","isp":"Example",)"
    R"("org":"Example Org","as":"AS64500","query":"192.0.2.1"})";
const std::string kServerRecord =
    R"({"status":1,"app_screenShow":0,"app_adShowStatus":1,"All_Levels":true,"app_splashAd":2,)"
    R"("PLACEMENT":{"Admob":{"ad_showAdStatus":1,"Interstitial1":"server-unit"}}})";

// The certificate is made once: key generation is the slow part.
const devserver::TlsFiles& tlsFiles() {
    // The folder is static like the paths that point into it, so the certificate files stay
    // available to later tests and not just to the first one.
    static testsupport::TempDir dir;
    static devserver::TlsFiles files = [] {
        devserver::TlsFiles made;
        std::string error;
        // ADD_FAILURE records the problem and carries on, where ASSERT could not be used in a
        // lambda that returns a value. The lambda runs once, so the failure is charged to the
        // first test that asks for the files.
        if (!devserver::makeTlsIdentity(dir.path(), "Wobble exchange tests", made, error)) ADD_FAILURE() << error;
        return made;
    }();
    return files;
}

// The defaults describe a server that answers normally; each of the helpers below changes one
// member and keeps the rest.
struct ServerSetup {
    std::string record = kServerRecord;
    std::string geo = kGeo;
    std::string secret = kSecret;
    std::map<std::string, std::string> faults;  // endpoint -> fault text
};

ServerSetup withFaults(std::map<std::string, std::string> faults) {
    ServerSetup setup;
    setup.faults = std::move(faults);
    return setup;
}
ServerSetup withRecord(std::string record) {
    ServerSetup setup;
    setup.record = std::move(record);
    return setup;
}
ServerSetup withGeo(std::string geo) {
    ServerSetup setup;
    setup.geo = std::move(geo);
    return setup;
}

// The development server on its own thread, with the log lines it writes.
class RunningServer {
public:
    // Binds before starting the thread, so the port is settled when the constructor returns and
    // settingsFor can build addresses from it. Port 0 asks the system for a free port, which
    // avoids clashes with other programs.
    explicit RunningServer(const ServerSetup& setup) {
        devserver::DevServerOptions options;
        options.packsDir = dir.path();
        options.configRecord = setup.record;
        options.geoAnswer = setup.geo;
        options.secret = setup.secret;
        options.certFile = tlsFiles().certFile;
        options.keyFile = tlsFiles().keyFile;
        for (const auto& [endpoint, text] : setup.faults) {
            devserver::Fault fault;
            EXPECT_TRUE(devserver::Fault::parse(text, fault)) << text;
            options.faults[endpoint] = fault;
        }
        // The server logs while the test thread reads, so lines is touched only with the mutex
        // held, here and in count and log.
        server = std::make_unique<devserver::DevServer>(options, [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
        EXPECT_GT(server->bind(0), 0);
        thread = std::thread([this] { server->run(); });
    }
    ~RunningServer() {
        // The stop must come first, or the join would wait for a run that nobody has ended.
        // Leaving out the join would terminate the process, since a std::thread may not be
        // destroyed while joinable.
        server->stop();
        thread.join();
    }
    // Matches the text anywhere in a line, unlike linesStartingWith in Exchange, which looks only
    // at the start.
    int count(const std::string& part) {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    // Request lines are written once the answer has gone out: they may trail the answer.
    int countSoon(const std::string& part, int expected) {
        // Looks again up to 200 times at 10 ms intervals, about 2 s in all, and stops as soon as
        // the expected number is there. The last count is returned as it is, so a comparison for
        // equality also catches a surplus already logged.
        int found = count(part);
        for (int i = 0; i < 200 && found < expected; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            found = count(part);
        }
        return found;
    }
    // Returns a copy, so the caller can walk the lines without holding the mutex while the server
    // goes on logging.
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

    testsupport::TempDir dir;
    std::unique_ptr<devserver::DevServer> server;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> lines;
};

// The loading scene's start-up part: the core, the attribution listener, the exchange.
class Exchange {
public:
    explicit Exchange(const json& settingsJson, sdk::AttributionScript script = {}) : engine(options()) {
        auto settings = std::make_shared<platform::Settings>();
        EXPECT_EQ(testsupport::failureOf(settings->merge(settingsJson, "test")), "");
        engine.setService(settings);
        platform::HttpSettings http;
        http.caFile = settings->string("caFile");
        http.offline = settings->boolean("offline");
        http.offlineSeconds = settings->integer("offlineSeconds");
        platform::HttpSystem::install(engine, http);
        sdk::AttributionSystem::install(engine).setScript(std::move(script));
        core = engine.createObject("Ads")->addComponent<AdsManager>();
        listener = engine.createObject("AttributionObject")->addComponent<wobble::AttributionObjectScript>();
        exchange = engine.createObject("StartingAds")->addComponent<StartingAds>();
    }

    static platform::EngineOptions options() {
        platform::EngineOptions o;
        o.headless = true;
        return o;
    }

    // Runs until the record is applied (bounded), then a little longer to catch a second one.
    void runUntilApplied(double maxGameSeconds = 20) {
        while (exchange->writeDataCount() == 0 && engine.time() < maxGameSeconds) engine.step();
        // The loop above also ends when the time limit passes with nothing applied. That is not
        // reported here: it shows in the callers' checks, as a write count of 0 or a source that
        // does not match.
        engine.runFrames(30);
    }

    // Gives the request body from the first matching line, without its label, or an empty string
    // when no body was logged. A test that parses the empty string gets an exception from
    // json::parse and fails there.
    std::string jsonDataLine() const {
        for (const std::string& line : log.lines())
            if (line.rfind("info: 777F JsonData  = ", 0) == 0) return line.substr(std::string("info: 777F JsonData  = ").size());
        return {};
    }
    int linesStartingWith(const std::string& prefix) const {
        return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    // The cast lets helpers that take a const Exchange read the report. It is well defined because
    // the Exchange objects themselves are not const.
    json report() const { return platform::toNlohmann(platform::runReport(const_cast<platform::Engine&>(engine)).get("config")); }

    // Declared before the engine, so it is constructed first and destroyed last, and lines logged
    // while the engine is built or torn down are captured too.
    platform::log::Capture log;
    platform::Engine engine;
    AdsManager* core = nullptr;
    wobble::AttributionObjectScript* listener = nullptr;
    StartingAds* exchange = nullptr;
};

// Status 7 occurs in none of the server records, which use 1 and 2, so finding it in the live
// record shows that the default was applied.
json defaultRecord() { return {{"status", 7}, {"app_screenShow", 3}, {"All_Levels", false}}; }

// The lookup, the configuration request and the test document all go to the one server, so its log
// can account for each of them. The object is made anew for each call, and tests change single
// keys before building an Exchange.
json settingsFor(RunningServer& s) {
    const std::string base = s.server->baseUrl();
    return {{"configServerURL", base},
            {"geoLookupURL", base + "/json/"},
            {"JsonUrl", base + "/config.json"},
            {"caFile", tlsFiles().caFile},
            {"app_secret", kSecret},
            {"defaultConfig", defaultRecord()}};
}

// Three views have to agree: the number of writes, the record in the core and the source named in
// the report. The count of 1 rules out a failure path that applies the default twice.
void expectDefaultApplied(const Exchange& run) {
    EXPECT_EQ(run.exchange->writeDataCount(), 1);
    EXPECT_EQ(run.core->AdsConfig.status, 7) << "defaultConfig in play";
    EXPECT_EQ(run.report().value("source", ""), "default");
}

// Covers both logs as well as the report, and is called after failures too, because error messages
// could carry the secret just as the normal request line could.
void expectSecretNowhere(const Exchange& run, RunningServer& server) {
    for (const std::string& line : run.log.lines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    for (const std::string& line : server.log()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    EXPECT_EQ(run.report().dump().find(kSecret), std::string::npos);
}

TEST(StartingAdsExchange, AppliesTheServersRecordOnceWithAWellFormedRequest) {
    RunningServer server(ServerSetup{});
    Exchange run(settingsFor(server));
    run.runUntilApplied();

    EXPECT_EQ(run.exchange->writeDataCount(), 1);
    EXPECT_EQ(run.core->AdsConfig.status, 1);
    EXPECT_EQ(run.core->AdsConfig.app_screenShow, 0);
    ASSERT_TRUE(run.core->AdsConfig.PLACEMENT && run.core->AdsConfig.PLACEMENT->Admob);
    EXPECT_EQ(run.core->AdsConfig.PLACEMENT->Admob->Interstitial1.value_or(""), "server-unit");
    EXPECT_EQ(run.exchange->root.app_adShowStatus, 1) << "the answer is kept";
    json report = run.report();
    EXPECT_EQ(report["source"], "server");
    EXPECT_EQ(report["writeDataCount"], 1);
    EXPECT_GT(report["appliedAtSeconds"].get<double>(), 0.0);
    EXPECT_EQ(run.linesStartingWith("info: 777FResponse: "), 1);
    EXPECT_EQ(run.linesStartingWith("info: : Received: {"), 1) << "the lookup answer, labelled (one entry a line)";
    EXPECT_EQ(server.countSoon("POST /game/api.php 200", 1), 1);

    // The body, as logged: app_secret first (masked whole), installReferrer last, numbers as numbers.
    const std::string body = run.jsonDataLine();
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.rfind(R"({"app_secret":"***","country":"Netherlands",)", 0), 0u) << body;
    EXPECT_NE(body.find(R"("lat":52.5,"lon":4.25,)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("device_status":0,"device_type":0,"app_version":")"), std::string::npos) << body;
    json parsed = json::parse(body);
    EXPECT_EQ(parsed["zip"], "1012");
    EXPECT_EQ(parsed["installReferrer"], sdk::AttributionScript{}.conversionData);
    EXPECT_NE(body.find(R"(,"installReferrer":)"), std::string::npos);
    EXPECT_EQ(body.back(), '}');
    EXPECT_EQ(body.find("installReferrer"), body.rfind("installReferrer"));
    EXPECT_GT(body.find("installReferrer"), body.find("app_version")) << "installReferrer is the last key";
    EXPECT_EQ(server.count(R"(config request: {"app_secret":"***")"), 1) << "the server masks it too";
    expectSecretNowhere(run, server);
}

// Each expected prefix must start exactly one log line and each absent prefix none, so a case
// shows which path was taken and not just where it ended.
struct FailureCase {
    const char* name;
    std::map<std::string, std::string> faults;
    std::string secret;  // the game's; empty: the right one
    std::vector<std::string> expectedPrefixes;
    std::vector<std::string> absentPrefixes;
};

// Empty because TEST_P needs a class to carry the parameter; the server and the Exchange are built
// in the test body, where the parameter decides their setup.
class ExchangeFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ExchangeFailure, EndsInTheDefaultRecordAppliedOnce) {
    const FailureCase& c = GetParam();
    // With no faults, as in WrongSecret, the server behaves normally and the failure comes from
    // the differing secret alone.
    RunningServer server(withFaults(c.faults));
    json settings = settingsFor(server);
    if (!c.secret.empty()) settings["app_secret"] = c.secret;
    Exchange run(settings);
    run.runUntilApplied();
    expectDefaultApplied(run);
    for (const std::string& prefix : c.expectedPrefixes) EXPECT_EQ(run.linesStartingWith(prefix), 1) << prefix;
    for (const std::string& prefix : c.absentPrefixes) EXPECT_EQ(run.linesStartingWith(prefix), 0) << prefix;
    expectSecretNowhere(run, server);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeFailure,
    testing::Values(
        FailureCase{"Status500", {{"config", "500"}}, "",
                    {"error: Error: HTTP/1.1 500"}, {"warning: Failed to write data - ", "info: 777FResponse: "}},
        FailureCase{"NotJson", {{"config", "garbage"}}, "",
                    {"info: 777FResponse: <html>", "warning: Failed to write data - "}, {"error: Error: "}},
        FailureCase{"CutConnection", {{"config", "close"}}, "", {"error: Error: "}, {"warning: Failed to write data - "}},
        FailureCase{"TooLarge", {{"config", "huge"}}, "", {"error: Error: "}, {"info: 777FResponse: "}},
        FailureCase{"WrongSecret", {}, "not-the-secret", {"error: Error: HTTP/1.1 403"}, {"info: 777FResponse: "}},
        // The body carries the secret: no redirect is followed, to plain HTTP or anywhere.
        FailureCase{"RedirectToPlainHttp",
                    {{"config", "redirect:307:http://127.0.0.1:9/game/api.php?p=kavroWobble"}},
                    "",
                    {"error: Error: redirect refused: HTTP/1.1 307 Temporary Redirect to http://127.0.0.1:9/"},
                    {"info: 777FResponse: "}},
        FailureCase{"RedirectTurningThePostIntoAGet", {{"config", "redirect:302:/config.json"}}, "",
                    {"error: Error: redirect refused: HTTP/1.1 302"}, {"info: 777FResponse: "}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(StartingAdsExchange, AServerThatEchoesTheSecretNeverPutsItInTheLog) {
    {
        RunningServer server(withFaults({{"config", "echo"}}));
        Exchange run(settingsFor(server));
        run.runUntilApplied();
        EXPECT_EQ(run.linesStartingWith(R"(info: 777FResponse: {"app_secret":"***",)"), 1);
        expectSecretNowhere(run, server);
    }
    {
        // The lookup and the test document echo it too (their text goes into the log).
        json geo = json::parse(kGeo);
        geo["isp"] = std::string("echo of ") + kSecret;
        RunningServer server(withGeo(geo.dump()));
        Exchange run(settingsFor(server));
        run.runUntilApplied();
        EXPECT_EQ(run.linesStartingWith("info: : Received: {"), 1);
        EXPECT_TRUE(run.log.containsPart(R"("isp":"echo of ***")"));
        for (const std::string& line : run.log.lines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
    {
        ServerSetup setup;
        setup.record = std::string(R"({"status":3,"app_newPackageName":")") + kSecret + "\"}";
        RunningServer server(setup);
        json settings = settingsFor(server);
        settings["TestMode"] = true;
        Exchange run(settings);
        run.runUntilApplied();
        EXPECT_EQ(run.linesStartingWith(R"(info: 777C {"status":3,"app_newPackageName":"***"})"), 1);
        for (const std::string& line : run.log.lines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
}

// The loading screen may give up on the exchange (its fallback, or the simple screen's five
// seconds) and open the game: the exchange goes on, applies its record once, says that it
// came late, lets the core finish its start, and only then goes.
struct LateCase {
    const char* name;
    std::map<std::string, std::string> faults;
    int offlineSeconds;
    const char* source;
    const char* lateLine;
};

class ExchangeOutlivesTheLoadingScene : public testing::TestWithParam<LateCase> {};

TEST_P(ExchangeOutlivesTheLoadingScene, AppliesItsRecordOnceInTheGameScene) {
    const LateCase& c = GetParam();
    RunningServer server(withFaults(c.faults));
    json settings = settingsFor(server);
    settings["offlineSeconds"] = c.offlineSeconds;
    Exchange run(settings);
    platform::Ref<StartingAds> exchange(run.exchange);
    run.engine.runSeconds(0.5);
    ASSERT_EQ(run.exchange->writeDataCount(), 0) << "still on its way when the loading screen goes";
    ASSERT_TRUE(run.engine.loadSceneFromJson("Wobble", "test", json{{"name", "Wobble"}, {"objects", json::array()}}));
    ASSERT_TRUE(exchange) << "kept across the switch";

    while (exchange && exchange->writeDataCount() == 0 && run.engine.time() < 20) run.engine.step();
    run.engine.runFrames(30);
    EXPECT_FALSE(exchange) << "gone once its work is done";
    EXPECT_EQ(run.report()["writeDataCount"], 1);
    EXPECT_EQ(run.report().value("source", ""), c.source);
    EXPECT_EQ(run.linesStartingWith(std::string("info: 777F The start-up exchange ended after the loading screen "
                                                "had gone: ") + c.lateLine),
              1);
    EXPECT_EQ(run.core->AdsConfig.app_splashAd, 3) << "no start-up ad comes into the game";
    EXPECT_EQ(run.linesStartingWith("warning: 777F No attribution data"), 0) << "the listener stayed as long";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeOutlivesTheLoadingScene,
    testing::Values(LateCase{"SlowServer", {{"config", "slow:1.5"}}, 0, "server", "the server's record is applied now"},
                    LateCase{"SlowLookupThenAnError", {{"geo", "slow:1"}, {"config", "500"}}, 0, "default",
                             "defaultConfig is applied now"},
                    LateCase{"OfflineAtStart", {}, 2, "server", "the server's record is applied now"}),
    [](const testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

TEST(StartingAdsExchange, TheCoresStartGoesOnAcrossTheSwitchWhileTheUpdatePopupWaits) {
    const std::string version = platform::Application::versionText();
    RunningServer server(withRecord(R"({"status":4,"app_adShowStatus":1,"app_splashAd":2,)"
                                    R"("app_updateAppDialogStatus":1,"app_versionCode":"0.0.1,)" +
                                    version + R"(","app_adPlatformSequence":"Admob",)"
                                    R"("PLACEMENT":{"Admob":{"ad_showAdStatus":1}}})"));
    Exchange run(settingsFor(server));
    platform::GameObject* shellObject = run.engine.createObject("Shell");
    platform::GameObject* popup = run.engine.createObject("UpdatePopup", shellObject);
    popup->setActive(false);
    auto* shell = shellObject->addComponent<wobble::DDOL_Manager>();
    shell->UpdatePopup = popup;
    platform::Ref<StartingAds> exchange(run.exchange);

    while (!popup->activeSelf() && run.engine.time() < 20) run.engine.step();
    ASSERT_TRUE(popup->activeSelf()) << "the update popup is up";
    ASSERT_TRUE(run.engine.loadSceneFromJson("Wobble", "test", json{{"name", "Wobble"}, {"objects", json::array()}}));
    run.engine.runFrames(10);
    EXPECT_TRUE(exchange) << "the core's start still runs on it";
    EXPECT_EQ(run.linesStartingWith("error: 777F the Admob adapter template is not set"), 0) << "not yet";

    popup->setActive(false);
    run.engine.runFrames(10);
    EXPECT_EQ(run.linesStartingWith("error: 777F the Admob adapter template is not set"), 1)
        << "the adapters' step came after the popup, in the game scene";
    EXPECT_TRUE(shell->isGameStart);
    EXPECT_FALSE(exchange);
    EXPECT_EQ(run.report()["writeDataCount"], 1);
}

TEST(StartingAdsExchange, AnAnswerWithoutPlacementSwitchesEveryNetworkOff) {
    RunningServer server(withRecord(R"({"status":2,"app_adShowStatus":1,"app_splashAd":0,"app_dualAds":1})"));
    Exchange run(settingsFor(server));
    run.runUntilApplied();
    // A record without PLACEMENT is still a valid answer, so the source stays "server" and status
    // is 2 rather than the default's 7.
    EXPECT_EQ(run.report().value("source", ""), "server");
    EXPECT_EQ(run.core->AdsConfig.status, 2);
    EXPECT_FALSE(run.core->AdsConfig.PLACEMENT.has_value());
    EXPECT_FALSE(run.core->isOpenInt()) << "no network can serve a start-up interstitial";
    EXPECT_FALSE(run.core->isNative());
}

TEST(StartingAdsExchange, AnUnknownCertificateIsRefusedAndNothingIsRead) {
    RunningServer server(ServerSetup{});
    json settings = settingsFor(server);
    // The certificate was generated for these tests, so no authority of the system vouches for it
    // and the connection has to fail.
    settings["caFile"] = "";  // the game trusts only the system's authorities
    Exchange run(settings);
    run.runUntilApplied();
    expectDefaultApplied(run);
    EXPECT_EQ(run.linesStartingWith("error: Error: "), 1);
    EXPECT_EQ(server.count("POST /game/api.php"), 0) << "no request got through the handshake";
}

TEST(StartingAdsExchange, APlainHttpOrEmptyServerUrlSendsNothing) {
    RunningServer server(ServerSetup{});
    {
        json settings = settingsFor(server);
        settings["configServerURL"] = "http://127.0.0.1:" + std::to_string(server.server->port());
        Exchange run(settings);
        run.runUntilApplied();
        expectDefaultApplied(run);
        EXPECT_EQ(run.linesStartingWith("error: Error: the configuration server URL must be https://"), 1);
        EXPECT_EQ(run.jsonDataLine(), "") << "nothing logged as sent";
    }
    {
        // No server at all is the offline way to play: said once, plainly, and no error.
        json settings = settingsFor(server);
        settings["configServerURL"] = "";
        settings["offline"] = true;  // nothing to wait for either
        Exchange run(settings);
        run.exchange->configServerURL = "";  // an empty setting would keep the scene's value
        run.runUntilApplied();
        expectDefaultApplied(run);
        EXPECT_EQ(run.linesStartingWith("info: 777F No configServerURL is set: nothing sent, defaultConfig applied"), 1);
        EXPECT_EQ(run.linesStartingWith("info: No configuration server is set: the game plays on its default record"), 1);
        EXPECT_EQ(run.linesStartingWith("error: "), 0);
        EXPECT_EQ(run.linesStartingWith("warning: "), 0);
    }
    EXPECT_EQ(server.count("POST"), 0);
    EXPECT_EQ(server.countSoon("GET /json/", 1), 1) << "only the run with a server looked up";
}

TEST(StartingAdsExchange, StartedOfflineNothingIsSentUntilReachable) {
    RunningServer server(ServerSetup{});
    json settings = settingsFor(server);
    settings["offlineSeconds"] = 2;
    Exchange run(settings);
    while (run.engine.time() < 1.9) run.engine.step();
    // The loop stops at the first step to reach 1.9 s, which leaves a margin before the network
    // becomes reachable at 2 s.
    EXPECT_EQ(server.count("GET"), 0);
    EXPECT_EQ(server.count("POST"), 0);
    EXPECT_EQ(run.exchange->writeDataCount(), 0);
    run.runUntilApplied();
    EXPECT_EQ(run.report().value("source", ""), "server");
    // The exchange could not begin before 2 s of game time, so a smaller value would mean that the
    // offline period was not respected.
    EXPECT_GE(run.report()["appliedAtSeconds"].get<double>(), 2.0);
    EXPECT_EQ(server.countSoon("GET /json/ 200", 1), 1);
}

TEST(StartingAdsExchange, LookupFailureAndMissingZipSendEmptyLocationFields) {
    {
        RunningServer server(withFaults({{"geo", "500"}}));
        Exchange run(settingsFor(server));
        run.runUntilApplied();
        EXPECT_EQ(run.linesStartingWith("error: : HTTP Error: HTTP/1.1 500"), 1);
        json body = json::parse(run.jsonDataLine());
        // With no lookup answer the texts go out as null, while the latitude keeps its numeric 0.
        EXPECT_TRUE(body["country"].is_null());
        EXPECT_TRUE(body["query"].is_null());
        EXPECT_EQ(body["lat"], 0);
        EXPECT_EQ(run.report().value("source", ""), "server") << "the request still goes out";
    }
    {
        // Only zip is taken out of an otherwise good answer; the check on city below shows that
        // the remaining fields still get through.
        json geo = json::parse(kGeo);
        geo.erase("zip");
        RunningServer server(withGeo(geo.dump()));
        Exchange run(settingsFor(server));
        run.runUntilApplied();
        json body = json::parse(run.jsonDataLine());
        // This has to come before the next line: operator[] on a non-const object inserts null for
        // a missing key, so is_null alone could not tell a null field from an absent one.
        EXPECT_TRUE(body.contains("zip"));
        EXPECT_TRUE(body["zip"].is_null());
        EXPECT_EQ(body["city"], "Amsterdam");
    }
}

TEST(StartingAdsExchange, AttributionFailureOrSilenceSendsAnEmptyInstallReferrer) {
    RunningServer server(ServerSetup{});
    {
        sdk::AttributionScript fails;
        fails.outcome = sdk::AttributionScript::Outcome::Fail;
        fails.error = "no referrer";
        Exchange run(settingsFor(server), fails);
        run.runUntilApplied();
        EXPECT_TRUE(run.listener->isFetched);
        EXPECT_EQ(run.linesStartingWith("info: <color=red>777F Error in fetching data - no referrer</color>"), 1);
        EXPECT_EQ(json::parse(run.jsonDataLine())["installReferrer"], "");
        EXPECT_EQ(run.report().value("source", ""), "server");
    }
    {
        sdk::AttributionScript silent;
        silent.outcome = sdk::AttributionScript::Outcome::Never;
        Exchange run(settingsFor(server), silent);
        run.runUntilApplied();
        EXPECT_FALSE(run.listener->isFetched);
        EXPECT_EQ(run.linesStartingWith("warning: 777F No attribution data within 5 s"), 1);
        EXPECT_EQ(json::parse(run.jsonDataLine())["installReferrer"], "");
        EXPECT_GE(run.report()["appliedAtSeconds"].get<double>(), StartingAds::kAttributionWaitSeconds);
    }
}

TEST(StartingAdsExchange, TestModeReadsTheDocumentOrFallsBack) {
    {
        RunningServer server(ServerSetup{});
        json settings = settingsFor(server);
        settings["TestMode"] = true;
        Exchange run(settings);
        run.runUntilApplied();
        EXPECT_EQ(run.report().value("source", ""), "test");
        // The default record would put 3 here, so 0 agrees with the source named in the report.
        EXPECT_EQ(run.core->AdsConfig.app_screenShow, 0);
        EXPECT_EQ(run.linesStartingWith("info: 777C {"), 1);
        EXPECT_EQ(server.count("GET /json/"), 0) << "no lookup in test mode";
        EXPECT_EQ(server.count("POST"), 0);
    }
    {
        // The fault sits on "test" and not on "config", because this mode sends no POST, as the
        // block above shows.
        RunningServer server(withFaults({{"test", "500"}}));
        json settings = settingsFor(server);
        settings["TestMode"] = true;
        Exchange run(settings);
        run.runUntilApplied();
        expectDefaultApplied(run);
        EXPECT_EQ(run.linesStartingWith("warning: 777L Failed to get URL - HTTP/1.1 500"), 1);
    }
}

TEST(StartingAdsExchange, TheHeadlessClockWaitsForASlowServer) {
    RunningServer server(withFaults({{"config", "slow:1.0"}}));
    sdk::AttributionScript atOnce;
    atOnce.delaySeconds = 0;  // so that nothing but transfers takes game time
    Exchange run(settingsFor(server), atOnce);
    const auto wallStart = std::chrono::steady_clock::now();
    run.runUntilApplied();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double applied = run.report()["appliedAtSeconds"].get<double>();
    EXPECT_EQ(run.report().value("source", ""), "server");
    EXPECT_GE(applied, 1.0) << "the answer took a second to come";
    EXPECT_LE(applied, wall + 0.1) << "game time never ran ahead of the wall clock while waiting";
}

}  // namespace
