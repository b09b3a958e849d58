/*
 * Turns a node's placement and lens settings into the matrices a renderer draws with, and maps
 * points between world and screen with those same matrices. Beginning remembers the renderer and
 * viewport and loads the matrices; ending undoes that on the remembered renderer. Setters only
 * store values, so a change made while the camera is active reaches the renderer at the next
 * begin, though the point conversions use it at once.
 */
#include "ofCamera.h"

#include <cmath>

#include "ofCurrentRenderer.h"
#include "ofGLLighting.h"
#include "ofLog.h"
#include "ofVec4f.h"

namespace {

const char* const moduleName = "ofCamera";

// The finite test is needed besides the sign test because infinity is also greater than 0.
bool usable(const ofRectangle& v) {
    return std::isfinite(v.width) && std::isfinite(v.height) && v.width > 0 && v.height > 0;
}

} // namespace

namespace of {
namespace priv {

// The push comes first so that the pop in unbindCamera() brings back everything changed after it.
// The lights are told last, when the new view is already loaded.
void bindCamera(ofBaseRenderer& renderer, const ofCamera& camera, const ofRectangle& viewport) {
    renderer.pushView();
    renderer.viewport(viewport.x, viewport.y, viewport.width, viewport.height, true);
    // The camera's projection is y up.
    renderer.setOrientation(OF_ORIENTATION_DEFAULT, false);
    renderer.matrixMode(OF_MATRIX_PROJECTION);
    renderer.loadMatrix(camera.getProjectionMatrix(viewport));
    renderer.matrixMode(OF_MATRIX_MODELVIEW);
    renderer.loadViewMatrix(camera.getModelViewMatrix());
    lightsViewChanged(renderer);
}

void unbindCamera(ofBaseRenderer& renderer, const ofCamera&) {
    renderer.popView();
    // The view has changed back, so the lights must be told again, after the pop.
    lightsViewChanged(renderer);
}

} // namespace priv
} // namespace of

void ofCamera::setFov(float degrees) {
    // Both ends are excluded because a perspective uses the tangent of half the angle: 0 degrees
    // gives 0, and 180 has no finite tangent. NaN would pass the comparisons, so it is caught by
    // the finite test.
    if (!std::isfinite(degrees) || degrees <= 0.f || degrees >= 180.f) {
        ofLogError(moduleName) << "setFov(): " << degrees
                               << " degrees is not in (0, 180), field of view unchanged";
        return;
    }
    fov = degrees;
}

void ofCamera::setNearClip(float distance) {
    if (!std::isfinite(distance)) {
        ofLogError(moduleName) << "setNearClip(): " << distance << " is not finite, near clip unchanged";
        return;
    }
    nearClip = distance;
}

void ofCamera::setFarClip(float distance) {
    if (!std::isfinite(distance)) {
        ofLogError(moduleName) << "setFarClip(): " << distance << " is not finite, far clip unchanged";
        return;
    }
    farClip = distance;
}

void ofCamera::setAspectRatio(float aspect) {
    // Zero is let through on purpose: it is the value that hands the choice back to the viewport.
    if (!std::isfinite(aspect) || aspect < 0.f) {
        ofLogError(moduleName) << "setAspectRatio(): " << aspect
                               << " is not a positive number, aspect unchanged";
        return;
    }
    aspectRatio = aspect;
}

ofRectangle ofCamera::getViewport() const {
    // While begun, the viewport given to begin() counts, even if the renderer's has changed since.
    // With no renderer at all, a 1 x 1 rectangle stands in.
    if (activeRenderer) return activeViewport;
    if (const ofBaseRenderer* r = of::priv::currentRenderer()) return r->getCurrentViewport();
    return ofRectangle(0, 0, 1, 1);
}

void ofCamera::begin(ofBaseRenderer* renderer) {
    ofBaseRenderer* r = renderer ? renderer : of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << "begin(): no current renderer, camera not applied";
        return;
    }
    // Hands over to the other overload, which is virtual too, so a subclass that overrides that
    // one is reached from here as well.
    begin(r->getCurrentViewport(), r);
}

void ofCamera::begin(const ofRectangle& viewport, ofBaseRenderer* renderer) {
    ofBaseRenderer* r = renderer ? renderer : of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << "begin(): no current renderer, camera not applied";
        return;
    }
    // One camera holds one begin at a time. The earlier one is ended before the viewport is
    // checked, so a begin() refused below leaves the camera inactive.
    if (activeRenderer) {
        ofLogWarning(moduleName) << "begin(): already begun, ending the earlier begin first";
        end();
    }
    if (!usable(viewport)) {
        ofLogError(moduleName) << "begin(): viewport " << viewport.width << " x " << viewport.height
                               << " has no area, camera not applied";
        return;
    }
    activeRenderer = r;
    activeViewport = viewport;
    of::priv::bindCamera(*r, *this, viewport);
}

void ofCamera::end() {
    if (!activeRenderer) {
        ofLogWarning(moduleName) << "end(): without begin(), nothing to end";
        return;
    }
    // Uses the renderer stored by begin(), so the pop goes where the push went even if another
    // renderer has become current.
    of::priv::unbindCamera(*activeRenderer, *this);
    activeRenderer = nullptr;
}

ofMatrix4x4 ofCamera::getProjectionMatrix(const ofRectangle& viewport) const {
    // A size of 0 or less becomes 1, which keeps the division below defined. A viewport of 800 x
    // 600 gives an aspect of 1.333.
    const float w = viewport.width > 0 ? viewport.width : 1.f;
    const float h = viewport.height > 0 ? viewport.height : 1.f;
    const float aspect = aspectRatio > 0.f ? aspectRatio : w / h;
    if (ortho) {
        // One unit is one pixel: 800 x 600 spans x from -400 to 400 and y from -300 to 300. The
        // aspect setting and field of view play no part here.
        return ofMatrix4x4::newOrthoMatrix(-w / 2, w / 2, -h / 2, h / 2, nearClip, farClip);
    }
    return ofMatrix4x4::newPerspectiveMatrix(fov, aspect, nearClip, farClip);
}

ofMatrix4x4 ofCamera::getModelViewMatrix() const {
    return getGlobalTransformMatrix().getInverse();
}

ofMatrix4x4 ofCamera::getModelViewProjectionMatrix(const ofRectangle& viewport) const {
    // Points are row vectors multiplied from the left, so the view stands first and is applied
    // before the projection.
    return getModelViewMatrix() * getProjectionMatrix(viewport);
}

ofVec3f ofCamera::worldToCamera(const ofVec3f& world, const ofRectangle& viewport) const {
    const ofVec4f clip = ofVec4f(world.x, world.y, world.z, 1.f) * getModelViewProjectionMatrix(viewport);
    // In perspective, w is 0 for a point in the plane through the camera, where the division has
    // no result; the origin is returned in its place.
    if (clip.w == 0.f) return {0.f, 0.f, 0.f};
    return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
}

ofVec3f ofCamera::cameraToWorld(const ofVec3f& ndc, const ofRectangle& viewport) const {
    const ofVec4f p = ofVec4f(ndc.x, ndc.y, ndc.z, 1.f) * getModelViewProjectionMatrix(viewport).getInverse();
    if (p.w == 0.f) return {0.f, 0.f, 0.f};
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

ofVec3f ofCamera::worldToScreen(const ofVec3f& world, const ofRectangle& viewport) const {
    const ofVec3f ndc = worldToCamera(world, viewport);
    // Maps -1..1 to the viewport, with y flipped because screen y runs down. In an 800 x 600
    // viewport at the origin, (0, 0, 0) lands on (400, 300) with depth 0.5.
    return {viewport.x + (ndc.x + 1.f) / 2.f * viewport.width,
            viewport.y + (1.f - ndc.y) / 2.f * viewport.height, (ndc.z + 1.f) / 2.f};
}

ofVec3f ofCamera::screenToWorld(const ofVec3f& screen, const ofRectangle& viewport) const {
    // The exact reverse of worldToScreen(): in 800 x 600, the pixel (200, 150) becomes (-0.5,
    // 0.5). It divides by the viewport's sizes, so neither may be 0.
    const ofVec3f ndc(2.f * (screen.x - viewport.x) / viewport.width - 1.f,
                      1.f - 2.f * (screen.y - viewport.y) / viewport.height, 2.f * screen.z - 1.f);
    return cameraToWorld(ndc, viewport);
}

ofVec3f ofCamera::worldToScreen(const ofVec3f& world) const {
    return worldToScreen(world, getViewport());
}

ofVec3f ofCamera::screenToWorld(const ofVec3f& screen) const {
    return screenToWorld(screen, getViewport());
}
