// The model loader on arbitrary bytes. The first byte picks the format
// (its value modulo 5: obj, ply, stl, gltf, glb), the rest is the file.

#include <cstddef>
#include <cstdint>

#include "ofLog.h"
#include "ofModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (ofSetLogLevel(OF_LOG_SILENT), true);
    (void)quiet;
    if (size < 2) return 0;
    static const char* const formats[] = {"obj", "ply", "stl", "gltf", "glb"};
    ofModel model;
    // Texture lookups go to a folder that does not exist.
    model.loadFromMemory(data + 1, size - 1, formats[data[0] % 5], "/nonexistent");
    std::size_t triangles = model.getNumTriangles();
    for (std::size_t i = 0; i < model.getNumMeshes(); ++i) {
        for (ofIndexType index : model.getMesh(i).getIndices()) {
            // Every index names a vertex: reading it is what drawing does.
            triangles += model.getMesh(i).getVertices().at(index).x != 0.f ? 1 : 0;
        }
    }
    return triangles == static_cast<std::size_t>(-1) ? 1 : 0;
}
