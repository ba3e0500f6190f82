// A headless autoplay run on the shipped Audience Network record: interstitials between
// levels and, with the autoplayer asking for hints, rewarded videos, every one of them
// served and closed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/wobble_process.h"
#include "support/temp_dir.h"

namespace {

TEST(AutoplayRun, AudienceNetworkServesInterstitialsAndRewardedVideos) {
    testsupport::TempDir dir;
    std::string settings = dir.file("settings.json");
    apptest::writeText(settings, R"({"autoplayHints": 1,
        "defaultConfig": {"app_screenShow": 0, "app_splashAd": 2, "app_adShowStatus": 1,
                          "app_adPlatformSequence": "Admob,Unity,Facebook",
                          "PLACEMENT": {"Facebook": {"ad_showAdStatus": 1, "Banner1": "b",
                                                     "Interstitial1": "i", "Reward1": "r"}}}})");
    std::string report = dir.file("report.json");
    apptest::ProcessResult run = apptest::runWobble(
        {"--headless", "--autoplay", "--levels", "3", "--settings", settings, "--data-dir", dir.file("data"),
         "--report", report},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    auto doc = nlohmann::json::parse(apptest::readText(report));
    const nlohmann::json& fb = doc["ads"]["Facebook"];
    EXPECT_GE(fb["interstitial"]["shows"].get<int>(), 2) << doc["ads"].dump();
    EXPECT_EQ(fb["interstitial"]["closes"], fb["interstitial"]["shows"]);
    EXPECT_GE(fb["rewarded"]["shows"].get<int>(), 3) << doc["ads"].dump();
    EXPECT_EQ(fb["rewarded"]["closes"], fb["rewarded"]["shows"]);
    EXPECT_EQ(fb["banner"]["shows"], 1);
    // The show at the start of play comes before the first interstitial has loaded; the
    // restart replaces that object without disposing it, and only that one.
    EXPECT_EQ(doc["ads"]["undisposedAdObjects"], 1);
    EXPECT_GE(doc["levelsPlayed"].size(), 3u);
}

}  // namespace
