#pragma once
// The rules every host's client applies the same way: which requests are refused before
// anything is sent, and the texts of the errors both report.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/net/http_client.h"

namespace platform::http_rules {

inline constexpr const char* kUnreachable = "network unreachable: the device is offline";

bool startsWithNoCase(std::string_view text, std::string_view prefix);

// Why a request must not start (null: it may): the device is offline, the URL is not
// http(s), or the content type could smuggle a header.
const char* refusal(const HttpSettings& settings, std::string_view url, const std::string* contentType);

std::string tooLargeText(size_t cap);

// What a refused step down from https reads as, on every host.
inline constexpr const char* kDowngradeRefused = "redirect refused: from https to another protocol";

// Whether following `location` (a redirect's Location, absolute or relative) from the
// answer to `fromUrl` would leave https: a hop of a chain is judged by where that hop
// stands, not by where the chain began.
bool leavesHttps(std::string_view fromUrl, std::string_view location);

}  // namespace platform::http_rules
