#pragma once
// The report's "audio.levels": for each level played, in order, the sounds heard from its
// start to the next level's start (its gesture, its answers, its completion), so that a
// check of an autoplay can see that every level sounded as it should.
#include <string>

namespace platform {
class Engine;
}

namespace wobble {

// A level starts: the sounds from now on are its own.
void beginLevelSounds(platform::Engine& engine, const std::string& level);

}  // namespace wobble
