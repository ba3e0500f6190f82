// While the shell shows a popup or its loader overlay, the level underneath gets no
// pointer: no press, no drag, no release, and not the tap that closes the popup either.
// The popup's own buttons still work. A real canvas, EventSystem and buttons, the shell
// as the loading scene wires it, and a stand-in level that records what it is given.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "platform/net/http_system.h"
#include "platform/storage/data_folder.h"
#include "shell/ddol_manager.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

// Full-screen popups of the loading scene's kind: a raycast backdrop and a card with a button.
constexpr const char* kScene = R"({"name": "Loading", "objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Shell",
   "components": [{"type": "DDOL_Manager", "NetworkPopup": "Shell/Canvas/NetworkPopup",
                   "UpdatePopup": "Shell/Canvas/UpdatePopup", "Loader": "Shell/Canvas/Loader",
                   "ExitPopup": "Shell/Canvas/ExitPopup", "levelsURL": ""}],
   "children": [{"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 200},
                                                   {"type": "CanvasScaler", "matchWidthOrHeight": 0}],
     "children": [
       {"name": "NetworkPopup", "active": false, "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "UiImage", "color": "#00000080", "raycastTarget": true}]},
       {"name": "UpdatePopup", "active": false, "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "UiImage", "color": "#00000080", "raycastTarget": true}]},
       {"name": "Loader", "active": false, "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "UiImage", "color": "#00000080", "raycastTarget": true}]},
       {"name": "ExitPopup", "active": false, "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "UiImage", "color": "#00000080", "raycastTarget": true}],
        "children": [{"name": "Stay", "components": [
          {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
           "anchoredPosition": [200, -230], "sizeDelta": [340, 140]},
          {"type": "UiImage", "color": "#4CC38A", "raycastTarget": true},
          {"type": "Button", "onClick": [{"target": "Shell", "method": "ExitBtns", "argument": 1}]}]}]}]}]}
]})";

// The Stay button's centre on the 1080x1920 screen (y grows down).
constexpr Vec2 kStay{540 + 200, 960 + 230};
constexpr Vec2 kLevelSpot{300, 500};

// What a level reads of the pointer, frame by frame.
class LevelProbe : public Component {
public:
    void update() override {
        const Input& in = engine().input();
        presses += in.pointerPressed();
        releases += in.pointerReleased();
        heldFrames += in.pointerHeld();
        if (!(in.pointerDelta() == Vec2{})) ++dragFrames;
    }
    int presses = 0, releases = 0, heldFrames = 0, dragFrames = 0;
    int total() const { return presses + releases + heldFrames + dragFrames; }
    void reset() { presses = releases = heldFrames = dragFrames = 0; }
};

class PopupPointer : public testing::Test {
protected:
    PopupPointer() {
        engine.setService(std::make_shared<DataFolder>(DataFolder{dir.path()}));
        http(engine).settings().offline = true;
        Result<void> loaded = engine.loadSceneFromJson("Loading", "test", nlohmann::json::parse(kScene));
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message);
        shell = wobble::DDOL_Manager::instanceIn(engine);
        probe = engine.createObject("Level")->addComponent<LevelProbe>();
        engine.step();
    }

    // A press, a drag over a few frames and a release, at `from`.
    void pressDragRelease(Vec2 from) {
        engine.input().queuePointerDown(from);
        engine.step();
        for (int i = 1; i <= 3; ++i) {
            engine.input().queuePointerMove(from + Vec2{20.0f * i, 15.0f * i});
            engine.step();
        }
        engine.input().queuePointerUp(from + Vec2{60, 45});
        engine.runFrames(3);
    }
    void tap(Vec2 at) {
        engine.input().queuePointerDown(at);
        engine.step();
        engine.input().queuePointerUp(at);
        engine.runFrames(3);
    }

    testsupport::TempDir dir;
    Engine engine;
    wobble::DDOL_Manager* shell = nullptr;
    LevelProbe* probe = nullptr;
};

TEST_F(PopupPointer, TheExitPopupKeepsEveryTouchFromTheLevelAndItsStayTapToo) {
    ASSERT_NE(shell, nullptr);
    shell->isGameStart = true;
    engine.input().queueBack();
    engine.step();
    ASSERT_TRUE(shell->ExitPopup->activeSelf());

    pressDragRelease(kLevelSpot);
    EXPECT_EQ(probe->total(), 0) << "presses " << probe->presses << ", releases " << probe->releases;
    EXPECT_TRUE(shell->ExitPopup->activeSelf()) << "a touch beside the buttons leaves it open";

    tap(kStay);
    EXPECT_FALSE(shell->ExitPopup->activeSelf()) << "Stay closed it";
    EXPECT_EQ(probe->total(), 0) << "the closing tap never reached the level";

    // Closed: the level's pointer again.
    tap(kLevelSpot);
    EXPECT_EQ(probe->presses, 1);
    EXPECT_EQ(probe->releases, 1);
}

TEST_F(PopupPointer, TheLoaderAndTheNetworkPopupHoldThePointerWhileUp) {
    ASSERT_NE(shell, nullptr);
    for (GameObject* overlay : {shell->Loader.get(), shell->NetworkPopup.get(), shell->UpdatePopup.get()}) {
        probe->reset();
        overlay->setActive(true);
        engine.step();
        pressDragRelease(kLevelSpot);
        EXPECT_EQ(probe->total(), 0) << overlay->name;

        // A hold that began under the overlay stays the overlay's after it has gone.
        engine.input().queuePointerDown(kLevelSpot);
        engine.step();
        overlay->setActive(false);
        engine.runFrames(2);
        engine.input().queuePointerUp(kLevelSpot);
        engine.runFrames(2);
        EXPECT_EQ(probe->total(), 0) << overlay->name;

        tap(kLevelSpot);
        EXPECT_EQ(probe->presses, 1) << overlay->name;
    }
}

TEST_F(PopupPointer, AHoldInProgressEndsWhenAPopupComesUp) {
    ASSERT_NE(shell, nullptr);
    engine.input().queuePointerDown(kLevelSpot);
    engine.runFrames(2);
    EXPECT_EQ(probe->presses, 1);
    shell->Loader->setActive(true);
    engine.runFrames(2);
    EXPECT_EQ(probe->releases, 1) << "the level hears its stroke end";
    const int held = probe->heldFrames;
    engine.runFrames(5);
    EXPECT_EQ(probe->heldFrames, held) << "and nothing more while the overlay is up";
}

}  // namespace
