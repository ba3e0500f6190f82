// A run on the shipped record whose first network fails every load: the interstitials
// come from Unity Ads, next in the order, and each one is closed by the autoplayer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/wobble_process.h"
#include "support/temp_dir.h"

namespace {

// Runs the real program for four levels with settings that give each of the first network's ad
// kinds a fill of 0, then judges the run by its JSON report and its log. The second network must
// have shown and closed the interstitials, while the first has only failed loads to its name.
TEST(AutoplayUnityAds, InterstitialsFallThroughToUnityAdsWhenAdMobNeverFills) {
    testsupport::TempDir dir;
    std::string settings = dir.file("settings.json");
    apptest::writeText(settings, R"({"adNetworks": {"Admob": {
        "interstitial": {"fill": 0}, "rewarded": {"fill": 0}, "banner": {"fill": 0}, "appOpen": {"fill": 0}}}})");
    std::string report = dir.file("report.json");
    apptest::ProcessResult run = apptest::runWobble(
        {"--headless", "--autoplay", "--levels", "4", "--settings", settings, "--data-dir", dir.file("data"),
         "--report", report, "--log", dir.file("run.log")},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    auto doc = nlohmann::json::parse(apptest::readText(report));
    ASSERT_GE(doc["levelsPlayed"].size(), 4u);
    // A copy that is not const, so looking up a network or kind absent from the report gives null
    // instead of breaking a precondition of the JSON library.
    nlohmann::json ads = doc["ads"];
    nlohmann::json unity = ads["Unity"]["interstitial"];
    // Stops here with the whole ads record printed, because reading a number out of null below
    // would throw.
    ASSERT_TRUE(unity.is_object()) << ads.dump();
    EXPECT_GE(unity["shows"].get<int>(), 2) << ads.dump();
    EXPECT_EQ(unity["closes"], unity["shows"]) << "every ad closed by a tap";
    EXPECT_EQ(unity["showFailures"], 0);
    nlohmann::json admob = ads["Admob"]["interstitial"];
    // The first network's interstitial record is optional here, so its counts are compared only if
    // the report has one.
    if (admob.is_object()) {
        EXPECT_EQ(admob["loads"], 0);
        EXPECT_EQ(admob["loadFailures"], admob["requests"]) << "asked first each time, and failing";
    }
    EXPECT_NE(apptest::readText(dir.file("run.log")).find("info: 777F OnUnityAdsShowComplete - COMPLETED"),
              std::string::npos);
}

}  // namespace
