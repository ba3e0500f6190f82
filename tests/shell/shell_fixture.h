#pragma once
// A loading-scene stand-in for the shell's tests: an engine on the fixed clock whose
// assets (a game scene "Wobble") and data folder live in a temporary folder, the shell
// with its four popups (hidden), and a mediation core that only holds the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/net/http_system.h"
#include "platform/storage/data_folder.h"
#include "shell/ddol_manager.h"
#include "support/temp_dir.h"

namespace shelltest {

// Runs routines on behalf of the ad code.
class Caller : public platform::Component {};

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A temporary assets folder with a minimal game scene.
inline std::string makeAssets(const testsupport::TempDir& dir) {
    std::string root = dir.file("assets");
    std::filesystem::create_directories(root + "/scenes");
    writeFile(root + "/scenes/Wobble.json", R"({"name":"Wobble","objects":[{"name":"GameRoot"}]})");
    return root;
}

class ShellTest : public testing::Test {
protected:
    ShellTest() : engine(options(dir)) {
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dir.file("data")}));
        std::filesystem::create_directories(dir.file("data"));
        platform::http(engine).settings().offline = true;  // no pack list fetch leaves the machine

        // The core's own start-up would end the start-up phase at once; these tests drive
        // isGameStart themselves, so the core only carries the record.
        core = engine.createObject("AdsManager")->addComponent<wobble::AdsManager>();
        core->setEnabled(false);

        platform::GameObject* shellObject = engine.createObject("DDOL_Manager");
        network = popup(shellObject, "NetworkPopup");
        update = popup(shellObject, "UpdatePopup");
        loader = popup(shellObject, "Loader");
        exitPopup = popup(shellObject, "ExitPopup");
        shell = shellObject->addComponent<wobble::DDOL_Manager>();
        shell->NetworkPopup = network;
        shell->UpdatePopup = update;
        shell->Loader = loader;
        shell->ExitPopup = exitPopup;
        caller = engine.createObject("AdAdapter")->addComponent<Caller>();
    }

    static platform::EngineOptions options(const testsupport::TempDir& dir) {
        platform::EngineOptions o;
        o.assetsRoot = makeAssets(dir);
        return o;
    }

    platform::GameObject* popup(platform::GameObject* parent, const char* name) {
        platform::GameObject* o = engine.createObject(name, parent);
        o->setActive(false);
        return o;
    }

    void setOffline(bool offline) { platform::http(engine).settings().offline = offline; }

    testsupport::TempDir dir;
    platform::Engine engine;
    wobble::AdsManager* core = nullptr;
    wobble::DDOL_Manager* shell = nullptr;
    platform::GameObject* network = nullptr;
    platform::GameObject* update = nullptr;
    platform::GameObject* loader = nullptr;
    platform::GameObject* exitPopup = nullptr;
    Caller* caller = nullptr;
};

}  // namespace shelltest
