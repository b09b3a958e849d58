/*
 * Holds a light's settings in the light object and copies them into one slot of a lighting state
 * shared by all lights, then tells the current renderer which slot changed. Setters store an
 * accepted value and call push(), which does the copying; before the first enable() there is no
 * slot, so push() stops early and the settings wait in the object. The free functions switch
 * lighting as a whole, on the renderer or on that shared state.
 */
#include "ofLight.h"

#include <cmath>

#include "of3dGraphicsFunctions.h"
#include "ofCurrentRenderer.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofLight";

ofBaseRenderer* renderer(const char* caller) {
    ofBaseRenderer* r = of::priv::currentRenderer();
    if (!r) ofLogError(moduleName) << caller << ": no current renderer, nothing done";
    return r;
}

// NaN and infinity fail isfinite() before the bounds are looked at, and both bounds are included:
// for 0..90 a cut-off of 90 passes, while 120 is logged and the caller keeps its old value.
bool inRange(const char* caller, const char* name, float v, float low, float high) {
    if (std::isfinite(v) && v >= low && v <= high) return true;
    ofLogError(moduleName) << caller << ": " << name << " " << v << " is not in " << low << ".." << high
                           << ", unchanged";
    return false;
}

} // namespace

// Through the renderer's entries where it has them: it draws what is batched first.
void ofEnableLighting() {
    if (ofBaseRenderer* r = renderer("ofEnableLighting()")) {
        if (ofBaseGLRenderer* gl = r->glRenderer()) {
            gl->enableLighting();
        } else {
            of::priv::enableLighting(*r);
        }
    }
}

void ofDisableLighting() {
    if (ofBaseRenderer* r = renderer("ofDisableLighting()")) {
        if (ofBaseGLRenderer* gl = r->glRenderer()) {
            gl->disableLighting();
        } else {
            of::priv::disableLighting(*r);
        }
    }
}

bool ofGetLightingEnabled() {
    return of::priv::lightingState().enabled;
}

void ofSetGlobalAmbientColor(const ofFloatColor& color) {
    of::priv::setGlobalAmbient(of::priv::currentRenderer(), color);
}

void ofSetSmoothLighting(bool smooth) {
    of::priv::setSmoothLighting(of::priv::currentRenderer(), smooth);
}

void ofEnableSeparateSpecularLight() {
    of::priv::setSeparateSpecular(of::priv::currentRenderer(), true);
}

void ofDisableSeparateSpecularLight() {
    of::priv::setSeparateSpecular(of::priv::currentRenderer(), false);
}

ofLight::~ofLight() {
    of::priv::releaseLight(of::priv::currentRenderer(), index);
}

// A slot is taken once and kept over disable(), so a light that comes back on has the same index.
// With no slot free the light stays off, as the return comes before state.enabled is set.
void ofLight::enable() {
    if (index < 0) {
        index = of::priv::allocateLight();
        if (index < 0) return;
    }
    state.enabled = true;
    if (ofBaseRenderer* r = of::priv::currentRenderer()) {
        if (!of::priv::lightingState().enabled) of::priv::enableLighting(*r);
    }
    push();
}

void ofLight::disable() {
    state.enabled = false;
    push();
}

bool ofLight::getIsEnabled() const {
    return index >= 0 && state.enabled;
}

void ofLight::setPointLight() {
    state.type = OF_LIGHT_POINT;
    push();
}

void ofLight::setDirectional() {
    state.type = OF_LIGHT_DIRECTIONAL;
    push();
}

// The type changes even when a value is refused, and the two values are judged apart:
// setSpotlight(120, 10) gives a spot light with concentration 10 and the cut-off it had before.
void ofLight::setSpotlight(float cutoffDegrees, float concentration) {
    state.type = OF_LIGHT_SPOT;
    if (inRange("setSpotlight()", "cut-off", cutoffDegrees, 0.f, 90.f)) state.spotCutoff = cutoffDegrees;
    if (inRange("setSpotlight()", "concentration", concentration, 0.f, 128.f))
        state.spotExponent = concentration;
    push();
}

void ofLight::setSpotlightCutOff(float cutoffDegrees) {
    if (inRange("setSpotlightCutOff()", "cut-off", cutoffDegrees, 0.f, 90.f))
        state.spotCutoff = cutoffDegrees;
    push();
}

void ofLight::setSpotConcentration(float concentration) {
    if (inRange("setSpotConcentration()", "concentration", concentration, 0.f, 128.f)) {
        state.spotExponent = concentration;
    }
    push();
}

void ofLight::setAttenuation(float constant, float linear, float quadratic) {
    const float big = 1e30f;
    if (!inRange("setAttenuation()", "constant", constant, 0.f, big) ||
        !inRange("setAttenuation()", "linear", linear, 0.f, big) ||
        !inRange("setAttenuation()", "quadratic", quadratic, 0.f, big)) {
        return;
    }
    // Attenuation divides the light by constant + linear * d + quadratic * d * d, so three zeros
    // would make the divisor 0 at any distance.
    if (constant == 0.f && linear == 0.f && quadratic == 0.f) {
        ofLogError(moduleName) << "setAttenuation(): all three factors are 0, unchanged";
        return;
    }
    state.constant = constant, state.linear = linear, state.quadratic = quadratic;
    push();
}

void ofLight::setAmbientColor(const ofFloatColor& c) {
    state.ambient = c;
    push();
}
void ofLight::setDiffuseColor(const ofFloatColor& c) {
    state.diffuse = c;
    push();
}
void ofLight::setSpecularColor(const ofFloatColor& c) {
    state.specular = c;
    push();
}

void ofLight::push() {
    state.position = getGlobalPosition();
    state.direction = getLookAtDir().getNormalized();
    // The placement above is stored even without a slot.
    if (index < 0) return;
    of::priv::LightState& shared = of::priv::lightingState().lights[index];
    // The slot's own flag has to survive the copy, which would otherwise overwrite it with the one
    // in `state`.
    const bool allocated = shared.allocated;
    shared = state;
    shared.allocated = allocated;
    of::priv::lightChanged(of::priv::currentRenderer(), index);
}

void ofLight::customDraw(const ofBaseRenderer& renderer) const {
    of::priv::drawSphere(renderer, ofVec3f(0, 0, 0), 5.f);
    if (state.type != OF_LIGHT_POINT) of::priv::drawArrow(renderer, {0, 0, 0}, {0, 0, -30}, 4.f);
}
