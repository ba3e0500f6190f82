/*
 * Applies the component macro to FakeDrawable in a single source file.
 */
#include "fake_drawable.h"

WOBBLE_COMPONENT(FakeDrawable)
