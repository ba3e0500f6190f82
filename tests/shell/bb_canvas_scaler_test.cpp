// The canvas scaling rule chosen from the screen's shape.
#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "shell/bb_canvas_scaler.h"

using namespace platform;

namespace {

TEST(BBCanvasScaler, WiderThanNineBySixteenMatchesHeight) {
    struct Case {
        Vec2 screen;
        float match;
    } cases[] = {
        {{1080, 1920}, 0},  // exactly 9:16
        {{1080, 2400}, 0},  // taller
        {{1200, 1920}, 1},  // wider
        {{1920, 1080}, 1},  // landscape
    };
    for (const Case& c : cases) {
        EngineOptions options;
        options.screenSize = c.screen;
        Engine engine(options);
        GameObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        auto* scaler = canvas->addComponent<CanvasScaler>();
        scaler->matchWidthOrHeight = 0.5f;
        canvas->addComponent<wobble::BBCanvasScaler>();
        engine.step();
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.screen.x << "x" << c.screen.y;

        // Set once: a later change of the screen is not followed.
        application(engine).setScreenSize(Vec2{c.screen.y, c.screen.x});
        engine.runFrames(3);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.screen.x << "x" << c.screen.y;
    }
}

}  // namespace
