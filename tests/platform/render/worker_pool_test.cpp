// The renderer's threads: a redraw's jobs each run once, and a redraw never waits for the
// pictures being encoded on the same threads.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render/worker_pool.h"

namespace {

using platform::WorkerPool;

TEST(WorkerPool, IsSizedToTheMachineWithinBounds) {
    EXPECT_GE(WorkerPool::machineThreads(), 1);
    EXPECT_LE(WorkerPool::machineThreads(), 8);
    // Asking for no threads still yields one, so a count of zero cannot leave the pool without a
    // worker.
    EXPECT_EQ(WorkerPool(0).threads(), 1);
}

TEST(WorkerPool, EveryJobRunsOnceWhateverTheThreads) {
    for (int threads : {1, 2, 5}) {
        WorkerPool pool(threads);
        for (int jobs : {1, 3, 64, 1000}) {
            // The vector is sized up front because atomics can be neither copied nor moved. A
            // skipped job leaves its counter at 0 and a repeated one raises it to 2, so comparing
            // with 1 catches both.
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(jobs));
            pool.run(jobs, [](void* c, int j) { (*static_cast<std::vector<std::atomic<int>>*>(c))[j]++; }, &runs);
            for (int j = 0; j < jobs; ++j) ASSERT_EQ(runs[static_cast<std::size_t>(j)].load(), 1) << threads << " " << j;
        }
    }
}

TEST(WorkerPool, AJobAloneRunsOnTheCallingThreadWithNoneWoken) {
    WorkerPool pool(4);
    for (int round = 0; round < 50; ++round) {
        std::thread::id ran;
        // The id starts as "no thread", so a job that never ran would fail the comparison too.
        pool.run(1, [](void* c, int) { *static_cast<std::thread::id*>(c) = std::this_thread::get_id(); }, &ran);
        ASSERT_EQ(ran, std::this_thread::get_id());
    }
}

TEST(WorkerPool, ARedrawDoesNotWaitForPostedTasksAndTheyStillRun) {
    WorkerPool pool(2);
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<int> finished{0};
    for (int i = 0; i < 2; ++i)  // every thread busy
        pool.post([&] {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return release; });
            ++finished;
        });
    std::atomic<int> done{0};
    // Both posted tasks are blocked until release is set further down, on this same thread. If run
    // waited for either of them, the test would hang here instead of reaching the count.
    pool.run(200, [](void* c, int) { ++*static_cast<std::atomic<int>*>(c); }, &done);
    EXPECT_EQ(done.load(), 200);  // the caller drew them all meanwhile
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // The third task is posted after the release and shows that the pool still takes work after
    // being fully blocked.
    pool.post([&] { ++finished; });
    while (finished.load() < 3) std::this_thread::yield();
}

}  // namespace
