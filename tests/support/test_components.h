#pragma once
// Component classes a test declares for itself, registered under their own name when the
// test program starts. The game's own types are registered by the test program's main.
#include "platform/core/type_registry.h"

#define WOBBLE_TEST_COMPONENT_CONCAT2(a, b) a##b
#define WOBBLE_TEST_COMPONENT_CONCAT(a, b) WOBBLE_TEST_COMPONENT_CONCAT2(a, b)
#define WOBBLE_TEST_COMPONENT(Class)                                                           \
    namespace {                                                                                \
    const ::platform::ComponentType& WOBBLE_TEST_COMPONENT_CONCAT(wobbleTestRegistered_, Class) = \
        ::platform::TypeRegistry::global().add<Class>(#Class);                                 \
    }
