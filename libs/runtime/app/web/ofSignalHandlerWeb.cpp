// A page gets no signals: closing it ends the run instead (ofAppPlatformWeb).
#include "ofSignalHandler.h"

#include <string>

void of::priv::installSignalHandlers() {}

int of::priv::takePendingSignal() {
    return 0;
}

std::string of::priv::signalDescription(int signal) {
    return "Unknown: " + std::to_string(signal);
}
