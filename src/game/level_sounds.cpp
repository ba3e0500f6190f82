/*
 * Counts the sounds played during each level and keeps the run report's list of those counts
 * current. One LevelSoundTally lives as an engine service, made by the first beginLevelSounds call
 * together with the audio listener that feeds it. Each later call files the running level's counts
 * and opens an empty set. Both paths end in write, so the report holds the unfinished level too.
 */
#include "game/level_sounds.h"

#include <memory>

#include "platform/app/run_report.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/json/json_value.h"

namespace wobble {
namespace {

struct LevelSoundTally {
    platform::Json levels = platform::Json::array();
    platform::Json current;  // the level on screen: {"level": ..., "sounds": {...}}

    void write(platform::Engine& engine) const {
        // Works on a copy, so the level still running is reported without being filed in levels.
        platform::Json all = levels;
        if (!current.is_null()) all.push_back(current);
        platform::runReport(engine).setIn({"audio", "levels"}, std::move(all));
    }
};

}  // namespace

void beginLevelSounds(platform::Engine& engine, const std::string& level) {
    LevelSoundTally* tally = engine.service<LevelSoundTally>();
    if (!tally) {
        auto fresh = std::make_shared<LevelSoundTally>();
        tally = fresh.get();
        engine.setService(fresh);
        platform::audio(engine).setPlayedListener([&engine, tally](std::string_view name) {
            if (tally->current.is_null()) return;  // the intro's sounds belong to no level
            // The counts are taken out, raised and set back whole; a name not heard before starts
            // from 0, so its first play gives 1.
            platform::Json sounds = platform::Json(tally->current["sounds"]);
            sounds.set(name, sounds.value<int>(name, 0) + 1);
            tally->current.set("sounds", std::move(sounds));
            tally->write(engine);
        });
    }
    if (!tally->current.is_null()) tally->levels.push_back(std::move(tally->current));
    tally->current = platform::Json::object();
    tally->current.set("level", level);
    tally->current.set("sounds", platform::Json::object());
    tally->write(engine);
}

}  // namespace wobble
