#pragma once
// Resumable routines as C++20 coroutines. A routine is started on a component, runs at
// once up to its first wait and is resumed by the engine's frame loop:
//
//   Routine Level::celebrate() {
//       co_await WaitSeconds{1.5f};
//       ...
//   }
//   startRoutine(celebrate());
//
// Waits: seconds of game time, a condition polled once a frame, the end of the frame,
// the next frame. A routine ends with its owner (destroyed or deactivated).
//
// A routine of one object run on another (the level waits for the game controller's
// panel) is started with a link to the object it belongs to, and then also ends when
// that one dies, so that after each wait `this` is still there:
//
//   level.startRoutine(game->Wait_Level_Completed_Panel(), alsoEndWhenDead(*game));
#include "platform/core/coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/object.h"

namespace platform {

using RoutineId = std::uint64_t;

class Component;
class GameObject;

// Another life a routine depends on besides its owner's. Empty: none.
class RoutineLink {
public:
    RoutineLink() = default;
    bool empty() const { return !token_; }
    // Gone, or destroyed and waiting for the end of the frame to be deleted.
    bool dead() const;

private:
    friend RoutineLink alsoEndWhenDead(const Component& other);
    friend RoutineLink alsoEndWhenDead(const GameObject& other);
    std::shared_ptr<LifeToken> token_;
    const Component* component_ = nullptr;
    const GameObject* object_ = nullptr;
};

// The routine also ends (at its next wait) once `other` is destroyed.
RoutineLink alsoEndWhenDead(const Component& other);
RoutineLink alsoEndWhenDead(const GameObject& other);

struct RoutineWait {
    enum class Kind { Run, Seconds, NextFrame, Condition, EndOfFrame };
    Kind kind = Kind::Run;
    float seconds = 0;                 // requested (Seconds)
    double until = 0;                  // game time at which it may resume (Seconds)
    std::uint64_t suspendedFrame = 0;  // never resumes in the frame it suspended in
    std::function<bool()> condition;   // Condition
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Component* owner = nullptr;  // set when the engine starts the routine
        RoutineLink link;            // set with it, when started with one
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // A routine may wait for another one: `co_await walkTo(door);` runs the inner routine
    // on the same owner and goes on once it has ended.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle handle_;
};

namespace detail {
// Starts `child` on `owner` with the parent's link (running it up to its first wait); 0
// when it already ended.
RoutineId startChildRoutine(Component* owner, const RoutineLink& link, Routine::Handle child);
// Asked only while the waiting parent, and so its owner, lives.
bool routineRunning(const Component& owner, RoutineId id);
}  // namespace detail

struct Routine::ChildAwaiter {
    Routine::Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Routine::Handle parent) {
        RoutineId id =
            detail::startChildRoutine(parent.promise().owner, parent.promise().link, std::exchange(child, {}));
        if (id == 0) return false;  // ended at once: go straight on
        parent.promise().wait = {};
        parent.promise().wait.kind = RoutineWait::Kind::Condition;
        const Component* owner = parent.promise().owner;
        parent.promise().wait.condition = [owner, id] { return !detail::routineRunning(*owner, id); };
        return true;
    }
    void await_resume() const noexcept {}
    ~ChildAwaiter() {
        if (child) child.destroy();
    }
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{release()}; }

namespace detail {
template <class Setup>
struct RoutineAwaiter {
    Setup setup;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { setup(h.promise().wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time; resumes on the first frame at or after that time
// (0 seconds: the next frame).
struct WaitSeconds {
    float seconds = 0;
    auto operator co_await() const {
        float s = seconds;
        auto setup = [s](RoutineWait& w) {
            w = {};
            w.kind = RoutineWait::Kind::Seconds;
            w.seconds = s;
        };
        return detail::RoutineAwaiter<decltype(setup)>{setup};
    }
};

struct NextFrame {
    auto operator co_await() const {
        auto setup = [](RoutineWait& w) {
            w = {};
            w.kind = RoutineWait::Kind::NextFrame;
        };
        return detail::RoutineAwaiter<decltype(setup)>{setup};
    }
};

struct EndOfFrame {
    auto operator co_await() const {
        auto setup = [](RoutineWait& w) {
            w = {};
            w.kind = RoutineWait::Kind::EndOfFrame;
        };
        return detail::RoutineAwaiter<decltype(setup)>{setup};
    }
};

// Polled once a frame (from the next frame on) until it returns true.
struct WaitUntil {
    std::function<bool()> condition;
    auto operator co_await() {
        auto setup = [c = std::move(condition)](RoutineWait& w) mutable {
            w = {};
            w.kind = RoutineWait::Kind::Condition;
            w.condition = std::move(c);
        };
        return detail::RoutineAwaiter<decltype(setup)>{std::move(setup)};
    }
};

// Waits for anything with `bool isDone() const` (a web request).
template <class Request>
WaitUntil waitFor(Request request) {
    return WaitUntil{[request = std::move(request)] { return request->isDone(); }};
}

}  // namespace platform
