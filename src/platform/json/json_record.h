#pragma once
// JSON records: each record type declares its fields once, and the same list serves for
// reading and writing. Field name = JSON key.
//
//   struct Placement {
//       int ad_showAdStatus = 0;
//       std::string Banner1;
//       template <class V> void visit(V& v) { v("ad_showAdStatus", ad_showAdStatus); v("Banner1", Banner1); }
//   };
//
// Field types: int, bool, float, double, std::string, nested records, std::optional of
// any of these, and std::vector of any of these.
//
// Reading (the rules the configuration server relies on):
//  - the document must be a JSON object; a nested record's value must be an object;
//  - a key that is absent keeps the field as it was (its default);
//  - a key the record does not declare is ignored;
//  - a key that equals a field's name only when ASCII letter case is ignored is taken for
//    that field when no key matches exactly (exact always wins); among several such keys
//    the first in the document's order wins (sorted key order for a document that does
//    not keep the order); a key that exactly names another field is never borrowed;
//  - JSON null means "absent" for text, nested records, optionals and lists: it gives an
//    empty text, a default-constructed record, an empty optional, an empty list;
//  - int: a JSON integer in the signed 32-bit range; a JSON number with no fractional
//    part (3.0) in range; or a text holding exactly such a decimal integer ("12", "-3").
//    A fractional number, an out-of-range number, a non-numeric text, null, a boolean,
//    an array or an object fails;
//  - float/double: a JSON number, or a text holding exactly a finite decimal number;
//    a float out of the float range fails;
//  - bool: only JSON true or false;
//  - text: only a JSON string (or null);
//  - any value that cannot be converted fails the whole read with a message naming the
//    key path ("PLACEMENT.Admob.ad_showAdStatus", "list[2]"), and the output record is
//    left exactly as it was.
//
// Writing: compact JSON, keys in declaration order; an empty optional is written as null.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/result.h"
#include "platform/json/json_value.h"

namespace platform {
namespace json_record_detail {

struct FieldNameCollector {
    std::vector<std::string_view> names;
    template <class F>
    void operator()(const char* key, F&) {
        names.emplace_back(key);
    }
};

template <class T>
concept Record = std::is_class_v<T> && requires(T& r, FieldNameCollector& c) { r.visit(c); };

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

bool equalsIgnoringCase(std::string_view a, std::string_view b);
// "string \"abc\"", "number 1.5", "null": what was found, for error messages.
inline std::string describeValue(JsonView value) { return value.describe(); }
bool parseWholeInt(std::string_view text, int& out);
bool parseWholeDouble(std::string_view text, double& out);
// The double that prints like the float does (0.1f -> 0.1, not 0.100000001490116).
double floatForJson(float value);

class Reader {
public:
    Reader(JsonView object, std::string pathPrefix) : object_(object), prefix_(std::move(pathPrefix)) {}

    template <Record T>
    Result<void> readFields(T& record) {
        FieldNameCollector collector;
        record.visit(collector);
        fieldNames_ = std::move(collector.names);
        record.visit(*this);
        return std::move(status_);
    }

    template <class F>
    void operator()(const char* key, F& field) {
        if (!status_) return;
        JsonView value;
        if (find(key, value)) status_ = read(value, field, prefix_ + key);
    }

    static Result<void> read(JsonView v, int& out, const std::string& path) {
        if (v.is_number_integer()) {
            if (v.is_number_unsigned()) {
                if (v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())) {
                    out = static_cast<int>(v.get<std::uint64_t>());
                    return {};
                }
            } else {
                auto n = v.get<std::int64_t>();
                if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
                    out = static_cast<int>(n);
                    return {};
                }
            }
            return fail(path, "integer out of the 32-bit range", v);
        }
        if (v.is_number_float()) {
            double d = v.get<double>();
            if (!std::isfinite(d) || std::trunc(d) != d) return fail(path, "expected an integer", v);
            if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max())) {
                return fail(path, "integer out of the 32-bit range", v);
            }
            out = static_cast<int>(d);
            return {};
        }
        if (v.is_string()) {
            if (parseWholeInt(v.str(), out)) return {};
            return fail(path, "expected an integer", v);
        }
        return fail(path, "expected an integer", v);
    }

    static Result<void> read(JsonView v, bool& out, const std::string& path) {
        if (!v.is_boolean()) return fail(path, "expected true or false", v);
        out = v.get<bool>();
        return {};
    }

    static Result<void> read(JsonView v, double& out, const std::string& path) {
        if (v.is_number()) {
            out = v.get<double>();
            return {};
        }
        if (v.is_string() && parseWholeDouble(v.str(), out)) return {};
        return fail(path, "expected a number", v);
    }

    static Result<void> read(JsonView v, float& out, const std::string& path) {
        double d = 0;
        if (Result<void> number = read(v, d, path); !number) return number;
        if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
            return fail(path, "number out of the float range", v);
        }
        out = static_cast<float>(d);
        return {};
    }

    static Result<void> read(JsonView v, std::string& out, const std::string& path) {
        if (v.is_null()) {
            out.clear();
            return {};
        }
        if (!v.is_string()) return fail(path, "expected a text", v);
        out = v.get<std::string>();
        return {};
    }

    template <Record T>
    static Result<void> read(JsonView v, T& out, const std::string& path) {
        if (v.is_null()) {
            out = T{};
            return {};
        }
        if (!v.is_object()) return fail(path, "expected an object", v);
        Reader nested(v, path + ".");
        return nested.readFields(out);
    }

    template <class T>
    static Result<void> read(JsonView v, std::optional<T>& out, const std::string& path) {
        if (v.is_null()) {
            out.reset();
            return {};
        }
        if (!out) out.emplace();
        return read(v, *out, path);
    }

    template <class T, class A>
    static Result<void> read(JsonView v, std::vector<T, A>& out, const std::string& path) {
        if (v.is_null()) {
            out.clear();
            return {};
        }
        if (!v.is_array()) return fail(path, "expected a list", v);
        std::vector<T, A> items;
        items.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            T item{};
            Result<void> itemRead = read(v[i], item, path + "[" + std::to_string(i) + "]");
            if (!itemRead) return itemRead;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return {};
    }

private:
    static Error fail(const std::string& path, const char* what, JsonView v) {
        return Error{ErrorKind::BadData, path + ": " + what + ", got " + describeValue(v)};
    }

    bool isFieldName(std::string_view key) const {
        return std::find(fieldNames_.begin(), fieldNames_.end(), key) != fieldNames_.end();
    }

    bool find(const char* key, JsonView& out) const {
        if (object_.contains(key)) {
            out = object_[key];
            return true;
        }
        // A member spelled in another case: all of them are found in one pass over the
        // object, so a document with many members costs the same for every missing field.
        if (!caseMatchesFound_) findCaseMatches();
        for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
            if (fieldNames_[i] == key && caseMatched_[i]) {
                out = caseMatches_[i];
                return true;
            }
        }
        return false;
    }

    void findCaseMatches() const {
        caseMatchesFound_ = true;
        caseMatches_.assign(fieldNames_.size(), JsonView());
        caseMatched_.assign(fieldNames_.size(), false);
        std::size_t longest = 0;
        for (std::string_view name : fieldNames_) longest = std::max(longest, name.size());
        for (const auto& [name, value] : object_.items()) {
            if (name.size() > longest || isFieldName(name)) continue;
            for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
                if (!caseMatched_[i] && equalsIgnoringCase(name, fieldNames_[i])) {
                    caseMatched_[i] = true;
                    caseMatches_[i] = value;
                }
            }
        }
    }

    JsonView object_;
    std::string prefix_;
    std::vector<std::string_view> fieldNames_;
    mutable std::vector<JsonView> caseMatches_;  // per field name: its member in another case
    mutable std::vector<bool> caseMatched_;
    mutable bool caseMatchesFound_ = false;
    Result<void> status_;
};

// Writes compact JSON text; texts and numbers are spelled as the JSON library spells them.
void appendText(std::string& out, std::string_view text);
void appendNumber(std::string& out, double value);
void appendNumber(std::string& out, int value);

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    template <class F>
    void operator()(const char* key, F& field) {
        out_.push_back(first_ ? '{' : ',');
        first_ = false;
        appendText(out_, key);
        out_.push_back(':');
        write(out_, field);
    }
    void close() { out_ += first_ ? "{}" : "}"; }

    static void write(std::string& out, int v) { appendNumber(out, v); }
    static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
    static void write(std::string& out, float v) { appendNumber(out, floatForJson(v)); }
    static void write(std::string& out, double v) { appendNumber(out, v); }
    static void write(std::string& out, const std::string& v) { appendText(out, v); }

    template <Record T>
    static void write(std::string& out, const T& record) {
        Writer writer(out);
        // visit() is shared with reading and so not const; the writer only reads fields.
        const_cast<T&>(record).visit(writer);
        writer.close();
    }

    template <class T>
    static void write(std::string& out, const std::optional<T>& v) {
        if (v) write(out, *v);
        else out += "null";
    }

    template <class T, class A>
    static void write(std::string& out, const std::vector<T, A>& list) {
        out.push_back('[');
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out.push_back(',');
            write(out, list[i]);
        }
        out.push_back(']');
    }

private:
    std::string& out_;
    bool first_ = true;
};

// Parses text keeping the document's key order and hands the document to `read`; the
// parse error when the text does not parse.
Result<void> parseText(std::string_view text, const std::function<Result<void>(JsonView)>& read);

}  // namespace json_record_detail

// Reads `doc` into `out` by the rules above. On failure `out` is unchanged and the
// BadData error names the key and what was wrong.
template <json_record_detail::Record T>
Result<void> readJsonRecord(JsonView doc, T& out) {
    if (!doc.is_object()) {
        return Error{ErrorKind::BadData,
                     "the document is not a JSON object, got " + json_record_detail::describeValue(doc)};
    }
    T copy = out;
    json_record_detail::Reader reader(doc, "");
    if (Result<void> read = reader.readFields(copy); !read) return read;
    out = std::move(copy);
    return {};
}

// Same, from JSON text, parsed within the default JsonLimits; text that does not parse
// fails with a message that says where, never what the text holds.
template <json_record_detail::Record T>
Result<void> readJsonRecord(std::string_view text, T& out) {
    return json_record_detail::parseText(text, [&](JsonView doc) { return readJsonRecord(doc, out); });
}

// The record as compact JSON text, keys in declaration order.
template <json_record_detail::Record T>
std::string writeJsonRecord(const T& record) {
    std::string out;
    json_record_detail::Writer::write(out, record);
    return out;
}

}  // namespace platform
