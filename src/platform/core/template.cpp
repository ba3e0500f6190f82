#include "platform/core/template.h"

#include "platform/json/json_parse.h"

namespace platform {

std::string Template::name() const {
    if (root.is_object()) {
        auto it = root.find("name");
        if (it != root.end() && it->is_string()) return it->get<std::string>();
    }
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

Result<TemplatePtr> parseTemplate(const std::string& source, const std::string& text) {
    auto bad = [&source](const std::string& what) { return Error{ErrorKind::BadData, source + ": " + what}; };
    nlohmann::json doc;
    std::string why;
    if (!parseJson(text, doc, why)) return bad(why);
    if (!doc.is_object()) return bad(std::string("the template must be a JSON object, got ") + doc.type_name());
    auto name = doc.find("name");
    if (name != doc.end() && !name->is_string())
        return bad(std::string("\"name\" must be a string, got ") + name->type_name());
    auto t = std::make_shared<Template>();
    t->source = source;
    t->root = std::move(doc);
    return TemplatePtr(std::move(t));
}

}  // namespace platform
