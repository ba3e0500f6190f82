/*
 * Shares numbered jobs between a fixed set of threads and the thread that calls run. run publishes
 * a batch under the mutex and raises the generation, which wakes the workers; they and the caller
 * then draw job numbers from one atomic counter until it passes the batch size.
 */
#include "platform/render/soft_workers.h"

namespace platform::soft {

Workers::Workers(int threads) {
    threads_.reserve(static_cast<std::size_t>(threads > 0 ? threads : 0));
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void Workers::take() {
    for (int j = next_.fetch_add(1, std::memory_order_relaxed); j < jobs_; j = next_.fetch_add(1, std::memory_order_relaxed))
        work_(context_, j);
}

void Workers::run(int jobs, Work work, void* context) {
    if (jobs <= 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = work;
        context_ = context;
        jobs_ = jobs;
        next_.store(0, std::memory_order_relaxed);
        // Every worker is counted, even one that wakes to find no job left, so run cannot return
        // and let the next batch overwrite these fields while a worker still reads them.
        busy_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    wake_.notify_all();
    take();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
}

void Workers::loop() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        take();
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) done_.notify_one();
    }
}

}  // namespace platform::soft
