// Calls that would corrupt the engine's state stop the program at the call, naming the
// file, the line and what went wrong (Debug and sanitizer builds).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/assert.h"
#include "platform/base/result.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "support/temp_dir.h"
#include "support/test_components.h"
#include "support/text_file.h"

using namespace platform;

namespace {

// Runs `wrong` from inside the frame, in its update.
class FrameHook : public Component {
public:
    // Empty by default, which update() checks, since calling an empty std::function throws. When
    // set, it runs once in every frame.
    std::function<void(Engine&)> wrong;
    static void describe(TypeBuilder<FrameHook>&) {}
    void update() override {
        if (wrong) wrong(engine());
    }
};
WOBBLE_TEST_COMPONENT(FrameHook)

// Runs `wrong` when its object is destroyed.
class DestroyHook : public Component {
public:
    // Takes no engine, unlike the hook above; a test that needs one captures it in the function.
    std::function<void()> wrong;
    static void describe(TypeBuilder<DestroyHook>&) {}
    void onDestroy() override {
        if (wrong) wrong();
    }
};
WOBBLE_TEST_COMPONENT(DestroyHook)

void fromInsideAFrame(const std::function<void(Engine&)>& wrong) {
    // The engine is made inside the helper, so each call starts from a fresh one, and `wrong` runs
    // during the first step.
    Engine engine;
    engine.createObject("Hook")->addComponent<FrameHook>()->wrong = wrong;
    engine.step();
}

TEST(EngineAssertions, WrongCallsStopAtTheCallWithFileLineAndReason) {
#if !WOBBLE_ASSERTS_ON
    // GTEST_SKIP returns from the test, so without assertions none of the wrong calls below is
    // ever made.
    GTEST_SKIP() << "assertions are off in this build";
#endif
    // In this style the child process runs the test binary again from its start instead of going
    // on from a bare fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> wrong;
        // Used as a regular expression, so a message with brackets has to escape them, as the
        // step() case does.
        const char* message;
    } cases[] = {
        {"empty reference followed",
         [] {
             Ref<GameObject> empty;
             (void)empty->name;
         },
         "followed an empty or dead reference"},
        {"reference to a deleted object followed",
         [] {
             Engine engine;
             Ref<GameObject> ref(engine.createObject("Gone"));
             // The reference is taken before the destroy, and a whole step passes before it is
             // used. It is therefore followed when its object is gone, not merely about to go.
             engine.destroy(ref.get());
             engine.step();
             (void)(*ref).name;
         },
         "followed an empty or dead reference"},
        {"child index past the end",
         [] {
             Engine engine;
             GameObject* parent = engine.createObject("Parent");
             // The only child has index 0, which makes 1 the first index out of range.
             engine.createObject("Only", parent);
             (void)parent->transform().child(1);
         },
         "child index out of range"},
        {"negative child index",
         [] {
             Engine engine;
             (void)engine.createObject("Leaf")->transform().child(-1);
         },
         "child index out of range"},
        {"component used before it is on an object",
         [] {
             // Made on the stack and never given to an object, so it has no transform to return.
             Component loose;
             (void)loose.transform();
         },
         "a component used before it is added to an object"},
        {"scene loaded at once from inside a frame",
         [] { fromInsideAFrame([](Engine& e) { e.loadSceneNow("Gallery"); }); },
         "loadSceneNow while the frame runs"},
        {"value of a failed result",
         [] {
             // The result holds an error in place of an int, so there is no value that could be
             // returned.
             Result<int> failed = Error{ErrorKind::NotFound, "no such thing"};
             (void)failed.value();
         },
         "the value of a failed result"},
        {"error of a result that succeeded",
         [] {
             Result<void> fine;
             (void)fine.error();
         },
         "the error of a result that succeeded"},
        {"engine destroyed from inside its own frame", [] { fromInsideAFrame([](Engine& e) { e.~Engine(); }); },
         "an engine destroyed from inside its own frame"},
        {"frame stepped from inside a frame", [] { fromInsideAFrame([](Engine& e) { e.step(); }); },
         "step\\(\\) called from inside a frame"},
        {"object destroyed through another engine",
         [] {
             Engine mine;
             Engine other;
             // Both engines are alive and the object is a real one; the single thing wrong is that
             // it belongs to `mine`.
             other.destroy(mine.createObject("Mine"));
         },
         "an object destroyed through an engine it is not in"},
        {"component destroyed through another engine",
         [] {
             Engine mine;
             Engine other;
             // The same mix-up through the overload for components, which has a check and a
             // message of its own.
             other.destroy(mine.createObject("Mine")->addComponent<FrameHook>());
         },
         "a component destroyed through an engine it is not in"},
        {"object moved under another engine's object",
         [] {
             Engine mine;
             Engine other;
             mine.createObject("Mine")->setParent(other.createObject("Theirs"), false);
         },
         "an object moved under a parent in another engine"},
        {"scene switched in while the old one is torn down",
         [] {
             // The folder is declared before the engine and so outlives it. It holds a real scene,
             // so that the load cannot fail for want of a file before the check is reached.
             testsupport::TempDir assets;
             std::filesystem::create_directories(assets.file("scenes"));
             testsupport::writeText(assets.file("scenes/Next.json"), R"({"name":"Next","objects":[{"name":"Thing"}]})");
             EngineOptions options;
             options.assetsRoot = assets.path();
             Engine engine(options);
             // The outer loadSceneNow() below tears down "Old", whose onDestroy() then asks for a
             // scene again. It is this inner call that must stop the program, halfway through the
             // switch.
             engine.createObject("Old")->addComponent<DestroyHook>()->wrong = [&engine] { (void)engine.loadSceneNow("Next"); };
             (void)engine.loadSceneNow("Next");
         },
         "a scene switched in while another scene is being torn down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case dies in a child process, so the loop carries on to the next. The child's error
        // output must hold a source file ending in .h or .cpp, a line number and then the message,
        // as in "x.cpp:12: assertion failed: ...".
        EXPECT_DEATH(c.wrong(), std::string("\\.(h|cpp):[0-9]+: assertion failed: ") + c.message);
    }
}

// The counterpart of the table above: near neighbours of the wrong calls, which must run through
// without an assertion.
TEST(EngineAssertions, TheRightCallsPassThem) {
    testsupport::TempDir assets;
    std::filesystem::create_directories(assets.file("scenes"));
    testsupport::writeText(assets.file("scenes/Next.json"), R"({"name":"Next","objects":[{"name":"Thing"}]})");
    EngineOptions options;
    options.assetsRoot = assets.path();
    Engine engine(options);
    GameObject* parent = engine.createObject("Parent");
    engine.createObject("Only", parent);
    // Index 0 of the same one-child parent whose index 1 is refused above.
    EXPECT_EQ(parent->transform().child(0).gameObject().name, "Only");
    Ref<GameObject> ref(parent);
    EXPECT_EQ((*ref).name, "Parent");
    // Asked from inside a frame, a scene switch waits for the next one.
    bool asked = false;
    engine.createObject("Hook")->addComponent<FrameHook>()->wrong = [&asked](Engine& e) {
        // loadScene() may be called from inside a frame, where loadSceneNow() may not. The flag
        // keeps a later update from asking a second time.
        if (!asked) e.loadScene("Next");
        asked = true;
    };
    // Two frames are the least that will do: the first makes the request and the second carries
    // out the switch.
    engine.runFrames(2);
    EXPECT_EQ(engine.activeSceneName(), "Next");
}

}  // namespace
