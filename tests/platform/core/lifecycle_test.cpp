// Object lifecycle: callback order, activity, destruction at the end of the frame,
// class-wide references that read as empty once their object is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/json/json_nlohmann.h"
#include "support/template_text.h"
#include "support/test_components.h"

using namespace platform;
using testsupport::templateFromText;

namespace {

// One log shared by the component classes here, so the order between different components can be
// checked too. It outlives a test, hence the clear in SetUp.
std::vector<std::string> gEvents;

class Recorder : public Component {
public:
    std::string label = "r";
    // Points to the Recorder that woke last. Nothing here resets it: the Ref itself must read as
    // empty once that component is destroyed.
    static inline Ref<Recorder> instance;
    // The name given here is the key that the JSON templates use to set the label.
    static void describe(TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }
    void awake() override {
        instance = this;
        gEvents.push_back(label + ".awake");
    }
    void onEnable() override { gEvents.push_back(label + ".enable"); }
    void start() override { gEvents.push_back(label + ".start"); }
    void update() override { gEvents.push_back(label + ".update"); }
    void onDisable() override { gEvents.push_back(label + ".disable"); }
    void onDestroy() override { gEvents.push_back(label + ".destroy"); }
    void onApplicationPause(bool p) override { gEvents.push_back(label + (p ? ".pause" : ".resume")); }
};
WOBBLE_TEST_COMPONENT(Recorder)

// The frame passes call only classes with update() or lateUpdate() of their own; these
// get theirs by inheritance, by lateUpdate alone, or have none and still hear of pauses.
class InheritsUpdate : public Recorder {
public:
    // The inherited describe takes a TypeBuilder<Recorder>, so this class needs one for its own
    // builder type and must list the inherited field again.
    static void describe(TypeBuilder<InheritsUpdate>& t) { t.field("label", &InheritsUpdate::label); }
};
WOBBLE_TEST_COMPONENT(InheritsUpdate)

class LateOnly : public Component {
public:
    static void describe(TypeBuilder<LateOnly>&) {}
    void lateUpdate() override { gEvents.push_back("late"); }
};
WOBBLE_TEST_COMPONENT(LateOnly)

class NoFrameWork : public Component {
public:
    static void describe(TypeBuilder<NoFrameWork>&) {}
    void onApplicationPause(bool p) override { gEvents.push_back(p ? "quiet.pause" : "quiet.resume"); }
};
WOBBLE_TEST_COMPONENT(NoFrameWork)

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, CallbacksRunInEngineOrder) {
    // The label from the template is in place before awake runs; otherwise the first entry would
    // read "r.awake".
    GameObject* g = engine.instantiateOrThrow(templateFromText(R"({"name":"A","components":[{"type":"Recorder","label":"a"}]})"));
    // Awake and enable happen inside the instantiate call, before a frame has run.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.awake", "a.enable"}));
    engine.step();
    engine.step();
    // Start comes once, in the first frame and ahead of that frame's update; the second step adds
    // just an update.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.update"}));
    gEvents.clear();
    engine.setApplicationPaused(true);
    engine.setApplicationPaused(false);
    engine.destroy(g);
    EXPECT_TRUE(Recorder::instance);  // destruction waits for the end of the frame
    engine.step();
    // The pause calls arrive at once, ahead of the step. The object queued for destruction still
    // gets its update in that frame, then disable and destroy, in that order.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.pause", "a.resume", "a.update", "a.disable", "a.destroy"}));
    EXPECT_FALSE(Recorder::instance);
}

TEST_F(LifecycleTest, FrameCallbacksReachEveryClassThatHasThemHoweverItGotThem) {
    engine.instantiateOrThrow(templateFromText(
        R"({"name":"A","components":[{"type":"NoFrameWork"},{"type":"InheritsUpdate","label":"i"},{"type":"LateOnly"}]})"));
    // The first frame also brings "i.start"; it is run and cleared away so that the next frame
    // shows the repeating callbacks alone.
    engine.step();
    gEvents.clear();
    engine.step();
    // "late" comes second because lateUpdate runs after update. NoFrameWork has neither and leaves
    // no entry.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"i.update", "late"}));
    gEvents.clear();
    engine.setApplicationPaused(true);
    // Pauses follow the order of the components in the template, and no step is needed to deliver
    // them.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"quiet.pause", "i.pause"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivation) {
    GameObject* g = engine.instantiateOrThrow(
        templateFromText(R"({"name":"A","active":false,"components":[{"type":"Recorder","label":"a"}]})"));
    engine.step();
    // An object created inactive gets no callbacks, not even awake, although a frame has passed.
    EXPECT_TRUE(gEvents.empty());
    g->setActive(true);
    engine.step();
    g->setActive(false);
    g->setActive(true);
    // Turning the object off and on again adds just disable and enable: awake and start are not
    // repeated, and without another step there is no update.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.disable", "a.enable"}));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsParents) {
    GameObject* parent = engine.createObject("P");
    GameObject* child = engine.createObject("C", parent);
    // The label is set after the component has been added, so events logged during the adding may
    // carry the default "r". The test therefore looks at the last entry alone.
    child->addComponent<Recorder>()->label = "c";
    EXPECT_TRUE(child->activeInHierarchy());
    parent->setActive(false);
    // activeSelf is the object's own flag and stays true; activeInHierarchy also needs the parents
    // to be active. The child's component is still told, through onDisable.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(gEvents.back(), "c.disable");
    EXPECT_EQ(parent->child(0), child);
    // Past the end, child on a GameObject gives null, whereas child on a transform asserts.
    EXPECT_EQ(parent->child(1), nullptr);
}

TEST_F(LifecycleTest, DestroyedParentTakesChildrenAndReferencesEmpty) {
    GameObject* parent = engine.createObject("P");
    GameObject* child = engine.createObject("C", parent);
    Ref<GameObject> childRef(child);
    engine.destroy(parent);
    engine.destroy(child);  // queued twice through the parent: must not be freed twice
    engine.step();
    EXPECT_FALSE(childRef);
    // The parent was the one root, so nothing may be left at the top level.
    EXPECT_TRUE(engine.roots().empty());
}

TEST_F(LifecycleTest, WorldTransformComposesThroughParents) {
    GameObject* parent = engine.createObject("P");
    parent->transform().setLocalPosition({1, 2, 0});
    parent->transform().setLocalRotationZ(90);
    parent->transform().setLocalScale({2, 2, 1});
    GameObject* child = engine.createObject("C", parent);
    child->transform().setLocalPosition({1, 0, 0});
    Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    // The child's local (1, 0) is first scaled by 2 to (2, 0), then turned by 90 degrees to (0,
    // 2), then moved by (1, 2) to (1, 4). Another order would give another point.
    EXPECT_NEAR(p.y, 4, 1e-5);
    // Sets a world position, so the local one must be worked backwards through the parent: (-1,
    // -2) turned back by 90 degrees is (-2, 1), and halved it is (-1, 0.5). Reading the position
    // again must lead back to the origin.
    child->transform().setPosition({0, 0, 0});
    Vec3 back = child->transform().position();
    EXPECT_NEAR(back.x, 0, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
}

TEST_F(LifecycleTest, FindWithTagSkipsInactiveObjects) {
    GameObject* a = engine.createObject("A");
    a->tag = "level";
    a->setActive(false);
    GameObject* b = engine.createObject("B");
    b->tag = "level";
    // A has the same tag and was created first, so getting B shows that A was passed over for
    // being inactive.
    EXPECT_EQ(engine.findWithTag("level"), b);
    b->setActive(false);
    EXPECT_EQ(engine.findWithTag("level"), nullptr);
}

}  // namespace
