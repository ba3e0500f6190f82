/*
 * Turns box, polygon and circle outlines into Box2D fixtures and ties each collider's enabled
 * state to the physics system. Changing the offset, size, points or radius only marks the shape as
 * changed; buildFixtures later works from the stored values and the scale it is handed. Each
 * buildFixtures first brings its outline into world units, then adds nothing if the result is too
 * small, too large or NaN. Enabling attaches the collider when the engine has a physics system,
 * and disabling detaches it, so system_ being set tells the other methods that it is attached.
 */
#include "platform/physics/collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/convex_pieces.h"
#include "platform/physics/physics_system.h"

namespace platform {
namespace {

// Smaller outlines make no fixture: Box2D welds corners closer than its slop.
constexpr float kMinExtent = b2_linearSlop;
constexpr float kMinPieceArea = 1e-5f;
// Larger ones make none either: Box2D's mass and inertia (extent to the fourth power) pass
// a float's range near 1e9 and its assertions abort the game. A level is a few units wide.
constexpr float kMaxExtent = 1e6f;

// Both comparisons are false for NaN, so a NaN extent is turned down like one out of range.
bool withinExtent(float v) { return v >= kMinExtent && v <= kMaxExtent; }
bool withinReach(Vec2 v) { return std::fabs(v.x) <= kMaxExtent && std::fabs(v.y) <= kMaxExtent; }

Vec2 scaled(Vec2 v, Vec2 scale) { return {v.x * scale.x, v.y * scale.y}; }

// A convex piece as Box2D will keep it: near corners merged, at least a sliver of area.
bool toBox2dPolygon(const std::vector<Vec2>& piece, b2PolygonShape& shape) {
    b2Vec2 corners[b2_maxPolygonVertices];
    int count = 0;
    for (Vec2 p : piece) {
        b2Vec2 v(p.x, p.y);
        bool near = false;
        // Compared with every corner kept so far, not just the previous one, so a last corner that
        // closes back onto the first is merged too. This comes before the count check, so a
        // duplicate after the eighth corner does not reject the piece.
        for (int i = 0; i < count && !near; ++i) near = b2DistanceSquared(v, corners[i]) < kMinExtent * kMinExtent;
        if (near) continue;
        if (count == b2_maxPolygonVertices) return false;
        corners[count++] = v;
    }
    if (count < 3) return false;
    float twiceArea = 0;
    for (int i = 0; i < count; ++i) twiceArea += b2Cross(corners[i], corners[(i + 1) % count]);
    // Either winding passes, and the negated test also rejects NaN. Corners (0,0), (1,0),
    // (0.5,0.00001) are far enough apart to stay, but their area of 0.000005 is below the minimum.
    if (!(std::fabs(twiceArea) * 0.5f > kMinPieceArea)) return false;
    shape.Set(corners, count);
    return true;
}

}  // namespace

// --- Collider2D --------------------------------------------------------------------------

Collider2D::~Collider2D() {
    // No exits are asked for here: the derived part of the collider is already gone.
    if (system_) system_->detach(*this, false);
}

void Collider2D::setOffset(Vec2 offset) {
    if (offset == offset_) return;
    offset_ = offset;
    markShapeChanged();
}

bool Collider2D::overlapPoint(Vec2 worldPoint) const { return system_ && system_->contains(*this, worldPoint); }

void Collider2D::onEnable() {
    if (system_) return;
    if (PhysicsSystem* physics = engine().system<PhysicsSystem>()) physics->attach(*this);
}

void Collider2D::onDisable() {
    if (system_) system_->detach(*this, true);
}

void Collider2D::onDestroy() {
    // The exits of its contacts must reach the other side while this collider still exists.
    if (PhysicsSystem* physics = engine().system<PhysicsSystem>()) physics->dispatchContactEvents();
}

// --- BoxCollider2D -----------------------------------------------------------------------

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) {
    describeCollider(t);
    t.field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::setSize(Vec2 size) {
    if (size == size_) return;
    size_ = size;
    markShapeChanged();
}

void BoxCollider2D::buildFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) const {
    // These are half extents, so the limits apply to half the side. A negative scale mirrors the
    // offset but leaves the size positive.
    float hx = std::fabs(size_.x * scale.x) * 0.5f;
    float hy = std::fabs(size_.y * scale.y) * 0.5f;
    Vec2 centre = scaled(offset(), scale);
    if (!withinExtent(hx) || !withinExtent(hy) || !withinReach(centre)) return;
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, b2Vec2(centre.x, centre.y), 0);
    b2FixtureDef def = base;
    def.shape = &shape;
    // CreateFixture clones the shape, so the local one may go out of scope afterwards.
    body.CreateFixture(&def);
}

// --- PolygonCollider2D -------------------------------------------------------------------

void PolygonCollider2D::describe(TypeBuilder<PolygonCollider2D>& t) {
    describeCollider(t);
    t.field("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::setPoints(std::vector<Vec2> points) {
    // Points are not compared with the old ones, so every call causes a rebuild.
    points_ = std::move(points);
    markShapeChanged();
}

void PolygonCollider2D::buildFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) const {
    std::vector<Vec2> outline;
    outline.reserve(points_.size());
    for (Vec2 p : points_) {
        // The offset is added before scaling: point 1 with offset 1 at scale 2 lands on 4. One
        // corner out of reach drops the whole outline.
        Vec2 q = scaled(p + offset(), scale);
        if (!withinReach(q)) return;  // NaN fails too
        outline.push_back(q);
    }
    std::vector<std::vector<Vec2>> pieces;
    splitIntoConvexPieces(outline, pieces, b2_maxPolygonVertices);
    for (const auto& piece : pieces) {
        b2PolygonShape shape;
        // A sliver is skipped on its own; the other pieces still become fixtures.
        if (!toBox2dPolygon(piece, shape)) continue;
        b2FixtureDef def = base;
        def.shape = &shape;
        body.CreateFixture(&def);
    }
}

// --- CircleCollider2D --------------------------------------------------------------------

void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& t) {
    describeCollider(t);
    t.field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::setRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    markShapeChanged();
}

void CircleCollider2D::buildFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) const {
    // A circle cannot become an ellipse, so radius 0.5 at scale (2,-3) gives 1.5, while the centre
    // is scaled on each axis separately.
    float r = std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    Vec2 centre = scaled(offset(), scale);
    if (!withinExtent(r) || !withinReach(centre)) return;
    b2CircleShape shape;
    shape.m_p = b2Vec2(centre.x, centre.y);
    shape.m_radius = r;
    b2FixtureDef def = base;
    def.shape = &shape;
    body.CreateFixture(&def);
}

}  // namespace platform
