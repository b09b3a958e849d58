#pragma once

// The programmable back end's lit program: per-pixel lighting with the
// fixed-function model of ofGLLighting.h (Blinn-Phong half vectors, a local
// viewer, attenuation, spot cut-off and exponent), so both back ends light
// alike; per pixel instead of per vertex. Attributes and the matrix, colour
// and texture uniforms are ofShader.h's; the lighting uniforms are, eye space:
//   uniform int   lightEnabled[8];
//   uniform vec4  lightPosition[8];       // w 0: a direction toward the light
//   uniform vec3  lightSpotDirection[8];
//   uniform float lightSpotCosCutoff[8];  // -1: no spot
//   uniform float lightSpotExponent[8];
//   uniform vec3  lightAttenuation[8];    // constant, linear, quadratic
//   uniform vec4  lightAmbient[8], lightDiffuse[8], lightSpecular[8];
//   uniform vec4  globalAmbient;
//   uniform int   materialBound;          // 0: ambient and diffuse follow the colour
//   uniform vec4  materialAmbient, materialDiffuse, materialSpecular, materialEmissive;
//   uniform float materialShininess;

#include "ofMatrix4x4.h"

namespace of {
namespace priv {

// Without the version line.
extern const char* const litVertexSource;
extern const char* const litFragmentSource;

// The lights (taken to eye space by `view`) and the material into the
// program, which must be current; skipped when nothing changed since the
// last upload into it.
void setLightingUniforms(unsigned int program, const ofMatrix4x4& view);
// Forgets what was uploaded: program names are reused by a new context.
void resetLightingUniforms();

} // namespace priv
} // namespace of
