/*
 * Keeps on/off choices as integers in the key-value store and passes them to the engine's audio
 * and haptics. Each setter goes through store(), which writes its key and then calls apply().
 * Since apply() reads every choice back from the store, no copy is held here that could drift from
 * it.
 */
#include "shell/sound_preferences.h"

#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"

namespace wobble {

// Only references are kept, so this object must not outlive the engine.
SoundPreferences::SoundPreferences(platform::Engine& engine) : engine_(engine), store_(platform::prefs(engine)) {}

// Anything but 0 is on: a hand-edited 2 does not silence the game.
bool SoundPreferences::stored(const char* key) const { return store_.getInt(key, 1) != 0; }

void SoundPreferences::store(const char* key, bool on) {
    store_.setInt(key, on ? 1 : 0);
    apply();
}

bool SoundPreferences::sound() const { return stored(kSoundKey); }
bool SoundPreferences::music() const { return stored(kMusicKey); }
bool SoundPreferences::haptics() const { return stored(kHapticsKey); }
void SoundPreferences::setSound(bool on) { store(kSoundKey, on); }
void SoundPreferences::setMusic(bool on) { store(kMusicKey, on); }
void SoundPreferences::setHaptics(bool on) { store(kHapticsKey, on); }

void SoundPreferences::apply() const {
    platform::Audio& audio = platform::audio(engine_);
    audio.setSoundOn(sound());
    audio.setMusicOn(music());
    platform::haptics(engine_).setOn(haptics());
}

}  // namespace wobble
