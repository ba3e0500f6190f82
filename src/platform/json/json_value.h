#pragma once
// JSON values as the engine hands them to the game: scene and template settings, the
// configuration record, settings values, report fields, solutions. `JsonView` looks at a
// value inside a document that outlives it; `Json` owns one. Both read like the JSON
// library behind them (is_string(), get<int>(), value("key", 0), size(), [i], ["key"]),
// but keep that library out of every header that includes this one.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/result.h"

namespace platform {

class Json;

// Turns another JSON library's values into the engine's; only the JSON binding's own
// bridge specialises it (tests write their documents with the library).
template <class T>
struct JsonAdapter;

// A value read as a kind it is not (a text where a number belongs).
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonView {
public:
    JsonView() = default;  // null
    // A look at another library's value (see JsonAdapter); it must outlive the view.
    template <class T, class A = JsonAdapter<T>, class = decltype(A::view(std::declval<const T&>()))>
    JsonView(const T& value) : JsonView(A::view(value)) {}

    bool is_null() const;
    bool is_boolean() const;
    bool is_number() const;
    bool is_number_integer() const;
    bool is_number_unsigned() const;
    bool is_number_float() const;
    bool is_string() const;
    bool is_array() const;
    bool is_object() const;

    // Elements of an array or members of an object; 0 for null, 1 for any other value.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // An array's element, or null when out of range or not an array.
    JsonView operator[](std::size_t index) const;
    JsonView operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }
    // An object's member, or null when absent or not an object.
    JsonView operator[](std::string_view key) const;
    JsonView operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    bool contains(std::string_view key) const;

    // Conversions like the library's get<T>(); a value of another kind gives T's zero
    // (callers check the kind first).
    template <class T>
    T get() const {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, bool>) return asBool();
        else if constexpr (std::is_same_v<U, std::string>) return std::string(asString());
        else if constexpr (std::is_same_v<U, std::string_view>) return asString();
        else if constexpr (std::is_enum_v<U>) return static_cast<U>(asInt64());
        else if constexpr (std::is_integral_v<U> && std::is_unsigned_v<U>) return static_cast<U>(asUInt64());
        else if constexpr (std::is_integral_v<U>) return static_cast<U>(asInt64());
        else if constexpr (std::is_floating_point_v<U>) return static_cast<U>(asDouble());
        else static_assert(sizeof(U) == 0, "no JSON conversion to this type");
    }
    // Same, throwing JsonTypeError when the value is of another kind.
    template <class T>
    T getChecked() const {
        if (!is<T>()) throw JsonTypeError("expected " + std::string(kindName<T>()) + ", got " + describe());
        return get<T>();
    }
    // Whether get<T>() reads this value as it is: a number for numbers, a text for texts.
    template <class T>
    bool is() const {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, bool>) return is_boolean();
        else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) return is_string();
        else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>) return is_number();
        else return true;
    }
    // The text of a string value without a copy (empty for other kinds).
    std::string_view str() const { return asString(); }

    // An object's member converted, or `fallback` when absent or of another kind.
    template <class T>
    T value(std::string_view key, T fallback) const {
        JsonView v = (*this)[key];
        if (v.is_null() || !v.is<T>()) return fallback;
        return v.get<T>();
    }
    std::string value(std::string_view key, const char* fallback) const { return value<std::string>(key, fallback); }

    // Members of an object in the document's order (values only for arrays: empty keys).
    std::vector<std::pair<std::string_view, JsonView>> items() const;

    class Iterator;
    // An array's elements (an object's values, a scalar itself once).
    Iterator begin() const;
    Iterator end() const;

    // Compact text (indent < 0) or pretty with `indent` spaces.
    std::string dump(int indent = -1) const;
    Json toJson() const;

    // "string \"abc\"", "number 1.5", "null": what was found, for error messages.
    std::string describe() const;

    bool operator==(const JsonView& other) const;

    // The library's node behind the view; only the JSON binding's own code reads it.
    const void* node() const { return node_; }
    bool ordered() const { return ordered_; }
    JsonView(const void* node, bool ordered) : node_(node), ordered_(ordered) {}

private:
    template <class T>
    static constexpr const char* kindName() {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, bool>) return "true or false";
        else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) return "a text";
        else return "a number";
    }
    JsonView element(std::size_t index) const;
    bool asBool() const;
    std::int64_t asInt64() const;
    std::uint64_t asUInt64() const;
    double asDouble() const;
    std::string_view asString() const;

    const void* node_ = nullptr;  // null node: a null value
    bool ordered_ = false;        // document keeps its key order
};

class JsonView::Iterator {
public:
    Iterator(JsonView owner, std::size_t index) : owner_(owner), index_(index) {}
    JsonView operator*() const { return owner_.element(index_); }
    Iterator& operator++() {
        ++index_;
        return *this;
    }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

private:
    JsonView owner_;
    std::size_t index_;
};

inline JsonView::Iterator JsonView::begin() const { return Iterator(*this, 0); }
inline JsonView::Iterator JsonView::end() const { return Iterator(*this, size()); }

// An owned JSON value. Built from scalars, or from braces like the library's own:
// {{"source", nullptr}, {"count", 0}} is an object, {1, 2} an array.
class Json {
public:
    Json();
    Json(std::nullptr_t) : Json() {}
    Json(bool v);
    Json(int v) : Json(static_cast<long long>(v)) {}
    Json(long v) : Json(static_cast<long long>(v)) {}
    Json(long long v);
    Json(unsigned v) : Json(static_cast<unsigned long long>(v)) {}
    Json(unsigned long v) : Json(static_cast<unsigned long long>(v)) {}
    Json(unsigned long long v);
    Json(float v) : Json(static_cast<double>(v)) {}
    Json(double v);
    Json(const char* v) : Json(std::string(v)) {}
    Json(std::string_view v) : Json(std::string(v)) {}
    Json(std::string v);
    Json(JsonView v);
    Json(std::initializer_list<Json> items);
    template <class T, class A = JsonAdapter<std::remove_cvref_t<T>>, class = decltype(A::adopt(std::declval<T>()))>
    Json(T&& value) : Json(A::adopt(std::forward<T>(value))) {}
    ~Json();
    Json(const Json& other);
    Json(Json&& other) noexcept;
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept;

    static Json object();
    static Json array();
    // Parses text within the engine's limits (see json_parse.h), or says what is wrong.
    static Result<Json> tryParse(std::string_view text);
    // Same, throwing std::runtime_error: for text the program itself wrote.
    static Json parse(std::string_view text);

    JsonView view() const;
    operator JsonView() const { return view(); }

    bool is_null() const { return view().is_null(); }
    bool is_boolean() const { return view().is_boolean(); }
    bool is_number() const { return view().is_number(); }
    bool is_number_integer() const { return view().is_number_integer(); }
    bool is_string() const { return view().is_string(); }
    bool is_array() const { return view().is_array(); }
    bool is_object() const { return view().is_object(); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }
    bool contains(std::string_view key) const { return view().contains(key); }
    template <class T>
    T get() const {
        return view().get<T>();
    }
    template <class T>
    T value(std::string_view key, T fallback) const {
        return view().value<T>(key, std::move(fallback));
    }
    std::string value(std::string_view key, const char* fallback) const { return view().value(key, fallback); }
    JsonView operator[](std::size_t index) const { return view()[index]; }
    JsonView operator[](std::string_view key) const { return view()[key]; }
    JsonView operator[](const char* key) const { return view()[key]; }
    std::string dump(int indent = -1) const { return view().dump(indent); }
    JsonView::Iterator begin() const { return view().begin(); }
    JsonView::Iterator end() const { return view().end(); }
    std::vector<std::pair<std::string_view, JsonView>> items() const { return view().items(); }

    // Sets the member `key` (a null value becomes an object; JsonTypeError for other kinds).
    void set(std::string_view key, Json value);
    // Appends to an array (a null value becomes an array; JsonTypeError for other kinds).
    void push_back(Json value);
    // Removes the member `key`; false when absent.
    bool erase(std::string_view key);

    bool operator==(const Json& other) const { return view() == other.view(); }
    // The library's value behind it (null for a null value; made on demand by
    // ensureNode); only the JSON binding's own code reaches it.
    void* node();
    const void* node() const;
    void* ensureNode();

private:
    struct Node;
    struct NodeDeleter {
        void operator()(Node* node) const;
    };
    Node& ensure();
    std::unique_ptr<Node, NodeDeleter> node_;  // null: a null value
};

// A value against a number or a text: view == 3, report.get("source") == "file".
template <class T>
    requires(std::is_arithmetic_v<T> || std::is_convertible_v<const T&, std::string_view>)
bool operator==(JsonView a, const T& b) {
    return a == Json(b).view();
}

}  // namespace platform
