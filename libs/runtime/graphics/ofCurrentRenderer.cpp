#include "ofCurrentRenderer.h"

// Main thread only, like every drawing call.
std::shared_ptr<ofBaseRenderer>* of::priv::currentRendererHandleValue = nullptr;

void of::priv::setCurrentRendererHandle(std::shared_ptr<ofBaseRenderer>* handle) {
    currentRendererHandleValue = handle;
}
