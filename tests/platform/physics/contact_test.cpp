// Trigger and solid contacts: begin and end, colliders switched off and on during a
// contact, inactive objects, outlines of every kind following their objects.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "support/template_text.h"

namespace physicstest {
namespace {

// Adds nothing to the shared fixture; it only groups these tests under their own name.
class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, KindFollowsTheTriggerFlags) {
    struct Case {
        bool aTrigger, bTrigger;
        const char* enter;
        const char* exit;
    };
    // One trigger among the two is enough to make the contact a trigger contact for both sides.
    const Case cases[] = {
        {false, false, "collision+", "collision-"},
        {true, false, "trigger+", "trigger-"},
        {false, true, "trigger+", "trigger-"},
        {true, true, "trigger+", "trigger-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.enter) + (k.aTrigger ? " a" : "") + (k.bTrigger ? " b" : ""));
        BoxCollider2D* a = box("A", {0, 0});
        BoxCollider2D* b = box("B", {3, 0});
        a->setIsTrigger(k.aTrigger);
        b->setIsTrigger(k.bTrigger);
        engine.step();
        // Taking the log also empties it, so each check sees only what happened since the one
        // before.
        EXPECT_TRUE(take().empty());

        // Centres 0.9 apart count as touching; the later move to 1.2 separates them.
        moveTo(b, {0.9f, 0});
        engine.step();
        // Each side is told once about the other, and the order is part of the check: A first,
        // then B.
        EXPECT_EQ(take(), (Lines{std::string("A ") + k.enter + " B", std::string("B ") + k.enter + " A"}));
        engine.runFrames(60);  // staying in contact repeats nothing, and never dozes off
        EXPECT_TRUE(take().empty());

        moveTo(b, {1.2f, 0});
        engine.step();
        EXPECT_EQ(take(), (Lines{std::string("A ") + k.exit + " B", std::string("B ") + k.exit + " A"}));
        engine.destroy(&a->gameObject());
        engine.destroy(&b->gameObject());
        // Destroyed objects leave the world with this step, so the next row begins with no
        // colliders.
        engine.step();
        EXPECT_EQ(physics.colliderCount(), 0u);
    }
}

// Every way of switching a collider off ends its contact with exits, to the other side
// and, while it lives on, to its own object; switching it on again begins a new contact.
TEST_F(ContactTest, SwitchingAColliderOffEndsItsContact) {
    struct Case {
        const char* how;
        void (*off)(Engine&, Collider2D&);
        void (*on)(Collider2D&);  // null: gone for good
        // A destroyed object can no longer be told, so only Target hears the end. When just the
        // component is destroyed, its object lives on and both sides hear it.
        Lines exits;
    };
    const Case cases[] = {
        {"component disabled", [](Engine&, Collider2D& c) { c.setEnabled(false); }, [](Collider2D& c) { c.setEnabled(true); },
         {"Mover trigger- Target", "Target trigger- Mover"}},
        {"object deactivated", [](Engine&, Collider2D& c) { c.gameObject().setActive(false); },
         [](Collider2D& c) { c.gameObject().setActive(true); }, {"Mover trigger- Target", "Target trigger- Mover"}},
        {"parent deactivated", [](Engine&, Collider2D& c) { c.gameObject().parent()->setActive(false); },
         [](Collider2D& c) { c.gameObject().parent()->setActive(true); }, {"Mover trigger- Target", "Target trigger- Mover"}},
        {"object destroyed", [](Engine& e, Collider2D& c) { e.destroy(&c.gameObject()); }, nullptr, {"Target trigger- Mover"}},
        {"parent destroyed", [](Engine& e, Collider2D& c) { e.destroy(c.gameObject().parent()); }, nullptr,
         {"Target trigger- Mover"}},
        {"component destroyed", [](Engine& e, Collider2D& c) { e.destroy(&c); }, nullptr,
         {"Mover trigger- Target", "Target trigger- Mover"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        GameObject* holder = engine.createObject("Holder");
        // Becomes empty when the object is destroyed, so the cleanup can tell whether the row has
        // already removed the holder; the plain pointer could not.
        Ref<GameObject> leftover = holder;
        // Overlaps the target from the start and sits under a holder, which gives the parent rows
        // something to switch.
        BoxCollider2D* mover = box("Mover", {0.5f, 0}, {1, 1}, holder);
        BoxCollider2D* target = box("Target", {0, 0});
        target->setIsTrigger(true);
        engine.step();
        EXPECT_EQ(take(), (Lines{"Mover trigger+ Target", "Target trigger+ Mover"}));

        k.off(engine, *mover);
        engine.step();
        EXPECT_EQ(take(), k.exits);
        // The pair itself must be forgotten, not just reported as ended, or switching on again
        // could not begin a new contact.
        EXPECT_EQ(physics.touchingPairCount(), 0u);
        engine.runFrames(2);
        EXPECT_TRUE(take().empty());

        if (k.on) {
            k.on(*mover);
            engine.step();
            // Sorted, because here only the set of events matters and not which side hears first.
            EXPECT_EQ(takeSorted(), (Lines{"Mover trigger+ Target", "Target trigger+ Mover"}));
        }
        if (leftover) engine.destroy(leftover.get());
        engine.destroy(&target->gameObject());
        engine.step();
        // Throws away the exits caused by the teardown, which would otherwise show up in the next
        // row.
        take();
    }
}

TEST_F(ContactTest, InactiveObjectsHaveNoContactsUntilActivated) {
    GameObject* parent = engine.createObject("Parent");
    parent->setActive(false);
    box("Hidden", {0, 0}, {1, 1}, parent);
    BoxCollider2D* self = box("Asleep", {0, 0.5f});
    // Inactive by its own flag, while Hidden is inactive only through its parent; both must stay
    // out.
    self->gameObject().setActive(false);
    box("Probe", {0.5f, 0.25f});
    engine.runFrames(3);
    EXPECT_TRUE(take().empty());
    // Only Probe is counted: inactive colliders are not merely silent but absent.
    EXPECT_EQ(physics.colliderCount(), 1u);

    parent->setActive(true);
    engine.step();
    // Asleep lies close by but is still inactive, so it must not appear yet.
    EXPECT_EQ(takeSorted(), (Lines{"Hidden collision+ Probe", "Probe collision+ Hidden"}));
    self->gameObject().setActive(true);
    engine.step();
    // Asleep meets both others at once, giving two contacts and four lines. Hidden and Probe were
    // already touching and report nothing new.
    EXPECT_EQ(takeSorted(), (Lines{"Asleep collision+ Hidden", "Asleep collision+ Probe", "Hidden collision+ Asleep",
                            "Probe collision+ Asleep"}));
}

// A handler that switches the other side off (as a level collecting an item does): the
// other side still hears of the contact, then both hear it end.
class SwitchOtherOff : public Component {
public:
    void onTriggerEnter(Collider2D& other) override { other.setEnabled(false); }
};

TEST_F(ContactTest, SwitchingOffInsideAnEnterStillPairsEveryEnterWithAnExit) {
    BoxCollider2D* collector = box("Collector", {5, 0});
    collector->gameObject().addComponent<SwitchOtherOff>();
    BoxCollider2D* item = box("Item", {0, 0});
    item->setIsTrigger(true);
    engine.step();
    moveTo(collector, {0.5f, 0});
    engine.step();
    // All four lines belong to one step. Collector's handler disables Item before Item has been
    // told, yet Item still gets its enter, and both exits follow the enters.
    EXPECT_EQ(take(), (Lines{"Collector trigger+ Item", "Item trigger+ Collector", "Collector trigger- Item",
                             "Item trigger- Collector"}));
    engine.runFrames(2);
    EXPECT_TRUE(take().empty());
    // The item stays out of the world, so the overlap that still exists does not start a second
    // contact.
    EXPECT_FALSE(item->isInWorld());
}

TEST_F(ContactTest, OutlinesOfEveryKindTouchWhereTheyOverlap) {
    // An L: the notch at the top right is empty. A concave outline must not be filled in.
    const std::vector<Vec2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    struct Case {
        const char* what;
        Vec3 probe;  // a circle of radius 0.2
        bool touches;
    };
    // The notch row tells a true outline from a filled one. Filling would add the edge x + y = 3,
    // and the probe's centre at (1.6, 1.6) is only about 0.14 beyond it, less than its radius of
    // 0.2. The real arms end at 1, while the probe reaches down only to 1.4.
    const Case cases[] = {
        {"in the lower arm", {1.6f, 0.5f}, true},
        {"in the upper arm", {0.5f, 1.6f}, true},
        {"in the notch", {1.6f, 1.6f}, false},
        {"outside", {2.5f, 0.5f}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto* poly = place<PolygonCollider2D>("L", {0, 0});
        poly->setPoints(ell);
        auto* probe = place<CircleCollider2D>("Probe", k.probe);
        probe->setRadius(0.2f);
        engine.step();
        // A contact gives two lines, one for each side.
        EXPECT_EQ(take().size(), k.touches ? 2u : 0u);
        engine.destroy(&poly->gameObject());
        engine.destroy(&probe->gameObject());
        engine.step();
        take();
    }
}

TEST_F(ContactTest, CollidersFollowTheirObjectsWorldPose) {
    struct Case {
        const char* what;
        void (*pose)(GameObject& parent, BoxCollider2D& c);
        bool touches;  // with a small box at (1.5, 0)
    };
    // The small box covers x from 1.3 to 1.7. The wide one reaches x = 2 when moved or offset by
    // 1, 3 when its parent is scaled by 3, and 1.5 when its size grows to 3, but only 0.25 when
    // turned upright.
    const Case cases[] = {
        {"as placed", [](GameObject&, BoxCollider2D&) {}, false},
        {"parent moved", [](GameObject& p, BoxCollider2D&) { p.transform().setPosition({1, 0}); }, true},
        {"parent scaled", [](GameObject& p, BoxCollider2D&) { p.transform().setLocalScale({3, 1, 1}); }, true},
        {"turned upright", [](GameObject& p, BoxCollider2D&) { p.transform().setLocalRotationZ(90); }, false},
        {"size grown", [](GameObject&, BoxCollider2D& c) { c.setSize({3, 0.5f}); }, true},
        {"offset", [](GameObject&, BoxCollider2D& c) { c.setOffset({1, 0}); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GameObject* parent = engine.createObject("Parent");
        BoxCollider2D* wide = box("Wide", {0, 0}, {2, 0.5f}, parent);
        BoxCollider2D* small = box("Small", {1.5f, 0}, {0.4f, 0.4f});
        engine.step();
        take();  // a box reaching to x = 1 does not touch one starting at 1.3
        // Most poses change only the parent, so the collider has to notice a move made above it
        // and not on its own object.
        k.pose(*parent, *wide);
        engine.step();
        EXPECT_EQ(take().size(), k.touches ? 2u : 0u);
        engine.destroy(parent);
        engine.destroy(&small->gameObject());
        engine.step();
        take();
    }
}

TEST_F(ContactTest, ReshapingWhileTouchingNeitherEndsNorRepeatsTheContact) {
    BoxCollider2D* a = box("A", {0, 0});
    box("B", {0.8f, 0});
    engine.step();
    EXPECT_EQ(take().size(), 2u);
    // A then reaches 0.75 from its centre, and 0.9 after the scaling below, so the overlap never
    // breaks while the shape is replaced twice.
    a->setSize({1.5f, 1});
    engine.step();
    a->transform().setLocalScale({1.2f, 1.2f, 1});
    engine.step();
    EXPECT_TRUE(take().empty());
    // The scale of 1.2 still applies, so the box is 0.24 wide and reaches just 0.12 from its
    // centre.
    a->setSize({0.2f, 0.2f});  // now too small to reach B
    engine.step();
    EXPECT_EQ(take(), (Lines{"A collision- B", "B collision- A"}));
}

TEST_F(ContactTest, CollidersOfOneObjectNeverTouchEachOther) {
    BoxCollider2D* a = box("A", {0, 0});
    a->gameObject().addComponent<CircleCollider2D>();
    engine.runFrames(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(ContactTest, CollidersMadeBeforeThePhysicsSystemJoinIt) {
    // Declared before the engine, so it is destroyed after it and the logs never hold a pointer to
    // a vector that is gone.
    std::vector<std::string> lines;
    Engine other;
    // Puts the pointer far from the two boxes, so it is over neither of them.
    other.input().queuePointerMove({-10000, -10000});
    for (const char* name : {"A", "B"}) {
        GameObject* g = other.createObject(name);
        g->addComponent<BoxCollider2D>();
        g->addComponent<EventLog>()->log = &lines;
    }
    // Added only after both colliders exist, so the system has to find those already there and not
    // just hear of new ones.
    PhysicsSystem& late = other.addSystem<PhysicsSystem>();
    other.step();
    EXPECT_EQ(late.colliderCount(), 2u);
    EXPECT_EQ(lines, (Lines{"A collision+ B", "B collision+ A"}));
    lines.clear();
}

TEST_F(ContactTest, TemplatesCreateColliders) {
    Template t = testsupport::templateFromText(R"({"name":"Root","children":[
        {"name":"Box","position":[0,0],"components":[{"type":"BoxCollider2D","size":[2,1],"isTrigger":true,"offset":[0.5,0]}]},
        {"name":"Poly","position":[0,0],"components":[{"type":"PolygonCollider2D","points":[[0,0],[1,0],[0,1]]}]},
        {"name":"Ball","position":[0,0],"components":[{"type":"CircleCollider2D","radius":0.25}]}]})");
    GameObject* root = engine.instantiateOrThrow(t);
    auto* b = root->find("Box")->getComponent<BoxCollider2D>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isTrigger());
    EXPECT_EQ(b->size(), Vec2(2, 1));
    EXPECT_EQ(b->offset(), Vec2(0.5f, 0));
    // Size 2 by 1 with an offset of 0.5 covers x from -0.5 to 1.5. Without the offset it would be
    // -1 to 1, and this check and the next would both come out the other way round.
    EXPECT_TRUE(b->overlapPoint({1.4f, 0.4f}));
    EXPECT_FALSE(b->overlapPoint({-0.6f, 0}));
    EXPECT_EQ(root->find("Poly")->getComponent<PolygonCollider2D>()->points().size(), 3u);
    EXPECT_FLOAT_EQ(root->find("Ball")->getComponent<CircleCollider2D>()->radius(), 0.25f);
    // The colliders are counted as soon as the template is instantiated; no step has run.
    EXPECT_EQ(physics.colliderCount(), 3u);
}

}  // namespace
}  // namespace physicstest
