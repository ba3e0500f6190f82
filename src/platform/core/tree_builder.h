#pragma once
// Builds detached object trees from scene and template data: objects, their components
// and settings, then binds the object references (paths inside the tree).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/template.h"

namespace platform {

class TreeBuilder {
public:
    explicit TreeBuilder(TemplateLoader loader);
    ~TreeBuilder();

    // One root object (a template). References are relative to it ("." is the root).
    // Throws LoadError naming the source, the object path and the field.
    std::unique_ptr<GameObject> buildTemplate(const nlohmann::json& root, const std::string& source);
    // A scene: {"name": ..., "objects": [roots]}. References start with a root's name.
    std::vector<std::unique_ptr<GameObject>> buildScene(const nlohmann::json& doc, const std::string& source);

private:
    std::unique_ptr<GameObject> buildObject(const nlohmann::json& node, const std::string& parentPath, int depth);
    nlohmann::json expandInclude(const nlohmann::json& node, int depth);
    void bindAll(const std::function<GameObject*(const std::string&)>& resolve);

    TemplateLoader loader_;
    std::string source_;
    struct PendingBindings;
    std::unique_ptr<PendingBindings> pending_;
};

}  // namespace platform
