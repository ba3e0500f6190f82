/*
 * Turns requests by sound name into calls on an AudioOutput and keeps the switches, counts and
 * music state that decide whether a call is made. Effects and loops pass one gate, allowed(), then
 * are looked up and counted before they reach the output. Music starts in startMusicIfDue(), which
 * the music and mute setters call after changing their state. AudioSystem runs frame() once a
 * frame to end stale loops and move the music volume. The output may be null, so every use of it
 * is guarded while the bookkeeping goes on, and report() copies the result into the run report.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/run_report.h"
#include "platform/audio/audio_output.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_value.h"

namespace platform {

// An entry whose file failed to load stays in the list, so find() still knows its name.
struct Audio::Sound {
    std::string name;
    int effect = -1;  // the output's id; -1: silent
};

namespace {

// Music tracks stream from their file; every other sound is decoded once at start.
constexpr std::string_view kMusicPrefix = "music";
// How fast the music follows its ducked and full volume, per device second.
constexpr float kDuckSpeed = 3.0f;

// The name becomes part of a file path in startMusicIfDue(), so '/' and '.' are refused along with
// capitals: "rub_2" passes, "Tap" and "../tap" do not.
bool isSoundName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// substr stops at the end of a short name, so "mus" simply compares unequal.
bool isMusicName(std::string_view name) { return name.substr(0, kMusicPrefix.size()) == kMusicPrefix; }

class AudioSystem final : public EngineSystem {
public:
    void endOfFrame(Engine& engine) override {
        if (Audio* sound = engine.service<Audio>()) sound->frame();
    }
};

}  // namespace

const char* musicStateName(MusicState state) {
    switch (state) {
        case MusicState::Stopped: return "stopped";
        case MusicState::Playing: return "playing";
        case MusicState::Paused: return "paused";
        case MusicState::Off: return "off";
    }
    return "stopped";
}

Audio::Audio(Engine& engine, std::unique_ptr<AudioOutput> output, std::string soundsFolder)
    : engine_(engine), output_(std::move(output)), folder_(std::move(soundsFolder)) {
    loops_.reserve(4);
    if (output_) outputName_ = output_->name();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::filesystem::path& path = entry.path();
        std::string name = path.stem().string();
        // play() and hold() apply the same name test, so a file skipped for its name could not be
        // asked for anyway.
        if (path.extension() != ".ogg" || !isSoundName(name) || isMusicName(name)) continue;
        auto sound = std::make_unique<Sound>();
        sound->name = name;
        if (output_) {
            Result<int> effect = output_->loadEffect(path.string());
            if (effect) sound->effect = *effect;
            else log::warning("sound " + path.string() + " cannot be played (" + effect.error().message +
                              "); it stays silent");
        }
        sounds_.push_back(std::move(sound));
    }
    if (error) log::warning("no sounds in " + folder_ + " (" + error.message() + "); the game plays silently");
    // find() searches by halves and needs this order; a directory listing promises none.
    std::sort(sounds_.begin(), sounds_.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    report();
}

// Members are destroyed in reverse order of declaration, which would take sounds_ before output_,
// hence the explicit reset.
Audio::~Audio() {
    // The output goes before the sounds it decoded.
    output_.reset();
}

Audio& Audio::install(Engine& engine) {
    if (Audio* installed = engine.service<Audio>()) return *installed;
    AudioOutputOptions options;
    if (engine.options().headless) options.driver = "dummy";
    Result<std::unique_ptr<AudioOutput>> output = openSdlMixerOutput(options);
    if (!output) log::warning("no audio device (" + output.error().message + "); the game plays silently");
    auto installed =
        std::make_shared<Audio>(engine, output ? std::move(output).value() : nullptr, engine.assetPath("sounds"));
    engine.setService(installed);
    engine.addSystem<AudioSystem>();
    return *installed;
}

Audio& audio(Engine& engine) { return Audio::install(engine); }

// lower_bound gives the first name not less than the one sought, so equality is still checked:
// "rub" among "complete" and "tap" lands on "tap".
Audio::Sound* Audio::find(std::string_view name) {
    auto it = std::lower_bound(sounds_.begin(), sounds_.end(), name,
                               [](const auto& sound, std::string_view n) { return sound->name < n; });
    if (it != sounds_.end() && (*it)->name == name) return it->get();
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        log::warning("no sound named '" + std::string(name) + "' in " + folder_ + "; it stays silent");
    }
    return nullptr;
}

// Acts only when the pause state changes. Requests call it as well as frame(), so one made between
// frames already sees the new state.
void Audio::followPause() {
    bool paused = engine_.applicationPaused();
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // What was sounding belongs to the moment left behind (the tap that opened an ad,
        // the rub the ad cut short); only the music waits to go on.
        stopLoops();
        // Effects are halted before the output is paused; merely paused, they would sound again on
        // resume.
        if (output_) output_->stopEffects();
    }
    if (output_) output_->setPaused(paused);
    report();
}

bool Audio::allowed() {
    followPause();
    return soundOn_ && !muted_ && !paused_;
}

// Callers count a name even when find() returned null or there is no output, so counts do not
// depend on the device.
void Audio::counted(std::string_view name) {
    if (auto it = played_.find(name); it != played_.end()) ++it->second;
    else played_.emplace(std::string(name), 1);
    if (listener_) listener_(name);
    report();
}

void Audio::play(std::string_view name) {
    if (!isSoundName(name) || !allowed()) return;
    Sound* sound = find(name);
    counted(name);
    if (sound && output_ && sound->effect >= 0) output_->playEffect(sound->effect);
}

// A repeated request only renews lastAsked, so a loop is started and counted once however many
// frames ask for it.
void Audio::hold(std::string_view name) {
    if (!isSoundName(name) || !allowed()) return;
    double now = engine_.unscaledTime();
    for (Loop& loop : loops_) {
        if (loop.name == name) {
            loop.lastAsked = now;
            return;
        }
    }
    Sound* sound = find(name);
    counted(name);
    int channel = sound && output_ && sound->effect >= 0 ? output_->startLoop(sound->effect) : -1;
    // The loop is kept even with channel -1; otherwise a silent one would be started and counted
    // again every frame.
    loops_.push_back(Loop{std::string(name), channel, now});
}

bool Audio::holding(std::string_view name) const {
    return std::any_of(loops_.begin(), loops_.end(), [&](const Loop& loop) { return loop.name == name; });
}

void Audio::stopLoops() {
    for (const Loop& loop : loops_)
        if (output_) output_->stopLoop(loop.channel);
    loops_.clear();
}

void Audio::frame() {
    followPause();
    if (paused_) return;
    double now = engine_.unscaledTime();
    auto ended = std::remove_if(loops_.begin(), loops_.end(), [&](const Loop& loop) {
        // A loop last asked for at 10.00 s still plays at 10.10 and is stopped by a frame at
        // 10.13.
        if (now - loop.lastAsked <= kHoldGraceSeconds) return false;
        if (output_) output_->stopLoop(loop.channel);
        return true;
    });
    loops_.erase(ended, loops_.end());

    if (!output_ || !musicStarted_) return;
    ducked_ = output_->effectsSounding();
    float target = ducked_ ? kDuckedMusicVolume : kMusicVolume;
    float step = kDuckSpeed * engine_.unscaledDeltaTime();
    // min and max keep the step from passing the target. At 60 frames a second a step is 0.05, so
    // going from 0.55 to 0.2 takes about 0.12 s.
    float next = musicVolume_ < target ? std::min(target, musicVolume_ + step) : std::max(target, musicVolume_ - step);
    if (next != musicVolume_) output_->setMusicVolume(musicVolume_ = next);
}

void Audio::startMusicIfDue() {
    if (musicTrack_.empty() || !musicOn_ || muted_ || musicStarted_) return;
    // Set before the output is tried: a track that fails, or has no output, counts as started and
    // is not retried every time a setter runs.
    musicStarted_ = true;
    ++musicStarts_;
    if (output_) {
        std::string path = folder_ + "/" + musicTrack_ + ".ogg";
        if (Result<void> started = output_->startMusic(path)) {
            output_->setMusicVolume(musicVolume_ = kMusicVolume);
            // A track started while the application is away waits for it like the rest.
            if (paused_) output_->setPaused(true);
        } else if (std::find(warned_.begin(), warned_.end(), musicTrack_) == warned_.end()) {
            warned_.push_back(musicTrack_);
            log::warning("music " + path + " cannot be played (" + started.error().message +
                         "); the game plays without it");
        }
    }
    report();
}

// Asking for the current track again changes nothing, so it does not restart. With music off or
// muted the name is still stored, and the track starts once both allow it.
void Audio::playMusic(std::string_view name) {
    if (!isSoundName(name) || name == musicTrack_) return;
    if (output_ && musicStarted_) output_->stopMusic();
    musicTrack_ = name;
    musicStarted_ = false;
    followPause();
    startMusicIfDue();
    report();
}

// Clearing the track name lets a later playMusic() of the same name start it afresh.
void Audio::stopMusic() {
    if (output_ && musicStarted_) output_->stopMusic();
    musicTrack_.clear();
    musicStarted_ = false;
    ducked_ = false;
    report();
}

void Audio::setSoundOn(bool on) {
    soundOn_ = on;
    if (!on) {
        stopLoops();
        if (output_) output_->stopEffects();
    }
    report();
}

// The track name survives switching off, so switching on starts it from the beginning and adds to
// musicStarts_.
void Audio::setMusicOn(bool on) {
    musicOn_ = on;
    if (!on && musicStarted_) {
        if (output_) output_->stopMusic();
        musicStarted_ = false;
        ducked_ = false;
    }
    startMusicIfDue();
    report();
}

// soundOn_ and musicOn_ are left alone, so unmuting returns to the player's choices.
void Audio::setMuted(bool muted) {
    muted_ = muted;
    if (muted) {
        stopLoops();
        if (output_) {
            output_->stopEffects();
            if (musicStarted_) output_->stopMusic();
        }
        musicStarted_ = false;
        ducked_ = false;
    }
    startMusicIfDue();
    report();
}

int Audio::playedCount(std::string_view name) const {
    auto it = played_.find(name);
    return it == played_.end() ? 0 : it->second;
}

// The order matters: switching off or muting also clears musicStarted_, so Off must be tested
// before the second Stopped.
MusicState Audio::musicState() const {
    if (musicTrack_.empty()) return MusicState::Stopped;
    if (!musicOn_ || muted_) return MusicState::Off;
    if (!musicStarted_) return MusicState::Stopped;
    return paused_ ? MusicState::Paused : MusicState::Playing;
}

void Audio::report() {
    RunReport& run = runReport(engine_);
    Json played = Json::object();
    for (const auto& [name, count] : played_) played.set(name, count);
    run.setIn({"audio", "played"}, std::move(played));
    Json music = Json::object();
    music.set("track", musicTrack_);
    music.set("state", musicStateName(musicState()));
    music.set("starts", musicStarts_);
    run.setIn({"audio", "music"}, std::move(music));
    run.setIn({"audio", "output"}, outputName_.empty() ? std::string("none") : outputName_);
    run.setIn({"audio", "soundOn"}, soundOn_);
    run.setIn({"audio", "musicOn"}, musicOn_);
    run.setIn({"audio", "muted"}, muted_);
}

// The keys and starting values match what report() writes for a fresh Audio without an output, so
// both must change together.
void registerAudioReportSection() {
    RunReport::registerSection("audio", [](RunReport& report) {
        Json music = Json::object();
        music.set("track", "");
        music.set("state", musicStateName(MusicState::Stopped));
        music.set("starts", 0);
        report.setIn({"audio", "played"}, Json::object());
        report.setIn({"audio", "music"}, std::move(music));
        report.setIn({"audio", "output"}, "none");
        report.setIn({"audio", "soundOn"}, true);
        report.setIn({"audio", "musicOn"}, true);
        report.setIn({"audio", "muted"}, false);
    });
}

}  // namespace platform
