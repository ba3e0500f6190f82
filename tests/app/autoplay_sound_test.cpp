// What a played run sounds like, from its report: each of the 36 levels plays its
// gesture's sound, the right-answer chime and the completion fanfare; the intro plays
// its own; the music plays on. A --mute run plays nothing, and a run whose sounds are
// missing or broken plays silently after one warning each.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/wobble_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string assetsRoot() {
    const char* env = std::getenv("WOBBLE_ASSETS");
    return env ? env : WOBBLE_BUILD_ASSETS;
}

// The gesture badge a level shows (its descriptor's OptionNo): 0 rub, 1 drag, 2 draw, 3 tap.
int gestureOf(const std::string& level) {
    std::ifstream in(assetsRoot() + "/levels/" + level + ".json");
    nlohmann::json doc = nlohmann::json::parse(in);
    for (const auto& c : doc["components"])
        if (c["type"] == "LevelScript") return c.value("OptionNo", 0);
    return -1;
}

int count(const nlohmann::json& sounds, const char* name) { return sounds.value(name, 0); }

TEST(AutoplaySound, EveryLevelPlaysItsGestureAndCompletionSounds) {
    // The shipped settings: a first run, with the intro.
    testsupport::TempDir dir;
    std::string report = dir.file("report.json");
    apptest::ProcessResult run = apptest::runWobble(
        {"--headless", "--autoplay", "--levels", "36", "--data-dir", dir.file("data"), "--report", report},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    auto doc = nlohmann::json::parse(apptest::readText(report));
    const auto& audio = doc["audio"];

    EXPECT_EQ(audio["output"], "dummy") << "headless runs play on SDL's dummy driver";
    EXPECT_EQ(audio["music"]["track"], "music");
    EXPECT_EQ(audio["music"]["state"], "playing");
    for (const char* intro : {"shine", "pickup", "jigsaw_snap", "confetti", "typing", "tap"})
        EXPECT_GE(count(audio["played"], intro), 1) << intro;

    const auto& levels = audio["levels"];
    ASSERT_GE(levels.size(), 36u);
    for (size_t i = 0; i < 36; ++i) {
        const std::string name = levels[i]["level"];
        const nlohmann::json& sounds = levels[i]["sounds"];
        SCOPED_TRACE(name + " " + sounds.dump());
        EXPECT_GE(count(sounds, "right"), 1);
        EXPECT_EQ(count(sounds, "complete"), 1);
        switch (gestureOf(name)) {
            case 0: EXPECT_GE(count(sounds, "rub"), 1); break;
            case 1: EXPECT_GE(count(sounds, "pickup") + count(sounds, "drop"), 1); break;
            case 2: EXPECT_GE(count(sounds, "draw"), 1); break;
            // The answer's tap, besides the Next button's.
            case 3: EXPECT_GE(count(sounds, "tap"), 2); break;
            default: ADD_FAILURE() << "no gesture";
        }
    }
    // A right answer and a completion each ask the motor for a pulse; a desktop has none.
    EXPECT_EQ(doc["haptics"]["available"], false);
    EXPECT_EQ(doc["haptics"]["pulses"], count(audio["played"], "right") + count(audio["played"], "complete"));
}

TEST(AutoplaySound, AMutedRunPlaysNothingAndKeepsThePlayersChoices) {
    testsupport::TempDir dir;
    std::string report = dir.file("report.json");
    apptest::ProcessResult run = apptest::runWobble(
        {"--headless", "--autoplay", "--levels", "2", "--mute", "--data-dir", dir.file("data"), "--report", report},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    auto audio = nlohmann::json::parse(apptest::readText(report))["audio"];
    EXPECT_EQ(audio["muted"], true);
    EXPECT_EQ(audio["played"], nlohmann::json::object());
    EXPECT_EQ(audio["music"]["state"], "off");
    EXPECT_EQ(audio["soundOn"], true) << "the player's choice stands for the next run";
    EXPECT_EQ(apptest::readText(dir.file("data/prefs.json")).find("SoundOn"), std::string::npos);
}

// The assets as shipped, but for the sounds: one broken file, the music gone.
TEST(AutoplaySound, BrokenOrMissingSoundsWarnOnceAndThePlayGoesOn) {
    testsupport::TempDir dir;
    const fs::path assets = dir.file("assets");
    fs::create_directories(assets / "sounds");
    for (const auto& entry : fs::directory_iterator(assetsRoot()))
        if (entry.path().filename() != "sounds") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(assetsRoot()) / "sounds"))
        if (entry.path().filename() != "music.ogg" && entry.path().filename() != "tap.ogg")
            fs::create_symlink(entry.path(), assets / "sounds" / entry.path().filename());
    apptest::writeText((assets / "sounds" / "tap.ogg").string(), "OggS but not really");

    std::string report = dir.file("report.json");
    apptest::ProcessResult run = apptest::runWobble(
        {"--headless", "--autoplay", "--levels", "3", "--data-dir", dir.file("data"), "--report", report},
        dir.path(), {{"WOBBLE_ASSETS", assets.string()}});
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    auto occurrences = [&](const std::string& part) {
        size_t n = 0;
        for (size_t at = run.err.find(part); at != std::string::npos; at = run.err.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(occurrences("tap.ogg cannot be played"), 1u) << run.err.substr(0, 3000);
    EXPECT_EQ(occurrences("music.ogg cannot be played"), 1u);
    auto audio = nlohmann::json::parse(apptest::readText(report))["audio"];
    EXPECT_GE(audio["played"]["tap"].get<int>(), 3) << "counted, though silent";
    EXPECT_GE(audio["played"]["complete"].get<int>(), 3);
}

}  // namespace
