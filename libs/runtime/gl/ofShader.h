#pragma once

// A GLSL program: vertex and fragment stages, optionally a geometry stage,
// from strings or from files in the data folder. Between begin() and end()
// everything drawn goes through it.
//
// The fixed back end takes GLSL 1.20 with its built-in gl_ModelViewProjectionMatrix,
// gl_Vertex, gl_Color and gl_MultiTexCoord0. The programmable back end takes
// "#version 330 core" and feeds these names, which a shader declares as it needs:
//   in vec4 position;   in vec4 color;   in vec3 normal;   in vec2 texcoord;
//   uniform mat4 modelViewProjectionMatrix, modelViewMatrix, projectionMatrix,
//                textureMatrix, normalMatrix;
//   uniform vec4 globalColor;     // the style's colour, 0 to 1
//   uniform sampler2D tex0;       // the texture of what is drawn, on unit 0
//   uniform int usingTexture;     // 1 when the draw has one
// Every program is linked with position, color, normal and texcoord at
// attribute locations 0, 1, 2 and 3.
//
// Uniforms may be set at any time once the program is linked; a name the
// program lacks is warned about once, then ignored.
//
// An empty vertex shader (source or file name) takes the default one, so a
// fragment shader can be loaded alone. Its version line is the fragment
// shader's (the platform's when that has none). From GLSL 1.30 (and in GLSL ES
// 3.00) it hands the fragment shader
//   in vec4 colorVarying;      // the vertex's colour, or the style's
//   in vec2 texCoordVarying;   // the texture coordinates through textureMatrix
// and before that gl_Color and gl_TexCoord[0], as the fixed pipeline does.
//
// A shader unloaded or destroyed between begin() and end() ends itself first,
// with a warning: drawing goes on without it, never with the deleted program.

#include <map>
#include <set>
#include <string>

#include "ofFileWatcher.h"
#include "ofMatrix4x4.h"
#include "ofTexture.h"
#include "ofVec2f.h"
#include "ofVec3f.h"
#include "ofVec4f.h"

class ofBaseRenderer;

class ofShader {
public:
    enum Stage { VERTEX, FRAGMENT, GEOMETRY };
    // Where the built-in attributes are bound in every program.
    static constexpr int positionLocation = 0;
    static constexpr int colorLocation = 1;
    static constexpr int normalLocation = 2;
    static constexpr int texCoordLocation = 3;

    ofShader() = default;
    ~ofShader();
    ofShader(const ofShader&) = delete;
    ofShader& operator=(const ofShader&) = delete;
    ofShader(ofShader&& other) noexcept;
    ofShader& operator=(ofShader&& other) noexcept;

    // Files relative to the data folder; an empty geometry name means none, an
    // empty vertex name the default vertex shader.
    bool load(const std::string& vertexFile, const std::string& fragmentFile,
              const std::string& geometryFile = "");
    // `shaderName` names the sources in error messages; an empty vertex source
    // means the default vertex shader.
    bool loadFromStrings(const std::string& vertexSource, const std::string& fragmentSource,
                         const std::string& geometrySource = "", const std::string& shaderName = "");
    void unload();
    bool isLoaded() const { return program != 0; }
    unsigned int getProgram() const { return program; }

    void begin() const;
    void end() const;

    void setUniform1i(const std::string& name, int v) const;
    void setUniform2i(const std::string& name, int v1, int v2) const;
    void setUniform3i(const std::string& name, int v1, int v2, int v3) const;
    void setUniform4i(const std::string& name, int v1, int v2, int v3, int v4) const;
    void setUniform1f(const std::string& name, float v) const;
    void setUniform2f(const std::string& name, float v1, float v2) const;
    void setUniform3f(const std::string& name, float v1, float v2, float v3) const;
    void setUniform4f(const std::string& name, float v1, float v2, float v3, float v4) const;
    void setUniform2f(const std::string& name, const ofVec2f& v) const;
    void setUniform3f(const std::string& name, const ofVec3f& v) const;
    void setUniform4f(const std::string& name, const ofVec4f& v) const;
    // Arrays of `count` elements of 1 to 4 components.
    void setUniform1iv(const std::string& name, const int* v, int count) const;
    void setUniform1fv(const std::string& name, const float* v, int count) const;
    void setUniform2fv(const std::string& name, const float* v, int count) const;
    void setUniform3fv(const std::string& name, const float* v, int count) const;
    void setUniform4fv(const std::string& name, const float* v, int count) const;
    // Nine floats, column by column as GL stores them.
    void setUniformMatrix3f(const std::string& name, const float* m) const;
    void setUniformMatrix4f(const std::string& name, const ofMatrix4x4& m) const;
    // A GL_TEXTURE_2D texture on `unit` (use 1 or more: unit 0 holds what is drawn).
    void setUniformTexture(const std::string& name, unsigned int textureId, int unit) const;
    void setUniformTexture(const std::string& name, const ofTexture& texture, int unit) const;

    // Builds the program again from the files of the last load() whenever one of them changes
    // (checked between frames, on the drawing thread). A version that no longer compiles or links
    // leaves the running program and logs its GLSL errors. On by default in a live sketch.
    void setAutoReload(bool reload);
    bool getAutoReload() const { return autoReload.on; }

    // -1 when the program has no such active attribute or uniform.
    int getAttributeLocation(const std::string& name) const;
    int getUniformLocation(const std::string& name) const;

private:
    unsigned int compile(Stage stage, const std::string& source, const std::string& name) const;
    // Deletes the program, ending it first when it is still bound; `caller` names the operation.
    void release(const char* caller);
    // Runs set with the program current, giving back whatever program was current.
    template <typename Set> void withProgram(const std::string& name, Set&& set) const;

    void watchFiles();
    void reloadFromFiles();

    unsigned int program = 0;
    // The renderer begin() bound the program in, until end(); only compared, never followed.
    mutable const ofBaseRenderer* boundIn = nullptr;
    struct AutoReload {
        bool on = false;
        // Set by setAutoReload: a live sketch's default no longer applies.
        bool chosen = false;
        std::string files[3];
        of::priv::ofFileWatchHandle watch;
    };
    AutoReload autoReload;
    mutable std::map<std::string, int> uniformLocations;
    mutable std::set<std::string> warnedNames;
};

namespace of {
namespace priv {
// The default vertex shader's body for GLSL 1.30 and later (without its version line): the
// programmable back end's own programs and a fragment shader loaded alone share it.
const char* defaultVertexShaderBody();
} // namespace priv
} // namespace of
