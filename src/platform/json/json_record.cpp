/*
 * Does the non-template work behind Reader and Writer: matching keys, converting number texts
 * strictly, and spelling values as JSON. The number parsers assign their output only on success,
 * and the append functions add to the end of the caller's string.
 */
#include "platform/json/json_record.h"

#include "platform/json/json_nlohmann.h"
#include "platform/json/json_parse.h"

namespace platform::json_record_detail {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

bool parseWholeInt(std::string_view text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early means trailing characters, so "12" passes while "12x", "3.0" and " 12" fail.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = value;
    return true;
}

bool parseWholeDouble(std::string_view text, double& out) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    // from_chars also accepts "inf" and "nan", which JSON numbers cannot express.
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

double floatForJson(float value) {
    if (!std::isfinite(value)) return double(value);
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float:
    // 0.1f becomes "0.1", then the double 0.1.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return double(value);
    double d = double(value);
    std::from_chars(buffer, end, d);
    return d;
}

void appendText(std::string& out, std::string_view text) {
    // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw.
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void appendNumber(std::string& out, double value) { out += nlohmann::json(value).dump(); }
void appendNumber(std::string& out, int value) { out += std::to_string(value); }

Result<void> parseText(std::string_view text, const std::function<Result<void>(JsonView)>& read) {
    Result<nlohmann::ordered_json> doc = parseJson<nlohmann::ordered_json>(text);
    if (!doc) return doc.error();
    // The view points into the local doc, so `read` must not keep it.
    return read(viewOf(*doc));
}

}  // namespace platform::json_record_detail
