/*
 * Runs a loading screen on two tracks. start() resets the bar and launches a routine that adds a
 * small amount to FillAmount on a timer, while update() asks the shell each frame whether the game
 * may start. The scene switch comes from whichever is ready first: the shell's isGameStart flag,
 * or a delayed call that update() books once FillAmount has come far enough. The flags isstart and
 * isLoadAnyway keep update() from booking either way twice.
 */
#include "shell/load_scene_manager.h"

#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/text_label.h"
#include "shell/ddol_manager.h"

namespace wobble {

using platform::Routine;

namespace {

// 100 steps of 0.08 seconds make about 8 seconds without popups. The fallback threshold is
// therefore met after roughly 7.2 seconds, and the fallback switch follows 2 seconds later.
constexpr int kSteps = 100;
constexpr float kStep = 0.01f;
constexpr float kStepSeconds = 0.08f;
constexpr float kSwitchDelay = 0.5f;
constexpr float kFallbackDelay = 2.0f;
constexpr float kFallbackThreshold = 0.9f;
const char* const kGameScene = "Wobble";

bool isShown(const platform::Ref<platform::GameObject>& popup) {
    platform::GameObject* object = popup.get();
    return object && object->activeSelf();
}

// The shell's network popup or update dialog holds the screen while either is up.
bool popupShown(const platform::Engine& engine) {
    // Without a shell no popup counts as shown, so the bar still runs; gameMayStart() then stays
    // false, which leaves only the fallback to switch scenes.
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    return shell && (isShown(shell->NetworkPopup) || isShown(shell->UpdatePopup));
}

bool gameMayStart(const platform::Engine& engine) {
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    return shell && shell->isGameStart;
}

void setParentShown(platform::Component* c, bool shown) {
    if (!c) return;
    if (platform::GameObject* parent = c->gameObject().parent()) parent->setActive(shown);
}

}  // namespace

void LoadSceneManager::describe(platform::TypeBuilder<LoadSceneManager>& t) {
    // The method name registered here must match the string that update() passes to invoke().
    t.field("FillImage", &LoadSceneManager::FillImage)
        .field("ProgressBar", &LoadSceneManager::ProgressBar)
        .field("FillAmount", &LoadSceneManager::FillAmount)
        .field("FillText", &LoadSceneManager::FillText)
        .method("LoadSceneAnyway", &LoadSceneManager::LoadSceneAnyway);
}

void LoadSceneManager::showPercentage() {
    platform::TextLabel* label = FillText.get();
    if (!label) return;
    // Rounded to a whole number, at least two digits: 00, 05, 100.
    char text[32];
    // lround matters because the added-up steps fall short: a sum of 0.9999993 gives 100, where a
    // cast would cut it to 99.
    std::snprintf(text, sizeof text, "Loading.... %02ld %%", std::lround(FillAmount * 100.0f));
    label->setText(text);
}

void LoadSceneManager::start() {
    setParentShown(FillImage.get(), true);
    setParentShown(ProgressBar.get(), false);
    // Must come before MoveSlider() starts, since the routine adds to this field and does not
    // derive it from the step number.
    FillAmount = 0;
    if (platform::UiImage* image = FillImage.get()) image->setFillAmount(0);
    showPercentage();
    startRoutine(MoveSlider());
}

Routine LoadSceneManager::MoveSlider() {
    for (int step = 0; step < kSteps; ++step) {
        if (popupShown(engine())) co_await platform::WaitUntil{[this] { return !popupShown(engine()); }};
        co_await platform::WaitSeconds{kStepSeconds};
        // 32-bit adds: a hundred steps stay just below 1, so the last one still shows.
        FillAmount += kStep;
        if (FillAmount <= 1.0f) {
            if (platform::UiImage* image = FillImage.get()) image->setFillAmount(FillAmount);
            showPercentage();
        }
    }
}

void LoadSceneManager::update() {
    if (popupShown(engine())) return;
    if (FillAmount >= kFallbackThreshold && !gameMayStart(engine()) && !isLoadAnyway) {
        isLoadAnyway = true;
        invoke("LoadSceneAnyway", kFallbackDelay);
    }
    if (gameMayStart(engine()) && !isstart) {
        isstart = true;
        startRoutine(Loading_Scene_Time());
    }
}

Routine LoadSceneManager::Loading_Scene_Time() {
    co_await platform::WaitSeconds{kSwitchDelay};
    engine().loadScene(kGameScene);
}

void LoadSceneManager::LoadSceneAnyway() {
    // The start-up phase counts as over, so the back key works in the game scene.
    if (DDOL_Manager* shell = DDOL_Manager::instanceIn(engine())) shell->isGameStart = true;
    // With isstart set, Loading_Scene_Time() already has the switch in hand, so no second load is
    // made here.
    if (!isstart) engine().loadScene(kGameScene);
}

}  // namespace wobble
