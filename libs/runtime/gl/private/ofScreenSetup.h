#pragma once

// The matrices of the default screens, shared by both back ends.

#include "ofMatrix4x4.h"

namespace of {
namespace priv {

// An iconified or shrunk window has a zero-sized viewport; a projection for
// it divides by that size, so a zero size counts as one pixel.
inline float drawableSize(float size) {
    return size == 0 ? 1.f : size;
}

// The perspective screen: one unit per pixel on z = 0 seen from the eye above
// the centre; near and far of 0 become a tenth and ten times the eye's
// distance (written back). False, with no matrix written, when the result would not be finite.
bool makeScreenPerspective(float width, float height, float fov, float& nearDist, float& farDist,
                           ofMatrix4x4& projection, ofMatrix4x4& view);
// The orthographic screen; false when not finite.
bool makeScreenOrtho(float width, float height, float nearDist, float farDist, ofMatrix4x4& projection);

} // namespace priv
} // namespace of
