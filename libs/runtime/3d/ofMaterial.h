#pragma once

// Surface colours for lit drawing between begin() and end(): ambient and
// diffuse (0.2 and 0.8 grey by default) take the place of the drawing
// colour, specular highlights of `shininess` (0..128) and emission.

#include <string>

#include "ofColor.h"
#include "ofGLLighting.h"

class ofMaterial {
public:
    void setAmbientColor(const ofFloatColor& c) { data.ambient = c; }
    void setDiffuseColor(const ofFloatColor& c) { data.diffuse = c; }
    void setSpecularColor(const ofFloatColor& c) { data.specular = c; }
    void setEmissiveColor(const ofFloatColor& c) { data.emissive = c; }
    void setShininess(float shininess);
    const ofFloatColor& getAmbientColor() const { return data.ambient; }
    const ofFloatColor& getDiffuseColor() const { return data.diffuse; }
    const ofFloatColor& getSpecularColor() const { return data.specular; }
    const ofFloatColor& getEmissiveColor() const { return data.emissive; }
    float getShininess() const { return data.shininess; }

    // The file of the diffuse texture (as a model names it, made absolute),
    // empty for none; a GL texture name once one is made from it.
    void setDiffuseTexturePath(const std::string& path) { diffuseTexturePath = path; }
    const std::string& getDiffuseTexturePath() const { return diffuseTexturePath; }
    void setDiffuseTexture(unsigned int texture) { diffuseTexture = texture; }
    unsigned int getDiffuseTexture() const { return diffuseTexture; }

    void begin() const;
    void end() const;

    const of::priv::MaterialState& getData() const { return data; }

private:
    of::priv::MaterialState data;
    std::string diffuseTexturePath;
    unsigned int diffuseTexture = 0;
};
