/*
 * Binds the game screen's component classes to string names in the registry it is given, then adds
 * the play section of the report. The names are plain strings, so the compiler does not notice
 * when one drifts from its class.
 */
#include "game/game_components.h"

#include "game/complete_panel.h"
#include "game/game_screen_layout.h"
#include "game/game_script.h"
#include "game/jigsaw_confetti.h"
#include "game/jigsaw_pieces.h"
#include "game/jigsaw_puzzle.h"
#include "game/level_preview.h"
#include "game/level_script.h"
#include "game/progress_report.h"
#include "game/sound_settings.h"
#include "platform/core/type_registry.h"

namespace wobble {

void registerGameScreenComponents(platform::TypeRegistry& registry) {
    registry.add<CompletePanel>("CompletePanel");
    registry.add<GameScreenLayout>("GameScreenLayout");
    registry.add<GameScript>("GameScript");
    registry.add<ConfettiBurst>("ConfettiBurst");
    registry.add<DragController>("DragController");
    registry.add<DropController>("DropController");
    registry.add<PuzzleScript>("PuzzleScript");
    registry.add<LevelScript>("LevelScript");
    registry.add<LevelPreview>("LevelPreview");
    registry.add<SoundSettings>("SoundSettings");
    // Takes no registry, so it runs on each call, whichever registry is passed.
    registerPlayReportSection();
}

}  // namespace wobble
