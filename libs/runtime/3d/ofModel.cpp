/*
 * Turns model files or memory buffers into meshes, materials and texture images through Assimp,
 * and writes the meshes back out. Both loaders empty the model, check the format and, for PLY, the
 * header, run the importer, convert each mesh together with its material, then compute the bounds
 * and load the images. Index i stands for the same mesh in `meshes`, `materials` and `textures`,
 * so the three lists must keep the same length and order. Saving goes the other way: it builds a
 * fresh scene from the lists and hands it to the exporter.
 */
#include "ofModel.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>

#include "of3dGraphicsFunctions.h"
#include "ofCurrentRenderer.h"
#include "ofFileUtils.h"
#include "ofGLLighting.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofModel";

// The part after the last dot in lower case, without the dot: "a/Part.OBJ" gives "obj".
std::string lowerExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder name, so "parts.v2/wheel" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool supported(const std::string& ext) {
    return ext == "obj" || ext == "ply" || ext == "stl" || ext == "gltf" || ext == "glb";
}

// Made for joining with "/" and a name. A bare file name gives ".", and "/a.obj" gives an empty
// string, which joins to "/name", still the right folder.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Tests by opening for reading, so a file that exists but may not be read counts as absent.
bool fileExists(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

// The key, type and index come together from one AI_MATKEY macro, which expands to all three
// arguments. A material without that colour gets `fallback` unclamped.
ofFloatColor colorOf(const aiMaterial* m, const char* key, unsigned int type, unsigned int index,
                     const ofFloatColor& fallback) {
    aiColor4D c;
    if (aiGetMaterialColor(m, key, type, index, &c) != AI_SUCCESS) return fallback;
    // Files can hold any float here. Values are brought into 0..1, so 1.7 becomes 1 and -0.2
    // becomes 0, and NaN or infinity becomes 0.
    auto clamp = [](float v) { return std::isfinite(v) ? std::max(0.f, std::min(1.f, v)) : 0.f; };
    return {clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a)};
}

// Starts from a default ofMaterial and passes its own getters as fallbacks, so whatever the file
// leaves out keeps the default. A null `m` gives the plain default. Only the path of the texture
// is settled here; loadTextures() reads the image later. Paths that lead to no file are appended
// to `missing`.
ofMaterial materialOf(const aiMaterial* m, const std::string& directory, const std::string& source,
                      std::vector<std::string>& missing) {
    ofMaterial material;
    if (!m) return material;
    material.setAmbientColor(colorOf(m, AI_MATKEY_COLOR_AMBIENT, material.getAmbientColor()));
    material.setDiffuseColor(colorOf(m, AI_MATKEY_COLOR_DIFFUSE, material.getDiffuseColor()));
    material.setSpecularColor(colorOf(m, AI_MATKEY_COLOR_SPECULAR, material.getSpecularColor()));
    material.setEmissiveColor(colorOf(m, AI_MATKEY_COLOR_EMISSIVE, material.getEmissiveColor()));
    float shininess = 0.f;
    if (aiGetMaterialFloat(m, AI_MATKEY_SHININESS, &shininess) == AI_SUCCESS && std::isfinite(shininess)) {
        // Clamped first because setShininess() refuses values out of range instead of limiting
        // them: 1000 is stored as 128, where the setter alone would have kept the default.
        material.setShininess(std::max(0.f, std::min(128.f, shininess)));
    }
    aiString file;
    if (m->GetTextureCount(aiTextureType_DIFFUSE) > 0 &&
        m->GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS) {
        std::string name = file.C_Str();
        // Assimp names a texture stored inside the model file with a star and its index, such as
        // "*0". There is no path to look up, so the colours read so far are returned without one.
        if (!name.empty() && name[0] == '*') {
            ofLogWarning(moduleName) << "load(): " << source << ": embedded texture " << name
                                     << " is not read, the mesh is drawn without it";
            return material;
        }
        // Model files may name textures with backslashes. With directory "/data/car",
        // "tex\wood.png" becomes "/data/car/tex/wood.png"; a name that starts with a slash is
        // taken as absolute. The replacement comes first so that the test for a leading slash sees
        // the final form.
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::string resolved = !name.empty() && name[0] == '/' ? name : directory + "/" + name;
        if (fileExists(resolved)) {
            material.setDiffuseTexturePath(resolved);
        } else {
            ofLogError(moduleName) << "load(): " << source << ": texture \"" << name << "\" not found at \""
                                   << resolved << "\", the mesh is drawn without it";
            // The material's path stays empty, so loadTextures() passes this mesh over. The
            // resolved path is recorded, not the name in the file.
            missing.push_back(resolved);
        }
    }
    return material;
}

// Copies one importer mesh into an ofMesh. Null or vertexless input gives a mesh without vertices,
// which both loaders take as a sign to skip it.
ofMesh meshOf(const aiMesh* in) {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    if (!in || in->mNumVertices == 0 || !in->mVertices) return mesh;
    const unsigned n = in->mNumVertices;
    auto& vertices = mesh.getVertices();
    vertices.resize(n);
    for (unsigned i = 0; i < n; ++i)
        vertices[i].set(in->mVertices[i].x, in->mVertices[i].y, in->mVertices[i].z);
    // Normals, texture coordinates and colours are optional, and an absent one is a null array.
    // One that is present has an entry for each vertex, so it is sized to n and shares the vertex
    // index.
    if (in->mNormals) {
        auto& normals = mesh.getNormals();
        normals.resize(n);
        for (unsigned i = 0; i < n; ++i)
            normals[i].set(in->mNormals[i].x, in->mNormals[i].y, in->mNormals[i].z);
    }
    // Only the first set of texture coordinates is taken, and only its first two components;
    // likewise the first set of colours below.
    if (in->mTextureCoords[0]) {
        auto& tex = mesh.getTexCoords();
        tex.resize(n);
        for (unsigned i = 0; i < n; ++i)
            tex[i].set(in->mTextureCoords[0][i].x, in->mTextureCoords[0][i].y);
    }
    if (in->mColors[0]) {
        auto& colors = mesh.getColors();
        colors.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            const aiColor4D& c = in->mColors[0][i];
            colors[i] = ofFloatColor(c.r, c.g, c.b, c.a);
        }
    }
    // After triangulation and sorting a mesh holds one kind of primitive.
    unsigned corners = 3;
    // The field is a set of bits, so equality holds only when points, or lines, are the sole kind
    // present. Anything else is read as triangles.
    if (in->mPrimitiveTypes == aiPrimitiveType_POINT) corners = 1;
    if (in->mPrimitiveTypes == aiPrimitiveType_LINE) corners = 2;
    mesh.setMode(corners == 1   ? OF_PRIMITIVE_POINTS
                 : corners == 2 ? OF_PRIMITIVE_LINES
                                : OF_PRIMITIVE_TRIANGLES);
    auto& indices = mesh.getIndices();
    // The cast makes the product a std::size_t: 1,500,000,000 faces of 3 corners need
    // 4,500,000,000 indices, more than a 32-bit unsigned holds.
    indices.reserve(std::size_t(in->mNumFaces) * corners);
    for (unsigned f = 0; f < in->mNumFaces && in->mFaces; ++f) {
        const aiFace& face = in->mFaces[f];
        // Leaving out faces of another size keeps the index count a multiple of `corners`, so the
        // list can be cut into primitives without gaps.
        if (face.mNumIndices != corners || !face.mIndices) continue;
        bool inside = true;
        for (unsigned k = 0; k < corners; ++k)
            inside = inside && face.mIndices[k] < n;
        // One index outside the vertices drops the whole face: with n = 4, the face 1, 2, 4 is
        // left out. Dropping just the bad index would shift all later triangles by a corner.
        if (!inside) continue;
        indices.insert(indices.end(), face.mIndices, face.mIndices + corners);
    }
    return mesh;
}

// The importer loops for minutes on PLY headers that promise more elements
// than the file holds or never end, so those are refused before it sees them.
// `head` is the start of the file, `total` its whole size.
bool plausiblePly(const char* head, std::size_t headSize, std::size_t total, std::string& why) {
    const std::string text(head, headSize);
    const std::size_t end = text.find("end_header");
    if (end == std::string::npos) {
        why = "its PLY header has no end_header in the first " + std::to_string(headSize) + " bytes";
        return false;
    }
    const std::size_t bodyStart = text.find('\n', end);
    // Bytes left after the line break that ends the header. With total = 1000 and that break at
    // offset 199, 800 remain. When no break is found the body counts as 0, and only counts of 0
    // pass.
    const std::size_t body = bodyStart == std::string::npos ? 0 : total - std::min(total, bodyStart + 1);
    std::size_t at = 0;
    while (at < end) {
        std::size_t eol = text.find('\n', at);
        // The last line is cut at end_header, so no text of the body is taken for a header line.
        if (eol == std::string::npos || eol > end) eol = end;
        const std::string line = text.substr(at, eol - at);
        at = eol + 1;
        if (line.compare(0, 8, "element ") != 0) continue;
        const std::size_t space = line.find_last_of(' ');
        // The count is the text after the last space: "element vertex 8" gives "8".
        const std::string count = line.substr(space + 1);
        char* stop = nullptr;
        const unsigned long long n = std::strtoull(count.c_str(), &stop, 10);
        // An element is taken to need at least one byte, so with a body of 800 bytes a count of
        // 801 is refused and 800 passes. Text that is not a number is refused too, and a count too
        // big for the type comes back from strtoull as its largest value, which fails the same
        // comparison. A '\r' after the digits is allowed for files with Windows line ends.
        if (count.empty() || (stop && *stop != '\0' && *stop != '\r') || n > body) {
            why = "its PLY header declares \"" + line + "\", more than the " + std::to_string(body) +
                  " bytes after the header can hold";
            return false;
        }
    }
    return true;
}

// At most this many bytes, 65536, are searched for the end of a PLY header; a longer header is
// refused.
constexpr std::size_t plyHeaderLimit = 1 << 16;

} // namespace

namespace of {
namespace priv {

// meshOf() and the loaders depend on these. Triangulating and sorting by type leave one kind of
// primitive in a mesh. Pre-transforming applies the node transforms to the vertices, so the
// loaders can read the flat mesh list and ignore the node tree. Flipping puts v = 0 at the top of
// the image, which save() undoes. Smooth normals are made only for meshes that have none.
unsigned int modelImportFlags() {
    return aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
           aiProcess_PreTransformVertices | aiProcess_SortByPType | aiProcess_FlipUVs |
           aiProcess_ValidateDataStructure;
}

} // namespace priv
} // namespace of

// Runs after the meshes and materials are complete, since it sizes `textures` to match them and
// uses one index for both. A mesh without a texture file keeps the null set here.
void ofModel::loadTextures() {
    textures.assign(meshes.size(), nullptr);
    // Meshes sharing a file share its image.
    std::vector<std::pair<std::string, std::shared_ptr<ofImage>>> loaded;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::string& file = materials[i].getDiffuseTexturePath();
        if (file.empty()) continue;
        auto known =
            std::find_if(loaded.begin(), loaded.end(), [&](const auto& l) { return l.first == file; });
        if (known != loaded.end()) {
            // The pointer is shared, not the pixels copied, so a change made to the image through
            // one mesh shows on the others that use it.
            textures[i] = known->second;
            continue;
        }
        auto image = std::make_shared<ofImage>();
        if (!image->load(file)) {
            ofLogError(moduleName) << "load(): texture \"" << file
                                   << "\" could not be decoded, the mesh is drawn without it";
            missingTextures.push_back(file);
            materials[i].setDiffuseTexturePath("");
            image.reset();
        }
        loaded.emplace_back(file, image);
        textures[i] = image;
    }
}

bool ofModel::load(const std::string& path) {
    // Emptied before any check, so a load that fails leaves no meshes of the previous model
    // behind.
    clear();
    const std::string full = ofToDataPath(path, true);
    const std::string ext = lowerExtension(full);
    if (!supported(ext)) {
        ofLogError(moduleName) << "load(): \"" << path
                               << "\" is not an OBJ, PLY, STL or glTF file (extension \"" << ext
                               << "\"), nothing loaded";
        return false;
    }
    // Opened here although the importer opens the file itself, so that a file that cannot be
    // opened is logged apart from one that cannot be parsed.
    std::ifstream file(full, std::ios::binary);
    if (!file) {
        ofLogError(moduleName) << "load(): cannot open \"" << full << "\", nothing loaded";
        return false;
    }
    if (ext == "ply") {
        file.seekg(0, std::ios::end);
        // tellg() gives -1 on failure, which becomes 0 here. The header text is then empty, no
        // end_header is found, and the file is refused.
        const auto total = static_cast<std::size_t>(std::max<std::streamoff>(0, file.tellg()));
        // Back to the start, or the read below would begin at the end of the file and get nothing.
        file.seekg(0);
        std::string head(std::min(total, plyHeaderLimit), '\0');
        file.read(&head[0], static_cast<std::streamsize>(head.size()));
        std::string why;
        if (!plausiblePly(head.data(), head.size(), total, why)) {
            ofLogError(moduleName) << "load(): \"" << full << "\" could not be read: " << why;
            return false;
        }
    }
    Assimp::Importer importer;
    // The scene belongs to `importer` and goes with it when the function returns, so everything
    // kept is copied out of it.
    const aiScene* scene = importer.ReadFile(full, of::priv::modelImportFlags());
    if (!scene) {
        ofLogError(moduleName) << "load(): \"" << full
                               << "\" could not be read: " << importer.GetErrorString();
        return false;
    }
    const std::string source = "\"" + full + "\"";
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) {
        ofLogWarning(moduleName) << "load(): " << source << " is incomplete, keeping the parts that loaded";
    }
    const std::string directory = directoryOf(full);
    for (unsigned i = 0; i < scene->mNumMeshes && scene->mMeshes; ++i) {
        const aiMesh* in = scene->mMeshes[i];
        ofMesh mesh = meshOf(in);
        // Skipped before either list grows, so both stay in step. Mesh numbers can therefore
        // differ from the importer's: if its mesh 1 of 0, 1, 2 is empty, its mesh 2 becomes mesh 1
        // here.
        if (!mesh.hasVertices()) continue;
        // A material index outside the scene's list gives null, and materialOf() turns that into
        // the default material.
        const aiMaterial* m = in && scene->mMaterials && in->mMaterialIndex < scene->mNumMaterials
                                  ? scene->mMaterials[in->mMaterialIndex]
                                  : nullptr;
        meshes.push_back(std::move(mesh));
        materials.push_back(materialOf(m, directory, source, missingTextures));
    }
    computeBounds();
    loadTextures();
    // Only a lack of meshes makes the load fail here; missing textures are logged and listed, and
    // the result is still true.
    if (meshes.empty()) {
        ofLogError(moduleName) << "load(): " << source << " holds no mesh, nothing loaded";
        return false;
    }
    return true;
}

// Takes the same steps as load() on a buffer. `extension` is given without a dot, in either case:
// "OBJ" is accepted, ".obj" is not.
bool ofModel::loadFromMemory(const void* data, std::size_t size, const std::string& extension,
                             const std::string& directory) {
    clear();
    std::string ext = extension;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!supported(ext)) {
        ofLogError(moduleName) << "loadFromMemory(): format \"" << extension
                               << "\" is not obj, ply, stl, gltf or glb, nothing loaded";
        return false;
    }
    if (!data || size == 0) {
        ofLogError(moduleName) << "loadFromMemory(): no data, nothing loaded";
        return false;
    }
    std::string why;
    if (ext == "ply" &&
        !plausiblePly(static_cast<const char*>(data), std::min(size, plyHeaderLimit), size, why)) {
        ofLogError(moduleName) << "loadFromMemory(): " << size << " bytes of ply could not be read: " << why;
        return false;
    }
    Assimp::Importer importer;
    // With no file name to go by, the extension is the importer's hint for choosing the format.
    const aiScene* scene = importer.ReadFileFromMemory(data, size, of::priv::modelImportFlags(), ext.c_str());
    if (!scene) {
        ofLogError(moduleName) << "loadFromMemory(): " << size << " bytes of " << ext
                               << " could not be read: " << importer.GetErrorString();
        return false;
    }
    const std::string source = std::to_string(size) + " bytes of " + ext;
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) {
        ofLogWarning(moduleName) << "loadFromMemory(): " << source
                                 << " are incomplete, keeping the parts that loaded";
    }
    for (unsigned i = 0; i < scene->mNumMeshes && scene->mMeshes; ++i) {
        const aiMesh* in = scene->mMeshes[i];
        ofMesh mesh = meshOf(in);
        if (!mesh.hasVertices()) continue;
        const aiMaterial* m = in && scene->mMaterials && in->mMaterialIndex < scene->mNumMaterials
                                  ? scene->mMaterials[in->mMaterialIndex]
                                  : nullptr;
        meshes.push_back(std::move(mesh));
        // An empty directory becomes ".", since joining an empty string with "/wood.png" would
        // point at the root of the file system.
        materials.push_back(materialOf(m, directory.empty() ? "." : directory, source, missingTextures));
    }
    computeBounds();
    loadTextures();
    if (meshes.empty()) {
        ofLogError(moduleName) << "loadFromMemory(): " << source << " hold no mesh, nothing loaded";
        return false;
    }
    return true;
}

// Builds a temporary scene with one material for each mesh and exports it. Of the material only
// the diffuse colour is written, and vertex colours are not. Vertices go out in the model's space,
// without the transform of the node itself.
bool ofModel::save(const std::string& path) const {
    const std::string full = ofToDataPath(path, true);
    const std::string ext = lowerExtension(full);
    // These are the exporter's format names, which differ from the extension for glTF: "gltf2" and
    // "glb2" select version 2.0 as text and binary.
    const char* format = ext == "obj"    ? "obj"
                         : ext == "ply"  ? "ply"
                         : ext == "stl"  ? "stl"
                         : ext == "gltf" ? "gltf2"
                         : ext == "glb"  ? "glb2"
                                         : nullptr;
    if (!format) {
        ofLogError(moduleName) << "save(): \"" << path << "\": extension \"" << ext
                               << "\" is not obj, ply, stl, gltf or glb, nothing written";
        return false;
    }
    if (meshes.empty()) {
        ofLogError(moduleName) << "save(): \"" << path << "\": the model has no mesh, nothing written";
        return false;
    }
    // The scene owns and frees every array given to it.
    aiScene scene;
    scene.mRootNode = new aiNode();
    scene.mNumMeshes = static_cast<unsigned>(meshes.size());
    scene.mMeshes = new aiMesh*[meshes.size()];
    scene.mNumMaterials = static_cast<unsigned>(meshes.size());
    scene.mMaterials = new aiMaterial*[meshes.size()];
    // The root node refers to meshes by index. Exporters find the meshes to write through the node
    // tree, so each one has to be listed here.
    scene.mRootNode->mNumMeshes = scene.mNumMeshes;
    scene.mRootNode->mMeshes = new unsigned[meshes.size()];
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const ofMesh& in = meshes[i];
        const ofMaterial& mat = materials[i];
        auto* material = new aiMaterial();
        const aiColor4D diffuse(mat.getDiffuseColor().r, mat.getDiffuseColor().g, mat.getDiffuseColor().b,
                                mat.getDiffuseColor().a);
        material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        scene.mMaterials[i] = material;
        auto* out = new aiMesh();
        scene.mMeshes[i] = out;
        scene.mRootNode->mMeshes[i] = static_cast<unsigned>(i);
        out->mMaterialIndex = static_cast<unsigned>(i);
        const std::size_t n = in.getNumVertices();
        out->mNumVertices = static_cast<unsigned>(n);
        out->mVertices = new aiVector3D[n];
        for (std::size_t v = 0; v < n; ++v) {
            const ofVec3f& p = in.getVertices()[v];
            out->mVertices[v] = aiVector3D(p.x, p.y, p.z);
        }
        // Normals and texture coordinates are written only when there is one for each vertex,
        // because the scene's arrays have no length of their own and are read up to mNumVertices.
        if (in.getNumNormals() == n) {
            out->mNormals = new aiVector3D[n];
            for (std::size_t v = 0; v < n; ++v) {
                const ofVec3f& p = in.getNormals()[v];
                out->mNormals[v] = aiVector3D(p.x, p.y, p.z);
            }
        }
        if (in.getNumTexCoords() == n) {
            out->mTextureCoords[0] = new aiVector3D[n];
            out->mNumUVComponents[0] = 2;
            // Files keep v up; the model keeps it down.
            for (std::size_t v = 0; v < n; ++v) {
                const ofVec2f& t = in.getTexCoords()[v];
                // Undoes the flip made on loading: v = 0.25 is written as 0.75 and comes back as
                // 0.25.
                out->mTextureCoords[0][v] = aiVector3D(t.x, 1.f - t.y, 0.f);
            }
        }
        std::vector<ofIndexType> indices = in.getIndices();
        // A mesh without indices uses its vertices in order, while the exporter needs faces. Six
        // vertices get the indices 0 to 5, which make two triangles.
        if (indices.empty()) {
            indices.resize(n);
            for (std::size_t v = 0; v < n; ++v)
                indices[v] = static_cast<ofIndexType>(v);
        }
        const unsigned corners = in.getMode() == OF_PRIMITIVE_POINTS  ? 1
                                 : in.getMode() == OF_PRIMITIVE_LINES ? 2
                                                                      : 3;
        if (in.getMode() != OF_PRIMITIVE_TRIANGLES && corners == 3) {
            ofLogError(moduleName) << "save(): \"" << path << "\": mesh " << i
                                   << " is not made of triangles, lines or points, nothing written";
            return false;
        }
        out->mPrimitiveTypes = corners == 1   ? aiPrimitiveType_POINT
                               : corners == 2 ? aiPrimitiveType_LINE
                                              : aiPrimitiveType_TRIANGLE;
        // Whole division leaves out an unfinished primitive at the end: 7 indices of triangles
        // give 2 faces.
        out->mNumFaces = static_cast<unsigned>(indices.size() / corners);
        out->mFaces = new aiFace[out->mNumFaces];
        for (unsigned f = 0; f < out->mNumFaces; ++f) {
            out->mFaces[f].mNumIndices = corners;
            out->mFaces[f].mIndices = new unsigned[corners];
            for (unsigned k = 0; k < corners; ++k)
                out->mFaces[f].mIndices[k] = indices[f * corners + k];
        }
    }
    Assimp::Exporter exporter;
    if (exporter.Export(&scene, format, full) != AI_SUCCESS) {
        ofLogError(moduleName) << "save(): \"" << full
                               << "\" could not be written: " << exporter.GetErrorString();
        return false;
    }
    return true;
}
