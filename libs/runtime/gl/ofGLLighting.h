#pragma once

// The lights and the bound material of the lighting facility, shared by both
// GL back ends: the fixed one gets them as GL's fixed-function lights at
// every change, the programmable one reads them when it draws a lit run.
// Light positions and directions are kept in world space and taken to eye
// space by the renderer's current view matrix.
//
// The lighting model is GL's fixed-function one with a local viewer: for each
// light, attenuation * spot * (ambient * Ma + max(N.L, 0) * diffuse * Md +
// max(N.H, 0)^shininess * specular * Ms), plus emission and the global
// ambient times Ma; attenuation is 1 / (constant + linear d + quadratic d^2)
// (1 for directional lights); spot is max(-L.D, 0)^exponent inside the cut-off
// angle and 0 outside. Without a bound material Ma and Md follow the colour.

#include "ofBaseTypes.h"
#include "ofColor.h"
#include "ofMatrix4x4.h"
#include "ofVec3f.h"
#include "ofVec4f.h"

enum ofLightType : int { OF_LIGHT_POINT = 0, OF_LIGHT_DIRECTIONAL = 1, OF_LIGHT_SPOT = 2 };

namespace of {
namespace priv {

constexpr int maxLights = 8;

struct LightState {
    bool allocated = false;
    bool enabled = false;
    ofLightType type = OF_LIGHT_POINT;
    ofFloatColor ambient{0.f, 0.f, 0.f, 1.f};
    ofFloatColor diffuse{1.f, 1.f, 1.f, 1.f};
    ofFloatColor specular{1.f, 1.f, 1.f, 1.f};
    ofVec3f position{0.f, 0.f, 0.f};
    // Where the light shines: directional and spot lights.
    ofVec3f direction{0.f, 0.f, -1.f};
    float constant = 1.f, linear = 0.f, quadratic = 0.f;
    // Degrees from the axis, 0..90.
    float spotCutoff = 45.f;
    // 0..128.
    float spotExponent = 0.f;
};

struct MaterialState {
    ofFloatColor ambient{0.2f, 0.2f, 0.2f, 1.f};
    ofFloatColor diffuse{0.8f, 0.8f, 0.8f, 1.f};
    ofFloatColor specular{0.f, 0.f, 0.f, 1.f};
    ofFloatColor emissive{0.f, 0.f, 0.f, 1.f};
    // 0..128.
    float shininess = 0.f;
};

struct LightingState {
    bool enabled = false;
    bool smooth = true;
    bool separateSpecular = false;
    ofFloatColor globalAmbient{0.2f, 0.2f, 0.2f, 1.f};
    bool materialBound = false;
    MaterialState material;
    LightState lights[maxLights];
    // Counts changes, so a program's uniforms are uploaded again only after one.
    unsigned long generation = 0;
};

// One per process: the runtime draws on one thread.
LightingState& lightingState();

// A free light slot, or -1 (with an error entry) when all are taken.
int allocateLight();
void releaseLight(ofBaseRenderer* renderer, int index);

void enableLighting(ofBaseRenderer& renderer);
void disableLighting(ofBaseRenderer& renderer);
void setGlobalAmbient(ofBaseRenderer* renderer, const ofFloatColor& color);
void setSmoothLighting(ofBaseRenderer* renderer, bool smooth);
void setSeparateSpecular(ofBaseRenderer* renderer, bool on);
// After a light's state changed: the fixed back end gets it at once.
void lightChanged(ofBaseRenderer* renderer, int index);
// After the view matrix changed: eye-space positions are specified again.
void lightsViewChanged(const ofBaseRenderer& renderer);

void bindMaterial(ofBaseRenderer* renderer, const MaterialState& material);
void unbindMaterial(ofBaseRenderer* renderer);

// Eye-space position (w 0 for a directional light, its direction toward
// the light) and spot axis under `view`.
ofVec4f eyeLightPosition(const LightState& light, const ofMatrix4x4& view);
ofVec3f eyeSpotDirection(const LightState& light, const ofMatrix4x4& view);

// Whether the renderer is the fixed-function back end.
bool isFixedFunction(const ofBaseRenderer& renderer);

} // namespace priv
} // namespace of
