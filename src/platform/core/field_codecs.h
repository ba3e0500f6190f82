#pragma once
// How a setting's JSON value becomes a field: one codec per field type. Object
// references are paths inside the tree being loaded ("." the root, "Panel/Button" a
// descendant) and are bound once the whole tree exists.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/color_parse.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/template.h"

namespace platform {

class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    std::string source;      // file or bundle entry being loaded
    std::string objectPath;  // object whose settings are being read
    std::string fieldName;   // setting being read

    // "source: object 'path': field 'name': what"
    [[noreturn]] void fail(const std::string& what) const;
    std::string where() const;

    // Records a reference to bind after the tree is built.
    void bindObject(const std::string& path, std::function<void(GameObject*)> assign);
    // Loads a template named by an asset name, or built from an inline object.
    TemplatePtr templateFrom(const nlohmann::json& value);

    struct Binding {
        std::string source, objectPath, fieldName, path;
        std::function<void(GameObject*)> assign;
        GameObject* scope = nullptr;  // paths inside an included tree start at its root
    };
    GameObject* scope = nullptr;
    std::vector<Binding> bindings;
    TemplateLoader loadTemplate;
};

template <class T, class Enable = void>
struct FieldCodec;  // no codec: the field type cannot be a setting

template <>
struct FieldCodec<bool> {
    static void load(bool& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number_integer()) out = j.get<long long>() != 0;
        else ctx.fail("expected true or false");
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void load(T& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.fail("expected an integer");
        out = j.get<T>();
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void load(T& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number");
        out = j.get<T>();
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void load(T& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.fail("expected an integer");
        out = static_cast<T>(j.get<int>());
    }
};

template <>
struct FieldCodec<std::string> {
    static void load(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) out.clear();
        else if (j.is_string()) out = j.get<std::string>();
        else ctx.fail("expected a text");
    }
};

template <>
struct FieldCodec<Vec2> {
    static void load(Vec2& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) ctx.fail("expected [x, y]");
        out = {j[0].get<float>(), j[1].get<float>()};
    }
};

template <>
struct FieldCodec<Vec3> {
    static void load(Vec3& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array() || (j.size() != 2 && j.size() != 3)) ctx.fail("expected [x, y] or [x, y, z]");
        for (auto& v : j)
            if (!v.is_number()) ctx.fail("expected numbers");
        out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
    }
};

template <>
struct FieldCodec<Color> {
    static void load(Color& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_string()) {
            if (!tryParseHtmlColor(j.get<std::string>(), out)) ctx.fail("not a colour: " + j.get<std::string>());
            return;
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.fail("expected \"#RRGGBB\" or [r, g, b, a]");
        for (auto& v : j)
            if (!v.is_number()) ctx.fail("expected numbers");
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void load(std::vector<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_array()) ctx.fail("expected a list");
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::load(out[i], j[i], ctx);
    }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static void load(Ref<GameObject>& out, const nlohmann::json& j, LoadContext& ctx) {
        out.reset();
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) ctx.fail("expected an object path");
        Ref<GameObject>* target = &out;
        ctx.bindObject(j.get<std::string>(), [target](GameObject* g) { *target = Ref<GameObject>(g); });
    }
};

class Component;

// A reference to a component: the path of its object; the component is that object's
// first component of the field's class.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void load(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        out.reset();
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) ctx.fail("expected an object path");
        Ref<T>* target = &out;
        LoadContext* c = &ctx;
        std::string where = ctx.where();
        ctx.bindObject(j.get<std::string>(), [target, c, where](GameObject* g) {
            T* comp = g->getComponent<T>();
            if (!comp) throw LoadError(where + ": object '" + g->path() + "' has no such component");
            (void)c;
            *target = Ref<T>(comp);
        });
    }
};

template <>
struct FieldCodec<TemplatePtr> {
    static void load(TemplatePtr& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        out = ctx.templateFrom(j);
    }
};

}  // namespace platform
