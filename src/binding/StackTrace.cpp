/*
 * Collects up to 48 return addresses and joins their symbol texts, giving an empty string when no
 * symbols can be allocated.
 */
#include "StackTrace.h"

#include <array>
#include <cstdlib>
#include <execinfo.h>
#include <memory>

QString captureStackTrace()
{
    std::array<void *, 48> frames {};
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    // backtrace_symbols allocates one block for all strings, so a single free releases them.
    std::unique_ptr<char *, decltype(&std::free)> symbols(
        backtrace_symbols(frames.data(), count), &std::free);
    QString trace;
    // Skip this function's own frame.
    for (int i = 1; symbols && i < count; ++i) {
        trace += QString::fromLocal8Bit(symbols.get()[i]);
        trace += QLatin1Char('\n');
    }
    return trace;
}
