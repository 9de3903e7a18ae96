#pragma once
// The calculation log: the upper-case English lines a run writes, shown under
// the results table. Each run receives the log it writes to.

#include <string>
#include <vector>

namespace kavro {

struct CalcLog {
    // Lines are appended only while the log is on (the "Пуск" command); trials,
    // sweeps and table runs keep it off.
    bool on = false;
    std::vector<std::string> lines;

    // Appends one printf-style line; does nothing while the log is off.
    void AppendLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ClearLog() { lines.clear(); }
};

}  // namespace kavro
