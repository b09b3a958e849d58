/*
 * Loads models from disk or memory into matching lists of meshes, materials and textures, and
 * saves the meshes through Assimp's exporter. Both loaders check the extension and a glb's
 * lengths, then part ways: plyMesh() reads PLY in this process, while importModel() forks a child
 * for the other formats. The child runs importHere(), packs the result and writes it to a pipe;
 * the parent unpacks it, and adopt() logs its messages, takes over the lists and loads the
 * textures. Entry i of the meshes belongs to entry i of the materials throughout.
 */
#include "ofModel.h"

#include <assimp/BaseImporter.h>
#include <assimp/Exporter.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/importerdesc.h>
#include <assimp/scene.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include "of3dGraphicsFunctions.h"
#include "ofCurrentRenderer.h"
#include "ofFileUtils.h"
#include "ofGLLighting.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofModel";

// Gives what follows the last dot, in lower case: "a/Car.OBJ" gives "obj". A dot before the last
// slash belongs to a directory, so "v1.2/car" gives an empty string, which supported() refuses.
// The lambda takes an unsigned char because tolower() is undefined for most negative values.
std::string lowerExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool supported(const std::string& ext) {
    return ext == "obj" || ext == "ply" || ext == "stl" || ext == "gltf" || ext == "glb";
}

// The result is later joined to a texture's name with a slash, so it carries none at its end:
// "models/car.obj" gives "models" and "car.obj" gives ".". For "/car.obj" it is empty, and joining
// still leads to the root.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool fileExists(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

ofFloatColor colorOf(const aiMaterial* m, const char* key, unsigned int type, unsigned int index,
                     const ofFloatColor& fallback) {
    aiColor4D c;
    if (aiGetMaterialColor(m, key, type, index, &c) != AI_SUCCESS) return fallback;
    auto clamp = [](float v) { return std::isfinite(v) ? std::max(0.f, std::min(1.f, v)) : 0.f; };
    return {clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a)};
}

// What an import has to say, said by the process that asked for it.
using Entry = of::priv::ModelImported::Entry;

// Starts from the defaults of ofMaterial and replaces what the file states, so a null material
// gives plain defaults. Nothing is logged here, since this runs in the child: messages go to
// `entries` and absent texture files to `missing`, and adopt() logs and keeps them in the parent.
ofMaterial materialOf(const aiMaterial* m, const std::string& directory, const std::string& source,
                      std::vector<std::string>& missing, std::vector<Entry>& entries) {
    ofMaterial material;
    if (!m) return material;
    material.setAmbientColor(colorOf(m, AI_MATKEY_COLOR_AMBIENT, material.getAmbientColor()));
    material.setDiffuseColor(colorOf(m, AI_MATKEY_COLOR_DIFFUSE, material.getDiffuseColor()));
    material.setSpecularColor(colorOf(m, AI_MATKEY_COLOR_SPECULAR, material.getSpecularColor()));
    material.setEmissiveColor(colorOf(m, AI_MATKEY_COLOR_EMISSIVE, material.getEmissiveColor()));
    float shininess = 0.f;
    if (aiGetMaterialFloat(m, AI_MATKEY_SHININESS, &shininess) == AI_SUCCESS && std::isfinite(shininess)) {
        material.setShininess(std::max(0.f, std::min(128.f, shininess)));
    }
    aiString file;
    if (m->GetTextureCount(aiTextureType_DIFFUSE) > 0 &&
        m->GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS) {
        std::string name = file.C_Str();
        // Assimp names an embedded texture by a star and a number, such as "*0". There is no path
        // to look for, so this is a warning and does not count as missing.
        if (!name.empty() && name[0] == '*') {
            entries.push_back({OF_LOG_WARNING, "load(): " + source + ": embedded texture " + name +
                                                   " is not read, the mesh is drawn without it"});
            return material;
        }
        // With the model in "models", the name "tex\wood.png" resolves to "models/tex/wood.png". A
        // name that starts with a slash is absolute and is not joined to the directory.
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::string resolved = !name.empty() && name[0] == '/' ? name : directory + "/" + name;
        if (fileExists(resolved)) {
            material.setDiffuseTexturePath(resolved);
        } else {
            entries.push_back({OF_LOG_ERROR, "load(): " + source + ": texture \"" + name +
                                                 "\" not found at \"" + resolved +
                                                 "\", the mesh is drawn without it"});
            missing.push_back(resolved);
        }
    }
    return material;
}

// A null mesh or one without points comes back empty, and importHere() drops it. Assimp sizes
// normals, texture coordinates and colours by mNumVertices, so n serves for them all. Of the
// coordinate and colour sets the first is taken.
ofMesh meshOf(const aiMesh* in) {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    if (!in || in->mNumVertices == 0 || !in->mVertices) return mesh;
    const unsigned n = in->mNumVertices;
    auto& vertices = mesh.getVertices();
    vertices.resize(n);
    for (unsigned i = 0; i < n; ++i)
        vertices[i].set(in->mVertices[i].x, in->mVertices[i].y, in->mVertices[i].z);
    if (in->mNormals) {
        auto& normals = mesh.getNormals();
        normals.resize(n);
        for (unsigned i = 0; i < n; ++i)
            normals[i].set(in->mNormals[i].x, in->mNormals[i].y, in->mNormals[i].z);
    }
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
    if (in->mPrimitiveTypes == aiPrimitiveType_POINT) corners = 1;
    if (in->mPrimitiveTypes == aiPrimitiveType_LINE) corners = 2;
    mesh.setMode(corners == 1   ? OF_PRIMITIVE_POINTS
                 : corners == 2 ? OF_PRIMITIVE_LINES
                                : OF_PRIMITIVE_TRIANGLES);
    auto& indices = mesh.getIndices();
    indices.reserve(std::size_t(in->mNumFaces) * corners);
    for (unsigned f = 0; f < in->mNumFaces && in->mFaces; ++f) {
        const aiFace& face = in->mFaces[f];
        // A face goes in whole or not at all: leaving out a single corner would shift those after
        // it and make wrong triangles of the rest. With n = 4 the face 0, 1, 4 is skipped, because
        // the last vertex is 3.
        if (face.mNumIndices != corners || !face.mIndices) continue;
        bool inside = true;
        for (unsigned k = 0; k < corners; ++k)
            inside = inside && face.mIndices[k] < n;
        if (!inside) continue;
        indices.insert(indices.end(), face.mIndices, face.mIndices + corners);
    }
    return mesh;
}

// Every file the importer opens goes through here: the model given in memory
// under a name of its own, the rest read whole from disk. Material libraries
// are checked on the way: the importer crashes on a texture map that comes
// before the first material (a null material), and in a model read from
// memory it took the model's own bytes for a missing library.
class ModelFiles : public Assimp::IOSystem {
public:
    // An empty memoryName means that files come from disk alone. The memory is not copied, so it
    // has to outlive the streams opened on it.
    ModelFiles(std::string memoryName = "", const void* data = nullptr, std::size_t size = 0)
        : memoryName(std::move(memoryName)), memory(static_cast<const std::uint8_t*>(data)),
          memorySize(size) {}

    // NOTE: the importer leaves some streams open (a glTF's buffers on some faults) and deletes
    // others itself instead of closing them; what is left goes with the importer.
    ~ModelFiles() override {
        // Deleting a stream takes it out of the set through ~Stream(), which is what ends this
        // loop; a range-for would stand on an element that is being erased.
        while (!streams.empty())
            delete *streams.begin();
    }
    bool Exists(const char* file) const override {
        return (!memoryName.empty() && memoryName == file) || fileExists(file);
    }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (std::strchr(mode, 'w') || std::strchr(mode, 'a')) return nullptr;
        const bool inMemory = !memoryName.empty() && memoryName == file;
        std::string bytes;
        if (inMemory) {
            // Handed out without a copy, and with own = false so that the stream does not free the
            // caller's memory.
            if (lowerExtension(file) != "mtl") return new Stream(*this, memory, memorySize, false);
            bytes.assign(reinterpret_cast<const char*>(memory), memorySize);
        } else {
            std::ifstream in(file, std::ios::binary);
            if (!in) return nullptr;
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (lowerExtension(file) == "mtl") bytes = checkedMaterials(file, bytes);
        // The stream owns this copy and frees it with delete[]. The spare byte keeps the
        // allocation from being empty when the file is.
        auto* copy = new std::uint8_t[bytes.size() + 1];
        std::memcpy(copy, bytes.data(), bytes.size());
        return new Stream(*this, copy, bytes.size(), true);
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

    // What the checks left out, for the log once the import is over.
    std::vector<std::string> notes;

private:
    // Statements before the first newmtl belong to no material and are left out.
    std::string checkedMaterials(const char* file, const std::string& text) {
        // Goes line by line until `at` stands on the first newmtl, and returns the text from
        // there. The lines "map_Kd a.png", "# wood" and "newmtl wood" give dropped = 1, as
        // comments and blank lines are not counted. Without a newmtl the walk reaches the end and
        // the result is empty.
        std::size_t at = 0, dropped = 0;
        while (at < text.size()) {
            std::size_t start = text.find_first_not_of(" \t\r\n", at);
            if (start == std::string::npos) {
                at = text.size();
                break;
            }
            if (text.compare(start, 6, "newmtl") == 0) {
                at = start;
                break;
            }
            const std::size_t eol = text.find('\n', start);
            at = eol == std::string::npos ? text.size() : eol + 1;
            if (text[start] != '#') ++dropped;
        }
        if (dropped > 0) {
            notes.push_back("material library \"" + std::string(file) + "\": " + std::to_string(dropped) +
                            " statement" + (dropped == 1 ? "" : "s") +
                            " before the first newmtl belong to no material and are ignored");
        }
        return text.substr(at);
    }

    // A stream that leaves the list of open ones however it is deleted.
    struct Stream : Assimp::MemoryIOStream {
        Stream(ModelFiles& owner, const std::uint8_t* data, std::size_t size, bool own)
            : Assimp::MemoryIOStream(data, size, own), owner(owner) {
            owner.streams.insert(this);
        }
        ~Stream() override { owner.streams.erase(this); }
        ModelFiles& owner;
    };

    std::set<Stream*> streams;
    std::string memoryName;
    const std::uint8_t* memory;
    std::size_t memorySize;
};

// Leaves the importer only the readers of the file's extension. It picks a reader by the content as
// well, and so reached its PLY reader (which hangs and crashes on malformed files) and dozens of
// formats nobody asked for through a .gltf or .obj. The readers taken out are the caller's to free.
std::vector<std::unique_ptr<Assimp::BaseImporter>> keepReadersOf(Assimp::Importer& importer,
                                                                 const std::string& ext) {
    // The readers are gathered first and taken out afterwards, since unregistering one shifts the
    // indices GetImporter() goes by. mFileExtensions is a list parted by spaces: "gltf glb" gives
    // two words, so for the extension "glb" that reader stays.
    std::vector<Assimp::BaseImporter*> others;
    for (std::size_t i = 0; i < importer.GetImporterCount(); ++i) {
        const aiImporterDesc* info = importer.GetImporterInfo(i);
        std::istringstream extensions(info && info->mFileExtensions ? info->mFileExtensions : "");
        bool reads = false;
        for (std::string e; extensions >> e;)
            reads = reads || e == ext;
        if (!reads) others.push_back(importer.GetImporter(i));
    }
    std::vector<std::unique_ptr<Assimp::BaseImporter>> removed;
    for (Assimp::BaseImporter* reader : others) {
        // UnregisterLoader() gives up the reader without freeing it, so a unique_ptr holds it from
        // here on.
        if (reader && importer.UnregisterLoader(reader) == AI_SUCCESS) removed.emplace_back(reader);
    }
    return removed;
}

// The importer allocates what a binary glTF's header and chunks claim before it reads them (4 GB
// for a corrupt length), so the lengths are checked against the bytes the file holds first.
// `read(offset, bytes, into)` gives the file's bytes; false past its end.
template <typename Read> bool plausibleGlb(std::size_t size, Read read, std::string& why) {
    // The header takes 12 bytes: the magic, a version that is not looked at here, and the total
    // length at byte 8.
    unsigned char head[12];
    if (size < 12 || !read(0, 12, head) || std::memcmp(head, "glTF", 4) != 0) {
        why = "it is not a binary glTF file (no glTF header)";
        return false;
    }
    // The format is little-endian, and building the number by shifts works on any host. The bytes
    // 20, 1, 0, 0 make 20 + 256 = 276.
    auto word = [](const unsigned char* b) {
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
               std::uint32_t(b[3]) << 24;
    };
    const std::uint64_t length = word(head + 8);
    if (length > size) {
        why = "its header claims " + std::to_string(length) + " bytes, more than the " +
              std::to_string(size) + " it holds";
        return false;
    }
    // Steps from chunk to chunk by their stated lengths. With length = 100 the chunk at 12 may
    // claim at most 100 - 12 - 8 = 80 bytes; `at` then becomes 100 and the loop ends. The
    // condition at + 8 <= length keeps that subtraction from wrapping below 0.
    for (std::uint64_t at = 12; at + 8 <= length;) {
        unsigned char chunk[8];
        if (!read(at, 8, chunk)) break;
        const std::uint64_t bytes = word(chunk);
        if (bytes > length - at - 8) {
            why = "its chunk at byte " + std::to_string(at) + " claims " + std::to_string(bytes) +
                  " bytes, more than the " + std::to_string(length - at - 8) + " left";
            return false;
        }
        at += 8 + bytes;
    }
    return true;
}

// A point at NaN or infinity has no place in the scene: it would spread into
// the bounds, the normals and every camera fitted to them. Such a file is refused.
bool finitePoints(const aiScene* scene, std::string& why) {
    for (unsigned i = 0; i < scene->mNumMeshes && scene->mMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        if (!m || !m->mVertices) continue;
        for (unsigned v = 0; v < m->mNumVertices; ++v) {
            const aiVector3D& p = m->mVertices[v];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                std::ostringstream out;
                out << "vertex " << v << " of mesh " << i << " is not a finite point (" << p.x << ", " << p.y
                    << ", " << p.z << ")";
                why = out.str();
                return false;
            }
        }
    }
    return true;
}

// PLY goes through the mesh's own reader, never the importer: the importer
// crashes and loops forever on malformed PLY, and the reader checks every
// count and index against the bytes the file holds. The model keeps what the
// importer would have made: normals made smooth where the file has none, v
// pointing down, points where the file has no faces.
bool plyMesh(std::istream& in, const std::string& name, ofMesh& mesh, std::string& why) {
    if (!of::priv::readPly(in, name, mesh, why)) return false;
    if (!mesh.hasVertices()) {
        why = "it holds no vertex";
        return false;
    }
    // Normals are made just for a mesh with indices, as loose points have no faces to take them
    // from.
    if (!mesh.hasIndices()) {
        mesh.setMode(OF_PRIMITIVE_POINTS);
    } else if (!mesh.hasNormals()) {
        mesh.smoothNormals();
    }
    // A v of 0.25 counted from the bottom becomes 0.75 counted from the top; save() turns it back
    // the same way.
    for (ofVec2f& t : mesh.getTexCoords())
        t.y = 1.f - t.y;
    return true;
}

} // namespace

// The importer's work, in whichever process runs it.
of::priv::ModelImported importHere(const of::priv::ModelImport& r) {
    of::priv::ModelImported out;
    Assimp::Importer importer;
    // Declared after the importer, so the removed readers are freed before it.
    const auto removed = keepReadersOf(importer, r.ext);
    auto* files = r.data ? new ModelFiles(r.file, r.data, r.size) : new ModelFiles();
    // The importer owns `files` from here and deletes it in its own destructor, so there is no
    // delete here and the notes have to be read while the importer lives.
    importer.SetIOHandler(files);
    const aiScene* scene = importer.ReadFile(r.file, of::priv::modelImportFlags());
    for (const std::string& note : files->notes)
        out.entries.push_back({OF_LOG_WARNING, r.who + ": " + note});
    if (!scene) {
        out.entries.push_back({OF_LOG_ERROR, r.who + " could not be read: " + importer.GetErrorString()});
        return out;
    }
    std::string why;
    if (!finitePoints(scene, why)) {
        out.entries.push_back({OF_LOG_ERROR, r.who + " could not be read: " + why + ", nothing loaded"});
        return out;
    }
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) {
        out.entries.push_back({OF_LOG_WARNING, r.who + (r.plural ? " are" : " is") +
                                                   " incomplete, keeping the parts that loaded"});
    }
    for (unsigned i = 0; i < scene->mNumMeshes && scene->mMeshes; ++i) {
        const aiMesh* in = scene->mMeshes[i];
        ofMesh mesh = meshOf(in);
        if (!mesh.hasVertices()) continue;
        // A material index past the end gives null, from which materialOf() makes a default
        // material. Mesh and material are pushed together, and a mesh without vertices pushes
        // neither, which keeps the two lists in step.
        const aiMaterial* m = in && scene->mMaterials && in->mMaterialIndex < scene->mNumMaterials
                                  ? scene->mMaterials[in->mMaterialIndex]
                                  : nullptr;
        out.meshes.push_back(std::move(mesh));
        out.materials.push_back(materialOf(m, r.directory, r.source, out.missing, out.entries));
    }
    // Set last, because adopt() takes the meshes over by this flag; after an early return above it
    // has just the messages to log.
    out.read = true;
    return out;
}

// The import as bytes through a pipe, from the child that ran it.
class Packer {
public:
    std::string bytes;
    // Numbers keep the host's byte order and layout, since the reader is the process this one was
    // forked from. A count goes ahead of the data: text("abc") takes 8 + 3 = 11 bytes and a colour
    // 8 + 4 * 4 = 24.
    void word(std::uint64_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void text(const std::string& t) {
        word(t.size());
        bytes += t;
    }
    // Copies the elements as raw memory, so T has to be a plain value type without pointers.
    template <typename T> void array(const std::vector<T>& v) {
        word(v.size());
        if (!v.empty()) bytes.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
    void color(const ofFloatColor& c) { array(std::vector<float>{c.r, c.g, c.b, c.a}); }
};

// Reads back what Packer wrote, in the same order. A length is checked against the bytes left
// before anything of that size is allocated. The first failure clears `ok` for good and later
// reads give zeros or defaults, so unpack() can run on and ask once at the end. The string is held
// by reference and has to outlive this object.
class Unpacker {
public:
    explicit Unpacker(const std::string& bytes) : bytes(bytes) {}
    bool ok = true;
    std::uint64_t word() {
        std::uint64_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    std::string text() {
        const std::uint64_t n = word();
        if (!ok || n > bytes.size() - at) return fail(), std::string();
        std::string t = bytes.substr(at, n);
        at += n;
        return t;
    }
    template <typename T> std::vector<T> array() {
        const std::uint64_t n = word();
        // Dividing what is left avoids the product n * sizeof(T), which a huge count could wrap.
        // With 24 bytes left and elements of 12 bytes, n may be 2 at most.
        if (!ok || n > (bytes.size() - at) / sizeof(T)) return fail(), std::vector<T>();
        std::vector<T> v(n);
        take(v.data(), n * sizeof(T));
        return v;
    }
    ofFloatColor color() {
        const std::vector<float> c = array<float>();
        return c.size() == 4 ? ofFloatColor(c[0], c[1], c[2], c[3]) : (fail(), ofFloatColor());
    }

private:
    void fail() { ok = false; }
    void take(void* into, std::size_t n) {
        if (!ok || n > bytes.size() - at) return fail();
        // An empty vector may have a null data(), which memcpy() must not be given even for 0
        // bytes.
        if (n == 0) return;
        std::memcpy(into, bytes.data() + at, n);
        at += n;
    }
    const std::string& bytes;
    std::size_t at = 0;
};

// The order of these calls is the format: the read flag, messages, missing files, then each mesh
// followed by its material. unpack() has to follow any change made here. A texture travels as its
// path, since the images are loaded later, in the parent.
std::string pack(const of::priv::ModelImported& m) {
    Packer p;
    p.word(m.read);
    p.word(m.entries.size());
    for (const Entry& e : m.entries) {
        p.word(static_cast<std::uint64_t>(e.level));
        p.text(e.message);
    }
    p.word(m.missing.size());
    for (const std::string& file : m.missing)
        p.text(file);
    p.word(m.meshes.size());
    for (std::size_t i = 0; i < m.meshes.size(); ++i) {
        const ofMesh& mesh = m.meshes[i];
        p.word(static_cast<std::uint64_t>(mesh.getMode()));
        p.array(mesh.getVertices());
        p.array(mesh.getNormals());
        p.array(mesh.getTexCoords());
        p.array(mesh.getColors());
        p.array(mesh.getIndices());
        const ofMaterial& mat = m.materials[i];
        p.color(mat.getAmbientColor());
        p.color(mat.getDiffuseColor());
        p.color(mat.getSpecularColor());
        p.color(mat.getEmissiveColor());
        // An array of one carries the float's bits as they are, where word() would cut off the
        // fraction.
        p.array(std::vector<float>{mat.getShininess()});
        p.text(mat.getDiffuseTexturePath());
    }
    return p.bytes;
}

bool unpack(const std::string& bytes, of::priv::ModelImported& m) {
    Unpacker u(bytes);
    m.read = u.word() != 0;
    // The test of u.ok ends the loop once the bytes run out; with a damaged, huge count it would
    // otherwise go on adding empty entries. The two loops below rely on it too.
    for (std::uint64_t n = u.word(); u.ok && n > 0; --n) {
        const auto level = static_cast<ofLogLevel>(u.word());
        m.entries.push_back({level, u.text()});
    }
    for (std::uint64_t n = u.word(); u.ok && n > 0; --n)
        m.missing.push_back(u.text());
    for (std::uint64_t n = u.word(); u.ok && n > 0; --n) {
        ofMesh mesh(static_cast<ofPrimitiveMode>(u.word()));
        mesh.getVertices() = u.array<ofVec3f>();
        mesh.getNormals() = u.array<ofVec3f>();
        mesh.getTexCoords() = u.array<ofVec2f>();
        mesh.getColors() = u.array<ofFloatColor>();
        mesh.getIndices() = u.array<ofIndexType>();
        ofMaterial mat;
        mat.setAmbientColor(u.color());
        mat.setDiffuseColor(u.color());
        mat.setSpecularColor(u.color());
        mat.setEmissiveColor(u.color());
        const std::vector<float> shininess = u.array<float>();
        if (shininess.size() == 1) mat.setShininess(shininess[0]);
        mat.setDiffuseTexturePath(u.text());
        m.meshes.push_back(std::move(mesh));
        m.materials.push_back(std::move(mat));
    }
    return u.ok;
}

namespace of {
namespace priv {

// importHere() and meshOf() build on these. PreTransformVertices works the node transforms into
// the points, so meshes are taken from the scene without walking its nodes. Triangulate and
// SortByPType leave one kind of primitive in a mesh, GenSmoothNormals fills in normals where there
// are none, and FlipUVs makes v point down, as plyMesh() does.
unsigned int modelImportFlags() {
    return aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
           aiProcess_PreTransformVertices | aiProcess_SortByPType | aiProcess_FlipUVs |
           aiProcess_ValidateDataStructure;
}

// NOTE: the importer crashes and hangs on malformed files in ways no check beforehand can foresee
// (its glTF reader follows null pointers of a damaged file), so it runs in a child process of its
// own: a crash or a hang there is an error entry here, and a hang ends after importTimeout.
ModelImported importModel(const ModelImport& request) {
    ModelImported out;
    const std::string who = request.who;
    // Starts over from an empty result, so nothing gathered before the failure stays beside the
    // error.
    auto failed = [&](const std::string& why) {
        out = ModelImported();
        out.entries.push_back({OF_LOG_ERROR, who + " could not be read: " + why + ", nothing loaded"});
        return out;
    };
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return failed(std::string("no pipe to the importer: ") + std::strerror(errno));
    // Output still waiting in stdio buffers would be copied into the child and could be written
    // twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return failed(std::string("the importer could not be started: ") + std::strerror(errno));
    }
    if (child == 0) {
        close(fds[0]);
        // fork() gave the child a copy of the memory, so request.data can be used here as it is
        // and the request need not be sent.
        const std::string bytes = pack(importHere(request));
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // A pipe may take fewer bytes than offered, so the rest is offered again from `sent`
            // on.
            const ssize_t n = write(fds[1], bytes.data() + sent, bytes.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(1);
            sent += static_cast<std::size_t>(n);
        }
        // No destructors, no exit handlers: they are the parent's.
        _exit(0);
    }
    // The parent's own writing end has to go first: while it is open, read() does not report the
    // end of the pipe after the child is done, and the loop would run into the timeout.
    close(fds[1]);
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + importTimeout();
    bool timedOut = false;
    // Reads while the child is still writing. Waiting for its exit first would hang on a result
    // larger than the pipe holds, with the child blocked in write(). The deadline is fixed once
    // and the time left is worked out anew in each round, so bytes that trickle in do not extend
    // it.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[65536];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // Without the kill, waitpid() would wait for a child that may hang for good. The wait itself
    // is needed in either case, to collect the status and leave no zombie.
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Asked before the signal test, as a child killed for the timeout ended by SIGKILL and would
    // be reported as a crash.
    if (timedOut) {
        // 60000 is told as "60 s" and 1500 as "1500 ms".
        const long long ms = importTimeout().count();
        return failed("the importer did not finish within " +
                      (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms"));
    }
    if (WIFSIGNALED(status)) {
        return failed("the importer crashed on it (signal " + std::to_string(WTERMSIG(status)) + ", " +
                      strsignal(WTERMSIG(status)) + ")");
    }
    // A sanitizer catches the crash itself and ends the child with a status instead.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        return failed("the importer crashed on it (it ended with status " +
                      std::to_string(WEXITSTATUS(status)) + ")");
    }
    if (!unpack(bytes, out)) {
        return failed("the importer ended without a whole result");
    }
    return out;
}

// Returned by reference, so that assigning to it changes the limit for later imports.
// importModel() reads it for the deadline and again for its message.
std::chrono::milliseconds& importTimeout() {
    static std::chrono::milliseconds timeout{60000};
    return timeout;
}

} // namespace priv
} // namespace of

void ofModel::loadTextures() {
    textures.assign(meshes.size(), nullptr);
    // Meshes sharing a file share its image.
    std::vector<std::pair<std::string, std::shared_ptr<ofImage>>> loaded;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::string& file = materials[i].getDiffuseTexturePath();
        if (file.empty()) continue;
        // When two meshes name the same image and it decodes, the second gets the pointer stored
        // for the first, and the file is read once.
        auto known =
            std::find_if(loaded.begin(), loaded.end(), [&](const auto& l) { return l.first == file; });
        if (known != loaded.end()) {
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

// The checks go from cheap to costly: extension, opening the file, the lengths of a glb, then the
// reading itself. clear() comes before them all, so it has run even when the call returns false.
bool ofModel::load(const std::string& path) {
    clear();
    const std::string full = ofToDataPath(path, true);
    const std::string ext = lowerExtension(full);
    if (!supported(ext)) {
        ofLogError(moduleName) << "load(): \"" << path
                               << "\" is not an OBJ, PLY, STL or glTF file (extension \"" << ext
                               << "\"), nothing loaded";
        return false;
    }
    std::ifstream file(full, std::ios::binary);
    if (!file) {
        ofLogError(moduleName) << "load(): cannot open \"" << full << "\", nothing loaded";
        return false;
    }
    if (ext == "glb") {
        file.seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(std::max<std::streamoff>(0, file.tellg()));
        auto read = [&file](std::uint64_t at, std::size_t bytes, unsigned char* into) {
            // A read past the end leaves the stream in a failed state, in which the next seek and
            // read would fail as well.
            file.clear();
            file.seekg(static_cast<std::streamoff>(at));
            return static_cast<bool>(
                file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(bytes)));
        };
        std::string why;
        if (!plausibleGlb(size, read, why)) {
            ofLogError(moduleName) << "load(): \"" << full << "\" could not be read: " << why;
            return false;
        }
    }
    if (ext == "ply") {
        ofMesh mesh;
        std::string why;
        if (!plyMesh(file, full, mesh, why)) {
            ofLogError(moduleName) << "load(): \"" << full << "\" could not be read: " << why;
            return false;
        }
        addMesh(mesh);
        return true;
    }
    of::priv::ModelImport request;
    request.file = full;
    request.ext = ext;
    request.directory = directoryOf(full);
    request.who = "load(): \"" + full + "\"";
    request.source = "\"" + full + "\"";
    return adopt(of::priv::importModel(request), "load(): \"" + full + "\" holds no mesh, nothing loaded");
}

// `extension` comes without a dot, in upper or lower case: "OBJ" is taken, ".obj" is refused.
// `data` has to stay valid until the call returns, as the import reads it in place.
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
    if (ext == "glb") {
        const auto* bytes = static_cast<const unsigned char*>(data);
        auto read = [&](std::uint64_t at, std::size_t count, unsigned char* into) {
            if (at + count > size) return false;
            std::memcpy(into, bytes + at, count);
            return true;
        };
        std::string why;
        if (!plausibleGlb(size, read, why)) {
            ofLogError(moduleName) << "loadFromMemory(): " << size
                                   << " bytes of glb could not be read: " << why;
            return false;
        }
    }
    if (ext == "ply") {
        std::istringstream in(std::string(static_cast<const char*>(data), size), std::ios::binary);
        ofMesh mesh;
        std::string why;
        if (!plyMesh(in, std::to_string(size) + " bytes of ply", mesh, why)) {
            ofLogError(moduleName) << "loadFromMemory(): " << size
                                   << " bytes of ply could not be read: " << why;
            return false;
        }
        addMesh(mesh);
        return true;
    }
    // Read as a file of its own name in `directory`, so that what it refers to is found there.
    of::priv::ModelImport request;
    request.directory = directory.empty() ? "." : directory;
    // ModelFiles compares names exactly, so this name leads Open() to the memory, while a
    // "wood.mtl" that an obj refers to is looked for on disk beside it. The extension has to be
    // part of the name, because the importer picks its reader by it.
    request.file = request.directory + "/(model in memory)." + ext;
    request.data = data;
    request.size = size;
    request.ext = ext;
    request.who = "loadFromMemory(): " + std::to_string(size) + " bytes of " + ext;
    request.source = std::to_string(size) + " bytes of " + ext;
    request.plural = true;
    return adopt(of::priv::importModel(request),
                 "loadFromMemory(): " + request.source + " hold no mesh, nothing loaded");
}

// Messages are logged first, as a failed import brings nothing else. Meshes and materials have to
// be in place before loadTextures(), which goes through both, and so does missingTextures:
// loadTextures() appends the files it cannot decode, and a later assignment would lose them.
bool ofModel::adopt(of::priv::ModelImported imported, const std::string& noMesh) {
    for (const of::priv::ModelImported::Entry& e : imported.entries) {
        if (e.level == OF_LOG_ERROR) {
            ofLogError(moduleName) << e.message;
        } else {
            ofLogWarning(moduleName) << e.message;
        }
    }
    if (!imported.read) return false;
    meshes = std::move(imported.meshes);
    materials = std::move(imported.materials);
    missingTextures = std::move(imported.missing);
    computeBounds();
    loadTextures();
    if (meshes.empty()) {
        ofLogError(moduleName) << noMesh;
        return false;
    }
    return true;
}

bool ofModel::save(const std::string& path) const {
    const std::string full = ofToDataPath(path, true);
    const std::string ext = lowerExtension(full);
    // The exporter goes by format names and not by extensions, so gltf and glb are asked for as
    // "gltf2" and "glb2".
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
    scene.mRootNode->mNumMeshes = scene.mNumMeshes;
    scene.mRootNode->mMeshes = new unsigned[meshes.size()];
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const ofMesh& in = meshes[i];
        const ofMaterial& mat = materials[i];
        auto* material = new aiMaterial();
        const aiColor4D diffuse(mat.getDiffuseColor().r, mat.getDiffuseColor().g, mat.getDiffuseColor().b,
                                mat.getDiffuseColor().a);
        // Of the material, the diffuse colour is what goes into the scene.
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
        // Assimp keeps one count for all arrays of a mesh, so normals go along just when there is
        // one for each vertex. The texture coordinates below pass the same test.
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
                out->mTextureCoords[0][v] = aiVector3D(t.x, 1.f - t.y, 0.f);
            }
        }
        // Without indices the vertices count in their own order, so 0, 1, 2 and so on stand in: 6
        // vertices make the triangles 0 1 2 and 3 4 5.
        std::vector<ofIndexType> indices = in.getIndices();
        if (indices.empty()) {
            indices.resize(n);
            for (std::size_t v = 0; v < n; ++v)
                indices[v] = static_cast<ofIndexType>(v);
        }
        // Strips, fans and other modes land on 3 as well, which is why the next test looks at the
        // mode again.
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
        // Whole division: 7 indices at 3 corners make 2 faces, and the seventh is not used.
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
