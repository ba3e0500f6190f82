/*
 * Mirrors object transforms into a Box2D world and turns its contact callbacks into engine events
 * in two stages. During a step the callbacks only change the pair list; `settle` then turns the
 * pairs into queued events, and component code runs from that queue, when the world is no longer
 * locked and may be changed. Queries synchronise the bodies first, so they see objects where they
 * are now and not where the last step left them. A collider's body, its pairs and its place in the
 * collider list belong together, and `attach` and `detach` keep them in step.
 */
#include "platform/physics/physics_system.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/physics/component_calls.h"

namespace platform {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Relies on `rebuildFixtures` storing the collider's address in every fixture it makes.
Collider2D* colliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }

// Fixtures containing a point, each collider once.
struct PointQuery : b2QueryCallback {
    b2Vec2 point;
    std::vector<Collider2D*>* out = nullptr;
    bool ReportFixture(b2Fixture* fixture) override {
        // The world query matches bounding boxes only, so the exact test decides. Returning true
        // keeps the query going.
        if (!fixture->TestPoint(point)) return true;
        Collider2D* c = colliderOf(fixture);
        // An outline cut into several pieces can report the same point more than once, for
        // instance on a shared edge.
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return true;
    }
};

// The nearest fixture along a segment.
struct NearestRay : b2RayCastCallback {
    Collider2D* hit = nullptr;
    b2Vec2 point{0, 0};
    // Box2D fractions run from 0 to 1, so the first fixture reported beats this.
    float fraction = 2;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& at, const b2Vec2&, float f) override {
        if (f < fraction) {
            fraction = f;
            hit = colliderOf(fixture);
            point = at;
        }
        return f;  // only nearer fixtures from now on
    }
};

int rootOrder(const GameObject& g) {
    if (Engine* e = g.engine()) {
        auto& roots = e->roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == &g) return static_cast<int>(i);
    }
    return -1;
}

int depthOf(const GameObject& g) {
    int d = 0;
    for (const GameObject* p = g.parent(); p; p = p->parent()) ++d;
    return d;
}

// Whether `a` comes after `b` in depth-first tree order (is drawn over it).
bool laterInTree(const GameObject& a, const GameObject& b) {
    const GameObject* x = &a;
    const GameObject* y = &b;
    // Both sides climb to equal depth, then together until they are siblings. With a = root/0/2
    // and b = root/1, a rises to root/0, and 0 > 1 is false, so b is later. The two objects must
    // differ: for one and the same object this would answer true.
    int dx = depthOf(a), dy = depthOf(b);
    for (; dx > dy; --dx) x = x->parent();
    if (x == &b) return true;  // a lies inside b
    for (; dy > dx; --dy) y = y->parent();
    if (y == &a) return false;  // b lies inside a
    while (x->parent() != y->parent()) x = x->parent(), y = y->parent();
    // Roots have no common parent, so their place in the engine's root list decides.
    if (!x->parent()) return rootOrder(*x) > rootOrder(*y);
    return x->siblingIndex() > y->siblingIndex();
}

int componentOrder(const Collider2D& c) {
    auto& list = c.gameObject().components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &c) return static_cast<int>(i);
    return -1;
}

}  // namespace

// The Box2D world with the bookkeeping of touching collider pairs. Box2D reports each
// touching fixture pair; a collider pair touches while any of its fixture pairs does, and
// its enter and exit are decided after the step, so that rebuilding a collider's fixtures
// while it touches something neither ends nor repeats the contact.
struct PhysicsSystem::World : b2ContactListener, b2ContactFilter {
    struct Pair {
        Collider2D* a;
        Collider2D* b;
        // Number of fixture pairs in contact: a concave outline of three triangles lying over a
        // box can count up to 3.
        int touching;
        bool trigger;
        bool announced;  // its enter is queued or delivered
    };
    struct Event {
        // References instead of raw pointers, because a collider may be gone by the time the event
        // is delivered.
        Ref<Collider2D> a, b;
        bool trigger;
        bool enter;
    };

    b2World world{b2Vec2(0, 0)};
    std::vector<Pair> pairs;
    std::vector<Event> events;
    bool dispatching = false;

    World() {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        world.SetAllowSleeping(false);  // bodies that never move would fall asleep and stop touching
        // Bodies are placed by SetTransform and get no velocity, so there is no motion to sweep.
        world.SetContinuousPhysics(false);
        pairs.reserve(32);
        events.reserve(32);
    }
    ~World() override {
        // `pairs` and `events` are destroyed before `world`, so it must not call back into them
        // while it goes down.
        world.SetContactListener(nullptr);
        world.SetContactFilter(nullptr);
    }

    Pair* find(const Collider2D* a, const Collider2D* b) {
        for (Pair& p : pairs)
            if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return &p;
        return nullptr;
    }

    void BeginContact(b2Contact* contact) override {
        Collider2D* a = colliderOf(contact->GetFixtureA());
        Collider2D* b = colliderOf(contact->GetFixtureB());
        // This also finds a pair whose count fell to 0 since the last step. A fixture rebuild
        // takes it from 1 to 0 and the next step back to 1; `settle` then sees an announced,
        // touching pair and queues nothing.
        if (Pair* p = find(a, b)) {
            ++p->touching;
            return;
        }
        // The earlier collider becomes `a`, which is the side that hears first on delivery.
        if (b->joinOrder_ < a->joinOrder_) std::swap(a, b);
        pairs.push_back(Pair{a, b, 1, a->isTrigger() || b->isTrigger(), false});
    }

    void EndContact(b2Contact* contact) override {
        Pair* p = find(colliderOf(contact->GetFixtureA()), colliderOf(contact->GetFixtureB()));
        // No pair is found when `detach` has already removed it.
        if (p && p->touching > 0) --p->touching;
    }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return &colliderOf(a)->gameObject() != &colliderOf(b)->gameObject();
    }

    // After a step: pairs that touch for the first time begin, pairs that stopped end.
    void settle() {
        // Kept pairs are moved forward in place and stay in order. A pair that stopped touching
        // before it was announced leaves without any event.
        size_t kept = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair& p = pairs[i];
            if (p.touching > 0) {
                if (!p.announced) {
                    p.announced = true;
                    events.push_back(Event{p.a, p.b, p.trigger, true});
                }
                pairs[kept++] = p;
            } else if (p.announced) {
                events.push_back(Event{p.a, p.b, p.trigger, false});
            }
        }
        pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(kept), pairs.end());
    }
};

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<World>()) {
    colliders_.reserve(64);
    scratch_.reserve(16);
}

PhysicsSystem::~PhysicsSystem() {
    for (Collider2D* c : colliders_) {
        // The colliders may outlive the system; with these cleared they no longer point to it or
        // to bodies that die with the world.
        c->system_ = nullptr;
        c->body_ = nullptr;
    }
}

// Counts announced pairs, so a contact shows up only once its enter has been queued.
std::size_t PhysicsSystem::touchingPairCount() const {
    return static_cast<std::size_t>(
        std::count_if(world_->pairs.begin(), world_->pairs.end(), [](const World::Pair& p) { return p.announced; }));
}

void PhysicsSystem::beforeUpdate(Engine& engine) {
    engine_ = &engine;
    attachExisting(engine);
    syncBodies();
    // One iteration each is enough: the fixtures are sensors and give the solver nothing to
    // resolve.
    world_->world.Step(engine.deltaTime(), 1, 1);
    world_->settle();
    dispatchContactEvents();
    pointer_.update(engine, *this);
}

// Colliders switched on before the system was installed.
void PhysicsSystem::attachExisting(Engine& engine) {
    // Runs once. Colliders that already have a system are skipped, so nothing is attached twice.
    if (scannedExisting_) return;
    scannedExisting_ = true;
    std::vector<Collider2D*> found;
    engine.findObjectsOfType<Collider2D>(found);
    for (Collider2D* c : found)
        if (!c->system_ && c->isActiveAndEnabled()) attach(*c);
}

// --- bodies ----------------------------------------------------------------------------

void PhysicsSystem::attach(Collider2D& collider) {
    if (collider.system_ == this) return;
    // A collider belongs to one system at a time; its exits are queued in the system it leaves.
    if (collider.system_) collider.system_->detach(collider, true);
    Transform& t = collider.transform();
    Vec2 position = t.position().xy();
    float rotation = t.rotationZ();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = toB2(position);
    def.angle = rotation * kDegToRad;
    def.allowSleep = false;
    def.gravityScale = 0;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    collider.body_ = world_->world.CreateBody(&def);
    collider.system_ = this;
    // A collider that is switched off and on gets a new, higher number and so hears after those
    // that stayed.
    collider.joinOrder_ = ++joined_;
    collider.syncedPosition_ = position;
    collider.syncedRotation_ = rotation;
    Vec3 s = t.lossyScale();
    rebuildFixtures(collider, {s.x, s.y});
    colliders_.push_back(&collider);
}

void PhysicsSystem::detach(Collider2D& collider, bool notify) {
    if (collider.system_ != this) return;
    auto& pairs = world_->pairs;
    // The index advances only when nothing was erased, since an erase moves the next pair into
    // this slot.
    for (size_t i = 0; i < pairs.size();) {
        World::Pair& p = pairs[i];
        if (p.a != &collider && p.b != &collider) {
            ++i;
            continue;
        }
        // Only announced pairs get an exit, which keeps enters and exits matched. The event is
        // just queued; `dispatchContactEvents` delivers it.
        if (notify && p.announced) world_->events.push_back(World::Event{p.a, p.b, p.trigger, false});
        pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Box2D reports the end of the body's contacts here; those pairs are gone already.
    if (collider.body_) world_->world.DestroyBody(collider.body_);
    collider.body_ = nullptr;
    collider.system_ = nullptr;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
}

void PhysicsSystem::syncBodies() {
    // Lets a query made before the first frame see colliders that were there already.
    if (!scannedExisting_ && engine_) attachExisting(*engine_);
    for (Collider2D* c : colliders_) syncBody(*c);
}

void PhysicsSystem::syncBody(Collider2D& c) {
    const Transform& t = c.transform();
    Vec3 s = t.lossyScale();
    Vec2 scale{s.x, s.y};
    // Scale is baked into the fixtures, so a change means rebuilding them; position and rotation
    // belong to the body and only need the transform below.
    if (c.shapeChanged_ || scale != c.syncedScale_) rebuildFixtures(c, scale);
    Vec2 position = t.position().xy();
    float rotation = t.rotationZ();
    // Compared with the values last copied from the object, so a collider at rest costs no
    // broad-phase update.
    if (position != c.syncedPosition_ || rotation != c.syncedRotation_) {
        c.body_->SetTransform(toB2(position), rotation * kDegToRad);
        c.syncedPosition_ = position;
        c.syncedRotation_ = rotation;
    }
}

// Destroying a fixture ends its contacts in Box2D, but the pairs stay with a lower count until the
// next `settle`. A query between two steps can therefore rebuild without causing exits.
void PhysicsSystem::rebuildFixtures(Collider2D& c, Vec2 scale) {
    while (b2Fixture* f = c.body_->GetFixtureList()) c.body_->DestroyFixture(f);
    b2FixtureDef def;
    def.isSensor = true;  // contacts without response; trigger or solid is our own call
    def.density = 1;
    def.friction = 0;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.buildFixtures(*c.body_, def, scale);
    c.syncedScale_ = scale;
    // Cleared even if the outline was degenerate and added nothing, so it is not rebuilt on every
    // sync.
    c.shapeChanged_ = false;
}

// --- contact events ----------------------------------------------------------------------

void PhysicsSystem::dispatchContactEvents() {
    World& w = *world_;
    if (w.dispatching) return;  // the running delivery picks up what is queued meanwhile
    w.dispatching = true;
    auto deliver = [](const Ref<Collider2D>& self, const Ref<Collider2D>& other, bool trigger, bool enter) {
        Collider2D* me = self.get();
        if (!me || !other) return;
        GameObject& object = me->gameObject();
        if (!enter && isBeingDestroyed(object)) return;
        callComponents(object, [&](Component& c) {
            // Looked up again for each component, because the callback before it may have
            // destroyed the other collider.
            Collider2D* o = other.get();
            if (!o) return;
            if (trigger) enter ? c.onTriggerEnter(*o) : c.onTriggerExit(*o);
            else enter ? c.onCollisionEnter(*o) : c.onCollisionExit(*o);
        });
    };
    // The size is read anew each round: a callback that switches a collider off appends exits, and
    // this same loop delivers them.
    for (size_t i = 0; i < w.events.size(); ++i) {
        World::Event e = w.events[i];  // a copy: delivery may queue more events
        deliver(e.a, e.b, e.trigger, e.enter);
        deliver(e.b, e.a, e.trigger, e.enter);
    }
    w.events.clear();
    w.dispatching = false;
}

// --- queries -----------------------------------------------------------------------------

bool PhysicsSystem::contains(const Collider2D& collider, Vec2 worldPoint) {
    if (collider.system_ != this || !collider.body_) return false;
    // Only the mirrored body state changes; syncing this one collider is enough for the test.
    Collider2D& c = const_cast<Collider2D&>(collider);
    syncBody(c);
    for (b2Fixture* f = c.body_->GetFixtureList(); f; f = f->GetNext())
        if (f->TestPoint(toB2(worldPoint))) return true;
    return false;
}

void PhysicsSystem::collectOverlaps(Vec2 point, std::vector<Collider2D*>& out) {
    out.clear();
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    syncBodies();
    PointQuery query;
    query.point = toB2(point);
    query.out = &out;
    // Gives the search box some width: point (2, 3) searches 1.999 to 2.001 by 2.999 to 3.001.
    // Hits are not widened, as PointQuery tests the exact point.
    constexpr float kPad = 0.001f;
    b2AABB box;
    box.lowerBound = b2Vec2(point.x - kPad, point.y - kPad);
    box.upperBound = b2Vec2(point.x + kPad, point.y + kPad);
    world_->world.QueryAABB(&query, box);
}

bool PhysicsSystem::pickedBefore(const Collider2D& a, const Collider2D& b) const {
    // Nothing comes before itself; std::sort needs this strict order.
    if (&a == &b) return false;
    float za = a.transform().position().z, zb = b.transform().position().z;
    if (za != zb) return za < zb;  // closer to the camera, which looks along +z
    const GameObject& ga = a.gameObject();
    const GameObject& gb = b.gameObject();
    // On one object the later component wins, matching the tree rule that later is on top.
    if (&ga == &gb) return componentOrder(a) > componentOrder(b);
    return laterInTree(ga, gb);
}

void PhysicsSystem::sortByPick(std::vector<Collider2D*>& list) const {
    std::sort(list.begin(), list.end(), [this](const Collider2D* a, const Collider2D* b) { return pickedBefore(*a, *b); });
}

Collider2D* PhysicsSystem::overlapPoint(Vec2 point) {
    // The shared scratch list saves an allocation per query; its content lasts only until the next
    // call.
    collectOverlaps(point, scratch_);
    Collider2D* best = nullptr;
    for (Collider2D* c : scratch_)
        if (!best || pickedBefore(*c, *best)) best = c;
    return best;
}

void PhysicsSystem::overlapPointAll(Vec2 point, std::vector<Collider2D*>& out) {
    collectOverlaps(point, out);
    sortByPick(out);
}

RaycastHit2D PhysicsSystem::raycast(Vec2 origin, Vec2 direction, float maxDistance) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return {};
    // Box2D's ray cast does not report a shape that contains the origin, so this asks for it
    // first. The call also syncs the bodies for the cast below, and it answers even when the
    // direction is zero.
    if (Collider2D* inside = overlapPoint(origin)) return RaycastHit2D{inside, origin, 0};
    float length = direction.length();
    if (!(length > 1e-12f) || !std::isfinite(length) || std::isnan(maxDistance)) return {};
    // Infinity becomes 10000 here; a zero or negative distance leaves on the next line.
    float reach = std::min(maxDistance, kUnboundedRayLength);
    if (!(reach > 0)) return {};
    Vec2 unit = direction * (1 / length);
    NearestRay ray;
    world_->world.RayCast(&ray, toB2(origin), toB2(origin + unit * reach));
    if (!ray.hit) return {};
    // `unit` has length 1, so fraction times reach is the distance: direction (0, 5) with
    // maxDistance 20 casts 20 units up, and a hit at fraction 0.25 is 5 away.
    return RaycastHit2D{ray.hit, {ray.point.x, ray.point.y}, ray.fraction * reach};
}

}  // namespace platform
