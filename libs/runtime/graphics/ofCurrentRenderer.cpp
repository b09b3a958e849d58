/*
 * Keeps the handle to the current window's renderer and narrows it to a GL renderer on request.
 */
#include "ofCurrentRenderer.h"

#include "ofBaseTypes.h"
#include "ofLog.h"

// Main thread only, like every drawing call.
std::shared_ptr<ofBaseRenderer>* of::priv::currentRendererHandleValue = nullptr;

void of::priv::setCurrentRendererHandle(std::shared_ptr<ofBaseRenderer>* handle) {
    currentRendererHandleValue = handle;
}

// No renderer and a renderer that is not GL both end in null, so callers test once.
ofBaseGLRenderer* of::priv::currentGLRenderer(const char* module, const char* caller) {
    ofBaseRenderer* current = currentRenderer();
    ofBaseGLRenderer* renderer = current ? current->glRenderer() : nullptr;
    if (!renderer) {
        ofLogError(module) << caller << ": no current GL renderer, ignored";
    }
    return renderer;
}
