#pragma once
// Component classes by name. Each class declares its settings once, in
//
//   static void describe(platform::TypeBuilder<Scratch>& t) {
//       t.field("Scratch_Object", &Scratch::Scratch_Object);
//       t.method("Wait", &Scratch::Wait);
//   }
//
// and that one field list serves loading from scene and template data and binding the
// object references inside the tree. Named methods serve delayed calls and button wiring.
// Each layer registers its classes in one function (`registry.add<Scratch>("Scratch")`),
// called by the program before the first scene loads.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/field_codecs.h"
#include "platform/json/json_value.h"

namespace platform {

class Component;
struct PointerEvent;

// UI callbacks a component class overrides (bits of ComponentType::uiEvents), so the UI
// event dispatcher can bubble an event up to the first object that takes it.
enum UiEventBits : unsigned {
    kUiPointerDownEvent = 1u << 0,
    kUiPointerUpEvent = 1u << 1,
    kUiClickEvent = 1u << 2,
    kUiBeginDragEvent = 1u << 3,
    kUiDragEvent = 1u << 4,
    kUiEndDragEvent = 1u << 5,
    kUiDropEvent = 1u << 6,
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, JsonView, LoadContext&)> load;
    bool holdsTemplates = false;  // a template (or a list of them): a name or an inline tree
};

// A named operation: no argument, or one int / float / string / bool argument given as JSON
// (JsonTypeError when the argument is of another kind).
struct MethodInfo {
    std::string name;
    std::function<void(Component&, JsonView argument)> call;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, MethodInfo, std::less<>> methods;
    unsigned uiEvents = 0;  // UiEventBits the class overrides
    bool ticks = true;      // overrides update() or lateUpdate(): the frame loop calls it

    const FieldInfo* field(const std::string& fieldName) const;
    const MethodInfo* method(std::string_view methodName) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class M, class C>
    TypeBuilder& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        type_.fields.push_back(FieldInfo{name,
                                         [member](Component& c, JsonView j, LoadContext& ctx) {
                                             FieldCodec<M>::load(static_cast<T&>(c).*member, j, ctx);
                                         },
                                         std::is_same_v<M, TemplatePtr> || std::is_same_v<M, std::vector<TemplatePtr>>});
        return *this;
    }

    template <class C>
    TypeBuilder& method(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        type_.methods[name] = MethodInfo{name, [fn](Component& c, JsonView) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }

    template <class C, class A>
    TypeBuilder& method(const char* name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::decay_t<A>;
        type_.methods[name] = MethodInfo{name, [fn](Component& c, JsonView arg) {
                                             Arg value{};
                                             if (!arg.is_null()) value = arg.getChecked<Arg>();
                                             (static_cast<T&>(c).*fn)(value);
                                         }};
        return *this;
    }

private:
    ComponentType& type_;
};

class TypeRegistry {
public:
    static TypeRegistry& global();

    const ComponentType* find(std::string_view name) const;
    const ComponentType* findFor(const Component& c) const;
    std::vector<std::string> names() const;

    // Registering a name again keeps the first registration.
    template <class T>
    const ComponentType& add(const char* name) {
        if (const ComponentType* known = find(name)) return *known;
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> builder(*type);
        T::describe(builder);
        type->uiEvents = uiEventsOverriddenBy<T>();
        type->ticks = overridesFrameCallbacks<T>();
        const ComponentType& ref = *type;
        byType_[std::type_index(typeid(T))] = &ref;
        types_[name] = std::move(type);
        return ref;
    }

    // A member inherited unchanged from Component has Component's member-pointer type; one
    // that cannot be named from here was redeclared non-public, so it is overridden too.
#define WOBBLE_UI_EVENT_BIT(callback, bit)                                                       \
    if constexpr (requires { &T::callback; }) {                                                  \
        if (!std::is_same_v<decltype(&T::callback), void (Component::*)(PointerEvent&)>) bits |= bit; \
    } else {                                                                                     \
        bits |= bit;                                                                             \
    }
    template <class T>
    static constexpr unsigned uiEventsOverriddenBy() {
        unsigned bits = 0;
        WOBBLE_UI_EVENT_BIT(onUiPointerDown, kUiPointerDownEvent)
        WOBBLE_UI_EVENT_BIT(onUiPointerUp, kUiPointerUpEvent)
        WOBBLE_UI_EVENT_BIT(onUiClick, kUiClickEvent)
        WOBBLE_UI_EVENT_BIT(onBeginDrag, kUiBeginDragEvent)
        WOBBLE_UI_EVENT_BIT(onDrag, kUiDragEvent)
        WOBBLE_UI_EVENT_BIT(onEndDrag, kUiEndDragEvent)
        WOBBLE_UI_EVENT_BIT(onDrop, kUiDropEvent)
        return bits;
    }
#undef WOBBLE_UI_EVENT_BIT

    template <class T>
    static constexpr bool overridesFrameCallbacks() {
        auto overrides = [](auto member) { return !std::is_same_v<decltype(member), void (Component::*)()>; };
        return overrides(&T::update) || overrides(&T::lateUpdate);
    }

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
    std::map<std::type_index, const ComponentType*> byType_;
};

}  // namespace platform
