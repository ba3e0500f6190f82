#include "platform/json/json_record.h"

namespace platform::json_record_detail {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

template <class J>
std::string describe(const J& value) {
    if (value.is_null()) return "null";
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr std::size_t kMax = 60;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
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
    try {
        doc = nlohmann::ordered_json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
}

}  // namespace platform::json_record_detail
