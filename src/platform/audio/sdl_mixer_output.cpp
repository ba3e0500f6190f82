// The desktop's sound output: SDL_mixer on SDL's audio device.
#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "platform/audio/audio_output.h"

namespace platform {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixChannels = 16;
// Effects play at 75 % (-2.5 dB): room for a chime over a rub loop without clipping.
constexpr int kEffectVolume = MIX_MAX_VOLUME * 3 / 4;

// SDL_mixer's last error: a file it cannot open or decode, or a device it cannot open.
Error mixerError() { return Error{ErrorKind::Io, Mix_GetError()}; }

// The device is one per process; engines that live side by side (tests) share it.
int gDeviceUsers = 0;

class SdlMixerOutput final : public AudioOutput {
public:
    explicit SdlMixerOutput(std::string driver) : driver_(std::move(driver)) {}

    ~SdlMixerOutput() override {
        Mix_HaltChannel(-1);
        stopMusic();
        for (Mix_Chunk* chunk : effects_) Mix_FreeChunk(chunk);
        if (--gDeviceUsers == 0) {
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    std::string name() const override { return driver_; }

    Result<int> loadEffect(const std::string& path) override {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return mixerError();
        effects_.push_back(chunk);
        return static_cast<int>(effects_.size()) - 1;
    }

    void playEffect(int effect) override {
        if (Mix_Chunk* chunk = at(effect)) Mix_PlayChannel(-1, chunk, 0);
    }

    int startLoop(int effect) override {
        Mix_Chunk* chunk = at(effect);
        return chunk ? Mix_PlayChannel(-1, chunk, -1) : -1;
    }

    // A short fade, so a loop cut mid-wave does not click.
    void stopLoop(int channel) override {
        if (channel >= 0) Mix_FadeOutChannel(channel, 60);
    }

    void stopEffects() override { Mix_HaltChannel(-1); }

    bool effectsSounding() const override { return Mix_Playing(-1) > 0; }

    Result<void> startMusic(const std::string& path) override {
        stopMusic();
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) return mixerError();
        if (Mix_PlayMusic(music_, -1) != 0) {
            Error failed = mixerError();
            stopMusic();
            return failed;
        }
        return {};
    }

    void stopMusic() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    void setMusicVolume(float volume) override {
        Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
    }

    void setPaused(bool paused) override {
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

private:
    Mix_Chunk* at(int effect) const {
        return effect >= 0 && effect < static_cast<int>(effects_.size()) ? effects_[static_cast<size_t>(effect)] : nullptr;
    }

    std::string driver_;
    std::vector<Mix_Chunk*> effects_;
    Mix_Music* music_ = nullptr;
};

}  // namespace

Result<std::unique_ptr<AudioOutput>> openSdlMixerOutput(const AudioOutputOptions& options) {
    if (gDeviceUsers == 0) {
        // Named here, the driver wins over SDL_AUDIODRIVER: a headless run stays silent.
        if (!options.driver.empty())
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
        int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (initialised != 0) return Error{ErrorKind::Io, SDL_GetError()};
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
            Error failed = mixerError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return failed;
        }
        Mix_AllocateChannels(kMixChannels);
        Mix_Volume(-1, kEffectVolume);
    }
    ++gDeviceUsers;
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::unique_ptr<AudioOutput>(std::make_unique<SdlMixerOutput>(driver ? driver : "audio"));
}

}  // namespace platform
