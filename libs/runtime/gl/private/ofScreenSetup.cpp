/*
 * Builds the default perspective and orthographic screen matrices from a viewport size. Each is
 * made in a local first and copied to the caller once its elements prove finite, so a refused
 * setup leaves the caller's matrices as they were.
 */
#include "ofScreenSetup.h"

#include <algorithm>
#include <cmath>

#include "ofMath.h"
#include "ofVec3f.h"

namespace {

// A field of view of 0, equal near and far planes or a non-finite size
// would put infinities or NaNs into GL's matrices.
bool isFinite(const ofMatrix4x4& m) {
    return std::all_of(m.getPtr(), m.getPtr() + 16, [](float v) { return std::isfinite(v); });
}

} // namespace

bool of::priv::makeScreenPerspective(float width, float height, float fov, float& nearDist, float& farDist,
                                     ofMatrix4x4& projection, ofMatrix4x4& view) {
    const float eyeX = width / 2;
    const float eyeY = height / 2;
    // Half the angle, in radians: 60 degrees gives pi / 6.
    const float halfFov = static_cast<float>(of::priv::pi * fov / 360.0);
    // The distance at which the view is exactly the screen's height: 600 high at 60 degrees gives
    // 300 / tan(30) = about 520, hence defaults of about 52 and 5196.
    const float dist = eyeY / std::tan(halfFov);
    if (nearDist == 0) {
        nearDist = dist / 10.0f;
    }
    if (farDist == 0) {
        farDist = dist * 10.0f;
    }
    const float aspect = width / height;

    ofMatrix4x4 persp;
    persp.makePerspectiveMatrix(fov, aspect, nearDist, farDist);
    ofMatrix4x4 lookAt;
    lookAt.makeLookAtViewMatrix(ofVec3f(eyeX, eyeY, dist), ofVec3f(eyeX, eyeY, 0), ofVec3f(0, 1, 0));
    if (!isFinite(persp) || !isFinite(lookAt)) {
        return false;
    }
    projection = persp;
    view = lookAt;
    return true;
}

bool of::priv::makeScreenOrtho(float width, float height, float nearDist, float farDist,
                               ofMatrix4x4& projection) {
    ofMatrix4x4 ortho;
    ortho.makeOrthoMatrix(0, width, 0, height, nearDist, farDist);
    if (!isFinite(ortho)) {
        return false;
    }
    projection = ortho;
    return true;
}
