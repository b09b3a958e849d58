#pragma once

// The runtime's ways of drawing many shapes, one back end each: the fixed
// back end per call and batched, and the programmable back end (always
// batched). A bench opens one back end's window per child process
// (ofBenchChild.h), so each way starts with a fresh heap and context.

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofBenchScenes.h"
#include "ofBaseTypes.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofWindowSettings.h"

enum class ofBenchBackEnd { fixed, fixedBatched, programmable };
inline const char* const ofBenchBackEndNames[] = {"fixed", "fixed-batched", "programmable"};

inline int ofBenchBackEndFromName(const char* name) {
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(ofBenchBackEndNames[i], name) == 0) return i;
    }
    return -1;
}

// Opens the back end's window with vertical sync off and sets the frame up as
// the window's draw does; false when there is no window.
inline bool ofBenchOpenBackEnd(ofBenchBackEnd backEnd, int width, int height, int circleResolution = 20,
                               ofBenchFramebuffer framebuffer = ofBenchFramebuffer::runtime) {
    ofGLFWWindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.numSamples = ofBenchFramebufferSamples(framebuffer);
    settings.depthBits = ofBenchFramebufferDepthBits(framebuffer);
    if (backEnd == ofBenchBackEnd::programmable) {
        settings.setGLVersion(3, 3);
    }
    ofCreateWindow(settings);
    auto window = ofGetMainLoop()->getCurrentWindow();
    if (!window || !window->getWindowContext()) {
        std::fprintf(stderr, "bench: could not open a window for the %s back end\n",
                     ofBenchBackEndNames[static_cast<int>(backEnd)]);
        return false;
    }
    window->setVerticalSync(false);
    ofBaseRenderer& renderer = *ofGetCurrentRenderer();
    renderer.startRender();
    renderer.setupScreen();
    renderer.setCircleResolution(circleResolution);
    return true;
}

// One frame: a clear, the shapes `draw` makes through the front end, the
// batch's flush and glFinish (no buffer swap, whose copy would blur the figures).
template <typename Draw> void ofBenchBackEndFrame(ofBenchBackEnd backEnd, Draw&& draw) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (backEnd == ofBenchBackEnd::fixedBatched) ofEnableBatching();
    draw();
    ofFlush();
    if (backEnd == ofBenchBackEnd::fixedBatched) ofDisableBatching();
    glFinish();
}
