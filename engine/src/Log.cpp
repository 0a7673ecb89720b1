/*
 * Formats printf-style messages and hands each one to the installed sink, or to stderr when there
 * is none. The sink and the keys seen by logOnce() live in one function-local object that is
 * created on first use.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

struct LogState {
    LogSink sink;
    std::unordered_set<std::string> seen;
};

LogState& state() {
    static LogState s;
    return s;
}

void emit(const char* fmt, va_list args) {
    // Measuring uses up a va_list, so the first pass runs on a copy and args stays fresh for the
    // second.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    if (state().sink)
        state().sink(line);
    else
        std::fprintf(stderr, "varnetide: %s\n", line.c_str());
}

} // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(fmt, args);
    va_end(args);
}

bool logOnce(const std::string& key, const char* fmt, ...) {
    // The key alone decides: a repeat with different text is dropped too.
    if (!state().seen.insert(key).second)
        return false;
    va_list args;
    va_start(args, fmt);
    emit(fmt, args);
    va_end(args);
    return true;
}

LogSink setLogSink(LogSink sink) {
    LogSink old = std::move(state().sink);
    state().sink = std::move(sink);
    return old;
}

void resetLogOnce() { state().seen.clear(); }

} // namespace engine
