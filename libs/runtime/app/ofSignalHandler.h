#pragma once

// The five termination signals (SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT). The
// handler only records the signal; the main loop takes it on the main thread once
// per pass and ends the run with the signal number as status.

#include <string>

namespace of {
namespace priv {

// Installs the handler for the five signals; ofInit calls it once.
void installSignalHandlers();

// The signal that arrived since the last call, logged at verbose level, or 0.
int takePendingSignal();

// The log text for a signal: the system's description, or "Unknown: <n>".
std::string signalDescription(int signal);

} // namespace priv
} // namespace of
