#pragma once
// Anything the render system draws each frame. Components that draw implement it and
// register while enabled (Drawable::attach in onEnable, detach in onDisable/onDestroy);
// when no render system is installed they simply are not drawn.
//
// Draw order: by drawLayer (0 world, 100 UI, higher on top), then drawOrder (sorting
// order), then world depth (larger z is farther from the camera and drawn first), then
// the order of the objects in the scene tree (depth-first, parents before children).
#include "platform/core/input.h"
#include "platform/render/draw/draw_hash.h"
#include "platform/render/draw/kept_drawing.h"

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
    // Adds to `key` everything that decides what draw() would draw now (pose, size, colour,
    // picture and texture, text, ...) without building any of it; false when that cannot be
    // told cheaply. With the same key as last frame the drawing of the last frame is taken
    // again instead. Ask `graphics` for every cached texture draw() would use, as draw()
    // does: that keeps them in the caches and puts the texture itself in the key.
    virtual bool drawKey(Graphics& graphics, const Camera& camera, DrawHasher& key) {
        (void)graphics, (void)camera, (void)key;
        return false;
    }
    // Adds to `key` what decides the drawing besides the scene's own changes (which the
    // engine counts: transforms, parents, activity, enabling): the settings game code
    // writes straight into the fields, and state the drawable keeps (a texture refresh
    // still to do). No parent walks, no texture lookups: it is asked every frame, and a
    // frame in which neither the scene nor any of these keys changed draws nothing at all.
    // False when that cannot be told: every frame then goes through the key pass.
    virtual bool stateKey(DrawHasher& key) const {
        (void)key;
        return false;
    }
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
    KeptDrawing kept_;
    std::uint64_t stateKey_ = 0;  // stateKey() when the canvas was last drawn (0: none)
};

// A component whose settings decide what others draw (a canvas group's alpha, a canvas's
// sorting order). Game code writes them straight into the fields, so the render system
// asks for their key every frame, as it asks each drawable's own.
class DrawSettings {
public:
    DrawSettings() = default;
    virtual ~DrawSettings();
    DrawSettings(const DrawSettings&) = delete;
    DrawSettings& operator=(const DrawSettings&) = delete;

    virtual void settingsKey(DrawHasher& key) const = 0;

protected:
    // While its settings count (in onEnable, or awake for one read even when disabled;
    // unwatch in onDisable and onDestroy).
    void watch(Engine& engine);
    void unwatch();

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    std::uint64_t key_ = 0;
};

}  // namespace platform
