// A 1000-level pack arriving in a headless game: the pack is cached in the data folder
// (made from the sample pack's levels, renamed), the game scene runs, and the pack loader's
// pass appends its levels. Figures: the longest frame while the pack arrives (its arrival
// frame), how many frames the pass spreads over, the peak RSS of the process (run this
// benchmark alone for a clean figure) and what the kept level texts take. `--draw` draws
// every frame on the headless canvas as a played game does (the game scene before the
// pack, and while it arrives), so the peak is the drawing game's.
//   pack_scale_bench [--levels N] [--draw]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game_script.h"
#include "app/app_components.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/large_pictures.h"
#include "platform/render/render_system.h"
#include "platform/storage/data_folder.h"
#include "shell/ddol_manager.h"

namespace {

const std::string kData = (std::filesystem::temp_directory_path() / "wobble-pack-scale-bench").string();

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample pack's levels, each renamed, as a pack zip at `path`; returns the JSON bytes.
std::size_t writePack(const std::string& path, const std::string& assets, int levels) {
    std::vector<nlohmann::json> samples;
    for (const char* name : {"pack1_cloud", "pack1_rain"})
        samples.push_back(nlohmann::json::parse(readText(assets + "/packs/pack1/" + std::string(name) + ".json")));
    std::vector<std::string> texts;
    nlohmann::json manifest = {{"assets", nlohmann::json::array()}};
    for (int i = 0; i < levels; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "gen%04d", i);
        nlohmann::json level = samples[std::size_t(i) % samples.size()];
        level["name"] = name;
        texts.push_back(level.dump());
        manifest["assets"].push_back(name);
    }
    texts.push_back(manifest.dump());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string entry = i + 1 == texts.size() ? std::string("manifest.json")
                                                        : manifest["assets"][i].get<std::string>() + ".json";
        zip_source_t* source = zip_source_buffer(archive, texts[i].data(), texts[i].size(), 0);
        zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
        bytes += texts[i].size();
    }
    zip_close(archive);  // reads the buffers, which live until here
    return bytes;
}

// The thread's own CPU time: a busy machine's preemption stays out of it.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 1000;
    bool draw = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) levels = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--draw") == 0) draw = true;
    }

    platform::log::setQuiet(true);
    wobble::registerGameComponents(platform::TypeRegistry::global());
    std::filesystem::remove_all(kData);
    std::filesystem::create_directories(kData);

    auto engine = std::make_unique<platform::Engine>();
    engine->setService(std::make_shared<platform::DataFolder>(platform::DataFolder{kData}));
    engine->addSystem<platform::PhysicsSystem>();
    engine->addSystem<platform::TweenSystem>();
    platform::HttpSystem::install(*engine);
    platform::RenderSystem::install(*engine, true, "bench");
    if (draw) platform::mapLargePicturesApart();  // as the game does when it draws its own canvas
    // Each frame drawn, as a played game's are (headless runs draw only frames asked for).
    auto step = [&] {
        if (draw) engine->requestRender();
        engine->step();
    };
    // Made in a child process, so that making it stays out of this one's peak.
    const std::string packPath = wobble::DDOL_Manager::packCachePath(kData, 0);
    const std::string assets = engine->assetPath("");
    if (pid_t maker = fork(); maker == 0) {
        _exit(writePack(packPath, assets, levels) > 0 ? 0 : 1);
    } else {
        int status = 0;
        waitpid(maker, &status, 0);
    }
    const std::size_t packBytes = std::filesystem::exists(packPath) ? std::filesystem::file_size(packPath) : 0;

    wobble::DDOL_Manager* shell = engine->createObject("DDOL_Manager")->addComponent<wobble::DDOL_Manager>();
    engine->dontDestroyOnLoad(&shell->gameObject());
    shell->URL = {"http://127.0.0.1:9/pack0"};  // cached: never asked for
    engine->loadSceneNow("Wobble");
    for (int i = 0; i < 600 && !(wobble::GameScript::instanceIn(*engine) && wobble::GameScript::instanceIn(*engine)->currentObject); ++i)
        step();
    for (int i = 0; i < 120; ++i) step();
    wobble::GameScript* game = wobble::GameScript::instanceIn(*engine);
    if (!game) {
        std::fprintf(stderr, "the game scene did not load\n");
        return 1;
    }
    std::vector<double> quiet;
    for (int i = 0; i < 60; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        quiet.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(quiet.begin(), quiet.end());
    const double rssBefore = peakRssMb();
    const std::size_t listBefore = game->Levels.size();

    game->startRoutine(shell->GetLevels(0, 1));
    std::vector<double> frames, cpuFrames;
    while (game->Levels.size() < listBefore + std::size_t(levels) && frames.size() < 100000) {
        const double cpuStart = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        step();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpuFrames.push_back(threadCpuMs() - cpuStart);
    }
    const double cpuLongest = cpuFrames.empty() ? 0 : *std::max_element(cpuFrames.begin(), cpuFrames.end());
    const std::size_t added = game->Levels.size() - listBefore;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double longest = sorted.empty() ? 0 : sorted.back();
    const double p50 = sorted.empty() ? 0 : sorted[sorted.size() / 2];

    std::printf("pack of %d levels (a %.1f MB zip): %zu added over %zu frames\n", levels, double(packBytes) / 1e6,
                added, frames.size());
    std::printf("arrival frame (longest while it arrives): %.2f ms; p50 of those frames %.2f ms; a frame before: p50 %.3f ms\n",
                longest, p50, quiet[quiet.size() / 2]);
    std::printf("longest frame in CPU time of the main thread: %.2f ms\n", cpuLongest);
    std::printf("kept level text: %.1f MB\n", double(shell->packLevelBytes) / 1e6);
    std::printf("peak RSS: %.1f MB before the pack, %.1f MB after%s\n", rssBefore, peakRssMb(),
                draw ? " (every frame drawn)" : "");
    if (std::getenv("WOBBLE_BENCH_TRACE"))
        for (std::size_t i = 0; i < frames.size(); ++i) std::printf("frame %zu: %.2f ms\n", i, frames[i]);
    engine.reset();
    std::filesystem::remove_all(kData);
    return added == std::size_t(levels) ? 0 : 1;
}
