// The foggy-window level: the sponge follows the finger while it touches; while it touches the
// glass, a press arms stamping and every frame adds one reveal-mask stamp; more than 40
// children under the stamp parent complete the level. And the contact tracker behind it.
#include <string>

#include "levels/eraser_script.h"
#include "levels/scratch_levels.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider2d.h"
#include "platform/render/reveal_mask.h"
#include "platform/render/sprite_renderer.h"
#include "scratch_world.h"

using namespace scratchtest;
using namespace wobble;

namespace {

const Vec2 kOnGlass{0.2f, 0.1f};
const Vec2 kOffGlass{2.2f, 2.6f};

class MaskStampTest : public ScratchWorld {
protected:
    GameObject* level = nullptr;
    Scratch_Level_2* controller = nullptr;
    int templateStamps = 0;

    // The glass (2 x 2 at the origin) carries the tracker; Girl has 14 masked parts.
    void makeWindow(int childrenUnderStamps = 0) {
        templateStamps = childrenUnderStamps;
        json stamps = json::array();
        for (int i = 0; i < childrenUnderStamps; ++i) stamps.push_back({{"name", "Drop" + std::to_string(i)}});
        json parts = json::array();
        for (int i = 0; i < 14; ++i)
            parts.push_back({{"name", "Part" + std::to_string(i)},
                             {"components", json::array({{{"type", "SpriteRenderer"},
                                                          {"picture", "shape:rect"},
                                                          {"maskInteraction", "visibleInsideMask"}}})}});
        json girl = switchable("Girl", true, true);
        girl["children"] = parts;
        level = makeLevel(
            {{"name", "Level"},
             {"components",
              json::array({{{"type", "Scratch_Level_2"},
                            {"mask", {{"name", "Wipe"}, {"components", json::array({{{"type", "RevealMask"}, {"size", {0.8, 0.8}}}})}}},
                            {"parentOb", "Stamps"},
                            {"Level_2_Girl", "Girl"},
                            {"ItemGameObject", "Fog"}}})},
             {"children", json::array({{{"name", "Glass"},
                                        {"components", json::array({{{"type", "BoxCollider2D"}, {"size", {2, 2}}},
                                                                    {{"type", "EraserScript"}}})}},
                                       {{"name", "Stamps"}, {"children", stamps}},
                                       girl,
                                       {{"name", "Fog"}}})}});
        controller = level->getComponent<Scratch_Level_2>();
        engine.step();
    }

    int stamps() const { return controller->stampParent()->childCount() - templateStamps; }
    bool touching() const { return EraserScript::instanceIn(engine) && EraserScript::instanceIn(engine)->flag; }
    void hold(int frames) { engine.runFrames(frames); }
};

// The sponge is moved to the finger's world point every frame it touches, before and after
// completion; a mouse moving with its button up leaves it where the finger was lifted.
TEST_F(MaskStampTest, SpongeFollowsTheTouchingPointer) {
    makeWindow();
    ASSERT_EQ(controller->eraserObject(), eraser);
    const Vec3 rest = eraser->transform().position();
    moveTo({-2.0f, 3.0f});
    EXPECT_EQ(eraser->transform().position(), rest) << "a hovering mouse is no finger";
    press({1.5f, -2.5f});
    for (Vec2 p : {Vec2{-2.0f, 3.0f}, Vec2{1.5f, -2.5f}, kOnGlass}) {
        moveTo(p);
        Vec3 at = eraser->transform().position();
        EXPECT_NEAR(at.x, p.x, 1e-4);
        EXPECT_NEAR(at.y, p.y, 1e-4);
        EXPECT_EQ(at.z, 0.0f);
    }
    release(kOnGlass);
    press(kOnGlass);
    hold(45);
    ASSERT_TRUE(controller->isLevelComplete);
    moveTo({-1.0f, -1.0f});
    EXPECT_NEAR(eraser->transform().position().x, -1.0f, 1e-4);
    EXPECT_GT(stamps(), 41);  // stamping goes on after completion
    release({-1.0f, -1.0f});
    moveTo({1.0f, 2.0f});
    hold(3);
    EXPECT_NEAR(eraser->transform().position().x, -1.0f, 1e-4);

    // Gone with the level, the sponge goes back off screen.
    engine.destroy(level);
    engine.step();
    EXPECT_EQ(eraser->transform().position().y, -20.0f);
}

// The count includes whatever the stamp parent already holds: the level completes in the
// frame its 41st child is created, not one frame earlier or later.
class FortyFirstChildTest : public MaskStampTest, public ::testing::WithParamInterface<int> {};

TEST_P(FortyFirstChildTest, CompletesWithTheFortyFirstChild) {
    makeWindow(GetParam());
    const int needed = 41 - GetParam();
    press(kOnGlass);  // a tap puts the sponge on the glass
    release(kOnGlass);
    EXPECT_EQ(stamps(), 0);
    press(kOnGlass);
    ASSERT_TRUE(touching());
    ASSERT_TRUE(controller->pressed);
    EXPECT_EQ(stamps(), 0);  // the press arms; stamping starts next frame

    hold(needed - 1);
    EXPECT_EQ(stamps(), needed - 1);
    EXPECT_FALSE(controller->isLevelComplete);
    hold(1);
    EXPECT_EQ(stamps(), needed);
    EXPECT_TRUE(controller->isLevelComplete);

    // After-state: the girl animates, the fog is gone, parts 0..12 are drawn whole.
    EXPECT_TRUE(level->find("Girl")->getComponent<platform::Animator>()->enabled());
    EXPECT_FALSE(level->find("Fog")->activeSelf());
    GameObject* girl = level->find("Girl");
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(girl->child(i)->getComponent<platform::SpriteRenderer>()->maskInteractionMode(),
                  i < 13 ? platform::MaskInteraction::None : platform::MaskInteraction::VisibleInsideMask)
            << "part " << i;

    // A stamp is a reveal mask at the pointer, unturned, under the stamp parent.
    GameObject* last = controller->stampParent()->child(controller->stampParent()->childCount() - 1);
    EXPECT_NE(last->getComponent<platform::RevealMask>(), nullptr);
    EXPECT_NEAR(last->transform().position().x, kOnGlass.x, 1e-4);
    EXPECT_NEAR(last->transform().position().y, kOnGlass.y, 1e-4);
    EXPECT_EQ(last->transform().rotationZ(), 0.0f);

    runSeconds(1.4);
    EXPECT_FALSE(panelShown());
    runSeconds(0.2);
    EXPECT_EQ(panel->shows, 1);
}

INSTANTIATE_TEST_SUITE_P(StampParent, FortyFirstChildTest, ::testing::Values(0, 5),
                         [](const auto& info) { return std::to_string(info.param) + "_in_template"; });

// The animation of the girl is held until she is wiped free.
TEST_F(MaskStampTest, GirlHoldsStillUntilWiped) {
    makeWindow();
    EXPECT_FALSE(level->find("Girl")->getComponent<platform::Animator>()->enabled());
}

// A press that starts off the glass does not arm stamping, even when the pointer then
// slides onto the glass; a release there changes nothing; a new press on the glass arms.
TEST_F(MaskStampTest, PressOffTheGlassDoesNotArm) {
    makeWindow();
    moveTo(kOffGlass);
    press(kOffGlass);
    EXPECT_FALSE(touching());
    moveTo(kOnGlass);
    hold(20);
    EXPECT_TRUE(touching());
    EXPECT_FALSE(controller->pressed);
    EXPECT_EQ(stamps(), 0);
    release(kOnGlass);
    hold(5);
    EXPECT_EQ(stamps(), 0);

    press(kOnGlass);
    EXPECT_TRUE(controller->pressed);
    hold(3);
    EXPECT_EQ(stamps(), 3);
}

// A release counts wherever it happens: a finger lifted off the glass and a mouse then
// hovering back over it wipes nothing until the next press on the glass.
TEST_F(MaskStampTest, ReleaseOffTheGlassStopsStampingToo) {
    makeWindow();
    press(kOnGlass);
    hold(5);
    moveTo(kOffGlass);
    hold(2);
    ASSERT_FALSE(touching());
    release(kOffGlass);
    EXPECT_FALSE(controller->pressed);
    int whileAway = stamps();
    moveTo(kOnGlass);  // not pressed
    hold(10);
    EXPECT_EQ(stamps(), whileAway);
    EXPECT_FALSE(controller->pressed);

    press(kOnGlass);  // straight onto the glass, from off it: armed once the sponge is there
    hold(1);
    EXPECT_TRUE(controller->pressed);
    hold(3);
    EXPECT_EQ(stamps(), whileAway + 3);
}

// A release on the glass disarms stamping.
TEST_F(MaskStampTest, ReleaseOnTheGlassStopsStamping) {
    makeWindow();
    moveTo(kOnGlass);
    press(kOnGlass);
    hold(4);
    release(kOnGlass);
    EXPECT_FALSE(controller->pressed);
    int before = stamps();
    hold(10);
    EXPECT_EQ(stamps(), before);
}

// Removing the level copy during the 1.5 s wait cancels the panel.
TEST_F(MaskStampTest, RemovedDuringTheWaitNeverShowsThePanel) {
    makeWindow();
    moveTo(kOnGlass);
    press(kOnGlass);
    hold(42);  // armed a frame after the press, once the sponge is on the glass
    ASSERT_TRUE(controller->isLevelComplete);
    runSeconds(0.5);
    engine.destroy(level);
    runSeconds(3);
    EXPECT_EQ(panel->shows, 0);
}

// --- the contact tracker ----------------------------------------------------------------

class ContactTrackerTest : public ScratchWorld {
protected:
    GameObject* glass = nullptr;
    EraserScript* tracker = nullptr;

    void SetUp() override {
        glass = engine.createObject("Glass");
        glass->addComponent<platform::BoxCollider2D>()->setSize({2, 2});
        tracker = glass->addComponent<EraserScript>();
    }
    GameObject* place(const std::string& name, const std::string& tag, Vec2 at, bool trigger = false) {
        GameObject* g = engine.createObject(name);
        g->tag = tag;
        g->transform().setPosition({at.x, at.y, 0});
        auto* box = g->addComponent<platform::BoxCollider2D>();
        box->setSize({0.5f, 0.5f});
        box->setIsTrigger(trigger);
        return g;
    }
    void putAt(GameObject* g, Vec2 at) {
        g->transform().setPosition({at.x, at.y, 0});
        engine.runFrames(2);
    }
};

TEST_F(ContactTrackerTest, LatestTrackerIsTheInstance) {
    EXPECT_EQ(EraserScript::instanceIn(engine), tracker);
    auto* second = engine.createObject("OtherGlass")->addComponent<EraserScript>();
    EXPECT_EQ(EraserScript::instanceIn(engine), second);
}

// The flag follows solid contacts with "Player" objects only.
TEST_F(ContactTrackerTest, FlagFollowsSolidContactsWithPlayers) {
    struct Case {
        const char* what;
        const char* tag;
        bool trigger;
        bool flagWhileTouching;
    };
    const Case cases[] = {
        {"solid Player", "Player", false, true},
        {"solid untagged", "", false, false},
        {"solid other tag", "level", false, false},
        {"trigger Player", "Player", true, false},
    };
    for (const Case& c : cases) {
        GameObject* visitor = place(c.what, c.tag, {0, 4});
        visitor->getComponent<platform::BoxCollider2D>()->setIsTrigger(c.trigger);
        engine.runFrames(2);
        EXPECT_FALSE(tracker->flag) << c.what;
        putAt(visitor, {0.5f, 0.5f});
        EXPECT_EQ(tracker->flag, c.flagWhileTouching) << c.what;
        putAt(visitor, {0, 4});
        EXPECT_FALSE(tracker->flag) << c.what;
        engine.destroy(visitor);
        engine.step();
    }
}

// Contacts are not counted: leaving one of two touching "Player" objects clears the flag.
TEST_F(ContactTrackerTest, LeavingOneOfTwoPlayersClearsTheFlag) {
    GameObject* first = place("First", "Player", {0, 4});
    GameObject* second = place("Second", "Player", {0, -4});
    putAt(first, {0.5f, 0.5f});
    putAt(second, {-0.5f, -0.5f});
    EXPECT_TRUE(tracker->flag);
    putAt(first, {0, 4});
    EXPECT_FALSE(tracker->flag);
    putAt(first, {0.5f, 0.5f});
    EXPECT_TRUE(tracker->flag);
}

}  // namespace
