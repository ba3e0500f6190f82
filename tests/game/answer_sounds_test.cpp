// A level's answer buttons sound as what they are: the right one taps (its chime comes
// when the level is solved), every other one says "nope"; a button that names its own
// sound keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_event.h"
#include "support/template_text.h"

namespace {

TEST(AnswerSounds, AButtonThatIsNotTheRightAnswerSaysSo) {
    platform::Engine engine;
    platform::Template level = testsupport::templateFromText(R"({
        "name": "level", "tag": "level",
        "components": [{"type": "LevelScript", "OptionNo": 3}],
        "children": [
            {"name": "Right", "components": [{"type": "Button", "onClick": [{"method": "RightButton"}]}]},
            {"name": "Wrong", "components": [
                {"type": "Button", "onClick": [{"component": "Animator", "method": "Play", "argument": "Shake"}]},
                {"type": "Animator", "defaultState": "Idle", "states": {
                    "Idle": {"loop": true, "length": 1.0, "tracks": []},
                    "Shake": {"loop": false, "length": 0.4, "tracks": [], "next": "Idle"}}}]},
            {"name": "Quiet", "components": [{"type": "Button", "sound": ""}]},
            {"name": "Own", "components": [{"type": "Button", "sound": "pickup"}]}]})");
    platform::GameObject* copy = engine.instantiateOrThrow(level);
    engine.runFrames(1);
    auto button = [&](int child) { return copy->child(child)->getComponent<platform::Button>(); };
    EXPECT_EQ(button(0)->sound, "tap");
    EXPECT_EQ(button(1)->sound, "wrong");
    EXPECT_EQ(button(2)->sound, "");
    EXPECT_EQ(button(3)->sound, "pickup");

    // A player's click plays it; a click made by code does not.
    platform::Button* wrong = button(1);
    platform::PointerEvent click;
    wrong->onUiClick(click);
    wrong->click();
    EXPECT_EQ(platform::audio(engine).playedCount("wrong"), 1);
}

}  // namespace
