// Routines: game-time waits, conditions, frame waits, ending with their owner; delayed calls.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

using namespace platform;

namespace {

// Notes the frame and time of each resumption, so a test can tell when a wait ended and that it
// ended once.
class Waiter : public Component {
public:
    std::vector<std::uint64_t> resumedFrames;
    std::vector<double> resumedTimes;
    int calls = 0;
    bool flag = false;

    // Registers Ping under its name, which is how invoke("Ping", ...) finds it.
    static void describe(TypeBuilder<Waiter>& t) { t.method("Ping", &Waiter::Ping); }
    void Ping() { ++calls; }

    Routine waitSeconds(float s) {
        co_await WaitSeconds{s};
        resumedFrames.push_back(engine().frameCount());
        resumedTimes.push_back(engine().time());
    }
    Routine waitFlag() {
        // The lambda reads the member anew at each poll, so a test can end the wait by setting
        // flag from outside.
        co_await WaitUntil{[this] { return flag; }};
        resumedFrames.push_back(engine().frameCount());
    }
    // A routine that waits for one of its own.
    Routine chained(float s) {
        // The inner routine notes its own frame first, so one finished chained() leaves two
        // entries.
        co_await waitSeconds(s);
        resumedFrames.push_back(engine().frameCount());
    }
    Routine frames() {
        // Noted before the first wait: an entry here shows that the body began to run at all.
        resumedFrames.push_back(engine().frameCount());
        co_await NextFrame{};
        resumedFrames.push_back(engine().frameCount());
        co_await WaitSeconds{0};
        resumedFrames.push_back(engine().frameCount());
        co_await EndOfFrame{};
        resumedFrames.push_back(engine().frameCount());
    }
};
WOBBLE_COMPONENT(Waiter)

struct RoutineTest : ::testing::Test {
    // The three members are initialised in this order, and each one needs the one before it.
    Engine engine;
    GameObject* object = engine.createObject("W");
    Waiter* w = object->addComponent<Waiter>();
};

// A frame lasts 1/60 s and frame n has time n/60, so a wait of 1.5 s begun at time 0 is due on
// frame 90.
TEST_F(RoutineTest, SecondsResumeOnFirstFrameAtOrAfterTheTime) {
    w->startRoutine(w->waitSeconds(1.5f));
    engine.runFrames(89);  // frames 0..88, time up to 88/60 s
    EXPECT_TRUE(w->resumedFrames.empty());
    engine.step();  // frame 89: time 89/60 < 1.5
    EXPECT_TRUE(w->resumedFrames.empty());
    engine.step();  // frame 90: time exactly 1.5
    ASSERT_EQ(w->resumedFrames.size(), 1u);
    EXPECT_EQ(w->resumedFrames[0], 90u);
    EXPECT_DOUBLE_EQ(w->resumedTimes[0], 1.5);
}

TEST_F(RoutineTest, StartedMidRunWaitsFromItsStart) {
    // Runs frames 0 to 6. The wait then counts from time 7/60, and 90 frames later is frame 97,
    // well inside the 120 frames run next.
    engine.runFrames(7);
    w->startRoutine(w->waitSeconds(1.5f));
    engine.runFrames(120);
    ASSERT_EQ(w->resumedFrames.size(), 1u);
    EXPECT_EQ(w->resumedFrames[0], 97u);
}

TEST_F(RoutineTest, EndsWhenOwnerDestroyedOrDeactivated) {
    struct Case {
        const char* name;
        void (*cut)(Engine&, GameObject*);
    } cases[] = {
        {"destroyed", [](Engine& e, GameObject* g) { e.destroy(g); }},
        {"deactivated", [](Engine&, GameObject* g) { g->setActive(false); }},
        {"parent deactivated", [](Engine&, GameObject* g) { g->parent()->setActive(false); }},
    };
    for (const auto& c : cases) {
        Engine e;
        GameObject* parent = e.createObject("P");
        GameObject* g = e.createObject("G", parent);
        Waiter* waiter = g->addComponent<Waiter>();
        // The first case deletes the component, after which the plain pointer must not be used.
        // The Ref turns false instead and guards the reads below.
        Ref<Waiter> ref(waiter);
        waiter->startRoutine(waiter->waitSeconds(1.5f));
        // Frame 29 is the last one run here, so the cut comes while the wait for frame 90 is still
        // pending.
        e.runFrames(30);
        c.cut(e, g);
        e.runFrames(200);
        EXPECT_EQ(e.routineCount(), 0u) << c.name;
        if (ref) {
            EXPECT_TRUE(ref->resumedFrames.empty()) << c.name;
            // Both objects are switched on again because the two deactivation cases turn off
            // different ones. The further 200 frames then show that the routine was ended, not
            // merely held until its object became active.
            g->setActive(true);
            parent->setActive(true);
        }
        e.runFrames(200);
        if (ref) {
            EXPECT_TRUE(ref->resumedFrames.empty()) << c.name << " (reactivated)";
        }
    }
}

// A routine of one object run on another, linked to the first: after each wait `this`
// is still there, or the routine is over. A resumption into a deleted object is a
// use-after-free that the sanitizer reports.
TEST_F(RoutineTest, LinkedRoutineEndsWhenTheObjectItBelongsToDies) {
    using Cut = void (*)(Engine&, Waiter& other);
    // linkToObject ties the routine to the GameObject instead of the component, nested starts
    // chained() in place of waitSeconds(), and resumes tells whether the wait is expected to
    // finish.
    struct Case {
        const char* name;
        bool linkToObject;
        bool nested;
        Cut cut;
        bool resumes;
    } cases[] = {
        {"nothing dies", false, false, nullptr, true},
        {"nothing dies, nested", false, true, nullptr, true},
        {"its component destroyed", false, false, [](Engine& e, Waiter& o) { e.destroy(&o); }, false},
        {"its object destroyed", false, false, [](Engine& e, Waiter& o) { e.destroy(&o.gameObject()); },
         false},
        {"its parent destroyed", false, false,
         [](Engine& e, Waiter& o) { e.destroy(o.gameObject().parent()); }, false},
        {"linked to the object, object destroyed", true, false,
         [](Engine& e, Waiter& o) { e.destroy(&o.gameObject()); }, false},
        {"nested, destroyed during the inner wait", false, true, [](Engine& e, Waiter& o) { e.destroy(&o); },
         false},
        // Deactivation is not death: only the owner's activity governs the routine.
        {"its object deactivated", false, false, [](Engine&, Waiter& o) { o.gameObject().setActive(false); },
         true},
    };
    for (const Case& c : cases) {
        Engine e;
        Waiter* owner = e.createObject("Owner")->addComponent<Waiter>();
        GameObject* parent = e.createObject("Parent");
        GameObject* otherObject = e.createObject("Other", parent);
        Waiter* other = otherObject->addComponent<Waiter>();
        Ref<Waiter> otherRef(other);
        RoutineLink link = c.linkToObject ? alsoEndWhenDead(*otherObject) : alsoEndWhenDead(*other);
        // The routine runs on owner, which stays alive and active in every case, but its body uses
        // the members of other. Without the link nothing would tie it to the life of other.
        EXPECT_NE(owner->startRoutine(c.nested ? other->chained(1.0f) : other->waitSeconds(1.0f), link), 0u) << c.name;
        e.runFrames(60);  // frames 0..59: the wait ends on frame 60
        // Destroyed objects are deleted at the end of the frame, after routines resume:
        // the link must already count them as dead.
        if (c.cut) c.cut(e, *other);
        // Runs frames 60 to 119. The wait falls due on the first of them, the same frame at whose
        // end the destroyed objects are deleted.
        e.runFrames(60);
        EXPECT_EQ(e.routineCount(), 0u) << c.name;
        if (c.resumes) {
            ASSERT_TRUE(otherRef) << c.name;
            // Nested, both the inner routine and chained() note frame 60, hence two entries.
            ASSERT_EQ(otherRef->resumedFrames.size(), c.nested ? 2u : 1u) << c.name;
            EXPECT_EQ(otherRef->resumedFrames.front(), 60u) << c.name;
        } else if (otherRef) {
            EXPECT_TRUE(otherRef->resumedFrames.empty()) << c.name;
        }
    }
}

TEST_F(RoutineTest, LinkedRoutineOfAnObjectAlreadyDeadDoesNotStart) {
    // No frame runs after the destroy, so other counts as dead but is not yet deleted and its list
    // can still be read below.
    Waiter* other = engine.createObject("Other")->addComponent<Waiter>();
    engine.destroy(other);
    // Calling frames() only creates the routine; its body would begin in startRoutine, which
    // refuses it and returns 0.
    EXPECT_EQ(w->startRoutine(other->frames(), alsoEndWhenDead(*other)), 0u);
    EXPECT_TRUE(other->resumedFrames.empty()) << "not even up to its first wait";
    EXPECT_EQ(engine.routineCount(), 0u);
}

// Disabling the component is unlike deactivating its object: the routine goes on and finishes on
// frame 30 of the 40.
TEST_F(RoutineTest, DisabledComponentKeepsItsRoutines) {
    w->startRoutine(w->waitSeconds(0.5f));
    w->setEnabled(false);
    engine.runFrames(40);
    EXPECT_EQ(w->resumedFrames.size(), 1u);
}

TEST_F(RoutineTest, ConditionIsPolledEachFrame) {
    w->startRoutine(w->waitFlag());
    // Runs frames 0 to 4 with the flag down, so the next step is frame 5 and must see the change
    // at once.
    engine.runFrames(5);
    EXPECT_TRUE(w->resumedFrames.empty());
    w->flag = true;
    engine.step();
    ASSERT_EQ(w->resumedFrames.size(), 1u);
    EXPECT_EQ(w->resumedFrames[0], 5u);
}

TEST_F(RoutineTest, FrameWaits) {
    engine.step();
    w->startRoutine(w->frames());  // runs at once up to the first wait, between frames 0 and 1
    engine.runFrames(3);
    // The start notes 1, the count of frames run so far. NextFrame resumes on frame 2, not on
    // frame 1, which was already current at the start. A wait of zero seconds still takes until
    // the next frame, 3, and EndOfFrame resumes later within that same frame.
    EXPECT_EQ(w->resumedFrames, (std::vector<std::uint64_t>{1, 2, 3, 3}));
}

TEST_F(RoutineTest, RoutineOnInactiveObjectDoesNotStart) {
    object->setActive(false);
    // The inactive object is refused even for a zero wait, and 0 is the id that means nothing was
    // started.
    EXPECT_EQ(w->startRoutine(w->waitSeconds(0)), 0u);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallByName) {
    w->invoke("Ping", 0.5f);
    // A second call under the same name does not replace the first; both come due on frame 30.
    w->invoke("Ping", 0.5f);
    engine.runFrames(30);  // up to time 29/60
    EXPECT_EQ(w->calls, 0);
    engine.step();  // time 0.5
    EXPECT_EQ(w->calls, 2);
    // An unknown name must do no harm and leave nothing waiting.
    w->invoke("NoSuchMethod", 0);
    w->invoke("Ping", 1);
    // The call pending for one second later loses its owner here. From the next frame on w is
    // gone, so the test asks only the engine.
    engine.destroy(object);
    engine.runFrames(120);
    EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace

namespace {

class Nester : public Component {
public:
    std::vector<std::string> log;
    static void describe(TypeBuilder<Nester>&) {}
    // The name is taken by value, so it lives in the routine's own frame and is still there after
    // the wait.
    Routine inner(std::string name, float seconds) {
        log.push_back(name + " begins");
        co_await WaitSeconds{seconds};
        log.push_back(name + " ends");
    }
    // Ends without waiting at all; co_return is what makes it a routine. The outer one must carry
    // on from it just as from one that waited.
    Routine instant() {
        log.push_back("instant");
        co_return;
    }
    Routine outer() {
        co_await inner("a", 0.5f);
        co_await instant();
        co_await inner("b", 0.25f);
        log.push_back("outer ends");
    }
};
WOBBLE_COMPONENT(Nester)

TEST(NestedRoutine, WaitsForTheInnerRoutineAndEndsWithTheOwner) {
    Engine engine;
    GameObject* g = engine.createObject("N");
    auto* n = g->addComponent<Nester>();
    n->startRoutine(n->outer());
    // The two waits add up to 0.75 s, about 45 frames, so 120 leave ample room.
    engine.runFrames(120);
    EXPECT_EQ(n->log, (std::vector<std::string>{"a begins", "a ends", "instant", "b begins", "b ends", "outer ends"}));
    EXPECT_EQ(engine.routineCount(), 0u);

    n->log.clear();
    n->startRoutine(n->outer());
    // Ten frames are fewer than the 30 of the first inner wait, so the object goes inactive inside
    // it. Neither the inner nor the outer routine may log anything more.
    engine.runFrames(10);
    g->setActive(false);
    engine.runFrames(120);
    EXPECT_EQ(n->log, (std::vector<std::string>{"a begins"}));
    EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace

namespace {

TEST_F(RoutineTest, FrozenGameTimeHoldsTimedWaitsButNotFrames) {
    w->startRoutine(w->waitSeconds(0.5f));
    w->invoke("Ping", 0.5f);
    engine.runFrames(10);
    engine.setGameTimeFrozen(true);
    const double frozenAt = engine.time();
    // Two seconds of frames, four times the wait, pass while game time stands still.
    engine.runFrames(120);
    EXPECT_DOUBLE_EQ(engine.time(), frozenAt);
    EXPECT_EQ(engine.deltaTime(), 0.0f);
    EXPECT_TRUE(w->resumedFrames.empty());
    EXPECT_EQ(w->calls, 0);
    // The 10 frames before the freeze and the 120 during it all count here.
    EXPECT_NEAR(engine.unscaledTime(), 130 * Engine::kFixedStep, 1e-9) << "the device's clock runs on";
    w->flag = true;
    w->startRoutine(w->waitFlag());
    engine.runFrames(2);
    EXPECT_EQ(w->resumedFrames.size(), 1u) << "conditions are still polled each frame";
    engine.setGameTimeFrozen(false);
    // About 20 frames of the wait were left at the freeze, so half a second is enough. The second
    // entry is the timed wait; the first came from the flag.
    engine.runSeconds(0.5);
    EXPECT_EQ(w->resumedFrames.size(), 2u);
    EXPECT_EQ(w->calls, 1);
}

// The engine stays paused while at least one cause holds. Listeners hear only the change from no
// cause to some and back, so the two System calls in the middle reach nobody.
TEST(ApplicationPause, OverlappingCausesGiveOnePauseAndOneResume) {
    struct Listener : Component {
        std::vector<bool> heard;
        void onApplicationPause(bool paused) override { heard.push_back(paused); }
    };
    Engine engine;
    auto* l = engine.createObject("L")->addComponent<Listener>();
    engine.setApplicationPaused(true, PauseCause::FullScreenAd);
    engine.setApplicationPaused(true, PauseCause::System);   // the window loses focus under the ad
    engine.setApplicationPaused(false, PauseCause::System);  // and gets it back: the ad still shows
    EXPECT_TRUE(engine.applicationPaused());
    engine.setApplicationPaused(false, PauseCause::FullScreenAd);
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_EQ(l->heard, (std::vector<bool>{true, false}));
}

}  // namespace
