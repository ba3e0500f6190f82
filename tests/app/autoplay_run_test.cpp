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
         dir.file("data"), "--report", report},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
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
