// Every frame of a seeded headless autoplay of the 36 built-in levels, drawn at 1080x1920
// on the software renderer: per-level p50/p99/max of the whole frame (update and drawing),
// plus the run's peak memory (`--levels N` plays only the first N). `--full-redraw` draws
// every frame whole, so the gain of redrawing changed regions can be read side by side;
// scripts/bench.sh compares with a recorded run or another revision's build.
// `--window software|accelerated` plays in a window instead (under Xvfb when there is no
// display): each frame from its start until it is presented, its main-thread processor
// time, and the processor time of all threads per frame.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_engine.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "game/game_script.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// One row of the report; the zero defaults are what an empty set of frames prints as.
struct Figures {
    double p50 = 0, p99 = 0, max = 0;
    std::size_t frames = 0;
};

// Takes its own copy of the times because it sorts them, so the caller's list keeps the order of
// play. An empty list gives all zeros, which also keeps ms.back() from being reached with no
// elements.
Figures figuresOf(std::vector<double> ms) {
    Figures f;
    f.frames = ms.size();
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    // The sample at rank q, with no interpolation between neighbours: for 10 frames p50 reads
    // index 5 and p99 reads index 9 (9.9 cut down). The min keeps the index on the last element
    // even for q = 1.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
    f.p50 = at(0.50);
    f.p99 = at(0.99);
    f.max = ms.back();
    return f;
}

// Processor time used so far by the calling thread alone; only the difference between two readings
// on the same thread means anything.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// User and system time of all threads of the process together. Seconds are multiplied and
// microseconds divided by 1e3, so 1 s and 500000 us give 1500 ms.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

// A high-water mark that never falls during the process, which Linux reports in kilobytes.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    bool perLevel = true, fullRedraw = false;
    std::vector<std::string> only;  // per-level lines only for these
    std::string levels = "36", window;
    for (int i = 1; i < argc; ++i) {
        // An option that takes a value matches only when another argument follows it; given last,
        // it falls through to the usage text and exit code 2.
        if (std::strcmp(argv[i], "--summary") == 0) perLevel = false;
        else if (std::strcmp(argv[i], "--full-redraw") == 0) fullRedraw = true;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) levels = argv[++i];
        else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) window = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--full-redraw] [--summary] [--only LEVEL]... [--levels N] [--window software|accelerated]\n", argv[0]);
            return 2;
        }
    }
    platform::log::setQuiet(true);
    // The process id keeps runs at the same time out of each other's folder, and the removal
    // clears what an earlier process with the same id may have left.
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("wobble-level-frames-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);

    // --data-dir has to stay the last option here, since its value is appended right after it. The
    // closing nullptr is left out of the copy below.
    const char* args[] = {"wobble", "--autoplay", "--levels", levels.c_str(), "--seed", "1", "--data-dir",
                          nullptr};
    std::string dataText = data.string();
    std::vector<const char*> argvList(std::begin(args), std::end(args) - 1);
    argvList.push_back(dataText.c_str());
    if (window.empty()) argvList.push_back("--headless");
    auto parsed = wobble::parseCommandLine(static_cast<int>(argvList.size()), argvList.data());
    std::string assetsRoot = wobble::appAssetsRoot(), settingsFile;
    // The renderer choice travels through a settings file in the data folder, so it must be
    // written after that folder was cleared and before the settings are loaded.
    if (!window.empty()) {
        std::filesystem::create_directories(data);
        settingsFile = (data / "window.json").string();
        if (FILE* f = std::fopen(settingsFile.c_str(), "w")) {
            std::fprintf(f, "{\"windowRenderer\": \"%s\"}\n", window.c_str());
            std::fclose(f);
        }
    }
    auto settings = wobble::loadRunSettings(assetsRoot, settingsFile);
    if (!settings) {
        std::fprintf(stderr, "settings: %s\n", settings.error().message.c_str());
        return 1;
    }
    auto created = wobble::createAppEngine({parsed.options, assetsRoot, *settings, nullptr});
    if (!created.engine) {
        std::fprintf(stderr, "engine: %s\n", created.error.c_str());
        return 1;
    }
    platform::Engine& engine = *created.engine;
    auto* renderer = platform::RenderSystem::of(engine);
    if (fullRedraw) renderer->graphics().setFullRedraw(true);
    auto start = wobble::loadStartScene(engine, parsed.options);
    if (!start || *start != wobble::StartScene::Game) {
        std::fprintf(stderr, "scene: %s\n", start ? "not the game" : start.error().message.c_str());
        return 1;
    }

    std::map<std::string, std::vector<double>> byLevel;
    // Levels in the order they first appeared, which the map, sorted by name, does not keep.
    std::vector<std::string> order;
    std::vector<double> levelFrames;
    std::size_t unchanged = 0, partial = 0;
    double redrawnShare = 0;
    const bool trace = std::getenv("WOBBLE_BENCH_TRACE") != nullptr;
    const double maxSeconds = 60 * 60;
    std::vector<double> mainCpu, firstFrames, firstFramesCpu;
    std::string lastName;
    long peakSoFar = 0;  // where the peak memory was reached
    std::string peakLevel;
    std::size_t peakFrame = 0;
    // Read after the set-up, so that loading the engine and the scene stays out of the per-frame
    // average.
    double cpuBefore = processCpuMs();
    while (!engine.quitRequested() && engine.time() < maxSeconds) {
        // Pumped before the clock starts, so handling window events is not counted in the frame.
        if (!window.empty()) SDL_PumpEvents();
        engine.requestRender();
        auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        engine.step();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        mainCpu.push_back(threadCpuMs() - cpuStart);
        // Asked after the step, so a frame belongs to the level that is current when it ends.
        // Frames without a current level count as "intro".
        std::string name = "intro";
        if (auto* game = wobble::GameScript::instanceIn(engine))
            if (auto* level = game->currentObject.get()) name = level->name;
        auto [it, fresh] = byLevel.try_emplace(name);
        if (fresh) order.push_back(name);
        it->second.push_back(ms);
        // Counts each entry into a level, not each distinct level: intro, A, A, intro, A gives two
        // first frames.
        if (name != lastName && name != "intro") {
            firstFrames.push_back(ms);
            firstFramesCpu.push_back(mainCpu.back());
        }
        lastName = name;
        // The strict comparison keeps the earliest frame that reached the peak. The frame number
        // counts from 1 within its level, as this frame's time is already in the list.
        if (const long peak = peakKilobytes(); peak > peakSoFar) peakSoFar = peak, peakLevel = name, peakFrame = it->second.size();
        if (name != "intro") {
            levelFrames.push_back(ms);
            const auto& st = renderer->graphics().lastFrameStats();
            // Frames drawn whole are counted in neither figure; they are what remains of the
            // total.
            if (st.pixels == 0) ++unchanged;
            else if (!st.full) ++partial;
            // Summed as fractions of the canvas and averaged over the level frames later: 207360
            // pixels redrawn add 0.1.
            redrawnShare += static_cast<double>(st.pixels) / (1080.0 * 1920.0);
            if (trace)
                std::fprintf(stderr, "%s %.3f ms %zu regions %.1f%% %zu calls %.3f ms main-thread cpu\n", name.c_str(), ms,
                             st.regions, 100.0 * static_cast<double>(st.pixels) / (1080.0 * 1920.0), st.commands,
                             mainCpu.back());
        }
    }
    // These figures and the exit code are taken out before the engine is destroyed, because engine
    // and renderer must not be used after the reset. The data folder goes only once the engine is
    // gone.
    const platform::GraphicsStats stats = renderer->graphics().stats();
    const unsigned long long kept = renderer->keptDrawingsTaken(), drawn = renderer->drawingsMade();
    const double cpuAll = processCpuMs() - cpuBefore;
    int status = engine.exitCode();
    created.engine.reset();
    std::filesystem::remove_all(data);

    if (perLevel) {
        std::printf("%-10s %7s %9s %9s %9s\n", "level", "frames", "p50 ms", "p99 ms", "max ms");
        for (const auto& name : order) {
            if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
            Figures f = figuresOf(byLevel[name]);
            std::printf("%-10s %7zu %9.3f %9.3f %9.3f\n", name.c_str(), f.frames, f.p50, f.p99, f.max);
        }
    }
    // Leaves out the intro frames, though the table above has a row for them.
    Figures all = figuresOf(levelFrames);
    std::printf("%-10s %7zu %9.3f %9.3f %9.3f\n", "all levels", all.frames, all.p50, all.p99, all.max);
    std::printf("frames with nothing redrawn %zu, partly redrawn %zu, of %zu; mean share of the canvas redrawn %.1f%%\n",
                unchanged, partial, levelFrames.size(), levelFrames.empty() ? 0.0 : 100.0 * redrawnShare / static_cast<double>(levelFrames.size()));
    std::printf("rasters: text %llu, emoji %llu\n", static_cast<unsigned long long>(stats.textRasters),
                static_cast<unsigned long long>(stats.emojiRasters));
    std::printf("keyed drawings taken again from the last frame %llu, drawn afresh %llu\n", kept, drawn);
    std::printf("peak memory %.1f MB\n", static_cast<double>(peakKilobytes()) / 1024.0);
    std::printf("peak memory reached in %s, its frame %zu\n", peakLevel.c_str(), peakFrame);
    Figures first = figuresOf(firstFrames);
    std::printf("first frame of a level p50 %.3f p99 %.3f max %.3f ms over %zu levels\n", first.p50, first.p99, first.max,
                first.frames);
    // Under load the wall time waits on the drawing threads; the main thread's own work does not.
    Figures firstCpu = figuresOf(firstFramesCpu);
    std::printf("first frame of a level, main-thread processor time p50 %.3f p99 %.3f max %.3f ms\n", firstCpu.p50,
                firstCpu.p99, firstCpu.max);
    // Unlike the level figures, this covers the intro frames too, which matches cpuAll, measured
    // over the whole loop.
    Figures cpu = figuresOf(mainCpu);
    std::printf("main-thread processor time per frame p50 %.3f p99 %.3f max %.3f ms; all threads %.3f ms a frame\n",
                cpu.p50, cpu.p99, cpu.max, mainCpu.empty() ? 0.0 : cpuAll / static_cast<double>(mainCpu.size()));
    return status;
}
