#pragma once
// A small pool of worker threads owned by one engine. The caller of forEach
// takes part in the work, so a pool of one thread is the plain serial loop and
// starts no thread at all.
//
// The engine keeps its results independent of the number of threads by giving
// every output value to exactly one task whose arithmetic does not depend on
// which thread runs it or on what else runs at the same time; the pool only
// decides who runs a task, never what a task computes.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kavro {

class WorkerPool {
public:
    // `threads` includes the calling thread (at least 1).
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return threads_; }

    // Runs body(task, worker) for every task in [0, count) and returns when all
    // are done. `worker` (0 .. threads() - 1) names the thread, for per-thread
    // scratch space; 0 is the caller. Tasks are handed out in increasing order
    // to whichever thread is free; the caller works too and never waits for a
    // worker that has not started (on a busy machine it may do every task).
    // The first exception thrown by a task is rethrown here after the other
    // tasks have finished.
    void forEach(int count, const std::function<void(int task, int worker)>& body);

    // The number of threads the machine offers (at least 1).
    static int hardwareThreads();

private:
    void workerLoop(int worker);
    void runTasks(int worker);

    int threads_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // The job being run; guarded by mutex_ except for the task counter.
    const std::function<void(int, int)>* body_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int finished_ = 0;      // tasks of the current job done
    unsigned long generation_ = 0;
    bool stop_ = false;
    std::exception_ptr error_;
};

}  // namespace kavro
