// wobble: the game. Reads the command line and the settings, creates the engine, plays
// until the game (or the player) ends the run, and writes the run report.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_components.h"
#include "app/app_engine.h"
#include "app/frame_times.h"
#include "app/command_line.h"
#include "app/game_loop.h"
#include "app/run_director.h"
#include "app/run_report.h"
#include "app/settings.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_system.h"

namespace {

// A headless run of the gallery, or with nothing to play, only proves that it starts.
constexpr std::uint64_t kIdleFrames = 3;

volatile std::sig_atomic_t gInterrupted = 0;

void onSignal(int) { gInterrupted = 1; }

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// A run that cannot start: one line on stderr (and in the log file, if open).
void startFailure(const std::string& message) {
    platform::log::setQuiet(true);
    platform::log::error(message);
    platform::log::setQuiet(false);
    std::fprintf(stderr, "wobble: %s\n", message.c_str());
}

class Run {
public:
    explicit Run(wobble::CommandLineOptions options) : options_(std::move(options)) {}

    int play() {
        platform::log::setVerbose(options_.verbose);
        if (!options_.logFile.empty() && !platform::log::openFile(options_.logFile)) {
            startFailure("cannot open the log file " + options_.logFile + ": " + std::strerror(errno));
            return platform::exit_status::kBadUsage;
        }
        std::string assetsRoot = wobble::appAssetsRoot();
        auto loadedSettings = wobble::loadRunSettings(assetsRoot, options_.settingsFile);
        if (!loadedSettings) {
            startFailure(loadedSettings.error().message);
            return platform::exit_status::kBadUsage;
        }
        const std::shared_ptr<platform::Settings>& settings = *loadedSettings;
        wobble::logSettingsSource(*settings, options_.settingsFile);

        wobble::CreatedEngine created = wobble::createAppEngine({options_, assetsRoot, settings, report_});
        if (!created.engine) {
            startFailure(created.error);
            return created.failureStatus;
        }
        engine_ = std::move(created.engine);

        platform::Result<wobble::StartScene> loaded = wobble::loadStartScene(*engine_, options_);
        if (!loaded) {
            platform::log::error(loaded.error().message);
            return platform::exit_status::kRunFailed;
        }
        const wobble::StartScene start = *loaded;
        wobble::LoopOptions loop;
        std::vector<wobble::RunDirector*> directors;
        engine_->findObjectsOfType(directors);
        if (!directors.empty())
            loop.afterFrame = [director = platform::Ref<wobble::RunDirector>(directors.front())] {
                if (wobble::RunDirector* d = director.get()) d->framePresented();
            };
        loop.headless = options_.launch.headless;
        loop.interrupted = &gInterrupted;
        loop.frameTimes = frameTimes_.get();
        if (start != wobble::StartScene::Game && loop.headless) loop.quitAfterFrames = kIdleFrames;
        // Read and checked with the settings above.
        if (const auto* visits = settings->parsed<std::vector<platform::BackgroundVisit>>("background"))
            loop.background = *visits;
        int status = wobble::runGameLoop(*engine_, loop);
        if (start == wobble::StartScene::Gallery) captureGallery();
        return status;
    }

    // The gallery's picture is how we see that every visual kind works.
    void captureGallery() {
        const std::string& dir = options_.launch.screenshotsDir;
        auto* renderer = platform::RenderSystem::of(*engine_);
        if (dir.empty() || !renderer) return;
        platform::Result<void> shot = renderer->captureScreenshot(dir + "/gallery.png");
        if (!shot) platform::log::warning("gallery screenshot not written: " + shot.error().message);
    }

    // The report is written however the run ended; a report that cannot be written fails the run.
    int finish(int status) {
        if (frameTimes_->summary().frames > 0) {
            platform::log::notice(frameTimes_->line());
            report_->set("frameTimes", frameTimes_->toJson());
        }
        if (options_.reportFile.empty()) return status;
        if (platform::Result<void> written = wobble::finishRunReport(*report_, engine_.get(), status, options_.reportFile);
            !written) {
            platform::log::error("cannot write the run report: " + written.error().message);
            if (status == platform::exit_status::kOk) status = platform::exit_status::kRunFailed;
        }
        return status;
    }

    // Before the log file closes: systems may still log while they shut down.
    void close() { engine_.reset(); }

private:
    wobble::CommandLineOptions options_;
    std::shared_ptr<platform::RunReport> report_ = std::make_shared<platform::RunReport>();
    std::unique_ptr<wobble::FrameTimes> frameTimes_ = std::make_unique<wobble::FrameTimes>();
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace

int main(int argc, char** argv) {
    wobble::ParsedCommandLine parsed = wobble::parseCommandLine(argc, argv);
    if (std::optional<int> status = wobble::answerWithoutPlaying(parsed)) return *status;
    // Before the run's report is made and its settings read: every layer's report sections
    // and settings keys.
    wobble::registerAppComponents(platform::TypeRegistry::global());
    catchInterrupts();
    Run run(std::move(parsed.options));
    int status = platform::exit_status::kRunFailed;
    try {
        status = run.play();
    } catch (const std::exception& e) {
        platform::log::error(std::string("the run stopped: ") + e.what());
        status = platform::exit_status::kRunFailed;
    } catch (...) {
        platform::log::error("the run stopped on an unknown error");
        status = platform::exit_status::kRunFailed;
    }
    status = run.finish(status);
    try {
        run.close();
    } catch (...) {
        platform::log::error("error while shutting down");
    }
    platform::log::closeFile();
    return status;
}
