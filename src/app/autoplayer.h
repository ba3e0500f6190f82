#pragma once
// Plays the game as a person would, through the normal input path: each level template
// carries a small solution in its data ("solution": taps, drags, traces, rubs, hovers),
// which becomes pointer input; on the level-complete panel it presses the next button a
// moment after the panel shows, and it closes every full-screen ad with its close button.
// A level that does not complete within 60 s of game time
// ends the run with status 1 and the level's name.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/json/json_value.h"

namespace platform {
class UiGraphic;
}

namespace wobble {

class GameScript;
class PuzzleScript;

class Autoplayer : public platform::Component {
public:
    static constexpr double kLevelTimeLimit = 60.0;

    static void describe(platform::TypeBuilder<Autoplayer>& t);
    void start() override;

    // Screen point of a solution target: [x, y] world units, or a path inside `root` (a UI
    // object's rect centre, a world object's position). False if it names nothing.
    bool resolveTarget(platform::JsonView target, platform::GameObject* root, platform::Vec2& screen) const;
    // A point of a UI object that no ad lies over, nearest its middle, as a person taps
    // the part of a button a banner leaves free. False if none is free.
    bool visiblePoint(platform::GameObject& object, platform::Vec2& out) const;

private:
    platform::Routine play();
    // Closes each full-screen ad, as a player does once its close button shows.
    platform::Routine closeAds();
    platform::Routine playLevel(platform::GameObject* level, platform::Json solution);
    platform::Routine tap(platform::Vec2 screen);
    platform::Routine moveAlong(std::vector<platform::Vec2> points, float seconds, bool pressed, float restSeconds = 0);
    platform::Routine rub(platform::Vec3 center, platform::Vec2 size, float seconds, float spacing);
    platform::Routine pressNext();
    // Taps the hint button on the level numbered `levelNumber` (from 1) when the
    // "autoplayHints" setting says so.
    platform::Routine askForHint(int levelNumber);
    platform::Routine playIntro(GameScript& game);
    platform::Routine playJigsaw(platform::Ref<PuzzleScript> puzzle);
    // Finds the first interactable button inside `object` and keeps a point of it for a tap.
    bool tapButtonIn(platform::GameObject* object);

    // A point of `target` where the pointer reaches it (or, with `orInside`, something
    // inside it) past everything drawn on top, leaving out `ignoring` and its insides.
    bool reachablePoint(platform::GameObject& target, platform::Vec2& out, const platform::GameObject* ignoring,
                        bool orInside);

    platform::Vec2 pendingTap_;
    std::vector<platform::UiGraphic*> hits_;
};

// The autoplayer's settings keys.
void registerAutoplaySettings();

}  // namespace wobble
