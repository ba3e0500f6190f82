#pragma once
// A template built straight from JSON text, for tests that describe their objects inline.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/template.h"

namespace testsupport {

// `source` is what load errors name ("<source>: object 'X': ...").
inline platform::Template templateFromText(const std::string& text, std::string source = "test") {
    platform::Template t;
    t.source = std::move(source);
    t.root = nlohmann::json::parse(text);
    return t;
}

}  // namespace testsupport
