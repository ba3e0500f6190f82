#pragma once
// A template: a JSON tree of objects with their components and settings, ready to be
// copied into the running game (level templates, stamps, scenes' building blocks).
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/result.h"

namespace platform {

struct Template {
    // Where the tree came from ("levels/level01", "Wobble3.unity3d:levelA"); named in errors.
    std::string source;
    // The root object: {"name", "tag", "active", "position", "rotation", "scale",
    // "components": [{"type": ...}], "children": [...]}.
    nlohmann::json root;
    // Name of the root object (the asset name inside a bundle, the file stem otherwise).
    std::string name() const;
};

using TemplatePtr = std::shared_ptr<const Template>;
// Finds a template by name ("levels/level01"), for trees that include or name others.
using TemplateLoader = std::function<Result<TemplatePtr>(const std::string& name)>;

// Parses `text` as a template; on failure a BadData error "<source>: <what is wrong>".
Result<TemplatePtr> parseTemplate(const std::string& source, const std::string& text);

}  // namespace platform
