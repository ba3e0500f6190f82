#pragma once
// A few threads, made once, that share out numbered jobs with the caller: the headless
// canvas draws a frame's regions as horizontal bands on them. Nothing is allocated per run.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::soft {

class Workers {
public:
    using Work = void (*)(void* context, int job);

    // `threads` beside the caller's own.
    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Calls work(context, j) once for every j in [0, jobs), on the workers and the calling
    // thread; returns when all have returned.
    void run(int jobs, Work work, void* context);

private:
    void loop();
    void take();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::uint64_t generation_ = 0;
    bool stop_ = false;
    int busy_ = 0;
    Work work_ = nullptr;
    void* context_ = nullptr;
    int jobs_ = 0;
    std::atomic<int> next_{0};
};

}  // namespace platform::soft
