#include "ofSignalHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "ofLog.h"

namespace {

const char* const moduleName = "ofSignalHandler";

// Written by the signal handler, read on the main thread.
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

constexpr int handledSignals[] = {SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT};

// Only async-signal-safe work here: note the signal and restore the default
// actions so a second signal ends the process at once. Logging and the close
// request happen on the main thread (takePendingSignal). Installed with all
// five blocked while it runs, so a second one, of any of the five, waits
// until the defaults are back and then takes the default action.
void ofSignalHandler(int signal) {
    const int savedErrno = errno; // the interrupted code may be about to read it
    pendingSignal.store(signal);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int s : handledSignals) {
        sigaction(s, &defaultAction, nullptr);
    }
    errno = savedErrno;
}

} // namespace

void of::priv::installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = ofSignalHandler;
    sigemptyset(&action.sa_mask);
    for (int s : handledSignals) {
        sigaddset(&action.sa_mask, s);
    }
    for (int s : handledSignals) {
        sigaction(s, &action, nullptr);
    }
}

int of::priv::takePendingSignal() {
    const int signal = pendingSignal.exchange(0);
    if (signal != 0) {
        ofLogVerbose(moduleName) << signalDescription(signal);
    }
    return signal;
}

std::string of::priv::signalDescription(int signal) {
    // sigdescr_np answers null for numbers without a description, unlike
    // strsignal, and is safe to call from any thread.
    if (const char* description = sigdescr_np(signal)) {
        return description;
    }
    return "Unknown: " + std::to_string(signal);
}
