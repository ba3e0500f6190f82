#include "platform/core/template.h"

#include "platform/json/json_nlohmann.h"
#include "platform/json/json_parse.h"

namespace platform {

std::string Template::name() const {
    if (deferred_ && !deferred_->parsed && deferred_->name) return *deferred_->name;
    std::string unused;
    if (const Json* tree = this->tree(unused))
        if (JsonView name = (*tree)["name"]; name.is_string()) return name.get<std::string>();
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

namespace {

bool parseRoot(const std::string& source, const std::string& text, nlohmann::json& out, std::string& error) {
    nlohmann::json doc;
    std::string why;
    if (!parseJson(text, doc, why)) {
        error = source + ": " + why;
        return false;
    }
    if (!doc.is_object()) {
        error = source + ": the template must be a JSON object, got " + doc.type_name();
        return false;
    }
    auto name = doc.find("name");
    if (name != doc.end() && !name->is_string()) {
        error = source + ": \"name\" must be a string, got " + name->type_name();
        return false;
    }
    out = std::move(doc);
    return true;
}

}  // namespace

const Json* Template::tree(std::string& error) const {
    if (!deferred_) return &root;
    Deferred& d = *deferred_;
    if (!d.parsed) {
        d.parsed = true;
        parseRoot(source, d.text, nlohmannOf(const_cast<Json&>(root)), d.error);
        d.text = std::string();  // the tree holds it now
    }
    if (!d.error.empty()) {
        error = d.error;
        return nullptr;
    }
    return &root;
}

Result<TemplatePtr> parseTemplate(const std::string& source, const std::string& text) {
    auto t = std::make_shared<Template>();
    std::string error;
    if (!parseRoot(source, text, nlohmannOf(t->root), error)) return Error{ErrorKind::BadData, error};
    t->source = source;
    return TemplatePtr(std::move(t));
}

TemplatePtr deferTemplate(std::string source, std::string text, std::optional<std::string> name) {
    auto t = std::make_shared<Template>();
    t->source = std::move(source);
    Template::Deferred deferred;
    deferred.text = std::move(text);
    deferred.name = std::move(name);
    t->deferred_ = std::move(deferred);
    return t;
}

}  // namespace platform
