// A steady UI frame allocates nothing: dispatch with a drag in progress, a held button,
// layout, and drawing of images with fill, shapes, raw images and rich text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_rect.h"
#include "support/allocation_counter.h"
#include "ui_test_support.h"

using namespace platform;

namespace {

// Runs a UI tree through real engine steps with drawing requested and checks that, once warmed up,
// the steps make no counted allocations. A drag begins during the warm-up and continues through
// the measured steps, so dispatch, layout and drawing all have work to do. The allocation counter
// is first shown to react to a known allocation and then restarted for the measurement. The final
// position of the dragged piece proves that the moves really arrived.
class QuietDrag : public Component {
public:
    static void describe(TypeBuilder<QuietDrag>&) {}
    // Follows the pointer without logging, because building a log string here could itself
    // allocate and spoil the count.
    void onDrag(PointerEvent& e) override {
        auto* r = gameObject().getComponent<UiRect>();
        r->setAnchoredPosition(r->anchoredPosition() + e.deltaUp());
    }
};
WOBBLE_COMPONENT(QuietDrag)

TEST(UiFrameAllocation, SteadyFramesAllocateNothing) {
    Engine engine;
    // Must be in place before the steps below, as drawing is part of what is measured.
    RenderSystem::install(engine, true, "ui-alloc");
    GameObject* canvas = uitest::build(engine, R"({"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler","matchWidthOrHeight":1}],"children":[
        {"name":"Events","components":[{"type":"EventSystem"}]},
        {"name":"Bar","rotation":5,"components":[{"type":"UiRect","sizeDelta":[600,60],"anchoredPosition":[0,600]},
            {"type":"UiImage","picture":"shape:roundedRect","cornerRadius":30,"fillAmount":0.4}]},
        {"name":"Star","components":[{"type":"UiRect","sizeDelta":[200,200],"anchoredPosition":[0,300]},
            {"type":"UiImage","picture":"emoji:⭐","fillAmount":0.5,"preserveAspect":true}]},
        {"name":"Raw","components":[{"type":"UiRect","sizeDelta":[100,100],"anchoredPosition":[300,300]},{"type":"RawImage"}]},
        {"name":"Group","components":[{"type":"CanvasGroup","alpha":0.8}],"children":[
            {"name":"Button","components":[{"type":"UiRect","sizeDelta":[300,120],"anchoredPosition":[0,-600]},
                {"type":"UiImage","picture":"shape:circle"},{"type":"Button"}],"children":[
                {"name":"Label","components":[{"type":"UiRect","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                    {"type":"TextLabel","text":"<b>Next</b> <color=#FF0000>level</color>","alignment":"center"}]}]}]},
        {"name":"Piece","components":[{"type":"UiRect","sizeDelta":[150,150]},{"type":"UiImage"},{"type":"QuietDrag"}]}]})");
    Input& in = engine.input();
    // Start a drag and keep moving; warm up caches and reused buffers.
    in.queuePointerDown({540, 960});
    // Requested again before each step, in the warm-up and in the measurement, so that both do the
    // same kind of work.
    engine.requestRender();
    engine.step();
    for (int i = 0; i < 5; ++i) {
        // The first move, from 540 to 570, already starts the drag, so the measured steps are
        // plain drag steps.
        in.queuePointerMove({540.0f + 30 * static_cast<float>(i + 1), 960});
        engine.requestRender();
        engine.step();
    }
    testsupport::startCountingAllocations();
    // At 200 characters the text is too long for the string's internal buffer, so it needs heap
    // memory. Without this check a counter that never counts would let the test pass.
    auto probe = std::make_shared<std::string>(200, 'x');  // the counter does count
    EXPECT_GE(testsupport::countedAllocations(), 1);
    // Starts over so that the probe's own allocations are not charged to the frames.
    testsupport::startCountingAllocations();
    for (int i = 0; i < 5; ++i) {
        in.queuePointerMove({700.0f - 20 * static_cast<float>(i), 900});
        engine.requestRender();
        engine.step();
    }
    // Counting ends before the lookups and comparisons below, which are not part of a frame.
    EXPECT_EQ(testsupport::stopCountingAllocations(), 0);
    EXPECT_TRUE(canvas->find("Events")->getComponent<EventSystem>()->dragging());
    // The last move, at i = 4, goes to x 700 - 80 = 620 and y 900. From the press at (540,960)
    // that is 80 to the right and 60 up, so no movement was lost on the way.
    EXPECT_EQ(canvas->find("Piece")->getComponent<UiRect>()->anchoredPosition(), (Vec2{620 - 540, 60}));
}

}  // namespace
