#pragma once
// Small helpers for the UI tests: build a tree from JSON, tap and drag through the input queue.
#include <string>

#include "platform/core/engine.h"
#include "support/template_text.h"

namespace uitest {

inline platform::GameObject* build(platform::Engine& engine, const std::string& json,
                                   platform::GameObject* parent = nullptr) {
    return engine.instantiateOrThrow(testsupport::templateFromText(json, "ui-test"), parent);
}

inline void tap(platform::Engine& engine, platform::Vec2 at) {
    engine.input().queuePointerDown(at);
    engine.step();
    engine.input().queuePointerUp(at);
    engine.step();
}

}  // namespace uitest
