// The engine's log: one line per message on stderr, and an optional sink that tests install to
// see what was reported. `logOnce` reports a given key a single time per process, which is how a
// missing asset is reported without flooding the log every frame.
#pragma once

#include <functional>
#include <string>

namespace engine {

#if defined(__GNUC__)
#define ENGINE_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define ENGINE_PRINTF(fmtIndex, firstArg)
#endif

void log(const char* fmt, ...) ENGINE_PRINTF(1, 2);
// Logs only the first time `key` is seen; returns true when it logged.
bool logOnce(const std::string& key, const char* fmt, ...) ENGINE_PRINTF(2, 3);

// Replaces the output of every log line (nullptr restores stderr). Returns the previous sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);
// Forgets the keys seen by logOnce (tests only).
void resetLogOnce();

} // namespace engine
