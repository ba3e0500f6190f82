#pragma once
// Anything the render system draws each frame. Components that draw implement it and
// register while enabled (Drawable::attach in onEnable, detach in onDisable/onDestroy);
// when no render system is installed they simply are not drawn.
//
// Draw order: by drawLayer (0 world, 100 UI, higher on top), then drawOrder (sorting
// order), then world depth (larger z is farther from the camera and drawn first), then
// the order of the objects in the scene tree (depth-first, parents before children).
#include "platform/core/input.h"

namespace platform {

class Component;
class Engine;
class Graphics;
class RenderSystem;

constexpr int kWorldDrawLayer = 0;
constexpr int kUiDrawLayer = 100;

class Drawable {
public:
    Drawable() = default;
    virtual ~Drawable();
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    virtual int drawLayer() const { return kWorldDrawLayer; }
    virtual int drawOrder() const { return 0; }
    virtual float drawDepth() const { return 0; }  // world z
    virtual void draw(Graphics& graphics, const Camera& camera) = 0;
    // The renderer is going away: drop textures created from it.
    virtual void releaseGraphics() {}

    RenderSystem* renderSystem() const { return system_; }
    bool attached() const { return system_ != nullptr; }

protected:
    // Registers with the engine's render system, if there is one. Safe to repeat.
    void attach(Engine& engine);
    void detach();

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    // Sort keys, taken once per frame.
    int sortLayer_ = 0, sortOrder_ = 0, treeIndex_ = 0;
    float sortDepth_ = 0;
    unsigned long long seen_ = 0;
};

}  // namespace platform
