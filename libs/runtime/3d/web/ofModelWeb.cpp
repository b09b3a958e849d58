// Models in the browser build: the importer library has no build for the browser, so
// reading and writing model files logs an error (once each) and loads nothing. Meshes added
// by the sketch draw as on the desktop; this part matches ofModel.cpp's.
#include <algorithm>
#include <cmath>
#include <limits>

#include "of3dGraphicsFunctions.h"
#include "ofCurrentRenderer.h"
#include "ofGLLighting.h"
#include "ofLog.h"
#include "ofModel.h"

namespace {

const char* const moduleName = "ofModel";

void logNoImporter(const char* operation, const std::string& what) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        ofLogError(moduleName) << operation << ": \"" << what
                               << "\": model files are not available in the browser build, nothing done";
    }
}

} // namespace

unsigned int of::priv::modelImportFlags() {
    return 0;
}

bool ofModel::load(const std::string& path) {
    clear();
    logNoImporter("load()", path);
    return false;
}

bool ofModel::loadFromMemory(const void*, std::size_t, const std::string& extension, const std::string&) {
    clear();
    logNoImporter("loadFromMemory()", extension);
    return false;
}

bool ofModel::save(const std::string& path) const {
    logNoImporter("save()", path);
    return false;
}

void ofModel::clear() {
    meshes.clear();
    materials.clear();
    missingTextures.clear();
    sceneMin = sceneMax = ofVec3f();
}

void ofModel::addMesh(const ofMesh& mesh, const ofMaterial& material) {
    meshes.push_back(mesh);
    materials.push_back(material);
    computeBounds();
}

std::size_t ofModel::getNumTriangles() const {
    std::size_t total = 0;
    for (const ofMesh& m : meshes) {
        if (m.getMode() == OF_PRIMITIVE_TRIANGLES)
            total += (m.hasIndices() ? m.getNumIndices() : m.getNumVertices()) / 3;
    }
    return total;
}

void ofModel::computeBounds() {
    const float inf = std::numeric_limits<float>::infinity();
    ofVec3f low(inf, inf, inf), high(-inf, -inf, -inf);
    for (const ofMesh& m : meshes) {
        for (const ofVec3f& p : m.getVertices()) {
            for (int a = 0; a < 3; ++a)
                low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
        }
    }
    if (low.x > high.x) low = high = ofVec3f();
    sceneMin = low, sceneMax = high;
}

void ofModel::draw(ofPolyRenderMode mode, ofBaseRenderer* renderer) const {
    ofBaseRenderer* r = renderer ? renderer : of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << "draw(): no current renderer, nothing drawn";
        return;
    }
    transformGL(r);
    const bool lit = of::priv::lightingState().enabled;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (useMaterials && lit) {
            of::priv::bindMaterial(r, materials[i].getData());
        } else if (useMaterials) {
            r->pushStyle();
            const ofFloatColor& d = materials[i].getDiffuseColor();
            r->setColor(int(d.r * 255.f + 0.5f), int(d.g * 255.f + 0.5f), int(d.b * 255.f + 0.5f),
                        int(d.a * 255.f + 0.5f));
        }
        of::priv::drawMesh(*r, meshes[i], mode);
        if (useMaterials && lit) {
            of::priv::unbindMaterial(r);
        } else if (useMaterials) {
            r->popStyle();
        }
    }
    restoreTransformGL(r);
}

void ofModel::customDraw(const ofBaseRenderer& renderer) const {
    for (const ofMesh& m : meshes)
        of::priv::drawMesh(renderer, m);
}
