// A maker's level file played alone (--level-file): a good one is played by its solution
// without touching the player's progress;
// one the game refuses ends a headless run with status 1 and says why in the report, the
// same words the pack loader logs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/wobble_process.h"
#include "support/temp_dir.h"

namespace {

std::string sampleLevel() { return apptest::readText(std::string(WOBBLE_BUILD_ASSETS) + "/packs/pack1/pack1_cloud.json"); }

TEST(LevelFileRun, AGoodFileIsPlayedAndABadOneSaysWhy) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        int status;
        std::string says;  // in the report's levelFile (error or the level's problem)
    };
    const std::string good = sampleLevel();
    std::string badField = good;
    badField.replace(badField.find("\"size\": [1.0, 1.0]}]},"), 22, "\"size\": \"big\"}]},");
    const std::vector<Case> cases = {
        {"good", good, 0, ""},
        {"bad field", badField, 1, "object 'pack1_cloud/Flower': field 'BoxCollider2D.size'"},
        {"cut short", good.substr(0, 200), 1, "not valid JSON"},
        {"missing", "", 1, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string file = dir.file("level.json");
        if (!c.text.empty()) apptest::writeText(file, c.text);
        // A player's progress in the same data folder.
        std::filesystem::create_directories(dir.file("data"));
        apptest::writeText(dir.file("data/prefs.json"), R"({"FirstTime":1,"Level":7})");
        const std::string report = dir.file("report.json");
        apptest::ProcessResult run = apptest::runWobble(
            {"--headless", "--autoplay", "--levels", "1", "--level-file", file, "--data-dir", dir.file("data"),
             "--report", report},
            dir.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        const nlohmann::json doc = nlohmann::json::parse(apptest::readText(report));
        const nlohmann::json& levelFile = doc["levelFile"];
        std::string said = levelFile.value("error", "");
        for (const auto& level : levelFile.value("levels", nlohmann::json::array())) said += level.value("problem", "");
        if (c.says.empty()) {
            EXPECT_EQ(said, "");
            ASSERT_EQ(doc["levelsCompleted"].size(), 1u);
            EXPECT_EQ(doc["levelsCompleted"][0]["name"], "pack1_cloud");
            // The preview played outside it and left it as it was.
            const nlohmann::json kept = nlohmann::json::parse(apptest::readText(dir.file("data/prefs.json")));
            EXPECT_EQ(kept.value("Level", -1), 7);
            EXPECT_EQ(kept.value("FirstTime", -1), 1);
        } else {
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            EXPECT_NE(said.find(c.text.empty() ? file : file + ":"), std::string::npos) << said;
        }
    }
}

}  // namespace

namespace {

// In a window, a broken file is shown and waited on; once saved whole it reloads in the
// same run and plays.
TEST(LevelFileRun, WatchedFileReloadsAfterAFixedSave) {
    testsupport::TempDir dir;
    const std::string file = dir.file("level.json");
    const std::string good = sampleLevel();
    apptest::writeText(file, good.substr(0, 200));
    const std::string log = dir.file("run.log");
    const std::string report = dir.file("report.json");
    apptest::ProcessResult run;
    std::thread game([&] {
        run = apptest::runWobble({"--autoplay", "--levels", "1", "--level-file", file, "--watch", "--data-dir",
                                  dir.file("data"), "--log", log, "--report", report},
                                 dir.path());
    });
    auto logSays = [&](const std::string& what) {
        for (int i = 0; i < 600; ++i) {
            if (std::filesystem::exists(log) && apptest::readText(log).find(what) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    const bool refused = logSays("nothing to play: " + file + ": not valid JSON");
    apptest::writeText(file, good);
    const bool reloaded = logSays("level file changed: reloading " + file);
    game.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(reloaded);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(apptest::readText(report));
    ASSERT_EQ(doc["levelsCompleted"].size(), 1u);
    EXPECT_EQ(doc["levelsCompleted"][0]["name"], "pack1_cloud");
}

}  // namespace
