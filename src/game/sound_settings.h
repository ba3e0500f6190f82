#pragma once
// The game screen's sound settings: the gear button opens a tray over the bottom bar with
// sound, music and (where the device vibrates) haptics, each switched on and off by a tap
// and kept between runs. The component also plays the game screen's music loop while the
// scene lives.
//
// The back key closes an open tray before anything else answers it.
//
// The tray covers only the strip below the level's play area, so taps on it never reach
// a level's picture.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class TextLabel;
class UiImage;
}  // namespace platform

namespace wobble {

class SoundSettings : public platform::Component {
public:
    platform::Ref<platform::GameObject> Popup;
    // One toggle each: its pill (the button's object), its icon and its label.
    platform::Ref<platform::GameObject> SoundRow, MusicRow, HapticsRow;
    platform::Ref<platform::UiImage> SoundIcon;
    platform::Ref<platform::TextLabel> SoundLabel, MusicLabel, HapticsLabel;
    std::string music = "music";  // the scene's music track (assets/sounds/<music>.ogg)

    static void describe(platform::TypeBuilder<SoundSettings>& t);
    void awake() override;
    void onDestroy() override;
    void update() override;

    void Open();
    void Close();
    void ToggleSound();
    void ToggleMusic();
    void ToggleHaptics();

    bool isOpen() const;

private:
    void refresh();
};

}  // namespace wobble
