#pragma once
// Feeds the run report with the game's progress: the current index, the stored
// counters, the size of the level list and the shell's level bound.
namespace platform {
class Engine;
}

namespace wobble {

void reportProgress(platform::Engine& engine);

// The report's "play" fields as they stand before the game scene loads.
void registerPlayReportSection();

}  // namespace wobble
