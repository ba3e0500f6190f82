// Every full-screen ad of a run gets a picture of its own: the start-up interstitial of the
// loading screen, and each interstitial of the intro screens, before the first level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/wobble_process.h"
#include "support/temp_dir.h"

namespace {

TEST(AdScreenshots, StartUpAndIntroInterstitialsEachKeepTheirPicture) {
    testsupport::TempDir dir;
    const std::string settings = dir.file("settings.json");
    // A start-up interstitial, then the intro with one at each of its screens.
    apptest::writeText(settings, R"({"defaultConfig": {"status": 1, "app_adShowStatus": 1,
        "app_adPlatformSequence": "Admob", "app_splashAd": 0, "app_screenShow": 5, "app_guideClickCount": 0,
        "PLACEMENT": {"Admob": {"ad_showAdStatus": 1, "Interstitial1": "unit"}}}})");
    const std::string shots = dir.file("shots");
    const std::string report = dir.file("report.json");
    apptest::ProcessResult run = apptest::runWobble({"--headless", "--autoplay", "--levels", "1", "--seed", "7",
                                                     "--settings", settings, "--data-dir", dir.file("data"),
                                                     "--screenshots", shots, "--report", report},
                                                    dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    auto doc = nlohmann::json::parse(apptest::readText(report));
    int beforeTheFirstLevel = 0;
    for (const auto& ad : doc["fullScreenAds"]) beforeTheFirstLevel += ad["level"].is_null();
    ASSERT_GE(beforeTheFirstLevel, 3) << "the start-up one and at least two in the intro";

    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        const std::string name = entry.path().filename().string();
        pictures += name.rfind("00_", 0) == 0 && name.find("_ad_interstitial") != std::string::npos;
    }
    EXPECT_EQ(pictures, beforeTheFirstLevel) << "one picture per ad, none written over";
    EXPECT_TRUE(std::filesystem::exists(shots + "/00_loading_ad_interstitial.png"));
    EXPECT_TRUE(std::filesystem::exists(shots + "/00_intro_ad_interstitial.png"));
    EXPECT_TRUE(std::filesystem::exists(shots + "/00_intro_ad_interstitial_2.png"));
}

}  // namespace
