/*
 * Adds up what a template would cost and compares it with a budget, working on the JSON alone
 * without building objects. checkTemplateBudget first counts the includes written in the tree,
 * then walks it from the root: object() handles a node with its included parts, hands components
 * to component(), and calls itself for children and for trees written inside component fields. The
 * totals in cost_ run through the whole walk. The place in ctx_ has to be set before a check,
 * since a failure is reported with it.
 */
#include "platform/core/template_budget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/field_codecs.h"
#include "platform/core/type_registry.h"
#include "platform/json/json_nlohmann.h"
#include "platform/storage/relative_path.h"

namespace platform {
namespace {

using nlohmann::json;

bool endsWith(std::string_view text, std::string_view tail) {
    // The sizes are compared first, because the subtraction would wrap around for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Settings whose numbers are lengths in the object's own units: times the world scale
// they are what the physics and the renderer get.
bool isWorldLength(std::string_view field) {
    return field == "size" || field == "radius" || field == "brushRadius" || field == "area" ||
           field == "startWidth" || field == "endWidth" || field == "offset";
}

// Made for one walk: the totals start at zero and are not reset. It holds references to the
// budget, the loader and the rule, so those must outlive it.
class BudgetWalk {
public:
    BudgetWalk(const std::string& source, const TemplateBudget& budget, const TemplateLoader& includes,
               const ComponentRule& rule)
        : budget_(budget), includes_(includes), rule_(rule) {
        ctx_.source = source;
    }

    // parentScale is the product of the scales above this node, and parentPath their names joined
    // by slashes. The node's own scale is multiplied in before its components and children are
    // looked at.
    void object(const json& node, const std::string& parentPath, double parentScale) {
        if (!node.is_object()) return;  // the tree builder says what is wrong with it
        ctx_.objectPath = parentPath;
        ctx_.fieldName.clear();
        count(cost_.objects, budget_.maxObjects, "objects");
        // The node with the parts it includes, the including node first: its keys win.
        std::vector<const json*> layers{&node};
        // Follows a chain, since an included root may itself name an include. A part that includes
        // itself would go round forever; counting each step against maxIncludes is what ends it.
        for (const json* at = &node; at->contains("include") && (*at)["include"].is_string();) {
            ctx_.fieldName = "include";
            count(cost_.includes, budget_.maxIncludes, "included parts");
            const json* included = includedRoot((*at)["include"].get_ref<const std::string&>());
            // A part that cannot be had ends the chain, and the node is judged with the layers
            // found so far.
            if (!included) break;
            layers.push_back(included);
            at = included;
        }
        // The nearest layer with a text for a name wins, so an including node renames the part it
        // includes.
        std::string name = "GameObject";
        for (const json* layer : layers)
            if (auto it = layer->find("name"); it != layer->end() && it->is_string()) {
                name = it->get<std::string>();
                break;
            }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx_.objectPath = path;

        double scale = 1;
        for (const json* layer : layers) {
            for (const auto& [key, value] : layer->items()) {
                if (key == "components" || key == "children") continue;
                ctx_.fieldName = key;
                values(value);
            }
            if (auto it = layer->find("scale"); it != layer->end()) {
                scale = largestScale(*it);
                break;
            }
        }
        // With a parent at 2 and this node at 3, the world scale is 6, and a size of 5 on a
        // component here is judged as 30.
        const double worldScale = parentScale * scale;
        ctx_.fieldName = "scale";
        // Written as "not within" rather than "above", so that a NaN, which compares false with
        // everything, fails too.
        if (!(worldScale <= budget_.maxScale))
            ctx_.fail("the scales along the path come to " + number(worldScale) + ", more than the " +
                      number(budget_.maxScale) + " allowed");

        // Included parts' components and children come first, as the tree builder adds them.
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            auto it = (*layer)->find("components");
            if (it == (*layer)->end() || !it->is_array()) continue;
            for (const json& component : *it) {
                this->component(component, path, worldScale);
            }
        }
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            auto it = (*layer)->find("children");
            if (it == (*layer)->end() || !it->is_array()) continue;
            // Each child gets this node's path and world scale, so both build up with depth.
            for (const json& child : *it) object(child, path, worldScale);
        }
    }

    // The includes the tree names itself, counted before any of them is looked up: forty
    // thousand of them cost nothing but this pass.
    void countIncludes(const json& node) {
        if (!node.is_object()) return;
        // Kept apart from cost_.includes, which object() fills as it follows the includes; sharing
        // one counter would count them twice.
        std::size_t named = 0;
        countIncludes(node, named);
    }

    const TemplateCost& cost() const { return cost_; }

private:
    void countIncludes(const json& node, std::size_t& named) {
        if (!node.is_object()) return;
        if (node.contains("include") && ++named > budget_.maxIncludes) {
            ctx_.fieldName = "include";
            ctx_.fail("more than the " + std::to_string(budget_.maxIncludes) + " included parts a level may have");
        }
        // Goes down through children only. Includes inside trees held by component fields are
        // counted when object() reaches them.
        if (auto it = node.find("children"); it != node.end() && it->is_array())
            for (const json& child : *it) countIncludes(child, named);
    }

    void component(const json& desc, const std::string& path, double worldScale) {
        ctx_.objectPath = path;
        ctx_.fieldName = "components";
        if (!desc.is_object()) return;
        count(cost_.components, budget_.maxComponents, "components");
        auto typeIt = desc.find("type");
        // A missing type, or one that is not text, is read as empty, and the component's values
        // still go through the checks below.
        const std::string type = typeIt != desc.end() && typeIt->is_string() ? typeIt->get<std::string>() : "";
        // Goes by the ending of the type name, so "BoxCollider2D" and "CircleCollider2D" both
        // count without a list of types.
        if (endsWith(type, "Collider2D")) count(cost_.colliders, budget_.maxColliders, "colliders");
        // The rule is optional. It sees the whole component and answers with the problem in words,
        // or an empty text to accept it.
        if (rule_) {
            std::string problem = rule_(type, viewOf(desc));
            if (!problem.empty()) ctx_.fail(problem);
        }
        const ComponentType* registered = TypeRegistry::global().find(type);
        for (const auto& [key, value] : desc.items()) {
            // Set again for each field, because an inline tree walked for the field before has
            // moved the path to its own objects.
            ctx_.objectPath = path;
            ctx_.fieldName = type + "." + key;
            // A named template would bring in a tree this walk never saw (a whole level,
            // an ad prefab): a tree from outside writes its templates out.
            const FieldInfo* field = registered ? registered->field(key) : nullptr;
            if (field && field->holdsTemplates) {
                const bool list = value.is_array();
                // A field that is not a list makes one pass, with the value itself as the only
                // entry; a list of three makes three.
                for (std::size_t i = 0; i < (list ? value.size() : 1); ++i) {
                    const json& one = list ? value[i] : value;
                    if (one.is_string()) ctx_.fail("a template here is written out in the level, not named");
                    // An inline tree (a stamp, a mask) is counted like the level's own objects.
                    if (one.is_object()) object(one, path + "/" + type + "." + key, worldScale);
                }
                // The general value check is skipped: an inline tree has its values checked by
                // object(), and doing it here as well would count its texts twice.
                continue;
            }
            values(value);
            // The plain value passed its range check above; here it is judged as it ends up in the
            // world. A size of [3, 2] under a world scale of 4 gives 12 and 8, each compared with
            // the limit on its own.
            if (isWorldLength(key)) numbersTimes(value, worldScale, budget_.maxWorldExtent, "a world extent");
            else if (key == "fontSize") numbersTimes(value, worldScale, budget_.maxFontSize, "a text size");
            else if (key == "cellsPerUnit") numbersTimes(value, 1, budget_.maxCellsPerUnit, "a grid density");
            else if (key == "referenceResolution") atLeastOne(value);
        }
        if (type == "ScratchCover") {
            ctx_.fieldName = type;
            count(cost_.covers, budget_.maxCovers, "scratch covers");
            auto size = desc.find("size");
            if (size != desc.end() && size->is_array() && size->size() == 2 && (*size)[0].is_number() &&
                (*size)[1].is_number()) {
                // Both sides grow with the scale, hence its square: a cover of [4, 3] under a
                // world scale of 2 adds 12 * 4 = 48. The world scale takes the larger axis, so an
                // unevenly scaled cover is counted as at least its real area. The sum runs over
                // all covers met so far.
                cost_.coverArea += std::fabs((*size)[0].get<double>() * (*size)[1].get<double>()) * worldScale * worldScale;
                if (cost_.coverArea > budget_.maxCoverArea)
                    ctx_.fail("scratch covers of more than " + number(budget_.maxCoverArea) +
                              " square units together, more than a level may have");
            }
        }
    }

    // Every number in range, every text and list within its length.
    void values(const json& value) {
        switch (value.type()) {
            case json::value_t::number_integer:
            case json::value_t::number_unsigned:
            case json::value_t::number_float: {
                // Whole numbers are compared as doubles too, so one limit serves the three number
                // types.
                const double v = value.get<double>();
                if (!std::isfinite(v) || std::fabs(v) > budget_.maxNumber)
                    ctx_.fail("the number " + number(v) + " is out of the range a level may use (" +
                              number(budget_.maxNumber) + ")");
                return;
            }
            case json::value_t::string: {
                // This is the length in bytes: a letter that takes two bytes in UTF-8 counts
                // twice.
                const std::size_t length = value.get_ref<const std::string&>().size();
                if (length > budget_.maxTextLength)
                    ctx_.fail("a text of " + std::to_string(length) + " bytes, more than the " +
                              std::to_string(budget_.maxTextLength) + " allowed");
                // Added before the comparison, so many short texts, each within its own limit,
                // still meet the limit on the total.
                cost_.textChars += length;
                if (cost_.textChars > budget_.maxTextChars)
                    ctx_.fail("more than " + std::to_string(budget_.maxTextChars) + " bytes of text in the level");
                return;
            }
            case json::value_t::array:
                if (value.size() > budget_.maxListLength)
                    ctx_.fail("a list of " + std::to_string(value.size()) + " entries, more than the " +
                              std::to_string(budget_.maxListLength) + " allowed");
                // A list inside a list is measured again on its own, against the same length.
                for (const json& v : value) values(v);
                return;
            case json::value_t::object:
                for (const auto& [key, v] : value.items()) values(v);
                return;
            // Booleans and nulls have no size to limit.
            default: return;
        }
    }

    void numbersTimes(const json& value, double factor, double limit, const char* what) {
        if (value.is_number()) {
            // The sign is dropped, so a negative length is judged by its size. The factor is never
            // negative, as largestScale works on absolute values.
            const double v = std::fabs(value.get<double>()) * factor;
            if (!(v <= limit)) ctx_.fail(std::string(what) + " of " + number(v) + ", more than the " + number(limit) + " allowed");
        } else if (value.is_array()) {
            for (const json& v : value) numbersTimes(v, factor, limit, what);
        }
    }

    // A resolution divides: it must be a real size.
    void atLeastOne(const json& value) {
        if (!value.is_array()) return;
        for (const json& v : value)
            if (v.is_number() && !(v.get<double>() >= 1)) ctx_.fail("a resolution below 1");
    }

    // Gives one factor for both axes, the larger of the two, so that sizes are never judged too
    // small. A scale of [2, -3, 9] gives 3: the sign is dropped and the third entry is not looked
    // at.
    double largestScale(const json& scale) {
        double largest = 0;
        auto take = [&](const json& v) {
            if (!v.is_number()) return;
            const double s = std::fabs(v.get<double>());
            if (!(s <= budget_.maxScale))
                ctx_.fail("a scale of " + number(s) + ", more than the " + number(budget_.maxScale) + " allowed");
            largest = std::max(largest, s);
        };
        // Set before take is called, so that a refused scale is reported under its own field.
        ctx_.fieldName = "scale";
        if (scale.is_array()) {
            for (std::size_t i = 0; i < scale.size() && i < 2; ++i) take(scale[i]);
        } else {
            take(scale);
        }
        // Anything but a number or a list leaves the size as it is, with a factor of 1.
        return scale.is_number() || scale.is_array() ? largest : 1;
    }

    // Null means the part is not followed, for whatever reason, and object() then stops its chain
    // there.
    const json* includedRoot(const std::string& name) {
        // Only the game's own parts are looked up, as the tree builder allows; any other
        // name is its error to report.
        if (!includes_ || name.rfind(kIncludeFolder, 0) != 0 || unsafeRelativePathReason(name)) return nullptr;
        Result<TemplatePtr> part = includes_(name);
        if (!part) return nullptr;  // the tree builder says why
        std::string error;
        const Json* tree = (*part)->tree(error);
        if (!tree) return nullptr;
        // kept_ is not emptied during the walk, so the layers object() points to stay valid while
        // it goes down into children that include more parts.
        kept_.push_back(*part);  // the tree lives as long as its template
        return &nlohmannOf(*tree);
    }

    void count(std::size_t& counter, std::size_t limit, const char* what) {
        // The counter is raised first, so the limit itself is allowed: with a limit of 3 the third
        // passes and the fourth fails.
        if (++counter > limit)
            ctx_.fail("more than the " + std::to_string(limit) + " " + what + " a level may have");
    }

    static std::string number(double v) {
        char text[32];
        // Six significant digits, so 123456789 is shown as 1.23457e+08, and a value just over a
        // limit can look equal to it in the message. Even the longest double fits the 32 bytes in
        // this form.
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    const TemplateBudget& budget_;
    const TemplateLoader& includes_;
    const ComponentRule& rule_;
    LoadContext ctx_;
    TemplateCost cost_;
    std::vector<TemplatePtr> kept_;
};

}  // namespace

Result<TemplateCost> checkTemplateBudget(const Template& tree, const TemplateBudget& budget,
                                         const TemplateLoader& includes, const ComponentRule& rule) {
    std::string error;
    const Json* root = tree.tree(error);
    if (!root) return Error{ErrorKind::BadData, error};
    try {
        BudgetWalk walk(tree.source, budget, includes, rule);
        walk.countIncludes(nlohmannOf(*root));
        // The root has no parent, so its path is just its name and the scale above it is 1.
        walk.object(nlohmannOf(*root), "", 1);
        return walk.cost();
    } catch (const LoadError& e) {
        // A LoadError thrown at any depth of the walk ends it here, and the caller gets an
        // ordinary error result with no partial cost.
        return Error{ErrorKind::BadData, e.what()};
    }
}

}  // namespace platform
