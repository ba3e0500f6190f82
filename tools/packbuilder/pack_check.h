#pragma once
// `wobble-pack check`: a pack (or a folder of templates) as the game meets it. The game
// itself opens the pack, judges every level with its own rules and budget, and plays
// each kept level through its autoplayer with the level's "solution", one fresh headless
// game per level; this side collects what each run reports into findings.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace packtool {

struct CheckOptions {
    std::string pack;    // PACK.zip, or a folder of template files
    std::string outDir;  // pictures, logs and the contact sheet (index.html)
    std::string game;    // the wobble program
    double wallSecondsPerLevel = 180;  // a game that hangs is stopped and the level failed
};

enum class Outcome { LeftOut, Completes, Fails, Unverified };

struct LevelFinding {
    std::string name;
    Outcome outcome = Outcome::LeftOut;
    std::string why;             // left out or failed: the reason, with the file and place
    bool hasSolution = false;
    double seconds = 0;          // to completion
    nlohmann::json cost;         // budget use, as the game counted it
    std::string startPicture;    // relative to outDir; empty when none
    std::string completePicture;
    std::string stuckPicture;
    std::string log;
};

struct CheckResult {
    std::string error;  // the pack itself cannot be checked (unreadable, no game)
    std::string checked;  // what the maker named: the pack or the folder
    std::string packFile;
    std::map<std::string, std::string> sourceFiles;  // a folder's levels: asset name -> template file
    std::vector<LevelFinding> levels;
    bool passed() const;
};

CheckResult checkPack(const CheckOptions& options);

const char* outcomeText(Outcome outcome);
// One line per level: name, result, time and budget use.
std::string summaryTable(const CheckResult& result);
// The contact sheet: each level's start and completion pictures beside its findings.
std::string contactSheet(const CheckResult& result);

}  // namespace packtool
