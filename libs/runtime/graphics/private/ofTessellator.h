#pragma once

// Fills contours under a winding rule as triangles, through GLU's
// tessellator. Its calls are plain CPU work; no GL context is needed.

#include <vector>

#include "ofGraphicsConstants.h"
#include "ofVec3f.h"

namespace of {
namespace priv {

// Appends triangles (three vertices each) covering the area the winding rule
// selects; windings count in the xy plane, positive from +x towards +y.
// Contours of fewer than three points add nothing. Returns false, with an
// error entry, when the tessellator fails (out of memory); what it made by then is kept.
bool tessellate(const std::vector<std::vector<ofVec3f>>& contours, ofPolyWindingMode rule,
                std::vector<ofVec3f>& triangles);

} // namespace priv
} // namespace of
