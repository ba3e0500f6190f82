#pragma once
// The loading scene in small, for the adapter tests: the shell with its loader overlay,
// the mediation core holding a record, and the simulated ad networks over their defaults.
// Each adapter's test adds its own template and helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/net/http_system.h"
#include "sdk/ad_simulation.h"
#include "shell/ddol_manager.h"
#include "support/ad_screen.h"

namespace adtest {

struct AdScene {
    AdScene(const wobble::Root& config, const char* adNetworks, std::uint64_t simulationSeed,
            platform::EngineOptions options = {})
        : engine(options) {
        platform::http(engine).settings().offline = false;
        auto settingsRead = sdk::AdSimulationSettings::read(nlohmann::json::parse(adNetworks));
        EXPECT_TRUE(settingsRead) << settingsRead.error().message;
        sdk::AdSimulationSettings settings = settingsRead ? *settingsRead : sdk::AdSimulationSettings{};
        sim = &engine.addSystem<sdk::AdSimulation>(engine, std::move(settings), simulationSeed);

        platform::GameObject* shellObject = engine.createObject("DDOL_Manager");
        loader = engine.createObject("Loader", shellObject);
        loader->setActive(false);
        shell = shellObject->addComponent<wobble::DDOL_Manager>();
        shell->Loader = loader;
        core = engine.createObject("AdsManager")->addComponent<wobble::AdsManager>();
        core->AdsConfig = config;
    }

    platform::TemplatePtr adapterTemplate(const char* path) {
        platform::Result<platform::TemplatePtr> t = engine.loadTemplate(path);
        EXPECT_TRUE(t) << t.error().message;
        return t ? *t : nullptr;
    }
    // Starts the core as the start-up exchange does once the record has arrived.
    void startCore() {
        core->startRoutine(core->AfterRemoteConfig());
        engine.step();
    }
    const sdk::AdCounts& counts(const char* network, sdk::AdKind kind) const {
        return sim->counts(network, kind);
    }
    bool close() { return testsupport::closeFullScreenAd(engine, *sim); }
    // The index of the first log line containing `part`, or -1.
    int lineOf(std::string_view part) const {
        for (size_t i = 0; i < log.lines().size(); ++i)
            if (log.lines()[i].find(part) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

    platform::log::Capture log;
    platform::Engine engine;
    sdk::AdSimulation* sim = nullptr;
    platform::GameObject* loader = nullptr;
    wobble::DDOL_Manager* shell = nullptr;
    wobble::AdsManager* core = nullptr;
};

}  // namespace adtest
