// NOTE: Emscripten's nanosleep busy-waits on the page's thread, which freezes the page
// (and never ends under a browser's virtual time). The page's pass skips animation frames
// until the paced window's next tick instead (app/web/ofAppPlatformWeb.cpp).
#include "ofTimer.h"

void of::priv::platformSleep(unsigned long long, unsigned long long) {}
