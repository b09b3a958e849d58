// What an ofModel does with its meshes, the same in every build: adding,
// measuring and drawing them. Reading and writing files is the importer's
// (ofModel.cpp; the browser build has none).
#include <algorithm>
#include <limits>

#include "of3dGraphicsFunctions.h"
#include "ofCurrentRenderer.h"
#include "ofGLLighting.h"
#include "ofLog.h"
#include "ofModel.h"

namespace {

const char* const moduleName = "ofModel";

} // namespace

// Drops the contents only: the node's transform, its parent and the setUseMaterials() choice
// remain.
void ofModel::clear() {
    meshes.clear();
    materials.clear();
    textures.clear();
    missingTextures.clear();
    sceneMin = sceneMax = ofVec3f();
}

// All three lists grow by one, since draw() reads them with the same index. The texture starts as
// null; a path set in `material` is not loaded here. The bounds are computed again over every
// vertex of the model.
void ofModel::addMesh(const ofMesh& mesh, const ofMaterial& material) {
    meshes.push_back(mesh);
    materials.push_back(material);
    textures.emplace_back();
    computeBounds();
}

std::size_t ofModel::getNumTriangles() const {
    std::size_t total = 0;
    for (const ofMesh& m : meshes) {
        // Strips and fans add nothing. An indexed cube with 36 indices counts 12.
        if (m.getMode() == OF_PRIMITIVE_TRIANGLES)
            total += (m.hasIndices() ? m.getNumIndices() : m.getNumVertices()) / 3;
    }
    return total;
}

void ofModel::computeBounds() {
    const float inf = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first vertex sets both corners.
    ofVec3f low(inf, inf, inf), high(-inf, -inf, -inf);
    for (const ofMesh& m : meshes) {
        for (const ofVec3f& p : m.getVertices()) {
            for (int a = 0; a < 3; ++a)
                low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
        }
    }
    // Still inside out means that no vertex was seen; the box then collapses to the origin.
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
            // Adding 0.5 rounds to the nearest step: 0.8 gives 204.
            r->setColor(int(d.r * 255.f + 0.5f), int(d.g * 255.f + 0.5f), int(d.b * 255.f + 0.5f),
                        int(d.a * 255.f + 0.5f));
        }
        if (textures[i] && textures[i]->isLoaded()) {
            // A textured mesh is turned into a run first, because the texture id has to be set on
            // it before drawing.
            ofVertexRun run;
            if (of::priv::meshRun(meshes[i], mode, run, scratchIndices)) {
                run.texture = textures[i]->getTexture().getTextureId();
                r->draw(run);
            }
        } else {
            of::priv::drawMesh(*r, meshes[i], mode);
        }
        // Mirrors the choice made before drawing, so each bind or push is undone once.
        if (useMaterials && lit) {
            of::priv::unbindMaterial(r);
        } else if (useMaterials) {
            r->popStyle();
        }
    }
    restoreTransformGL(r);
}

// Called by ofNode::draw(), which has already applied the transform; materials and textures are
// not used.
void ofModel::customDraw(const ofBaseRenderer& renderer) const {
    for (const ofMesh& m : meshes)
        of::priv::drawMesh(renderer, m);
}
