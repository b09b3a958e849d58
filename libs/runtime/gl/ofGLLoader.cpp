#include "ofGLLoader.h"

#include <GL/glew.h>

#include "ofLog.h"

bool of::priv::loadGLEntryPoints() {
    // Once per process: the entry points serve every later context too.
    static bool loaded = false;
    if (loaded) {
        return true;
    }
    glewExperimental = GL_TRUE;
    const GLenum err = glewInit();
    if (err != GLEW_OK) {
        ofLogError("ofAppRunner") << "couldn't init GLEW: " << glewGetErrorString(err);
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
