/*
 * Holds the surface values and lends them to the current renderer from begin() to end().
 */
#include "ofMaterial.h"

#include <cmath>

#include "ofCurrentRenderer.h"
#include "ofLog.h"

namespace {
const char* const moduleName = "ofMaterial";
}

void ofMaterial::setShininess(float shininess) {
    // Both ends are accepted; NaN fails the first test, since it would pass the two comparisons.
    if (!std::isfinite(shininess) || shininess < 0.f || shininess > 128.f) {
        ofLogError(moduleName) << "setShininess(): " << shininess << " is not in 0..128, unchanged";
        return;
    }
    data.shininess = shininess;
}

void ofMaterial::begin() const {
    of::priv::bindMaterial(of::priv::currentRenderer(), data);
}

void ofMaterial::end() const {
    of::priv::unbindMaterial(of::priv::currentRenderer());
}
