#pragma once
// One run of the game for tests: an engine on the fixed clock with a data folder that
// outlives it (so a second world is "the next run"), a real HTTP client, the mediation
// core holding the record, the shell, and a game scene built from JSON with its panels,
// labels and small level templates.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "game/game_script.h"
#include "game/level_script.h"
#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "platform/net/http_system.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/text_label.h"
#include "shell/ddol_manager.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace gametest {

using nlohmann::json;

// A level template with its descriptor; the hint overlay is the child "Hint", and the
// child "Tool" is a prop that leaves once the level is solved.
inline json levelTemplate(const std::string& name, int optionNo = 0) {
    return {{"name", name},
            {"tag", "level"},
            {"components",
             json::array({{{"type", "LevelScript"},
                           {"HintObject", "Hint"},
                           {"DoneProps", json::array({"Tool"})},
                           {"OptionNo", optionNo},
                           {"firstStartString", "first " + name},
                           {"lastCompleteString", "last " + name}}})},
            {"children", json::array({{{"name", "Hint"}, {"active", false}}, {{"name", "Tool"}}})}};
}

inline std::vector<std::string> names(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// A level pack (zip with manifest) whose templates carry descriptors, as bytes.
inline std::string packBytes(const testsupport::TempDir& scratch, const std::vector<std::string>& levelNames) {
    testsupport::ZipBuilder zip;
    zip.add("manifest.json", testsupport::manifestText(levelNames));
    for (const std::string& n : levelNames) zip.add(n + ".json", levelTemplate(n).dump());
    std::string path = scratch.file("pack-" + levelNames.front() + ".zip");
    std::string error;
    EXPECT_TRUE(zip.write(path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct RunSetup {
    bool allLevels = true;
    int screenShow = 0;
    std::optional<int> storedLevel{};      // "Level" before the run; absent: first run
    std::optional<int> storedFirstTime{};  // "FirstTime" before the run
    int builtInLevels = 8;               // templates B0, B1, ...
    bool withShell = true;
    std::string levelsURL{};               // pack list; empty: the shell asks nobody
    std::vector<std::string> presetURL{};  // URL as set on the shell object
    std::string tutorialText1 = "0123456789";
    std::string tutorialText2 = "page two";
};

class GameWorld {
public:
    GameWorld(const std::string& dataDir, const RunSetup& setup)
        : setup_(setup), engine(options()) {
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dataDir}));
        std::filesystem::create_directories(dataDir);
        platform::HttpSystem::install(engine);

        platform::KeyValueStore& store = platform::prefs(engine);
        if (setup.storedLevel) store.setInt("Level", *setup.storedLevel);
        if (setup.storedFirstTime) store.setInt("FirstTime", *setup.storedFirstTime);

        // The core only carries the record here; its start-up is not under test.
        core = engine.createObject("AdsManager")->addComponent<wobble::AdsManager>();
        core->setEnabled(false);
        core->AdsConfig.All_Levels = setup.allLevels;
        core->AdsConfig.app_screenShow = setup.screenShow;

        if (setup.withShell) {
            platform::GameObject* shellObject = engine.createObject("DDOL_Manager");
            shellObject->setActive(false);  // settings first, as the scene file would give them
            shell = shellObject->addComponent<wobble::DDOL_Manager>();
            shell->levelsURL = setup.levelsURL;
            shell->URL = setup.presetURL;
            shellObject->setActive(true);
        }
    }

    static platform::EngineOptions options() {
        platform::EngineOptions o;
        o.seed = 7;
        return o;
    }

    // Steps frames until `done` holds. While a request is out the clock is held back a
    // little per frame, so a loopback answer arrives within a few frames of game time.
    bool pumpUntil(const std::function<bool()>& done, int maxFrames = 20000) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < limit; ++i) {
            if (done()) return true;
            if (platform::http(engine).activeCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.step();
        }
        return done();
    }

    // Runs until no routine is left (the pack list and every pack pass have ended).
    bool settle() {
        engine.step();  // starts run on the first frame
        return pumpUntil([&] { return engine.routineCount() == 0; });
    }

    // Lets the shell fetch its pack list before the game scene comes (normal start-up order).
    void fetchPackList() { ASSERT_TRUE(settle()); }

    // The game scene: GameScript on the root, its panels and labels as children.
    void loadGameScene(int eventSystems = 0) {
        json levels = json::array();
        for (int i = 0; i < setup_.builtInLevels; ++i) levels.push_back(levelTemplate("B" + std::to_string(i), i % 2));
        json scriptFields = {{"type", "GameScript"},
                             {"UI", "UI"},
                             {"levelParent", "LevelParent"},
                             {"BrainObj", "Brain"},
                             {"BG", "BG"},
                             {"gameComplete", "Complete"},
                             {"LastTxt", "Complete/LastTxt"},
                             {"FirstTxt", "Panels/Game/FirstTxt"},
                             {"AllPanels", {"Panels/Game", "Panels/Cards", "Panels/Jigsaw", "Panels/Tutorial"}},
                             {"AllSelectedOptions", {"Panels/Game/Option0", "Panels/Game/Option1"}},
                             {"AllCards", {"Panels/Cards/Card0", "Panels/Cards/Card1", "Panels/Cards/Card2"}},
                             {"ShineObj", "Panels/Cards/Shine"},
                             {"GirlSprites", {"emoji:🐱", "emoji:🐶", "emoji:🦊"}},
                             {"GirlImage", {"Panels/Jigsaw/Girl0", "Panels/Jigsaw/Girl1"}},
                             {"AllPuzzles", {"Panels/Jigsaw/Puzzle0", "Panels/Jigsaw/Puzzle1", "Panels/Jigsaw/Puzzle2"}},
                             {"Box1", "Panels/Tutorial/Page1/Box"},
                             {"TutText1", "Panels/Tutorial/Page1/Box/Text"},
                             {"Btn1", "Panels/Tutorial/Page1/Button"},
                             {"Tut1", setup_.tutorialText1},
                             {"Box2", "Panels/Tutorial/Page2/Box"},
                             {"TutText2", "Panels/Tutorial/Page2/Box/Text"},
                             {"Btn2", "Panels/Tutorial/Page2/Button"},
                             {"Tut2", setup_.tutorialText2},
                             {"Levels", levels}};
        json label = {{"type", "TextLabel"}};
        auto card = [](int i) {
            return json{{"name", "Card" + std::to_string(i)},
                        {"position", {i * 2.0 - 2.0, 1.0}},
                        {"components", json::array({{{"type", "Button"}}, {{"type", "Animator"}, {"enabled", false}}})}};
        };
        auto page = [&](const char* name) {
            return json{{"name", name},
                        {"active", false},
                        {"children", json::array({{{"name", "Box"},
                                                   {"active", false},
                                                   {"children", json::array({{{"name", "Graphic"}},
                                                                             {{"name", "Text"},
                                                                              {"components", json::array({label})}}})}},
                                                  {{"name", "Button"}, {"active", false}}})}};
        };
        json image = {{"type", "UiImage"}};
        json children = json::array({
            {{"name", "UI"}},
            {{"name", "LevelParent"}},
            {{"name", "Brain"}},
            {{"name", "BG"}, {"active", false}},
            {{"name", "Complete"},
             {"active", false},
             {"children", json::array({{{"name", "LastTxt"}, {"components", json::array({label})}}})}},
            {{"name", "Panels"},
             {"children",
              json::array({{{"name", "Game"},
                            {"active", false},
                            {"children", json::array({{{"name", "FirstTxt"}, {"components", json::array({label})}},
                                                      {{"name", "Option0"}, {"active", false}},
                                                      {{"name", "Option1"}, {"active", false}}})}},
                           {{"name", "Cards"},
                            {"active", false},
                            {"children", json::array({card(0), card(1), card(2), {{"name", "Shine"}, {"active", false}}})}},
                           {{"name", "Jigsaw"},
                            {"active", false},
                            {"children", json::array({{{"name", "Girl0"}, {"components", json::array({image})}},
                                                      {{"name", "Girl1"}, {"components", json::array({image})}},
                                                      {{"name", "Puzzle0"}},
                                                      {{"name", "Puzzle1"}, {"active", false}},
                                                      {{"name", "Puzzle2"}, {"active", false}}})}},
                           {{"name", "Tutorial"}, {"active", false}, {"children", json::array({page("Page1"), page("Page2")})}}})}},
        });
        for (int i = 0; i < eventSystems; ++i)
            children.push_back({{"name", "EventSystem" + std::to_string(i)},
                                {"components", json::array({{{"type", "EventSystem"}}})}});
        platform::Template scene;
        scene.source = "test:Wobble";
        scene.root = {{"name", "Game"}, {"components", json::array({scriptFields})}, {"children", children}};
        root = engine.instantiateOrThrow(scene);
        game = root->getComponent<wobble::GameScript>();
    }

    platform::GameObject* object(const std::string& path) const { return root->find(path); }
    bool shown(const std::string& path) const { return object(path)->activeSelf(); }
    std::string labelText(const std::string& path) const {
        return object(path)->getComponent<platform::TextLabel>()->text();
    }
    // Name of the template the current level copy was made from.
    std::string currentLevel() const {
        platform::GameObject* copy = game->currentObject.get();
        return copy ? copy->name : std::string();
    }
    std::vector<std::string> levelNames() const {
        std::vector<std::string> out;
        for (const auto& t : game->Levels) out.push_back(t->name());
        return out;
    }
    int stored(const std::string& key) { return platform::prefs(engine).getInt(key, -1); }

    // Plays the current level to its panel (as a level controller would) and moves on.
    void completeAndNext() {
        game->leveComplete();
        game->NextLevl();
        engine.step();
    }

    RunSetup setup_;
    platform::Engine engine;
    wobble::AdsManager* core = nullptr;
    wobble::DDOL_Manager* shell = nullptr;
    platform::GameObject* root = nullptr;
    wobble::GameScript* game = nullptr;
};

}  // namespace gametest
