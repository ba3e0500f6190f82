#pragma once
// Scene objects: name, tag, active flag, parent and ordered children, a 2D transform
// (position, z rotation, scale) and the components attached to it.
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Component;
class Engine;
class GameObject;

// Position, Euler angles (degrees; only z turns the picture) and scale, local to the parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // Every change is counted by the object's engine (what is drawn may follow it).
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { assign(localPosition_, p); }
    void setLocalEulerAngles(Vec3 e) { assign(localEuler_, e); }
    float localRotationZ() const { return localEuler_.z; }
    void setLocalRotationZ(float degrees) { assign(localEuler_, Vec3{localEuler_.x, localEuler_.y, degrees}); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { assign(localScale_, s); }

    // World space, through the parent chain.
    Vec3 position() const;
    void setPosition(Vec3 worldPosition);
    float rotationZ() const;
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 worldEuler);
    Vec3 lossyScale() const;

    Vec3 transformPoint(Vec3 local) const;         // local -> world
    Vec3 inverseTransformPoint(Vec3 world) const;  // world -> local

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;
    int childCount() const;
    Transform& child(int index) const;

private:
    // Bit for bit: a value written again is no change, and -0 against 0 still is one.
    void assign(Vec3& field, Vec3 value) {
        if (std::memcmp(&field, &value, sizeof value) == 0) return;
        field = value;
        changed();
    }
    void changed();

    GameObject& owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
};

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Switching activity runs enable/disable callbacks (and creation callbacks the first time).
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    // Depth-first search by name below this object; `path` may be "A/B/C".
    GameObject* find(const std::string& path) const;
    // Moves this object under `newParent` (null: to the scene root). Keeps the world pose if asked.
    void setParent(GameObject* newParent, bool keepWorldPose = false);
    int siblingIndex() const;
    std::string path() const;  // "Root/Child/Leaf"

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* addComponent(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const {
        // A final class is found by its exact type: far cheaper than a dynamic_cast per
        // component, and layout code asks for its UI rect up every parent chain.
        if constexpr (std::is_final_v<T>) {
            // Spelled as a type that depends on T, so that Component need only be complete
            // where this is used (clang checks a non-dependent typeid at the definition).
            using Base = std::conditional_t<true, const Component, T>;
            for (auto& c : components_)
                if (typeid(*static_cast<Base*>(c.get())) == typeid(T)) return static_cast<T*>(c.get());
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;
    Component* getComponentByTypeName(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isDestroyPending() const { return destroyPending_; }
    Engine* engine() const { return engine_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class TreeBuilder;

    void attachEngine(Engine* engine);

    Transform transform_{*this};
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool keptAcrossLoads_ = false;
    GameObject* parent_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& c : children_) c->getComponentsInChildren<T>(out, includeInactive);
}

// Shows or hides a scene's referenced object; an unset or destroyed one is left alone.
inline void setShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->setActive(shown);
}

}  // namespace platform
