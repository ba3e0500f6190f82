#pragma once
// How this run was started (from the command line), for the game code that acts on it:
// the autoplayer, the level limit, the first level, screenshots.
#include <cstdint>
#include <string>

namespace platform {

class Engine;

struct LaunchOptions {
    bool headless = true;
    bool autoplay = false;
    bool gallery = false;
    int levels = 0;            // end the run right after this many next-level steps; 0: no limit
    std::string startLevel;    // built-in level template to begin with; empty: the stored counter's
    std::string screenshotsDir;  // where to write PNGs; empty: none
    std::string levelFile;     // a maker's level template (or pack) played instead of the list
    bool watch = false;        // reload levelFile whenever it changes
    std::uint32_t seed = 0;
    bool mute = false;  // no sound and no music, whatever the player chose
};

// The running engine's launch options; defaults when none were installed.
const LaunchOptions& launchOptions(const Engine& engine);

}  // namespace platform
