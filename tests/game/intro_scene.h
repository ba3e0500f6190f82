#pragma once
// The shipped game scene "Wobble" on a headless engine, as one run of the game: the
// mediation core carries the screen setting, the data folder outlives the engine (a
// second IntroScene on it is the next run), and the player's touches go through the
// input queue and the scene's own event dispatcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "game/game_script.h"
#include "game/jigsaw_pieces.h"
#include "game/jigsaw_puzzle.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_rect.h"

namespace introtest {

using platform::GameObject;
using platform::Vec2;

class IntroScene {
public:
    IntroScene(const std::string& dataDir, int screenShow) : engine(options()) {
        std::filesystem::create_directories(dataDir);
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dataDir}));
        engine.addSystem<platform::TweenSystem>();
        renderer = &platform::RenderSystem::install(engine, true, "intro test");

        GameObject* coreObject = engine.createObject("AdsManager");
        core = coreObject->addComponent<wobble::AdsManager>();
        core->setEnabled(false);  // it only carries the record here
        core->AdsConfig.app_screenShow = screenShow;

        platform::Result<void> loaded = engine.loadSceneNow("Wobble");
        EXPECT_TRUE(loaded) << loaded.error().message;
        engine.step();
        game = wobble::GameScript::instanceIn(engine);
        EXPECT_NE(game, nullptr);
    }

    static platform::EngineOptions options() {
        platform::EngineOptions o;
        o.seed = 11;
        return o;
    }

    GameObject* object(const std::string& path) const {
        GameObject* found = engine.findByPath(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    bool shown(const std::string& path) const { return object(path)->activeInHierarchy(); }
    int panelShown() const {
        for (size_t i = 0; i < game->AllPanels.size(); ++i)
            if (game->AllPanels[i] && game->AllPanels[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }

    static Vec2 centreOf(GameObject& g) { return g.getComponent<platform::UiRect>()->screenRect().center(); }

    // A point of `target`'s rectangle where the topmost thing the pointer would reach
    // (leaving out `ignoring` and what lies inside it) is `target` itself, or with
    // `orInside` also something inside it.
    bool reachablePoint(GameObject& target, Vec2& out, const GameObject* ignoring = nullptr, bool orInside = true) {
        platform::Rect r = target.getComponent<platform::UiRect>()->screenRect();
        for (int iy = 0; iy < 7; ++iy)
            for (int ix = 0; ix < 7; ++ix) {
                Vec2 p{r.x + r.width * (0.2f + 0.1f * static_cast<float>(ix)),
                       r.y + r.height * (0.2f + 0.1f * static_cast<float>(iy))};
                GameObject* top = topAt(p, ignoring);
                if (top == &target || (orInside && top && within(*top, target))) {
                    out = p;
                    return true;
                }
            }
        return false;
    }

    void tap(Vec2 at) {
        engine.input().queuePointerMove(at);
        engine.step();
        engine.input().queuePointerDown(at);
        engine.step();
        engine.input().queuePointerUp(at);
        engine.step();
    }
    void tap(GameObject& button) { tap(centreOf(button)); }

    // Press, move in `steps` frames, release: a finger's drag.
    void drag(Vec2 from, Vec2 to, int steps = 12) {
        engine.input().queuePointerMove(from);
        engine.step();
        engine.input().queuePointerDown(from);
        engine.step();
        for (int i = 1; i <= steps; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(steps);
            engine.input().queuePointerMove(from + (to - from) * u);
            engine.step();
        }
        engine.input().queuePointerUp(to);
        engine.step();
    }

    // Drags `piece` from a visible spot of it onto an uncovered spot of `slot`.
    void dropInto(GameObject& piece, GameObject& slot) {
        Vec2 from, to;
        ASSERT_TRUE(reachablePoint(piece, from)) << piece.path() << " is covered";
        ASSERT_TRUE(reachablePoint(slot, to, &piece, false)) << slot.path() << " is covered";
        drag(from, to);
    }

    // Puts every piece but `leave` home as a player would: a piece that can be caught and whose empty
    // home slot shows somewhere goes home; when none can, the topmost loose piece is laid
    // aside at the panel's edge, where no slot is.
    bool solve(wobble::PuzzleScript& puzzle, const GameObject* leave = nullptr) {
        int laidAside = 0;
        for (int move = 0; move < 40; ++move) {
            bool allHome = true, moved = false;
            for (auto& ref : puzzle.Pieces) {
                GameObject& piece = ref->gameObject();
                GameObject& home = *ref->ParentObj;
                if (piece.parent() == &home || &piece == leave) continue;
                allHome = false;
                Vec2 from, to;
                if (home.childCount() == 0 && reachablePoint(piece, from) && reachablePoint(home, to, &piece, false)) {
                    drag(from, to);
                    moved = true;
                    break;
                }
            }
            if (allHome) return true;
            if (moved) continue;
            GameObject* loose = puzzle.Pieces.front()->PanelObj.get();
            if (!loose || loose->childCount() == 0 || laidAside >= kAsideSpots) return false;
            GameObject& top = *loose->child(loose->childCount() - 1);
            if (&top == leave || !layAside(top, laidAside++)) return false;
        }
        return false;
    }

    // The free spots beside the board, left and right of the pieces' scatter area.
    static constexpr int kAsideSpots = 8;
    static Vec2 asideSpot(int i) {
        return {i % 2 ? 970.0f : 110.0f, 420.0f + 340.0f * static_cast<float>(i / 2)};
    }
    // Drags `piece` so that its centre lands on aside spot `i`.
    bool layAside(GameObject& piece, int i) {
        Vec2 from;
        if (!reachablePoint(piece, from)) return false;
        drag(from, asideSpot(i) + (from - centreOf(piece)));
        return true;
    }
    // Every loose piece beside the board, the topmost first, so none covers another or a slot.
    void layAllAside(wobble::PuzzleScript& puzzle) {
        GameObject* loose = puzzle.Pieces.front()->PanelObj.get();
        std::vector<GameObject*> topFirst;
        for (int i = loose->childCount() - 1; i >= 0; --i) topFirst.push_back(loose->child(i));
        for (size_t i = 0; i < topFirst.size(); ++i) ASSERT_TRUE(layAside(*topFirst[i], static_cast<int>(i)));
    }

    // Writes the screen to $WOBBLE_KEEP_SCREENSHOTS/<name>.png when that is set.
    void shot(const std::string& name) {
        const char* keep = std::getenv("WOBBLE_KEEP_SCREENSHOTS");
        if (!keep || !*keep) return;
        platform::Result<void> written = renderer->captureScreenshot(std::string(keep) + "/" + name + ".png");
        EXPECT_TRUE(written) << written.error().message;
    }

    platform::Engine engine;
    platform::RenderSystem* renderer = nullptr;
    wobble::AdsManager* core = nullptr;
    wobble::GameScript* game = nullptr;

private:
    GameObject* topAt(Vec2 p, const GameObject* ignoring) {
        platform::EventSystem* events = platform::EventSystem::current(engine);
        if (!events) return nullptr;
        events->raycastAll(p, hits_);
        for (platform::UiGraphic* g : hits_)
            if (!ignoring || !within(g->gameObject(), *ignoring)) return &g->gameObject();
        return nullptr;
    }
    static bool within(const GameObject& g, const GameObject& ancestor) {
        for (const GameObject* o = &g; o; o = o->parent())
            if (o == &ancestor) return true;
        return false;
    }
    std::vector<platform::UiGraphic*> hits_;
};

}  // namespace introtest
