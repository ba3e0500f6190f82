#pragma once
// What plays the sounds: a mixer on an audio device. Audio keeps the names, the rules and
// the counts; an output only decodes files and mixes them. The desktop's is SDL_mixer
// (sdl_mixer_output.cpp); tests may put in their own.
#include <memory>
#include <string>

#include "platform/base/result.h"

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // The device's driver ("dummy", "pulseaudio").
    virtual std::string name() const = 0;
    // Decodes an effect file into memory: its id, or why it cannot be played.
    virtual Result<int> loadEffect(const std::string& path) = 0;
    virtual void playEffect(int effect) = 0;
    // Starts an effect looping: the channel that plays it, or -1.
    virtual int startLoop(int effect) = 0;
    virtual void stopLoop(int channel) = 0;
    virtual void stopEffects() = 0;
    // Whether an effect (a loop included) is sounding now.
    virtual bool effectsSounding() const = 0;
    // Starts a music file looping from its start, or says why it cannot.
    virtual Result<void> startMusic(const std::string& path) = 0;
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

// The device opened through SDL_mixer, or why there is none to open.
Result<std::unique_ptr<AudioOutput>> openSdlMixerOutput(const AudioOutputOptions& options);

}  // namespace platform
