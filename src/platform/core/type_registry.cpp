/*
 * Looks up component types by registered name or by C++ class, and their fields and methods by
 * name. A miss gives null, which callers must check; found types stay valid as the registry never
 * removes one.
 */
#include "platform/core/type_registry.h"

#include "platform/core/component.h"

namespace platform {

const FieldInfo* ComponentType::field(const std::string& fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view methodName) const {
    auto it = methods.find(methodName);
    return it == methods.end() ? nullptr : &it->second;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

// Matches the object's exact dynamic class: an unregistered subclass of a registered component
// gives null.
const ComponentType* TypeRegistry::findFor(const Component& c) const {
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, type] : types_) out.push_back(name);
    return out;
}

}  // namespace platform
