#include "platform/json/json_record.h"

#include "platform/json/json_parse.h"

namespace platform::json_record_detail {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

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

template <class J>
std::string describe(const J& value) {
    if (value.is_null()) return "null";
    std::string text;
    describeInto(value, text, kDescribeMax);
    if (text.size() > kDescribeMax) text = text.substr(0, kDescribeMax) + "...";
    return std::string(value.type_name()) + " " + text;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

std::string describeValue(const nlohmann::ordered_json& value) { return describe(value); }
std::string describeValue(const nlohmann::json& value) { return describe(value); }

bool parseWholeInt(std::string_view text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = value;
    return true;
}

bool parseWholeDouble(std::string_view text, double& out) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

double floatForJson(float value) {
    if (!std::isfinite(value)) return double(value);
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return double(value);
    double d = double(value);
    std::from_chars(buffer, end, d);
    return d;
}

std::string dumpCompact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool parseText(std::string_view text, nlohmann::ordered_json& doc, std::string& error) {
    return parseJson(text, doc, error);
}

}  // namespace platform::json_record_detail
