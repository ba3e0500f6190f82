// The configuration record's home: the record settings read once into typed records
// (a bad one fails its file and changes nothing), and the record in force, which is the
// mediation core's slot while a core runs and the defaults otherwise.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_manager.h"
#include "config/config_record.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/json/json_nlohmann.h"

#include "support/failure_of.h"

using platform::Settings;
using wobble::AdsManager;
using wobble::Root;

namespace {

TEST(ConfigRecordSettings, AreReadOnceIntoTypedRecordsThatALaterFileReplacesWhole) {
    Settings settings;
    EXPECT_EQ(wobble::configuredRecord(&settings, wobble::kAdsConfigSetting), nullptr);
    EXPECT_EQ(wobble::configuredRecord(nullptr, wobble::kAdsConfigSetting), nullptr);

    ASSERT_EQ(testsupport::failureOf(settings.merge(nlohmann::json::parse(R"({"AdsConfig": {"app_screenShow": 3, "all_levels": true,
        "PLACEMENT": {"Admob": {"ad_showAdStatus": 1, "Native1": "n-1"}}}})"),
                               "defaults")), "");
    const Root* configured = wobble::configuredRecord(&settings, wobble::kAdsConfigSetting);
    ASSERT_NE(configured, nullptr);
    EXPECT_EQ(configured->app_screenShow, 3);
    EXPECT_TRUE(configured->All_Levels);  // the record's own letter-case rule
    ASSERT_TRUE(configured->PLACEMENT && configured->PLACEMENT->Admob);
    EXPECT_EQ(configured->PLACEMENT->Admob->Native1, "n-1");
    EXPECT_EQ(wobble::configuredRecord(&settings, wobble::kDefaultConfigSetting), nullptr);

    ASSERT_EQ(testsupport::failureOf(settings.merge(nlohmann::json::parse(R"({"AdsConfig": {"app_exitAds": 1}})"), "file user.json")), "");
    configured = wobble::configuredRecord(&settings, wobble::kAdsConfigSetting);
    ASSERT_NE(configured, nullptr);
    EXPECT_EQ(configured->app_exitAds, 1);
    EXPECT_EQ(configured->app_screenShow, 0);
    EXPECT_FALSE(configured->PLACEMENT.has_value());

    // A record that does not read fails the whole document: neither record nor any other
    // key of it changes.
    std::string error;
    error = testsupport::failureOf(settings.merge(nlohmann::json::parse(R"({"levelsURL": "changed", "AdsConfig": {"app_exitAds": 0},
        "defaultConfig": {"PLACEMENT": {"Unity": {"ad_showAdStatus": "on"}}}})"),
                                "file bad.json"));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("settings file bad.json: \"defaultConfig\" is not a configuration record: "), std::string::npos)
        << error;
    EXPECT_EQ(wobble::configuredRecord(&settings, wobble::kAdsConfigSetting)->app_exitAds, 1);
    EXPECT_EQ(wobble::configuredRecord(&settings, wobble::kDefaultConfigSetting), nullptr);
    EXPECT_FALSE(settings.has("levelsURL"));
}

TEST(CurrentConfig, IsTheCoresSlotWhileACoreRunsAndTheDefaultsOtherwise) {
    platform::Engine engine;
    EXPECT_EQ(wobble::liveConfigSlot(engine), nullptr);
    EXPECT_EQ(wobble::currentConfig(engine).app_screenShow, 0);
    EXPECT_FALSE(wobble::currentConfig(engine).All_Levels);

    platform::GameObject* object = engine.createObject("AdsManager");
    AdsManager* core = object->addComponent<AdsManager>();
    core->AdsConfig.app_screenShow = 4;
    ASSERT_EQ(wobble::liveConfigSlot(engine), &core->AdsConfig);
    EXPECT_EQ(wobble::currentConfig(engine).app_screenShow, 4);

    // The start-up exchange writes through the slot; every reader sees the new record.
    Root answer;
    answer.All_Levels = true;
    *wobble::liveConfigSlot(engine) = answer;
    EXPECT_TRUE(core->AdsConfig.All_Levels);
    EXPECT_TRUE(wobble::currentConfig(engine).All_Levels);

    engine.destroy(object);
    engine.runFrames(1);
    EXPECT_EQ(wobble::liveConfigSlot(engine), nullptr);
    EXPECT_FALSE(wobble::currentConfig(engine).All_Levels);
}

}  // namespace
