// The wobble program against the development server over HTTPS, as scripts/play.sh runs
// it: the server's record is the one in play (the intro on a first run), the sample pack arrives before
// the start decision (the headless clock waits for it) and its levels are played, and the
// secret shows up nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/wobble_process.h"
#include "dev_server.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"
#include "tls_identity.h"

namespace {

constexpr const char* kSecret = "run-secret-Qx81";

std::string asset(const std::string& relative) { return apptest::readText(std::string(WOBBLE_BUILD_ASSETS) + "/" + relative); }

// The server as scripts/play.sh starts it, for files in `dir`: its own TLS identity, the
// sample record and geo answer, and an empty packs folder.
bool serverOptions(const testsupport::TempDir& dir, devserver::TlsFiles& tls, devserver::DevServerOptions& options,
                   std::string& error) {
    if (!devserver::makeTlsIdentity(dir.path(), "Wobble run test", tls, error)) return false;
    std::filesystem::create_directory(dir.file("packs"));
    options.packsDir = dir.file("packs");
    options.configRecord = asset("devserver/config_record.json");
    options.geoAnswer = asset("devserver/geo.json");
    options.secret = kSecret;
    options.certFile = tls.certFile;
    options.keyFile = tls.keyFile;
    return true;
}

TEST(DevServerRun, HeadlessAutoplayPlaysTheServersRecordAndItsPacks) {
    testsupport::TempDir dir;
    devserver::TlsFiles tls;
    devserver::DevServerOptions options;
    std::string error;
    ASSERT_TRUE(serverOptions(dir, tls, options, error)) << error;
    testsupport::ZipBuilder pack;
    pack.add("manifest.json", testsupport::manifestText({"pack1_cloud", "pack1_rain"}));
    for (const char* name : {"pack1_cloud", "pack1_rain"})
        pack.add(std::string(name) + ".json", asset(std::string("packs/pack1/") + name + ".json"));
    ASSERT_TRUE(pack.write(dir.file("packs/pack1.zip"), &error)) << error;

    // Half a second of wall time for the pack list: a headless clock racing ahead would
    // make its start decision long before the list arrives.
    ASSERT_TRUE(devserver::Fault::parse("slow:0.5", options.faults["levels"]));
    std::mutex mutex;
    std::vector<std::string> serverLog;
    devserver::DevServer server(options, [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        serverLog.push_back(line);
    });
    ASSERT_GT(server.bind(0), 0);
    std::thread serving([&] { server.run(); });

    const std::string settings = dir.file("settings.json");
    apptest::writeText(settings, server.gameSettings(tls.caFile));
    const std::string report = dir.file("report.json");
    const std::string log = dir.file("run.log");
    apptest::ProcessResult run = apptest::runWobble(
        {"--headless", "--autoplay", "--level", "level36", "--levels", "2", "--settings", settings, "--data-dir",
         dir.file("data"), "--report", report, "--log", log},
        dir.path(), {{"WOBBLE_APP_SECRET", kSecret}});
    server.stop();
    serving.join();
    ASSERT_EQ(run.status, 0) << run.err;

    const nlohmann::json doc = nlohmann::json::parse(apptest::readText(report));
    EXPECT_EQ(doc["config"]["source"], "server");
    EXPECT_EQ(doc["config"]["writeDataCount"], 1);
    EXPECT_EQ(doc["panels"], nlohmann::json::array({1, 2, 3, 0})) << "the server's record shows the intro on a first run";
    EXPECT_EQ(doc["levelsPlayed"], nlohmann::json::array({"level36", "pack1_cloud", "pack1_rain"}));

    const std::string logText = apptest::readText(log);
    EXPECT_NE(logText.find("info: 777FResponse: "), std::string::npos);
    EXPECT_NE(logText.find("\"app_secret\":\"***\""), std::string::npos);
    std::vector<std::string> places = {logText, run.err, run.out, apptest::readText(report)};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("data")))
        if (entry.is_regular_file()) places.push_back(apptest::readText(entry.path().string()));
    {
        std::lock_guard<std::mutex> lock(mutex);
        places.insert(places.end(), serverLog.begin(), serverLog.end());
    }
    for (const std::string& text : places) EXPECT_EQ(text.find(kSecret), std::string::npos);
}

// The second pack, served beside the first, is played after the built-in levels: each of
// its levels completes through its own solution.
TEST(DevServerRun, TheSecondPacksLevelsPlayToCompletion) {
    testsupport::TempDir dir;
    devserver::TlsFiles tls;
    devserver::DevServerOptions options;
    std::string error;
    ASSERT_TRUE(serverOptions(dir, tls, options, error)) << error;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(WOBBLE_BUILD_ASSETS) + "/packs/pack2"))
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 12u);
    std::vector<std::string> names;
    testsupport::ZipBuilder pack;
    for (const std::string& file : files) {
        const std::string text = apptest::readText(file);
        names.push_back(nlohmann::json::parse(text)["name"]);
        pack.add(names.back() + ".json", text);
    }
    pack.add("manifest.json", testsupport::manifestText(names));
    ASSERT_TRUE(pack.write(dir.file("packs/pack2.zip"), &error)) << error;
    ASSERT_TRUE(devserver::Fault::parse("slow:0.5", options.faults["levels"]));
    devserver::DevServer server(options, [](const std::string&) {});
    ASSERT_GT(server.bind(0), 0);
    std::thread serving([&] { server.run(); });

    const std::string settings = dir.file("settings.json");
    apptest::writeText(settings, server.gameSettings(tls.caFile));
    const std::string report = dir.file("report.json");
    apptest::ProcessResult run = apptest::runWobble(
        {"--headless", "--autoplay", "--level", "level36", "--levels", "13", "--settings", settings, "--data-dir",
         dir.file("data"), "--report", report, "--log", dir.file("run.log")},
        dir.path(), {{"WOBBLE_APP_SECRET", kSecret}});
    server.stop();
    serving.join();
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(apptest::readText(report));
    std::vector<std::string> completed;
    for (const auto& level : doc["levelsCompleted"]) completed.push_back(level["name"]);
    std::vector<std::string> expected{"level36"};
    expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(completed, expected);
}

// In a window the run logs how long the player waited: for the first picture, for the
// start-up exchange's go-ahead, and for the first level, in that order.
TEST(DevServerRun, WindowedStartLogsWhenThePlayerSawWhat) {
    testsupport::TempDir dir;
    devserver::TlsFiles tls;
    devserver::DevServerOptions options;
    std::string error;
    ASSERT_TRUE(serverOptions(dir, tls, options, error)) << error;
    devserver::DevServer server(options, [](const std::string&) {});
    ASSERT_GT(server.bind(0), 0);
    std::thread serving([&] { server.run(); });
    const std::string settings = dir.file("settings.json");
    apptest::writeText(settings, server.gameSettings(tls.caFile));
    const std::string log = dir.file("run.log");
    apptest::ProcessResult run = apptest::runWobble(
        {"--autoplay", "--level", "level36", "--levels", "1", "--settings", settings, "--data-dir", dir.file("data"),
         "--log", log},
        dir.path(), {{"WOBBLE_APP_SECRET", kSecret}});
    server.stop();
    serving.join();
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string logText = apptest::readText(log);
    long previous = -1;
    for (const char* what : {"first frame presented ", "game may start ", "first level frame presented "}) {
        SCOPED_TRACE(what);
        const std::string prefix = std::string("info: ") + what;
        const auto at = logText.find(prefix);
        ASSERT_NE(at, std::string::npos) << logText;
        const std::string line = logText.substr(at + prefix.size(), logText.find('\n', at) - at - prefix.size());
        const long ms = std::stol(line);
        EXPECT_EQ(line, std::to_string(ms) + " ms after start");
        EXPECT_GE(ms, previous);
        previous = ms;
    }
}

}  // namespace
