#pragma once

// Programmable-pipeline back end of the drawing core (ofRendererCore.h), for
// OpenGL 3.2 and later on a core, forward-compatible context: it makes no
// call that the core profile removed. The matrix stack is kept on the CPU
// and reaches the shaders as uniforms; drawing is always batched into a
// streaming vertex buffer, one draw call per run of compatible state (so
// setBatching(false) changes nothing, and code making its own GL calls
// flush()es first). Lines wider than one pixel become triangles, as GL
// rasterises wide lines: widened along their minor axis.
//
// Its default programs cover a plain colour, per-vertex colours, a texture
// tinted by the colour and the bitmap text; ofShader.h lists the attribute
// and uniform names they use, which a bound ofShader gets too.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ofBitmapFont.h"
#include "ofMatrixStack.h"
#include "ofGLRendererBase.h"
#include "ofShader.h"

class ofAppBaseWindow;

class ofGLProgrammableRenderer : public ofGLRendererBase {
public:
    static const std::string TYPE;
    // More pushes than this per matrix mode are refused, as GL's own stacks refuse them.
    static constexpr std::size_t maxMatrixPushes = 32;

    // Makes no GL call: the window's context need not exist yet.
    explicit ofGLProgrammableRenderer(const ofAppBaseWindow* window);
    ~ofGLProgrammableRenderer() override;

    // With the window's context current: compiles the default programs, makes
    // the buffers, then the defaults, viewport and screen the fixed back end sets up.
    // False, with an error entry, when the programs could not be made.
    bool setup(int major, int minor);

    const std::string& getType() override { return TYPE; }
    void startRender() override;
    void finishRender() override;

    void pushView() override;
    void popView() override;
    void setupScreenPerspective(float width = -1, float height = -1, float fov = 60, float nearDist = 0,
                                float farDist = 0) override;
    void setOrientation(ofOrientation orientation, bool vFlip) override;

    void pushMatrix() override;
    void popMatrix() override;
    ofMatrix4x4 getCurrentMatrix(ofMatrixMode matrixMode) const override;
    void translate(float x, float y, float z = 0) override;
    void translate(const ofVec3f& p) override;
    void scale(float xAmnt, float yAmnt, float zAmnt = 1) override;
    void rotate(float degrees, float vecX, float vecY, float vecZ) override;
    void rotateX(float degrees) override;
    void rotateY(float degrees) override;
    void rotateZ(float degrees) override;
    void rotate(float degrees) override;
    void matrixMode(ofMatrixMode mode) override;
    void loadIdentityMatrix() override;
    void loadMatrix(const ofMatrix4x4& m) override;
    void loadMatrix(const float* m) override;
    void multMatrix(const ofMatrix4x4& m) override;
    void multMatrix(const float* m) override;
    void loadViewMatrix(const ofMatrix4x4& m) override;
    void multViewMatrix(const ofMatrix4x4& m) override;
    ofMatrix4x4 getCurrentNormalMatrix() const override;

    void setupGraphicDefaults() override;

    void drawString(const std::string& text, float x, float y, float z) const override;
    using ofRendererCore::drawString;

    int getGLVersionMajor() override { return versionMajor; }
    int getGLVersionMinor() override { return versionMinor; }

    // Draws `run` (its mode, counts, texture and which arrays it has) from GL buffers the
    // caller keeps (an ofVboMesh's): one buffer name per array the run has, 0 for the others.
    void drawBuffers(const ofVertexRun& run, unsigned int positions, unsigned int colors,
                     unsigned int normals, unsigned int texCoords, unsigned int indices) const;

    void bind(const ofShader& shader) override;
    void unbind(const ofShader& shader) override;
    void begin(const ofFbo& fbo, bool setupScreen) override;
    void end(const ofFbo& fbo) override;
    using ofBaseGLRenderer::bind;
    using ofBaseGLRenderer::unbind;

protected:
    void applyColor(float r, float g, float b, float a) const override;
    void applyLineWidth(float width) override;
    void drawShapeNow(const ofVec3f* points, std::size_t count, ofPrimitiveMode primitive,
                      bool smooth) const override;
    void drawBatchNow(const BatchVertex* vertices, std::size_t count, ofPrimitiveMode primitive,
                      unsigned int texture, bool filled) const override;
    void drawRunNow(const ofVertexRun& run) const override;

private:
    // A program with the locations of the built-in uniforms it uses (-1 where it has none).
    struct Program {
        unsigned int id = 0;
        int modelViewProjection = -1, modelView = -1, projection = -1, textureMatrix = -1, normalMatrix = -1;
        int globalColor = -1, tex0 = -1, usingTexture = -1;
        // A default program's matrices as last given: the stack's count of
        // changes then, and whether they were the identity.
        mutable std::uint64_t matricesAt = ~std::uint64_t{0};
        mutable bool identityAt = false;
    };
    // lit: runs with normals while lighting is on (ofGLLighting.h); litPlain
    // the same without per-vertex colours or a texture.
    enum class DefaultProgram { plain, texture, text, lit, litPlain };
    // prepareDraw for a run: lit (normals with lighting on) or not, with
    // per-vertex colours or not, with `texture` (0: none).
    void prepareRunDraw(bool lit, bool colors, unsigned int texture) const;
    const Program& programFor(unsigned int id) const;
    // Makes the program current with the uniforms of the current matrices
    // (identity ones when `identity`) and binds `texture` on unit 0.
    void prepareDraw(DefaultProgram kind, unsigned int texture, bool identity = false) const;
    // Uploads `bytes` into the streaming buffer's next stretch; its offset.
    std::size_t stream(const void* data, std::size_t bytes) const;
    // Room for a draw's attributes of these sizes, so that streaming them
    // one after another never reallocates the buffer in between.
    void reserveStream(std::initializer_list<std::size_t> attributes) const;
    // The same for indices, into the streaming index buffer (bound to the vertex array).
    std::size_t streamIndices(const std::uint32_t* indices, std::size_t count) const;
    void drawWideLines(const BatchVertex* vertices, std::size_t count, unsigned int texture) const;
    // The vertices into the streaming buffer, bound as the attributes they fill.
    void streamBatchVertices(const BatchVertex* vertices, std::size_t count, unsigned int texture) const;
    std::size_t matrixDepth() const;

    int versionMajor = 3;
    int versionMinor = 3;
    ofShader defaultPrograms[5];
    mutable std::map<unsigned int, Program> programs;
    // A bound ofShader's program, in place of the default ones.
    unsigned int userProgram = 0;
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    // The batch's quads as triangles (0 1 2, 0 2 3 of each four), made once.
    unsigned int quadIndexBuffer = 0;
    mutable std::size_t bufferSize = 0;
    mutable std::size_t bufferUsed = 0;
    mutable std::size_t indexBufferSize = 0;
    mutable std::size_t indexBufferUsed = 0;
    float lineWidth = 1.f;
    mutable float constantColor[4] = {1.f, 1.f, 1.f, 1.f};
    // Scratch, reused.
    mutable std::vector<BatchVertex> wideLines;
    mutable std::vector<BatchVertex> lineSegments;
    mutable std::vector<std::uint32_t> quadIndices;
    // Matrix pushes per mode: model-view, projection, texture.
    std::size_t pushes[3] = {0, 0, 0};
};
