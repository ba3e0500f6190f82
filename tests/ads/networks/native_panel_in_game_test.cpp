// The native ad panel in the shipped game screen: it arrives with the first level, lies
// clear of every built-in level, the question card and the option buttons, is drawn in
// the configured colour, and a tap on it is the ad's, not the level's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/networks/native_ads_manager.h"
#include "game/game_script.h"
#include "platform/anim/tween.h"
#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "sdk/ad_simulation.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "support/ad_screen.h"
#include "support/temp_dir.h"

using namespace platform;
using namespace sdk;

namespace {

wobble::Root nativeRecord() {
    wobble::Root r;
    r.app_adShowStatus = 1;
    r.app_adPlatformSequence = "Admob";
    r.app_splashAd = 2;
    r.app_screenShow = 0;
    r.app_dualAds = 1;
    r.app_nativeBannerAlter = 0;
    r.app_mainClickCntSwAd = 100;  // no interstitial in the way
    r.app_nativeColor = "#20C060";
    r.All_Levels = true;
    r.PLACEMENT.emplace();
    r.PLACEMENT->Admob.emplace();
    r.PLACEMENT->Admob->ad_showAdStatus = 1;
    r.PLACEMENT->Admob->Native1 = "native-unit";
    return r;
}

// Lowest (bottom) or highest (top) screen row any shown sprite of the object tree reaches.
float extremeRow(Engine& engine, GameObject& root, bool bottom) {
    std::vector<SpriteRenderer*> sprites;
    root.getComponentsInChildren(sprites, false);
    float row = bottom ? 0.0f : 1e9f;
    for (SpriteRenderer* s : sprites) {
        const Transform& t = s->gameObject().transform();
        const float half = s->size.y * std::abs(t.lossyScale().y) / 2;
        Vec3 edge = t.position();
        edge.y += bottom ? -half : half;
        const float y = engine.camera().worldToScreen(edge).y;
        row = bottom ? std::max(row, y) : std::min(row, y);
    }
    return row;
}
float lowestRow(Engine& engine, GameObject& root) { return extremeRow(engine, root, true); }
float highestRow(Engine& engine, GameObject& root) { return extremeRow(engine, root, false); }

struct GameScreen {
    GameScreen() {
        log::setQuiet(true);
        engine.setService(std::make_shared<DataFolder>(DataFolder{dir.path()}));
        http(engine).settings().offline = false;
        engine.addSystem<PhysicsSystem>();
        engine.addSystem<TweenSystem>();
        render = &RenderSystem::install(engine, true, "native");
        sim = &AdSimulation::install(engine);
        // The loading scene's part: the core with its record, and the native ad manager.
        core = engine.createObject("AdsManager")->addComponent<wobble::AdsManager>();
        core->AdsConfig = nativeRecord();
        engine.createObject("NativeAds")->addComponent<wobble::NativeAdsManager>();
        core->startRoutine(core->AfterRemoteConfig());
        engine.step();
    }
    ~GameScreen() { log::setQuiet(false); }
    Rect rectOf(const char* path) {
        GameObject* o = engine.findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<UiRect>()->screenRect() : Rect{};
    }
    static bool overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    testsupport::TempDir dir;
    Engine engine;
    RenderSystem* render = nullptr;
    AdSimulation* sim = nullptr;
    wobble::AdsManager* core = nullptr;
};

}  // namespace

TEST(NativePanelInGame, ComesWithTheLevelAndCoversNoneOfTheGame) {
    GameScreen s;
    ASSERT_TRUE(s.engine.loadSceneNow("Wobble"));
    wobble::GameScript* game = nullptr;
    ASSERT_TRUE(s.engine.runUntil([&] { return (game = wobble::GameScript::instanceIn(s.engine)) && game->currentObject; }, 600));
    GameObject* panel = game->AdsImage->gameObject().parent();
    ASSERT_TRUE(s.engine.runUntil([&] { return panel->activeInHierarchy(); }, 300)) << "the level's native ad";

    const Rect ad = s.rectOf("Canvas/GamePanel/NativeAd");
    EXPECT_GE(ad.height, 110) << "readable on a phone";
    for (const char* other : {"Canvas/GamePanel/UI/TopBar", "Canvas/GamePanel/UI/BottomBar/Options",
                              "Canvas/GamePanel/UI/BottomBar/HintButton", "Canvas/GamePanel/UI/BottomBar"})
        EXPECT_FALSE(GameScreen::overlap(ad, s.rectOf(other))) << other;
    // Clear of every built-in level's picture, not only the one on screen.
    for (const TemplatePtr& level : game->Levels) {
        GameObject* copy = s.engine.instantiate(*level);
        ASSERT_NE(copy, nullptr) << level->name();
        EXPECT_LT(lowestRow(s.engine, *copy), ad.y) << level->name();
        s.engine.destroy(copy);
        s.engine.step();
    }

    // Drawn in the configured colour, with its texts on it.
    s.engine.requestRender();
    s.engine.step();
    const SDL_Color background = s.render->graphics().pixelAt(static_cast<int>(ad.x + ad.width / 2),
                                                              static_cast<int>(ad.y + 3));
    EXPECT_EQ((background.r << 16) | (background.g << 8) | background.b, 0x20C060);
    EXPECT_FALSE(game->HeadText->text().empty());

    // A tap on the headline is the ad's.
    const Vec2 head = s.rectOf("Canvas/GamePanel/NativeAd/Head").center();
    testsupport::tap(s.engine, head);
    EXPECT_EQ(runReport(s.engine).get("ads").value("nativeClicks", 0), 1);
}

// With a banner at the top (dual ads) or at the bottom, the game's controls, the native
// panel and every level keep out from under it and out of each other's way.
TEST(NativePanelInGame, NothingOfTheGameLiesUnderTheBanner) {
    for (int dualAds : {1, 0}) {
        SCOPED_TRACE(dualAds ? "banner at the top" : "banner at the bottom");
        GameScreen s;
        ASSERT_TRUE(s.engine.loadSceneNow("Wobble"));
        wobble::GameScript* game = nullptr;
        ASSERT_TRUE(s.engine.runUntil([&] { return (game = wobble::GameScript::instanceIn(s.engine)) && game->currentObject; }, 600));
        // A 320x50 banner where the SDK layers put it for this record.
        std::unique_ptr<SimulatedAd> ad = s.sim->createAd("Admob", AdKind::Banner, "banner-unit");
        ad->load();
        ad->showBanner(dualAds == 1 ? BannerPosition::Top : BannerPosition::Bottom);
        platform::Rect strip{};
        ASSERT_TRUE(s.engine.runUntil([&] { return s.sim->bannerRect(strip); }, 300)) << "the banner";
        s.engine.step();
        const Rect banner{strip.x, strip.y, strip.width, strip.height};
        EXPECT_EQ(banner.y == 0, dualAds == 1);
        // The panel's place is kept whether or not an ad fills it.
        game->AdsImage->gameObject().parent()->setActive(true);

        const Rect card = s.rectOf("Canvas/GamePanel/UI/TopBar");
        const Rect native = s.rectOf("Canvas/GamePanel/NativeAd");
        const Rect bar = s.rectOf("Canvas/GamePanel/UI/BottomBar");
        for (const char* control : {"Canvas/GamePanel/UI/TopBar", "Canvas/GamePanel/UI/BottomBar/Options",
                                    "Canvas/GamePanel/UI/BottomBar/HintButton", "Canvas/GamePanel/NativeAd"}) {
            const Rect r = s.rectOf(control);
            EXPECT_FALSE(GameScreen::overlap(r, banner)) << control;
            EXPECT_GE(r.y, 0) << control;
            EXPECT_LE(r.y + r.height, 1920) << control;
        }
        EXPECT_FALSE(GameScreen::overlap(native, bar));
        EXPECT_GE(card.height, 240) << "the question card keeps its size";
        for (const TemplatePtr& level : game->Levels) {
            GameObject* copy = s.engine.instantiate(*level);
            ASSERT_NE(copy, nullptr) << level->name();
            EXPECT_LT(lowestRow(s.engine, *copy), native.y) << level->name();
            EXPECT_GT(highestRow(s.engine, *copy), card.y + card.height) << level->name();
            s.engine.destroy(copy);
            s.engine.step();
        }
    }
}
