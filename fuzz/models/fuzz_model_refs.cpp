// What a model file refers to, on arbitrary bytes: the first byte picks which
// file of a small model the rest of the input becomes, the others stay sound.
//   0: the OBJ's material library (MTL), beside a texture that decodes
//   1: the texture the MTL names (any bytes where a PNG is expected)
//   2: the glTF's external buffer (.bin)
//   3: the glTF itself, beside its sound buffer and texture
// Each input gets a folder of its own, so no file of one input is seen by the next.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ofImageFiles.h"
#include "ofLog.h"
#include "ofModel.h"
#include "ofPixels.h"

namespace fs = std::filesystem;

namespace {

const char* const obj = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n"
                        "usemtl a\nf 1/1/1 2/2/1 3/3/1\n";
const char* const mtl = "newmtl a\nKa 0.1 0.1 0.1\nKd 0.5 0.25 1\nKs 1 1 1\nNs 20\nmap_Kd t.png\n";
// One textured triangle: positions then texture coordinates in b.bin, indices after them.
const char* const gltf = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
 "nodes": [{"mesh": 0}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2, "material": 0}]}],
 "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
 "textures": [{"source": 0}], "images": [{"uri": "t.png"}],
 "buffers": [{"byteLength": 66, "uri": "b.bin"}],
 "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 24},
                 {"buffer": 0, "byteOffset": 60, "byteLength": 6}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                "min": [0, 0, 0], "max": [1, 1, 0]},
               {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"},
               {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";

std::string soundBuffer() {
    const float values[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
    const std::uint16_t indices[] = {0, 1, 2};
    std::string out(reinterpret_cast<const char*>(values), sizeof values);
    out.append(reinterpret_cast<const char*>(indices), sizeof indices);
    return out;
}

std::vector<unsigned char> soundTexture() {
    ofPixels pixels;
    pixels.allocate(2, 2, OF_IMAGE_COLOR);
    std::vector<unsigned char> png;
    ofSaveImage(pixels, png, OF_IMAGE_FORMAT_PNG);
    return png;
}

void put(const fs::path& file, const void* data, std::size_t size) {
    std::ofstream(file, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

// With FUZZ_WRITE_SEEDS naming a folder, the sound files go there as seeds, one per mode, and the
// program ends.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("FUZZ_WRITE_SEEDS");
    if (!folder) return 0;
    const std::string buffer = soundBuffer();
    const std::vector<unsigned char> texture = soundTexture();
    const std::string files[] = {mtl, std::string(texture.begin(), texture.end()), buffer, gltf};
    for (char mode = 0; mode < 4; ++mode) {
        const std::string seed = std::string(1, mode) + files[int(mode)];
        put(fs::path(folder) / ("seed-" + std::to_string(mode)), seed.data(), seed.size());
    }
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (ofSetLogLevel(OF_LOG_SILENT), true);
    (void)quiet;
    static const fs::path dir = fs::temp_directory_path() / ("fuzz_model_refs-" + std::to_string(::getpid()));
    static const std::string buffer = soundBuffer();
    static const std::vector<unsigned char> texture = soundTexture();
    if (size < 1) return 0;
    const int mode = data[0] % 4;
    fs::remove_all(dir);
    fs::create_directories(dir);
    put(dir / "a.obj", obj, std::strlen(obj));
    put(dir / "m.mtl", mtl, std::strlen(mtl));
    put(dir / "a.gltf", gltf, std::strlen(gltf));
    put(dir / "b.bin", buffer.data(), buffer.size());
    put(dir / "t.png", texture.data(), texture.size());
    const char* const replaced[] = {"m.mtl", "t.png", "b.bin", "a.gltf"};
    put(dir / replaced[mode], data + 1, size - 1);
    ofModel model;
    model.load((dir / (mode < 2 ? "a.obj" : "a.gltf")).string());
    std::size_t sum = 0;
    for (std::size_t i = 0; i < model.getNumMeshes(); ++i) {
        const ofMesh& mesh = model.getMesh(i);
        for (ofIndexType index : mesh.getIndices())
            sum += mesh.getVertices().at(index).x != 0.f ? 1 : 0;
        const auto texture = model.getTextureForMesh(i);
        if (texture && !texture->getPixels().isAllocated()) __builtin_trap();
    }
    return sum == static_cast<std::size_t>(-1) ? 1 : 0;
}
