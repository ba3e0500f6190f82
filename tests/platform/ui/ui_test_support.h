#pragma once
// Small helpers for the UI tests: build a tree from JSON, tap and drag through the input queue.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/template.h"

namespace uitest {

inline platform::Template jsonTemplate(const std::string& text) {
    platform::Template t;
    t.source = "ui-test";
    t.root = nlohmann::json::parse(text);
    return t;
}

inline platform::GameObject* build(platform::Engine& engine, const std::string& json,
                                   platform::GameObject* parent = nullptr) {
    return engine.instantiateOrThrow(jsonTemplate(json), parent);
}

inline void tap(platform::Engine& engine, platform::Vec2 at) {
    engine.input().queuePointerDown(at);
    engine.step();
    engine.input().queuePointerUp(at);
    engine.step();
}

}  // namespace uitest
