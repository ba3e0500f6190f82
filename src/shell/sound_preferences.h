#pragma once
// The player's sound choices, kept between runs in the key-value store beside the
// progress: "SoundOn", "MusicOn" and "HapticsOn", 1 or 0. A key is written only when the
// player changes it; a missing one means on. Each change also takes effect at once.
namespace platform {
class Engine;
class KeyValueStore;
}  // namespace platform

namespace wobble {

class SoundPreferences {
public:
    static constexpr const char* kSoundKey = "SoundOn";
    static constexpr const char* kMusicKey = "MusicOn";
    static constexpr const char* kHapticsKey = "HapticsOn";

    // The engine's store (the data folder's).
    explicit SoundPreferences(platform::Engine& engine);

    bool sound() const;
    bool music() const;
    bool haptics() const;
    void setSound(bool on);
    void setMusic(bool on);
    void setHaptics(bool on);

    // The stored choices into the engine's audio and haptics.
    void apply() const;

private:
    bool stored(const char* key) const;
    void store(const char* key, bool on);

    platform::Engine& engine_;
    platform::KeyValueStore& store_;
};

}  // namespace wobble
