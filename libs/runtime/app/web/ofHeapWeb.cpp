// The browser's heap only grows: there is nothing to keep from going back.
#include "ofHeapLinux.h"

void of::priv::keepHeapForFramesLinux() {}
