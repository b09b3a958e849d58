#include "ofCurrentRenderer.h"

namespace {
// Main thread only, like every drawing call.
std::shared_ptr<ofBaseRenderer>* handleOfCurrentWindow = nullptr;
} // namespace

std::shared_ptr<ofBaseRenderer>* of::priv::currentRendererHandle() {
    return handleOfCurrentWindow;
}

void of::priv::setCurrentRendererHandle(std::shared_ptr<ofBaseRenderer>* handle) {
    handleOfCurrentWindow = handle;
}
