#pragma once
// A template: a JSON tree of objects with their components and settings, ready to be
// copied into the running game (level templates, stamps, scenes' building blocks).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/json/json_value.h"

#include "platform/base/result.h"

namespace platform {

struct Template {
    // Where the tree came from ("levels/level01", "Wobble3.unity3d:levelA"); named in errors.
    std::string source;
    // The root object: {"name", "tag", "active", "position", "rotation", "scale",
    // "components": [{"type": ...}], "children": [...]}. Set directly for a tree made in
    // code; a template made by deferTemplate fills it on its first use: read it through tree().
    Json root;
    // Name of the root object (the asset name inside a bundle, the file stem otherwise).
    std::string name() const;
    // The root object, its text parsed on first use. Fails ("<source>: <what is wrong>")
    // when that text is not a template; later calls give the same error.
    Result<const Json*> tree() const;

private:
    friend std::shared_ptr<const Template> deferTemplate(std::string source, std::string text,
                                                         std::optional<std::string> name);
    // Set by deferTemplate until the first tree(). Every Template is made non-const (the
    // pointer alias below adds the const), so filling `root` then is sound.
    struct Deferred {
        std::string text;
        std::string error;
        std::optional<std::string> name;  // known without a parse
        bool parsed = false;
    };
    mutable std::optional<Deferred> deferred_;
};

using TemplatePtr = std::shared_ptr<const Template>;
// The folder of the built-in parts a tree may include ({"include": "templates/ui/panel"}).
inline constexpr const char* kIncludeFolder = "templates/";
// Finds a template by name ("levels/level01"), for trees that include or name others.
using TemplateLoader = std::function<Result<TemplatePtr>(const std::string& name)>;

// Parses `text` as a template; on failure a BadData error "<source>: <what is wrong>".
Result<TemplatePtr> parseTemplate(const std::string& source, const std::string& text);

// A template whose text is parsed on its first use: a game scene names every level, and
// a player meets them one by one. `name`, when the caller knows it (it parsed the text
// once already), is what name() gives without parsing.
TemplatePtr deferTemplate(std::string source, std::string text, std::optional<std::string> name = std::nullopt);

}  // namespace platform
