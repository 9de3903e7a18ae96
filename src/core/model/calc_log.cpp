/*
 * Formats one printf-style line through FormatMessageV, and only while the log is on.
 */
#include "model/calc_log.h"

#include "model/message_format.h"

#include <cstdarg>

namespace kavro {

void CalcLog::AppendLog(const char* format, ...) {
    if (!on) return;
    va_list args;
    va_start(args, format);
    lines.push_back(FormatMessageV(format, args));
    va_end(args);
}

}  // namespace kavro
