/*
 * Turns SIGINT into a stop request: while a StopOnInterrupt lives, OnInterrupt sets the shared
 * gStop, which the engine polls through flag() and callers test with stopped().
 */
#include "cli/interrupt.h"

#include <csignal>

namespace kavro::cli {

namespace {

std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

extern "C" void OnInterrupt(int) {
    gStop.store(true);
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

StopOnInterrupt::StopOnInterrupt() {
    // Cleared first, so a stop left over from an earlier StopOnInterrupt does not count.
    gStop.store(false);
    std::signal(SIGINT, OnInterrupt);
}

StopOnInterrupt::~StopOnInterrupt() { std::signal(SIGINT, SIG_DFL); }

const std::atomic<bool>* StopOnInterrupt::flag() const { return &gStop; }

bool StopOnInterrupt::stopped() const { return gStop.load(); }

}  // namespace kavro::cli
