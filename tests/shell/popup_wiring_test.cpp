// The shell's popups as the loading scene wires them in data: the update dialog's two
// buttons (update, and close without updating) and the exit confirmation's stay button.
#include <gtest/gtest.h>

#include <memory>

#include "ads/ads_manager.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "platform/net/http_system.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/button.h"
#include "shell/ddol_manager.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

// UpdatePopup and ExitPopup are not marked inactive, so their buttons can be clicked without
// opening them first. AdsManager is there to hold the click flag, with its component disabled. The
// close button's entry names no target and has its PopupCloser on the same object, while the other
// two buttons name the shell. Renaming an object means changing the paths that point to it.
constexpr const char* kScene = R"({"name": "Loading", "objects": [
  {"name": "AdsManager", "components": [{"type": "AdsManager", "enabled": false}]},
  {"name": "DDOL_Manager",
   "components": [{"type": "DDOL_Manager",
                   "NetworkPopup": "DDOL_Manager/NetworkPopup", "UpdatePopup": "DDOL_Manager/UpdatePopup",
                   "Loader": "DDOL_Manager/Loader", "ExitPopup": "DDOL_Manager/ExitPopup",
                   "isGameStart": false, "levelsURL": "", "URL": [], "loadedAssetBundles": [],
                   "StartIndex": 0, "MaxLevels": 5,
                   "storePageURL": "https://play.google.com/store/apps/details?id=com.kavro.wobble"}],
   "children": [
     {"name": "NetworkPopup", "active": false},
     {"name": "UpdatePopup", "children": [
       {"name": "UpdateButton", "components": [{"type": "Button", "onClick": [
         {"target": "DDOL_Manager", "method": "UpdateClick"}]}]},
       {"name": "CloseButton", "components": [
         {"type": "PopupCloser", "Target": "DDOL_Manager/UpdatePopup"},
         {"type": "Button", "onClick": [{"method": "Close"}]}]}]},
     {"name": "Loader", "active": false},
     {"name": "ExitPopup", "children": [
       {"name": "StayButton", "components": [{"type": "Button", "onClick": [
         {"target": "DDOL_Manager", "component": "DDOL_Manager", "method": "ExitBtns", "argument": 1}]}]}]}]}
]})";

TEST(ShellPopupWiring, SceneButtonsReachTheShell) {
    testsupport::TempDir dir;
    Engine engine;
    engine.setService(std::make_shared<DataFolder>(DataFolder{dir.path()}));
    // Set before the scene is loaded, so that the shell has no network from the moment it is
    // created.
    http(engine).settings().offline = true;
    platform::Result<void> loaded = engine.loadSceneFromJson("Loading", "test", nlohmann::json::parse(kScene));
    ASSERT_TRUE(loaded) << loaded.error().message;
    engine.step();

    wobble::DDOL_Manager* shell = wobble::DDOL_Manager::instanceIn(engine);
    ASSERT_NE(shell, nullptr);
    // A pointer here shows that the path written in the scene data was resolved to the child
    // object.
    GameObject* updatePopup = shell->UpdatePopup.get();
    ASSERT_NE(updatePopup, nullptr);

    // The click runs its handler at once, so the results are checked without a step. Update is
    // tried before close because the dialog has to be open still for the check that updating
    // leaves it up.
    updatePopup->find("UpdateButton")->getComponent<Button>()->click();
    EXPECT_TRUE(wobble::AdsManager::instanceIn(engine)->isClicked);
    ASSERT_EQ(application(engine).openedUrls().size(), 1u);
    EXPECT_EQ(application(engine).openedUrls()[0], "https://play.google.com/store/apps/details?id=com.kavro.wobble");
    EXPECT_TRUE(updatePopup->activeSelf()) << "updating does not close the dialog";

    updatePopup->find("CloseButton")->getComponent<Button>()->click();
    EXPECT_FALSE(updatePopup->activeSelf()) << "closed without updating";

    GameObject* exitPopup = shell->ExitPopup.get();
    // The 1 from the scene data has to reach ExitBtns. An argument of 0 would request the quit
    // that the last check rules out, so a closed popup alone would not prove the wiring.
    exitPopup->find("StayButton")->getComponent<Button>()->click();
    EXPECT_FALSE(exitPopup->activeSelf());
    EXPECT_FALSE(engine.quitRequested());
}

}  // namespace
