// What the game reads of the pointer while something drawn over it (an ad) takes it.
#include <gtest/gtest.h>

#include "platform/core/input.h"

using platform::Input;

namespace {

struct Seen {
    bool held, pressed, released;
    bool operator==(const Seen&) const = default;
};

Seen seen(const Input& in) { return {in.pointerHeld(), in.pointerPressed(), in.pointerReleased()}; }

TEST(InputCapture, AHoldInProgressEndsWithAReleaseAndAHoldUnderTheCaptureStaysItsOwn) {
    Input in;
    in.queuePointerDown({100, 100});
    in.beginFrame();
    EXPECT_EQ(seen(in), (Seen{true, true, false}));

    // Something takes the pointer in mid-hold: the game hears the hold end.
    in.beginFrame();
    in.setCaptured(true);
    EXPECT_EQ(seen(in), (Seen{false, false, true}));
    in.queuePointerUp({100, 100});
    in.queuePointerDown({900, 120});
    in.beginFrame();
    EXPECT_EQ(seen(in), (Seen{false, false, false}));
    EXPECT_TRUE(in.rawPointerPressed());
    EXPECT_TRUE(in.rawPointerHeld());

    // Released while still down: the game does not see a hold it never saw begin, nor its end.
    in.setCaptured(false);
    EXPECT_EQ(seen(in), (Seen{false, false, false}));
    in.queuePointerUp({900, 120});
    in.beginFrame();
    EXPECT_EQ(seen(in), (Seen{false, false, false}));

    // The next press is the game's again, a tap within one frame included.
    in.queuePointerDown({50, 50});
    in.queuePointerUp({50, 50});
    in.beginFrame();
    EXPECT_EQ(seen(in), (Seen{false, true, true}));
}

TEST(InputCapture, BackKeyGoesToWhatTookThePointer) {
    Input in;
    in.setCaptured(true);
    in.queueBack();
    in.beginFrame();
    EXPECT_FALSE(in.backPressed());
    EXPECT_TRUE(in.rawBackPressed());
    in.setCaptured(false);
    in.queueBack();
    in.beginFrame();
    EXPECT_TRUE(in.backPressed());
}

}  // namespace

namespace {

Seen seenByUi(const Input& in) { return {in.uiPointerHeld(), in.uiPointerPressed(), in.uiPointerReleased()}; }

TEST(InputCapture, AWorldCaptureLeavesThePointerToTheUiAndIsLetGoAtTheNextFrame) {
    Input in;
    in.setWorldCaptured(true);
    in.queuePointerDown({100, 100});
    in.beginFrame();
    EXPECT_EQ(seen(in), (Seen{false, false, false}));
    EXPECT_EQ(seenByUi(in), (Seen{true, true, false}));

    // The release closes the popup within the frame: the world still does not hear it.
    in.queuePointerUp({100, 100});
    in.beginFrame();
    EXPECT_EQ(seenByUi(in), (Seen{false, false, true}));
    in.setWorldCaptured(false);
    EXPECT_EQ(seen(in), (Seen{false, false, false}));
    EXPECT_TRUE(in.worldCaptured()) << "held until the next frame begins";

    in.queuePointerDown({50, 50});
    in.beginFrame();
    EXPECT_FALSE(in.worldCaptured());
    EXPECT_EQ(seen(in), (Seen{true, true, false}));

    // A full capture (an ad) takes both views, the back key with them.
    in.setCaptured(true);
    EXPECT_EQ(seenByUi(in), (Seen{false, false, false}));
    EXPECT_EQ(seen(in), (Seen{false, false, false}));
    in.queueBack();
    in.beginFrame();
    EXPECT_FALSE(in.backPressed());
}

}  // namespace
