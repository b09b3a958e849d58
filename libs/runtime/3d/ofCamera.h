#pragma once

// A node that views the scene: perspective (vertical field of view in
// degrees, near and far clip distances) or orthographic (one unit a pixel,
// centred on the camera). begin() sets the renderer's viewport, projection
// and view to the camera's, y up, until end() restores what was there.
//
// Screen coordinates are window pixels, origin top-left, y down; a screen
// z is the depth 0 (near plane) to 1 (far plane).

#include "ofBaseTypes.h"
#include "ofMatrix4x4.h"
#include "ofNode.h"
#include "ofRectangle.h"
#include "ofVec3f.h"

class ofCamera : public ofNode {
public:
    ofCamera() = default;

    void setFov(float degrees);
    float getFov() const { return fov; }
    void setNearClip(float distance);
    void setFarClip(float distance);
    float getNearClip() const { return nearClip; }
    float getFarClip() const { return farClip; }
    // 0 (the default) takes the viewport's.
    void setAspectRatio(float aspect);
    float getAspectRatio() const { return aspectRatio; }
    void enableOrtho() { ortho = true; }
    void disableOrtho() { ortho = false; }
    bool getOrtho() const { return ortho; }

    // Over the current viewport, or over `viewport` (window pixels, top-left
    // origin). Default renderer: the current one. Each begin needs its end.
    virtual void begin(ofBaseRenderer* renderer = nullptr);
    virtual void begin(const ofRectangle& viewport, ofBaseRenderer* renderer = nullptr);
    virtual void end();
    bool isActive() const { return activeRenderer != nullptr; }

    ofMatrix4x4 getProjectionMatrix(const ofRectangle& viewport) const;
    // The inverse of the global transform: world to eye space.
    ofMatrix4x4 getModelViewMatrix() const;
    ofMatrix4x4 getModelViewProjectionMatrix(const ofRectangle& viewport) const;

    ofVec3f worldToScreen(const ofVec3f& world, const ofRectangle& viewport) const;
    ofVec3f screenToWorld(const ofVec3f& screen, const ofRectangle& viewport) const;
    ofVec3f worldToCamera(const ofVec3f& world, const ofRectangle& viewport) const;
    ofVec3f cameraToWorld(const ofVec3f& ndc, const ofRectangle& viewport) const;
    // The same over the current renderer's viewport.
    ofVec3f worldToScreen(const ofVec3f& world) const;
    ofVec3f screenToWorld(const ofVec3f& screen) const;

    // The viewport of the current begin, or else the current renderer's.
    ofRectangle getViewport() const;

private:
    float fov = 60.f;
    float nearClip = 0.1f;
    float farClip = 10000.f;
    float aspectRatio = 0.f;
    bool ortho = false;
    ofBaseRenderer* activeRenderer = nullptr;
    ofRectangle activeViewport;
};

namespace of {
namespace priv {

// What the renderer's bind(camera, viewport) and unbind(camera) do: a
// pushed view with the camera's viewport, projection and view, and its pop.
void bindCamera(ofBaseRenderer& renderer, const ofCamera& camera, const ofRectangle& viewport);
void unbindCamera(ofBaseRenderer& renderer, const ofCamera& camera);

} // namespace priv
} // namespace of
