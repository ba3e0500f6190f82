#include "platform/core/template.h"

#include "platform/json/json_nlohmann.h"
#include "platform/json/json_parse.h"

namespace platform {

std::string Template::name() const {
    if (JsonView name = root["name"]; name.is_string()) return name.get<std::string>();
    // A bundle asset ("pack.zip:levelA") is named after the asset; a file after its stem.
    auto colon = source.rfind(':');
    auto slash = source.find_last_of('/');
    if (colon != std::string::npos && (slash == std::string::npos || slash < colon)) {
        return source.substr(colon + 1);
    }
    std::string stem = slash == std::string::npos ? source : source.substr(slash + 1);
    auto dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    return stem;
}

TemplatePtr parseTemplate(const std::string& source, const std::string& text, std::string& error) {
    nlohmann::json doc;
    std::string why;
    if (!parseJson(text, doc, why)) {
        error = source + ": " + why;
        return nullptr;
    }
    if (!doc.is_object()) {
        error = source + ": the template must be a JSON object, got " + doc.type_name();
        return nullptr;
    }
    auto name = doc.find("name");
    if (name != doc.end() && !name->is_string()) {
        error = source + ": \"name\" must be a string, got " + name->type_name();
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->source = source;
    t->root = fromNlohmann(std::move(doc));
    return t;
}

}  // namespace platform
