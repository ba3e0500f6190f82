#pragma once
// A maker's level outside the game's list (--level-file): one template file, or a whole
// pack zip, read and judged the way the game reads and judges a downloaded pack's levels,
// so a level the game would leave out is left out here with the same reason.
#include <string>
#include <vector>

#include "platform/core/template.h"
#include "platform/json/json_value.h"

namespace platform {
class Engine;
}

namespace wobble {

struct LevelFileLevel {
    std::string name;     // the pack's asset name, or the template's
    std::string problem;  // why the game leaves it out ("<file>:<name>: object ...: ..."); empty: kept
    bool hasSolution = false;
    platform::Json cost;  // what it makes the game build, against the pack budget
};

struct LevelFileContents {
    std::string error;  // the file as a whole cannot be opened; then nothing else is set
    std::vector<LevelFileLevel> levels;
    std::vector<platform::TemplatePtr> kept;  // the playable ones, in the file's order
};

// A path ending in ".json" is one template; anything else is opened as a pack.
LevelFileContents readLevelFile(platform::Engine& engine, const std::string& path);

// {"path", "error", "levels": [{"name", "problem", "hasSolution", "cost"}]}, for the run report.
platform::Json describeLevelFile(const std::string& path, const LevelFileContents& contents);

}  // namespace wobble
