#pragma once
// What the page may ask the running game about where things are on its screen, so that a
// browser test can aim real touches. It reads only; it never plays.

namespace platform {

class Engine;

// The engine the page's questions are about (null: none running).
void setProbedEngine(Engine* engine);

}  // namespace platform
