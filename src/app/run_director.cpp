#include "app/run_director.h"

#include <cstdio>

#include "game/complete_panel.h"
#include "game/game_script.h"
#include "game/jigsaw_pieces.h"
#include "game/jigsaw_puzzle.h"
#include "shell/ddol_manager.h"
#include "platform/app/application.h"
#include "platform/app/launch_options.h"
#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_system.h"
#include "sdk/ad_simulation.h"
#include "platform/ui/text_label.h"

namespace wobble {

using platform::GameObject;

namespace {

// Pictures are taken once the level has settled and once the after-state has played a little.
constexpr double kStartShotDelay = 0.25;
constexpr double kCompleteShotDelay = 0.6;
constexpr double kIntroShotDelay = 1.2;

}  // namespace

void RunDirector::describe(platform::TypeBuilder<RunDirector>&) {}

void RunDirector::writePicture(const std::string& name) {
    const auto& launch = platform::launchOptions(engine());
    auto* renderer = platform::RenderSystem::of(engine());
    if (launch.screenshotsDir.empty() || !renderer) return;
    platform::Result<void> queued = renderer->queueScreenshot(launch.screenshotsDir + "/" + name + ".png");
    if (!queued) platform::log::warning("screenshot not written: " + queued.error().message);
}

void RunDirector::capture(const std::string& moment) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", levelNumber_);
    // Before the first level: the loading screen's start-up ad, or one in the intro screens.
    const char* before = engine().activeSceneName() == "Wobble" ? "intro" : "loading";
    writePicture(std::string(number) + "_" + (level_ ? level_->name : std::string(before)) + "_" + moment);
}

// Each intro screen once its pop-in has played; the jigsaw also once its pieces have
// landed apart and once it is solved. Named so they sort before the levels.
void RunDirector::captureIntro(double now) {
    GameScript* game = GameScript::instanceIn(engine());
    if (!game || platform::launchOptions(engine()).screenshotsDir.empty()) return;
    static const char* const kNames[] = {"", "00_intro_1_cards", "00_intro_2_jigsaw", "00_intro_3_tutorial"};
    int screen = -1;
    for (int i = 1; i < 4 && i < static_cast<int>(game->AllPanels.size()); ++i) {
        GameObject* panel = game->AllPanels[static_cast<size_t>(i)].get();
        if (!panel || !panel->activeInHierarchy()) continue;
        screen = i * 10;
        // The tutorial's second page is a screen of its own.
        if (i == 3 && panel->childCount() > 1 && panel->child(1)->activeInHierarchy()) screen = 31;
    }
    if (screen != introScreen_) {
        introScreen_ = screen;
        introShownAt_ = now;
        introShot_ = false;
    }
    if (screen < 0) return;
    // A tutorial page once it has typed out.
    bool typed = true;
    if (screen >= 30) {
        const platform::TextLabel* label = (screen == 31 ? game->TutText2 : game->TutText1).get();
        const std::string& full = screen == 31 ? game->Tut2 : game->Tut1;
        typed = !label || label->text().size() >= full.size() || now - introShownAt_ > 10;
    }
    if (!introShot_ && typed && now - introShownAt_ >= kIntroShotDelay) {
        introShot_ = true;
        writePicture(std::string(kNames[screen / 10]) + (screen == 31 ? "_page2" : ""));
    }
    if (screen != 20) return;
    for (const auto& each : game->AllPuzzles) {
        GameObject* object = each.get();
        auto* puzzle = object && object->activeInHierarchy() ? object->getComponent<PuzzleScript>() : nullptr;
        if (!puzzle) continue;
        // The countdown, then the flight apart.
        constexpr double kApart = 3 * (PuzzleScript::kLabelSeconds + PuzzleScript::kGapSeconds) +
                                  PuzzleScript::kPauseBeforeGo + PuzzleScript::kLabelSeconds +
                                  DragController::kScatterSeconds + 0.2;
        bool landed = !puzzle->Pieces.empty() && now - introShownAt_ >= kApart;
        for (const auto& piece : puzzle->Pieces)
            if (!piece || !piece->enabled() || piece->scattering()) landed = false;
        if (landed && !jigsawScatteredShot_) {
            jigsawScatteredShot_ = true;
            writePicture("00_intro_2_jigsaw_scattered");
        }
        GameObject* next = puzzle->NextBtn.get();
        if (next && next->activeInHierarchy() && !jigsawSolvedShot_) {
            jigsawSolvedShot_ = true;
            writePicture("00_intro_2_jigsaw_solved");
        }
    }
}

void RunDirector::noteFullScreenAd() {
    auto* ads = sdk::AdSimulation::of(engine());
    const sdk::SimulatedAd* ad = ads ? ads->fullScreenAd() : nullptr;
    if ((ad != nullptr) == adOnScreen_) return;
    adOnScreen_ = ad != nullptr;
    if (!ad) return;
    // Where each ad came up: the level on screen (none yet during the start) and how many
    // next-level steps led there, so pacing can be checked against the record.
    platform::Json entry = {{"network", ad->network()},
                            {"kind", sdk::adKindName(ad->kind())},
                            {"level", level_ ? platform::Json(level_->name) : platform::Json()},
                            {"nextLevelSteps", steps_},
                            {"atSeconds", engine().time()},
                            {"deviceSeconds", engine().unscaledTime()}};
    platform::runReport(engine()).append("fullScreenAds", std::move(entry));
    // Several ads can come up before the first level (the intro's): none overwrites another.
    std::string moment = std::string("ad_") + sdk::adKindName(ad->kind());
    const std::string key = (level_ ? level_->name : std::string()) + std::to_string(levelNumber_) + moment +
                            engine().activeSceneName();
    if (const int seen = adShots_[key]++; seen > 0) moment += "_" + std::to_string(seen + 1);
    capture(moment);
}

namespace {

void logSinceStart(const std::string& what) {
    platform::log::info(what + " " +
                        std::to_string(static_cast<long long>(platform::Application::secondsSinceStart() * 1000.0 + 0.5)) +
                        " ms after start");
}

}  // namespace

void RunDirector::noteFirstLevelFrame() {
    auto* renderer = platform::RenderSystem::of(engine());
    if (firstLevelFrame_ != 0 || !renderer || renderer->headless()) return;
    firstLevelFrame_ = renderer->framesDrawn() + 1;  // drawn and presented at the end of this frame
}

// How long a player waits from starting the game to seeing a level, and what for.
void RunDirector::framePresented() {
    auto* renderer = platform::RenderSystem::of(engine());
    if (firstLevelFrameLogged_ || !renderer || renderer->headless()) return;
    if (!firstFrameLogged_ && renderer->framesDrawn() > 0) {
        firstFrameLogged_ = true;
        logSinceStart("first frame presented");
    }
    // The loading screen stays until the start-up exchange lets the game start.
    const DDOL_Manager* shell = DDOL_Manager::instanceIn(engine());
    if (!gameMayStartLogged_ && shell && shell->isGameStart) {
        gameMayStartLogged_ = true;
        logSinceStart("game may start");
    }
    if (firstLevelFrame_ == 0 || renderer->framesDrawn() < firstLevelFrame_) return;
    firstLevelFrameLogged_ = true;
    logSinceStart("first level frame presented");
}

void RunDirector::lateUpdate() {
    noteFullScreenAd();
    GameScript* game = GameScript::instanceIn(engine());
    if (!game) return;
    platform::GameObject* current = game->currentObject.get();
    double now = engine().time();
    captureIntro(now);
    if (current && current != level_.get()) {
        // A new level copy: the first one, or the one a next-level step made.
        if (level_ || levelNumber_ > 0) ++steps_;
        level_ = current;
        ++levelNumber_;
        levelShownAt_ = now;
        completeShownAt_ = -1;
        startShot_ = completeShot_ = false;
        platform::log::notice("level " + std::to_string(levelNumber_) + " started: " + level_->name);
        int limit = platform::launchOptions(engine()).levels;
        if (steps_ > 0 && limit > 0 && steps_ >= limit) {
            platform::log::info("level limit reached after " + std::to_string(steps_) + " next-level steps");
            engine().requestQuit(0);
            return;
        }
    }
    if (!level_) return;
    noteFirstLevelFrame();
    if (!startShot_ && now - levelShownAt_ >= kStartShotDelay) {
        startShot_ = true;
        capture("start");
    }
    bool complete = game->gameComplete && game->gameComplete->activeInHierarchy();
    if (complete && completeShownAt_ < 0) {
        completeShownAt_ = now;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", now - levelShownAt_);
        platform::log::notice("level " + std::to_string(levelNumber_) + " completed: " + level_->name + " after " +
                              seconds + " s");
        platform::runReport(engine()).append("levelsCompleted",
                                             {{"name", level_->name}, {"seconds", now - levelShownAt_}});
    }
    // With a staged panel, the picture waits until its card has landed.
    const CompletePanel* staged = complete ? game->gameComplete->getComponent<CompletePanel>() : nullptr;
    bool landed = staged ? staged->ready() : now - completeShownAt_ >= kCompleteShotDelay;
    if (complete && !completeShot_ && landed) {
        completeShot_ = true;
        capture("complete");
    }
}

}  // namespace wobble
