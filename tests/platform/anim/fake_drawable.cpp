#include "fake_drawable.h"
#include "support/test_components.h"

WOBBLE_TEST_COMPONENT(FakeDrawable)
