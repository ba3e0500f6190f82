#pragma once
// The engine: owns the objects of the running scene and of the kept set, runs the frame
// (input, starts, systems, updates, routines, delayed calls, late updates, rendering,
// end of frame, destruction), loads scenes and copies templates.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/base/result.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/reference_screen.h"
#include "platform/core/routine.h"
#include "platform/core/scene_loader.h"
#include "platform/core/scheduler.h"
#include "platform/core/template.h"
#include "platform/json/json_value.h"

namespace platform {

class Engine;

// Strips at the top and bottom edge of the screen, in screen pixels.
struct ScreenInsets {
    float top = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// A part of the frame that is not a component: physics, UI events, animation, drawing.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Once, when added to its engine: before any frame, so queries made before the
    // first frame already know it.
    virtual void onAdded(Engine&) {}
    // An overlay that keeps strips of the screen for itself (an ad banner): the game's own
    // controls belong outside them.
    virtual ScreenInsets heldScreenInsets() const { return {}; }
    virtual void afterInput(Engine&) {}    // right after the frame's input: overlays that take the pointer
    virtual void beforeUpdate(Engine&) {}  // after input and starts: physics, pointer and UI events
    virtual void afterUpdate(Engine&) {}   // after late updates: animation, tweens
    virtual void render(Engine&) {}        // drawing (windowed each frame; headless when asked)
    virtual void endOfFrame(Engine&) {}
};

struct EngineOptions {
    bool headless = true;
    std::uint32_t seed = 0;
    std::string assetsRoot;  // folder with scenes/, levels/, templates/, fonts/
    Vec2 screenSize = kReferenceScreenSize;
};

// Why the application counts as paused. The game hears one pause when the first cause
// begins and one resume when the last one ends.
enum class PauseCause : unsigned { System = 1u, FullScreenAd = 2u };

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that last stepped (or the most recently constructed one still alive).
    // Only for the SDK stand-ins (src/sdk, the layer above the engine): a phone's ad, attribution and device
    // SDKs are one per process and are called through static entry points that carry no
    // engine, so their simulations find it here. Everything else is handed its engine:
    // a component's engine(), a system's callbacks, an explicit parameter.
    static Engine& current();
    static Engine* currentOrNull();

    const EngineOptions& options() const { return options_; }

    // --- time --------------------------------------------------------------------------
    double time() const { return time_; }              // game seconds at the start of this frame
    float deltaTime() const { return deltaTime_; }     // game seconds of the current frame (0 while frozen)
    // The device's own clock: runs on while game time is frozen (a full-screen ad's countdown).
    double unscaledTime() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // While frozen, game time stands still from the next frame on: no time passes for
    // timed waits, delayed calls, tweens, animation or physics; frames still run.
    void setGameTimeFrozen(bool frozen) { timeFrozen_ = frozen; }
    bool gameTimeFrozen() const { return timeFrozen_; }
    std::uint64_t frameCount() const { return frame_; }
    // Real time mode: the app passes the measured frame time; headless: fixed 1/60 s.
    void setRealFrameTime(float seconds) { realFrameTime_ = seconds; }
    static constexpr double kFixedStep = 1.0 / 60.0;

    // --- randomness (seeded) ----------------------------------------------------------
    int randomRange(int minInclusive, int maxExclusive);
    float randomValue();  // 0..1
    std::mt19937& rng() { return rng_; }

    // --- input and camera ---------------------------------------------------------------
    Input& input() { return input_; }
    Camera& camera() { return camera_; }
    // The strips every overlay holds together: the widest one at each edge.
    ScreenInsets heldScreenInsets() const;
    Vec2 screenSize() const { return options_.screenSize; }

    // --- frame --------------------------------------------------------------------------
    void step();
    void runFrames(int frames);
    void runSeconds(double seconds);  // by the device's clock, so it ends while game time is frozen
    // Headless: the device's clock moves on by `seconds` with no frame run and game time
    // standing still, as while the application is away in the background.
    void passDeviceTime(double seconds);
    // Steps until `done` returns true or `maxFrames` pass; returns whether it became true.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    // Every awoken component hears onApplicationPause when the application becomes paused
    // (its first cause begins) and again when it resumes (its last cause ends).
    void setApplicationPaused(bool paused, PauseCause cause = PauseCause::System);
    bool applicationPaused() const { return pauseCauses_ != 0; }
    void requestQuit(int exitCode = 0) { quitRequested_ = true, exitCode_ = exitCode; }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // --- objects ------------------------------------------------------------------------
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    // Copies a template under `parent` (null: scene root). On a bad template the error
    // names the file, object and field ("<source>: object ...: field ...: ...").
    Result<GameObject*> instantiateChecked(const Template& source, GameObject* parent = nullptr);
    // The same for game code that goes on without the copy: logs the error, returns null.
    GameObject* instantiate(const Template& source, GameObject* parent = nullptr);
    // For tests: throws LoadError on a bad template.
    GameObject* instantiateOrThrow(const Template& source, GameObject* parent = nullptr);
    // Builds the template's tree as instantiate would, every field of every component,
    // but outside the scene: nothing comes to life. Checks a template whole before it is
    // offered for play.
    Result<std::unique_ptr<GameObject>> buildOffScene(const Template& source);
    void destroy(GameObject* object);  // at the end of the frame
    void destroy(Component* component);
    void dontDestroyOnLoad(GameObject* object);

    GameObject* findWithTag(const std::string& tag) const;  // first active object
    GameObject* findByPath(const std::string& path) const;  // "Root/Child", active or not
    template <class T>
    void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& root : roots_) root->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        findObjectsOfType<T>(found, includeInactive);
        return found.empty() ? nullptr : found.front();
    }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // --- assets, templates and scenes (read and kept by the SceneLoader) ------------------
    std::string assetPath(const std::string& relative) const;
    // "levels/level01" -> assets/levels/level01.json, parsed once and cached.
    Result<TemplatePtr> loadTemplate(const std::string& name);
    // Replaces the current scene on the next frame; kept objects survive.
    void loadScene(const std::string& name);
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    // Loads at once (tests and start-up), never from inside a frame. A bad scene file is
    // logged, handed back as the error, and leaves the running scene as it is.
    Result<void> loadSceneNow(const std::string& name);
    Result<void> loadSceneFromJson(const std::string& name, const std::string& source, JsonView doc);
    const std::string& activeSceneName() const { return sceneName_; }
    int activeSceneHandle() const { return sceneHandle_; }

    // --- systems and services ---------------------------------------------------------
    template <class T, class... Args>
    T& addSystem(Args&&... args) {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        systems_.push_back(std::move(sys));
        ref.onAdded(*this);
        return ref;
    }
    template <class T>
    T* system() const {
        // Asked many times a frame; each dynamic_cast that misses compares type names, so
        // the answer is kept per type until this engine's set of systems changes.
        struct Slot {
            std::uint64_t engine = 0;
            std::size_t systems = 0;
            T* found = nullptr;
        };
        static thread_local Slot slot;
        if (slot.engine == serial_ && slot.systems == systems_.size()) return slot.found;
        T* found = nullptr;
        for (auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        slot = Slot{serial_, systems_.size(), found};
        return found;
    }
    template <class T>
    void setService(std::shared_ptr<T> service) { services_[std::type_index(typeid(T))] = std::move(service); }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // The engine's T, made on first use: what a layer keeps per engine instead of per
    // process (a registry, the seams an upper layer fills in for a lower one).
    template <class T>
    T& serviceOrMake() {
        if (T* existing = service<T>()) return *existing;
        auto made = std::make_shared<T>();
        T& ref = *made;
        setService(std::move(made));
        return ref;
    }
    // Headless runs draw only frames that are captured; a system asks for the next one.
    void requestRender() { renderRequested_ = true; }

    // --- routines and delayed calls (used through Component; kept by the Scheduler) --------
    RoutineId startRoutine(Component& owner, Routine routine, RoutineLink link = {});
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component& owner);
    std::size_t routineCount() const;
    bool isRoutineRunning(RoutineId id) const;
    void invoke(Component& owner, const std::string& method, float seconds);
    void cancelInvoke(const Component& owner, const std::string& method);
    bool isInvoking(const Component& owner, const std::string& method) const;

    // Counts the changes to the scene that can change what is drawn: a transform moved,
    // an object reparented, activated, deactivated, added or gone, a component added,
    // enabled, disabled or gone. Settings written straight into a component's fields are
    // not counted here: the render system compares those itself.
    std::uint64_t sceneChanges() const { return sceneChanges_; }
    void noteSceneChange() { ++sceneChanges_; }

    // --- used by GameObject and Component -----------------------------------------------
    void onActiveChanged(GameObject& object, bool wasActiveInHierarchy);
    void onComponentEnabledChanged(Component& component);
    void onComponentAdded(Component& component);
    void adopt(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> releaseRoot(GameObject& root);

private:
    TemplateLoader templateLoader();
    // Puts a detached tree under `parent` (null: the scene root) and wakes it if active.
    GameObject* attach(std::unique_ptr<GameObject> object, GameObject* parent);
    void activateTree(GameObject& object);
    void deactivateTree(GameObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void runStarts();
    // The active components in tree order; `tickingOnly` leaves out those without update()
    // or lateUpdate() of their own.
    void collectComponents(bool tickingOnly);
    void processDestroyQueue();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void tearDownScene();
    void finishPendingLoad();

    EngineOptions options_;
    double time_ = 0;
    float deltaTime_ = static_cast<float>(kFixedStep);
    float realFrameTime_ = static_cast<float>(kFixedStep);
    std::uint64_t frame_ = 0;
    std::uint64_t sceneChanges_ = 1;
    std::mt19937 rng_;
    Input input_;
    Camera camera_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool renderRequested_ = false;
    unsigned pauseCauses_ = 0;
    double deviceTimeAway_ = 0;  // headless: device seconds that passed without frames
    bool timeFrozen_ = false;
    bool frameFrozen_ = false;  // whether this frame's game time stands still
    std::uint64_t gameFrames_ = 0;  // headless: frames in which game time ran
    double unscaledTime_ = 0;
    float unscaledDeltaTime_ = static_cast<float>(kFixedStep);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::string sceneName_;
    int sceneHandle_ = 0;
    int nextSceneHandle_ = 1;

    std::vector<Component*> pendingStarts_;
    std::vector<Component*> frameComponents_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    Scheduler scheduler_{*this};
    SceneLoader scenes_{options_.assetsRoot};
    bool stepping_ = false;  // inside step(), away from its safe points
    bool switchingScene_ = false;  // tearing down the old scene for a new one

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    const std::uint64_t serial_ = nextSerial();  // tells engines apart, even at one address
    static std::uint64_t nextSerial() {
        static std::uint64_t counter = 0;
        return ++counter;
    }
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace platform
