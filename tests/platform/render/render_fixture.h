/*
 * Gives render tests a headless engine they can fill, draw and sample. SetUp installs the render
 * system and must run first, since every drawing helper goes through the pointer it sets. The
 * sprite and mask helpers add objects to that engine and return their components for further
 * changes, which show once a frame is drawn; pixelAtWorld draws one by default and then maps a
 * world point through the camera to a canvas pixel.
 */
#pragma once
// A headless engine with a render system on a black background, and helpers that place
// pictures in the world and read the canvas back at world points.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/masked_picture.h"
#include "platform/render/reveal_mask.h"
#include "platform/render/sprite_renderer.h"

namespace rendertest {

using namespace platform;

class RenderTest : public ::testing::Test {
protected:
    Engine engine;
    RenderSystem* rs = nullptr;

    void SetUp() override {
        rs = &RenderSystem::install(engine, true, "render test");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws with
        // broken graphics.
        ASSERT_TRUE(rs->graphics().ok()) << rs->graphics().error();
        rs->setBackgroundColor(Color::black());
    }

    Graphics& graphics() { return rs->graphics(); }

    SpriteRenderer* sprite(const std::string& name, const std::string& picture, Vec3 position, Vec2 size,
                           Color color = Color::white(), GameObject* parent = nullptr) {
        GameObject* g = engine.createObject(name, parent);
        g->transform().setPosition(position);
        auto* s = g->addComponent<SpriteRenderer>();
        Result<Sprite> parsed = Sprite::parse(picture);
        // A picture that doesn't parse fails the test but still returns a usable component, so
        // callers need no null check.
        EXPECT_TRUE(parsed) << parsed.error().message;
        if (parsed) s->picture = *parsed;
        s->size = size;
        s->tint = color;
        return s;
    }

    RevealMask* mask(Vec3 position, float diameter, GameObject* parent = nullptr, MaskShape shape = MaskShape::Circle) {
        GameObject* g = engine.createObject("mask", parent);
        g->transform().setPosition(position);
        auto* m = g->addComponent<RevealMask>();
        m->shape = shape;
        m->size = {diameter, diameter};
        return m;
    }

    // Draws the current state and reads the canvas pixel under a world point.
    SDL_Color pixelAtWorld(Vec3 world, bool redraw = true) {
        // Pass false to sample several points of one frame without drawing it again.
        if (redraw) rs->drawFrame(engine);
        Vec2 s = engine.camera().worldToScreen(world);
        return graphics().pixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

inline bool isBlack(SDL_Color c) { return c.r < 8 && c.g < 8 && c.b < 8; }
inline bool near(SDL_Color c, int r, int g, int b, int tolerance = 6) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}
inline std::string str(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

}  // namespace rendertest
