// The whole built-in list, played by the autoplayer through the normal input path, from
// the loading screen on: every level completes, in order, and the counter is stored.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/wobble_process.h"
#include "support/temp_dir.h"

namespace {

TEST(AutoplayRun, EveryBuiltInLevelCompletesInOrder) {
    testsupport::TempDir dir;
    std::string settings = dir.file("settings.json");
    apptest::writeText(settings, R"({"defaultConfig": {"app_screenShow": 0, "app_splashAd": 2, "All_Levels": true}})");
    std::string report = dir.file("report.json");
    apptest::ProcessResult run = apptest::runWobble(
        {"--headless", "--autoplay", "--levels", "36", "--settings", settings, "--data-dir",
         dir.file("data"), "--report", report, "--log", dir.file("run.log")},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // A quiet console: the levels' step-by-step lines stay in the log file.
    const std::string logText = apptest::readText(dir.file("run.log"));
    EXPECT_NE(logText.find("info: BB\n"), std::string::npos);
    EXPECT_EQ(run.err.find("info: BB\n"), std::string::npos) << run.err.substr(0, 2000);
    EXPECT_EQ(run.err.find("info: MOuse"), std::string::npos);
    EXPECT_NE(run.err.find("info: level 1 started: level01\n"), std::string::npos) << run.err.substr(0, 2000);
    EXPECT_NE(run.err.find("info: level 36 completed: level36 after "), std::string::npos);
    auto doc = nlohmann::json::parse(apptest::readText(report));
    std::vector<std::string> played = doc["levelsPlayed"].get<std::vector<std::string>>();
    ASSERT_GE(played.size(), 36u);
    for (int i = 0; i < 36; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "level%02d", i + 1);
        EXPECT_EQ(played[static_cast<size_t>(i)], name);
    }
    EXPECT_EQ(doc["panels"], nlohmann::json::array({0}));
}

}  // namespace
