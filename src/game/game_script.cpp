// The game controller's play half: the stored level counter, the start decision, the
// current level copy, completion, the hint and the step to the next level.
#include "game/game_script.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/networks/native_ads_manager.h"
#include "config/config_record.h"
#include "game/level_preview.h"
#include "game/level_script.h"
#include "game/level_sounds.h"
#include "game/level_texts.h"
#include "game/pack_levels.h"
#include "game/progress_report.h"
#include "platform/app/launch_options.h"
#include "platform/core/run_report.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"
#include "platform/haptics/haptics.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "sdk/attribution.h"
#include "shell/ddol_manager.h"
#include "shell/stored_progress.h"

namespace wobble {

using platform::Routine;

namespace {

// Without a shell the stored counter wraps at the built-in bound.
int maxLevels(const platform::Engine& engine) {
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    return shell ? shell->MaxLevels : 5;
}

// The game screen's canvas, which a pack level's canvases must stay under: the one of
// the complete panel (its Next button must always take the tap).
int gameCanvasOrder(const GameScript& game) {
    constexpr int kShippedOrder = 10;  // assets/scenes/Wobble.json
    const platform::GameObject* panel = game.gameComplete.get();
    platform::Canvas* canvas = panel ? platform::Canvas::of(*panel) : nullptr;
    if (canvas) canvas = canvas->rootCanvas();
    return canvas ? canvas->sortingOrder : kShippedOrder;
}

bool playableLevel(GameScript& game, const platform::Template& level, std::string& error) {
    error = packLevelProblem(game.engine(), level, gameCanvasOrder(game));
    return error.empty();
}

}  // namespace

// The shell's pack loader and the native ad panel sit below the game: they reach the
// level list and the panel's widgets through these, filled in for the controller's engine.
void fillGameHooks(platform::Engine& engine) {
    DDOL_Manager::levelListHooks(engine) = {
        [&engine]() -> std::vector<platform::TemplatePtr>* {
            GameScript* game = GameScript::instanceIn(engine);
            return game ? &game->Levels : nullptr;
        },
        [&engine](const platform::Template& level, std::string& error) {
            return playableLevel(*GameScript::instanceIn(engine), level, error);
        },
        [&engine] {
            if (GameScript* game = GameScript::instanceIn(engine)) reportProgress(game->engine());
        }};
    NativeAdsManager::panel(engine) = [&engine] {
        GameScript* game = GameScript::instanceIn(engine);
        if (!game) return NativeAdPanel{};
        return NativeAdPanel{game->AdsImage.get(), game->HeadText.get(), game->BodyText.get(), game->StoreText.get()};
    };
}

GameScript* GameScript::instanceIn(const platform::Engine& engine) { return platform::instanceIn<GameScript>(engine); }

int GameScript::nextStoredLevel(int stored, int maxLevels) {
    // A value the counter cannot reach (hand-edited, or from a run with more packs) counts
    // as the bound itself, so the step wraps to 0 and never overflows; below 0 counts as 0.
    if (stored < 0) stored = 0;
    return stored >= maxLevels ? 0 : stored + 1;
}

void GameScript::describe(platform::TypeBuilder<GameScript>& t) {
    t.field("UI", &GameScript::UI)
        .field("Levels", &GameScript::Levels)
        .field("levelParent", &GameScript::levelParent)
        .field("BrainObj", &GameScript::BrainObj)
        .field("BG", &GameScript::BG)
        .field("Box1", &GameScript::Box1)
        .field("Box2", &GameScript::Box2)
        .field("Btn1", &GameScript::Btn1)
        .field("Btn2", &GameScript::Btn2)
        .field("TutText1", &GameScript::TutText1)
        .field("TutText2", &GameScript::TutText2)
        .field("Tut1", &GameScript::Tut1)
        .field("Tut2", &GameScript::Tut2)
        .field("gameComplete", &GameScript::gameComplete)
        .field("ShineObj", &GameScript::ShineObj)
        .field("CardPointer", &GameScript::CardPointer)
        .field("AllCards", &GameScript::AllCards)
        .field("AllPanels", &GameScript::AllPanels)
        .field("AllPuzzles", &GameScript::AllPuzzles)
        .field("GirlImage", &GameScript::GirlImage)
        .field("GirlSprites", &GameScript::GirlSprites)
        .field("GirlNumber", &GameScript::GirlNumber)
        .field("AllSelectedOptions", &GameScript::AllSelectedOptions)
        .field("EaraserObj", &GameScript::EaraserObj)
        .field("HintIcon", &GameScript::HintIcon)
        .field("lvl", &GameScript::lvl)
        .field("FirstTxt", &GameScript::FirstTxt)
        .field("LastTxt", &GameScript::LastTxt)
        .field("LevelTxt", &GameScript::LevelTxt)
        .field("currentObject", &GameScript::currentObject)
        .field("AdsImage", &GameScript::AdsImage)
        .field("BodyText", &GameScript::BodyText)
        .field("HeadText", &GameScript::HeadText)
        .field("StoreText", &GameScript::StoreText)
        .method("StartGame", &GameScript::StartGame)
        .method("NextLevl", &GameScript::NextLevl)
        .method("HintClickAction", &GameScript::HintClickAction)
        .method("CardClick", &GameScript::CardClick)
        .method("Tutorial", &GameScript::Tutorial)
        .method("ContinueBtn", &GameScript::ContinueBtn);
}

void GameScript::awake() {
    platform::setInstanceIn<GameScript>(engine(), this);
    fillGameHooks(engine());
    // A maker's preview plays outside the player's progress and leaves it as it was.
    if (previewing()) {
        gameObject().addComponent<LevelPreview>();
        return;
    }
    StoredProgress progress(engine());
    // The first-run flag and the adjusted counter are one change of the stored progress.
    auto together = progress.together();
    if (!progress.hasFirstTime()) progress.setFirstTime(0);

    if (!progress.hasLevel() || !currentConfig(engine()).All_Levels) {
        progress.setLevel(0);
    } else if (int stored = progress.level(); stored >= 3) {
        platform::log::info("777F Level = " + std::to_string(stored));
        lvl = stored % 5 + 3;
    } else {
        // Returning players skip the first three teaching levels.
        progress.setLevel(3);
        lvl = 3;
    }
    reportProgress(engine());
}

bool GameScript::previewing() const { return !platform::launchOptions(engine()).levelFile.empty(); }

void GameScript::start() {
    prepareLevel(lvl);  // drawn while the start panels are up
    std::vector<platform::EventSystem*> dispatchers;
    engine().findObjectsOfType(dispatchers);
    // The loading scene's dispatcher may have come along; only one may deliver input.
    if (dispatchers.size() >= 2) engine().destroy(dispatchers.front());

    // A maker previewing a level goes straight to it.
    if (!previewing() && currentConfig(engine()).app_screenShow >= 1 && ShowScreens()) {
        hideAllPanels();
        showPanel(1);
    } else {
        StartGame();
    }

    sdk::attribution(engine()).trackEvent("GameStarted");

    if (currentConfig(engine()).All_Levels && !previewing()) {
        if (DDOL_Manager* shell = DDOL_Manager::instanceIn(engine()))
            startRoutine(shell->GetLevels(shell->StartIndex, static_cast<int>(shell->URL.size())),
                         platform::alsoEndWhenDead(*shell));
    }
}

bool GameScript::ShowScreens() {
    return currentConfig(engine()).app_screenShow < 5 || StoredProgress(engine()).firstTime() == 0;
}

void GameScript::StartGame() {
    if (!previewing()) {
        StoredProgress progress(engine());
        if (currentConfig(engine()).app_screenShow == 5) progress.setFirstTime(1);
        if (currentConfig(engine()).app_screenShow == 6) progress.setFirstTime(progress.firstTime() == 1 ? 0 : 1);
    }

    startRoutine(StartGameEn());

    AdsManager* ads = AdsManager::instanceIn(engine());
    if (ads && currentConfig(engine()).app_screenShow == 0) ads->InterstitialAdsShow(true, 0);
    if (ads) ads->DestroyAndLoadAgainBanner(true, false);
    reportProgress(engine());
}

Routine GameScript::StartGameEn() {
    hideAllPanels();
    co_await platform::WaitSeconds{0.0f};
    showPanel(0);

    if (previewing()) {
        if (auto* preview = gameObject().getComponent<LevelPreview>()) preview->load();
        co_return;
    }

    // Without the full list only the three built-in starters are played.
    if (!currentConfig(engine()).All_Levels)
        while (Levels.size() > 3) Levels.pop_back();

    goToStartLevel();
    createCurrentLevel();
    if (AdsManager* ads = AdsManager::instanceIn(engine())) ads->LoadNative();
}

void GameScript::goToStartLevel() {
    // Level authors and tests may begin at a named level (--level NAME).
    const std::string& startLevel = platform::launchOptions(engine()).startLevel;
    if (startLevel.empty()) return;
    auto found = std::find_if(Levels.begin(), Levels.end(),
                              [&](const platform::TemplatePtr& t) { return t && t->name() == startLevel; });
    if (found != Levels.end()) lvl = static_cast<int>(found - Levels.begin());
    else platform::log::warning("no level named " + startLevel + "; playing the stored one");
}

void GameScript::playOnly(std::vector<platform::TemplatePtr> levels) {
    setShown(gameComplete, false);
    setShown(BG, false);
    setShown(UI, true);
    if (platform::GameObject* current = currentObject.get()) engine().destroy(current);
    currentObject = nullptr;
    Levels = std::move(levels);
    lvl = 0;
    if (Levels.empty()) {
        for (const ObjectRef& option : AllSelectedOptions) setShown(option, false);
        if (platform::TextLabel* label = FirstTxt.get()) label->setText("");
        return;
    }
    goToStartLevel();
    createCurrentLevel();
}

void GameScript::createCurrentLevel() {
    // A level that cannot be shown is passed over: play must never stand still.
    const int count = static_cast<int>(Levels.size());
    for (int tried = 0; tried < count; ++tried) {
        if (showLevelAt(lvl)) return;
        lvl = lvl + 1 < count && lvl >= 0 ? lvl + 1 : 0;
        platform::log::warning("777F Moving on to level index " + std::to_string(lvl));
    }
    platform::log::error("777F No level can be shown (" + std::to_string(count) + " in the list)");
}

bool GameScript::showLevelAt(int index) {
    if (index < 0 || index >= static_cast<int>(Levels.size()) || !Levels[static_cast<size_t>(index)]) {
        platform::log::error("777F No level template at index " + std::to_string(index) + " of " +
                             std::to_string(Levels.size()));
        return false;
    }
    const platform::Template& level = *Levels[static_cast<size_t>(index)];
    platform::GameObject* copy = engine().instantiate(level, levelParent.get());
    if (!copy) return false;  // the engine logged what is wrong with the template
    copy->setActive(true);
    currentObject = copy;
    platform::runReport(engine()).append("levelsPlayed", level.name());
    beginLevelSounds(engine(), level.name());

    // The new copy's descriptor registered itself when the copy came to life.
    LevelScript* descriptor = LevelScript::instanceIn(engine());
    if (!descriptor) return true;
    for (const ObjectRef& option : AllSelectedOptions) setShown(option, false);
    if (descriptor->OptionNo >= 0 && descriptor->OptionNo < static_cast<int>(AllSelectedOptions.size()))
        setShown(AllSelectedOptions[static_cast<size_t>(descriptor->OptionNo)], true);
    if (platform::TextLabel* label = FirstTxt.get()) label->setText(descriptor->firstStartString);
    if (platform::TextLabel* label = LevelTxt.get()) label->setText("Level " + std::to_string(index + 1));
    reportProgress(engine());
    return true;
}

Routine GameScript::Wait_Level_Completed_Panel() {
    // Run on the level, linked to this controller: it ends if the controller dies first.
    co_await platform::WaitSeconds{1.5f};
    leveComplete();
}

void GameScript::levelSolved() {
    prepareLevel(lvl + 1);
    setShown(BG, false);
    if (LevelScript* descriptor = LevelScript::instanceIn(engine())) descriptor->solved();
}

void GameScript::leveComplete() {
    platform::audio(engine()).play("complete");
    platform::haptics(engine()).pulse(platform::Haptics::kCelebrationMilliseconds);
    levelSolved();
    setShown(BrainObj, false);
    setShown(BG, false);
    setShown(gameComplete, true);
    if (LevelScript* descriptor = LevelScript::instanceIn(engine()))
        if (platform::TextLabel* label = LastTxt.get()) label->setText(descriptor->lastCompleteString);
    setShown(UI, false);
}

void GameScript::NextLevl() {
    setShown(gameComplete, false);
    setShown(UI, true);
    engine().destroy(currentObject.get());

    ++lvl;

    if (!previewing()) {
        StoredProgress progress(engine());
        progress.setLevel(nextStoredLevel(progress.level(), maxLevels(engine())));
    }

    // Past the end: start over on a freshly shuffled list (every draw covers it whole).
    if (lvl >= static_cast<int>(Levels.size())) {
        lvl = 0;
        const int count = static_cast<int>(Levels.size());
        for (int i = 0; i < count; ++i) {
            int j = engine().randomRange(0, count);
            std::swap(Levels[static_cast<size_t>(i)], Levels[static_cast<size_t>(j)]);
            platform::log::info("AA");
        }
    }
    platform::log::info("BB");

    createCurrentLevel();

    if (AdsManager* ads = AdsManager::instanceIn(engine())) {
        ads->InterstitialAdsShow(true, 0);
        ads->LoadNative();
    }
    reportProgress(engine());
}

void GameScript::HintClickAction() {
    platform::GameObject* level = engine().findWithTag("level");
    LevelScript* descriptor = level ? level->getComponent<LevelScript>() : nullptr;
    // Solved: nothing may cover the payoff while the panel is on its way.
    if (descriptor && descriptor->isSolved()) return;
    setShown(BG, true);
    if (descriptor) descriptor->HintOpen();
    // The hint is already up; the rewarded ad is a courtesy to the sponsors.
    if (AdsManager* ads = AdsManager::instanceIn(engine())) ads->RewardAdsShow();
}

// So a level's first frame draws no SVG and rasterises none of its texts. Past the end the
// list is shuffled first: there is no next level to know.
void GameScript::prepareLevel(int index) {
    platform::RenderSystem* rs = platform::RenderSystem::of(engine());
    if (!rs || index < 0 || index >= static_cast<int>(Levels.size())) return;
    const platform::Template* level = Levels[static_cast<std::size_t>(index)].get();
    if (!level || level == preparedLevel_) return;
    preparedLevel_ = level;
    rs->preparePictures(*level, levelParent.get());
    prepareLevelTexts(*rs, *level, index, {FirstTxt.get(), LevelTxt.get(), &AllSelectedOptions});
}

void GameScript::hideAllPanels() {
    for (const ObjectRef& panel : AllPanels) setShown(panel, false);
}

void GameScript::showPanel(int index) {
    if (index < 0 || index >= static_cast<int>(AllPanels.size())) return;
    setShown(AllPanels[static_cast<size_t>(index)], true);
    platform::runReport(engine()).append("panels", index);
}

}  // namespace wobble
