// The engine's test programs' main: only the engine's component types are registered, as
// the engine's tests build scenes and templates of nothing else.
#include <gtest/gtest.h>

#include "platform/core/type_registry.h"
#include "platform/engine_components.h"

int main(int argc, char** argv) {
    platform::registerEngineComponents(platform::TypeRegistry::global());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
