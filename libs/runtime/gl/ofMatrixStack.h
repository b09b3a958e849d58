#pragma once

#include "ofGraphicsConstants.h"
#include "ofMatrix4x4.h"
#include "ofRectangle.h"
#include "ofWindowConstants.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

class ofAppBaseWindow;
class ofFbo;

// The renderer's matrices and viewport, kept in the drawing convention (origin top left, y down)
// and converted to OpenGL's (origin bottom left) through the orientation matrix and the viewport
// flip. Points at its window or off-screen target without owning them.
class ofMatrixStack {
public:
    explicit ofMatrixStack(const ofAppBaseWindow* window);
    // A copy selects its own matrix, never the source's.
    ofMatrixStack(const ofMatrixStack& other);
    ofMatrixStack& operator=(const ofMatrixStack& other);

    void setRenderSurface(const ofAppBaseWindow& window);
    void setRenderSurface(const ofFbo& fbo);
    // An off-screen surface of this size (what an ofFbo gives).
    void setOffscreenSurface(float width, float height);

    void setOrientation(ofOrientation orientation, bool vFlip);
    ofOrientation getOrientation() const { return orientation; }
    bool isVFlipped() const { return vFlipped; }
    ofHandednessType getHandedness() const { return handedness; }
    ofMatrixMode getCurrentMatrixMode() const { return currentMatrixMode; }

    // True when the flip differs from whether an off-screen target is set.
    bool customMatrixNeedsFlip() const;

    int getRenderSurfaceWidth() const;
    int getRenderSurfaceHeight() const;

    // Sets the native viewport from drawing-convention values; a negative size means the whole surface.
    void viewport(float x, float y, float width, float height, bool vFlip);
    // The native viewport in the drawing convention.
    ofRectangle getCurrentViewport() const;
    // Its width and height alone, which need no surface size.
    struct ViewportSize {
        float width, height;
    };
    ViewportSize getCurrentViewportSize() const;
    const ofRectangle& getNativeViewport() const { return currentViewport; }
    // Stores a viewport already in OpenGL's convention, as read back from GL.
    void nativeViewport(float x, float y, float width, float height) {
        currentViewport.set(x, y, width, height);
    }
    ofRectangle getFullSurfaceViewport() const;
    void pushView();
    void popView();
    std::size_t getPushedViewCount() const { return viewportHistory.size(); }

    void matrixMode(ofMatrixMode mode);
    void pushMatrix();
    void popMatrix();
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    // Degrees about the axis (x, y, z).
    void rotate(float degrees, float x, float y, float z);
    void loadIdentityMatrix();
    // Sixteen floats in OpenGL order.
    void loadMatrix(const float* m);
    void multMatrix(const float* m);
    void loadViewMatrix(const ofMatrix4x4& m);
    void multViewMatrix(const ofMatrix4x4& m);

    const ofMatrix4x4& getViewMatrix() const { return viewMatrix; }
    // Includes the orientation.
    const ofMatrix4x4& getProjectionMatrix() const { return orientedProjectionMatrix; }
    const ofMatrix4x4& getProjectionMatrixNoOrientation() const { return projectionMatrix; }
    const ofMatrix4x4& getModelViewMatrix() const { return modelViewMatrix; }
    const ofMatrix4x4& getModelViewProjectionMatrix() const { return modelViewProjectionMatrix; }
    const ofMatrix4x4& getTextureMatrix() const { return textureMatrix; }
    const ofMatrix4x4& getOrientationMatrix() const { return orientationMatrix; }
    const ofMatrix4x4& getOrientationMatrixInverse() const { return orientationMatrixInverse; }

    // Empties every stack, warning once for each that was not empty. Run at the end of a frame.
    void clearStacks();

    // Moves on whenever a matrix (view, model-view, projection, orientation or a
    // product) may have changed: equal counts mean equal matrices.
    std::uint64_t getMatrixChanges() const { return matrixChanges; }

private:
    bool doesHardwareOrientation() const;
    bool rotatesInSoftware() const { return !doesHardwareOrientation(); }
    bool swapsAxes() const;
    // The render surface's size from one query of the window.
    struct SurfaceSize {
        int width, height;
    };
    SurfaceSize getRenderSurfaceSize() const;
    std::deque<ofMatrix4x4>* currentStack();
    void updatedRelatedMatrices();
    void updateOrientedProjection();
    void updateModelViewProjection();

    bool vFlipped;
    ofOrientation orientation;
    ofRectangle currentViewport;
    ofHandednessType handedness;
    // Drawing goes to an off-screen surface of offscreenSize.
    bool offscreen;
    float offscreenWidth = 0.f;
    float offscreenHeight = 0.f;
    const ofAppBaseWindow* currentWindow;

    ofMatrixMode currentMatrixMode;

    ofMatrix4x4 viewMatrix;
    ofMatrix4x4 modelViewMatrix;
    ofMatrix4x4 projectionMatrix;
    ofMatrix4x4 textureMatrix;
    ofMatrix4x4 modelViewProjectionMatrix;
    ofMatrix4x4 orientedProjectionMatrix;
    ofMatrix4x4 orientationMatrix;
    ofMatrix4x4 orientationMatrixInverse;

    ofMatrix4x4* currentMatrix;

    std::deque<ofRectangle> viewportHistory;
    std::deque<ofMatrix4x4> viewMatrixStack;
    std::deque<ofMatrix4x4> modelViewMatrixStack;
    std::deque<ofMatrix4x4> projectionMatrixStack;
    std::deque<ofMatrix4x4> textureMatrixStack;
    std::deque<std::pair<ofOrientation, bool>> orientationStack;

    // What orientationMatrix (and its inverse) were last made from; a frame
    // that sets the same surface up again makes them again only when this differs.
    struct OrientationInputs {
        bool made;
        bool flip;
        float angle;
    };
    OrientationInputs orientationInputs{false, false, 0.f};
    // Whether each derived matrix is the product of its inputs as they are:
    // changes made in an unknown mode skip the update and leave them behind.
    // Loading a matrix equal to the one held then recomputes nothing.
    bool orientedProjectionCurrent = true;
    bool modelViewProjectionCurrent = true;
    std::uint64_t matrixChanges = 0;
};
