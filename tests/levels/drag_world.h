#pragma once
// A game scene on the fixed clock with physics: the game controller creates the one level
// under test from a JSON template, and the test drags through injected pointer input,
// the way a player's finger reaches the level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game_script.h"
#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "platform/physics/physics_system.h"
#include "platform/storage/data_folder.h"
#include "support/temp_dir.h"

namespace dragtest {

using nlohmann::json;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// A level template: the descriptor on the root, `children` below it.
inline json levelTemplate(json children) {
    return {{"name", "TestLevel"},
            {"tag", "level"},
            {"components", json::array({{{"type", "LevelScript"}, {"OptionNo", 1}, {"lastCompleteString", "done"}}})},
            {"children", std::move(children)}};
}

// A target the pieces can touch: a trigger box tagged "Player".
inline json target(const std::string& name, Vec2 at, Vec2 size = {1, 1}) {
    return {{"name", name},
            {"tag", "Player"},
            {"position", {at.x, at.y}},
            {"components", json::array({{{"type", "SpriteRenderer"}, {"picture", "shape:rect"}, {"size", {size.x, size.y}}},
                                         {{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}, {"isTrigger", true}}})}};
}

// A dragged piece with a sprite, its collider (box or polygon, 0.6 units across) and its controller.
inline json piece(const std::string& name, Vec2 at, const std::string& collider, json controller,
                  const std::string& tag = {}) {
    json col = collider == "PolygonCollider2D"
                   ? json{{"type", collider}, {"points", {{-0.3, -0.3}, {0.3, -0.3}, {0.3, 0.3}, {-0.3, 0.3}}}}
                   : json{{"type", collider}, {"size", {0.6, 0.6}}};
    json components = json::array({{{"type", "SpriteRenderer"}, {"picture", "shape:circle"}, {"size", {0.6, 0.6}}}, col,
                                   std::move(controller)});
    json out = {{"name", name}, {"position", {at.x, at.y}}, {"components", components}};
    if (!tag.empty()) out["tag"] = tag;
    return out;
}

class DragWorld {
public:
    testsupport::TempDir dir;
    platform::Engine engine;
    platform::PhysicsSystem& physics = engine.addSystem<platform::PhysicsSystem>();
    GameObject* game = nullptr;
    GameObject* complete = nullptr;

    DragWorld() {
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dir.file("data")}));
        engine.input().queuePointerMove({-5000, -5000});  // off the picture until a test presses
    }

    // The game scene with `level` as its only level; returns the level copy once it exists.
    // `sceneParts` join the scene beside the level parent, `gameFields` the game controller's settings.
    GameObject* play(const json& level, const json& sceneParts = json::array(), const json& gameFields = json::object()) {
        json controller = {{"type", "GameScript"},
                           {"levelParent", "LevelParent"},
                           {"gameComplete", "Complete"},
                           {"Levels", json::array({level})}};
        controller.update(gameFields);
        json children = json::array({{{"name", "LevelParent"}}, {{"name", "Complete"}, {"active", false}}});
        for (const json& part : sceneParts) children.push_back(part);
        json scene = {{"name", "Game"}, {"components", json::array({controller})}, {"children", children}};
        platform::Template t;
        t.source = "test:Wobble";
        t.root = scene;
        game = engine.instantiateOrThrow(t);
        complete = game->find("Complete");
        // The controller makes the copy a frame after it starts; the copy's own starts run a frame later.
        engine.runFrames(3);
        GameObject* copy = wobble::GameScript::instanceIn(engine)->currentObject.get();
        EXPECT_NE(copy, nullptr) << "the level template did not load";
        return copy;
    }

    GameObject* object(const std::string& path) const {
        GameObject* copy = wobble::GameScript::instanceIn(engine)->currentObject.get();
        return copy ? copy->find(path) : nullptr;
    }
    template <class T>
    T* component(const std::string& path) const {
        GameObject* o = object(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    bool shown(const std::string& path) const { return object(path)->activeSelf(); }
    bool panelShown() const { return complete->activeSelf(); }
    Vec3 at(const std::string& path) const { return object(path)->transform().position(); }
    // Where the object is, against where it should be (pointer positions pass through screen pixels).
    ::testing::AssertionResult isAt(const std::string& path, Vec2 expected) const {
        Vec3 p = at(path);
        if (std::fabs(p.x - expected.x) < 1e-4f && std::fabs(p.y - expected.y) < 1e-4f && p.z == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path << " is at (" << p.x << ", " << p.y << ", " << p.z << "), expected ("
                                             << expected.x << ", " << expected.y << ", 0)";
    }

    Vec2 screen(Vec2 world) { return engine.camera().worldToScreen(Vec3(world)); }
    void press(Vec2 world) {
        engine.input().queuePointerMove(screen(world));
        engine.step();
        engine.input().queuePointerDown(screen(world));
        engine.step();
    }
    void moveTo(Vec2 world) {
        engine.input().queuePointerMove(screen(world));
        engine.step();
    }
    // A few pointer moves from where it is to `world`, one a frame.
    void moveAlong(Vec2 from, Vec2 to, int steps = 6) {
        for (int i = 1; i <= steps; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    void release(Vec2 world) {
        engine.input().queuePointerUp(screen(world));
        engine.step();
    }
    // Press on the piece, carry it to `to`, let the contacts of the last position arrive, hold.
    void dragPiece(const std::string& path, Vec2 to) {
        Vec2 from = at(path).xy();
        press(from);
        moveAlong(from, to);
        engine.step();
    }
};

}  // namespace dragtest
