#include "platform/json/json_value.h"

#include <stdexcept>

#include "platform/json/json_nlohmann.h"
#include "platform/json/json_parse.h"

namespace platform {

struct Json::Node {
    nlohmann::json value;
};

namespace {

// Runs `f` on the viewed node as the type it is.
template <class F>
decltype(auto) visitNode(const JsonView& v, F&& f) {
    if (v.ordered()) return f(*static_cast<const nlohmann::ordered_json*>(v.node()));
    return f(*static_cast<const nlohmann::json*>(v.node()));
}

const nlohmann::json& nullJson() {
    static const nlohmann::json value;
    return value;
}

constexpr std::size_t kDescribeMax = 60;

// Writes `value` compactly until `budget` characters are spent; walks no deeper than
// the budget allows, so a huge or deep value costs only what is shown.
template <class J>
void describeInto(const J& value, std::string& out, std::size_t budget) {
    if (out.size() >= budget) return;
    if (value.is_array()) {
        out.push_back('[');
        bool first = true;
        for (const auto& item : value) {
            if (out.size() >= budget) return;
            if (!first) out.push_back(',');
            first = false;
            describeInto(item, out, budget);
        }
        out.push_back(']');
    } else if (value.is_object()) {
        out.push_back('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (out.size() >= budget) return;
            if (!first) out.push_back(',');
            first = false;
            out.push_back('"');
            out += escapedExcerpt(it.key(), budget);
            out.push_back('"');
            out.push_back(':');
            describeInto(*it, out, budget);
        }
        out.push_back('}');
    } else if (value.is_string()) {
        out.push_back('"');
        out += escapedExcerpt(value.template get_ref<const typename J::string_t&>(), budget);
        out.push_back('"');
    } else {
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

}  // namespace

// A view with no node is null; every reader starts from this.
#define WOBBLE_JSON_NODE(defaultValue) \
    if (!node_) return defaultValue;   \
    return visitNode(*this, [&](const auto& j)

bool JsonView::is_null() const {
    WOBBLE_JSON_NODE(true) { return j.is_null(); });
}
bool JsonView::is_boolean() const {
    WOBBLE_JSON_NODE(false) { return j.is_boolean(); });
}
bool JsonView::is_number() const {
    WOBBLE_JSON_NODE(false) { return j.is_number(); });
}
bool JsonView::is_number_integer() const {
    WOBBLE_JSON_NODE(false) { return j.is_number_integer(); });
}
bool JsonView::is_number_unsigned() const {
    WOBBLE_JSON_NODE(false) { return j.is_number_unsigned(); });
}
bool JsonView::is_number_float() const {
    WOBBLE_JSON_NODE(false) { return j.is_number_float(); });
}
bool JsonView::is_string() const {
    WOBBLE_JSON_NODE(false) { return j.is_string(); });
}
bool JsonView::is_array() const {
    WOBBLE_JSON_NODE(false) { return j.is_array(); });
}
bool JsonView::is_object() const {
    WOBBLE_JSON_NODE(false) { return j.is_object(); });
}
std::size_t JsonView::size() const {
    WOBBLE_JSON_NODE(std::size_t(0)) { return j.size(); });
}

JsonView JsonView::operator[](std::size_t index) const {
    WOBBLE_JSON_NODE(JsonView()) {
        if (!j.is_array() || index >= j.size()) return JsonView();
        return JsonView(&j[index], ordered_);
    });
}

JsonView JsonView::operator[](std::string_view key) const {
    WOBBLE_JSON_NODE(JsonView()) {
        if (!j.is_object()) return JsonView();
        auto it = j.find(key);
        if (it == j.end()) return JsonView();
        return JsonView(&*it, ordered_);
    });
}

bool JsonView::contains(std::string_view key) const {
    WOBBLE_JSON_NODE(false) { return j.is_object() && j.find(key) != j.end(); });
}

JsonView JsonView::element(std::size_t index) const {
    WOBBLE_JSON_NODE(JsonView()) {
        if (j.is_array()) return JsonView(&j[index], ordered_);
        if (j.is_object()) {
            auto it = j.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(index));
            return JsonView(&*it, ordered_);
        }
        return *this;
    });
}

std::vector<std::pair<std::string_view, JsonView>> JsonView::items() const {
    std::vector<std::pair<std::string_view, JsonView>> out;
    if (!node_) return out;
    visitNode(*this, [&](const auto& j) {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) out.emplace_back(it.key(), JsonView(&*it, ordered_));
        } else if (j.is_array()) {
            for (const auto& item : j) out.emplace_back(std::string_view(), JsonView(&item, ordered_));
        }
    });
    return out;
}

bool JsonView::asBool() const {
    WOBBLE_JSON_NODE(false) { return j.is_boolean() ? j.template get<bool>() : false; });
}
std::int64_t JsonView::asInt64() const {
    WOBBLE_JSON_NODE(std::int64_t(0)) { return j.is_number() ? j.template get<std::int64_t>() : 0; });
}
std::uint64_t JsonView::asUInt64() const {
    WOBBLE_JSON_NODE(std::uint64_t(0)) { return j.is_number() ? j.template get<std::uint64_t>() : 0; });
}
double JsonView::asDouble() const {
    WOBBLE_JSON_NODE(0.0) { return j.is_number() ? j.template get<double>() : 0.0; });
}
std::string_view JsonView::asString() const {
    WOBBLE_JSON_NODE(std::string_view()) {
        if (!j.is_string()) return std::string_view();
        return std::string_view(j.template get_ref<const std::string&>());
    });
}

#undef WOBBLE_JSON_NODE

std::string JsonView::dump(int indent) const {
    if (!node_) return "null";
    return visitNode(*this, [&](const auto& j) { return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace); });
}

Json JsonView::toJson() const { return Json(*this); }

std::string JsonView::describe() const {
    if (is_null()) return "null";
    return visitNode(*this, [](const auto& j) {
        std::string text;
        describeInto(j, text, kDescribeMax);
        if (text.size() > kDescribeMax) text = text.substr(0, kDescribeMax) + "...";
        return std::string(j.type_name()) + " " + text;
    });
}

bool JsonView::operator==(const JsonView& other) const {
    if (!node_ || !other.node_) return is_null() && other.is_null();
    if (ordered_ == other.ordered_) {
        return visitNode(*this, [&](const auto& a) {
            using J = std::remove_cvref_t<decltype(a)>;
            return a == *static_cast<const J*>(other.node_);
        });
    }
    return toNlohmann(*this) == toNlohmann(other);
}

void Json::NodeDeleter::operator()(Node* node) const { delete node; }

Json::Json() = default;
Json::Json(bool v) : node_(new Node{v}) {}
Json::Json(long long v) : node_(new Node{v}) {}
Json::Json(unsigned long long v) : node_(new Node{v}) {}
Json::Json(double v) : node_(new Node{v}) {}
Json::Json(std::string v) : node_(new Node{std::move(v)}) {}
Json::Json(JsonView v) {
    if (!v.is_null()) node_.reset(new Node{toNlohmann(v)});
}

Json::Json(std::initializer_list<Json> items) : node_(new Node{nlohmann::json::array()}) {
    // As the library reads braces: pairs that all start with a text make an object.
    bool object = items.size() > 0;
    for (const Json& item : items) {
        const nlohmann::json& j = nlohmannOf(item);
        if (!j.is_array() || j.size() != 2 || !j[0].is_string()) {
            object = false;
            break;
        }
    }
    nlohmann::json& value = node_->value;
    if (object) {
        value = nlohmann::json::object();
        for (const Json& item : items) {
            const nlohmann::json& pair = nlohmannOf(item);
            value[pair[0].get<std::string>()] = pair[1];
        }
    } else {
        for (const Json& item : items) value.push_back(nlohmannOf(item));
    }
}

Json::~Json() = default;
Json::Json(const Json& other) {
    if (other.node_) node_.reset(new Node{other.node_->value});
}
Json::Json(Json&& other) noexcept = default;
Json& Json::operator=(const Json& other) {
    if (this != &other) node_.reset(other.node_ ? new Node{other.node_->value} : nullptr);
    return *this;
}
Json& Json::operator=(Json&& other) noexcept = default;

Json Json::object() { return fromNlohmann(nlohmann::json::object()); }
Json Json::array() { return fromNlohmann(nlohmann::json::array()); }

Result<Json> Json::tryParse(std::string_view text) {
    Result<nlohmann::json> parsed = parseJson(text);
    if (!parsed) return parsed.error();
    return fromNlohmann(std::move(parsed).value());
}

Json Json::parse(std::string_view text) {
    Result<Json> parsed = tryParse(text);
    if (!parsed) throw std::runtime_error(parsed.error().message);
    return std::move(parsed).value();
}

JsonView Json::view() const { return node_ ? JsonView(&node_->value, false) : JsonView(); }

Json::Node& Json::ensure() {
    if (!node_) node_.reset(new Node{});
    return *node_;
}

void Json::set(std::string_view key, Json value) {
    nlohmann::json& j = ensure().value;
    if (j.is_null()) j = nlohmann::json::object();
    if (!j.is_object()) throw JsonTypeError("cannot set \"" + std::string(key) + "\" in " + view().describe());
    j[std::string(key)] = std::move(nlohmannOf(value));
}

void Json::push_back(Json value) {
    nlohmann::json& j = ensure().value;
    if (j.is_null()) j = nlohmann::json::array();
    if (!j.is_array()) throw JsonTypeError("cannot append to " + view().describe());
    j.push_back(std::move(nlohmannOf(value)));
}

bool Json::erase(std::string_view key) {
    if (!node_ || !node_->value.is_object()) return false;
    return node_->value.erase(std::string(key)) > 0;
}

void* Json::node() { return node_ ? &node_->value : nullptr; }
const void* Json::node() const { return node_ ? &node_->value : nullptr; }
void* Json::ensureNode() { return &ensure().value; }

nlohmann::json& nlohmannOf(Json& value) { return *static_cast<nlohmann::json*>(value.ensureNode()); }

const nlohmann::json& nlohmannOf(const Json& value) {
    const void* node = value.node();
    return node ? *static_cast<const nlohmann::json*>(node) : nullJson();
}

const nlohmann::json& nlohmannOf(JsonView value) {
    if (!value.node()) return nullJson();
    if (value.ordered()) throw std::logic_error("a view into an order-keeping JSON document");
    return *static_cast<const nlohmann::json*>(value.node());
}

Json fromNlohmann(nlohmann::json value) {
    Json out;
    if (!value.is_null()) nlohmannOf(out) = std::move(value);
    return out;
}

nlohmann::json toNlohmann(JsonView value) {
    if (!value.node()) return nullptr;
    if (!value.ordered()) return *static_cast<const nlohmann::json*>(value.node());
    // The sorted form does not keep the key order; the values are the same.
    return nlohmann::json(*static_cast<const nlohmann::ordered_json*>(value.node()));
}

}  // namespace platform
