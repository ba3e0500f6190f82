// Ray casts and point queries: nearest hit, rays that start inside, length limits,
// switched-off colliders, pick order, and the Physics2D calls of game code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics_fixture.h"
#include "platform/physics/physics2d.h"

namespace physicstest {
namespace {

// Each test starts from the same small scene, which the fixture builds and runs for one frame,
// then queries it through the physics system, through a collider's own point test or through
// Physics2D. Tests that need overlapping, rotated or huge shapes add them around that scene. Apart
// from the oversized shapes, changes are queried without another frame in between, so the
// expectations also require moves, scaling and switching to take effect at once. Expected numbers
// follow from box centres plus or minus half their size.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

class QueryTest : public PhysicsTest {
protected:
    // Near spans y 0.5 to 1.5 and Far y -2.5 to -1.5, both across x = 0, so the origin lies free
    // between them. The walls sit at different heights so that a horizontal ray at y = 5 or y = 7
    // can meet only one of them. Moving any of these boxes changes distances expected in several
    // tests.
    void SetUp() override {
        // A column of unit boxes (Near over Far, a trigger beside them) and, further up,
        // two walls for the short horizontal rays.
        box("Near", {0, 1});
        box("Far", {0, -2});
        box("Sensor", {3, 0})->setIsTrigger(true);
        box("WallAt1.9", {2.4f, 5});  // left edge 1.9 right of x = 0
        box("WallAt2.1", {2.6f, 7});  // left edge 2.1 right of x = 0
        engine.step();
    }
    // The name must exist, since the lookup result is dereferenced unchecked. It is also used
    // while the object is deactivated, so it relies on findByPath returning inactive objects too.
    Collider2D* named(const std::string& name) { return engine.findByPath(name)->getComponent<Collider2D>(); }
};

TEST_F(QueryTest, RaysHitTheNearestColliderOnTheirWay) {
    struct Case {
        const char* what;
        Vec2 origin, direction;
        float maxDistance;
        const char* hit;  // null: nothing
        // Measured in world units whatever the length of the direction: {0, -7} from the origin
        // still reaches Far's top edge at 1.5. A ray that starts inside a collider reports 0.
        float distance;
    };
    const Case cases[] = {
        {"down from above", {0, 3}, {0, -1}, kNoLimit, "Near", 1.5f},
        {"down from inside", {0, 1.2f}, {0, -1}, kNoLimit, "Near", 0},
        {"down from between", {0, 0}, {0, -1}, kNoLimit, "Far", 1.5f},
        {"down, unnormalised", {0, 0}, {0, -7}, kNoLimit, "Far", 1.5f},
        {"down, too short", {0, 0}, {0, -1}, 1.4f, nullptr, 0},
        {"down past everything", {0, -3}, {0, -1}, kNoLimit, nullptr, 0},
        {"into a trigger", {1, 0}, {1, 0}, kNoLimit, "Sensor", 1.5f},
        {"2 units, wall at 1.9", {0, 5}, {1, 0}, 2.0f, "WallAt1.9", 1.9f},
        {"2 units, wall at 2.1", {0, 7}, {1, 0}, 2.0f, nullptr, 0},
        {"unbounded, wall at 2.1", {0, 7}, {1, 0}, kNoLimit, "WallAt2.1", 2.1f},
        {"away from everything", {0, 3}, {0, 1}, kNoLimit, nullptr, 0},
        {"no direction, outside", {0, 3}, {0, 0}, kNoLimit, nullptr, 0},
        {"no direction, inside", {0, 1}, {0, 0}, kNoLimit, "Near", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RaycastHit2D hit = physics.raycast(k.origin, k.direction, k.maxDistance);
        if (!k.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        // Stops the whole test on a miss, because the next line dereferences the collider.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject().name, k.hit);
        EXPECT_NEAR(hit.distance, k.distance, 1e-4f);
        // A zero direction has no unit vector and dividing by its length would spoil the expected
        // point, so the hit is then expected at the origin of the ray.
        Vec2 unit = k.direction.length() > 0 ? k.direction * (1 / k.direction.length()) : Vec2{};
        Vec2 expected = k.origin + unit * k.distance;
        EXPECT_NEAR(hit.point.x, expected.x, 1e-4f);
        EXPECT_NEAR(hit.point.y, expected.y, 1e-4f);
    }
}

TEST_F(QueryTest, SwitchedOffCollidersAreNotSeen) {
    struct Case {
        const char* what;
        // Plain function pointers suffice because the lambdas capture nothing. Each case must undo
        // its own change, as the next one uses the same Near box.
        void (*off)(GameObject&);
        void (*on)(GameObject&);
    };
    const Case cases[] = {
        {"component disabled", [](GameObject& g) { g.getComponent<Collider2D>()->setEnabled(false); },
         [](GameObject& g) { g.getComponent<Collider2D>()->setEnabled(true); }},
        {"object deactivated", [](GameObject& g) { g.setActive(false); }, [](GameObject& g) { g.setActive(true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GameObject& near = named("Near")->gameObject();
        k.off(near);
        RaycastHit2D hit = physics.raycast({0, 3}, {0, -1});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject().name, "Far");
        // With Near out of the way the ray runs from y = 3 to Far's top edge at -1.5, which is 4.5
        // units.
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
        EXPECT_EQ(physics.overlapPoint({0, 1}), nullptr);
        EXPECT_FALSE(named("Near")->overlapPoint({0, 1}));
        k.on(near);
        EXPECT_EQ(physics.raycast({0, 3}, {0, -1}).collider, named("Near"));
        EXPECT_EQ(physics.overlapPoint({0, 1}), named("Near"));
    }
}

// No frame runs between the changes and the queries. The moved unit box reaches 10.5 and so covers
// 10.4; scaled by 4 it reaches 12 and covers 11.9.
TEST_F(QueryTest, QueriesSeeMovesMadeSinceTheLastStep) {
    Collider2D* near = named("Near");
    near->transform().setPosition({10, 10});
    EXPECT_EQ(physics.raycast({0, 3}, {0, -1}).collider, named("Far"));
    EXPECT_EQ(physics.overlapPoint({10.4f, 10.4f}), near);
    near->transform().setLocalScale({4, 4, 1});
    EXPECT_EQ(physics.overlapPoint({11.9f, 11.9f}), near);
}

TEST_F(QueryTest, PointQueriesFollowRotationScaleAndOffset) {
    struct Case {
        const char* what;
        Vec2 point;
        bool inside;
    };
    // A thin bar 2 x 0.2, turned upright and moved along its own axis, under a parent scaled twice.
    GameObject* parent = engine.createObject("Parent");
    parent->transform().setPosition({-5, 0});
    parent->transform().setLocalScale({2, 2, 1});
    BoxCollider2D* bar = box("Bar", {0, 0}, {2, 0.2f}, parent);
    // The helper places the bar in world coordinates, so it is put back on the parent's origin at
    // {-5, 0} here.
    bar->transform().setLocalPosition({0, 0});
    bar->transform().setLocalRotationZ(90);
    // The bar is now 4 long and 0.4 wide in world units, centred on {-5, 1}: it spans y -1 to 3
    // and x -5.2 to -4.8, which the points below probe just inside and outside.
    bar->setOffset({0.5f, 0});  // along the bar: up once turned, 1 unit after the parent's scale
    const Case cases[] = {
        {"centre of the bar", {-5, 1}, true},
        {"upper end", {-5, 2.9f}, true},
        {"beyond the upper end", {-5, 3.1f}, false},
        {"lower end", {-5, -0.9f}, true},
        {"beyond the lower end", {-5, -1.1f}, false},
        {"beside, within the scaled width", {-4.85f, 1}, true},
        {"beside, outside", {-4.7f, 1}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(physics.overlapPoint(k.point) == bar, k.inside);
        EXPECT_EQ(bar->overlapPoint(k.point), k.inside);
    }
}

TEST_F(QueryTest, OverlappingCollidersArePickedNearestTheCameraThenTopmost) {
    GameObject* group = engine.createObject("Group");
    BoxCollider2D* under = box("Under", {-5, -5}, {1, 1}, group);
    BoxCollider2D* over = box("Over", {-5, -5}, {1, 1}, group);  // later sibling: drawn on top
    BoxCollider2D* inner = box("Inner", {-5, -5}, {0.5f, 0.5f}, &under->gameObject());  // child of Under
    BoxCollider2D* front = box("Front", {-5, -5, -1}, {0.2f, 0.2f});                   // nearer the camera
    std::vector<Collider2D*> all;
    physics.overlapPointAll({-5, -5}, all);
    // Depth decides first, so Front leads. At equal depth the later sibling Over beats Under and
    // Under's child, and Inner comes before its own parent.
    EXPECT_EQ(all, (std::vector<Collider2D*>{front, over, inner, under}));
    EXPECT_EQ(physics.overlapPoint({-5, -5}), front);
    // This point is 0.2 from the centre: outside Front, which reaches 0.1, but inside Inner, which
    // reaches 0.25. Over therefore has to win by draw order.
    EXPECT_EQ(physics.overlapPoint({-5.2f, -5.2f}), over);
    // The ray starts inside three boxes, all at distance 0, and the tie is settled in the same
    // order as for points.
    EXPECT_EQ(physics.raycast({-5.2f, -5.2f}, {0, -1}).collider, over);
    over->setEnabled(false);
    EXPECT_EQ(physics.overlapPoint({-5.2f, -5.2f}), inner);
    EXPECT_EQ(physics.overlapPoint({-5.4f, -5.4f}), under);
    EXPECT_EQ(physics.overlapPoint({-6, -6}), nullptr);
}

TEST_F(QueryTest, GameCodeQueriesItsEnginesPhysics) {
    RaycastHit2D hit = Physics2D::raycast(engine, {0, 3}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, named("Near"));
    EXPECT_EQ(Physics2D::overlapPoint(engine, {0, -2}), named("Far"));
    // Starts with a stale entry to show that the query replaces the contents instead of appending.
    std::vector<Collider2D*> all{nullptr};
    Physics2D::overlapPointAll(engine, {3, 0}, all);
    EXPECT_EQ(all, (std::vector<Collider2D*>{named("Sensor")}));
    {
        Engine bare;  // another engine, without physics
        GameObject* lonely = bare.createObject("Lonely");
        lonely->transform().setPosition({0, 3});
        // The box covers the start of the ray below, so a miss there comes from the absent physics
        // system and not from an empty spot.
        lonely->addComponent<BoxCollider2D>();
        EXPECT_EQ(Physics2D::system(bare), nullptr);
        EXPECT_FALSE(Physics2D::raycast(bare, {0, 3}, {0, -1}));
        EXPECT_EQ(Physics2D::overlapPoint(bare, {0, 3}), nullptr);
        // The list still holds Sensor from above and must come back empty even without physics.
        Physics2D::overlapPointAll(bare, {0, 3}, all);
        EXPECT_TRUE(all.empty());
        EXPECT_EQ(Physics2D::system(engine), &physics) << "each engine keeps its own";
    }
    // Asked again once the other engine is destroyed, whose teardown must not disturb this one's
    // lookup.
    EXPECT_EQ(Physics2D::system(engine), &physics);
}

// Shapes too large for Box2D's float mass and inertia (a radius of 2e19 aborted the game on
// an assertion) make no fixture: no abort, nothing hit, the rest of the world as before.
TEST_F(QueryTest, ShapesPastTheWorldsReachMakeNoFixture) {
    CircleCollider2D* huge = place<CircleCollider2D>("HugeCircle", {0, 0, 0});
    // Squared, this radius is 4e38, beyond the largest float of about 3.4e38.
    huge->setRadius(2e19f);
    CircleCollider2D* scaled = place<CircleCollider2D>("ScaledCircle", {0, 0, 0});
    scaled->setRadius(1e4f);
    // The radius alone is moderate; only the scaled one, 1e20, is too large.
    scaled->transform().setLocalScale({1e16f, 1e16f, 1});
    BoxCollider2D* wide = box("WideBox", {0, 0}, {3e38f, 3e38f});
    BoxCollider2D* far = box("FarBox", {0, 0}, {1, 1});
    // The box itself is small, but inertia grows with the square of the distance from the body's
    // origin, and 1e30 squared overflows.
    far->setOffset({1e30f, 0});
    PolygonCollider2D* poly = place<PolygonCollider2D>("HugePolygon", {0, 0, 0});
    poly->setPoints({{-1e20f, -1e20f}, {1e20f, -1e20f}, {0, 1e20f}});
    BoxCollider2D* normal = box("Normal", {5, 5}, {1, 1});
    engine.runFrames(3);
    // Every oversized shape except FarBox would cover the origin if it had a fixture, and the
    // fixture's own boxes leave that point free.
    EXPECT_EQ(physics.overlapPoint({0, 0}), nullptr);
    EXPECT_EQ(physics.overlapPoint({5, 5}), normal);
    (void)huge;
    (void)wide;
}

}  // namespace
}  // namespace physicstest
