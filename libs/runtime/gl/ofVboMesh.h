#pragma once

// A mesh whose arrays also live in GPU buffers. Drawing uploads only the
// arrays that changed since the last draw (ofMesh counts changes per array;
// the non-const accessors count as one), so a mesh that stays the same costs
// one draw call a frame and no copying.
//
// The fixed back end draws the buffers as buffer-bound client arrays, the
// programmable one as its attributes 0 to 3 with its current program. Other
// renderers draw it as an ofMesh, as does a wireframe, whose edges are not kept
// in a buffer.

#include <cstddef>
#include <cstdint>

#include "ofMesh.h"

class ofVboMesh : public ofMesh {
public:
    ofVboMesh() = default;
    explicit ofVboMesh(const ofMesh& mesh);
    // Copies get buffers of their own at their first draw.
    ofVboMesh(const ofVboMesh& other);
    ofVboMesh& operator=(const ofVboMesh& other);
    ofVboMesh& operator=(const ofMesh& mesh);
    ~ofVboMesh() override;

    // GL_STATIC_DRAW (the default), GL_DYNAMIC_DRAW or GL_STREAM_DRAW; a hint for the driver.
    void setUsage(unsigned int glUsage);
    unsigned int getUsage() const { return usage; }

    // Brings the buffers up to date; main thread, with a GL context current.
    // False, with an error entry, when GL has no buffer objects.
    bool updateBuffers() const;
    // How many times an array has been uploaded: to check nothing is sent twice.
    std::size_t getUploadCount(Attribute a) const { return uploads[a]; }
    // The GL buffer holding an array, 0 before the first update.
    unsigned int getBuffer(Attribute a) const { return buffers[a]; }

    void draw() const { draw(OF_MESH_FILL); }
    void drawWireframe() const { draw(OF_MESH_WIREFRAME); }
    void drawVertices() const { draw(OF_MESH_POINTS); }
    void draw(ofPolyRenderMode renderMode) const;

private:
    void release();

    unsigned int usage = 0x88E4; // GL_STATIC_DRAW
    mutable unsigned int buffers[ATTRIBUTES] = {};
    mutable std::size_t bufferBytes[ATTRIBUTES] = {};
    mutable std::uint64_t uploaded[ATTRIBUTES] = {};
    mutable std::size_t uploads[ATTRIBUTES] = {};
};

namespace of {
namespace priv {
// What a renderer's draw(const ofVboMesh&, ofPolyRenderMode) does.
void drawVboMesh(const ofBaseRenderer& renderer, const ofVboMesh& mesh, ofPolyRenderMode renderMode);
} // namespace priv
} // namespace of
