#include "shell/ddol_manager.h"

#include "config/config_record.h"
#include "platform/app/application.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"
#include "platform/net/http_system.h"
#include "platform/storage/data_folder.h"

namespace wobble {

using platform::Routine;

namespace {

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

void registerShellSettings() {
    platform::registerSettings({
        {"levelsURL", platform::SettingKind::String},    // level-pack list
        {"URL", platform::SettingKind::StringList},      // level-pack URLs set on the shell
        {"storePageURL", platform::SettingKind::String},
    });
}

DDOL_Manager::AdHooks& DDOL_Manager::adHooks(platform::Engine& engine) { return engine.serviceOrMake<AdHooks>(); }

DDOL_Manager::LevelListHooks& DDOL_Manager::levelListHooks(platform::Engine& engine) {
    return engine.serviceOrMake<LevelListHooks>();
}

DDOL_Manager* DDOL_Manager::instanceIn(const platform::Engine& engine) { return platform::instanceIn<DDOL_Manager>(engine); }

void DDOL_Manager::describe(platform::TypeBuilder<DDOL_Manager>& t) {
    t.field("isGameStart", &DDOL_Manager::isGameStart)
        .field("NetworkPopup", &DDOL_Manager::NetworkPopup)
        .field("UpdatePopup", &DDOL_Manager::UpdatePopup)
        .field("Loader", &DDOL_Manager::Loader)
        .field("ExitPopup", &DDOL_Manager::ExitPopup)
        .field("levelsURL", &DDOL_Manager::levelsURL)
        .field("URL", &DDOL_Manager::URL)
        .field("loadedAssetBundles", &DDOL_Manager::loadedAssetBundles)
        .field("StartIndex", &DDOL_Manager::StartIndex)
        .field("MaxLevels", &DDOL_Manager::MaxLevels)
        .field("storePageURL", &DDOL_Manager::storePageURL)
        .method("UpdateClick", &DDOL_Manager::UpdateClick)
        .method("ExitBtns", &DDOL_Manager::ExitBtns);
}

void DDOL_Manager::awake() {
    // The loading scene came round again: the shell already running stays in charge.
    if (!platform::keepFirstInstance(*this)) return;
    applySettings();
    StartIndex = computeStartIndex();
    removeLeftoverPackDownloads(platform::dataFolder(engine()));
}

void DDOL_Manager::applySettings() {
    // A setting with a value speaks for the one on the scene object; the shipped defaults
    // leave these empty, which keeps the scene's own.
    const platform::Settings* settings = engine().service<platform::Settings>();
    if (!settings) return;
    if (std::string v = settings->string("levelsURL"); !v.empty()) levelsURL = std::move(v);
    if (std::vector<std::string> v = settings->strings("URL"); !v.empty()) URL = std::move(v);
    if (std::string v = settings->string("storePageURL"); !v.empty()) storePageURL = std::move(v);
}

void DDOL_Manager::start() {
    if (instanceIn(engine()) != this) return;  // a duplicate on its way out
    startRoutine(GetURLs());
}

void DDOL_Manager::update() {
    if (instanceIn(engine()) != this) return;

    if (platform::http(engine()).isReachable()) setShown(NetworkPopup, false);
    else if (currentConfig(engine()).app_needInternet == 1) setShown(NetworkPopup, true);

    holdPointerFromLevel();
}

void DDOL_Manager::lateUpdate() {
    if (instanceIn(engine()) != this) return;
    // The back key only offers to quit once the game itself may begin; asked after every
    // update, so a tray the key closed keeps it.
    if (engine().input().backPressed() && isGameStart) setShown(ExitPopup, true);
    // Popups also come up during the frame (the loader before an ad): the next frame's
    // pointer is already theirs.
    holdPointerFromLevel();
}

bool DDOL_Manager::popupShown() const {
    for (const auto* popup : {&NetworkPopup, &UpdatePopup, &Loader, &ExitPopup}) {
        const platform::GameObject* object = popup->get();
        if (object && object->activeInHierarchy()) return true;
    }
    return false;
}

void DDOL_Manager::holdPointerFromLevel() { engine().input().setWorldCaptured(popupShown()); }

void DDOL_Manager::UpdateClick() {
    call(adHooks(engine()).updateClicked);
    const Root& c = currentConfig(engine());
    // The configured name goes out as it stands; the opener refuses anything but web pages.
    if (c.app_redirectOtherAppStatus == 0) platform::application(engine()).openUrl(storePageURL);
    else platform::application(engine()).openUrl(c.app_newPackageName.value_or(std::string()));
}

void DDOL_Manager::ExitBtns(int num) {
    if (num == 0) {
        platform::application(engine()).quit(platform::exit_status::kOk);
        return;
    }
    if (currentConfig(engine()).app_exitAds == 1) call(adHooks(engine()).exitAdDue);
    setShown(ExitPopup, false);
}

Routine DDOL_Manager::StartLoader() {
    if (currentConfig(engine()).app_dialogBeforeAdShow == 0) co_return;
    // Run on the ad adapter that shows the ad, linked to this shell.
    setShown(Loader, true);
    co_await platform::WaitSeconds{10.0f};
    setShown(Loader, false);
}

void DDOL_Manager::showLoaderFrom(platform::Component& adapter) {
    if (DDOL_Manager* shell = instanceIn(adapter.engine())) adapter.startRoutine(shell->StartLoader(), platform::alsoEndWhenDead(*shell));
}

Routine DDOL_Manager::AllowAppOpen(float t) {
    co_await platform::WaitSeconds{t};
    call(adHooks(engine()).adOverlayGone);
}

}  // namespace wobble
