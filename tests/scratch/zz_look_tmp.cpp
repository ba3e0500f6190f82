/*
 * Draws one frame of a cover with a pattern and a hint picture and saves it as an image to look
 * at; it compares nothing itself.
 */
#include <gtest/gtest.h>
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/scratch_cover.h"
using namespace platform;
TEST(LookTmp, Shots) {
    Engine engine;
    auto& rs = RenderSystem::install(engine, true, "t");
    GameObject* g = engine.createObject("m");
    auto* c = g->addComponent<ScratchCover>();
    c->size = {5, 8}; c->pattern = "mud"; c->hintPicture = Sprite::emoji("🐷");
    engine.step();
    rs.captureScreenshot("/tmp/scratch_mud.png");
}
