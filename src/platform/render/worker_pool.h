#pragma once
// The renderer's threads, sized to the machine and made once: a large redraw shares out
// its bands with them (the calling thread works too), and screenshots are encoded on them
// while the game plays on. Bands come first: a thread busy with a picture joins a redraw
// when it is done, and the caller draws the rest meanwhile, so a frame never waits for a
// picture. Nothing is allocated per redraw.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WorkerPool {
public:
    using Work = void (*)(void* context, int job);

    // Threads beside the calling one: one fewer than the machine has, 1 to 8.
    static int machineThreads();

    // Where no thread can be made (a browser page), it has none and everything runs on the caller.
    explicit WorkerPool(int threads = machineThreads());
    ~WorkerPool();  // runs the tasks still posted
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(threads_.size()); }

    // Calls work(context, j) once for every j in [0, jobs), on the calling thread and the
    // threads that are free (at most jobs - 1 of them are woken: one job is the caller's
    // alone); returns when all have returned. One caller at a time.
    void run(int jobs, Work work, void* context);
    // Runs `task` later on one of the threads (at once, with none).
    void post(std::function<void()> task);

private:
    void loop();
    void take();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    bool jobsOpen_ = false;  // a run has jobs no one has taken yet
    int inRun_ = 0;          // threads working on the run's jobs
    Work work_ = nullptr;
    void* context_ = nullptr;
    int jobs_ = 0;
    std::atomic<int> next_{0};
};

}  // namespace platform
