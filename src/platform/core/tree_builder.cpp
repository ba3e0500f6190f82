/*
 * Turns scene or template JSON into a detached tree of GameObjects in two passes. buildTemplate
 * and buildScene put a fresh LoadContext into pending_, and buildObject then walks the nodes depth
 * first, merging includes through expandInclude and loading component fields through the
 * TypeRegistry. Object references met on the way wait in the context as bindings; bindAll resolves
 * them once the whole tree stands, so a field may point at an object that comes later. The context
 * also carries the current path and field for error messages.
 */
#include "platform/core/tree_builder.h"

#include "platform/core/component.h"
#include "platform/core/field_codecs.h"
#include "platform/core/type_registry.h"
#include "platform/json/json_nlohmann.h"
#include "platform/storage/relative_path.h"

namespace platform {

// The state of one build. It is defined here so that the header needs no LoadContext, which is
// also why the destructor stands in this file, where the type is complete.
struct TreeBuilder::PendingBindings {
    LoadContext ctx;
};

TreeBuilder::TreeBuilder(TemplateLoader loader) : loader_(std::move(loader)) {}
TreeBuilder::~TreeBuilder() = default;

namespace {

// Objects inside each other, includes counted; the deepest shipped scene has 8.
constexpr int kMaxObjectDepth = 64;

bool isObjectKey(const std::string& key) {
    return key == "include" || key == "name" || key == "tag" || key == "active" || key == "position" || key == "rotation" ||
           key == "scale" || key == "components" || key == "children";
}

// Keys that carry data for tools and the autoplayer rather than for the object itself.
bool isDataKey(const std::string& key) { return key == "solution" || key == "comment" || key == "notes"; }

}  // namespace

// An object may be another file's tree: {"include": "templates/ui/panel", "name": ...}.
// The including node's keys replace the included root's, except components and children,
// which are added after the included ones.
nlohmann::json TreeBuilder::expandInclude(const nlohmann::json& node, int depth) {
    LoadContext& ctx = pending_->ctx;
    auto it = node.find("include");
    if (it == node.end()) return node;
    ctx.fieldName = "include";
    if (!it->is_string()) ctx.fail("'include' must name a template");
    // Included parts are the game's own, whoever includes them (a pack's level may).
    if (it->get_ref<const std::string&>().rfind(kIncludeFolder, 0) != 0)
        ctx.fail(std::string("an include must name a part in ") + kIncludeFolder);
    if (const char* why = unsafeRelativePathReason(it->get_ref<const std::string&>()))
        ctx.fail(std::string("the include's name ") + why);
    // depth counts only includes chained from root to root: 0 to 16 pass, so the eighteenth link
    // fails. A loop through children starts again at 0 in buildObject and is stopped by
    // kMaxObjectDepth instead.
    if (depth > 16) ctx.fail("includes nest too deep (a loop?)");
    if (!loader_) ctx.fail("templates cannot be included here");
    Result<TemplatePtr> included = loader_(it->get<std::string>());
    if (!included) ctx.fail(included.error().message);
    std::string error;
    const Json* includedTree = (*included)->tree(error);
    if (!includedTree) ctx.fail(error);
    // The included root may itself be an include, so it is expanded first and this node's keys go
    // on top: the outermost node has the last word.
    nlohmann::json merged = expandInclude(nlohmannOf(*includedTree), depth + 1);
    if (!merged.is_object()) ctx.fail("the included template is not an object");
    for (auto& [key, value] : node.items()) {
        if (key == "include") continue;
        // With components [A] in the part and [B] here the result is [A, B]. If either side is no
        // list, or the part lacks the key, this node's value is taken whole, and buildObject
        // checks its kind later.
        if ((key == "components" || key == "children") && value.is_array() && merged.contains(key) &&
            merged[key].is_array()) {
            for (const auto& v : value) merged[key].push_back(v);
        } else {
            merged[key] = value;
        }
    }
    return merged;
}

std::unique_ptr<GameObject> TreeBuilder::buildObject(const nlohmann::json& rawNode, const std::string& parentPath,
                                                     int depth) {
    LoadContext& ctx = pending_->ctx;
    // Until the name is known an error can only point at the parent. The field is cleared so that
    // the message does not carry one left by an object loaded before.
    ctx.objectPath = parentPath;
    ctx.fieldName.clear();
    if (!rawNode.is_object()) ctx.fail("an object must be a JSON object");
    // The root has depth 0, so 64 levels pass and the 65th fails.
    if (depth >= kMaxObjectDepth) ctx.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // Only an included tree is copied (it is merged with the including node).
    const bool included = rawNode.contains("include");
    nlohmann::json merged;
    if (included) merged = expandInclude(rawNode, 0);
    const nlohmann::json& node = included ? merged : rawNode;
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) ctx.fail("'name' must be a text");
        name = it->get<std::string>();
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.objectPath = path;

    auto object = std::make_unique<GameObject>(name);
    GameObject* outerScope = ctx.scope;
    // bindAll tries a binding's scope first, so references inside a part resolve from the part's
    // own root. Components and children added by the including node share that scope; a nested
    // include sets its own, and the outer one is put back at the end.
    if (included) ctx.scope = object.get();
    // Components and children pass this loop untouched and are read below it. nlohmann::json keeps
    // its keys sorted, so in here "components" would come before "position" and "scale".
    for (auto& [key, value] : node.items()) {
        ctx.fieldName = key;
        if (isDataKey(key)) continue;
        if (!isObjectKey(key)) ctx.fail("unknown key");
        if (key == "tag") FieldCodec<std::string>::load(object->tag, viewOf(value), ctx);
        else if (key == "active") {
            bool active = true;
            FieldCodec<bool>::load(active, viewOf(value), ctx);
            object->activeSelf_ = active;
        } else if (key == "position") {
            Vec3 p;
            FieldCodec<Vec3>::load(p, viewOf(value), ctx);
            object->transform().setLocalPosition(p);
        } else if (key == "rotation") {
            if (value.is_number()) object->transform().setLocalRotationZ(value.get<float>());
            else {
                Vec3 e;
                FieldCodec<Vec3>::load(e, viewOf(value), ctx);
                object->transform().setLocalEulerAngles(e);
            }
        } else if (key == "scale") {
            if (value.is_number()) {
                float s = value.get<float>();
                object->transform().setLocalScale({s, s, 1});
            } else {
                Vec3 s;
                FieldCodec<Vec3>::load(s, viewOf(value), ctx);
                // [2, 3] scales the plane only: z becomes 1, as in the single-number form,
                // whatever the codec left there.
                if (value.size() == 2) s.z = 1;
                object->transform().setLocalScale(s);
            }
        }
    }

    if (auto it = node.find("components"); it != node.end()) {
        ctx.fieldName = "components";
        if (!it->is_array()) ctx.fail("'components' must be a list");
        for (const auto& desc : *it) {
            ctx.objectPath = path;
            // The component before left its last field's name in the context; without the reset a
            // missing "type" would be reported under that name.
            ctx.fieldName = "components";
            if (!desc.is_object()) ctx.fail("a component must be a JSON object");
            auto typeIt = desc.find("type");
            if (typeIt == desc.end() || !typeIt->is_string()) ctx.fail("a component needs a \"type\"");
            const std::string typeName = typeIt->get<std::string>();
            const ComponentType* type = TypeRegistry::global().find(typeName);
            if (!type) ctx.fail("unknown component '" + typeName + "'");
            std::unique_ptr<Component> component = type->create();
            component->owner_ = object.get();
            component->type_ = type;
            for (auto& [key, value] : desc.items()) {
                if (key == "type" || isDataKey(key)) continue;
                ctx.fieldName = typeName + "." + key;
                if (key == "enabled") {
                    bool enabled = true;
                    FieldCodec<bool>::load(enabled, viewOf(value), ctx);
                    component->enabled_ = enabled;
                    continue;
                }
                const FieldInfo* field = type->field(key);
                if (!field) ctx.fail("unknown field of " + typeName);
                field->load(*component, viewOf(value), ctx);
            }
            object->components_.push_back(std::move(component));
        }
    }

    if (auto it = node.find("children"); it != node.end()) {
        ctx.fieldName = "children";
        if (!it->is_array()) ctx.fail("'children' must be a list");
        for (const auto& childNode : *it) {
            // The child is linked only after its whole subtree is built, so parent_ is not yet set
            // while its components load.
            auto child = buildObject(childNode, path, depth + 1);
            child->parent_ = object.get();
            object->children_.push_back(std::move(child));
        }
    }
    ctx.scope = outerScope;
    return object;
}

// Must run after the tree is complete. The scope and target pointers hold because each object
// lives on the heap under a unique_ptr: moving that pointer into a list does not move the object.
void TreeBuilder::bindAll(const std::function<GameObject*(const std::string&)>& resolve) {
    for (auto& b : pending_->ctx.bindings) {
        // Inside an included tree a path starts at its root; failing that, at the scene's.
        GameObject* target = b.scope ? b.scope->find(b.path) : nullptr;
        if (!target) target = resolve(b.path);
        if (!target)
            throw LoadError(b.source + ": object '" + b.objectPath + "': field '" + b.fieldName +
                            "': no object at path '" + b.path + "'");
        b.assign(target);
    }
}

std::unique_ptr<GameObject> TreeBuilder::buildTemplate(const nlohmann::json& root, const std::string& source) {
    pending_ = std::make_unique<PendingBindings>();
    pending_->ctx.source = source;
    pending_->ctx.loadTemplate = loader_;
    auto object = buildObject(root, "", 0);
    GameObject* r = object.get();
    bindAll([r](const std::string& path) { return r->find(path); });
    pending_.reset();
    return object;
}

std::vector<std::unique_ptr<GameObject>> TreeBuilder::buildScene(const nlohmann::json& doc, const std::string& source) {
    pending_ = std::make_unique<PendingBindings>();
    pending_->ctx.source = source;
    pending_->ctx.loadTemplate = loader_;
    if (!doc.is_object()) pending_->ctx.fail("a scene must be a JSON object");
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) pending_->ctx.fail("a scene needs an \"objects\" list");
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const auto& node : *it) roots.push_back(buildObject(node, "", 0));
    // For "Canvas/Panel" the head is "Canvas" and "Panel" is looked up below it. Roots may share a
    // name: one that lacks the rest of the path is passed over for the next, and the first hit
    // wins.
    bindAll([&roots](const std::string& path) -> GameObject* {
        size_t slash = path.find('/');
        std::string head = path.substr(0, slash);
        for (auto& r : roots) {
            if (r->name != head) continue;
            if (slash == std::string::npos) return r.get();
            if (GameObject* hit = r->find(path.substr(slash + 1))) return hit;
        }
        return nullptr;
    });
    pending_.reset();
    return roots;
}

}  // namespace platform
