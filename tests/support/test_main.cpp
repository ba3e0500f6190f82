// The test programs' main: every component type of the game is registered once, as the
// app does before its first scene, so any test can build any scene or template.
#include <gtest/gtest.h>

#include "app/app_components.h"
#include "platform/core/type_registry.h"

int main(int argc, char** argv) {
    wobble::registerGameComponents(platform::TypeRegistry::global());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
