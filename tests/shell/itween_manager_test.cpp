// The button punch: every press shrinks the button briefly and it springs back to its size.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "shell/itween_manager.h"

using namespace platform;

namespace {

TEST(ItweenManager, EveryPressPunchesTheButtonAndItSpringsBack) {
    Engine engine;
    engine.addSystem<TweenSystem>();
    GameObject* object = engine.createObject("PlayButton");
    auto* button = object->addComponent<Button>();
    object->addComponent<wobble::ItweenManager>();
    object->transform().setLocalScale({1, 1, 1});
    engine.step();  // first enabled: the handler is on the button

    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        button->click();
        float smallest = 1;
        for (int frame = 0; frame < 30; ++frame) {
            engine.step();
            smallest = std::min(smallest, object->transform().localScale().x);
        }
        EXPECT_LT(smallest, 0.95f) << "the button shrinks";
        engine.runSeconds(0.3);
        EXPECT_FLOAT_EQ(object->transform().localScale().x, 1.0f) << "back to its size after 0.7 s";
        EXPECT_FLOAT_EQ(object->transform().localScale().y, 1.0f);
    }
}

}  // namespace
