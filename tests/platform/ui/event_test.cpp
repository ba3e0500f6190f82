// The UI event dispatcher through injected input: wired buttons, interactable flags,
// raycast order and pass-through groups, drags with drops, several dispatchers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "ui_test_support.h"

using namespace platform;
using uitest::build;
using uitest::tap;

namespace {

// Builds small UI trees from JSON text, feeds pointer events into the engine's input queue and
// compares what the components report with an exact expected sequence. The probe components and
// wired operations append strings to one shared log, so a missing, extra or misordered call makes
// the vectors differ. Queued input reaches the components during engine.step(), which is why tests
// step between a press, a move and a release when the stages must stay separate. The JSON helpers
// return fragments that are joined as text, so their callers have to supply the right commas.
// Other tests bypass the log and query raycasts, tints or class event masks directly.
std::vector<std::string> gCalls;

// The casts cut fractions off towards zero, so (14.9,-0.5) would print as (14,0). The tests use
// whole pixel positions, which keeps the expected strings exact.
std::string fmt(Vec2 v) { return "(" + std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + ")"; }

// Operations a button can be wired to.
class Receiver : public Component {
public:
    // Prefixes each log entry. The shared tree sets it to "t", so a Ping there logs "t.ping",
    // while a receiver without the key keeps "r".
    std::string label = "r";
    // The strings given here are the names that JSON uses: "label" as a component key and the
    // others as onClick methods. Renaming one breaks the wiring texts below without a compile
    // error. There is one operation per supported argument type plus one that takes none.
    static void describe(TypeBuilder<Receiver>& t) {
        t.field("label", &Receiver::label);
        t.method("Ping", &Receiver::Ping);
        t.method("TakeInt", &Receiver::TakeInt);
        t.method("TakeFloat", &Receiver::TakeFloat);
        t.method("TakeText", &Receiver::TakeText);
        t.method("TakeBool", &Receiver::TakeBool);
    }
    void Ping() { gCalls.push_back(label + ".ping"); }
    void TakeInt(int v) { gCalls.push_back(label + ".int " + std::to_string(v)); }
    // std::to_string prints a float with six decimals, so 2.5 is logged as "2.500000".
    void TakeFloat(float v) { gCalls.push_back(label + ".float " + std::to_string(v)); }
    void TakeText(std::string v) { gCalls.push_back(label + ".text " + v); }
    void TakeBool(bool v) { gCalls.push_back(label + ".bool " + (v ? "true" : "false")); }
};
WOBBLE_COMPONENT(Receiver)

// A draggable piece in the manner of the jigsaw: lets rays through while held and
// follows the pointer by its movement.
class DragProbe : public Component {
public:
    static void describe(TypeBuilder<DragProbe>&) {}
    // Logs both the movement of this step and the original press point, because the two differ
    // once a drag has had to pass a threshold. Turning off blocksRaycasts lets the ray at release
    // find the drop target beneath the held piece. The group is optional, and a piece without one
    // keeps catching rays.
    void onBeginDrag(PointerEvent& e) override {
        gCalls.push_back("begin " + fmt(e.delta) + " from " + fmt(e.pressPosition));
        if (auto* g = gameObject().getComponent<CanvasGroup>()) g->blocksRaycasts = false;
    }
    void onDrag(PointerEvent& e) override {
        gCalls.push_back("drag " + fmt(e.delta));
        auto* r = gameObject().getComponent<UiRect>();
        // Screen y grows downwards while anchored y grows upwards, so the position takes deltaUp()
        // and the log takes the raw delta. A screen movement of (15,-10) moves the element by
        // (15,10).
        r->setAnchoredPosition(r->anchoredPosition() + e.deltaUp());
    }
    void onEndDrag(PointerEvent& e) override {
        // Records whether the event still counts as a drag while the end callback runs; if the
        // flag were cleared earlier, the entry would be a bare "end ".
        gCalls.push_back(std::string("end ") + (e.dragging ? "dragging" : ""));
        // Undoes the change made in onBeginDrag, so that the piece can be picked up again.
        if (auto* g = gameObject().getComponent<CanvasGroup>()) g->blocksRaycasts = true;
    }
};
WOBBLE_COMPONENT(DragProbe)

class DropProbe : public Component {
public:
    static void describe(TypeBuilder<DropProbe>&) {}
    void onDrop(PointerEvent& e) override {
        // Names the receiver and the dragged object, so one entry proves both ends of the drop.
        // The event may carry no dragged object, which is logged as "none".
        gCalls.push_back("drop on " + gameObject().name + " of " + (e.draggedObject ? e.draggedObject->name : "none"));
    }
};
WOBBLE_COMPONENT(DropProbe)

class PressProbe : public Component {
public:
    static void describe(TypeBuilder<PressProbe>&) {}
    // The three callbacks log the object's name rather than a fixed label, so that several probes
    // in one tree can be told apart.
    void onUiPointerDown(PointerEvent&) override { gCalls.push_back(gameObject().name + ".down"); }
    void onUiPointerUp(PointerEvent&) override { gCalls.push_back(gameObject().name + ".up"); }
    void onUiClick(PointerEvent&) override { gCalls.push_back(gameObject().name + ".click"); }
};
WOBBLE_COMPONENT(PressProbe)

const Vec2 kCentre{540, 960};

// Wraps the given children in a canvas that already holds an event system and a receiver labelled
// "t". The children are a comma-separated list of objects without enclosing brackets; an empty
// string leaves out the joining comma. Text in canvasExtra lands before the "components" key, so
// it has to end with a comma of its own.
std::string canvasWith(const std::string& children, const char* canvasExtra = "") {
    return std::string(R"({"name":"Canvas",)") + canvasExtra +
           R"("components":[{"type":"Canvas"}],"children":[{"name":"Events","components":[{"type":"EventSystem"}]},
           {"name":"Target","components":[{"type":"Receiver","label":"t"}]})" +
           (children.empty() ? "" : ",") + children + "]}";
}

// Makes a 200 by 100 button with an image for rays to hit. At the default position on a 1080 by
// 1920 screen it covers x 440 to 640 and y 910 to 1010. onClick is a complete JSON array, while
// extraComponents follows the Button entry and must therefore begin with a comma.
std::string button(const char* name, const std::string& onClick, const char* extraComponents = "",
                   const char* pos = "[0,0]") {
    return std::string(R"({"name":")") + name + R"(","components":[{"type":"UiRect","sizeDelta":[200,100],"anchoredPosition":)" +
           pos + R"(},{"type":"UiImage"},{"type":"Button","onClick":)" + onClick + "}" + extraComponents + "]}";
}

class UiEventTest : public ::testing::Test {
protected:
    // The log is global and outlives each fixture, so entries from an earlier test would otherwise
    // show up in this one.
    void SetUp() override { gCalls.clear(); }
    Engine engine;
};

// Pairs the onClick array of a button with the one log entry that a single click should leave.
struct ArgumentCase {
    const char* wiring;
    const char* expected;
};

TEST_F(UiEventTest, ClickCallsTheWiredOperationWithItsArgument) {
    // Covers each operation of Receiver. The last row also names the component and passes 0, so a
    // zero argument must arrive as a value and not be taken for a missing one.
    const ArgumentCase cases[] = {
        {R"([{"target":"Target","method":"Ping"}])", "t.ping"},
        {R"([{"target":"Target","method":"TakeInt","argument":7}])", "t.int 7"},
        {R"([{"target":"Target","method":"TakeFloat","argument":2.5}])", "t.float 2.500000"},
        {R"([{"target":"Target","method":"TakeText","argument":"hi"}])", "t.text hi"},
        {R"([{"target":"Target","method":"TakeBool","argument":true}])", "t.bool true"},
        {R"([{"target":"Target","component":"Receiver","method":"TakeInt","argument":0}])", "t.int 0"},
    };
    for (const ArgumentCase& c : cases) {
        // Hides the fixture's engine, giving each row a fresh tree. SetUp runs once per test and
        // not per row, so the log is cleared here as well.
        Engine engine;
        gCalls.clear();
        build(engine, canvasWith(button("B", c.wiring)));
        tap(engine, kCentre);
        // Comparing the whole vector also catches an operation that runs twice.
        EXPECT_EQ(gCalls, (std::vector<std::string>{c.expected})) << c.wiring;
    }
}

// Two wired calls differ only in their argument, so the log shows their order: 1, then 2, then the
// listener added by code.
TEST_F(UiEventTest, SeveralWiredCallsRunInOrderThenListeners) {
    GameObject* root = build(engine, canvasWith(button(
        "B", R"([{"target":"Target","method":"TakeInt","argument":1},{"target":"Target","method":"TakeInt","argument":2}])")));
    auto* b = root->find("B")->getComponent<Button>();
    b->addListener([] { gCalls.push_back("listener"); });
    Button::ListenerId gone = b->addListener([] { gCalls.push_back("removed"); });
    // Removal goes by the id that addListener returned. The other listener must survive it, and
    // "removed" must not appear in the log.
    b->removeListener(gone);
    tap(engine, kCentre);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"t.int 1", "t.int 2", "listener"}));
}

// Goes through the ways a click can fail on one button without clearing the log, so the single
// "t.ping" at the end also proves that the earlier attempts left nothing behind.
TEST_F(UiEventTest, AClickNeedsPressAndReleaseOverTheButtonWhileInteractable) {
    GameObject* root = build(engine, canvasWith(button("B", R"([{"target":"Target","method":"Ping"}])")));
    auto* b = root->find("B")->getComponent<Button>();

    // Released away from the button: no click.
    engine.input().queuePointerDown(kCentre);
    engine.step();
    EXPECT_TRUE(b->isPressed());
    // The point (100,100) lies outside the button, whose left edge is at x 440 and top edge at y
    // 910.
    engine.input().queuePointerUp({100, 100});
    engine.step();
    EXPECT_TRUE(gCalls.empty());

    // Pressed elsewhere and released over it: no click either.
    engine.input().queuePointerDown({100, 100});
    engine.step();
    engine.input().queuePointerUp(kCentre);
    engine.step();
    EXPECT_TRUE(gCalls.empty());

    // Not interactable: nothing, and the button looks dimmed.
    b->setInteractable(false);
    tap(engine, kCentre);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(root->find("B")->getComponent<UiImage>()->stateTint(), b->disabledColor);

    // Interactable again, but a group above says no.
    b->setInteractable(true);
    // The group sits on the canvas, an ancestor of the button. The button's own flag stays true
    // here, so the refusal can come only from the group.
    auto* group = root->addComponent<CanvasGroup>();
    group->interactable = false;
    tap(engine, kCentre);
    EXPECT_TRUE(gCalls.empty());
    group->interactable = true;
    tap(engine, kCentre);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"t.ping"}));
}

// Press and release are stepped separately so that the held state can be seen in between. White is
// the tint expected at rest, and the empty onClick array keeps wired calls out of the way.
TEST_F(UiEventTest, PressedButtonLooksDarkerUntilReleased) {
    GameObject* root = build(engine, canvasWith(button("B", "[]")));
    auto* image = root->find("B")->getComponent<UiImage>();
    auto* b = root->find("B")->getComponent<Button>();
    engine.input().queuePointerDown(kCentre);
    engine.step();
    EXPECT_EQ(image->stateTint(), b->pressedColor);
    engine.input().queuePointerUp(kCentre);
    engine.step();
    EXPECT_EQ(image->stateTint(), Color::white());
}

// One click runs five wired calls, of which the first four fail in different ways: an unknown
// method, a component the target lacks, text for an int parameter and a destroyed target. The
// valid call comes last, so it runs only if no failure stops the list.
TEST_F(UiEventTest, MissingTargetsAndOperationsAreWarnings) {
    GameObject* root = build(engine, canvasWith(button(
        "B", R"([{"target":"Target","method":"NoSuchThing"},
                 {"target":"Target","component":"Button","method":"Ping"},
                 {"target":"Target","method":"TakeInt","argument":"seven"},
                 {"target":"Gone","method":"Ping"},
                 {"target":"Target","method":"TakeInt","argument":3}])",
        "", "[0,0]") + R"(,{"name":"Gone","components":[{"type":"Receiver"}]})"));
    // The target exists while the tree is built and is destroyed before the tap, which makes this
    // a lost object rather than a name that was never found.
    engine.destroy(root->find("Gone"));
    engine.step();
    // Starts after the build and the destroy, so the messages checked below come from the tap.
    log::Capture capture;
    tap(engine, kCentre);
    EXPECT_TRUE(capture.containsPart("onClick NoSuchThing: no such operation"));
    EXPECT_TRUE(capture.containsPart("has no Button"));
    EXPECT_TRUE(capture.containsPart("the argument does not fit"));
    EXPECT_TRUE(capture.containsPart("the target object is gone"));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"t.int 3"}));  // the good call still runs
}

// The icon covers the centre of the button and has no click handler, so the click has to pass up
// to its parent. The caption is a later sibling as large as the button and would win the ray if
// text caught it.
TEST_F(UiEventTest, AClickOnAChildImageReachesTheButton) {
    GameObject* root = build(engine, canvasWith(R"({"name":"B","components":[{"type":"UiRect","sizeDelta":[200,100]},
        {"type":"UiImage"},{"type":"Button","onClick":[{"target":"Target","method":"Ping"}]}],
        "children":[{"name":"Icon","components":[{"type":"UiRect","sizeDelta":[50,50]},{"type":"UiImage"}]},
                    {"name":"Caption","components":[{"type":"UiRect","sizeDelta":[200,100]},{"type":"TextLabel","text":"Go"}]}]})"));
    auto* events = root->find("Events")->getComponent<EventSystem>();
    EXPECT_EQ(events->raycast(kCentre), root->find("B/Icon"));  // text does not catch rays by default
    tap(engine, kCentre);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"t.ping"}));
}

// The tree is one or more root objects separated by commas, without brackets, and expectedHit is
// the name of the object that the ray at the screen centre must return.
struct OrderCase {
    const char* what;
    std::string tree;
    const char* expectedHit;
};

// In the "child over parent" row, Small is drawn later than Inner but is moved 100 to the right
// and spans x 635 to 645, so the ray at x 540 misses it and Inner wins.
TEST_F(UiEventTest, RaycastTakesTheTopmostTarget) {
    // Makes a canvas with a single 300 by 300 image, large enough to cover the centre, so that
    // canvases compete by sorting order, position in the list and enabled state alone.
    auto canvas = [](const char* name, int order, const char* child, bool enabled = true) {
        return std::string(R"({"name":")") + name + R"(","components":[{"type":"Canvas","enabled":)" +
               (enabled ? "true" : "false") + R"(,"sortingOrder":)" + std::to_string(order) +
               R"(}],"children":[{"name":")" + child +
               R"(","components":[{"type":"UiRect","sizeDelta":[300,300]},{"type":"UiImage"}]}]})";
    };
    const OrderCase cases[] = {
        {"later sibling on top",
         R"({"name":"C","components":[{"type":"Canvas"}],"children":[
            {"name":"A","components":[{"type":"UiRect","sizeDelta":[300,300]},{"type":"UiImage"}]},
            {"name":"B","components":[{"type":"UiRect","sizeDelta":[300,300]},{"type":"UiImage"}]}]})",
         "B"},
        {"child over parent",
         R"({"name":"C","components":[{"type":"Canvas"}],"children":[
            {"name":"A","components":[{"type":"UiRect","sizeDelta":[300,300]},{"type":"UiImage"}],"children":[
                {"name":"Inner","components":[{"type":"UiRect","sizeDelta":[10,10]},{"type":"UiImage"}]}]},
            {"name":"Small","components":[{"type":"UiRect","sizeDelta":[10,10],"anchoredPosition":[100,0]},{"type":"UiImage"}]}]})",
         "Inner"},
        {"no ray target: passes to the one below",
         R"({"name":"C","components":[{"type":"Canvas"}],"children":[
            {"name":"A","components":[{"type":"UiRect","sizeDelta":[300,300]},{"type":"UiImage"}]},
            {"name":"B","components":[{"type":"UiRect","sizeDelta":[300,300]},{"type":"UiImage","raycastTarget":false}]}]})",
         "A"},
        {"higher sorting order wins over a later canvas", canvas("High", 5, "H") + "," + canvas("Low", 0, "L"), "H"},
        {"equal orders: the later canvas", canvas("First", 1, "F") + "," + canvas("Second", 1, "S"), "S"},
        {"disabled canvas is skipped", canvas("Top", 9, "T", false) + "," + canvas("Under", 0, "U"), "U"},
    };
    for (const OrderCase& c : cases) {
        Engine engine;
        build(engine, R"({"name":"Events","components":[{"type":"EventSystem"}]})");
        // Brackets turn the row's text into an array, and each root is then built on its own in
        // list order. That order matters for the row with equal sorting orders, where the later
        // canvas must win.
        auto tree = nlohmann::json::parse("[" + c.tree + "]");
        for (auto& t : tree) build(engine, t.dump());
        auto* events = engine.findObjectOfType<EventSystem>();
        GameObject* hit = events->raycast(kCentre);
        // Stops the test before the next line reads the name through a null pointer.
        ASSERT_NE(hit, nullptr) << c.what;
        EXPECT_EQ(hit->name, c.expectedHit) << c.what;
    }
}

struct PassCase {
    bool blocksRaycasts;
    bool expectClick;
};

// The sheet is a later sibling than the button and covers it completely. When its group blocks
// rays, the sheet takes the hit, and neither it nor its parents handle clicks, so nothing is
// logged. When the group lets rays through, the button below gets the click.
TEST_F(UiEventTest, APassThroughGroupLetsTheClickReachTheElementBelow) {
    for (PassCase c : {PassCase{true, false}, PassCase{false, true}}) {
        Engine engine;
        gCalls.clear();
        std::string cover = std::string(R"({"name":"Cover","components":[{"type":"CanvasGroup","blocksRaycasts":)") +
                            (c.blocksRaycasts ? "true" : "false") + R"(}],"children":[
            {"name":"Sheet","components":[{"type":"UiRect","sizeDelta":[600,600]},{"type":"UiImage","color":"#00000080"}]}]})";
        build(engine, canvasWith(button("Below", R"([{"target":"Target","method":"Ping"}])") + "," + cover));
        tap(engine, kCentre);
        EXPECT_EQ(!gCalls.empty(), c.expectClick) << "blocksRaycasts " << c.blocksRaycasts;
    }
}

// The slot covers x 740 to 940 and the piece starts at x 190 to 290, both centred on y 960. The
// piece is the later sibling, so at release it lies over the slot, which is found because
// DragProbe has turned off blocksRaycasts. The drop must therefore come before the end callback
// that turns it on again.
TEST_F(UiEventTest, ADragDeliversBeginDragDropAndEndInOrder) {
    GameObject* root = build(engine, canvasWith(R"(
        {"name":"Slot","components":[{"type":"UiRect","sizeDelta":[200,200],"anchoredPosition":[300,0]},{"type":"UiImage"},{"type":"DropProbe"}]},
        {"name":"Piece","components":[{"type":"UiRect","sizeDelta":[100,100],"anchoredPosition":[-300,0]},{"type":"UiImage"},
                                      {"type":"CanvasGroup"},{"type":"DragProbe"}]})"));
    auto* piece = root->find("Piece")->getComponent<UiRect>();
    auto* events = root->find("Events")->getComponent<EventSystem>();
    Input& in = engine.input();
    in.queuePointerDown({240, 960});
    engine.step();
    in.queuePointerMove({245, 960});  // under the drag threshold
    engine.step();
    EXPECT_TRUE(gCalls.empty());
    // Passes the threshold. The delta counts from the previous point (245,960) and gives (15,-10),
    // while the press position stays (240,960). Begin and the first drag arrive in the same step
    // with the same delta.
    in.queuePointerMove({260, 950});
    engine.step();
    EXPECT_TRUE(events->dragging());
    EXPECT_EQ(events->draggedObject(), &piece->gameObject());
    engine.step();  // held still: a drag with no movement
    in.queuePointerMove({400, 950});
    engine.step();
    in.queuePointerMove({840, 960});
    engine.step();
    in.queuePointerUp({840, 960});
    engine.step();
    // The later deltas are 400 - 260 = 140 and 840 - 400 = 440. The step without input still
    // yields a drag of (0,0).
    EXPECT_EQ(gCalls, (std::vector<std::string>{"begin (15,-10) from (240,960)", "drag (15,-10)", "drag (0,0)",
                                                "drag (140,0)", "drag (440,10)", "drop on Slot of Piece",
                                                "end dragging"}));
    // The piece followed the pointer by the movement after the threshold.
    EXPECT_EQ(piece->anchoredPosition(), (Vec2{-300 + 595, 0}));
    EXPECT_FALSE(events->dragging());
    // Released, the piece catches rays again.
    EXPECT_EQ(events->raycast({835, 960}), &piece->gameObject());
}

// This piece has no CanvasGroup, so it also exercises the branches of DragProbe that find none.
// The release at (540,700) is outside the slot, which spans x 740 to 940 and y 860 to 1060, so the
// end callback must come without a drop.
TEST_F(UiEventTest, ADragReleasedOverNothingDropsNowhere) {
    build(engine, canvasWith(R"(
        {"name":"Slot","components":[{"type":"UiRect","sizeDelta":[200,200],"anchoredPosition":[300,0]},{"type":"UiImage"},{"type":"DropProbe"}]},
        {"name":"Piece","components":[{"type":"UiRect","sizeDelta":[100,100]},{"type":"UiImage"},{"type":"DragProbe"}]})"));
    Input& in = engine.input();
    in.queuePointerDown(kCentre);
    engine.step();
    in.queuePointerMove({540, 700});
    engine.step();
    in.queuePointerUp({540, 700});
    engine.step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"begin (0,-260) from (540,960)", "drag (0,-260)", "end dragging"}));
}

// The knob handles presses but not drags, so the drag goes to the panel around it. The knob gets
// its "up" when the drag begins, not at release. The panel moves 40 down and back again, so the
// pointer is released over the knob, and still no click or second "up" may follow.
TEST_F(UiEventTest, ADragOfAnotherObjectCancelsThePress) {
    // A button inside a draggable panel: dragging the panel is not a click.
    build(engine, canvasWith(R"(
        {"name":"Panel","components":[{"type":"UiRect","sizeDelta":[600,600]},{"type":"UiImage"},{"type":"DragProbe"}],"children":[
            {"name":"Knob","components":[{"type":"UiRect","sizeDelta":[100,100]},{"type":"UiImage"},{"type":"PressProbe"}]}]})"));
    Input& in = engine.input();
    in.queuePointerDown(kCentre);
    engine.step();
    in.queuePointerMove({540, 1000});
    engine.step();
    in.queuePointerMove(kCentre);
    engine.step();
    in.queuePointerUp(kCentre);
    engine.step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Knob.down", "Knob.up", "begin (0,40) from (540,960)", "drag (0,40)",
                                                "drag (0,-40)", "end dragging"}));
}

// If both systems dispatched, one tap would log two pings. The log is not cleared between the
// taps, so the count goes from 1 to 2 once the second system has taken over from the destroyed
// one.
TEST_F(UiEventTest, OnlyOneOfSeveralEventSystemsDispatches) {
    GameObject* root = build(engine, canvasWith(button("B", R"([{"target":"Target","method":"Ping"}])") +
                                                R"(,{"name":"Events2","components":[{"type":"EventSystem"}]})"));
    auto* first = root->find("Events")->getComponent<EventSystem>();
    auto* second = root->find("Events2")->getComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(engine), first);
    tap(engine, kCentre);
    EXPECT_EQ(gCalls.size(), 1u);
    engine.destroy(&first->gameObject());
    engine.step();
    EXPECT_EQ(EventSystem::current(engine), second);
    tap(engine, kCentre);
    EXPECT_EQ(gCalls.size(), 2u);
}

// The loose element is large enough to cover the centre and would log "Loose.down" if it were hit.
// Its absence from the final comparison covers both taps, the one with the button hidden and the
// one with it shown.
TEST_F(UiEventTest, HiddenOrUnderCanvaslessElementsGetNothing) {
    GameObject* root = build(engine, canvasWith(button("B", R"([{"target":"Target","method":"Ping"}])")));
    // Outside any canvas a graphic is neither drawn nor hit.
    build(engine, R"({"name":"Loose","components":[{"type":"UiRect","sizeDelta":[2000,2000]},{"type":"UiImage"},{"type":"PressProbe"}]})");
    root->find("B")->setActive(false);
    tap(engine, kCentre);
    EXPECT_TRUE(gCalls.empty());
    root->find("B")->setActive(true);
    tap(engine, kCentre);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"t.ping"}));
}

// Needs no engine, since the masks belong to the registered classes and not to objects. The
// comparisons are exact, so a bit for a callback that the class does not override fails just like
// a missing one.
TEST(UiEventClasses, OverriddenCallbacksAreKnownPerClass) {
    auto bits = [](const char* type) { return TypeRegistry::global().find(type)->uiEvents; };
    EXPECT_EQ(bits("DragProbe"), unsigned(kUiBeginDragEvent | kUiDragEvent | kUiEndDragEvent));
    EXPECT_EQ(bits("DropProbe"), unsigned(kUiDropEvent));
    EXPECT_EQ(bits("Button"), unsigned(kUiPointerDownEvent | kUiPointerUpEvent | kUiClickEvent));
    EXPECT_EQ(bits("UiImage"), 0u);
    EXPECT_EQ(bits("Receiver"), 0u);
}

}  // namespace
