/*
 * Changes the blend, capability and colour-mask state of the current GL context. A blend mode
 * becomes an equation and a pair of factors, which enableBlending() sends along with switching
 * blending on; a canvas gets alpha factors of its own through the separate entry points. Where
 * those are not loaded, a canvas is blended as the window is.
 */
#include "ofGLState.h"

#include "ofGLLoader.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofGLRenderer";

void enableBlending(GLenum equation, GLenum source, GLenum destination, bool intoCanvas) {
    glEnable(GL_BLEND);
    // With source alpha 0.5 on an opaque canvas, the separate alpha factors give 0.5 + 1 * 0.5 =
    // 1; the alpha mode's shared factors would give 0.25 + 0.5 = 0.75.
    if (intoCanvas && of::priv::hasGLEntry(glBlendEquationSeparate) &&
        of::priv::hasGLEntry(glBlendFuncSeparate)) {
        // Alpha keeps adding even when the colours subtract.
        glBlendEquationSeparate(equation, GL_FUNC_ADD);
        glBlendFuncSeparate(source, destination, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    }
    // A GLEW entry point: null until GLEW has been initialised, and calling it then would crash.
    if (of::priv::hasGLEntry(glBlendEquation)) {
        glBlendEquation(equation);
    } else {
        ofLogError(moduleName) << "setBlendMode(): glBlendEquation is not loaded (GLEW is not "
                                  "initialised), blend equation left unchanged";
    }
    glBlendFunc(source, destination);
}

} // namespace

namespace of {
namespace priv {

void setCapabilityGL(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

void setAlphaBlendFuncGL(bool intoCanvas) {
    if (intoCanvas && hasGLEntry(glBlendFuncSeparate)) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void setBlendModeGL(ofBlendMode mode, bool intoCanvas) {
    switch (mode) {
    case OF_BLENDMODE_DISABLED:
        glDisable(GL_BLEND);
        break;
    case OF_BLENDMODE_ALPHA:
        enableBlending(GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, intoCanvas);
        break;
    case OF_BLENDMODE_ADD:
        enableBlending(GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE, intoCanvas);
        break;
    case OF_BLENDMODE_SUBTRACT:
        // Reversed, this is destination minus source; the plain subtract would be source minus
        // destination.
        enableBlending(GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE, intoCanvas);
        break;
    case OF_BLENDMODE_MULTIPLY:
        enableBlending(GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, intoCanvas);
        break;
    case OF_BLENDMODE_SCREEN:
        enableBlending(GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE, intoCanvas);
        break;
    default:
        break;
    }
}

void clearAlphaChannelGL() {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    // The clear colour stays opaque black afterwards, and the mask returns to all channels, not to
    // its earlier value.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace priv
} // namespace of
