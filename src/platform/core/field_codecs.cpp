/*
 * Supplies a load with its error texts, its list of references to bind later and its templates.
 * The source, object and field current at the call go into each error and binding.
 */
#include "platform/core/field_codecs.h"

namespace platform {

std::string LoadContext::where() const {
    std::string w = source;
    if (!objectPath.empty()) w += ": object '" + objectPath + "'";
    if (!fieldName.empty()) w += ": field '" + fieldName + "'";
    return w;
}

void LoadContext::fail(const std::string& what) const { throw LoadError(where() + ": " + what); }

void LoadContext::bindObject(const std::string& path, std::function<void(GameObject*)> assign) {
    bindings.push_back(Binding{source, objectPath, fieldName, path, std::move(assign), scope});
}

TemplatePtr LoadContext::templateFrom(const nlohmann::json& value) {
    if (value.is_string()) {
        if (!loadTemplate) fail("templates cannot be loaded here");
        Result<TemplatePtr> t = loadTemplate(value.get<std::string>());
        if (!t) fail(t.error().message);
        return *t;
    }
    if (value.is_object()) {
        auto t = std::make_shared<Template>();
        // An inline tree has no asset name, so its source is the place that holds it, such as
        // "a.json: object 'Root': field 'item'".
        t->source = where();
        t->root = value;
        return t;
    }
    fail("expected a template name or an inline object tree");
}

}  // namespace platform
