#include "engine/worker_pool.h"

#include <algorithm>

namespace kavro {

int WorkerPool::hardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 256u));
}

WorkerPool::WorkerPool(int threads) : threads_(std::max(1, threads)) {
    workers_.reserve(static_cast<size_t>(threads_ - 1));
    for (int w = 1; w < threads_; ++w) workers_.emplace_back([this, w] { workerLoop(w); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

// Takes tasks until none is left; the lock is held only to pick a task and to
// count it done.
void WorkerPool::runTasks(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < count_) {
        const std::function<void(int, int)>* body = body_;
        const int task = next_++;
        lock.unlock();
        std::exception_ptr error;
        try {
            (*body)(task, worker);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !error_) error_ = error;
        if (++finished_ == count_) done_.notify_all();
    }
}

// A worker that wakes late finds the job finished (or the next one running)
// and simply goes on; the caller never waits for a thread that has not started.
void WorkerPool::workerLoop(int worker) {
    unsigned long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        runTasks(worker);
    }
}

void WorkerPool::forEach(int count, const std::function<void(int task, int worker)>& body) {
    if (count <= 0) return;
    if (threads_ == 1 || count == 1) {
        for (int task = 0; task < count; ++task) body(task, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        body_ = &body;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        error_ = nullptr;
        ++generation_;
    }
    wake_.notify_all();
    runTasks(0);
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return finished_ == count_; });
        body_ = nullptr;
        count_ = 0;
        next_ = 0;
        error = error_;
        error_ = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace kavro
