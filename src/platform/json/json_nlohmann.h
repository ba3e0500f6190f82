#pragma once
// The JSON binding's own bridge between the engine's JSON values and nlohmann::json: for
// the engine's .cpp files and the tests, never for a header the game includes.
#include <nlohmann/json.hpp>

#include "platform/json/json_value.h"

namespace platform {

inline JsonView viewOf(const nlohmann::json& j) { return JsonView(&j, false); }
inline JsonView viewOf(const nlohmann::ordered_json& j) { return JsonView(&j, true); }

template <>
struct JsonAdapter<nlohmann::json> {
    static Json adopt(nlohmann::json value);
    static JsonView view(const nlohmann::json& value) { return viewOf(value); }
};

// The value behind an owned Json (a null Json is made a real null first).
nlohmann::json& nlohmannOf(Json& value);
const nlohmann::json& nlohmannOf(const Json& value);
Json fromNlohmann(nlohmann::json value);
inline Json JsonAdapter<nlohmann::json>::adopt(nlohmann::json value) { return fromNlohmann(std::move(value)); }
// The library's value behind a view of a document it keeps sorted (a template, a settings
// or report value); std::logic_error for a view into an order-keeping document.
const nlohmann::json& nlohmannOf(JsonView value);
// A copy of the viewed value.
nlohmann::json toNlohmann(JsonView value);

}  // namespace platform
