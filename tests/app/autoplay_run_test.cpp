// The whole built-in list, played by the autoplayer through the normal input path, from
// the loading screen on: every level completes, in order, and the counter is stored. And
// the shipped record's ads: paced interstitials where its pacing says, and an app-open ad
// when the player comes back to the game.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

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

TEST(AutoplayRun, ShippedRecordPacesInterstitialsAndShowsAnAppOpenAdOnReturn) {
    testsupport::TempDir dir;
    std::string settings = dir.file("settings.json");
    apptest::writeText(settings, R"({"background": [{"atSeconds": 40, "forSeconds": 5}]})");
    std::string report = dir.file("report.json");
    std::string log = dir.file("log.txt");
    apptest::ProcessResult run = apptest::runWobble({"--headless", "--autoplay", "--levels", "12", "--settings",
                                                     settings, "--data-dir", dir.file("data"), "--report", report,
                                                     "--log", log},
                                                    dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    auto doc = nlohmann::json::parse(apptest::readText(report));

    // One interstitial in the intro (its own slot), then one every second next-level step,
    // but for the one due right after the app-open ad of the return (step 2): that turn
    // passes without an ad, so that two full-screen ads never come back to back.
    std::vector<int> interstitialSteps;
    std::vector<double> appOpenAt;
    for (const auto& ad : doc["fullScreenAds"]) {
        EXPECT_EQ(ad["network"], "Admob");
        if (ad["kind"] == "interstitial") interstitialSteps.push_back(ad["nextLevelSteps"].get<int>());
        if (ad["kind"] == "appOpen") appOpenAt.push_back(ad["deviceSeconds"].get<double>());
    }
    EXPECT_EQ(interstitialSteps, (std::vector<int>{0, 4, 6, 8, 10}));
    EXPECT_TRUE(doc["fullScreenAds"][0]["level"].is_null()) << "the intro's, before the first level";
    // The 12th step's ad is asked for in the frame the run ends.
    std::string text = apptest::readText(log);
    size_t shows = 0;
    for (size_t at = text.find("777F Admob - Showing interstitial ad."); at != std::string::npos;
         at = text.find("777F Admob - Showing interstitial ad.", at + 1))
        ++shows;
    EXPECT_EQ(shows, 6u);
    EXPECT_NE(text.find("777F An app-open ad is up or has just closed: no interstitial now"), std::string::npos);

    ASSERT_EQ(appOpenAt.size(), 1u) << "one return, one app-open ad";
    EXPECT_NEAR(appOpenAt[0], 45, 0.1);
    const auto& admob = doc["ads"]["Admob"];
    EXPECT_EQ(admob["appOpen"]["shows"], 1);
    EXPECT_EQ(admob["interstitial"]["shows"], 5);
    EXPECT_EQ(admob["interstitial"]["closes"], 5);
    EXPECT_GE(admob["banner"]["shows"], 1);
    EXPECT_GE(admob["rewarded"]["loads"], 1);
}

}  // namespace
