#pragma once
// The engine's routines and delayed calls: started on a component, resumed (or called)
// by the frame loop at their time on the engine's clock, and ended with their owner.
// Reached through Engine and Component (startRoutine, invoke), never on its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class Component;
class Engine;

class Scheduler {
public:
    explicit Scheduler(const Engine& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineId startRoutine(Component& owner, Routine routine, RoutineLink link);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component& owner);
    std::size_t routineCount() const;
    bool isRoutineRunning(RoutineId id) const;
    void invoke(Component& owner, const std::string& method, float seconds);
    void cancelInvoke(const Component& owner, const std::string& method);
    bool isInvoking(const Component& owner, const std::string& method) const;

    // The frame loop's turns: the routines due in the frame (or, with `endOfFrame`, those
    // waiting for its end), and the delayed calls that are due.
    void resumeRoutines(bool endOfFrame);
    void runInvokes();
    // Ends every routine and forgets every delayed call (the engine is going away).
    void clear();

private:
    struct RoutineSlot {
        RoutineId id;
        Component* owner;
        std::shared_ptr<LifeToken> ownerToken;
        Routine::Handle handle;
        bool finished = false;
    };
    struct InvokeSlot {
        Component* owner;
        std::shared_ptr<LifeToken> ownerToken;
        std::string method;
        double at;
        bool finished = false;
    };

    void advance(std::size_t index);

    const Engine& clock_;
    std::vector<RoutineSlot> routines_;
    std::vector<InvokeSlot> invokes_;
    RoutineId nextRoutineId_ = 1;
    std::vector<RoutineId> running_;
    bool inEndOfFrame_ = false;
};

}  // namespace platform
