#pragma once
// 2D colliders: a box, polygon or circle outline on an object, in the object's local
// units (multiplied by its lossy scale, turned by its z rotation, moved by `offset`).
// While a collider is enabled on an active object the physics system gives it a body
// that follows the object; it then reports contacts, answers ray casts and point
// queries, and catches the pointer.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

class b2Body;
struct b2FixtureDef;

namespace platform {

class PhysicsSystem;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // A trigger reports onTriggerEnter/Exit; two solid colliders report onCollisionEnter/Exit.
    // Read when a contact begins; the contact keeps its kind until it ends.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger) { isTrigger_ = trigger; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);

    // Whether the world point lies inside the outline as it is now (false while switched off).
    bool overlapPoint(Vec2 worldPoint) const;
    // Whether the physics system currently holds a body for this collider.
    bool isInWorld() const { return body_ != nullptr; }

    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;

protected:
    template <class T>
    static void describeCollider(TypeBuilder<T>& t) {
        t.field("isTrigger", &Collider2D::isTrigger_);
        t.field("offset", &Collider2D::offset_);
    }
    // The outline changed: the body's fixtures are rebuilt before the next query or step.
    void markShapeChanged() { shapeChanged_ = true; }
    // Adds the outline as fixtures (copies of `base`) to `body`; `scale` multiplies object
    // units into world units. Adds nothing for a degenerate outline.
    virtual void buildFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) const = 0;

private:
    friend class PhysicsSystem;

    bool isTrigger_ = false;
    Vec2 offset_{};

    // Kept by the physics system while the collider is in its world.
    PhysicsSystem* system_ = nullptr;
    b2Body* body_ = nullptr;
    Vec2 syncedPosition_{};
    float syncedRotation_ = 0;
    Vec2 syncedScale_{};
    bool shapeChanged_ = true;
    unsigned long long joinOrder_ = 0;  // when it entered the world: contact sides hear in this order
};

// A rectangle of `size` centred on `offset`.
class BoxCollider2D : public Collider2D {
public:
    static void describe(TypeBuilder<BoxCollider2D>& t);
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

protected:
    void buildFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) const override;

private:
    Vec2 size_{1, 1};
};

// A closed outline through `points` (moved by `offset`). Convex outlines of up to eight
// corners become one fixture; longer convex ones are cut into fans, concave ones into
// triangles, and an outline that crosses itself is replaced by its convex hull.
class PolygonCollider2D : public Collider2D {
public:
    static void describe(TypeBuilder<PolygonCollider2D>& t);
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);

protected:
    void buildFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) const override;

private:
    std::vector<Vec2> points_;
};

// A circle of `radius` around `offset`; the radius grows with the larger scale axis.
class CircleCollider2D : public Collider2D {
public:
    static void describe(TypeBuilder<CircleCollider2D>& t);
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    void buildFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
