#include "ofLive.h"

#include <utility>

#include "ofLog.h"
#include "ofParameterGroup.h"
#include "ofParameterJson.h"

namespace {

const char* const moduleName = "ofLive";

} // namespace

bool ofIsLive() {
    return of::priv::liveState().live;
}

void ofSetLiveStateHooks(std::function<std::string()> save, std::function<void(const std::string&)> restore) {
    of::priv::LiveState& state = of::priv::liveState();
    state.save = std::move(save);
    state.restore = std::move(restore);
}

void ofSetLiveParameters(ofParameterGroup& group) {
    of::priv::LiveState& state = of::priv::liveState();
    // A group is a handle: the copy shares the application's parameters.
    const ofParameterGroup kept = group;
    state.saveParameters = [kept] {
        ofJson json;
        ofSerialize(json, kept);
        return json.dump();
    };
    state.restoreParameters = [kept](const std::string& text) mutable {
        const ofJson json = ofJson::parse(text, nullptr, false);
        if (json.is_discarded() || !json.is_object() || !json.contains(kept.getName()) ||
            !json[kept.getName()].is_object()) {
            ofLogError(moduleName) << "ofSetLiveParameters(): the kept values of \"" << kept.getName()
                                   << "\" are not a group's, nothing restored";
            return;
        }
        // One child at a time: a value the new code cannot take leaves the others restored.
        const ofJson& values = json[kept.getName()];
        for (const std::shared_ptr<ofAbstractParameter>& child : kept) {
            if (child && values.contains(child->getName())) {
                ofDeserialize(values, *child);
            }
        }
    };
}

of::priv::LiveState& of::priv::liveState() {
    // Never freed: a module's hooks may be cleared during static destruction.
    static LiveState* state = new LiveState();
    return *state;
}
