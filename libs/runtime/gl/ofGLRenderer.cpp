/*
 * Draws through OpenGL's fixed pipeline, with vertex arrays read from client memory.
 * Transformations go straight to GL's matrix stacks, while matrixStack holds the orientation, the
 * render surface and the pushed views, and is brought up to date from GL where it is needed.
 * Shapes may wait in a batch, so code that changes a matrix, a program or the framebuffer flushes
 * first. The arrays and texture a draw leaves enabled are remembered in clientState, and the next
 * draw changes only what differs. A frame runs from startRender() to finishRender(), and canvases
 * nest inside it as begin() and end() pairs, last begun first ended.
 */
#include "ofGLRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "ofAppBaseWindow.h"
#include "ofFbo.h"
#include "ofShader.h"
#include "ofGLPrimitive.h"
#include "ofGLLighting.h"
#include "ofGLState.h"
#include "ofScreenSetup.h"
#include "ofLog.h"
#include "ofMath.h"

static_assert(sizeof(ofVec3f) == 3 * sizeof(float), "vertex arrays are packed ofVec3f");

const std::string ofGLRenderer::TYPE = "GL";

namespace {

// Main thread only, like every drawing call.
ofVec3f triangleVertices[3];

// A filled triangle whose corners are x, y, z in a row, which GL reads during
// the draw only.
static_assert(sizeof(ofVec3f) == 3 * sizeof(float), "corners are read as x, y, z in a row");
void fillTriangle(const float* corners) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), corners);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 3);
}

// For the per-shape calls: a few plain stores of their arguments cost less
// than the packing GCC would do to merge them.
#if defined(__GNUC__) && !defined(__clang__)
#define PLAIN_STORES __attribute__((optimize("no-store-merging", "no-tree-slp-vectorize")))
#else
#define PLAIN_STORES
#endif

const char* const moduleName = "ofGLRenderer";
// For warnings worded after the global functions, such as ofPopView(), instead of this class's
// methods.
const char* const styleModuleName = "ofGraphics";

} // namespace

ofGLRenderer::ofGLRenderer(const ofAppBaseWindow* window)
    : ofGLRendererBase(window), defaultFramebufferId(0), currentFramebufferId(0) {
    // directDraw points into this object and at plain functions, so the front end can skip the
    // virtual calls. Whether it may do so is decided in styleStateChanged().
    directDraw.styleColor = &currentStyle.color;
    directDraw.applyColor = glColor4f;
    directDraw.fillTriangle = fillTriangle;
}

ofGLRenderer::~ofGLRenderer() = default;

void ofGLRenderer::setup() {
    // Its style's fill mode turns the front end's shortcut on.
    setupGraphicDefaults();
    viewport(0, 0, -1, -1, true);
    setupScreenPerspective(-1, -1, 60, 0, 0);
}

void ofGLRenderer::setupGraphicDefaults() {
    // Of these four arrays only the positions stay on, so a draw that sets just a vertex pointer
    // reads no stale colours, normals or coordinates.
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    setStyle(ofStyle());
    getPath().setMode(ofPath::POLYLINES);
    getPath().setUseShapeColor(false);
}

void ofGLRenderer::startRender() {
    flushAndRestore();
    currentFramebufferId = defaultFramebufferId;
    // The bottom entry of the frame. begin() pushes the framebuffer it leaves on top of it, and
    // end() takes that one off again, so this entry remains until finishRender() clears the stack.
    framebufferIdStack.push_back(defaultFramebufferId);
    if (window) {
        matrixStack.setRenderSurface(*window);
    }
    viewport(0, 0, -1, -1, true);
    if (getBackgroundAuto()) {
        background(currentStyle.backgroundColor);
    }
}

void ofGLRenderer::finishRender() {
    // What is still batched belongs to this frame and goes out before the stacks are emptied.
    flushAndRestore();
    matrixStack.clearStacks();
    framebufferIdStack.clear();
    endCanvasesLeftOpen(moduleName);
}

// Takes one of three paths. The same arguments with an unchanged stack reload only GL; the same
// arguments with a changed stack load the remembered matrices again; new arguments compute them.
// When that fails, both the remembered screen and the matrices stay as they were.
void ofGLRenderer::setupScreenPerspective(float width, float height, float fov, float nearDist,
                                          float farDist) {
    screenSize(width, height);

    // The same screen as last frame: its matrices are known to be finite.
    ScreenPerspective& last = lastScreenPerspective;
    // Compared exactly, as the values are expected to repeat from frame to frame. A NaN equals
    // nothing, so it goes on to the computation and its check.
    if (last.valid && last.width == width && last.height == height && last.fov == fov &&
        last.nearDist == nearDist && last.farDist == farDist) {
        if (matrixStack.getMatrixChanges() == last.matrixChanges) {
            reloadScreenIntoGL(last.view);
        } else {
            loadScreen(last.projection, last.view);
        }
        return;
    }

    // The distances as asked for are the key of the remembered screen. setup() passes 0 and 0, and
    // the next call with 0 and 0 must match even if the computation puts real distances in their
    // place.
    const float requestedNear = nearDist;
    const float requestedFar = farDist;
    ofMatrix4x4 persp;
    ofMatrix4x4 lookAt;
    if (!of::priv::makeScreenPerspective(width, height, fov, nearDist, farDist, persp, lookAt)) {
        ofLogError(moduleName) << "setupScreenPerspective(): no finite projection for width " << width
                               << ", height " << height << ", fov " << fov << ", near " << nearDist
                               << ", far " << farDist << "; screen left unchanged";
        return;
    }
    // The change count of 0 is only a placeholder: loadScreen() sets the real one.
    last = ScreenPerspective{true, width, height, fov, requestedNear, requestedFar, persp, lookAt, 0};
    loadScreen(last.projection, last.view);
}

void ofGLRenderer::loadScreen(const ofMatrix4x4& projection, const ofMatrix4x4& view) {
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(projection);
    matrixMode(OF_MATRIX_MODELVIEW);
    loadViewMatrix(view);
    // Read last, so that the count includes the changes these loads made themselves. Any later
    // change to the stack makes it differ, and the shortcut in setupScreenPerspective() is not
    // taken.
    lastScreenPerspective.matrixChanges = matrixStack.getMatrixChanges();
}

// The stack is as loadScreen left it, so loading the screen again would
// change nothing in it: only the GL calls it makes are made, in its order
// (GL's matrices may have been changed by other code since).
void ofGLRenderer::reloadScreenIntoGL(const ofMatrix4x4& view) {
    glMatrixMode(GL_PROJECTION);
    matrixStack.matrixMode(OF_MATRIX_PROJECTION);
    // Pending shapes still belong to the projection GL holds at this point.
    flushBatch();
    // Taken from the stack and not from the remembered screen, because the stack's projection
    // includes the orientation.
    glLoadMatrixf(matrixStack.getProjectionMatrix().getPtr());
    glMatrixMode(GL_MODELVIEW);
    matrixStack.matrixMode(OF_MATRIX_MODELVIEW);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.getPtr());
    glMatrixMode(static_cast<GLenum>(mode));
}

// Viewport and orientation

void ofGLRenderer::setOrientation(ofOrientation orientation, bool vFlip) {
    matrixStack.setOrientation(orientation, vFlip);
}

void ofGLRenderer::pushView() {
    getCurrentViewport();

    // translate(), scale() and rotate() reach only GL, so the stack is filled from GL before it
    // pushes; otherwise a translation made earlier would be missing after popView(). Only the
    // stack's mode is switched here, and it is put back; GL's own mode is not touched.
    const ofMatrixMode mode = matrixStack.getCurrentMatrixMode();
    ofMatrix4x4 m;
    glGetFloatv(GL_PROJECTION_MATRIX, m.getPtr());
    matrixStack.matrixMode(OF_MATRIX_PROJECTION);
    matrixStack.loadMatrix(m.getPtr());
    glGetFloatv(GL_MODELVIEW_MATRIX, m.getPtr());
    matrixStack.matrixMode(OF_MATRIX_MODELVIEW);
    matrixStack.loadMatrix(m.getPtr());
    matrixStack.matrixMode(mode);

    matrixStack.pushView();
}

void ofGLRenderer::popView() {
    // The stack would keep its matrices, and loading them would drop GL's
    // current transformation.
    if (matrixStack.getPushedViewCount() == 0) {
        ofLogWarning(styleModuleName) << "ofPopView(): no view pushed, nothing to pop";
        return;
    }
    matrixStack.popView();

    // The loads below switch the mode in GL and in the stack, so the mode found here is set again
    // after them.
    const ofMatrixMode mode = matrixStack.getCurrentMatrixMode();
    // Copies: loading goes through the stack, which owns these matrices.
    const ofMatrix4x4 projection = matrixStack.getProjectionMatrix();
    const ofMatrix4x4 modelView = matrixStack.getModelViewMatrix();
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(projection);
    matrixMode(OF_MATRIX_MODELVIEW);
    loadMatrix(modelView);
    matrixMode(mode);

    viewport(matrixStack.getCurrentViewport());
}

// Matrices

void ofGLRenderer::pushMatrix() {
    // GL would drop the push silently and the matching pop would undo an
    // earlier one.
    GLint maxDepth = 0;
    // GL's depth counts the current matrix too: it is 1 before any push, and equals maxDepth when
    // there is no room left.
    if (matrixStackDepth(&maxDepth) >= maxDepth) {
        ofLogWarning(styleModuleName) << "ofPushMatrix(): maximum number of matrix pushes " << maxDepth
                                      << " reached, did you forget to pop somewhere?";
        return;
    }
    // No flush is needed: a push copies the current matrix and leaves it as it is, so pending
    // shapes would still be drawn in the right place.
    glPushMatrix();
}

void ofGLRenderer::popMatrix() {
    // At depth 1 only the base matrix is left, which GL cannot pop.
    if (matrixStackDepth(nullptr) <= 1) {
        ofLogWarning(styleModuleName) << "ofPopMatrix(): no matrix pushed, nothing to pop";
        return;
    }
    flushBatch();
    glPopMatrix();
}

// Picks the stack by matrixStack's mode, which matrixMode() keeps in step with GL's. Each mode has
// a depth and a limit of its own, and GL guarantees far fewer levels for projection than for
// model-view. `maxDepth` may be null when only the depth is wanted.
int ofGLRenderer::matrixStackDepth(int* maxDepth) const {
    GLenum depthName = GL_MODELVIEW_STACK_DEPTH;
    GLenum maxName = GL_MAX_MODELVIEW_STACK_DEPTH;
    if (matrixStack.getCurrentMatrixMode() == OF_MATRIX_PROJECTION) {
        depthName = GL_PROJECTION_STACK_DEPTH;
        maxName = GL_MAX_PROJECTION_STACK_DEPTH;
    } else if (matrixStack.getCurrentMatrixMode() == OF_MATRIX_TEXTURE) {
        depthName = GL_TEXTURE_STACK_DEPTH;
        maxName = GL_MAX_TEXTURE_STACK_DEPTH;
    }
    GLint depth = 0;
    glGetIntegerv(depthName, &depth);
    if (maxDepth) {
        glGetIntegerv(maxName, maxDepth);
    }
    return depth;
}

void ofGLRenderer::translate(float x, float y, float z) {
    // Batched vertices meet the matrix only when they are drawn: without the flush, a square drawn
    // before translate(10, 0) would move by 10 as well. The same holds for the other
    // transformations below.
    flushBatch();
    glTranslatef(x, y, z);
}

void ofGLRenderer::translate(const ofVec3f& p) {
    flushBatch();
    glTranslatef(p.x, p.y, p.z);
}

void ofGLRenderer::scale(float xAmnt, float yAmnt, float zAmnt) {
    flushBatch();
    glScalef(xAmnt, yAmnt, zAmnt);
}

void ofGLRenderer::rotate(float degrees, float vecX, float vecY, float vecZ) {
    flushBatch();
    glRotatef(degrees, vecX, vecY, vecZ);
}

void ofGLRenderer::rotateX(float degrees) {
    flushBatch();
    glRotatef(degrees, 1, 0, 0);
}

void ofGLRenderer::rotateY(float degrees) {
    flushBatch();
    glRotatef(degrees, 0, 1, 0);
}

void ofGLRenderer::rotateZ(float degrees) {
    flushBatch();
    glRotatef(degrees, 0, 0, 1);
}

void ofGLRenderer::rotate(float degrees) {
    // Named with its class, so a subclass that overrides rotateZ() does not change what this does.
    ofGLRenderer::rotateZ(degrees);
}

void ofGLRenderer::matrixMode(ofMatrixMode mode) {
    // GL ignores an unknown mode; the stack must not follow it, or the two
    // disagree about which matrix later loads go to.
    if (mode != OF_MATRIX_MODELVIEW && mode != OF_MATRIX_PROJECTION && mode != OF_MATRIX_TEXTURE) {
        ofLogError(moduleName) << "matrixMode(): unknown matrix mode " << static_cast<int>(mode)
                               << ", ignored";
        return;
    }
    // Relies on the mode values counting up in the order of GL_MODELVIEW, GL_PROJECTION and
    // GL_TEXTURE, which are consecutive in GL (0x1700 to 0x1702).
    glMatrixMode(GL_MODELVIEW + mode);
    matrixStack.matrixMode(mode);
}

void ofGLRenderer::loadIdentityMatrix() {
    // In projection mode this goes through the stack as well, so GL gets the identity with the
    // orientation applied, not a bare one.
    loadMatrix(ofMatrix4x4());
}

void ofGLRenderer::loadMatrix(const ofMatrix4x4& m) {
    loadMatrix(m.getPtr());
}

void ofGLRenderer::loadMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "loadMatrix(): null matrix, ignored";
        return;
    }
    flushBatch();
    if (matrixStack.getCurrentMatrixMode() == OF_MATRIX_PROJECTION) {
        // GL's projection always carries the orientation (the vertical flip).
        matrixStack.loadMatrix(m);
        glLoadMatrixf(matrixStack.getProjectionMatrix().getPtr());
    } else {
        // Model-view and texture matrices go to GL alone; pushView() fetches the model-view when
        // the stack needs it.
        glLoadMatrixf(m);
    }
}

void ofGLRenderer::multMatrix(const ofMatrix4x4& m) {
    multMatrix(m.getPtr());
}

void ofGLRenderer::multMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "multMatrix(): null matrix, ignored";
        return;
    }
    flushBatch();
    if (matrixStack.getCurrentMatrixMode() == OF_MATRIX_PROJECTION) {
        ofMatrix4x4 current;
        // Read from GL because translate(), scale() and rotate() in projection mode change GL's
        // matrix without the stack knowing.
        glGetFloatv(GL_PROJECTION_MATRIX, current.getPtr());
        if (matrixStack.customMatrixNeedsFlip()) {
            // Take the orientation flip out again before the stack re-applies it.
            float* p = current.getPtr();
            // In GL's column-major order these four elements make up the y row. Negating them
            // twice gives back the old value: a p[5] of -2 becomes 2 here and -2 again once the
            // stack has flipped it.
            p[1] = -p[1];
            p[5] = -p[5];
            p[9] = -p[9];
            p[13] = -p[13];
        }
        matrixStack.loadMatrix(current.getPtr());
        matrixStack.multMatrix(m);
        glLoadMatrixf(matrixStack.getProjectionMatrix().getPtr());
    } else {
        glMultMatrixf(m);
    }
}

void ofGLRenderer::loadViewMatrix(const ofMatrix4x4& m) {
    flushBatch();
    GLint mode = GL_MODELVIEW;
    // GL's mode is saved and put back, so a view can be loaded whichever matrix is current. Unlike
    // loadMatrix() in model-view mode, this tells the stack too.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    matrixStack.loadViewMatrix(m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m.getPtr());
    glMatrixMode(static_cast<GLenum>(mode));
    // GL keeps light positions in eye space: a new view places them again.
    if (lightingEnabled) {
        of::priv::lightsViewChanged(*this);
    }
}

void ofGLRenderer::multViewMatrix(const ofMatrix4x4&) {
    ofLogError() << "mutlViewMatrix not implemented on fixed GL renderer";
}

ofMatrix4x4 ofGLRenderer::getCurrentMatrix(ofMatrixMode mode) const {
    // The values come from GL, since the stack does not see every transformation. A projection
    // therefore comes with the orientation flip in it.
    ofMatrix4x4 m; // identity for an unknown mode
    switch (mode) {
    case OF_MATRIX_MODELVIEW:
        glGetFloatv(GL_MODELVIEW_MATRIX, m.getPtr());
        break;
    case OF_MATRIX_PROJECTION:
        glGetFloatv(GL_PROJECTION_MATRIX, m.getPtr());
        break;
    case OF_MATRIX_TEXTURE:
        glGetFloatv(GL_TEXTURE_MATRIX, m.getPtr());
        break;
    default:
        ofLogWarning() << "Invalid getCurrentMatrix query";
        break;
    }
    return m;
}

ofMatrix4x4 ofGLRenderer::getCurrentNormalMatrix() const {
    // The inverse transpose keeps normals perpendicular under uneven scaling. With x scaled by 2,
    // the edge (1, -1, 0) becomes (2, -1, 0), and its normal (1, 1, 0) becomes (0.5, 1, 0), still
    // at a right angle to it.
    return getCurrentMatrix(OF_MATRIX_MODELVIEW).getInverse().getTransposed();
}

// The back end's state calls

void ofGLRenderer::colorChanged() {
    // The colour material of the lighting facility.
    if (lightingEnabled && !materialBound) {
        // With lighting on, GL ignores the current colour unless colour material is enabled. A
        // bound material is left alone, as tracking the colour would overwrite its ambient and
        // diffuse parts.
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        glColorMaterial(GL_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    }
}

void ofGLRenderer::applyColor(float r, float g, float b, float a) const {
    glColor4f(r, g, b, a);
}

void ofGLRenderer::applyLineWidth(float width) {
    glLineWidth(width);
}

// Primitives

void ofGLRenderer::startSmoothing() const {
    // Saves the blend function and the enable flags, and leaves them pushed: the caller must call
    // glPopAttrib() after drawing, as drawShapeNow() does.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    of::priv::setAlphaBlendFuncGL(!fboStack.empty());
}

void ofGLRenderer::drawShapeNow(const ofVec3f* points, std::size_t count, ofPrimitiveMode primitive,
                                bool smooth) const {
    GLenum mode = GL_TRIANGLES;
    of::priv::glPrimitive(primitive, mode);
    // An earlier draw may have left colour, normal or coordinate arrays on. GL would read them for
    // these points too, from memory that has nothing to do with them.
    restoreClientState();
    if (smooth) {
        startSmoothing();
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(ofVec3f), points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    if (smooth) {
        glPopAttrib();
    }
}

PLAIN_STORES void ofGLRenderer::drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2,
                                             float x3, float y3, float z3) const {
    // The direct path is for filled triangles outside a batch; outlines and batching take the
    // longer one, marked as the unlikely case.
    if (__builtin_expect(batching || !currentStyle.filled, 0)) {
        return drawTriangleOtherwise(x1, y1, z1, x2, y2, z2, x3, y3, z3);
    }
    restoreClientState();
    triangleVertices[0].set(x1, y1, z1);
    triangleVertices[1].set(x2, y2, z2);
    triangleVertices[2].set(x3, y3, z3);
    fillTriangle(&triangleVertices[0].x);
}

void ofGLRenderer::drawString(const std::string& text, float x, float y, float z) const {
    // Drawn at once with GL calls of its own and GL's current colour.
    flushAndRestore();
    bitmapFont.draw(text, x, y, z);
}

// Brings GL from the arrays and texture the last draw left to the wanted ones, calling GL only for
// differences. It relies on clientState matching GL, so code that switches these arrays must keep
// the two in step.
void ofGLRenderer::useClientState(const ClientState& wanted) const {
    auto array = [](GLenum which, bool on, bool& was) {
        if (on != was) {
            on ? glEnableClientState(which) : glDisableClientState(which);
            was = on;
        }
    };
    const bool wasLeft = clientStateLeft();
    array(GL_COLOR_ARRAY, wanted.colors, clientState.colors);
    array(GL_NORMAL_ARRAY, wanted.normals, clientState.normals);
    array(GL_TEXTURE_COORD_ARRAY, wanted.texCoords, clientState.texCoords);
    // Texturing is switched only between none and some: going from 0 to texture 5 enables it and
    // binds, from 5 to 7 only binds, and from 7 to 0 unbinds and disables. GL_MODULATE multiplies
    // the texture by the colour, which tints it.
    if (wanted.texture != clientState.texture) {
        if (wanted.texture == 0) {
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
        } else {
            if (clientState.texture == 0) {
                glEnable(GL_TEXTURE_2D);
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            }
            glBindTexture(GL_TEXTURE_2D, wanted.texture);
        }
        clientState.texture = wanted.texture;
    } else if (wanted.texture != 0) {
        // Code of the user's may have bound another texture since.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (static_cast<GLuint>(bound) != wanted.texture) {
            glBindTexture(GL_TEXTURE_2D, wanted.texture);
        }
    }
    if (clientStateLeft() != wasLeft) {
        // The front end's triangle shortcut draws from the defaults.
        const_cast<ofGLRenderer*>(this)->styleStateChanged();
    }
}

void ofGLRenderer::flush() {
    flushAndRestore();
}

void ofGLRenderer::drawRunNow(const ofVertexRun& run) const {
    GLenum primitive = GL_TRIANGLES;
    of::priv::glPrimitive(run.mode, primitive);
    // A texture without coordinates cannot be mapped, so such a run is drawn untextured.
    const bool textured = run.texture != 0 && run.texCoords != nullptr;
    // A bound shader may read texture coordinates without a texture.
    const bool texCoords = run.texCoords != nullptr && (textured || shaderBound);
    ClientState wanted;
    wanted.colors = run.colors != nullptr;
    wanted.normals = run.normals != nullptr;
    wanted.texCoords = texCoords;
    wanted.texture = textured ? run.texture : 0;
    useClientState(wanted);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointers lead to the caller's arrays, which GL reads during the draw calls below.
    glVertexPointer(3, GL_FLOAT, sizeof(ofVec3f), run.positions);
    if (run.colors) {
        glColorPointer(4, GL_FLOAT, sizeof(ofFloatColor), run.colors);
    }
    if (run.normals) {
        glNormalPointer(GL_FLOAT, sizeof(ofVec3f), run.normals);
    }
    if (texCoords) {
        glTexCoordPointer(2, GL_FLOAT, sizeof(ofVec2f), run.texCoords);
    }
    // Tested first, so a run marked as quads is drawn from its vertices in order, four to a quad,
    // even if it has indices too: two quads take 8 vertices, not 12 indices.
    if (run.quads) {
        // Four vertices a quad instead of six indices; llvmpipe also fills quads faster.
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(run.vertexCount));
    } else if (run.indices) {
        glDrawElements(primitive, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT, run.indices);
    } else {
        glDrawArrays(primitive, 0, static_cast<GLsizei>(run.vertexCount));
    }
}

// Batched drawing

void ofGLRenderer::styleStateChanged() {
    // A subclass may draw otherwise: it gets every call through its own functions.
    const bool plain = typeid(*this) == typeid(ofGLRenderer) && !batching;
    // The colour shortcut calls glColor4f() directly and so passes by colorChanged(), which
    // lighting needs.
    directDraw.colors = plain && !lightingEnabled;
    // The triangle shortcut neither restores the client state nor draws outlines, so it is off
    // while arrays are left on or the style is unfilled. This must run again whenever one of the
    // values used here changes.
    directDraw.triangles = plain && currentStyle.filled && !clientStateLeft();
}

void ofGLRenderer::drawBatchNow(const BatchVertex* v, std::size_t count, ofPrimitiveMode primitive,
                                unsigned int texture, bool filled) const {
    // Stroke triangles fill, even while outlines draw polygons as lines.
    const bool fill = filled && !currentStyle.filled;
    if (fill) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    // batchQuads is the batch's own kind and stands for GL_QUADS; the other kinds are translated
    // by glPrimitive().
    GLenum mode = GL_QUADS;
    if (primitive != batchQuads) {
        of::priv::glPrimitive(primitive, mode);
    }
    ClientState wanted;
    wanted.colors = true;
    wanted.texCoords = texture != 0 || shaderBound;
    wanted.texture = texture;
    useClientState(wanted);
    glEnableClientState(GL_VERTEX_ARRAY);
    // One interleaved array: each pointer starts at a field of the first vertex and steps by a
    // whole BatchVertex. This needs x y z, r g b a and u v to lie next to each other as floats,
    // and at least one vertex.
    glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex), &v->x);
    glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->r);
    if (wanted.texCoords) {
        glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->u);
    }
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    if (fill) {
        // Back to outlines, which is what the mode was: `fill` is set only when the style is not
        // filled.
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
}

// Shaders and off-screen canvases

void ofGLRenderer::bind(const ofShader& shader) {
    // Shapes batched so far must be drawn with the program they were made under, so they go out
    // before the switch.
    flushAndRestore();
    glUseProgram(shader.getProgram());
    shaderBound = true;
}

void ofGLRenderer::unbind(const ofShader&) {
    flushAndRestore();
    // Returns to the fixed pipeline and not to a program bound earlier, so shader bindings do not
    // nest.
    glUseProgram(0);
    shaderBound = false;
}

void ofGLRenderer::begin(const ofFbo& fbo, bool setupScreen) {
    flushAndRestore();
    // Saved before the surface, the framebuffer and the viewport change, so that popView() in
    // end() brings back the outer view.
    pushView();
    // With canvas A begun in the window and B inside A, the stack holds default, default, A while
    // B is current. Ending B makes A current again, and ending A the default, leaving the entry
    // from startRender().
    framebufferIdStack.push_back(currentFramebufferId);
    // Only the address is kept: the canvas must stay alive and in place until its end().
    fboStack.push_back(&fbo);
    currentFramebufferId = fbo.getId();
    glBindFramebuffer(GL_FRAMEBUFFER, currentFramebufferId);
    canvasChanged();
    matrixStack.setRenderSurface(fbo);
    viewport(0, 0, -1, -1, true);
    if (setupScreen) {
        setupScreenPerspective(-1, -1, 60, 0, 0);
    }
}

void ofGLRenderer::end(const ofFbo& fbo) {
    // Canvases are told apart by address and must end in reverse order. A wrong one is refused
    // before anything changes, so the stacks stay matched.
    if (fboStack.empty() || fboStack.back() != &fbo) {
        ofLogError(moduleName) << "end(): this canvas is not the one begun last, ignored";
        return;
    }
    // The pending shapes belong to this canvas, so they are drawn while its framebuffer is still
    // bound.
    flushAndRestore();
    fboStack.pop_back();
    currentFramebufferId = framebufferIdStack.empty() ? defaultFramebufferId : framebufferIdStack.back();
    if (!framebufferIdStack.empty()) {
        framebufferIdStack.pop_back();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, currentFramebufferId);
    canvasChanged();
    // The surface is the enclosing canvas if there is one, else the window.
    if (!fboStack.empty()) {
        matrixStack.setRenderSurface(*fboStack.back());
    } else if (window) {
        matrixStack.setRenderSurface(*window);
    }
    fbo.drawn();
    // Comes after the outer surface is set, mirroring begin(), so the outer matrices and viewport
    // are loaded with that surface in place.
    popView();
}
