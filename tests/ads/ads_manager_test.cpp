// The mediation core's public face before any network exists: one live instance, the
// derived start-up modes, and requests that do nothing while the sequences are empty.
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "shell/ddol_manager.h"

using namespace platform;
using wobble::AdsManager;
using wobble::Root;

namespace {

Root withNetworks(int master, int admob, int unity, int facebook) {
    Root r;
    r.app_adShowStatus = master;
    r.PLACEMENT.emplace();
    r.PLACEMENT->Admob.emplace();
    r.PLACEMENT->Admob->ad_showAdStatus = admob;
    r.PLACEMENT->Unity.emplace();
    r.PLACEMENT->Unity->ad_showAdStatus = unity;
    r.PLACEMENT->Facebook.emplace();
    r.PLACEMENT->Facebook->ad_showAdStatus = facebook;
    return r;
}

TEST(AdsManager, DerivedModes) {
    struct Case {
        const char* name;
        Root config;
        int splash, dual;
        bool appOpen, openInt, native;
    } cases[] = {
        {"AdMob on, app-open", withNetworks(1, 1, 0, 0), 1, 1, true, false, true},
        {"AdMob off, app-open asked", withNetworks(1, 0, 1, 0), 1, 1, false, false, false},
        {"Unity on, interstitial", withNetworks(1, 0, 1, 0), 0, 0, false, true, false},
        {"master switch 2 enables nothing", withNetworks(2, 1, 1, 1), 0, 1, false, false, false},
        {"every network off", withNetworks(1, 0, 0, 0), 0, 1, false, false, false},
        {"splash 2: no start-up ad", withNetworks(1, 1, 1, 1), 2, 0, false, false, false},
        {"no placements at all", Root{}, 0, 1, false, false, false},
    };
    Engine engine;
    auto* core = engine.createObject("Ads")->addComponent<AdsManager>();
    for (auto& c : cases) {
        core->AdsConfig = c.config;
        core->AdsConfig.app_splashAd = c.splash;
        core->AdsConfig.app_dualAds = c.dual;
        EXPECT_EQ(core->isAppOpen(), c.appOpen) << c.name;
        EXPECT_EQ(core->isOpenInt(), c.openInt) << c.name;
        EXPECT_EQ(core->isNative(), c.native) << c.name;
    }
}

TEST(AdsManager, SecondCoreRemovesItselfAndKeepsTheFirst) {
    Engine engine;
    auto* first = engine.createObject("Ads")->addComponent<AdsManager>();
    first->AdsConfig.app_exitAds = 1;
    GameObject* secondObject = engine.createObject("Ads2");
    secondObject->addComponent<AdsManager>();
    Ref<GameObject> second(secondObject);
    engine.step();
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::Instance.get(), first);
    EXPECT_EQ(AdsManager::Instance->AdsConfig.app_exitAds, 1);
}

TEST(AdsManager, RequestsDoNothingWithoutSequencesAndStartUpEnds) {
    Engine engine;
    auto* shell = engine.createObject("Shell")->addComponent<wobble::DDOL_Manager>();
    auto* core = engine.createObject("Ads")->addComponent<AdsManager>();
    core->AdsConfig = withNetworks(1, 1, 1, 1);
    core->InterstitialAdsShow(true, 0);
    core->InterstitialAdsShow(false, 5);
    core->RewardAdsShow();
    core->DestroyAndLoadAgainBanner(true, false);
    core->LoadNative();
    EXPECT_TRUE(core->InterstitialAdsLoaded.empty());
    EXPECT_TRUE(core->RewardAdsLoaded.empty());
    EXPECT_TRUE(core->SkipNumber.empty());
    EXPECT_EQ(core->RetryCount, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(core->requestCounts().interstitialShows, 2);
    engine.runFrames(2);
    EXPECT_FALSE(shell->isGameStart) << "the core waits for the start-up exchange";
    core->startRoutine(core->AfterRemoteConfig());
    engine.runFrames(2);
    EXPECT_TRUE(shell->isGameStart) << "no start-up ad can come, so the loading screen may go on";
}

TEST(AdsManager, StartUpReleaseRunsOnce) {
    Engine engine;
    auto* shell = engine.createObject("Shell")->addComponent<wobble::DDOL_Manager>();
    auto* core = engine.createObject("Ads")->addComponent<AdsManager>();
    core->AdsConfig.app_splashAd = 0;
    wobble::StartUpRelease();
    EXPECT_TRUE(shell->isGameStart);
    EXPECT_EQ(core->AdsConfig.app_splashAd, 3);
    core->AdsConfig.app_splashAd = 1;
    wobble::StartUpRelease();
    EXPECT_EQ(core->AdsConfig.app_splashAd, 1) << "a second release changes nothing";
}

}  // namespace
