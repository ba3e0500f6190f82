/*
 * Drives the tray of sound, music and haptics switches and the scene's music loop. Each toggle
 * flips a value through SoundPreferences and then calls refresh, which reads the stored values
 * back and redraws pills, labels and icon, so the component keeps no copy of the switches. awake
 * applies the stored choices and starts the music, and onDestroy stops it. Opening also passes
 * through refresh, which lays the rows out again.
 */
#include "game/sound_settings.h"

#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "shell/sound_preferences.h"

namespace wobble {
namespace {

const platform::Color kOnColor{0.55f, 0.49f, 1.0f, 1};
const platform::Color kOffColor{0.79f, 0.77f, 0.85f, 1};
constexpr float kRowGap = 24;

// Label and row are handled apart, so a template that lacks either still shows the choice on the
// other.
void showToggle(platform::GameObject* row, platform::TextLabel* label, const char* name, bool on) {
    if (label) label->setText(std::string(name) + (on ? ": On" : ": Off"));
    if (row)
        if (auto* pill = row->getComponent<platform::UiImage>()) pill->setColor(on ? kOnColor : kOffColor);
}

}  // namespace

void SoundSettings::describe(platform::TypeBuilder<SoundSettings>& t) {
    t.field("Popup", &SoundSettings::Popup)
        .field("SoundRow", &SoundSettings::SoundRow)
        .field("MusicRow", &SoundSettings::MusicRow)
        .field("HapticsRow", &SoundSettings::HapticsRow)
        .field("SoundIcon", &SoundSettings::SoundIcon)
        .field("SoundLabel", &SoundSettings::SoundLabel)
        .field("MusicLabel", &SoundSettings::MusicLabel)
        .field("HapticsLabel", &SoundSettings::HapticsLabel)
        .field("music", &SoundSettings::music)
        .method("Open", &SoundSettings::Open)
        .method("Close", &SoundSettings::Close)
        .method("ToggleSound", &SoundSettings::ToggleSound)
        .method("ToggleMusic", &SoundSettings::ToggleMusic)
        .method("ToggleHaptics", &SoundSettings::ToggleHaptics);
}

void SoundSettings::awake() {
    // The stored choices are applied before the music is started, so a player's earlier choice is
    // in force from the first note.
    SoundPreferences(engine()).apply();
    platform::audio(engine()).playMusic(music);
    if (platform::GameObject* popup = Popup.get()) popup->setActive(false);
}

// The music belongs to the game screen.
void SoundSettings::onDestroy() { platform::audio(engine()).stopMusic(); }

void SoundSettings::update() {
    platform::Input& input = engine().input();
    // With the tray closed the back press is left untaken, for whatever else answers it.
    if (!isOpen() || !input.backPressed()) return;
    Close();
    // Marks the press as used; without this the same press could also act on the screen behind the
    // tray.
    input.takeBack();
}

bool SoundSettings::isOpen() const {
    // The popup's own active flag is the only record of open or closed. A missing popup counts as
    // closed.
    platform::GameObject* popup = Popup.get();
    return popup && popup->activeSelf();
}

void SoundSettings::Open() {
    platform::GameObject* popup = Popup.get();
    if (!popup) return;
    // A second tap on the gear closes it again.
    popup->setActive(!popup->activeSelf());
    // The pills and labels are set here and not in awake, so the tray shows the current choices
    // whenever it opens.
    refresh();
}

void SoundSettings::Close() {
    if (platform::GameObject* popup = Popup.get()) popup->setActive(false);
}

void SoundSettings::ToggleSound() {
    SoundPreferences preferences(engine());
    preferences.setSound(!preferences.sound());
    // Heard only when it comes on: the player hears what they chose.
    platform::audio(engine()).play("tap");
    refresh();
}

void SoundSettings::ToggleMusic() {
    SoundPreferences preferences(engine());
    preferences.setMusic(!preferences.music());
    refresh();
}

void SoundSettings::ToggleHaptics() {
    SoundPreferences preferences(engine());
    preferences.setHaptics(!preferences.haptics());
    // The new choice is stored before the pulse is asked for.
    platform::haptics(engine()).pulse(platform::Haptics::kTapMilliseconds);
    refresh();
}

void SoundSettings::refresh() {
    SoundPreferences preferences(engine());
    showToggle(SoundRow.get(), SoundLabel.get(), "Sound", preferences.sound());
    showToggle(MusicRow.get(), MusicLabel.get(), "Music", preferences.music());
    showToggle(HapticsRow.get(), HapticsLabel.get(), "Haptics", preferences.haptics());
    if (platform::UiImage* icon = SoundIcon.get()) icon->setPictureName(preferences.sound() ? "emoji:🔊" : "emoji:🔇");

    // Haptics only where the device vibrates; the toggles share the tray's width.
    const bool vibrates = platform::haptics(engine()).available();
    // The row is switched both ways, so it comes back if a later refresh finds haptics available.
    if (platform::GameObject* row = HapticsRow.get()) row->setActive(vibrates);
    std::vector<platform::GameObject*> rows;
    // Missing rows and a haptics row that is not shown are left out, so the others share the full
    // width without a hole.
    for (platform::GameObject* row : {SoundRow.get(), MusicRow.get(), vibrates ? HapticsRow.get() : nullptr})
        if (row) rows.push_back(row);
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* rect = rows[i]->getComponent<platform::UiRect>();
        if (!rect) continue;
        const float n = static_cast<float>(rows.size());
        // Each row takes an equal slice of the parent's width: of three rows the second spans 1/3
        // to 2/3, of two it spans 1/2 to 1.
        rect->setAnchors({static_cast<float>(i) / n, 0}, {static_cast<float>(i + 1) / n, 1});
        // The anchors stretch the row over its slice, so the negative width makes it 24 narrower
        // than that slice; the height stays the parent's.
        rect->setSizeDelta({-kRowGap, 0});
        rect->setAnchoredPosition({0, 0});
    }
}

}  // namespace wobble
