// The PLY reader on arbitrary bytes: whatever it accepts must be a mesh that draws.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ofLog.h"
#include "ofMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static's initialiser runs once, so the log level is set on the first input and not again.
    static const bool quiet = (ofSetLogLevel(OF_LOG_SILENT), true);
    (void)quiet;
    ofMesh mesh;
    if (!mesh.loadFromBuffer(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    std::size_t sum = 0;
    for (ofIndexType index : mesh.getIndices()) {
        // at() throws for an index outside the vertices, so with 3 vertices an index of 3 ends the
        // run.
        sum += mesh.getVertices().at(index).x != 0.f ? 1 : 0;
    }
    const std::size_t n = mesh.getNumVertices();
    if ((mesh.hasNormals() && mesh.getNumNormals() != n) || (mesh.hasColors() && mesh.getNumColors() != n) ||
        (mesh.hasTexCoords() && mesh.getNumTexCoords() != n))
        __builtin_trap();
    // Returning something that depends on sum keeps the vertex reads from being dropped as unused.
    return sum == static_cast<std::size_t>(-1) ? 1 : 0;
}
