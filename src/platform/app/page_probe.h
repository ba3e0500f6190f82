#pragma once
// What the page may ask the running game about where things are on its screen, so that a
// browser test can aim real touches. It reads only; it never plays. A desktop build has no
// page: there these calls do nothing.
#include <functional>
#include <string>

#include "platform/core/math.h"

namespace platform {

class Engine;

// The engine the page's questions are about (null: none running).
void setProbedEngine(Engine* engine);

// A point on the game's screen that the page may ask for by its name ("#adclose"), from a
// layer the engine does not know; the answer is false while there is no such point. An
// empty function takes the name back.
using ProbePoint = std::function<bool(Vec2&)>;
void setProbePoint(const std::string& name, ProbePoint where);

}  // namespace platform
