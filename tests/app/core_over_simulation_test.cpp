// The core over the simulated networks, with a small adapter of the test that keeps the
// adapter contract: failed loads fall through, the start-up interstitial is shown when it
// arrives, a player closes it, and paced requests then show ads where the pacing says.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ad_network_adapter.h"
#include "ads/ads_manager.h"
#include "app/autoplayer.h"
#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "platform/net/http_system.h"
#include "sdk/ad_simulation.h"
#include "shell/ddol_manager.h"

using namespace platform;
using namespace sdk;
using wobble::AdsManager;

namespace {

// Interstitials only, as the contract of the core asks of every adapter.
class SimulatedInterstitials : public wobble::AdNetworkAdapter {
public:
    SimulatedInterstitials(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
        wobble::ad_networks::enter(engine_, name_, this);
    }
    ~SimulatedInterstitials() { wobble::ad_networks::leave(engine_, name_, this); }

    void loadInterstitial() override {
        ad_ = adSimulation().createAd(name_, AdKind::Interstitial, name_ + "-interstitial");
        ad_->events.loadFailed = [this](const std::string&) { AdsManager::instanceIn(engine_)->InterstitialRequest(true); };
        ad_->events.loaded = [this] {
            AdsManager* core = AdsManager::instanceIn(engine_);
            if (core->isOpenInt() && !wobble::DDOL_Manager::instanceIn(engine_)->isGameStart) core->InterstitialAdsShow(false, 0);
        };
        ad_->events.closed = [this] {
            wobble::StartUpRelease(engine_);
            AdsManager::instanceIn(engine_)->InterstitialRequest(false);
        };
        ad_->load();
    }
    void showInterstitial() override {
        if (ad_ && ad_->isReady()) {
            ad_->show();
            return;
        }
        wobble::StartUpRelease(engine_);
        AdsManager::instanceIn(engine_)->InterstitialRequest(false);
    }
    void loadBanner() override {}
    void takeBannerDown() override {}
    void loadRewarded() override {}
    void showRewarded() override {}

private:
    Engine& engine_;
    std::string name_;
    std::unique_ptr<SimulatedAd> ad_;
};

TEST(CoreOverSimulation, StartUpInterstitialThenPacedShows) {
    Engine engine;
    http(engine).settings().offline = false;
    AdSimulationSettings networks;
    networks.networks["Admob"].kinds[static_cast<int>(AdKind::Interstitial)].fill = 0;
    auto& sim = engine.addSystem<AdSimulation>(engine, networks, 1);
    auto* shell = engine.createObject("Shell")->addComponent<wobble::DDOL_Manager>();
    engine.createObject("Run")->addComponent<wobble::Autoplayer>();
    SimulatedInterstitials admob(engine, "Admob"), unity(engine, "Unity");

    auto* core = engine.createObject("Ads")->addComponent<AdsManager>();
    core->AdsConfig.app_adShowStatus = 1;
    core->AdsConfig.app_splashAd = 0;
    core->AdsConfig.app_mainClickCntSwAd = 2;
    core->AdsConfig.app_adPlatformSequence = "Admob,Unity";
    core->AdsConfig.PLACEMENT.emplace();
    core->AdsConfig.PLACEMENT->Admob.emplace();
    core->AdsConfig.PLACEMENT->Admob->ad_showAdStatus = 1;
    core->AdsConfig.PLACEMENT->Unity.emplace();
    core->AdsConfig.PLACEMENT->Unity->ad_showAdStatus = 1;
    core->startRoutine(core->AfterRemoteConfig());

    // AdMob has no fill, Unity Ads delivers: its ad is the start-up interstitial.
    ASSERT_TRUE(engine.runUntil([&] { return sim.fullScreenAd() != nullptr; }, 600));
    EXPECT_EQ(sim.fullScreenAd()->network(), "Unity");
    EXPECT_FALSE(shell->isGameStart) << "the loading screen waits behind the ad";
    ASSERT_TRUE(engine.runUntil([&] { return shell->isGameStart; }, 600)) << "closed by the player";
    EXPECT_EQ(core->AdsConfig.app_splashAd, 3);
    EXPECT_EQ(sim.counts("Admob", AdKind::Interstitial).loadFailures, 1);

    // Skip count 2 on slot 0: the third and the sixth request show an ad.
    std::string shown;
    for (int n = 1; n <= 6; ++n) {
        engine.runSeconds(2);  // the next one has loaded
        int before = sim.counts("Unity", AdKind::Interstitial).shows;
        core->InterstitialAdsShow(true, 0);
        engine.runFrames(3);
        shown += sim.counts("Unity", AdKind::Interstitial).shows > before ? 'x' : '-';
        engine.runUntil([&] { return sim.fullScreenAd() == nullptr; }, 900);
    }
    EXPECT_EQ(shown, "--x--x");
    platform::JsonView ads = runReport(engine).get("ads");
    EXPECT_EQ(ads["Unity"]["interstitial"]["shows"], 3);
    EXPECT_EQ(ads["Unity"]["interstitial"]["closes"], 3);
    EXPECT_TRUE(ads["startupReleasedAtSeconds"].is_number());
}

}  // namespace
