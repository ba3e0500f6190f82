/*
 * Keeps each started routine in a slot and moves it on in steps: startRoutine runs the first step
 * at once through advance, and resumeRoutines runs later ones when the wait the routine left in
 * its promise is over. Delayed calls sit in a second list that runInvokes works through. Stopping,
 * cancelling or losing the owner only marks a slot finished; the slots themselves are erased at
 * the end of resumeRoutines and runInvokes, so an index stays good while routines and methods call
 * back in here.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/base/assert.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace platform {
namespace {

// Waits are given in float seconds (0.6f is 0.600000024) and measured on a double clock:
// the tolerance must cover float rounding, or such a wait overruns by a whole frame.
constexpr double kTimeEpsilon = 1e-5;

}  // namespace

Scheduler::~Scheduler() { clear(); }

// Destroying a suspended coroutine's handle runs the destructors of its locals. Slots that already
// ended hold an empty handle and are passed over.
void Scheduler::clear() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
}

// Returns 0 when nothing was started; real ids count up from 1. An id may also come back for a
// routine that already ended in its first step, and isRoutineRunning then says false.
RoutineId Scheduler::startRoutine(Component& owner, Routine routine, RoutineLink link) {
    // From here the handle is this function's to destroy, so each refusal below does that before
    // it returns.
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (!owner.owner_ || !owner.owner_->activeInHierarchy() || owner.destroyed_) {
        log::warning("a routine cannot start on an inactive object" +
                     (owner.owner_ ? std::string(" '") + owner.owner_->name + "'" : std::string()));
        h.destroy();
        return 0;
    }
    if (link.dead()) {
        // It belongs to an object already gone: nothing of it may run.
        h.destroy();
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    h.promise().owner = &owner;
    h.promise().link = std::move(link);
    // The slot goes in before the first step, because advance works from the slot and the
    // routine's body may already ask to stop this id.
    routines_.push_back(RoutineSlot{id, &owner, owner.lifeToken(), h});
    advance(routines_.size() - 1);
    return id;
}

void Scheduler::advance(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    RoutineId id = routines_[index].id;
    // Resuming a finished coroutine, or one whose component is gone, runs freed frames.
    WOBBLE_ASSERT(h && !h.done(), "a routine resumed after it ended");
    WOBBLE_ASSERT(routines_[index].ownerToken->object && !routines_[index].finished,
                  "a routine resumed after its owner died or it was stopped");
    // A stack, not a single id: a running routine may start another, which runs its first step
    // inside the outer one's.
    running_.push_back(id);
    h.resume();
    running_.pop_back();
    // The vector may have grown while the routine ran.
    auto it = std::find_if(routines_.begin(), routines_.end(), [id](const RoutineSlot& s) { return s.id == id; });
    WOBBLE_ASSERT(it != routines_.end(), "a routine's slot went away while it ran");
    RoutineSlot& slot = *it;
    // A routine that stopped itself was only marked by stopRoutine; its frame is destroyed here,
    // once resume has returned and nothing runs on it.
    if (h.done() || slot.finished) {
        slot.finished = true;
        if (slot.handle) slot.handle.destroy();
        slot.handle = {};
        return;
    }
    RoutineWait& w = h.promise().wait;
    w.suspendedFrame = clock_.frameCount();
    // A routine that waits for the end of frame 10 during that very pass is stamped 11, so the
    // pass does not resume it again; one that began waiting earlier in frame 10 is stamped 10 and
    // is due in it.
    if (w.kind == RoutineWait::Kind::EndOfFrame && inEndOfFrame_) w.suspendedFrame = clock_.frameCount() + 1;
    if (w.kind == RoutineWait::Kind::Seconds) w.until = clock_.time() + w.seconds;
}

void Scheduler::resumeRoutines(bool endOfFrame) {
    inEndOfFrame_ = endOfFrame;
    // By index with the size read anew, since a routine that starts another makes the vector grow
    // and would leave an iterator dangling.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = routines_[i];
        if (slot.finished) continue;
        // The token is asked first: once it reads empty the owner pointer must not be followed. An
        // inactive object ends its routines for good here; they are not paused.
        if (!slot.ownerToken->object || !slot.owner->owner_ || !slot.owner->owner_->activeInHierarchy() ||
            slot.handle.promise().link.dead()) {
            slot.finished = true;
            if (slot.handle) slot.handle.destroy();
            slot.handle = {};
            continue;
        }
        RoutineWait& w = slot.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::Run: ready = !endOfFrame; break;
            case RoutineWait::Kind::Seconds:
                // The frame check makes even a wait of 0 seconds last until the next frame. A wait
                // of 0.6f begun at time 0 has until = 0.600000024; at clock 0.6 the sum 0.60001
                // reaches it.
                ready = !endOfFrame && clock_.frameCount() > w.suspendedFrame && clock_.time() + kTimeEpsilon >= w.until;
                break;
            case RoutineWait::Kind::NextFrame: ready = !endOfFrame && clock_.frameCount() > w.suspendedFrame; break;
            case RoutineWait::Kind::Condition:
                ready = !endOfFrame && clock_.frameCount() > w.suspendedFrame && (!w.condition || w.condition());
                break;
            case RoutineWait::Kind::EndOfFrame: ready = endOfFrame && w.suspendedFrame <= clock_.frameCount(); break;
        }
        if (ready) advance(i);
    }
    inEndOfFrame_ = false;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return s.finished; }),
                    routines_.end());
}

void Scheduler::stopRoutine(RoutineId id) {
    for (auto& slot : routines_) {
        if (slot.id != id || slot.finished) continue;
        slot.finished = true;
        // A coroutine must not be destroyed while it runs, so one found in running_ is only marked
        // and advance frees it.
        bool running = std::find(running_.begin(), running_.end(), id) != running_.end();
        if (!running && slot.handle) {
            slot.handle.destroy();
            slot.handle = {};
        }
    }
}

void Scheduler::stopRoutinesOf(const Component& owner) {
    for (auto& slot : routines_)
        if (slot.owner == &owner && !slot.finished) stopRoutine(slot.id);
}

bool Scheduler::isRoutineRunning(RoutineId id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [id](const RoutineSlot& s) { return s.id == id && !s.finished; });
}

// Ended slots can stay in the list until the next resumeRoutines, so they are left out of the
// count.
std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.finished; }));
}

void Scheduler::invoke(Component& owner, const std::string& method, float seconds) {
    // The method is looked up now, so a wrong name is warned about at the call and takes no slot.
    const ComponentType* type = owner.type() ? owner.type() : TypeRegistry::global().findFor(owner);
    if (!type || !type->method(method)) {
        log::warning("no method '" + method + "' to call later on " + (type ? type->name : std::string("a component")));
        return;
    }
    invokes_.push_back(InvokeSlot{&owner, owner.lifeToken(), method, clock_.time() + seconds});
}

// An empty method name cancels every delayed call of the owner.
void Scheduler::cancelInvoke(const Component& owner, const std::string& method) {
    for (auto& s : invokes_)
        if (s.owner == &owner && (method.empty() || s.method == method)) s.finished = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string& method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeSlot& s) {
        return !s.finished && s.owner == &owner && (method.empty() || s.method == method);
    });
}

void Scheduler::runInvokes() {
    for (size_t i = 0; i < invokes_.size(); ++i) {
        InvokeSlot& s = invokes_[i];
        if (s.finished) continue;
        // Only a gone or destroyed owner drops the call; unlike a routine, it does not end because
        // the object is inactive.
        if (!s.ownerToken->object || s.owner->isDestroyed()) {
            s.finished = true;
            continue;
        }
        if (clock_.time() + kTimeEpsilon < s.at) continue;
        // Marked before the call, so inside the method isInvoking no longer counts this one, and a
        // method that asks for itself again gets a slot of its own.
        s.finished = true;
        Component* owner = s.owner;
        const ComponentType* type = owner->type() ? owner->type() : TypeRegistry::global().findFor(*owner);
        std::string method = s.method;  // the slot may move while the method runs
        if (const MethodInfo* m = type ? type->method(method) : nullptr) m->call(*owner, JsonView());
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeSlot& s) { return s.finished; }),
                   invokes_.end());
}

}  // namespace platform
