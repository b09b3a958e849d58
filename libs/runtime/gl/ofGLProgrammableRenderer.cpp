/*
 * Draws 2D and 3D primitives through an OpenGL core profile, with shaders, one vertex array and
 * streaming buffers. Callers' draws arrive as batches, vertex runs, text or ready-made buffers;
 * each path uploads or binds its attributes, then prepareDraw chooses the program and sends it the
 * matrices, colour and texture. Batched vertices are kept untransformed, so code that changes
 * matrices, shader or canvas flushes the batch first. setup() must succeed in a current context
 * before anything is drawn, and begin() and end() nest canvases on a stack.
 */
#include "ofGLProgrammableRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofFbo.h"
#include "ofGLLoader.h"
#include "ofGLPrimitive.h"
#include "ofGLState.h"
#include "ofGLLighting.h"
#include "ofLightingShader.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofScreenSetup.h"

const std::string ofGLProgrammableRenderer::TYPE = "ProgrammableGL";

namespace {

const char* const moduleName = "ofGLProgrammableRenderer";
// Warnings about unbalanced pushes and pops go under this name, beside the global function named
// in their text; the other messages use moduleName.
const char* const styleModuleName = "ofGraphics";

// Runs and text are uploaded as raw arrays with a stride of 0, which GL reads as tightly packed
// floats. Padding in any of these types would shift every vertex after the first.
static_assert(sizeof(ofVec3f) == 3 * sizeof(float), "positions are packed ofVec3f");
static_assert(sizeof(ofFloatColor) == 4 * sizeof(float), "colours are packed ofFloatColor");
static_assert(sizeof(ofVec2f) == 2 * sizeof(float), "texture coordinates are packed ofVec2f");

// One place for the version line, so another GLSL dialect changes only this: the
// platform's (desktop GLSL 3.30 core, or GLSL ES 3.00 in the browser).
const char* const shaderVersion = of::priv::shaderPreamble();

// The fragment sources here carry no version line, because setup() puts shaderVersion in front of
// each. The names of their inputs must match the outputs of the shared vertex shader, or the
// program won't link.
const char* const plainSource = R"(
in vec4 colorVarying;
out vec4 fragColor;
void main() {
    fragColor = colorVarying;
}
)";

// The texel is multiplied by the vertex colour, so white leaves the image as it is and a colour
// with alpha 0.5 halves its alpha.
const char* const textureSource = R"(
uniform sampler2D tex0;
in vec4 colorVarying;
in vec2 texCoordVarying;
out vec4 fragColor;
void main() {
    fragColor = texture(tex0, texCoordVarying) * colorVarying;
}
)";

// Only lit glyph pixels touch the framebuffer, with or without blending.
const char* const textSource = R"(
uniform sampler2D tex0;
in vec4 colorVarying;
in vec2 texCoordVarying;
out vec4 fragColor;
void main() {
    vec4 c = texture(tex0, texCoordVarying) * colorVarying;
    if (c.a <= 0.0) {
        discard;
    }
    fragColor = c;
}
)";

// Takes the place of the stack's matrices when the vertices are already in device coordinates, as
// drawWideLines makes them.
const ofMatrix4x4 identityMatrix;

// Streaming buffer grows to the largest draw and is refilled from the start once full.
constexpr std::size_t initialBufferSize = 1 << 20;

} // namespace

// Makes no GL call here, so a renderer can exist before its window has a context; setup() creates
// the GL objects.
ofGLProgrammableRenderer::ofGLProgrammableRenderer(const ofAppBaseWindow* window)
    : ofGLRendererBase(window) {}

// vertexArray is the sign that setup() got as far as making GL objects: the array and the three
// buffers are generated together, after the last step that can fail. The context has to be current
// for the deletions.
ofGLProgrammableRenderer::~ofGLProgrammableRenderer() {
    // The context may be gone already when the window was never set up.
    if (vertexArray != 0 && of::priv::hasGLEntry(glDeleteVertexArrays)) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        glDeleteBuffers(1, &quadIndexBuffer);
    }
}

// Compiles the default programs first and returns false at the first that fails, before any vertex
// array or buffer exists. The version numbers are stored even then.
bool ofGLProgrammableRenderer::setup(int major, int minor) {
    versionMajor = major;
    versionMinor = minor;
    const std::string vertex = std::string(shaderVersion) + of::priv::defaultVertexShaderBody();
    const char* fragments[3] = {plainSource, textureSource, textSource};
    const char* names[3] = {"default plain", "default texture", "default text"};
    // A program's place in defaultPrograms is the number prepareDraw gets by casting a
    // DefaultProgram, so this order and the enumeration must change together.
    for (int i = 0; i < 3; ++i) {
        if (!defaultPrograms[i].loadFromStrings(vertex, std::string(shaderVersion) + fragments[i], "",
                                                names[i])) {
            ofLogError(moduleName) << "setup(): the default programs could not be made";
            return false;
        }
    }
    // The two lit programs share their sources, and the define selects the variant without colours
    // and texture. It goes after the version line because GLSL accepts nothing but comments and
    // white space before #version.
    for (int i = 3; i < 5; ++i) {
        const std::string defines = i == 4 ? "#define LIT_PLAIN\n" : "";
        if (!defaultPrograms[i].loadFromStrings(
                std::string(shaderVersion) + defines + of::priv::litVertexSource,
                std::string(shaderVersion) + defines + of::priv::litFragmentSource, "",
                i == 4 ? "default lit plain" : "default lit")) {
            ofLogError(moduleName) << "setup(): the default programs could not be made";
            return false;
        }
    }
    of::priv::resetLightingUniforms();
    // The vertex array is bound before the index buffers because it records the element buffer
    // binding. Core profile also refuses attribute pointers and draws without one.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Sixteen bits number the vertices 0 to 65535, so a batch of 65536 is the largest this pattern
    // can address.
    static_assert(batchCapacity <= 1 << 16, "the batch's quads are indexed by 16 bits");
    std::vector<std::uint16_t> pattern;
    // Every four vertices make a quad and every quad takes six indices. The pattern is the same
    // for each batch, so it is uploaded once and drawBatchNow uses as much of it as it needs.
    of::priv::growQuadIndices(pattern, batchCapacity / 4);
    glGenBuffers(1, &quadIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pattern.size() * sizeof(std::uint16_t)),
                 pattern.data(), GL_STATIC_DRAW);
    // The vertex array has to be left with the streaming index buffer: streamIndices writes into
    // whichever element buffer is bound, and would otherwise overwrite the quad pattern.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    bufferSize = initialBufferSize;
    // Null reserves the storage without filling it; 1 << 20 is 1048576 bytes. bufferSize must
    // agree with this call, as reserveInto goes by it alone.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferSize), nullptr, GL_STREAM_DRAW);

    keepBatching();
    // The front end's colours and filled triangles go into the batch inline.
    directDrawIntoBatch();
    styleStateChanged();
    setupGraphicDefaults();
    viewport(0, 0, -1, -1, true);
    setupScreenPerspective(-1, -1, 60, 0, 0);
    return true;
}

void ofGLProgrammableRenderer::setupGraphicDefaults() {
    setStyle(ofStyle());
    getPath().setMode(ofPath::POLYLINES);
    getPath().setUseShapeColor(false);
}

// What is still batched belongs to the old surface and viewport, so it is drawn before either
// changes. The background is cleared only when that is automatic; otherwise the frame begins on
// what is already there.
void ofGLProgrammableRenderer::startRender() {
    flushBatch();
    if (window) {
        matrixStack.setRenderSurface(*window);
    }
    viewport(0, 0, -1, -1, true);
    if (getBackgroundAuto()) {
        background(currentStyle.backgroundColor);
    }
}

// The flush comes first, while the scissor and matrices the batched vertices were meant for still
// hold. The push counts are zeroed along with the stacks, so that popMatrix does not count on
// levels that are gone.
void ofGLProgrammableRenderer::finishRender() {
    flushBatch();
    endScissor();
    matrixStack.clearStacks();
    std::fill(std::begin(pushes), std::end(pushes), 0);
    endCanvasesLeftOpen(moduleName);
}

// Screens and viewports

void ofGLProgrammableRenderer::setupScreenPerspective(float width, float height, float fov, float nearDist,
                                                      float farDist) {
    screenSize(width, height);
    ofMatrix4x4 projection;
    ofMatrix4x4 view;
    // Both matrices are worked out in locals before the stack is touched, so a refused projection
    // leaves the old screen whole instead of half replaced.
    if (!of::priv::makeScreenPerspective(width, height, fov, nearDist, farDist, projection, view)) {
        ofLogError(moduleName) << "setupScreenPerspective(): no finite projection for width " << width
                               << ", height " << height << ", fov " << fov << ", near " << nearDist
                               << ", far " << farDist << "; screen left unchanged";
        return;
    }
    // loadMatrix writes to the matrix of the current mode, hence the switch. Afterwards the mode
    // is model-view, whatever it was before the call.
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(projection);
    matrixMode(OF_MATRIX_MODELVIEW);
    loadViewMatrix(view);
}

void ofGLProgrammableRenderer::setOrientation(ofOrientation orientation, bool vFlip) {
    flushBatch();
    matrixStack.setOrientation(orientation, vFlip);
}

void ofGLProgrammableRenderer::pushView() {
    getCurrentViewport();
    matrixStack.pushView();
}

// An unmatched pop is refused before the flush and so leaves the batch alone. Otherwise the batch
// is drawn with the old view, and the rectangle the stack has restored is handed to viewport().
void ofGLProgrammableRenderer::popView() {
    if (matrixStack.getPushedViewCount() == 0) {
        ofLogWarning(styleModuleName) << "ofPopView(): no view pushed, nothing to pop";
        return;
    }
    flushBatch();
    matrixStack.popView();
    viewport(matrixStack.getCurrentViewport());
}

// Matrices

std::size_t ofGLProgrammableRenderer::matrixDepth() const {
    // The result is the number of the current matrix mode, not how deep its stack is. pushMatrix
    // and popMatrix use it to pick the counter for that mode.
    return static_cast<std::size_t>(matrixStack.getCurrentMatrixMode());
}

// Pushes are counted for each matrix mode apart, and one beyond the limit changes neither the
// stack nor the count. No flush is needed, since a push leaves the current matrix as it was.
void ofGLProgrammableRenderer::pushMatrix() {
    std::size_t& count = pushes[matrixDepth() % 3];
    if (count >= maxMatrixPushes) {
        ofLogWarning(styleModuleName) << "ofPushMatrix(): maximum number of matrix pushes " << maxMatrixPushes
                                      << " reached, did you forget to pop somewhere?";
        return;
    }
    ++count;
    matrixStack.pushMatrix();
}

// The count is checked first, so a pop without a push neither reaches the stack nor breaks up the
// batch. A real pop brings back another matrix, so the batch has to be drawn before it.
void ofGLProgrammableRenderer::popMatrix() {
    std::size_t& count = pushes[matrixDepth() % 3];
    if (count == 0) {
        ofLogWarning(styleModuleName) << "ofPopMatrix(): no matrix pushed, nothing to pop";
        return;
    }
    flushBatch();
    --count;
    matrixStack.popMatrix();
}

// Batched vertices get their matrix only when the batch is drawn. Without the flush, shapes drawn
// before this call would move with it; the same holds for the other methods here that change a
// matrix.
void ofGLProgrammableRenderer::translate(float x, float y, float z) {
    flushBatch();
    matrixStack.translate(x, y, z);
}

void ofGLProgrammableRenderer::translate(const ofVec3f& p) {
    translate(p.x, p.y, p.z);
}

void ofGLProgrammableRenderer::scale(float xAmnt, float yAmnt, float zAmnt) {
    flushBatch();
    matrixStack.scale(xAmnt, yAmnt, zAmnt);
}

// The other rotations end up here, so this is the one place where they flush. The angle is in
// degrees.
void ofGLProgrammableRenderer::rotate(float degrees, float vecX, float vecY, float vecZ) {
    flushBatch();
    matrixStack.rotate(degrees, vecX, vecY, vecZ);
}

void ofGLProgrammableRenderer::rotateX(float degrees) {
    rotate(degrees, 1, 0, 0);
}

void ofGLProgrammableRenderer::rotateY(float degrees) {
    rotate(degrees, 0, 1, 0);
}

void ofGLProgrammableRenderer::rotateZ(float degrees) {
    rotate(degrees, 0, 0, 1);
}

void ofGLProgrammableRenderer::rotate(float degrees) {
    rotate(degrees, 0, 0, 1);
}

// Only chooses which matrix later calls change, so the batch can stay. Unknown modes are turned
// away here, which keeps them from the stack and from the push counters.
void ofGLProgrammableRenderer::matrixMode(ofMatrixMode mode) {
    if (mode != OF_MATRIX_MODELVIEW && mode != OF_MATRIX_PROJECTION && mode != OF_MATRIX_TEXTURE) {
        ofLogError(moduleName) << "matrixMode(): unknown matrix mode " << static_cast<int>(mode)
                               << ", ignored";
        return;
    }
    matrixStack.matrixMode(mode);
}

void ofGLProgrammableRenderer::loadIdentityMatrix() {
    loadMatrix(ofMatrix4x4());
}

void ofGLProgrammableRenderer::loadMatrix(const ofMatrix4x4& m) {
    loadMatrix(m.getPtr());
}

// Expects sixteen floats. Null is refused before the flush, so a bad call costs the batch nothing.
void ofGLProgrammableRenderer::loadMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "loadMatrix(): null matrix, ignored";
        return;
    }
    flushBatch();
    matrixStack.loadMatrix(m);
}

void ofGLProgrammableRenderer::multMatrix(const ofMatrix4x4& m) {
    multMatrix(m.getPtr());
}

void ofGLProgrammableRenderer::multMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "multMatrix(): null matrix, ignored";
        return;
    }
    flushBatch();
    matrixStack.multMatrix(m);
}

// The stack can give the view matrix apart from the model-view one, and prepareRunDraw passes it
// to the lighting.
void ofGLProgrammableRenderer::loadViewMatrix(const ofMatrix4x4& m) {
    flushBatch();
    matrixStack.loadViewMatrix(m);
}

void ofGLProgrammableRenderer::multViewMatrix(const ofMatrix4x4& m) {
    flushBatch();
    matrixStack.multViewMatrix(m);
}

// The matrix is returned by value, so it does not follow later changes to the stack. An unknown
// mode yields the identity, with a warning.
ofMatrix4x4 ofGLProgrammableRenderer::getCurrentMatrix(ofMatrixMode mode) const {
    switch (mode) {
    case OF_MATRIX_MODELVIEW:
        return matrixStack.getModelViewMatrix();
    case OF_MATRIX_PROJECTION:
        // As GL's projection would hold it: with the orientation.
        return matrixStack.getProjectionMatrix();
    case OF_MATRIX_TEXTURE:
        return matrixStack.getTextureMatrix();
    default:
        ofLogWarning() << "Invalid getCurrentMatrix query";
        return ofMatrix4x4();
    }
}

ofMatrix4x4 ofGLProgrammableRenderer::getCurrentNormalMatrix() const {
    // The inverse transpose keeps normals perpendicular to their surface when axes are scaled
    // unequally. Under scale(2, 1, 1) the tangent (1, -1, 0) becomes (2, -1, 0) and the normal (1,
    // 1, 0) becomes (0.5, 1, 0): their dot product is still 0.
    return matrixStack.getModelViewMatrix().getInverse().getTransposed();
}

// The back end's state calls

void ofGLProgrammableRenderer::applyColor(float r, float g, float b, float a) const {
    // Read by the draws that have no colour per vertex.
    constantColor[0] = r;
    constantColor[1] = g;
    constantColor[2] = b;
    constantColor[3] = a;
}

// Makes no GL call: drawBatchNow and drawRunNow compare the stored width with 1 when they draw,
// and only a greater one takes the triangle path.
void ofGLProgrammableRenderer::applyLineWidth(float width) {
    // Core profile draws no line wider than one pixel: wider ones are triangles.
    lineWidth = width;
}

// Shaders

const ofGLProgrammableRenderer::Program& ofGLProgrammableRenderer::programFor(unsigned int id) const {
    // Locations are looked up once for each program id and then reused. A uniform the program does
    // not have gets location -1, which glUniform calls ignore.
    auto found = programs.find(id);
    if (found != programs.end()) {
        return found->second;
    }
    Program p;
    p.id = id;
    p.modelViewProjection = glGetUniformLocation(id, "modelViewProjectionMatrix");
    p.modelView = glGetUniformLocation(id, "modelViewMatrix");
    p.projection = glGetUniformLocation(id, "projectionMatrix");
    p.textureMatrix = glGetUniformLocation(id, "textureMatrix");
    p.normalMatrix = glGetUniformLocation(id, "normalMatrix");
    p.globalColor = glGetUniformLocation(id, "globalColor");
    p.tex0 = glGetUniformLocation(id, "tex0");
    p.usingTexture = glGetUniformLocation(id, "usingTexture");
    return programs.emplace(id, p).first->second;
}

// The batch was filled for the program in force until now, so it is drawn before the switch. The
// new program is not made current here; prepareDraw does that at the next draw.
void ofGLProgrammableRenderer::bind(const ofShader& shader) {
    flushBatch();
    userProgram = shader.getProgram();
    shaderBound = true;
    // Locations are asked again: the id may belong to a program made anew.
    programs.erase(userProgram);
}

// Goes back to the default programs, not to a shader bound earlier: bindings do not nest, and the
// argument is not looked at.
void ofGLProgrammableRenderer::unbind(const ofShader&) {
    flushBatch();
    userProgram = 0;
    shaderBound = false;
}

void ofGLProgrammableRenderer::prepareDraw(DefaultProgram kind, unsigned int texture, bool identity) const {
    // A user's shader wins over the requested kind, so it has to cope with plain, textured and
    // text draws alike. The usingTexture uniform lets it tell them apart.
    const unsigned int id =
        userProgram != 0 ? userProgram : defaultPrograms[static_cast<int>(kind)].getProgram();
    const Program& p = programFor(id);
    // The program must be current before the uniforms below, because glUniform calls act on the
    // program in use.
    glUseProgram(id);
    // A default program keeps its matrices while the stack has not changed (a
    // user's program is given them every time: its own code may set them).
    const std::uint64_t changes = matrixStack.getMatrixChanges();
    // Say the plain program was last given its matrices at change 7. Another plain draw at 7 skips
    // this block, and one at 8 enters it. A wide line at 7 enters it too, since it needs the
    // identity, and so does the ordinary draw after it.
    if (userProgram != 0 || p.matricesAt != changes || p.identityAt != identity) {
        // A user's program is recorded with all bits set rather than a real count, so its entry
        // does not pass for up to date.
        p.matricesAt = userProgram != 0 ? ~std::uint64_t{0} : changes;
        p.identityAt = identity;
        const ofMatrix4x4& mvp = identity ? identityMatrix : matrixStack.getModelViewProjectionMatrix();
        glUniformMatrix4fv(p.modelViewProjection, 1, GL_FALSE, mvp.getPtr());
        // Sent even for vertices in device coordinates: widening replaces their positions, while
        // their texture coordinates still need this matrix.
        glUniformMatrix4fv(p.textureMatrix, 1, GL_FALSE, matrixStack.getTextureMatrix().getPtr());
        if (p.modelView >= 0) {
            glUniformMatrix4fv(p.modelView, 1, GL_FALSE,
                               (identity ? identityMatrix : matrixStack.getModelViewMatrix()).getPtr());
        }
        if (p.projection >= 0) {
            glUniformMatrix4fv(p.projection, 1, GL_FALSE,
                               (identity ? identityMatrix : matrixStack.getProjectionMatrix()).getPtr());
        }
        // The normal matrix costs an inversion, so it is computed only for programs that use it.
        if (p.normalMatrix >= 0) {
            glUniformMatrix4fv(p.normalMatrix, 1, GL_FALSE, getCurrentNormalMatrix().getPtr());
        }
    }
    // The colour can change while the matrices stand still, so it is sent outside the block above,
    // at every draw.
    if (p.globalColor >= 0) {
        glUniform4fv(p.globalColor, 1, constantColor);
    }
    if (p.usingTexture >= 0) {
        glUniform1i(p.usingTexture, texture != 0 ? 1 : 0);
    }
    if (p.tex0 >= 0) {
        glUniform1i(p.tex0, 0);
    }
    // The sampler reads unit 0 and this binds to the active unit, so unit 0 has to be the active
    // one. A texture of 0 unbinds what an earlier draw left.
    glBindTexture(GL_TEXTURE_2D, texture);
}

namespace {

// Offsets stay multiples of 16 so every attribute is aligned.
std::size_t aligned(std::size_t bytes) {
    // Adding 15 and clearing the low four bits rounds up to the next multiple of 16: 20 becomes
    // 32, 32 stays 32 and 0 stays 0.
    return (bytes + 15) & ~static_cast<std::size_t>(15);
}

// Makes room for `bytes` (already aligned) in a streaming buffer bound to
// `target`: grows or orphans it before anything of the draw is uploaded,
// since either one throws away what the buffer held.
void reserveInto(GLenum target, std::size_t bytes, std::size_t& size, std::size_t& used) {
    if (bytes > size) {
        // Doubling keeps a series of slightly larger draws from reallocating each time. From
        // 1048576 bytes, a draw of 1500000 gives 2097152, while one of 3000000 gets exactly what
        // it asked for.
        size = std::max(bytes, size * 2);
        glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
        used = 0;
    } else if (used + bytes > size) {
        // Orphan the full buffer: the driver keeps it for draws still in flight.
        glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
        // For example, with 1048000 of 1048576 bytes used, a draw of 640 does not fit, so it
        // starts at offset 0 of fresh storage.
        used = 0;
    }
}

// Uploads into the next stretch of a streaming buffer bound to `target`; its offset.
std::size_t streamInto(GLenum target, const void* data, std::size_t bytes, std::size_t& size,
                       std::size_t& used) {
    // The position advances by the rounded size though only the real bytes are uploaded: 20 bytes
    // at 0 return offset 0, and the next upload lands at 32. After reserveStream has made room for
    // the whole draw, the reservation here changes nothing.
    const std::size_t rounded = aligned(bytes);
    reserveInto(target, rounded, size, used);
    const std::size_t offset = used;
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    used += rounded;
    return offset;
}

} // namespace

void ofGLProgrammableRenderer::prepareRunDraw(bool lit, bool colors, unsigned int texture) const {
    // Lit without colours or a texture: the program that interpolates only position and normal.
    const DefaultProgram program = lit ? (colors || texture ? DefaultProgram::lit : DefaultProgram::litPlain)
                                   : texture ? DefaultProgram::texture
                                             : DefaultProgram::plain;
    prepareDraw(program, texture);
    // Callers ask for lighting only when no user's shader is bound. The default program named here
    // is therefore the one prepareDraw has just made current.
    if (lit) {
        of::priv::setLightingUniforms(defaultPrograms[static_cast<int>(program)].getProgram(),
                                      matrixStack.getViewMatrix());
    }
}

// Writes to whatever is bound to GL_ARRAY_BUFFER, while the size and position belong to
// vertexBuffer alone. Callers bind that buffer first.
std::size_t ofGLProgrammableRenderer::stream(const void* data, std::size_t bytes) const {
    return streamInto(GL_ARRAY_BUFFER, data, bytes, bufferSize, bufferUsed);
}

// Call once before the first stream() of a draw with several attributes. Each size is rounded as
// stream() rounds it, or the total would fall short: three vertices with 36 bytes of positions and
// 48 of colours need 48 + 48 = 96. A size of 0 adds nothing.
void ofGLProgrammableRenderer::reserveStream(std::initializer_list<std::size_t> attributes) const {
    std::size_t total = 0;
    for (std::size_t bytes : attributes) {
        total += aligned(bytes);
    }
    reserveInto(GL_ARRAY_BUFFER, total, bufferSize, bufferUsed);
}

// The vertex array must be bound with indexBuffer as its element buffer. The result is an offset
// in bytes, as glDrawElements takes it, not a number of indices.
std::size_t ofGLProgrammableRenderer::streamIndices(const std::uint32_t* indices, std::size_t count) const {
    return streamInto(GL_ELEMENT_ARRAY_BUFFER, indices, count * sizeof(std::uint32_t), indexBufferSize,
                      indexBufferUsed);
}

namespace {

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer, so the
// number is only dressed up as a pointer and is not dereferenced.
const void* offsetPointer(std::size_t offset) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset));
}

} // namespace

void ofGLProgrammableRenderer::streamBatchVertices(const BatchVertex* vertices, std::size_t count,
                                                   unsigned int texture) const {
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The vertices are interleaved, so a single upload carries all their attributes and no
    // reserveStream is needed. The pointers are set anew each time because the offset moves: at
    // 96, positions start at 96 and colours, after three floats, at 108.
    const std::size_t offset = stream(vertices, count * sizeof(BatchVertex));
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(ofShader::positionLocation);
    glVertexAttribPointer(ofShader::positionLocation, 3, GL_FLOAT, GL_FALSE, stride,
                          offsetPointer(offset + offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(ofShader::colorLocation);
    glVertexAttribPointer(ofShader::colorLocation, 4, GL_FLOAT, GL_FALSE, stride,
                          offsetPointer(offset + offsetof(BatchVertex, r)));
    glDisableVertexAttribArray(ofShader::normalLocation);
    // A user's shader may read the coordinates even without a texture. Otherwise the array is
    // switched off and every vertex gets the constant (0, 0).
    if (texture || userProgram != 0) {
        glEnableVertexAttribArray(ofShader::texCoordLocation);
        glVertexAttribPointer(ofShader::texCoordLocation, 2, GL_FLOAT, GL_FALSE, stride,
                              offsetPointer(offset + offsetof(BatchVertex, u)));
    } else {
        glDisableVertexAttribArray(ofShader::texCoordLocation);
        glVertexAttrib2f(ofShader::texCoordLocation, 0.f, 0.f);
    }
}

void ofGLProgrammableRenderer::drawBatchNow(const BatchVertex* vertices, std::size_t count,
                                            ofPrimitiveMode primitive, unsigned int texture,
                                            bool filled) const {
    // Only separate segments are widened here; drawWideLines takes its vertices two by two.
    if (primitive == OF_PRIMITIVE_LINES && lineWidth > 1.f) {
        drawWideLines(vertices, count, texture);
        return;
    }
    GLenum mode = GL_TRIANGLES;
    of::priv::glPrimitive(primitive, mode);
    streamBatchVertices(vertices, count, texture);
    prepareDraw(texture ? DefaultProgram::texture : DefaultProgram::plain, texture);
    // Stroke triangles fill, even while outlines draw polygons as lines.
    const bool fill = filled && !currentStyle.filled;
    if (fill) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    if (primitive == batchQuads) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
        // Eight vertices are two quads and so twelve indices; a remainder below four is dropped.
        // The pattern can always start at index 0 because the attribute pointers already point to
        // this batch's first vertex.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    }
    if (fill) {
        // The switch to filling was made only for a style that draws outlines, so GL_LINE is the
        // mode to return to.
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
}

// A segment widened along its minor axis in window pixels, as GL widens lines,
// made of two triangles in normalised device coordinates.
void ofGLProgrammableRenderer::drawWideLines(const BatchVertex* vertices, std::size_t count,
                                             unsigned int texture) const {
    const ofMatrix4x4& mvp = matrixStack.getModelViewProjectionMatrix();
    const ofRectangle& native = matrixStack.getNativeViewport();
    const float halfWidth = lineWidth / 2.f;
    // Half a pixel across the viewport, in device units.
    const float pixelX = native.width > 0 ? 2.f / native.width : 0.f;
    // Device coordinates run from -1 to 1, so a pixel is 2 / 800 = 0.0025 wide in a viewport of
    // 800. An empty viewport gives 0, not a division by zero.
    const float pixelY = native.height > 0 ? 2.f / native.height : 0.f;
    wideLines.clear();
    // Each pair of vertices becomes two triangles, that is six vertices, or three times as many.
    wideLines.reserve(count * 3);
    // An odd vertex at the end has no partner and is left out.
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        const BatchVertex& a = vertices[i];
        const BatchVertex& b = vertices[i + 1];
        const ofVec4f ca = mvp.preMult(ofVec4f(a.x, a.y, a.z, 1.f));
        const ofVec4f cb = mvp.preMult(ofVec4f(b.x, b.y, b.z, 1.f));
        // Behind the eye: no sound widening, as GL clips such a segment.
        if (ca.w <= 0.f || cb.w <= 0.f) {
            continue;
        }
        const ofVec3f na(ca.x / ca.w, ca.y / ca.w, ca.z / ca.w);
        const ofVec3f nb(cb.x / cb.w, cb.y / cb.w, cb.z / cb.w);
        // The differences are turned into pixels before they are compared, since a device unit
        // covers different lengths across and down unless the viewport is square. The lower bound
        // keeps an empty viewport from dividing by zero.
        const float dx = (nb.x - na.x) / std::max(pixelX, 1e-30f);
        const float dy = (nb.y - na.y) / std::max(pixelY, 1e-30f);
        // A mostly horizontal segment is moved up and down, a mostly vertical one left and right;
        // at exactly 45 degrees it counts as horizontal. With a width of 4 in a viewport 600 high,
        // the offset is 2 * 2 / 600, two pixels to each side.
        ofVec3f offset = std::fabs(dx) >= std::fabs(dy) ? ofVec3f(0.f, halfWidth * pixelY, 0.f)
                                                        : ofVec3f(halfWidth * pixelX, 0.f, 0.f);
        // Copies the end's colour and texture coordinates and replaces only its position, so they
        // still blend along the line. Depth is kept for the depth test.
        auto corner = [&](const BatchVertex& from, const ofVec3f& p, float side) {
            BatchVertex v = from;
            v.x = p.x + offset.x * side;
            v.y = p.y + offset.y * side;
            v.z = p.z;
            wideLines.push_back(v);
        };
        corner(a, na, -1.f);
        corner(b, nb, -1.f);
        corner(b, nb, 1.f);
        corner(a, na, -1.f);
        corner(b, nb, 1.f);
        corner(a, na, 1.f);
    }
    if (wideLines.empty()) {
        return;
    }
    streamBatchVertices(wideLines.data(), wideLines.size(), texture);
    // The corners are already in device coordinates, so the identity is asked for; the stack's
    // matrices would transform them a second time.
    prepareDraw(texture ? DefaultProgram::texture : DefaultProgram::plain, texture, true);
    // Filled whatever the fill mode: the triangles stand for a line.
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    // The mode is read from GL because it may be either one here. Both faces are always set
    // together in this renderer, so the first value is enough to restore it.
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(wideLines.size()));
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}

void ofGLProgrammableRenderer::drawShapeNow(const ofVec3f* points, std::size_t count,
                                            ofPrimitiveMode primitive, bool smooth) const {
    if (smooth) {
        // Smoothed outlines are blended as alpha, whatever the blend mode, as the fixed back end does.
        glEnable(GL_LINE_SMOOTH);
        of::priv::setBlendModeGL(OF_BLENDMODE_ALPHA, !fboStack.empty());
    }
    ofVertexRun run;
    run.mode = primitive;
    run.positions = points;
    run.vertexCount = count;
    drawRunNow(run);
    if (smooth) {
        glDisable(GL_LINE_SMOOTH);
        // The style still holds the caller's blend mode, so it is restored from there.
        of::priv::setBlendModeGL(currentStyle.blendMode, !fboStack.empty());
    }
}

void ofGLProgrammableRenderer::drawRunNow(const ofVertexRun& run) const {
    GLenum mode = GL_TRIANGLES;
    of::priv::glPrimitive(run.mode, mode);
    const bool lines = run.mode == OF_PRIMITIVE_LINES || run.mode == OF_PRIMITIVE_LINE_STRIP ||
                       run.mode == OF_PRIMITIVE_LINE_LOOP;
    // A texture without coordinates counts as none, and the run is drawn in plain colour.
    const bool textured = run.texture != 0 && run.texCoords != nullptr;
    if (lines && lineWidth > 1.f) {
        // As segments, so they can be widened.
        const std::size_t n = run.indices ? run.indexCount : run.vertexCount;
        // This list must be another than wideLines, which drawWideLines clears while it still
        // reads the segments. Both are kept between draws to reuse their memory.
        std::vector<BatchVertex>& segments = lineSegments;
        segments.clear();
        auto vertex = [&](std::size_t i) {
            // i counts positions in the drawing order; with indices it is looked up first, so that
            // position, colour and coordinates all come from the same vertex.
            const std::size_t v = run.indices ? run.indices[i] : i;
            const ofVec3f& p = run.positions[v];
            BatchVertex out{
                p.x, p.y, p.z, constantColor[0], constantColor[1], constantColor[2], constantColor[3],
                0.f, 0.f};
            if (run.colors) {
                out.r = run.colors[v].r;
                out.g = run.colors[v].g;
                out.b = run.colors[v].b;
                out.a = run.colors[v].a;
            }
            if (textured) {
                out.u = run.texCoords[v].x;
                out.v = run.texCoords[v].y;
            }
            segments.push_back(out);
        };
        if (run.mode == OF_PRIMITIVE_LINES) {
            for (std::size_t i = 0; i < n - n % 2; ++i) {
                vertex(i);
            }
        } else {
            // A strip of four vertices gives the pairs 0-1, 1-2 and 2-3, and a loop adds 3-0.
            // Writing i + 1 < n instead of i < n - 1 keeps an empty run from wrapping round.
            for (std::size_t i = 0; i + 1 < n; ++i) {
                vertex(i);
                vertex(i + 1);
            }
            if (run.mode == OF_PRIMITIVE_LINE_LOOP && n >= 2) {
                vertex(n - 1);
                vertex(0);
            }
        }
        drawWideLines(segments.data(), segments.size(), textured ? run.texture : 0);
        return;
    }

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const std::size_t n = run.vertexCount;
    // Every attribute of the draw in one stretch: a buffer grown or orphaned
    // between two of them would lose the ones uploaded before.
    // A shader of the user's may read texture coordinates without a texture.
    const bool texCoords = run.texCoords != nullptr && (textured || userProgram != 0);
    reserveStream({n * sizeof(ofVec3f), run.colors ? n * sizeof(ofFloatColor) : 0,
                   run.normals ? n * sizeof(ofVec3f) : 0, texCoords ? n * sizeof(ofVec2f) : 0});
    const std::size_t positions = stream(run.positions, n * sizeof(ofVec3f));
    glEnableVertexAttribArray(ofShader::positionLocation);
    glVertexAttribPointer(ofShader::positionLocation, 3, GL_FLOAT, GL_FALSE, 0, offsetPointer(positions));
    if (run.colors) {
        const std::size_t colors = stream(run.colors, n * sizeof(ofFloatColor));
        glEnableVertexAttribArray(ofShader::colorLocation);
        glVertexAttribPointer(ofShader::colorLocation, 4, GL_FLOAT, GL_FALSE, 0, offsetPointer(colors));
    } else {
        // The vertex array remembers which attributes are on, so each draw must switch every one
        // on or off. With the array off, GL feeds this constant colour to every vertex.
        glDisableVertexAttribArray(ofShader::colorLocation);
        glVertexAttrib4fv(ofShader::colorLocation, constantColor);
    }
    if (run.normals) {
        const std::size_t normals = stream(run.normals, n * sizeof(ofVec3f));
        glEnableVertexAttribArray(ofShader::normalLocation);
        glVertexAttribPointer(ofShader::normalLocation, 3, GL_FLOAT, GL_FALSE, 0, offsetPointer(normals));
    } else {
        glDisableVertexAttribArray(ofShader::normalLocation);
    }
    if (texCoords) {
        const std::size_t at = stream(run.texCoords, n * sizeof(ofVec2f));
        glEnableVertexAttribArray(ofShader::texCoordLocation);
        glVertexAttribPointer(ofShader::texCoordLocation, 2, GL_FLOAT, GL_FALSE, 0, offsetPointer(at));
    } else {
        glDisableVertexAttribArray(ofShader::texCoordLocation);
        glVertexAttrib2f(ofShader::texCoordLocation, 0.f, 0.f);
    }
    // Lighting needs normals and the default programs; a user's shader does its own.
    const bool lit = run.normals && userProgram == 0 && of::priv::lightingState().enabled;
    prepareRunDraw(lit, run.colors != nullptr, textured ? run.texture : 0);
    if (run.indices) {
        // Indices have a streaming buffer of their own, so making room for them cannot disturb the
        // attributes just uploaded.
        const std::size_t at = streamIndices(run.indices, run.indexCount);
        glDrawElements(mode, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT, offsetPointer(at));
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(n));
    }
}

void ofGLProgrammableRenderer::drawString(const std::string& text, float x, float y, float z) const {
    // Text bypasses the batch, so what was drawn earlier must go out first to stay beneath it.
    flushBatch();
    const std::size_t quads = bitmapFont.layout(text, x, y, z);
    if (quads == 0) {
        return;
    }
    of::priv::growQuadIndices(quadIndices, quads);
    const unsigned int atlas = bitmapFont.coreAtlas();
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Each quad has four corners, with three floats for the position and two for the texture
    // coordinates: two quads need 96 and 64 bytes.
    reserveStream({quads * 4 * 3 * sizeof(float), quads * 4 * 2 * sizeof(float)});
    const std::size_t positions = stream(bitmapFont.vertices(), quads * 4 * 3 * sizeof(float));
    const std::size_t texCoords = stream(bitmapFont.texCoords(), quads * 4 * 2 * sizeof(float));
    glEnableVertexAttribArray(ofShader::positionLocation);
    glVertexAttribPointer(ofShader::positionLocation, 3, GL_FLOAT, GL_FALSE, 0, offsetPointer(positions));
    glEnableVertexAttribArray(ofShader::texCoordLocation);
    glVertexAttribPointer(ofShader::texCoordLocation, 2, GL_FLOAT, GL_FALSE, 0, offsetPointer(texCoords));
    glDisableVertexAttribArray(ofShader::colorLocation);
    glVertexAttrib4fv(ofShader::colorLocation, constantColor);
    glDisableVertexAttribArray(ofShader::normalLocation);
    prepareDraw(DefaultProgram::text, atlas);
    // Text is filled whatever the fill mode.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Four corners give six indices for each quad. They are 32 bits wide because a text is not
    // bound by the batch's capacity.
    const std::size_t at = streamIndices(quadIndices.data(), quads * 6);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, offsetPointer(at));
    if (!currentStyle.filled) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
}

// Off-screen canvases

void ofGLProgrammableRenderer::begin(const ofFbo& fbo, bool setupScreen) {
    // The order matters: the batch still belongs to the old target, and the view has to be saved
    // before the canvas becomes the render surface and sets its own viewport.
    flushBatch();
    pushView();
    // Only the address is kept, so the canvas must stay alive and in place until its end().
    fboStack.push_back(&fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.getId());
    canvasChanged();
    matrixStack.setRenderSurface(fbo);
    viewport(0, 0, -1, -1, true);
    if (setupScreen) {
        setupScreenPerspective(-1, -1, 60, 0, 0);
    }
}

void ofGLProgrammableRenderer::end(const ofFbo& fbo) {
    // Canvases close in the reverse order of opening. Any other end() changes nothing, and the
    // innermost canvas stays the target.
    if (fboStack.empty() || fboStack.back() != &fbo) {
        ofLogError(moduleName) << "end(): this canvas is not the one begun last, ignored";
        return;
    }
    // The batch must reach this canvas before the framebuffer is switched, or its shapes would
    // land on the one outside.
    flushBatch();
    fboStack.pop_back();
    canvasChanged();
    if (fboStack.empty()) {
        // Framebuffer 0 is the window's own. With canvases still open, the target is the next one
        // out instead.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (window) {
            matrixStack.setRenderSurface(*window);
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, fboStack.back()->getId());
        matrixStack.setRenderSurface(*fboStack.back());
    }
    fbo.drawn();
    // Matches the pushView() in begin(). It comes last so that the outer viewport is set with the
    // outer surface already in place.
    popView();
}

bool ofGLProgrammableRenderer::drawBuffers(const ofVertexRun& run, unsigned int positions,
                                           unsigned int colors, unsigned int normals, unsigned int texCoords,
                                           unsigned int indices) const {
    GLenum mode = GL_TRIANGLES;
    if (positions == 0 || !of::priv::glPrimitive(run.mode, mode)) {
        return true; // nothing to draw, and nothing for the caller to draw instead
    }
    // After the early return, so a run with nothing to draw leaves the batch whole.
    flushBatch();
    glBindVertexArray(vertexArray);
    // glVertexAttribPointer ties the attribute to the buffer bound at that moment, so each
    // attribute can have its own. The null pointer means offset 0, as each buffer holds one packed
    // array from its start.
    auto attribute = [](int location, unsigned int buffer, int size) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    attribute(ofShader::positionLocation, positions, 3);
    // The run's pointers serve here only to say which attributes it has; the data comes from the
    // buffers. An attribute needs both, or it falls back to its constant.
    if (run.colors && colors) {
        attribute(ofShader::colorLocation, colors, 4);
    } else {
        glDisableVertexAttribArray(ofShader::colorLocation);
        glVertexAttrib4fv(ofShader::colorLocation, constantColor);
    }
    if (run.normals && normals) {
        attribute(ofShader::normalLocation, normals, 3);
    } else {
        glDisableVertexAttribArray(ofShader::normalLocation);
    }
    const bool textured = run.texture != 0 && run.texCoords && texCoords;
    if (textured) {
        attribute(ofShader::texCoordLocation, texCoords, 2);
    } else {
        glDisableVertexAttribArray(ofShader::texCoordLocation);
        glVertexAttrib2f(ofShader::texCoordLocation, 0.f, 0.f);
    }
    const bool lit = run.normals && normals && userProgram == 0 && of::priv::lightingState().enabled;
    prepareRunDraw(lit, run.colors && colors, textured ? run.texture : 0);
    if (run.indices && indices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glDrawElements(mode, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT, nullptr);
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(run.vertexCount));
    }
    // The vertex array keeps its own buffers for the stream again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    return true;
}
