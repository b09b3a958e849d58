#include "ofGLLoader.h"

#include <GL/glew.h>

#include "ofLog.h"

namespace {
// The loader runs on behalf of the runner's start-up, whose module its entry keeps.
const char* const moduleName = "ofAppRunner";
} // namespace

bool of::priv::loadGLEntryPoints() {
    // Once per process: the entry points serve every later context too.
    static bool loaded = false;
    if (loaded) {
        return true;
    }
    glewExperimental = GL_TRUE;
    const GLenum err = glewInit();
    if (err != GLEW_OK) {
        ofLogError(moduleName) << "couldn't init GLEW: " << glewGetErrorString(err);
        return false;
    }
    loaded = true;
    return true;
}

std::string of::priv::getGLVersionString() {
    const GLubyte* version = glGetString(GL_VERSION);
    return version ? reinterpret_cast<const char*>(version) : "";
}

void of::priv::flushGL() {
    glFlush();
}
