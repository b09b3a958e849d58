/*
 * Finds the GL renderer behind the current window and turns the runtime's enumerations and version
 * numbers into GL's. The lookups return null or a fallback value when there is no match, so
 * callers of ofGetGLRenderer() must test its result.
 */
#include "ofGLUtils.h"

#include <GL/glew.h>

#include "ofCurrentRenderer.h"
#include "ofGLPrimitive.h"
#include "ofLog.h"
#include "ofRendererCollection.h"

namespace {
const char* const moduleName = "ofGLUtils";
} // namespace

std::shared_ptr<ofBaseGLRenderer> ofGetGLRenderer() {
    const std::shared_ptr<ofBaseRenderer>* handle = of::priv::currentRendererHandle();
    if (!handle || !*handle) {
        return nullptr;
    }
    const std::shared_ptr<ofBaseRenderer>& renderer = *handle;
    const std::string& type = renderer->getType();
    // dynamic_pointer_cast: a renderer that claims a GL type without being one yields empty, not a bad
    // pointer.
    if (of::priv::isGLRendererType(type)) {
        return std::dynamic_pointer_cast<ofBaseGLRenderer>(renderer);
    }
    // A collection is not a GL renderer itself but can hold one, and that member is what callers
    // get.
    if (type == ofRendererCollection::TYPE) {
        if (const auto collection = std::dynamic_pointer_cast<ofRendererCollection>(renderer)) {
            return collection->getGLRenderer();
        }
    }
    return nullptr;
}

bool ofGLCheckExtension(std::string searchName) {
    return glewGetExtension(searchName.c_str()) != 0;
}

// No query is needed: textures of any size have been part of core OpenGL since 2.0.
bool ofGLSupportsNPOTTextures() {
    return true;
}

// GLSL numbers follow GL's from 3.3 on, so 3.3 gives 300 + 30 = "330" and 4.1 gives "410".
// Versions 3.0 to 3.2 had their own numbers and are listed one by one; majors other than 3 and 4
// get "120".
std::string ofGLSLVersionFromGL(int major, int minor) {
    // In 64 bits: a minor version near the int limit would overflow.
    switch (major) {
    case 4:
        return std::to_string(400 + 10 * static_cast<long long>(minor));
    case 3:
        switch (minor) {
        case 0:
            return "130";
        case 1:
            return "140";
        case 2:
            return "150";
        default:
            return std::to_string(300 + 10 * static_cast<long long>(minor));
        }
    default:
        return "120";
    }
}

int ofGetGLPolyMode(ofPolyRenderMode mode) {
    switch (mode) {
    case OF_MESH_POINTS:
        return GL_POINT;
    case OF_MESH_WIREFRAME:
        return GL_LINE;
    case OF_MESH_FILL:
        return GL_FILL;
    default:
        ofLogError(moduleName) << "ofGetGLPolyMode(): unknown OF poly mode " << static_cast<int>(mode)
                               << ", returning GL_FILL";
        return GL_FILL;
    }
}

int ofGetGLPrimitiveMode(ofPrimitiveMode mode) {
    GLenum primitive = GL_TRIANGLES;
    if (of::priv::glPrimitive(mode, primitive)) {
        return static_cast<int>(primitive);
    }
    ofLogError(moduleName) << "ofGetGLPrimitiveMode(): unknown OF primitive mode " << static_cast<int>(mode)
                           << ", returning GL_TRIANGLES";
    return GL_TRIANGLES;
}

// The renderer is tested first, so GL is not asked when no window is current.
bool of::priv::glContextIsCurrent() {
    return of::priv::currentRenderer() != nullptr && glGetString(GL_VERSION) != nullptr;
}
