#include "ofAppPlatform.h"

// The runner's own loop drives the frames.
bool of::priv::runFramesFromPlatform(bool (*)()) {
    return false;
}

void of::priv::platformGLVersion(int&, int&) {}
