// The engine counts every change to the scene that can change what is drawn (the render
// system keeps a frame whole while the count stands still), and nothing else: writing a
// transform's own value again, reading, or a frame in which nothing happens is no change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace {

using namespace platform;

class Marker : public Component {};

TEST(SceneChanges, EveryChangeToTheTreeAndItsTransformsIsCounted) {
    Engine engine;
    GameObject* parent = engine.createObject("parent");
    GameObject* child = engine.createObject("child", parent);
    GameObject* other = engine.createObject("other");
    Marker* marker = child->addComponent<Marker>();
    Transform& t = child->transform();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"local position", [&] { t.setLocalPosition({1, 2, 0}); }},
        {"world position", [&] { t.setPosition({3, 2, 0}); }},
        {"local angles", [&] { t.setLocalEulerAngles({0, 0, 15}); }},
        {"local rotation", [&] { t.setLocalRotationZ(30); }},
        {"world angles", [&] { t.setEulerAngles({0, 0, 45}); }},
        {"local scale", [&] { t.setLocalScale({2, 2, 1}); }},
        {"to the origin", [&] { t.setLocalPosition({0, 0, 0}); }},
        {"minus zero", [&] { t.setLocalPosition({-0.0f, 0, 0}); }},
        {"parent moved", [&] { parent->transform().setLocalPosition({0, 1, 0}); }},
        {"reparented", [&] { child->setParent(other); }},
        {"to the root", [&] { child->setParent(nullptr); }},
        {"deactivated", [&] { child->setActive(false); }},
        {"activated", [&] { child->setActive(true); }},
        {"disabled", [&] { marker->setEnabled(false); }},
        {"enabled", [&] { marker->setEnabled(true); }},
        {"component added", [&] { other->addComponent<Marker>(); }},
        {"object created", [&] { engine.createObject("late", other); }},
        {"component destroyed", [&] { engine.destroy(marker); }},
        {"object destroyed", [&] { engine.destroy(other); }},
    };
    for (const auto& [what, change] : changes) {
        const auto before = engine.sceneChanges();
        change();
        EXPECT_GT(engine.sceneChanges(), before) << what;
        engine.step();  // destruction takes effect at the end of the frame
    }
}

TEST(SceneChanges, TheSameValueAgainAndQuietFramesAreNoChange) {
    Engine engine;
    GameObject* g = engine.createObject("g");
    g->transform().setLocalPosition({1, 2, 3});
    g->transform().setLocalScale({2, 2, 1});
    GameObject* inner = engine.createObject("inner", g);
    inner->transform().setPosition({4, 5, 0});
    engine.step();
    const auto before = engine.sceneChanges();
    g->transform().setLocalPosition({1, 2, 3});
    g->transform().setLocalScale({2, 2, 1});
    g->transform().setLocalRotationZ(0);
    g->setActive(true);
    inner->setParent(g);
    (void)inner->transform().position();
    engine.runFrames(3);
    EXPECT_EQ(engine.sceneChanges(), before);
}

}  // namespace
