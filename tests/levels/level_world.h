#pragma once
// A headless engine with physics for one level controller at a time: a small level tree
// built from JSON, pointer input at world points, and a game controller whose
// level-complete panel counts how often it is shown.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "game/game_script.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/template.h"
#include "platform/json/json_nlohmann.h"
#include "platform/physics/physics_system.h"

namespace leveltest {

using nlohmann::json;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// Counts the times the level-complete panel is shown.
class PanelShows : public platform::Component {
public:
    int shows = 0;
    void onEnable() override { ++shows; }
};

class LevelWorld : public ::testing::Test {
protected:
    LevelWorld() {
        // The game controller lives on an object that never wakes: only its panel is used.
        GameObject* game = engine.createObject("Game");
        game->setActive(false);
        controller = game->addComponent<wobble::GameScript>();
        platform::setInstanceIn<wobble::GameScript>(engine, controller);
        panel = engine.createObject("Complete");
        panel->setActive(false);
        panelShows = panel->addComponent<PanelShows>();
        controller->gameComplete = panel;
        // The pointer rests off the picture until a test moves it.
        engine.input().queuePointerMove({-10000, -10000});
        engine.step();
    }

    // Builds a level tree and lets it run its first frame; the pointer waits off the picture.
    GameObject* load(const json& root) {
        engine.input().queuePointerMove({-10000, -10000});
        platform::Template t;
        t.source = "test:" + root.value("name", std::string("level"));
        t.root = root;
        level = engine.instantiateOrThrow(t);
        engine.step();
        return level;
    }

    GameObject* object(const std::string& path) const { return level->find(path); }
    template <class T>
    T* component(const std::string& path) const {
        GameObject* o = object(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    bool shown(const std::string& path) const { return object(path)->activeSelf(); }

    Vec2 screen(Vec2 world) { return engine.camera().worldToScreen(Vec3(world)); }
    void press(Vec2 world) {
        engine.input().queuePointerDown(screen(world));
        engine.step();
    }
    void moveTo(Vec2 world, int frames = 1) {
        engine.input().queuePointerMove(screen(world));
        engine.runFrames(frames);
    }
    void release() {
        engine.input().queuePointerUp(engine.input().pointerPosition());
        engine.step();
    }
    // Moves the pointer from where it is to `world` in equal steps, one a frame.
    void slideTo(Vec2 world, int steps = 10) {
        Vec3 from = engine.camera().screenToWorld(engine.input().pointerPosition());
        for (int i = 1; i <= steps; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(steps);
            moveTo({from.x + (world.x - from.x) * u, from.y + (world.y - from.y) * u});
        }
    }
    // The pointer goes to the given screen pixel (for points that must be exact in world units).
    void moveToScreen(Vec2 pixel) {
        engine.input().queuePointerMove(pixel);
        engine.step();
    }

    int panelsShown() const { return panelShows->shows; }
    // Hides the panel again so that a later call shows it anew.
    void dismissPanel() { panel->setActive(false); }

    platform::Engine engine;
    platform::PhysicsSystem& physics = engine.addSystem<platform::PhysicsSystem>();
    wobble::GameScript* controller = nullptr;
    GameObject* panel = nullptr;
    PanelShows* panelShows = nullptr;
    GameObject* level = nullptr;
};

// Helpers for level trees.
inline json node(const std::string& name, const json& components = json::array(), const json& children = json::array()) {
    json o = {{"name", name}, {"components", components}};
    if (!children.empty()) o["children"] = children;
    return o;
}

inline json at(json o, Vec2 position) {
    o["position"] = {position.x, position.y};
    return o;
}

inline json hidden(json o) {
    o["active"] = false;
    return o;
}

inline json box(Vec2 size, bool enabled = true) {
    json c = {{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}};
    if (!enabled) c["enabled"] = false;
    return c;
}

inline json animator(bool enabled = true) {
    json c = {{"type", "Animator"},
              {"defaultState", "Idle"},
              {"states", {{"Idle", {{"loop", true}, {"length", 1.0}, {"tracks", json::array()}}}}}};
    if (!enabled) c["enabled"] = false;
    return c;
}

}  // namespace leveltest
