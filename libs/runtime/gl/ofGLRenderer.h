#pragma once

// Fixed-function OpenGL 2.1 back end of the drawing core (ofRendererCore.h,
// which documents batching and its flush points). Call order per window:
// construct with the window, setup() once with its context current, then
// per frame startRender(), setupScreen() (optional), the drawing,
// finishRender(). Everything runs on the thread that owns the window's GL
// context. Matrices live in GL's own stacks; shapes are drawn from client
// arrays; batching is off by default (setBatching, ofEnableBatching).
// Vertex runs and the batch leave the arrays and texture they drew with on
// for the next one; flush() (ofFlush()) hands GL back in its defaults.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ofBaseTypes.h"
#include "ofBitmapFont.h"
#include "ofGraphicsBaseTypes.h"
#include "ofMatrix4x4.h"
#include "ofMatrixStack.h"
#include "ofRectangle.h"
#include "ofGLRendererBase.h"

class ofAppBaseWindow;

class ofGLRenderer : public ofGLRendererBase {
public:
    static const std::string TYPE;

    // Makes no GL call: the window's context need not exist yet.
    explicit ofGLRenderer(const ofAppBaseWindow* window);
    ~ofGLRenderer() override;

    ofGLRenderer(const ofGLRenderer&) = delete;
    ofGLRenderer& operator=(const ofGLRenderer&) = delete;

    void setup();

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

    // Filled and unbatched: the triangle's three GL calls, without the core's builders.
    void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3) const override;
    // Built-in bitmap font, one draw call per string.
    void drawString(const std::string& text, float x, float y, float z) const override;
    using ofRendererCore::drawString;

    // A stroke a pixel wide or less is a GL line strip, as this back end's lines are.
    bool thinStrokesAsLines() const override { return true; }

    int getGLVersionMajor() override { return 2; }
    int getGLVersionMinor() override { return 1; }

    // A GLSL 1.20 program in place of the fixed pipeline until unbound.
    void bind(const ofShader& shader) override;
    void unbind(const ofShader& shader) override;
    void begin(const ofFbo& fbo, bool setupScreen) override;
    void end(const ofFbo& fbo) override;
    using ofBaseGLRenderer::bind;
    using ofBaseGLRenderer::unbind;

    // Also puts GL back in its defaults (only the vertex array on, no texture),
    // which vertex runs and the batch leave as they were for the next one.
    void flush() override;

protected:
    void applyColor(float r, float g, float b, float a) const override;
    void applyLineWidth(float width) override;
    void drawShapeNow(const ofVec3f* points, std::size_t count, ofPrimitiveMode primitive,
                      bool smooth) const override;
    void drawBatchNow(const BatchVertex* vertices, std::size_t count, ofPrimitiveMode primitive,
                      unsigned int texture, bool filled) const override;
    void drawRunNow(const ofVertexRun& run) const override;
    // Turns the front end's shortcuts on while a colour or a filled triangle
    // needs no more than they do (not batching, not lighting, filled).
    void styleStateChanged() override;
    void colorChanged() override;

private:
    // Switching an array or the texture between draws makes the driver
    // revalidate its state, so runs and the batch set what they need and leave
    // it; everything else draws from the defaults, restored first. What is left:
    struct ClientState {
        bool colors = false;
        bool normals = false;
        bool texCoords = false;
        unsigned int texture = 0; // with GL_TEXTURE_2D enabled and modulating
    };
    void useClientState(const ClientState& wanted) const;
    bool clientStateLeft() const {
        return clientState.colors || clientState.normals || clientState.texCoords || clientState.texture != 0;
    }
    void restoreClientState() const {
        if (__builtin_expect(clientStateLeft(), 0)) {
            useClientState(ClientState{});
        }
    }
    // Pending shapes drawn and GL in its defaults, for what follows.
    void flushAndRestore() const {
        flushBatch();
        restoreClientState();
    }
    mutable ClientState clientState;

    // Smoothed outlines; the caller ends them with glPopAttrib().
    void startSmoothing() const;
    // GL's depth of the current mode's matrix stack (1 with nothing pushed),
    // and its limit into maxDepth unless that is null.
    int matrixStackDepth(int* maxDepth) const;
    // The screen's matrices into the stack and GL, as setupScreenPerspective loads them.
    void loadScreen(const ofMatrix4x4& projection, const ofMatrix4x4& view);
    void reloadScreenIntoGL(const ofMatrix4x4& view);

    // The framebuffers of the canvases begun and not yet ended.
    std::deque<unsigned int> framebufferIdStack;
    unsigned int defaultFramebufferId;
    unsigned int currentFramebufferId;

    // The last finite screen setupScreenPerspective made, by its arguments
    // (the size as drawn): most frames ask for the same one.
    struct ScreenPerspective {
        bool valid;
        float width, height, fov, nearDist, farDist;
        ofMatrix4x4 projection, view;
        // The stack's count of matrix changes right after this screen was loaded.
        std::uint64_t matrixChanges;
    };
    ScreenPerspective lastScreenPerspective{};
};
