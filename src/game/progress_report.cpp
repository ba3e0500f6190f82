/*
 * Puts the game's progress into the run report. The registered section gives the play fields empty
 * starting values, and reportProgress later overwrites them from stored progress, the GameScript
 * and the shell. Without a GameScript, lvl and levelsCount are not written by that call's own
 * lines.
 */
#include "game/progress_report.h"

#include "game/game_script.h"
#include "platform/core/run_report.h"
#include "platform/storage/data_folder.h"
#include "shell/ddol_manager.h"
#include "shell/stored_progress.h"

namespace wobble {

// The play fields of every report, as they stand before the game scene loads.
void registerPlayReportSection() {
    platform::RunReport::registerSection("play", [](platform::RunReport& report) {
        report.set("levelsPlayed", platform::Json::array());
        report.set("lvl", 0);
        report.set("levelsCount", 0);
        report.set("maxLevels", 0);
        report.set("panels", platform::Json::array());
    });
}

void reportProgress(platform::Engine& engine) {
    platform::RunReport& report = platform::runReport(engine);
    StoredProgress::report(platform::prefs(engine), report, false);
    if (GameScript* game = GameScript::instanceIn(engine)) {
        report.set("lvl", game->lvl);
        report.set("levelsCount", game->Levels.size());
    }
    DDOL_Manager* shell = DDOL_Manager::instanceIn(engine);
    // Without a shell the bound is reported as 5.
    report.set("maxLevels", shell ? shell->MaxLevels : 5);
}

}  // namespace wobble
