/*
 * Implements the scene tree: transforms that convert between local and world space through their
 * parent chain, and objects that own their children and components. World values are computed on
 * demand by climbing to the root, never stored, so moving a parent needs no update below it.
 * Parents hold children by unique_ptr, while a root inside an engine is held by that engine;
 * reparenting hands this ownership over. An object without an engine works as plain data: it
 * counts as inactive and reports no changes.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cmath>

#include "platform/base/assert.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace platform {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Positive degrees turn x towards y: (1, 0) by 90 becomes (0, 1).
Vec3 rotateZ(Vec3 p, float degrees) {
    if (degrees == 0) return p;
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

}  // namespace

// --- Transform ---------------------------------------------------------------------------

void Transform::changed() {
    if (Engine* engine = owner_.engine_) engine->noteSceneChange();
}

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform() : nullptr; }
int Transform::childCount() const { return owner_.childCount(); }
Transform& Transform::child(int index) const {
    WOBBLE_ASSERT(index >= 0 && index < owner_.childCount(), "child index out of range");
    return owner_.child(index)->transform();
}

// Scale, then rotate, then move, then the same in the parent. With scale 2, rotation 90 and
// position (5, 0), local (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vec3 p = rotateZ(scaled, localEuler_.z) + localPosition_;
    const Transform* up = parent();
    return up ? up->transformPoint(p) : p;
}

// Undoes transformPoint in the opposite order, outermost parent first: (5, 2) from the example
// there goes back through (0, 2) and (2, 0) to (1, 0).
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* up = parent();
    Vec3 p = up ? up->inverseTransformPoint(world) : world;
    p = rotateZ(p - localPosition_, -localEuler_.z);
    // A flattened axis cannot be inverted; 0 stands in for it and keeps infinities out of the
    // stored positions.
    auto div = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

Vec3 Transform::position() const {
    const Transform* up = parent();
    return up ? up->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 worldPosition) {
    const Transform* up = parent();
    assign(localPosition_, up ? up->inverseTransformPoint(worldPosition) : worldPosition);
}

float Transform::rotationZ() const {
    const Transform* up = parent();
    return localEuler_.z + (up ? up->rotationZ() : 0.0f);
}

Vec3 Transform::eulerAngles() const {
    const Transform* up = parent();
    return up ? up->eulerAngles() + localEuler_ : localEuler_;
}

void Transform::setEulerAngles(Vec3 worldEuler) {
    const Transform* up = parent();
    // World angles are plain sums along the chain, so the local part is a difference: world 90
    // under a parent at 30 stores 60.
    assign(localEuler_, up ? worldEuler - up->eulerAngles() : worldEuler);
}

Vec3 Transform::lossyScale() const {
    const Transform* up = parent();
    if (!up) return localScale_;
    Vec3 s = up->lossyScale();
    return {s.x * localScale_.x, s.y * localScale_.y, s.z * localScale_.z};
}

// --- GameObject --------------------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)) {}

// Left to the compiler, members would go in reverse order of declaration, components before
// children.
GameObject::~GameObject() {
    // Children and components go first, while this object is still whole.
    children_.clear();
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return engine_ != nullptr;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes, since the engine needs the earlier state to tell whether
    // anything switched; under an inactive parent nothing does.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    if (engine_) engine_->onActiveChanged(*this, was);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

GameObject* GameObject::find(const std::string& path) const {
    if (path.empty() || path == ".") return const_cast<GameObject*>(this);
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    // Each path part matches direct children only. Siblings may share a name: for "A/B", a first
    // "A" without a "B" is passed over and the next "A" is tried.
    for (auto& c : children_) {
        if (c->name != head) continue;
        if (slash == std::string::npos) return c.get();
        if (GameObject* hit = c->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == this) return;  // would make a cycle
    WOBBLE_ASSERT(!newParent || !newParent->engine_ || !engine_ || newParent->engine_ == engine_,
                  "an object moved under a parent in another engine");
    if (engine_) engine_->noteSceneChange();
    // Pose and activity must be read while the old parent is still linked, as they depend on its
    // chain.
    Vec3 worldPos = transform_.position();
    Vec3 worldEuler = transform_.eulerAngles();
    bool was = activeInHierarchy();

    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
        WOBBLE_ASSERT(it != siblings.end(), "an object missing from its parent's children");
        self = std::move(*it);
        siblings.erase(it);
    } else if (engine_) {
        self = engine_->releaseRoot(*this);
    }
    parent_ = newParent;
    if (newParent) {
        // A detached object has no owner in the tree, so the new parent takes it over from here;
        // its creator must no longer own it.
        if (!self) self.reset(this);
        newParent->children_.push_back(std::move(self));
        if (newParent->engine_ && !engine_) attachEngine(newParent->engine_);
    } else if (engine_ && self) {
        engine_->adopt(std::move(self));
    } else {
        (void)self.release();  // detached object owned by its creator
    }
    // Runs after parent_ is switched, because the setters convert through the new parent. Without
    // it the local values stay and the object may jump on screen.
    if (keepWorldPose) {
        transform_.setPosition(worldPos);
        transform_.setEulerAngles(worldEuler);
    }
    // A detached object counted as inactive, so joining an active parent shows up here as a
    // change.
    if (engine_ && was != activeInHierarchy()) engine_->onActiveChanged(*this, was);
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

// Starts with the root's own name, whereas find() starts below the object it is called on.
std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before the engine hears of the component, so it can already reach its
    // object.
    c->owner_ = this;
    components_.push_back(std::move(component));
    if (engine_) engine_->onComponentAdded(*c);
    return c;
}

Component* GameObject::getComponentByTypeName(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

// Only passes the pointer down the tree; callers report the change in activity themselves.
void GameObject::attachEngine(Engine* engine) {
    engine_ = engine;
    for (auto& c : children_) c->attachEngine(engine);
}

}  // namespace platform
