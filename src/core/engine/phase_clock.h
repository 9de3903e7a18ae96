#pragma once
// Adds the wall-clock time of a scope to one of the engine's phase totals.

#include <chrono>

namespace kavro {

class PhaseClock {
public:
    explicit PhaseClock(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~PhaseClock() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    PhaseClock(const PhaseClock&) = delete;
    PhaseClock& operator=(const PhaseClock&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace kavro
