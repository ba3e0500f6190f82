#pragma once
// Sound for game code: named effects ("tap", "rub", "complete"), a loop that plays while a
// gesture goes on, and one quiet music loop that ducks while effects play. The names are
// files of the assets' sounds folder (assets/sounds/<name>.ogg); game code never sees the
// library that plays them.
//
// Every run plays through the same path: a headless run on SDL's dummy driver, so nothing
// reaches a speaker, and a run without a usable device (or with a missing or broken file)
// plays silently after one warning. What was played is counted either way, for tests
// and the run report ("audio").
//
// Nothing plays while the application is paused (in the background, under a full-screen
// ad): what was sounding stops, requests are dropped, and the music holds and goes on
// when the application resumes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class AudioOutput;

enum class MusicState { Stopped, Playing, Paused, Off };
const char* musicStateName(MusicState state);

class Audio {
public:
    // Effects are heard at full volume; the music sits well under them and lower still
    // while an effect plays.
    static constexpr float kMusicVolume = 0.55f;
    static constexpr float kDuckedMusicVolume = 0.2f;
    // A held loop ends when no one asked for it for this long (device seconds): a gesture
    // that pauses for a frame or two does not stutter, one that ends is quiet at once.
    static constexpr double kHoldGraceSeconds = 0.12;

    // `output` null: silent (counting only).
    Audio(Engine& engine, std::unique_ptr<AudioOutput> output, std::string soundsFolder);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device (SDL's dummy driver when headless) and preloads the sounds folder;
    // installs the service and its per-frame system on the engine, once.
    static Audio& install(Engine& engine);

    // One effect, from its start. Names are letters, digits and '_'.
    void play(std::string_view name);
    // A loop that goes on while it is asked for every frame, and stops soon after the
    // asking ends (the finger lifted, the level gone).
    void hold(std::string_view name);
    // The music loop; one at a time.
    void playMusic(std::string_view name);
    void stopMusic();

    // The player's choices. Turning sound off stops the effects playing; music off stops
    // the music, music on starts it again where a track was asked for.
    void setSoundOn(bool on);
    void setMusicOn(bool on);
    bool soundOn() const { return soundOn_; }
    bool musicOn() const { return musicOn_; }
    // A run that must be silent (--mute): nothing plays and nothing is counted, whatever
    // the choices say.
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    // Effects started per name (loops once per start), since the run began.
    const std::map<std::string, int, std::less<>>& played() const { return played_; }
    int playedCount(std::string_view name) const;
    MusicState musicState() const;
    const std::string& musicTrack() const { return musicTrack_; }
    int musicStarts() const { return musicStarts_; }
    bool musicDucked() const { return ducked_; }
    // The output's name ("dummy", "pulseaudio"), empty when silent.
    const std::string& outputName() const { return outputName_; }
    bool holding(std::string_view name) const;

    // Hears every effect as it is played (the game tallies them per level).
    using PlayedListener = std::function<void(std::string_view name)>;
    void setPlayedListener(PlayedListener listener) { listener_ = std::move(listener); }

    // Once a frame (the installed system calls it): pause and resume with the
    // application, end loops no longer asked for, duck the music.
    void frame();

private:
    struct Sound;
    struct Loop {
        std::string name;
        int channel;        // the output's, -1 when silent
        double lastAsked;   // device seconds
    };
    Sound* find(std::string_view name);
    bool allowed();  // sound may play now: on, not muted, not paused
    void followPause();
    void counted(std::string_view name);
    void stopLoops();
    void startMusicIfDue();
    void report();

    Engine& engine_;
    std::unique_ptr<AudioOutput> output_;
    std::string folder_;
    std::string outputName_;
    std::vector<std::unique_ptr<Sound>> sounds_;  // sorted by name
    std::vector<Loop> loops_;
    std::map<std::string, int, std::less<>> played_;
    std::vector<std::string> warned_;  // names already warned about
    PlayedListener listener_;
    std::string musicTrack_;
    bool musicStarted_ = false;
    int musicStarts_ = 0;
    bool soundOn_ = true;
    bool musicOn_ = true;
    bool muted_ = false;
    bool paused_ = false;
    bool ducked_ = false;
    float musicVolume_ = kMusicVolume;
};

// The engine's audio; installed (see Audio::install) on first use.
Audio& audio(Engine& engine);

// The report's "audio" fields, as they stand before anything played.
void registerAudioReportSection();

}  // namespace platform
