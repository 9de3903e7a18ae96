#pragma once
// Ctrl-C as a stop request. While a StopOnInterrupt lives, SIGINT sets its
// flag, which the engine (Engine::setStopFlag) and the optimiser read; a
// second Ctrl-C ends the program at once. Commands that stop this way exit
// with kInterruptedExit.

#include <atomic>

namespace kavro::cli {

inline constexpr int kInterruptedExit = 130;

class StopOnInterrupt {
public:
    StopOnInterrupt();
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    // The flag to hand to the engine or the optimiser host.
    const std::atomic<bool>* flag() const;
    bool stopped() const;
};

}  // namespace kavro::cli
