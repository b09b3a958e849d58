/*
 * Computes lighting per pixel in eye space and feeds the shaders their light and material values.
 * The vertex shader passes on eye-space position and normal; the fragment shader adds up the
 * enabled lights from uniform arrays. setLightingUniforms fills those arrays from lightingState(),
 * and a cache entry per program holds the uniform locations and the state last sent, so an
 * unchanged state costs a comparison. resetLightingUniforms empties that cache.
 */
#include "ofLightingShader.h"

#include <GL/glew.h>

#include <cmath>
#include <map>

#include "ofGLLighting.h"

namespace of {
namespace priv {

// LIT_PLAIN has to be defined for both stages or for neither, since it removes the colour and
// texture coordinate varyings that the fragment shader otherwise reads. The normal is passed on at
// whatever length it has; interpolation would change the length anyway, so the fragment shader
// normalises it.
const char* const litVertexSource = R"(
uniform mat4 modelViewProjectionMatrix;
uniform mat4 modelViewMatrix;
uniform mat4 normalMatrix;
uniform mat4 textureMatrix;
in vec4 position;
in vec4 color;
in vec3 normal;
in vec2 texcoord;
#ifndef LIT_PLAIN
out vec4 colorVarying;
out vec2 texCoordVarying;
#endif
out vec3 eyePosition;
out vec3 eyeNormal;
void main() {
#ifndef LIT_PLAIN
    colorVarying = color;
    texCoordVarying = (textureMatrix * vec4(texcoord, 0.0, 1.0)).xy;
#endif
    vec4 eye = modelViewMatrix * position;
    eyePosition = eye.xyz / eye.w;
    eyeNormal = mat3(normalMatrix) * normal;
    gl_Position = modelViewProjectionMatrix * position;
}
)";

const char* const litFragmentSource = R"(
uniform int lightEnabled[8];
uniform vec4 lightPosition[8];
uniform vec3 lightSpotDirection[8];
uniform float lightSpotCosCutoff[8];
uniform float lightSpotExponent[8];
uniform vec3 lightAttenuation[8];
uniform vec4 lightAmbient[8];
uniform vec4 lightDiffuse[8];
uniform vec4 lightSpecular[8];
uniform vec4 globalAmbient;
uniform int materialBound;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 materialSpecular;
uniform vec4 materialEmissive;
uniform float materialShininess;
#ifdef LIT_PLAIN
// One colour and no texture: fewer values to interpolate per pixel.
uniform vec4 globalColor;
#define baseColor globalColor
#else
uniform sampler2D tex0;
uniform int usingTexture;
in vec4 colorVarying;
in vec2 texCoordVarying;
#define baseColor colorVarying
#endif
in vec3 eyePosition;
in vec3 eyeNormal;
out vec4 fragColor;
void main() {
    vec4 ma = materialBound != 0 ? materialAmbient : baseColor;
    vec4 md = materialBound != 0 ? materialDiffuse : baseColor;
    vec4 ms = materialBound != 0 ? materialSpecular : vec4(0.0, 0.0, 0.0, 1.0);
    vec4 me = materialBound != 0 ? materialEmissive : vec4(0.0, 0.0, 0.0, 1.0);
    vec3 n = normalize(eyeNormal);
    vec3 v = normalize(-eyePosition);
    vec3 lit = me.rgb + globalAmbient.rgb * ma.rgb;
    for (int i = 0; i < 8; ++i) {
        if (lightEnabled[i] == 0) continue;
        vec3 l;
        float attenuation = 1.0;
        if (lightPosition[i].w == 0.0) {
            l = normalize(lightPosition[i].xyz);
        } else {
            vec3 toLight = lightPosition[i].xyz / lightPosition[i].w - eyePosition;
            float d = length(toLight);
            l = toLight / d;
            vec3 k = lightAttenuation[i];
            attenuation = 1.0 / (k.x + k.y * d + k.z * d * d);
            if (lightSpotCosCutoff[i] > -1.0) {
                float c = dot(-l, normalize(lightSpotDirection[i]));
                attenuation *= c < lightSpotCosCutoff[i] ? 0.0 : pow(max(c, 0.0), lightSpotExponent[i]);
            }
        }
        float nl = dot(n, l);
        vec3 c = lightAmbient[i].rgb * ma.rgb;
        if (nl > 0.0) {
            c += nl * lightDiffuse[i].rgb * md.rgb;
            float nh = max(dot(n, normalize(l + v)), 0.0);
            float highlight = materialShininess > 0.0 ? pow(nh, materialShininess) : 1.0;
            c += highlight * lightSpecular[i].rgb * ms.rgb;
        }
        lit += attenuation * c;
    }
    vec4 result = vec4(clamp(lit, 0.0, 1.0), md.a);
#ifndef LIT_PLAIN
    if (usingTexture != 0) {
        result *= texture(tex0, texCoordVarying);
    }
#endif
    fragColor = result;
}
)";

namespace {

// What is remembered for one program: where its uniforms are and which state they hold.
struct Locations {
    GLint enabled, position, spotDirection, spotCosCutoff, spotExponent, attenuation, ambient, diffuse,
        specular;
    GLint globalAmbient, materialBound, materialAmbient, materialDiffuse, materialSpecular, materialEmissive,
        materialShininess;
    // The largest value, so a fresh entry does not match a lower generation and its first use
    // uploads.
    unsigned long generation = ~0ul;
    // Lights are uploaded in eye space, so a moved camera makes them stale even when the
    // generation is the same.
    ofMatrix4x4 view;
};

// A uniform the linker dropped gets location -1, which the glUniform calls ignore, so no check is
// needed per name. An array's plain name gives its first element, from which the vector calls fill
// the rest.
Locations locate(GLuint p) {
    Locations l;
    l.enabled = glGetUniformLocation(p, "lightEnabled");
    l.position = glGetUniformLocation(p, "lightPosition");
    l.spotDirection = glGetUniformLocation(p, "lightSpotDirection");
    l.spotCosCutoff = glGetUniformLocation(p, "lightSpotCosCutoff");
    l.spotExponent = glGetUniformLocation(p, "lightSpotExponent");
    l.attenuation = glGetUniformLocation(p, "lightAttenuation");
    l.ambient = glGetUniformLocation(p, "lightAmbient");
    l.diffuse = glGetUniformLocation(p, "lightDiffuse");
    l.specular = glGetUniformLocation(p, "lightSpecular");
    l.globalAmbient = glGetUniformLocation(p, "globalAmbient");
    l.materialBound = glGetUniformLocation(p, "materialBound");
    l.materialAmbient = glGetUniformLocation(p, "materialAmbient");
    l.materialDiffuse = glGetUniformLocation(p, "materialDiffuse");
    l.materialSpecular = glGetUniformLocation(p, "materialSpecular");
    l.materialEmissive = glGetUniformLocation(p, "materialEmissive");
    l.materialShininess = glGetUniformLocation(p, "materialShininess");
    return l;
}

void color4(GLint location, const ofFloatColor& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

// Keyed by program name. A std::map keeps references to its entries valid while others are added.
std::map<unsigned int, Locations>& uploads() {
    static std::map<unsigned int, Locations> cache;
    return cache;
}

} // namespace

void resetLightingUniforms() {
    // The locations go too, since a reused name may belong to a program that has laid them out
    // differently.
    uploads().clear();
}

void setLightingUniforms(unsigned int program, const ofMatrix4x4& view) {
    std::map<unsigned int, Locations>& cache = uploads();
    auto found = cache.find(program);
    // The lookups by name run once per program, until the cache is reset.
    if (found == cache.end()) found = cache.emplace(program, locate(program)).first;
    Locations& l = found->second;
    const LightingState& s = lightingState();
    if (l.generation == s.generation && l.view == view) return;
    l.generation = s.generation;
    l.view = view;

    GLint enabled[maxLights];
    GLfloat position[maxLights * 4], spot[maxLights * 3], cosCutoff[maxLights], exponent[maxLights],
        attenuation[maxLights * 3], ambient[maxLights * 4], diffuse[maxLights * 4], specular[maxLights * 4];
    // Disabled lights are filled in as well, so that each array goes up in one call; the shader
    // skips them by their flag.
    for (int i = 0; i < maxLights; ++i) {
        const LightState& light = s.lights[i];
        enabled[i] = light.enabled ? 1 : 0;
        const ofVec4f p = eyeLightPosition(light, view);
        const ofVec3f d = eyeSpotDirection(light, view);
        position[i * 4] = p.x, position[i * 4 + 1] = p.y, position[i * 4 + 2] = p.z,
                     position[i * 4 + 3] = p.w;
        spot[i * 3] = d.x, spot[i * 3 + 1] = d.y, spot[i * 3 + 2] = d.z;
        // The shader compares cosines: a cutoff of 60 degrees becomes 0.5. Other light types get
        // -2, which fails the shader's test for values above -1 and so turns the cone off.
        cosCutoff[i] =
            light.type == OF_LIGHT_SPOT ? std::cos(light.spotCutoff * 3.14159265358979f / 180.f) : -2.f;
        exponent[i] = light.spotExponent;
        const bool directional = light.type == OF_LIGHT_DIRECTIONAL;
        // Factors of 1, 0 and 0 make the attenuation 1 at any distance.
        attenuation[i * 3] = directional ? 1.f : light.constant;
        attenuation[i * 3 + 1] = directional ? 0.f : light.linear;
        attenuation[i * 3 + 2] = directional ? 0.f : light.quadratic;
        // Pairs each colour with its target array, four floats to a light: light 2 starts at index
        // 8.
        const ofFloatColor* colors[3] = {&light.ambient, &light.diffuse, &light.specular};
        GLfloat* targets[3] = {ambient, diffuse, specular};
        for (int c = 0; c < 3; ++c) {
            targets[c][i * 4] = colors[c]->r, targets[c][i * 4 + 1] = colors[c]->g;
            targets[c][i * 4 + 2] = colors[c]->b, targets[c][i * 4 + 3] = colors[c]->a;
        }
    }
    // These calls write to the program in use; the program argument serves just to find the cache
    // entry.
    glUniform1iv(l.enabled, maxLights, enabled);
    glUniform4fv(l.position, maxLights, position);
    glUniform3fv(l.spotDirection, maxLights, spot);
    glUniform1fv(l.spotCosCutoff, maxLights, cosCutoff);
    glUniform1fv(l.spotExponent, maxLights, exponent);
    glUniform3fv(l.attenuation, maxLights, attenuation);
    glUniform4fv(l.ambient, maxLights, ambient);
    glUniform4fv(l.diffuse, maxLights, diffuse);
    glUniform4fv(l.specular, maxLights, specular);
    color4(l.globalAmbient, s.globalAmbient);
    // At 0 the shader takes ambient and diffuse from the drawing colour and treats specular and
    // emission as black, whatever material colours follow.
    glUniform1i(l.materialBound, s.materialBound ? 1 : 0);
    color4(l.materialAmbient, s.material.ambient);
    color4(l.materialDiffuse, s.material.diffuse);
    color4(l.materialSpecular, s.material.specular);
    color4(l.materialEmissive, s.material.emissive);
    glUniform1f(l.materialShininess, s.material.shininess);
}

} // namespace priv
} // namespace of
