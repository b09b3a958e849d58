#pragma once

// A 3D model from an OBJ, PLY, STL or glTF 2.0 (.gltf, .glb) file: its
// meshes, triangulated, with normals (made smooth where the file has none),
// texture coordinates (v = 0 at the top of the image), vertex colours, and
// one material each. The file's node transforms are applied to the
// vertices, so the meshes are in the model's space; the model itself is a
// node. Texture files are looked up relative to the model's file.
//
// A file that is missing, unreadable or corrupt logs an error and leaves the
// model empty; a file that loads only in part logs a warning and keeps what
// loaded; a texture that cannot be found or decoded logs an error naming it
// and the mesh keeps its other material values (getMissingTextures lists
// them). Found textures are drawn multiplied by the lit colour. The importer
// runs in a child process, so a file it crashes or hangs on is an error entry
// (a hang ends after a minute).

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "ofBaseTypes.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofMaterial.h"
#include "ofMesh.h"
#include "ofNode.h"

namespace of {
namespace priv {

// A file for the importer: on disk at `file`, or `size` bytes at `data` read under that name. `who`
// starts every entry ("load(): \"file\""), `source` names it inside a material's entries.
struct ModelImport {
    std::string file, ext, directory, who, source;
    const void* data = nullptr;
    std::size_t size = 0;
    bool plural = false; // "bytes ... are", a file "is"
};

// What came of it: the entries to log, in order, and the meshes when it could be read.
struct ModelImported {
    struct Entry {
        ofLogLevel level;
        std::string message;
    };
    bool read = false;
    std::vector<Entry> entries;
    std::vector<ofMesh> meshes;
    std::vector<ofMaterial> materials;
    std::vector<std::string> missing;
};

// Runs the importer in a child process; a crash or hang there is an error entry.
ModelImported importModel(const ModelImport& request);
// How long the importer may take before it is ended (a minute).
std::chrono::milliseconds& importTimeout();

} // namespace priv
} // namespace of

class ofModel : public ofNode {
public:
    // Relative paths are taken in the data folder. False when nothing loaded.
    bool load(const std::string& path);
    // `extension` names the format ("obj", "ply", "stl", "gltf", "glb");
    // textures are looked up relative to `directory`.
    bool loadFromMemory(const void* data, std::size_t size, const std::string& extension,
                        const std::string& directory = "");
    // Writes the meshes in the format of the file's extension (obj, ply,
    // stl, gltf, glb). False, with an error entry, when it cannot.
    bool save(const std::string& path) const;
    void clear();

    std::size_t getNumMeshes() const { return meshes.size(); }
    // On a temporary model, meshes, materials and lists come by value (they would die with it).
    const ofMesh& getMesh(std::size_t i) const& { return meshes.at(i); }
    ofMesh getMesh(std::size_t i) && { return std::move(meshes.at(i)); }
    ofMesh& getMesh(std::size_t i) & { return meshes.at(i); }
    const ofMaterial& getMaterialForMesh(std::size_t i) const& { return materials.at(i); }
    ofMaterial getMaterialForMesh(std::size_t i) && { return materials.at(i); }
    // The mesh's diffuse texture, null when it has none.
    std::shared_ptr<ofImage> getTextureForMesh(std::size_t i) const { return textures.at(i); }
    ofMaterial& getMaterialForMesh(std::size_t i) & { return materials.at(i); }
    void addMesh(const ofMesh& mesh, const ofMaterial& material = ofMaterial());
    const std::vector<std::string>& getMissingTextures() const& { return missingTextures; }
    std::vector<std::string> getMissingTextures() && { return std::move(missingTextures); }
    std::size_t getNumTriangles() const;

    // Corners of the box holding every vertex, in the model's space.
    ofVec3f getSceneMin() const { return sceneMin; }
    ofVec3f getSceneMax() const { return sceneMax; }

    // Materials bound while lighting is on; without lighting each mesh is
    // drawn in its material's diffuse colour. Off: the current colour.
    void setUseMaterials(bool on) { useMaterials = on; }

    void draw(ofPolyRenderMode mode = OF_MESH_FILL, ofBaseRenderer* renderer = nullptr) const;
    void customDraw(const ofBaseRenderer& renderer) const override;

private:
    // Takes an import's meshes, logs its entries; `noMesh` when it read but held none.
    bool adopt(of::priv::ModelImported imported, const std::string& noMesh);
    void computeBounds();
    // The images of the materials' texture files.
    void loadTextures();

    std::vector<ofMesh> meshes;
    std::vector<ofMaterial> materials;
    std::vector<std::string> missingTextures;
    // Per mesh, the diffuse texture's image, or null; uploaded at the first draw.
    std::vector<std::shared_ptr<ofImage>> textures;
    // Wireframe edges of a textured mesh, reused between draws.
    mutable std::vector<ofIndexType> scratchIndices;
    ofVec3f sceneMin, sceneMax;
    bool useMaterials = true;
};

namespace of {
namespace priv {

// The flags the loader hands the importer: comparisons with the importer
// called directly use the same.
unsigned int modelImportFlags();

} // namespace priv
} // namespace of
