#pragma once
// A template: a JSON tree of objects with their components and settings, ready to be
// copied into the running game (level templates, stamps, scenes' building blocks).
#include <memory>
#include <string>
#include "platform/json/json_value.h"

namespace platform {

struct Template {
    // Where the tree came from ("levels/level01", "Wobble3.unity3d:levelA"); named in errors.
    std::string source;
    // The root object: {"name", "tag", "active", "position", "rotation", "scale",
    // "components": [{"type": ...}], "children": [...]}.
    Json root;
    // Name of the root object (the asset name inside a bundle, the file stem otherwise).
    std::string name() const;
};

using TemplatePtr = std::shared_ptr<const Template>;

// Parses `text` as a template; on failure returns null and sets `error`
// ("<source>: <what is wrong>").
TemplatePtr parseTemplate(const std::string& source, const std::string& text, std::string& error);

}  // namespace platform
