/*
 * Owns the root objects of the running scene, steps them frame by frame and delivers the component
 * callbacks. step() fixes the order: input, pending loads, starts, updates, routines and delayed
 * calls, late updates, rendering, destruction. stepping_ is set for the whole frame except at the
 * two points where a scene may be swapped or objects deleted; elsewhere destroy() only marks and
 * queues. Each component's awoken_, enableNotified_ and started_ flags tell the activation code
 * which callbacks are still due. Routines and delayed calls are kept by the scheduler, and scene
 * and template files are read through scenes_.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/assert.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/tree_builder.h"
#include "platform/core/type_registry.h"
#include "platform/json/json_nlohmann.h"

namespace platform {
namespace {

// Set by the constructor and by each step(), so among several engines the last one built or
// stepped is current.
Engine* gCurrent = nullptr;
// Every live engine, oldest first: when the current one goes, the newest left takes over.
std::vector<Engine*>& liveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

// Marks the stretch of a frame in which the engine walks its objects, and lifts the mark
// at the points where it may swap the scene or delete objects (pending loads, the
// end-of-frame destruction).
class FrameMark {
public:
    // was_ takes the old value before the body overwrites the flag, so marks nest: step() sets
    // true, a safe point inside it sets false, and leaving that block brings back true, even
    // through an exception.
    FrameMark(bool& flag, bool value) : flag_(flag), was_(flag) { flag_ = value; }
    ~FrameMark() { flag_ = was_; }
    FrameMark(const FrameMark&) = delete;
    FrameMark& operator=(const FrameMark&) = delete;

private:
    bool& flag_;
    bool was_;
};
// Waits are given in float seconds (0.6f is 0.600000024) and measured on a double clock:
// the tolerance must cover float rounding, or such a wait overruns by a whole frame.
constexpr double kTimeEpsilon = 1e-5;

// The environment variable wins over the path built in; set but empty, it counts as unset.
std::string defaultAssetsRoot() {
    if (const char* env = std::getenv("WOBBLE_ASSETS"); env && *env) return env;
    return WOBBLE_BUILD_ASSETS;
}

}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), rng_(options_.seed) {
    if (options_.assetsRoot.empty()) options_.assetsRoot = defaultAssetsRoot();
    camera_.screenSize = options_.screenSize;
    liveEngines().push_back(this);
    gCurrent = this;
    sceneHandle_ = nextSceneHandle_++;
}

Engine::~Engine() {
    WOBBLE_ASSERT(!stepping_, "an engine destroyed from inside its own frame");
    // Routines first: their frames may hold references into the objects.
    scheduler_.clear();
    while (!roots_.empty()) destroyNow(*roots_.back());
    // Cleared again because the onDestroy callbacks run by the loop above may have started new
    // routines.
    scheduler_.clear();
    systems_.clear();
    services_.clear();
    std::vector<Engine*>& live = liveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (gCurrent == this) gCurrent = live.empty() ? nullptr : live.back();
}

// Stops the program in Release too, unlike WOBBLE_ASSERT. Code that can do without an engine asks
// currentOrNull().
Engine& Engine::current() {
    if (!gCurrent) {
        log::error("no engine is running");
        std::abort();
    }
    return *gCurrent;
}

Engine* Engine::currentOrNull() { return gCurrent; }

int Engine::randomRange(int minInclusive, int maxExclusive) {
    // An empty or reversed range such as (5, 5) gives minInclusive and draws nothing, so the
    // random sequence does not move. Otherwise the distribution includes both ends, hence the
    // minus one: (0, 3) yields 0, 1 or 2.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(rng_);
}

float Engine::randomValue() {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return d(rng_);
}

// --- frame -----------------------------------------------------------------------------

ScreenInsets Engine::heldScreenInsets() const {
    // Each edge takes the largest inset that a system holds, not the sum: tops of 40 and 60 give
    // 60.
    ScreenInsets held;
    for (const auto& system : systems_) {
        const ScreenInsets s = system->heldScreenInsets();
        held.top = std::max(held.top, s.top);
        held.bottom = std::max(held.bottom, s.bottom);
    }
    return held;
}

void Engine::step() {
    WOBBLE_ASSERT(!stepping_, "step() called from inside a frame");
    FrameMark inFrame(stepping_, true);
    gCurrent = this;
    // Read once per frame: a callback that freezes or unfreezes time affects the next frame, not
    // the rest of this one.
    frameFrozen_ = timeFrozen_;
    if (options_.headless) {
        // Headless time is multiplied out from the frame counters rather than summed, so rounding
        // errors do not build up and runs repeat exactly. After three frames, one of them frozen,
        // unscaledTime_ is three steps (plus any device time away) and time_ is two.
        unscaledDeltaTime_ = static_cast<float>(kFixedStep);
        unscaledTime_ = static_cast<double>(frame_) * kFixedStep + deviceTimeAway_;
        time_ = static_cast<double>(gameFrames_) * kFixedStep;
    } else {
        // A stall counts for at most 0.1 s: after a 2 s hitch the game moves on by 0.1 s.
        unscaledDeltaTime_ = std::clamp(realFrameTime_, 0.0f, 0.1f);
    }
    deltaTime_ = frameFrozen_ ? 0.0f : unscaledDeltaTime_;
    input_.beginFrame();
    // Systems may be added while others run (first use from a callback): index, not iterate.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterInput(*this);
    {
        // Lifting the mark lets the load pass the !stepping_ asserts in loadSceneFromJson() and
        // destroyNow(). It comes before runStarts(), so the new scene's components can start and
        // update in this same frame.
        FrameMark safePoint(stepping_, false);
        finishPendingLoad();
    }
    runStarts();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeUpdate(*this);
    // A second pass for components that beforeUpdate() created or enabled; without it they would
    // miss this frame's update().
    runStarts();

    collectComponents(true);
    // The snapshot also holds disabled components. One that an earlier update() in this pass
    // enables for the first time has not started, so started_ keeps it out until the next
    // runStarts(); isActiveAndEnabled() drops those switched off or destroyed meanwhile.
    for (Component* c : frameComponents_)
        if (c->started_ && c->isActiveAndEnabled()) c->update();
    scheduler_.resumeRoutines(false);
    scheduler_.runInvokes();

    // Collected afresh, since updates, routines and delayed calls may have changed the tree.
    collectComponents(true);
    for (Component* c : frameComponents_)
        if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterUpdate(*this);

    // A headless engine renders only a frame that was asked for, and one request covers one frame.
    if (!options_.headless || renderRequested_) {
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render(*this);
        renderRequested_ = false;
    }
    scheduler_.resumeRoutines(true);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame(*this);
    {
        // Deletion waits until here because the passes above hold raw component pointers, which
        // must outlive any destroy() made by a callback.
        FrameMark safePoint(stepping_, false);
        processDestroyQueue();
    }

    ++frame_;
    if (!frameFrozen_) ++gameFrames_;
    // Between frames, time reads as the start of the coming frame.
    if (options_.headless) {
        time_ = static_cast<double>(gameFrames_) * kFixedStep;
        unscaledTime_ = static_cast<double>(frame_) * kFixedStep + deviceTimeAway_;
    } else {
        time_ += deltaTime_;
        unscaledTime_ += unscaledDeltaTime_;
    }
}

void Engine::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void Engine::passDeviceTime(double seconds) {
    // The negated comparison turns away NaN as well as zero and negative values. The time is added
    // to both fields: unscaledTime_ shows it at once, and deviceTimeAway_ keeps it when step()
    // works the clock out anew. Game time does not move.
    if (!options_.headless || !(seconds > 0)) return;
    deviceTimeAway_ += seconds;
    unscaledTime_ += seconds;
}

void Engine::runSeconds(double seconds) {
    // Runs the frames that would end no later than this, judging by the last frame's length. With
    // 0.1 s steps and 0.3 s asked, frames ending at 0.1, 0.2 and 0.3 run and the one ending at 0.4
    // does not; the tolerance admits the third even if rounding puts it slightly past 0.3.
    double end = unscaledTime_ + seconds;
    while (unscaledTime_ + unscaledDeltaTime_ < end + kTimeEpsilon) step();
}

// The condition is asked before each frame and once after the last, so one that already holds
// costs no frame, and one met by the final frame still counts.
bool Engine::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

void Engine::setApplicationPaused(bool paused, PauseCause cause) {
    // Each cause is a bit, and the application is paused while at least one is set. Components
    // hear only of the change between none and some: pausing for causes A then B and resuming A
    // then B notifies at the first and last call.
    bool was = pauseCauses_ != 0;
    if (paused) pauseCauses_ |= static_cast<unsigned>(cause);
    else pauseCauses_ &= ~static_cast<unsigned>(cause);
    if (was == (pauseCauses_ != 0)) return;
    // Takes components whose types do not tick as well, since they may still react to a pause.
    // Those in inactive objects are not told.
    collectComponents(false);
    for (Component* c : frameComponents_)
        if (c->awoken_ && !c->destroyed_) c->onApplicationPause(pauseCauses_ != 0);
}

void Engine::collectComponents(bool tickingOnly) {
    frameComponents_.clear();
    // Depth-first over active objects; a snapshot, so callbacks may add or remove objects.
    // Most components (transforms' neighbours: renderers, colliders, labels) have nothing
    // to do in update() or lateUpdate(); the frame passes leave them out.
    auto visit = [this, tickingOnly](auto& self, GameObject& g) -> void {
        // An inactive object hides its whole subtree. Below, a component without a registered type
        // is kept in either mode, because nothing tells whether it ticks.
        if (!g.activeSelf_) return;
        for (auto& c : g.components_)
            if (!tickingOnly || !c->type_ || c->type_->ticks) frameComponents_.push_back(c.get());
        for (auto& child : g.children_) self(self, *child);
    };
    for (size_t i = 0; i < roots_.size(); ++i) visit(visit, *roots_[i]);
}

void Engine::runStarts() {
    // Each pending component starts once, before its first update.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        // start() may enable further components, which are appended to this list and reached by
        // the same loop; hence the index and the pointer copied out.
        Component* c = pendingStarts_[i];
        if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        // Set before the call. A component disabled and enabled again before its start is queued
        // twice, and the second entry is skipped by this flag.
        c->started_ = true;
        c->start();
    }
    // Entries switched off before their start are dropped too; enableComponent() queues them again
    // when they come back.
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                        [](Component* c) { return c->started_ || c->destroyed_ || !c->enableNotified_; }),
                         pendingStarts_.end());
}

// --- activation --------------------------------------------------------------------------

void Engine::onActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
    noteSceneChange();
    // Compared with the state before the change: switching an object under an inactive parent
    // leaves it inactive in the hierarchy, and no callback runs.
    bool now = object.activeInHierarchy();
    if (!wasActiveInHierarchy && now) activateTree(object);
    else if (wasActiveInHierarchy && !now) deactivateTree(object);
}

// Wakes an object before its children, and its components in list order. A disabled component gets
// awake() but not onEnable(). Callbacks may add components or children, so both lists are walked
// by index.
void Engine::activateTree(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy()) return;  // a callback switched it off again
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        // awake() may have disabled the component or switched off its object, so both are asked
        // again.
        if (c.enabled_ && object.activeInHierarchy()) enableComponent(c);
    }
    for (size_t i = 0; i < object.children_.size(); ++i) {
        if (!object.activeInHierarchy()) return;
        GameObject& child = *object.children_[i];
        if (child.activeSelf_) activateTree(child);
    }
}

// Relies on flags rather than on the object being inactive already: onActiveChanged() calls it
// after the switch, destroyNow() while the object is still active.
void Engine::deactivateTree(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        disableComponent(c);
        // Routines end with their object's activity.
        stopRoutinesOf(c);
    }
    for (size_t i = 0; i < object.children_.size(); ++i) {
        GameObject& child = *object.children_[i];
        // A child switched off on its own was dealt with at that time, together with everything
        // below it.
        if (child.activeSelf_) deactivateTree(child);
    }
}

void Engine::enableComponent(Component& c) {
    if (c.enableNotified_ || c.destroyed_) return;
    // Set before the callback, so an onEnable() that disables its own component gets the matching
    // onDisable() at once. The entry queued below is then dropped by runStarts(), which sees the
    // flag cleared.
    c.enableNotified_ = true;
    c.onEnable();
    if (!c.started_) pendingStarts_.push_back(&c);
}

void Engine::disableComponent(Component& c) {
    if (!c.enableNotified_) return;
    // Cleared first, so a nested or repeated call returns at once and each onEnable() is matched
    // by one onDisable().
    c.enableNotified_ = false;
    c.onDisable();
}

void Engine::onComponentEnabledChanged(Component& c) {
    noteSceneChange();
    // On an inactive object only the flag changes; activateTree() reads it when the object comes
    // on.
    if (!c.owner_->activeInHierarchy()) return;
    if (c.enabled_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        if (c.enabled_ && c.owner_->activeInHierarchy()) enableComponent(c);
    } else {
        disableComponent(c);
    }
}

void Engine::onComponentAdded(Component& c) {
    noteSceneChange();
    // Filled in before any callback; collectComponents() later reads from it whether the component
    // ticks.
    if (!c.type_) c.type_ = TypeRegistry::global().findFor(c);
    // On an active object awake() and onEnable() run inside this call, while start() waits for
    // runStarts(). On an inactive one all of them wait for activation.
    if (!c.owner_->activeInHierarchy()) return;
    c.awoken_ = true;
    c.awake();
    if (c.enabled_ && c.owner_->activeInHierarchy()) enableComponent(c);
}

// --- objects ------------------------------------------------------------------------------

void Engine::adopt(std::unique_ptr<GameObject> root) {
    // Takes ownership of a root but does not activate it: attach() and loadSceneFromJson() call
    // activateTree() once the object is in place.
    noteSceneChange();
    root->parent_ = nullptr;
    root->attachEngine(this);
    roots_.push_back(std::move(root));
}

// Hands ownership to the caller, who deletes the object by dropping the pointer, as destroyNow()
// does. Gives null if the object is not one of this engine's roots.
std::unique_ptr<GameObject> Engine::releaseRoot(GameObject& root) {
    noteSceneChange();
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

GameObject* Engine::attach(std::unique_ptr<GameObject> object, GameObject* parent) {
    noteSceneChange();
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
        raw->attachEngine(this);
    } else {
        adopt(std::move(object));
    }
    // Activated only after the parent, the owning list and the engine are set, because awake() may
    // ask for any of them.
    if (raw->activeInHierarchy()) activateTree(*raw);
    return raw;
}

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
    return attach(std::make_unique<GameObject>(name), parent);
}

namespace {

const nlohmann::json& treeOrThrow(const Template& source) {
    Result<const Json*> tree = source.tree();
    // Turned into an exception so that an unreadable template and a bad field reach callers by the
    // same path.
    if (!tree) throw LoadError(tree.error().message);
    return nlohmannOf(**tree);
}

}  // namespace

TemplateLoader Engine::templateLoader() {
    return [this](const std::string& name) { return loadTemplate(name); };
}

GameObject* Engine::instantiateOrThrow(const Template& source, GameObject* parent) {
    TreeBuilder builder(templateLoader());
    // The tree is built completely before it is attached, so a build that throws leaves the scene
    // untouched.
    return attach(builder.buildTemplate(treeOrThrow(source), source.source), parent);
}

Result<std::unique_ptr<GameObject>> Engine::buildOffScene(const Template& source) {
    // The tree builder reports a bad field by throwing; it stops at this edge.
    try {
        // The result has no engine and has run no callbacks; the caller owns it.
        TreeBuilder builder(templateLoader());
        return builder.buildTemplate(treeOrThrow(source), source.source);
    } catch (const std::exception& e) {
        return Error{ErrorKind::BadData, e.what()};
    }
}

Result<GameObject*> Engine::instantiateChecked(const Template& source, GameObject* parent) {
    try {
        return instantiateOrThrow(source, parent);
    } catch (const std::exception& e) {
        return Error{ErrorKind::BadData, e.what()};
    }
}

GameObject* Engine::instantiate(const Template& source, GameObject* parent) {
    Result<GameObject*> copy = instantiateChecked(source, parent);
    if (copy) return *copy;
    log::error(copy.error().message);
    return nullptr;
}

void Engine::destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    // Another engine's object would be marked here yet never removed from its own tree.
    WOBBLE_ASSERT(object->engine_ == this, "an object destroyed through an engine it is not in");
    noteSceneChange();
    // The whole subtree is marked, so findWithTag() passes over it and destroying one of its
    // children later does nothing. Only the top object is queued, as the children are deleted with
    // it.
    auto mark = [](auto& self, GameObject& g) -> void {
        g.destroyPending_ = true;
        for (auto& c : g.children_) self(self, *c);
    };
    mark(mark, *object);
    destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    WOBBLE_ASSERT(component->owner_ && component->owner_->engine_ == this,
                  "a component destroyed through an engine it is not in");
    noteSceneChange();
    componentDestroyQueue_.push_back(component);
    // Takes effect at once through isActiveAndEnabled(), so updates stop in the current frame;
    // onDisable() and onDestroy() come when the queue is processed.
    component->destroyed_ = true;
}

void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // tearDownScene() looks at the mark on roots only, so a child must leave its parent or it
    // would be destroyed along with it.
    if (object->parent_) object->setParent(nullptr, true);
    object->keptAcrossLoads_ = true;
}

void Engine::processDestroyQueue() {
    // Components first; an object queued twice (or inside a destroyed parent) is found
    // through its life token.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        if (!componentDestroyQueue_.empty()) {
            // Tokens for the whole batch are taken while every pointer is still good; deleting one
            // entry may delete others.
            std::vector<std::shared_ptr<LifeToken>> tokens;
            for (Component* c : componentDestroyQueue_) tokens.push_back(c->lifeToken());
            // Emptied before any callback runs, so what an onDestroy() queues lands in a fresh
            // list and is handled by another turn of the outer loop, within the same frame.
            componentDestroyQueue_.clear();
            for (auto& t : tokens)
                if (t->object) destroyComponentNow(*static_cast<Component*>(static_cast<Object*>(t->object)));
        }
        if (!destroyQueue_.empty()) {
            std::vector<std::shared_ptr<LifeToken>> tokens;
            for (GameObject* g : destroyQueue_) tokens.push_back(g->lifeToken());
            destroyQueue_.clear();
            for (auto& t : tokens)
                if (t->object) destroyNow(*static_cast<GameObject*>(static_cast<Object*>(t->object)));
        }
    }
}

void Engine::destroyComponentNow(Component& c) {
    WOBBLE_ASSERT(!stepping_, "a component deleted at once while the frame runs: destroy() it instead");
    noteSceneChange();
    c.destroyed_ = true;
    disableComponent(c);
    // The test is awoken_, not destroyed_, which destroy() has normally set already: a component
    // that never awoke gets no onDestroy().
    if (c.awoken_) c.onDestroy();
    stopRoutinesOf(c);
    cancelInvoke(c, {});
    // Must come before the erase below, which deletes the component, or runStarts() would follow a
    // dangling pointer.
    pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), &c), pendingStarts_.end());
    auto& list = c.owner_->components_;
    // Looked up only now, since the callbacks above may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    WOBBLE_ASSERT(it != list.end(), "a component missing from its object's components");
    if (it != list.end()) list.erase(it);
}

void Engine::destroyNow(GameObject& object) {
    WOBBLE_ASSERT(!stepping_, "an object deleted at once while the frame runs: destroy() it instead");
    noteSceneChange();
    // Kept to learn later whether a callback has deleted the object, which the reference itself
    // cannot tell.
    auto token = object.lifeToken();
    // A separate pass, so every onDisable() in the tree runs while no onDestroy() of it has yet
    // been delivered.
    if (object.activeInHierarchy()) deactivateTree(object);
    auto finish = [this](auto& self, GameObject& g) -> void {
        g.destroyPending_ = true;
        for (size_t i = 0; i < g.components_.size(); ++i) {
            Component& c = *g.components_[i];
            if (!c.destroyed_ && c.awoken_) {
                c.destroyed_ = true;
                c.onDestroy();
            }
            c.destroyed_ = true;
            // After onDestroy(), so routines it started end as well.
            stopRoutinesOf(c);
            cancelInvoke(c, {});
        }
        for (size_t i = 0; i < g.children_.size(); ++i) self(self, *g.children_[i]);
    };
    finish(finish, object);
    if (!token->object) return;  // an onDestroy callback took it down already
    // Covers the whole subtree at once, before the components these pointers lead to are deleted.
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                        [](Component* c) { return c->destroyed_; }),
                         pendingStarts_.end());
    if (GameObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
        WOBBLE_ASSERT(it != siblings.end(), "an object missing from its parent's children");
        if (it != siblings.end()) siblings.erase(it);  // deletes the object
    } else {
        // The object is deleted when this pointer leaves the block.
        auto owned = releaseRoot(object);
        WOBBLE_ASSERT(owned, "a root object missing from its engine's roots");
    }
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    auto visit = [&](auto& self, GameObject& g) -> GameObject* {
        // Inactive objects hide their subtrees from the search. The first match wins, depth-first
        // in root order.
        if (!g.activeSelf_) return nullptr;
        if (g.tag == tag && !g.destroyPending_) return &g;
        for (auto& c : g.children_)
            if (GameObject* hit = self(self, *c)) return hit;
        return nullptr;
    };
    for (auto& r : roots_)
        if (GameObject* hit = visit(visit, *r)) return hit;
    return nullptr;
}

GameObject* Engine::findByPath(const std::string& path) const {
    size_t slash = path.find('/');
    // The first segment names a root and the rest is searched below it: "a/b/c" gives head "a" and
    // then "b/c". Without a slash the whole path is the head.
    std::string head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name != head) continue;
        if (slash == std::string::npos) return r.get();
        // Roots may share a name, so a miss under one moves on to the next.
        if (GameObject* hit = r->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

// --- routines and delayed calls: the scheduler's -------------------------------------------

RoutineId Engine::startRoutine(Component& owner, Routine routine, RoutineLink link) {
    return scheduler_.startRoutine(owner, std::move(routine), std::move(link));
}
void Engine::stopRoutine(RoutineId id) { scheduler_.stopRoutine(id); }
void Engine::stopRoutinesOf(const Component& owner) { scheduler_.stopRoutinesOf(owner); }
bool Engine::isRoutineRunning(RoutineId id) const { return scheduler_.isRoutineRunning(id); }
std::size_t Engine::routineCount() const { return scheduler_.routineCount(); }
void Engine::invoke(Component& owner, const std::string& method, float seconds) {
    scheduler_.invoke(owner, method, seconds);
}
void Engine::cancelInvoke(const Component& owner, const std::string& method) { scheduler_.cancelInvoke(owner, method); }
bool Engine::isInvoking(const Component& owner, const std::string& method) const {
    return scheduler_.isInvoking(owner, method);
}

namespace detail {

RoutineId startChildRoutine(Component* owner, const RoutineLink& link, Routine::Handle child) {
    if (!owner) {
        // Without an owner no routine takes over the coroutine, so its frame is freed here.
        if (child) child.destroy();
        return 0;
    }
    Engine& engine = owner->engine();
    RoutineId id = engine.startRoutine(*owner, Routine(child), link);
    // A routine runs at once up to its first wait, so a child may already be over; 0 tells the
    // caller there is nothing to wait for.
    return id != 0 && engine.isRoutineRunning(id) ? id : 0;
}

bool routineRunning(const Component& owner, RoutineId id) { return owner.engine().isRoutineRunning(id); }

}  // namespace detail

// --- assets and scenes -------------------------------------------------------------------

std::string Engine::assetPath(const std::string& relative) const { return scenes_.assetPath(relative); }

Result<TemplatePtr> Engine::loadTemplate(const std::string& name) { return scenes_.loadTemplate(name); }

void Engine::loadScene(const std::string& name) { scenes_.ask(name); }

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(const std::string& name) { return scenes_.begin(name, frame_); }

Result<void> Engine::loadSceneNow(const std::string& name) {
    WOBBLE_ASSERT(!stepping_, "loadSceneNow while the frame runs: loadScene() switches at the next frame");
    Result<Json> doc = scenes_.readScene(name);
    if (!doc) {
        log::error(doc.error().message);
        return doc.error();
    }
    return loadSceneFromJson(name, "scenes/" + name + ".json", *doc);
}

Result<void> Engine::loadSceneFromJson(const std::string& name, const std::string& source, JsonView doc) {
    WOBBLE_ASSERT(!stepping_, "a scene switched in while the frame runs: loadScene() switches at the next frame");
    // The new scene is built in full before the old one is touched, so an exception costs only
    // these objects.
    std::vector<std::unique_ptr<GameObject>> roots;
    try {
        TreeBuilder builder(templateLoader());
        roots = builder.buildScene(nlohmannOf(doc), source);
    } catch (const std::exception& e) {
        // A bad scene file leaves the running scene as it is.
        log::error(e.what());
        return Error{ErrorKind::BadData, e.what()};
    }
    // An onDestroy of the old scene that loads another one would mix both scenes' roots.
    WOBBLE_ASSERT(!switchingScene_, "a scene switched in while another scene is being torn down");
    {
        FrameMark switching(switchingScene_, true);
        tearDownScene();
    }
    // Changed between teardown and activation: callbacks of the old scene still see its name and
    // handle, those of the new one see the new.
    sceneName_ = name;
    sceneHandle_ = nextSceneHandle_++;
    std::vector<GameObject*> added;
    for (auto& r : roots) {
        added.push_back(r.get());
        // Every root is adopted before the first is activated, so an awake() can find objects in
        // roots that come later.
        adopt(std::move(r));
    }
    // The awake() of one root may delete another one, so each is checked through its token before
    // its turn.
    std::vector<std::shared_ptr<LifeToken>> tokens;
    for (GameObject* g : added) tokens.push_back(g->lifeToken());
    for (size_t i = 0; i < added.size(); ++i)
        if (tokens[i]->object && added[i]->activeInHierarchy()) activateTree(*added[i]);
    return {};
}

void Engine::tearDownScene() {
    // Tokens are gathered first because destroyNow() removes entries from roots_, and an
    // onDestroy() may take down other roots.
    std::vector<std::shared_ptr<LifeToken>> doomed;
    for (auto& r : roots_)
        if (!r->keptAcrossLoads_) doomed.push_back(r->lifeToken());
    for (auto& t : doomed)
        if (t->object) destroyNow(*static_cast<GameObject*>(static_cast<Object*>(t->object)));
}

void Engine::finishPendingLoad() {
    // If a plain load and an asynchronous one fall in the same frame, the asynchronous scene comes
    // second and replaces the first.
    if (std::string name = scenes_.takeAsked(); !name.empty()) loadSceneNow(name);
    Json doc;
    if (std::shared_ptr<SceneLoad> load = scenes_.due(frame_, doc)) {
        const bool ok = loadSceneFromJson(load->name, "scenes/" + load->name + ".json", doc).ok();
        // Failure also ends the load, so code waiting for isDone does not wait forever; failed
        // tells the two outcomes apart. isDone is set last, after the new scene's objects have
        // been activated.
        load->failed = !ok;
        load->progress = 1;
        load->isDone = true;
    }
}

}  // namespace platform
