/*
 * Parses JSON text into a sorted or an order-keeping nlohmann document under limits on bytes,
 * depth and number of values. parseJson checks the size and looks for NUL bytes, then lets
 * nlohmann's SAX parser drive LimitedBuilder, whose callbacks put each value into the innermost
 * open container and return false to stop the parse. The flags the builder keeps then tell
 * parseJson which error to report.
 */
#include "platform/json/json_parse.h"

#include <cstdio>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Builds the value as nlohmann's own parser would (a repeated key keeps its last value),
// without recursion, and stops at the first container that passes the depth or value
// limit. The order-keeping document looks its keys up in a list; each open object of it
// gets an index here, so a document with many keys still parses in linear time.
template <class J>
class LimitedBuilder {
    static constexpr bool kOrdered = !std::is_same_v<typename J::object_t, typename nlohmann::json::object_t>;

public:
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    LimitedBuilder(J& root, std::size_t maxDepth, std::size_t maxValues)
        : root_(root), maxDepth_(maxDepth), maxValues_(maxValues) {}

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(number_integer_t v) { return put(v); }
    bool number_unsigned(number_unsigned_t v) { return put(v); }
    bool number_float(number_float_t v, const string_t&) { return put(v); }
    bool string(string_t& v) { return put(std::move(v)); }
    bool binary(binary_t& v) { return put(J::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(J::object()); }
    bool start_array(std::size_t) { return open(J::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& k) {
        key_ = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        failedAt_ = position;
        syntaxError_ = true;
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    bool tooMany() const { return tooMany_; }
    bool syntaxError() const { return syntaxError_; }
    std::size_t failedAt() const { return failedAt_; }

private:
    struct Open {
        J* node;
        std::unordered_map<string_t, std::size_t> keyIndex;  // order-keeping objects only
    };

    // Returns where the value now lives, which open() keeps on the stack. Such a pointer stays
    // good although arrays and member lists reallocate as they grow: a container gets no new value
    // while one of its children is open.
    J* place(J&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& open = stack_.back();
        J& parent = *open.node;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        if constexpr (kOrdered) {
            auto& members = parent.template get_ref<typename J::object_t&>();
            // The index holds positions, not pointers, as the list may reallocate. For
            // {"a":1,"b":2,"a":3} the second "a" finds position 0, and the result is a=3, b=2.
            // key_ is copied here and may be moved from only afterwards.
            auto [at, added] = open.keyIndex.try_emplace(key_, members.size());
            if (!added) {
                J& existing = (members.begin() + static_cast<std::ptrdiff_t>(at->second))->second;
                existing = std::move(value);
                return &existing;
            }
            using List = typename J::object_t::Container;
            // Appends through the underlying list, since ordered_map's own emplace would search
            // the keys again for each new one.
            static_cast<List&>(members).emplace_back(std::move(key_), std::move(value));
            return &members.back().second;
        } else {
            J& slot = parent[key_];
            slot = std::move(value);
            return &slot;
        }
    }
    bool counted() {
        // Scalars and containers count one each, keys nothing: [1,2] is three values. Counting
        // comes before placing, so the value that passes the limit is not stored.
        if (++values_ <= maxValues_) return true;
        tooMany_ = true;
        return false;
    }
    bool put(J&& value) {
        if (!counted()) return false;
        place(std::move(value));
        return true;
    }
    bool open(J&& container) {
        // The stack holds the containers already open: with a limit of 2, [[1]] passes and the
        // third bracket of [[[ is refused.
        if (stack_.size() >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        if (!counted()) return false;
        J* node = place(std::move(container));
        stack_.push_back(Open{node, {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    J& root_;
    std::size_t maxDepth_;
    std::size_t maxValues_;
    std::size_t values_ = 0;
    std::vector<Open> stack_;
    string_t key_;
    bool tooDeep_ = false;
    bool tooMany_ = false;
    bool syntaxError_ = false;
    std::size_t failedAt_ = 0;
};

std::string whereIn(std::string_view text, std::size_t position) {
    // nlohmann counts positions from 1 and one past the end at the end of the input.
    std::size_t offset = position > 0 ? position - 1 : 0;
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

Error badJson(std::string message) { return Error{ErrorKind::BadData, std::move(message)}; }

}  // namespace

template <class J>
Result<J> parseJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        return badJson("too large: " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(limits.maxBytes) + " allowed");
    }
    // nlohmann's reader takes a NUL byte for the end of the input; JSON has none anywhere
    // (not even inside a text), so one is an error where it stands, not an end.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // whereIn takes positions counted from 1, hence the + 1.
        return badJson("not valid JSON: syntax error at " + whereIn(text, nul + 1));
    }
    J doc;
    LimitedBuilder<J> builder(doc, limits.maxDepth, limits.maxValues);
    bool ok = false;
    try {
        ok = J::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception&) {
        ok = false;  // allocation failures and the like: the document is not taken
    }
    if (ok) return doc;
    // A builder that stops at a limit makes sax_parse return false without a syntax error, so each
    // flag stands for its own cause. With none set, an exception ended the parse.
    if (builder.tooMany()) {
        return badJson("too many values: more than the " + std::to_string(limits.maxValues) + " allowed");
    }
    if (builder.tooDeep()) {
        return badJson("too deeply nested: more than the " + std::to_string(limits.maxDepth) + " levels allowed");
    }
    if (builder.syntaxError()) return badJson("not valid JSON: syntax error at " + whereIn(text, builder.failedAt()));
    return badJson("not valid JSON");
}

// The template's body is in this file only, so a further document type needs its own line here to
// link.
template Result<nlohmann::json> parseJson<nlohmann::json>(std::string_view, const JsonLimits&);
template Result<nlohmann::ordered_json> parseJson<nlohmann::ordered_json>(std::string_view, const JsonLimits&);

std::string escapedExcerpt(std::string_view text, std::size_t maxBytes) {
    std::string out;
    std::size_t i = 0;
    // The limit is tested before each byte and an escape adds four, so the text can pass maxBytes
    // by up to three, plus the dots.
    for (; i < text.size() && out.size() < maxBytes; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, so a real line break, shown as \x0a, cannot be confused
        // with those four characters standing in the text.
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out.push_back(char(c));
        }
    }
    if (i < text.size()) out += "...";
    return out;
}

}  // namespace platform
