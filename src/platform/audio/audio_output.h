#pragma once
// What plays the sounds: a mixer on an audio device. Audio keeps the names, the rules and
// the counts; an output only decodes files and mixes them. The desktop's is SDL_mixer
// (sdl_mixer_output.cpp); tests may put in their own.
#include <memory>
#include <string>

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // The device's driver ("dummy", "pulseaudio").
    virtual std::string name() const = 0;
    // Decodes an effect file into memory: its id, or -1 with `why` set.
    virtual int loadEffect(const std::string& path, std::string& why) = 0;
    virtual void playEffect(int effect) = 0;
    // Starts an effect looping: the channel that plays it, or -1.
    virtual int startLoop(int effect) = 0;
    virtual void stopLoop(int channel) = 0;
    virtual void stopEffects() = 0;
    // Whether an effect (a loop included) is sounding now.
    virtual bool effectsSounding() const = 0;
    // Starts a music file looping from its start; false with `why` when it cannot be read.
    virtual bool startMusic(const std::string& path, std::string& why) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1
    // Holds everything where it is, or lets it go on.
    virtual void setPaused(bool paused) = 0;
};

struct AudioOutputOptions {
    // The driver to use; empty: SDL's choice (its environment variable SDL_AUDIODRIVER
    // included).
    std::string driver;
};

// The device opened through SDL_mixer; null with `why` when there is none to open.
std::unique_ptr<AudioOutput> openSdlMixerOutput(const AudioOutputOptions& options, std::string& why);

}  // namespace platform
