#include "ofLive.h"

#include <utility>

bool ofIsLive() {
    return of::priv::liveState().live;
}

void ofSetLiveStateHooks(std::function<std::string()> save, std::function<void(const std::string&)> restore) {
    of::priv::LiveState& state = of::priv::liveState();
    state.save = std::move(save);
    state.restore = std::move(restore);
}

of::priv::LiveState& of::priv::liveState() {
    // Never freed: a module's hooks may be cleared during static destruction.
    static LiveState* state = new LiveState();
    return *state;
}
