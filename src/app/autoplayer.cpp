/*
 * Plays the game through queued pointer events, so the game receives input as it would from a
 * finger. Two routines run side by side: one goes through the update offer, intro, levels and
 * completion card, the other closes ads. The main loop looks afresh at the screen on each pass and
 * hands over to a helper, whose touches end in tap or moveAlong. Button checks leave their point
 * in pendingTap_ for the caller to tap. The game goes on during each co_await, so the level and
 * puzzle are held in Ref and tested again afterwards.
 */
#include "app/autoplayer.h"

#include <algorithm>
#include <cmath>

#include "game/game_script.h"
#include "game/jigsaw_pieces.h"
#include "game/jigsaw_puzzle.h"
#include "platform/app/launch_options.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render_system.h"
#include "platform/render/scratch_cover.h"
#include "sdk/ad_simulation.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_rect.h"
#include "shell/ddol_manager.h"

namespace wobble {

using platform::GameObject;
using platform::Routine;
using platform::Vec2;
using platform::Vec3;
using platform::WaitSeconds;
using platform::NextFrame;

namespace {

// Strokes are counted in frames of this length, so at another frame rate a stroke takes more or
// less time than its seconds say.
constexpr float kFrame = 1.0f / 60.0f;
// Where on a target a finger aims: from the middle outwards.
constexpr float kAimSpots[] = {0.5f, 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f};

Vec2 worldToScreen(platform::Engine& engine, Vec3 world) { return engine.camera().worldToScreen(world); }

// Exactly two numbers. Callers rely on this check before they read the elements as floats.
bool isPoint(platform::JsonView j) {
    return j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number();
}

}  // namespace

void registerAutoplaySettings() {
    platform::registerSettings({
        {"autoplayHints", platform::SettingKind::Integer},  // the autoplayer asks for a hint on every n-th level
    });
}

void Autoplayer::describe(platform::TypeBuilder<Autoplayer>&) {}

void Autoplayer::start() {
    // Separate routines, so an ad can be closed while the other one is in the middle of a stroke
    // or waiting for game time that stands still.
    startRoutine(play());
    startRoutine(closeAds());
}

Routine Autoplayer::closeAds() {
    // Frames, not seconds: game time stands still while an ad is up.
    constexpr int kLookFrames = 20;
    for (;;) {
        co_await NextFrame{};
        auto* ads = sdk::AdSimulation::of(engine());
        Vec2 close;
        if (!ads || !ads->closeButtonCenter(close)) continue;
        for (int i = 0; i < kLookFrames; ++i) co_await NextFrame{};
        // Asked again after the pause, because the ad may have gone or its button moved in the
        // meantime. The point is a local one, so this routine does not disturb pendingTap_.
        if (ads->closeButtonCenter(close)) co_await tap(close);
    }
}

// A target is either a pair of world coordinates or the name of an object under the level's root.
// When it cannot be found the result is false and the output point is left untouched, so callers
// must check before using it.
bool Autoplayer::resolveTarget(platform::JsonView target, GameObject* root, Vec2& screen) const {
    if (isPoint(target)) {
        screen = worldToScreen(engine(), {target[0].get<float>(), target[1].get<float>(), 0});
        return true;
    }
    if (!target.is_string() || !root) return false;
    GameObject* object = root->find(target.get<std::string>());
    if (!object) return false;
    // A UI rectangle is already in screen coordinates; other objects have a world position that
    // must go through the camera.
    if (auto* rect = object->getComponent<platform::UiRect>()) {
        screen = rect->screenRect().center();
        return true;
    }
    screen = worldToScreen(engine(), object->transform().position());
    return true;
}

// Move, press and release are queued in separate frames, so the game sees each state by itself,
// and the press lasts two frames. The last wait lets the release be handled before the caller
// looks at the result.
Routine Autoplayer::tap(Vec2 screen) {
    auto& input = engine().input();
    input.queuePointerMove(screen);
    co_await NextFrame{};
    input.queuePointerDown(screen);
    co_await NextFrame{};
    co_await NextFrame{};
    input.queuePointerUp(screen);
    co_await NextFrame{};
}

// Moves the pointer through `points` in `seconds`, pressed or not, one event a frame,
// resting `restSeconds` at the end before a pressed pointer is lifted.
Routine Autoplayer::moveAlong(std::vector<Vec2> points, float seconds, bool pressed, float restSeconds) {
    auto& input = engine().input();
    // An empty list does nothing at all, not even a press, which is what happens when none of a
    // path's targets were found.
    if (points.empty()) co_return;
    input.queuePointerMove(points.front());
    co_await NextFrame{};
    if (pressed) {
        // Pressed at the first point and given a frame before moving, so that whatever lies there
        // is caught before the drag begins.
        input.queuePointerDown(points.front());
        co_await NextFrame{};
    }
    if (points.size() > 1) {
        // At least one frame, so even a stroke of no duration reaches its end. For example, 0.8 s
        // gives 48 frames and 0.3 s gives 18.
        int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
        // Equal time for equal length, so a trace moves at one speed.
        std::vector<float> lengths{0};
        // Holds the distance from the start to each point. Points (0,0), (30,0), (30,10) give 0,
        // 30, 40; over 4 frames the pointer is at 10, 20, 30 and 40, so three frames go to the
        // long part and one to the short.
        for (size_t i = 1; i < points.size(); ++i) lengths.push_back(lengths.back() + (points[i] - points[i - 1]).length());
        // The small floors here and on the span keep the divisions valid when points coincide.
        float total = std::max(lengths.back(), 1e-3f);
        size_t segment = 1;
        for (int f = 1; f <= frames; ++f) {
            // The count runs up to and including the last frame, so the final move lands on the
            // last point.
            float along = total * static_cast<float>(f) / static_cast<float>(frames);
            while (segment + 1 < points.size() && lengths[segment] < along) ++segment;
            float span = std::max(lengths[segment] - lengths[segment - 1], 1e-6f);
            float u = std::clamp((along - lengths[segment - 1]) / span, 0.0f, 1.0f);
            Vec2 p = points[segment - 1] + (points[segment] - points[segment - 1]) * u;
            input.queuePointerMove(p);
            co_await NextFrame{};
        }
    }
    co_await NextFrame{};
    // The rest comes after the last move has had its frame and before the release, so a pressed
    // pointer stays down on the target for this time.
    if (restSeconds > 0) co_await WaitSeconds{restSeconds};
    if (pressed) {
        input.queuePointerUp(points.back());
        co_await NextFrame{};
    }
}

// Raster strokes over a world rectangle while pressed, then the same across, so every
// part of a cover is rubbed.
Routine Autoplayer::rub(Vec3 center, Vec2 size, float seconds, float spacing) {
    std::vector<Vec2> points;
    float halfW = size.x * 0.5f, halfH = size.y * 0.5f;
    // The floor prevents a division by zero and an enormous number of rows when the spacing is
    // tiny or missing its purpose.
    spacing = std::max(spacing, 0.05f);
    // Rows needed so that neighbours are no further apart than the spacing, plus the closing edge:
    // a height of 2 with spacing 0.5 gives 5 rows. At least two, because the row position divides
    // by rows minus one.
    int rows = std::max(2, static_cast<int>(std::ceil(size.y / spacing)) + 1);
    for (int r = 0; r < rows; ++r) {
        float y = center.y - halfH + size.y * static_cast<float>(r) / static_cast<float>(rows - 1);
        float x0 = center.x - halfW, x1 = center.x + halfW;
        // Odd rows run backwards, so the end of one row is next to the start of the following one
        // and the finger need not be lifted.
        if (r % 2) std::swap(x0, x1);
        points.push_back(worldToScreen(engine(), {x0, y, 0}));
        points.push_back(worldToScreen(engine(), {x1, y, 0}));
    }
    co_await moveAlong(points, seconds, true);
}

Routine Autoplayer::pressNext() {
    GameScript* game = GameScript::instanceIn(engine());
    if (!game || !game->gameComplete) co_return;
    // The button may still be inactive at this point; the wait below is for it to appear.
    auto* button = game->gameComplete->getComponentInChildren<platform::Button>(true);
    if (!button) {
        platform::log::warning("autoplay: the level-complete panel has no button");
        co_return;
    }
    // The card comes in after the after-state has played: a person waits for the button.
    platform::Ref<GameObject> next(&button->gameObject());
    const double asked = engine().time();
    // The wait also ends when the button is destroyed, or after 8 s of engine time, so the routine
    // cannot hang on a card that does not show its button.
    platform::WaitUntil shown{[this, next, asked] { return !next || next->activeInHierarchy() || engine().time() - asked > 8; }};
    co_await shown;
    co_await WaitSeconds{1.0f};  // reading the closing line
    Vec2 point;
    // No tap when the button is gone or an ad covers all the spots tried. The main loop calls
    // again while the panel stays up.
    if (!next || !visiblePoint(*next, point)) co_return;
    co_await tap(point);
}

// Performs the solution's steps in order. The solution is taken by value because the routine is
// suspended many times, and the views used in the loop point into this copy. Anything but an
// array, such as the null of a level without a solution, is ignored.
Routine Autoplayer::playLevel(GameObject* level, platform::Json solution) {
    platform::Ref<GameObject> root(level);
    if (!solution.is_array()) co_return;
    for (platform::JsonView step : solution) {
        // An earlier step may have ended the level and destroyed it, and the remaining steps would
        // then have nothing to act on.
        if (!root) co_return;
        Vec2 a, b;
        if (step.contains("wait")) {
            float seconds = step["wait"].get<float>();
            co_await WaitSeconds{seconds};
        } else if (step.contains("tap")) {
            // A target that is not found skips this step without a message, and the next step
            // still runs.
            if (resolveTarget(step["tap"], root.get(), a)) co_await tap(a);
        } else if (step.contains("drag")) {
            platform::JsonView d = step["drag"];
            float seconds = d.value("seconds", 0.8f);
            // Both ends are worked out before the finger goes down, so the drag ignores anything
            // that moves during it.
            bool found = resolveTarget(d["from"], root.get(), a) && resolveTarget(d["to"], root.get(), b);
            std::vector<Vec2> points{a, b};
            if (found) co_await moveAlong(points, seconds, true);
        } else if (step.contains("path")) {
            std::vector<Vec2> points;
            // Unknown targets drop out of the path, and the stroke runs straight between the ones
            // that remain.
            for (platform::JsonView target : step["path"])
                if (resolveTarget(target, root.get(), a)) points.push_back(a);
            float seconds = step.value("seconds", 1.5f);
            co_await moveAlong(points, seconds, true);
        } else if (step.contains("hover")) {
            float seconds = step.value("seconds", 0.5f);
            // There is no hover on a touch screen: the finger slides onto it and rests.
            if (resolveTarget(step["hover"], root.get(), a)) {
                // The slide from the pointer's present place takes 0.3 s; the step's seconds are
                // the rest on the target, still pressed, before the finger lifts.
                std::vector<Vec2> points{engine().input().pointerPosition(), a};
                co_await moveAlong(points, 0.3f, true, seconds);
            }
        } else if (step.contains("rub")) {
            platform::JsonView r = step["rub"];
            // Seconds and spacing are read from the step itself, beside the rub entry, whereas a
            // drag keeps its seconds inside its own object.
            float seconds = step.value("seconds", 3.0f);
            float spacing = step.value("spacing", 0.3f);
            if (r.is_object()) {
                platform::JsonView c = r["center"];
                platform::JsonView s = r["size"];
                bool valid = isPoint(c) && isPoint(s);
                Vec3 center = valid ? Vec3{c[0].get<float>(), c[1].get<float>(), 0} : Vec3{};
                Vec2 size = valid ? Vec2{s[0].get<float>(), s[1].get<float>()} : Vec2{};
                if (valid) co_await rub(center, size, seconds, spacing);
            } else if (r.is_string()) {
                GameObject* target = root->find(r.get<std::string>());
                if (!target) continue;
                Vec3 center = target->transform().position();
                Vec3 scale = target->transform().lossyScale();
                Vec2 size{1, 1};
                // The cover's own size comes first, then a box collider's, and failing both a
                // square of one unit.
                if (auto* cover = target->getComponent<platform::ScratchCover>()) size = cover->size;
                else if (auto* box = target->getComponent<platform::BoxCollider2D>()) size = box->size();
                // A mirrored object has a negative scale, which must not turn the size negative: 2
                // by 1 at scale -1.5 by 1 is rubbed as 3 by 1.
                Vec2 scaled{size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
                co_await rub(center, scaled, seconds, spacing);
            }
        }
    }
}

Routine Autoplayer::askForHint(int levelNumber) {
    // A tester's setting: hints bring rewarded ads, which a run should see too.
    const platform::Settings* settings = engine().service<platform::Settings>();
    // Without settings, or with zero or less, no hints are asked for. Levels are counted from 1 as
    // this run meets them, so a value of 3 means the third, the sixth and so on.
    const int every = settings ? settings->integer("autoplayHints") : 0;
    if (every <= 0 || levelNumber % every != 0) co_return;
    GameObject* hint = engine().findByPath("Canvas/GamePanel/UI/BottomBar/HintButton");
    if (!tapButtonIn(hint)) co_return;
    co_await tap(pendingTap_);
    co_await WaitSeconds{0.3f};
}

// Does not tap: it checks that the object is active and holds an interactable button, and stores
// the point in pendingTap_. The caller taps after a true result, and must do so before another
// check overwrites the point.
bool Autoplayer::tapButtonIn(GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    auto* button = object->getComponentInChildren<platform::Button>();
    if (!button || !button->isInteractable()) return false;
    return visiblePoint(button->gameObject(), pendingTap_);
}

// Minds ads but not other graphics lying over the object; reachablePoint is the stricter test. The
// output is written only on success.
bool Autoplayer::visiblePoint(GameObject& object, Vec2& out) const {
    auto* rect = object.getComponent<platform::UiRect>();
    if (!rect) return false;
    const platform::Rect r = rect->screenRect();
    const auto* ads = sdk::AdSimulation::of(engine());
    // From the middle outwards, as a finger aims; never through an ad lying over it.
    for (float fy : kAimSpots)
        for (float fx : kAimSpots) {
            // The middle row is tried first, from its centre outwards. With x 100 and width 200,
            // the first tries are at 200, 180 and 220.
            const Vec2 p{r.x + r.width * fx, r.y + r.height * fy};
            if (!ads || !ads->covers(p)) {
                out = p;
                return true;
            }
        }
    return false;
}

namespace {

bool isInside(const GameObject& object, const GameObject& ancestor) {
    // Starts at the object itself, so an object counts as inside itself. Ignoring a piece
    // therefore covers its own graphic as well as those of its children.
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

}  // namespace

// Finds a spot where a finger would really meet the target: no ad over it, and the first graphic
// hit belongs to the target. Graphics within the ignored object are passed over, and orInside also
// accepts a hit on the target's children. hits_ is refilled for each spot.
bool Autoplayer::reachablePoint(GameObject& target, Vec2& out, const GameObject* ignoring, bool orInside) {
    auto* rect = target.getComponent<platform::UiRect>();
    platform::EventSystem* events = platform::EventSystem::current(engine());
    if (!rect || !events) return false;
    const platform::Rect r = rect->screenRect();
    const auto* ads = sdk::AdSimulation::of(engine());
    for (float fy : kAimSpots)
        for (float fx : kAimSpots) {
            const Vec2 p{r.x + r.width * fx, r.y + r.height * fy};
            if (ads && ads->covers(p)) continue;
            events->raycastAll(p, hits_);
            GameObject* top = nullptr;
            for (platform::UiGraphic* g : hits_)
                if (!ignoring || !isInside(g->gameObject(), *ignoring)) {
                    top = &g->gameObject();
                    break;
                }
            if (top == &target || (orInside && top && isInside(*top, target))) {
                out = p;
                return true;
            }
        }
    return false;
}

// Every piece back home, one drag at a time: a piece that can be caught and whose empty
// home slot shows goes home; when none can, the topmost loose piece is laid aside at
// the edge of the panel, where no slot is.
Routine Autoplayer::playJigsaw(platform::Ref<PuzzleScript> puzzle) {
    constexpr int kMaxMoves = 40, kAsideSpots = 8;
    constexpr float kDragSeconds = 0.45f;
    // A piece is home when its parent is its own slot, and a missing piece counts as unsolved. The
    // puzzle is read without a check, so callers must test it first.
    auto solved = [&] {
        for (const auto& piece : puzzle->Pieces)
            if (!piece || piece->gameObject().parent() != piece->ParentObj.get()) return false;
        return true;
    };
    // The countdown, then the pieces fly apart; a person waits for them to land.
    auto gone = [puzzle] { return !puzzle || !puzzle->gameObject().activeInHierarchy(); };
    // The pieces being enabled marks the end of the countdown. Both waits also end when the puzzle
    // is hidden or destroyed, so a skipped jigsaw does not hold up the run.
    platform::WaitUntil freed{[puzzle, gone] {
        if (gone()) return true;
        for (const auto& piece : puzzle->Pieces)
            if (piece && !piece->enabled()) return false;
        return true;
    }};
    co_await freed;
    co_await NextFrame{};  // their flight begins with their first frame
    platform::WaitUntil landed{[puzzle, gone] {
        if (gone()) return true;
        for (const auto& piece : puzzle->Pieces)
            if (piece && piece->scattering()) return false;
        return true;
    }};
    co_await landed;
    co_await WaitSeconds{0.4f};
    int laidAside = 0;
    // The order of the tests matters: the puzzle may be destroyed during a move, and solved()
    // reads it. The cap on moves ends the loop if pieces keep failing to settle.
    for (int move = 0; move < kMaxMoves && puzzle && puzzle->gameObject().activeInHierarchy() && !solved(); ++move) {
        std::vector<Vec2> stroke;
        for (const auto& piece : puzzle->Pieces) {
            GameObject* home = piece ? piece->ParentObj.get() : nullptr;
            // Passes over pieces that have no slot, are already home, or whose slot is occupied.
            if (!home || piece->gameObject().parent() == home || home->childCount() > 0) continue;
            Vec2 from, to;
            // The piece may be caught by one of its children, and may itself lie over its own
            // slot, since it leaves with the finger. The slot must be the top graphic otherwise,
            // so another piece lying there blocks the move.
            if (reachablePoint(piece->gameObject(), from, nullptr, true) &&
                reachablePoint(*home, to, &piece->gameObject(), false)) {
                stroke = {from, to};
                break;
            }
        }
        if (stroke.empty()) {
            // The first piece's panel is taken as the one holding the loose pieces.
            GameObject* loose = puzzle->Pieces.empty() || !puzzle->Pieces.front() ? nullptr
                                                                                  : puzzle->Pieces.front()->PanelObj.get();
            if (!loose || loose->childCount() == 0 || laidAside >= kAsideSpots) break;
            // The last child is taken as the topmost. Laying it aside may uncover a piece or slot
            // for the next pass.
            GameObject& top = *loose->child(loose->childCount() - 1);
            Vec2 from;
            auto* rect = top.getComponent<platform::UiRect>();
            if (!rect || !reachablePoint(top, from, nullptr, true)) break;
            // Spots alternate between left and right, with a new row after each pair: the first is
            // at 110, 420, the second at 970, 420, the third at 110, 760, and the eighth at 970,
            // 1440.
            const Vec2 aside{laidAside % 2 ? 970.0f : 110.0f, 420.0f + 340.0f * static_cast<float>(laidAside / 2)};
            // Keeps the offset between the grip and the piece's centre, so the centre ends on the
            // spot. A piece caught 10 to the right of its centre is released 10 to the right of
            // the spot.
            stroke = {from, aside + (from - rect->screenRect().center())};
            ++laidAside;
        }
        co_await moveAlong(stroke, kDragSeconds, true);
        co_await WaitSeconds{0.15f};
    }
    if (puzzle && !solved()) platform::log::warning("autoplay: the jigsaw could not be solved; skipping it");
}

// The intro as a person plays it: choose a card, put the jigsaw together, read the pages.
Routine Autoplayer::playIntro(GameScript& game) {
    // Gives null beyond the end of the list, which the shown test below treats as not visible.
    auto panel = [&](int i) -> GameObject* {
        return i < static_cast<int>(game.AllPanels.size()) ? game.AllPanels[static_cast<size_t>(i)].get() : nullptr;
    };
    auto shown = [](GameObject* g) { return g && g->activeInHierarchy(); };
    // The first card serves as a test that the cards can be touched at all; the card picked below
    // is checked again and replaces the stored point.
    if (shown(panel(1)) && !game.AllCards.empty() && tapButtonIn(game.AllCards.front().get())) {
        // Any card will do; the seeded pick keeps a headless run repeatable.
        const int card = engine().randomRange(0, static_cast<int>(game.AllCards.size()));
        if (tapButtonIn(game.AllCards[static_cast<size_t>(card)].get())) {
            co_await WaitSeconds{0.5f};
            co_await tap(pendingTap_);
            co_await WaitSeconds{2.5f};  // the choice animation and the shine
        }
    } else if (shown(panel(2))) {
        platform::Ref<PuzzleScript> puzzle;
        // There is no break, so if several puzzles are showing, the last one with a script is
        // played.
        for (const auto& each : game.AllPuzzles)
            if (shown(each.get()))
                if (auto* script = each->getComponent<PuzzleScript>()) puzzle = script;
        if (puzzle) {
            co_await playJigsaw(puzzle);
            co_await WaitSeconds{1.0f};  // the confetti
        }
        GameObject* next = puzzle ? puzzle->NextBtn.get() : panel(2)->find("Next");
        GameObject* skip = puzzle ? puzzle->SkipBtn.get() : panel(2)->find("Skip");
        // Skip is looked at when Next cannot be tapped, which gets the run past a jigsaw left
        // unsolved. Either way pendingTap_ holds the point of the button that passed.
        if (tapButtonIn(next) || tapButtonIn(skip)) co_await tap(pendingTap_);
        co_await WaitSeconds{0.5f};
    } else if (shown(panel(3))) {
        // The second button wins when it is active, and it decides which text is waited for below.
        GameObject* button = game.Btn2 && game.Btn2->activeInHierarchy() ? game.Btn2.get() : game.Btn1.get();
        if (button && button->activeInHierarchy()) {
            // Reading the page to its end, as it types out.
            const bool second = button == game.Btn2.get();
            platform::Ref<platform::TextLabel> label(second ? game.TutText2.get() : game.TutText1.get());
            const std::string& full = second ? game.Tut2 : game.Tut1;
            const double from = engine().time();
            platform::WaitUntil typed{[this, label, &full, from] {
                // The page counts as read when the label holds as many characters as the full
                // text. A missing label or 12 s of engine time also ends the wait.
                return !label || label->text().size() >= full.size() || engine().time() - from > 12;
            }};
            co_await typed;
            co_await WaitSeconds{1.2f};
            if (tapButtonIn(button)) co_await tap(pendingTap_);
            co_await WaitSeconds{0.5f};
        }
    }
}

// Each pass handles the first thing that applies: update offer, intro, new level, completion
// panel, time limit. A pass that has done something starts over, because the screen may have
// changed during the waits.
Routine Autoplayer::play() {
    platform::Ref<GameObject> playing;
    double levelStarted = 0;
    bool solved = false;
    int levelsSeen = 0;
    for (;;) {
        co_await NextFrame{};
        // An update offer is put off ("not now"), as a player who wants to play does: while
        // it is up the level gets no touch.
        DDOL_Manager* shell = DDOL_Manager::instanceIn(engine());
        GameObject* update = shell ? shell->UpdatePopup.get() : nullptr;
        if (update && update->activeInHierarchy()) {
            co_await WaitSeconds{3.0f};  // reads it first
            if (tapButtonIn(update->find("Card/Close"))) co_await tap(pendingTap_);
            continue;
        }
        GameScript* game = GameScript::instanceIn(engine());
        if (!game) continue;
        // With panels present, a first panel that is missing or hidden means the intro is still
        // on. Without any panels the loop goes straight to the level.
        if (!game->AllPanels.empty() && !(game->AllPanels[0] && game->AllPanels[0]->activeInHierarchy())) {
            co_await playIntro(*game);
            continue;
        }
        GameObject* level = game->currentObject.get();
        if (!level) continue;
        // The solution is performed once for each level object. A level built anew is a different
        // object, so it is played from the start with a fresh time limit.
        if (level != playing.get()) {
            playing = level;
            levelStarted = engine().time();
            solved = false;
            co_await WaitSeconds{0.6f};  // let the level settle, as a person looks first
            if (!playing) continue;
            // The solution comes from the level's template rather than the live object. An index
            // outside the list gives no template, and so no solution.
            const platform::TemplatePtr& source =
                game->lvl >= 0 && game->lvl < static_cast<int>(game->Levels.size()) ? game->Levels[game->lvl] : nullptr;
            const platform::Json* tree = nullptr;
            if (source)
                if (platform::Result<const platform::Json*> read = source->tree()) tree = *read;
            platform::Json solution = tree ? platform::Json((*tree)["solution"]) : platform::Json();
            // A level without a solution is not passed over: no moves are made, and it either
            // completes by itself or runs into the time limit.
            if (solution.is_null())
                platform::log::warning("autoplay: level '" + level->name + "' has no solution");
            // The hint comes before the first move, and its waits can outlast the level, hence the
            // test that follows.
            co_await askForHint(++levelsSeen);
            if (!playing) continue;
            co_await playLevel(playing.get(), solution);
        }
        if (game->gameComplete && game->gameComplete->activeInHierarchy()) {
            // The pause to look at the finished level is made once; later passes for the same
            // level go straight to the button.
            if (!solved) {
                solved = true;
                co_await WaitSeconds{0.8f};
            }
            // Again on the next pass if an ad was in the way of the button.
            co_await pressNext();
            continue;
        }
        // The clock started when the level was first seen, so settling, the hint and the solution
        // all count. A level whose completion panel is up does not get here.
        if (engine().time() - levelStarted > kLevelTimeLimit) {
            platform::log::error("autoplay: level '" + playing->name + "' did not complete within 60 s");
            // A picture of where it got stuck, for the level's author.
            const std::string& shots = platform::launchOptions(engine()).screenshotsDir;
            if (auto* renderer = platform::RenderSystem::of(engine()); renderer && !shots.empty())
                (void)renderer->captureScreenshot(shots + "/" + playing->name + "_stuck.png");  // failures are logged
            // Ends the run with a nonzero status after the picture has been asked for, and this
            // routine stops playing.
            engine().requestQuit(1);
            co_return;
        }
    }
}

}  // namespace wobble
