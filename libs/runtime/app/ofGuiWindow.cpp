// The panel's setup on the current window: the window is the main loop's, a layer above the
// panel's.
#include "ofGui.h"

#include "ofAppRunner.h"
#include "ofMainLoop.h"

void ofGui::setup() {
    setup(ofGetMainLoop() ? ofGetMainLoop()->getCurrentWindow() : nullptr);
}
