#pragma once

// A light placed by its node: a point light shines from its position, a
// directional one along its -z axis from infinitely far, a spot light from
// its position along -z within its cut-off angle. Up to 8 lights are on at
// once; a light takes a slot at its first enable() and gives it back when
// destroyed. A light's node transform is taken at enable() and whenever the
// node itself moves; call enable() again after moving its parent.

#include "ofBaseTypes.h"
#include "ofColor.h"
#include "ofGLLighting.h"
#include "ofNode.h"

// Lighting on or off for what the current renderer draws next.
void ofEnableLighting();
void ofDisableLighting();
bool ofGetLightingEnabled();
// Added to every lit colour times the material's ambient; default 0.2 grey.
void ofSetGlobalAmbientColor(const ofFloatColor& color);
// Per-vertex normals interpolated (default) or one per face.
void ofSetSmoothLighting(bool smooth);
// Specular added after texturing, so textures do not darken highlights.
void ofEnableSeparateSpecularLight();
void ofDisableSeparateSpecularLight();

class ofLight : public ofNode {
public:
    ofLight() = default;
    ofLight(const ofLight&) = delete;
    ofLight& operator=(const ofLight&) = delete;
    ~ofLight() override;

    // Turns lighting on as well when it is off.
    void enable();
    void disable();
    bool getIsEnabled() const;

    void setPointLight();
    void setDirectional();
    // Cut-off in degrees from the axis (0..90); concentration 0..128.
    void setSpotlight(float cutoffDegrees = 45.f, float concentration = 0.f);
    void setSpotlightCutOff(float cutoffDegrees);
    void setSpotConcentration(float concentration);
    ofLightType getType() const { return state.type; }
    float getSpotlightCutOff() const { return state.spotCutoff; }
    float getSpotConcentration() const { return state.spotExponent; }

    void setAttenuation(float constant = 1.f, float linear = 0.f, float quadratic = 0.f);
    void setAmbientColor(const ofFloatColor& c);
    void setDiffuseColor(const ofFloatColor& c);
    void setSpecularColor(const ofFloatColor& c);
    const ofFloatColor& getAmbientColor() const { return state.ambient; }
    const ofFloatColor& getDiffuseColor() const { return state.diffuse; }
    const ofFloatColor& getSpecularColor() const { return state.specular; }

    // The slot, or -1 before the first enable or when none was free.
    int getLightIndex() const { return index; }

    void customDraw(const ofBaseRenderer& renderer) const override;

protected:
    void onPositionChanged() override { push(); }
    void onOrientationChanged() override { push(); }

private:
    // The node's placement and the settings into the shared state.
    void push();

    of::priv::LightState state;
    int index = -1;
};
