#pragma once
// The one way text from outside becomes JSON: settings files, the store, the pack list,
// pack manifests and templates, server answers. Nesting and size are limited while the
// text is parsed, so a hostile document can neither exhaust the stack of the code that
// walks it later nor its memory, and error texts never repeat the document.
// The JSON binding's own header: game code reads JSON through json_value.h.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/result.h"

namespace platform {

struct JsonLimits {
    // Arrays and objects inside each other; the deepest shipped file needs 18.
    std::size_t maxDepth = 64;
    std::size_t maxBytes = 8u << 20;
    // Values of every kind, containers included. A value in memory takes 16 to 100 bytes
    // however short its text ("[]," is 3), so this bounds what the parsed tree can take
    // (about 100 MB) where the byte limit alone would allow several times that.
    std::size_t maxValues = 1u << 20;
};

// Parses `text` into a document of the JSON library's kind J (nlohmann::json, or
// nlohmann::ordered_json to keep the key order). On failure the BadData error says what is
// wrong and where, never quoting the text, which may hold a secret: "not valid JSON:
// syntax error at line 3, column 7", "too deeply nested: ...", "too large: ...", "too many values: ...".
// The whole text must be one JSON value: a NUL byte, like anything after the value, is an error.
template <class J = nlohmann::json>
Result<J> parseJson(std::string_view text, const JsonLimits& limits = {});

// At most `maxBytes` of `text`, control and non-ASCII bytes escaped (\x1b), "..." when cut:
// safe to put in a log line or an error text.
std::string escapedExcerpt(std::string_view text, std::size_t maxBytes = 40);

}  // namespace platform
