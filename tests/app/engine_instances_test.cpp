// Two engines in one process (as tests and tools run them) each keep their own shell, ad
// core, adapters and controllers: one engine's objects are never seen from the other.
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/networks/admob_ads.h"
#include "ads/networks/facebook_ads.h"
#include "ads/networks/native_ads_manager.h"
#include "ads/networks/unity_ads.h"
#include "config/config_record.h"
#include "game/game_script.h"
#include "game/level_script.h"
#include "levels/eraser_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "shell/ddol_manager.h"

namespace {

using platform::Component;
using platform::Engine;
using platform::GameObject;

struct Case {
    const char* name;
    Component* (*add)(GameObject&);
    Component* (*live)(const Engine&);
    // Kept for the whole run: the first stays and a later copy destroys itself. Otherwise
    // the one woken last is the engine's.
    bool firstStays;
};

template <class T>
Case caseOf(const char* name, bool firstStays) {
    return {name, [](GameObject& object) -> Component* { return object.addComponent<T>(); },
            [](const Engine& engine) -> Component* { return T::instanceIn(engine); }, firstStays};
}

TEST(EnginesInOneProcess, KeepTheirOwnInstancesAndACopyFollowsItsEnginesRule) {
    const Case cases[] = {
        caseOf<wobble::DDOL_Manager>("shell", true),
        caseOf<wobble::AdsManager>("ad core", true),
        caseOf<wobble::AdmobAds>("AdMob adapter", true),
        caseOf<wobble::UnityAds>("Unity Ads adapter", true),
        caseOf<wobble::FacebookAds>("Audience Network adapter", true),
        caseOf<wobble::NativeAdsManager>("native ads", true),
        caseOf<wobble::GameScript>("game controller", false),
        caseOf<wobble::LevelScript>("level descriptor", false),
        caseOf<wobble::EraserScript>("sponge tracker", false),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::log::Capture log;  // bare objects complain of what their scene would give them
        Engine a, b;
        Component* inA = c.add(*a.createObject("First"));
        Component* inB = c.add(*b.createObject("First"));
        EXPECT_EQ(c.live(a), inA);
        EXPECT_EQ(c.live(b), inB) << "the second engine's own, not the first engine's";

        platform::Ref<GameObject> copy(a.createObject("Copy"));
        Component* second = c.add(*copy);
        a.runFrames(2);
        b.runFrames(2);
        if (c.firstStays) {
            EXPECT_FALSE(copy) << "a later copy destroys its own object";
            EXPECT_EQ(c.live(a), inA);
        } else {
            EXPECT_TRUE(copy);
            EXPECT_EQ(c.live(a), second);
        }
        EXPECT_EQ(c.live(b), inB) << "the copy in the first engine leaves the second alone";

        // Gone in one engine: its slot reads empty there and nowhere else.
        a.destroy(&c.live(a)->gameObject());
        a.step();
        EXPECT_EQ(c.live(a), nullptr);
        EXPECT_EQ(c.live(b), inB);
    }
}

TEST(EnginesInOneProcess, EachReadsTheRecordOfItsOwnCore) {
    Engine a, b;
    auto* coreA = a.createObject("AdsManager")->addComponent<wobble::AdsManager>();
    coreA->AdsConfig.app_screenShow = 4;
    EXPECT_EQ(wobble::liveConfigSlot(a), &coreA->AdsConfig);
    EXPECT_EQ(wobble::liveConfigSlot(b), nullptr) << "no core runs in the second engine";
    EXPECT_EQ(wobble::currentConfig(b).app_screenShow, 0);

    auto* coreB = b.createObject("AdsManager")->addComponent<wobble::AdsManager>();
    coreB->AdsConfig.app_screenShow = 2;
    EXPECT_EQ(wobble::currentConfig(a).app_screenShow, 4);
    EXPECT_EQ(wobble::currentConfig(b).app_screenShow, 2);

    a.destroy(&coreA->gameObject());
    a.step();
    EXPECT_EQ(wobble::liveConfigSlot(a), nullptr);
    EXPECT_EQ(wobble::currentConfig(b).app_screenShow, 2);
}

}  // namespace
