/*
 * Switches batching on the current renderer, reports whether it is on and flushes what is pending.
 * Without a renderer the commands log an error and do nothing, while the query quietly answers
 * false.
 */
#include "ofBatching.h"

#include "ofAppRunner.h"
#include "ofBaseTypes.h"
#include "ofLog.h"

namespace {

// The current renderer, or null with an error entry naming the caller.
ofBaseRenderer* currentRenderer(const char* caller) {
    // The raw pointer shares no ownership, so callers use it at once and do not store it.
    ofBaseRenderer* renderer = ofGetCurrentRenderer().get();
    if (!renderer) {
        ofLogError("ofGraphics") << caller << ": no current renderer, ignored";
    }
    return renderer;
}

} // namespace

void ofEnableBatching() {
    if (ofBaseRenderer* renderer = currentRenderer("ofEnableBatching()")) {
        renderer->setBatching(true);
    }
}

void ofDisableBatching() {
    if (ofBaseRenderer* renderer = currentRenderer("ofDisableBatching()")) {
        renderer->setBatching(false);
    }
}

bool ofIsBatching() {
    ofBaseRenderer* renderer = ofGetCurrentRenderer().get();
    return renderer && renderer->isBatching();
}

void ofFlush() {
    if (ofBaseRenderer* renderer = currentRenderer("ofFlush()")) {
        renderer->flush();
    }
}
