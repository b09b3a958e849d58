#pragma once

// Simplex noise in one to four dimensions. Deterministic (no seed, the same
// everywhere and every run) and continuous with continuous first derivatives.
// Near the origin, for lattice cells 0 to 288 along every axis (about
// [0, 150] in 2D, [0, 100] in 3D and 4D), the values are those of the widely
// published mod-289 GLSL formulation; beyond, every block of 289 cells is
// hashed differently, so the field has no period within the float range.
// One dimension is the 2D field along y = 0.

// -1 to 1.
float ofSignedNoise(float x);
float ofSignedNoise(float x, float y);
float ofSignedNoise(float x, float y, float z);
float ofSignedNoise(float x, float y, float z, float w);

// 0 to 1: (ofSignedNoise + 1) / 2.
float ofNoise(float x);
float ofNoise(float x, float y);
float ofNoise(float x, float y, float z);
float ofNoise(float x, float y, float z, float w);

class ofVec2f;
class ofVec3f;
class ofVec4f;
float ofSignedNoise(const ofVec2f& p);
float ofSignedNoise(const ofVec3f& p);
float ofSignedNoise(const ofVec4f& p);
float ofNoise(const ofVec2f& p);
float ofNoise(const ofVec3f& p);
float ofNoise(const ofVec4f& p);
