/*
 * Keeps one shared record of lights, material and light model, and mirrors it into GL's
 * fixed-function lighting when the renderer is the fixed back end. The setters store the new value
 * first, then go through fixedRenderer(), which flushes pending shapes and returns null for other
 * renderers, so only the record changes there. Most also raise the generation count that tells a
 * program its uniforms are stale. Lights stay in world space in the record and are converted to
 * eye space with the renderer's current view at each upload, so a view change means uploading them
 * again.
 */
#include "ofGLLighting.h"

#include <GL/glew.h>

#include <cmath>

#include "ofLog.h"

namespace {

const char* const moduleName = "ofLight";

void toGL(const ofFloatColor& c, GLfloat* out) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// Positions given as eye-space values: GL multiplies them by the model-view
// current at the call, so it is the identity meanwhile.
void uploadLight(const ofBaseRenderer& renderer, int index) {
    // The index is not checked here; callers pass 0 to maxLights - 1. A disabled light is only
    // switched off in GL, and its other values are sent when it is next enabled.
    const of::priv::LightState& light = of::priv::lightingState().lights[index];
    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(index);
    if (!light.enabled) {
        glDisable(id);
        return;
    }
    const ofMatrix4x4 view = renderer.getCurrentViewMatrix();
    GLfloat v[4];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const ofVec4f p = of::priv::eyeLightPosition(light, view);
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = p.w;
    glLightfv(id, GL_POSITION, v);
    // GL transforms the spot direction by the model-view as well, so it has to be sent before the
    // matrix is popped. The colours and factors below do not depend on the matrix.
    const ofVec3f d = of::priv::eyeSpotDirection(light, view);
    v[0] = d.x, v[1] = d.y, v[2] = d.z, v[3] = 0.f;
    glLightfv(id, GL_SPOT_DIRECTION, v);
    glPopMatrix();
    toGL(light.ambient, v);
    glLightfv(id, GL_AMBIENT, v);
    toGL(light.diffuse, v);
    glLightfv(id, GL_DIFFUSE, v);
    toGL(light.specular, v);
    glLightfv(id, GL_SPECULAR, v);
    const bool spot = light.type == OF_LIGHT_SPOT;
    // A cut-off of 180 is GL's special value for a light without a cone, shining in all
    // directions.
    glLightf(id, GL_SPOT_CUTOFF, spot ? light.spotCutoff : 180.f);
    glLightf(id, GL_SPOT_EXPONENT, spot ? light.spotExponent : 0.f);
    const bool directional = light.type == OF_LIGHT_DIRECTIONAL;
    // Factors 1, 0, 0 make the attenuation 1 / 1 at any distance. For other lights, 1, 0.1 and
    // 0.01 at distance 10 give 1 / (1 + 1 + 1), a third.
    glLightf(id, GL_CONSTANT_ATTENUATION, directional ? 1.f : light.constant);
    glLightf(id, GL_LINEAR_ATTENUATION, directional ? 0.f : light.linear);
    glLightf(id, GL_QUADRATIC_ATTENUATION, directional ? 0.f : light.quadratic);
    glEnable(id);
}

void uploadModel(const of::priv::LightingState& s) {
    GLfloat v[4];
    toGL(s.globalAmbient, v);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
    // Highlights are computed from the real direction to the eye at each vertex, not from one
    // fixed viewing direction.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    // Separate specular is added after texturing, so a texture does not darken the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  s.separateSpecular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    glShadeModel(s.smooth ? GL_SMOOTH : GL_FLAT);
}

void uploadMaterial(const of::priv::LightingState& s) {
    if (!s.materialBound) {
        // Ambient and diffuse follow the colour; no specular, no emission.
        const GLfloat none[4] = {0.f, 0.f, 0.f, 1.f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.f);
        // The tracked parameters are chosen before tracking is switched on, because enabling it
        // copies the current colour into them at once.
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        return;
    }
    // Tracking must be off first, or the current colour would keep overriding the ambient and
    // diffuse values set below.
    glDisable(GL_COLOR_MATERIAL);
    GLfloat v[4];
    toGL(s.material.ambient, v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, v);
    toGL(s.material.diffuse, v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, v);
    toGL(s.material.specular, v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, v);
    toGL(s.material.emissive, v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, v);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s.material.shininess);
}

// The fixed back end, flushed so pending shapes keep the state they were drawn with.
ofBaseRenderer* fixedRenderer(ofBaseRenderer* renderer) {
    // Null covers both a missing renderer and one that is not fixed-function, so callers need a
    // single test before making GL calls.
    if (!renderer || !of::priv::isFixedFunction(*renderer)) return nullptr;
    renderer->flush();
    return renderer;
}

} // namespace

namespace of {
namespace priv {

LightingState& lightingState() {
    static LightingState state;
    return state;
}

// A renderer without a GL side gives null and counts as not fixed. The cast is there because
// glRenderer() is not a const method.
bool isFixedFunction(const ofBaseRenderer& renderer) {
    // GL 2.1: the fixed back end, the one whose lights are GL's own.
    ofBaseGLRenderer* gl = const_cast<ofBaseRenderer&>(renderer).glRenderer();
    return gl != nullptr && gl->getGLVersionMajor() < 3;
}

// Takes the lowest free slot and resets it to defaults, so nothing of the previous user remains.
// The light starts disabled.
int allocateLight() {
    LightingState& s = lightingState();
    for (int i = 0; i < maxLights; ++i) {
        if (!s.lights[i].allocated) {
            s.lights[i] = LightState();
            s.lights[i].allocated = true;
            return i;
        }
    }
    ofLogError(moduleName) << "enable(): all " << maxLights << " lights are in use, this one stays off";
    return -1;
}

// Accepts the -1 of a failed allocateLight() and ignores it. The light is disabled and GL told
// before the slot is marked free.
void releaseLight(ofBaseRenderer* renderer, int index) {
    if (index < 0 || index >= maxLights) return;
    LightState& light = lightingState().lights[index];
    light.enabled = false;
    lightChanged(renderer, index);
    light.allocated = false;
}

// Sends the whole record, since lightsViewChanged() skips its uploads while lighting is off and
// GL's eye-space positions may be out of date. All slots are visited so that disabled ones are
// switched off too.
void enableLighting(ofBaseRenderer& renderer) {
    LightingState& s = lightingState();
    ++s.generation;
    s.enabled = true;
    if (ofBaseRenderer* r = fixedRenderer(&renderer)) {
        glEnable(GL_LIGHTING);
        // Normals through the inverse transpose come out of unit length under any scale.
        glEnable(GL_NORMALIZE);
        uploadModel(s);
        uploadMaterial(s);
        for (int i = 0; i < maxLights; ++i)
            uploadLight(*r, i);
    }
}

void disableLighting(ofBaseRenderer& renderer) {
    LightingState& s = lightingState();
    ++s.generation;
    s.enabled = false;
    if (fixedRenderer(&renderer)) {
        glDisable(GL_LIGHTING);
        glDisable(GL_NORMALIZE);
        glDisable(GL_COLOR_MATERIAL);
        // The shade model also applies to unlit shapes, so flat shading must not outlast the
        // lighting.
        glShadeModel(GL_SMOOTH);
    }
}

void setGlobalAmbient(ofBaseRenderer* renderer, const ofFloatColor& color) {
    ++lightingState().generation;
    lightingState().globalAmbient = color;
    if (fixedRenderer(renderer)) uploadModel(lightingState());
}

void setSmoothLighting(ofBaseRenderer* renderer, bool smooth) {
    lightingState().smooth = smooth;
    // While lighting is off the choice is only stored; enableLighting() sends it with the rest.
    if (fixedRenderer(renderer) && lightingState().enabled) uploadModel(lightingState());
}

void setSeparateSpecular(ofBaseRenderer* renderer, bool on) {
    lightingState().separateSpecular = on;
    if (fixedRenderer(renderer)) uploadModel(lightingState());
}

void lightChanged(ofBaseRenderer* renderer, int index) {
    if (index < 0 || index >= maxLights) return;
    ++lightingState().generation;
    if (ofBaseRenderer* r = fixedRenderer(renderer)) uploadLight(*r, index);
}

void lightsViewChanged(const ofBaseRenderer& renderer) {
    LightingState& s = lightingState();
    if (!s.enabled) return;
    if (ofBaseRenderer* r = fixedRenderer(const_cast<ofBaseRenderer*>(&renderer))) {
        for (int i = 0; i < maxLights; ++i) {
            if (s.lights[i].enabled) uploadLight(*r, i);
        }
    }
}

void bindMaterial(ofBaseRenderer* renderer, const MaterialState& material) {
    LightingState& s = lightingState();
    ++s.generation;
    s.materialBound = true;
    // The record holds its own copy, so later changes to the caller's material take effect only
    // when it is bound again.
    s.material = material;
    if (fixedRenderer(renderer)) uploadMaterial(s);
}

void unbindMaterial(ofBaseRenderer* renderer) {
    LightingState& s = lightingState();
    ++s.generation;
    s.materialBound = false;
    if (fixedRenderer(renderer)) uploadMaterial(s);
}

// GL expects the vector toward a directional light, hence the negation: the default direction (0,
// 0, -1) gives (0, 0, 1, 0) under an identity view. With w 0 the view's translation has no effect;
// with w 1 a position is moved by it.
ofVec4f eyeLightPosition(const LightState& light, const ofMatrix4x4& view) {
    if (light.type == OF_LIGHT_DIRECTIONAL) {
        const ofVec4f toLight =
            ofVec4f(-light.direction.x, -light.direction.y, -light.direction.z, 0.f) * view;
        return toLight;
    }
    return ofVec4f(light.position.x, light.position.y, light.position.z, 1.f) * view;
}

ofVec3f eyeSpotDirection(const LightState& light, const ofMatrix4x4& view) {
    const ofVec4f d = ofVec4f(light.direction.x, light.direction.y, light.direction.z, 0.f) * view;
    // A view that scales would change the length, so the axis is normalised: (0, 0, -2) becomes
    // (0, 0, -1).
    return ofVec3f(d.x, d.y, d.z).getNormalized();
}

} // namespace priv
} // namespace of
