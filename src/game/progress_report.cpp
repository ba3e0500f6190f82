#include "game/progress_report.h"

#include "game/game_script.h"
#include "platform/app/run_report.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "shell/ddol_manager.h"

namespace wobble {

void reportProgress(platform::Engine& engine) {
    platform::RunReport& report = platform::runReport(engine);
    platform::KeyValueStore& store = platform::prefs(engine);
    report.set("storedLevel", store.getInt("Level"));
    report.set("storedFirstTime", store.getInt("FirstTime"));
    if (GameScript* game = GameScript::instance.get()) {
        report.set("lvl", game->lvl);
        report.set("levelsCount", game->Levels.size());
    }
    DDOL_Manager* shell = DDOL_Manager::Instance.get();
    report.set("maxLevels", shell ? shell->MaxLevels : 5);
}

}  // namespace wobble
