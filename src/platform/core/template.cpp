/*
 * Gives a template's tree and name, whether its text was parsed at once by parseTemplate or put
 * aside by deferTemplate. Both ways go through parseRoot, so they refuse the same texts with the
 * same message. A deferred text is parsed inside tree(), which name() also calls when no name was
 * given.
 */
#include "platform/core/template.h"

#include "platform/json/json_nlohmann.h"
#include "platform/json/json_parse.h"

namespace platform {

std::string Template::name() const {
    if (deferred_ && !deferred_->parsed && deferred_->name) return *deferred_->name;
    if (Result<const Json*> tree = this->tree())
        if (JsonView name = (**tree)["name"]; name.is_string()) return name.get<std::string>();
    // A bundle asset ("pack.zip:levelA") is named after the asset; a file after its stem.
    auto colon = source.rfind(':');
    auto slash = source.find_last_of('/');
    // The colon counts only after the last slash. "levels/level01.json" has none, so the stem
    // "level01.json" is cut at its dot to "level01".
    if (colon != std::string::npos && (slash == std::string::npos || slash < colon)) {
        return source.substr(colon + 1);
    }
    std::string stem = slash == std::string::npos ? source : source.substr(slash + 1);
    auto dot = stem.rfind('.');
    // A dot in first place is part of the name, not the start of an extension.
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    return stem;
}

namespace {

Result<nlohmann::json> parseRoot(const std::string& source, const std::string& text) {
    Result<nlohmann::json> doc = parseJson(text);
    if (!doc) return Error{ErrorKind::BadData, source + ": " + doc.error().message};
    if (!doc->is_object()) {
        return Error{ErrorKind::BadData, source + ": the template must be a JSON object, got " + doc->type_name()};
    }
    auto name = doc->find("name");
    // The name may be missing, but one that is present must be text: even null is refused.
    if (name != doc->end() && !name->is_string()) {
        return Error{ErrorKind::BadData, source + ": \"name\" must be a string, got " + name->type_name()};
    }
    return doc;
}

}  // namespace

// The pointer leads into this template's own root, so it is good only while the template lives.
Result<const Json*> Template::tree() const {
    if (!deferred_) return &root;
    Deferred& d = *deferred_;
    if (!d.parsed) {
        d.parsed = true;
        Result<nlohmann::json> parsed = parseRoot(source, d.text);
        if (parsed) nlohmannOf(const_cast<Json&>(root)) = std::move(*parsed);
        else d.error = parsed.error().message;
        d.text = std::string();  // the tree holds it now
    }
    // A failure's message starts with the source and a colon, so it is never empty, and empty here
    // means the parse succeeded.
    if (!d.error.empty()) return Error{ErrorKind::BadData, d.error};
    return &root;
}

Result<TemplatePtr> parseTemplate(const std::string& source, const std::string& text) {
    auto t = std::make_shared<Template>();
    Result<nlohmann::json> parsed = parseRoot(source, text);
    if (!parsed) return parsed.error();
    nlohmannOf(t->root) = std::move(*parsed);
    t->source = source;
    return TemplatePtr(std::move(t));
}

// Nothing is checked here: a malformed text shows up as the error of the first tree().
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
