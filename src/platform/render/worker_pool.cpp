#include "platform/render/worker_pool.h"

#include <algorithm>
#include <system_error>

namespace platform {

int WorkerPool::machineThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());  // 0: unknown
    return std::clamp(cores - 1, 1, 8);
}

WorkerPool::WorkerPool(int threads) {
    threads = std::max(threads, 1);
    threads_.reserve(static_cast<std::size_t>(threads));
    // A page without threads refuses them: the pool then has none, and the caller does all.
    try {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
    } catch (const std::system_error&) {
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::take() {
    for (int j = next_.fetch_add(1, std::memory_order_relaxed); j < jobs_; j = next_.fetch_add(1, std::memory_order_relaxed))
        work_(context_, j);
}

void WorkerPool::run(int jobs, Work work, void* context) {
    if (jobs <= 0) return;
    // A thread woken costs the machine more than a small job: as many as there are jobs
    // beside the caller's, no more.
    const int helpers = std::min(jobs - 1, threads());
    if (helpers == 0) {
        for (int j = 0; j < jobs; ++j) work(context, j);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = work;
        context_ = context;
        jobs_ = jobs;
        next_.store(0, std::memory_order_relaxed);
        jobsOpen_ = true;
    }
    if (helpers == threads()) wake_.notify_all();
    else
        for (int i = 0; i < helpers; ++i) wake_.notify_one();
    take();
    std::unique_lock<std::mutex> lock(mutex_);
    jobsOpen_ = false;  // every job is taken: threads that come now find none
    done_.wait(lock, [this] { return inRun_ == 0; });
}

void WorkerPool::post(std::function<void()> task) {
    if (threads_.empty()) {
        task();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || jobsOpen_ || !tasks_.empty(); });
        if (jobsOpen_) {
            ++inRun_;
            lock.unlock();
            take();
            lock.lock();
            jobsOpen_ = false;
            if (--inRun_ == 0) done_.notify_all();
        } else if (!tasks_.empty()) {
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        } else {
            return;  // stopping, nothing left
        }
    }
}

}  // namespace platform
