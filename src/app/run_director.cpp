#include "app/run_director.h"

#include <cstdio>

#include "game/game_script.h"
#include "platform/app/application.h"
#include "platform/app/launch_options.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_system.h"

namespace wobble {
namespace {

// Pictures are taken once the level has settled and once the after-state has played a little.
constexpr double kStartShotDelay = 0.25;
constexpr double kCompleteShotDelay = 0.6;

}  // namespace

void RunDirector::describe(platform::TypeBuilder<RunDirector>&) {}

void RunDirector::capture(const std::string& moment) {
    const auto& launch = platform::launchOptions(engine());
    if (launch.screenshotsDir.empty() || !level_) return;
    auto* renderer = platform::RenderSystem::of(engine());
    if (!renderer) return;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", levelNumber_);
    std::string path = launch.screenshotsDir + "/" + number + "_" + level_->name + "_" + moment + ".png";
    std::string error;
    if (!renderer->queueScreenshot(path, &error)) platform::log::warning("screenshot not written: " + error);
}

// How long a player waits from starting the game to seeing a level.
void RunDirector::logFirstLevelFrame() {
    auto* renderer = platform::RenderSystem::of(engine());
    if (firstFrameLogged_ || !renderer || renderer->graphics().headless()) return;
    if (firstLevelFrame_ == 0) {
        firstLevelFrame_ = renderer->framesDrawn() + 1;  // drawn and presented at the end of this frame
        return;
    }
    if (renderer->framesDrawn() < firstLevelFrame_) return;
    firstFrameLogged_ = true;
    platform::log::info("first level frame presented " +
                        std::to_string(static_cast<long long>(platform::Application::secondsSinceStart() * 1000.0 + 0.5)) +
                        " ms after start");
}

void RunDirector::lateUpdate() {
    GameScript* game = GameScript::instance.get();
    if (!game) return;
    platform::GameObject* current = game->currentObject.get();
    double now = engine().time();
    if (current && current != level_.get()) {
        // A new level copy: the first one, or the one a next-level step made.
        if (level_ || levelNumber_ > 0) ++steps_;
        level_ = current;
        ++levelNumber_;
        levelShownAt_ = now;
        completeShownAt_ = -1;
        startShot_ = completeShot_ = false;
        int limit = platform::launchOptions(engine()).levels;
        if (steps_ > 0 && limit > 0 && steps_ >= limit) {
            platform::log::info("level limit reached after " + std::to_string(steps_) + " next-level steps");
            engine().requestQuit(0);
            return;
        }
    }
    if (!level_) return;
    logFirstLevelFrame();
    if (!startShot_ && now - levelShownAt_ >= kStartShotDelay) {
        startShot_ = true;
        capture("start");
    }
    bool complete = game->gameComplete && game->gameComplete->activeInHierarchy();
    if (complete && completeShownAt_ < 0) completeShownAt_ = now;
    if (complete && !completeShot_ && now - completeShownAt_ >= kCompleteShotDelay) {
        completeShot_ = true;
        capture("complete");
    }
}

WOBBLE_COMPONENT(RunDirector)

}  // namespace wobble
