// The process-wide current engine (for the SDK stand-ins): the one that last stepped, or
// the most recently made one still alive, and never one already destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace platform;

namespace {

struct Order {
    std::string name;
    std::vector<int> destroyed;   // indices of the three engines, in the order they go
    std::vector<int> expected;    // the current engine after each (-1: none)
};

TEST(CurrentEngine, FollowsTheLiveEnginesWhicheverOrderTheyGoIn) {
    const std::vector<Order> orders = {
        {"in the order made", {0, 1, 2}, {2, 2, -1}},
        {"newest first", {2, 1, 0}, {1, 0, -1}},
        {"the middle one first", {1, 2, 0}, {2, 0, -1}},
        {"the oldest last but one", {0, 2, 1}, {2, 1, -1}},
    };
    for (const Order& order : orders) {
        std::vector<std::unique_ptr<Engine>> engines;
        for (int i = 0; i < 3; ++i) engines.push_back(std::make_unique<Engine>());
        ASSERT_EQ(Engine::currentOrNull(), engines[2].get()) << order.name;
        for (size_t step = 0; step < order.destroyed.size(); ++step) {
            engines[static_cast<size_t>(order.destroyed[step])].reset();
            const int want = order.expected[step];
            EXPECT_EQ(Engine::currentOrNull(), want < 0 ? nullptr : engines[static_cast<size_t>(want)].get())
                << order.name << ", after destroying engine " << order.destroyed[step];
        }
    }
}

TEST(CurrentEngine, IsTheOneThatSteppedLastAndFallsBackToTheNewestWhenItGoes) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    auto third = std::make_unique<Engine>();
    first->step();
    EXPECT_EQ(&Engine::current(), first.get());
    first.reset();
    EXPECT_EQ(&Engine::current(), third.get());
    second->step();
    third.reset();
    EXPECT_EQ(&Engine::current(), second.get());
    second.reset();
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
}

}  // namespace
