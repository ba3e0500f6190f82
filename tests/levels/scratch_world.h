#pragma once
// A small game scene for the rub-away levels: the game controller (held back from
// starting play, so only its completion panel and eraser pointer are used), the sponge
// tagged "Player", physics for the sponge's contacts, and a level copy built from JSON.
// Covers are rubbed by real pointer input; a tiny cover of ten cells lets a test erase an
// exact tenth per tap.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/game_script.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"
#include "platform/render/erasable_surface.h"
#include "platform/render/scratch_cover.h"
#include "platform/storage/data_folder.h"
#include "support/temp_dir.h"

namespace scratchtest {

using nlohmann::json;
using platform::Engine;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// Counts how often the level-complete panel has been shown.
class ShowCounter : public platform::Component {
public:
    int shows = 0;
    void onEnable() override { ++shows; }
};

// A surface whose erased fraction a test sets directly (values no cover can report).
class FixedSurface : public platform::Component, public platform::ErasableSurface {
public:
    float value = 0;
    float progress() const override { return value; }
};

// A cover of 10 x 1 cells, 0.25 world units each, with a brush that clears one cell a tap.
inline json tenCellCover(const std::string& name, float y) {
    return {{"name", name},
            {"position", {0, y}},
            {"components",
             json::array({{{"type", "ScratchCover"}, {"size", {2.5, 0.25}}, {"cellsPerUnit", 4}, {"brushRadius", 0.1}}})}};
}

// An object the controllers switch on and off, with an idle animation.
inline json switchable(const std::string& name, bool active, bool animating) {
    return {{"name", name},
            {"active", active},
            {"components",
             json::array({{{"type", "Animator"},
                           {"enabled", animating},
                           {"defaultState", "Idle"},
                           {"states", {{"Idle", {{"loop", true}, {"length", 1.0}, {"tracks", json::array()}}}}}}})}};
}

class ScratchWorld : public ::testing::Test {
protected:
    testsupport::TempDir data;
    Engine engine;
    platform::PhysicsSystem& physics = engine.addSystem<platform::PhysicsSystem>();
    GameObject* game = nullptr;
    GameObject* eraser = nullptr;
    ShowCounter* panel = nullptr;

    ScratchWorld() {
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{data.path()}));
        platform::Template scene;
        scene.source = "test:Wobble";
        scene.root = {{"name", "Game"},
                      {"components", json::array({{{"type", "GameScript"},
                                                   {"enabled", false},
                                                   {"gameComplete", "Complete"},
                                                   {"EaraserObj", "Eraser"}}})},
                      {"children", json::array({{{"name", "Complete"}, {"active", false}},
                                                {{"name", "Eraser"},
                                                 {"tag", "Player"},
                                                 {"position", {0, -20}},
                                                 {"components", json::array({{{"type", "BoxCollider2D"},
                                                                              {"size", {0.6, 0.6}}}})}}})}};
        game = engine.instantiateOrThrow(scene);
        eraser = game->find("Eraser");
        panel = game->find("Complete")->addComponent<ShowCounter>();
        // The pointer rests far off the picture until a test moves it.
        engine.input().queuePointerMove({-5000, -5000});
        engine.step();
    }

    GameObject* makeLevel(const json& root) {
        platform::Template level;
        level.source = "test:level";
        level.root = root;
        return engine.instantiateOrThrow(level);
    }

    Vec2 screenOf(Vec2 world) { return engine.camera().worldToScreen({world.x, world.y, 0}); }

    void moveTo(Vec2 world) {
        engine.input().queuePointerMove(screenOf(world));
        engine.step();
    }
    void press(Vec2 world) {
        engine.input().queuePointerDown(screenOf(world));
        engine.step();
    }
    void release(Vec2 world) {
        engine.input().queuePointerUp(screenOf(world));
        engine.step();
    }
    // Press and release on the same spot, one frame each.
    void tap(Vec2 world) {
        moveTo(world);
        press(world);
        release(world);
    }
    // Erases cell `i` (0..9) of a ten-cell cover centred at height y.
    void tapCell(int i, float y = 0) { tap({-1.25f + 0.125f + 0.25f * static_cast<float>(i), y}); }
    void tapCells(int from, int to, float y = 0) {
        for (int i = from; i < to; ++i) tapCell(i, y);
    }

    void runSeconds(double seconds) { engine.runSeconds(seconds); }
    bool panelShown() const { return panel->gameObject().activeSelf(); }
};

}  // namespace scratchtest
