#include "ofTimer.h"

#include <ctime>

void of::priv::platformSleep(unsigned long long seconds, unsigned long long nanoseconds) {
    timespec duration{};
    duration.tv_sec = static_cast<time_t>(seconds);
    duration.tv_nsec = static_cast<long>(nanoseconds);
    // The remainder after an interruption is ignored on purpose: the frame just starts early.
    nanosleep(&duration, nullptr);
}
