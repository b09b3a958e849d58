/*
 * Holds the work of a mesh: checked element access, joining and merging, normals, bounds, PLY
 * saving and loading, and handing the arrays to the renderer. Vertices, normals, colours, texture
 * coordinates and indices are parallel arrays, and an attribute counts as present when it has one
 * entry per vertex. Strips and fans are first flattened to index triples by triangleList, which
 * normals, saving and wireframes share; isDrawable has to pass before that, because the triples
 * are used as subscripts unchecked. Loading parses into a separate mesh and assigns it at the end.
 * Drawing goes from draw through drawMesh and meshRun, which describes the arrays by pointer for
 * the renderer.
 */
#include "ofMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofFileUtils.h"
#include "ofLog.h"

namespace {
const char* const moduleName = "ofMesh";

// Answers a value-initialised T for a bad index after logging it, so a getter has something to
// return on every path. With 3 elements, index 3 is already out of range.
template <class T> T at(const std::vector<T>& v, std::size_t i, const char* what) {
    if (i >= v.size()) {
        ofLogError(moduleName) << "get" << what << "(): index " << i << " out of range (" << v.size() << ")";
        return T();
    }
    return v[i];
}

// Replaces an existing element and does not grow the array: an index equal to the size is refused,
// not appended.
template <class T> void setAt(std::vector<T>& v, std::size_t i, const T& value, const char* what) {
    if (i >= v.size()) {
        ofLogError(moduleName) << "set" << what << "(): index " << i << " out of range (" << v.size()
                               << "), ignored";
        return;
    }
    v[i] = value;
}

// The modes triangleList can split into triples; for other modes it gives an empty list, so
// callers ask here first where they need to tell the two apart.
bool isTriangleMode(ofPrimitiveMode m) {
    return m == OF_PRIMITIVE_TRIANGLES || m == OF_PRIMITIVE_TRIANGLE_STRIP || m == OF_PRIMITIVE_TRIANGLE_FAN;
}

// The triangles of a triangle mode as index triples, in the mesh's winding.
std::vector<ofIndexType> triangleList(const ofMesh& mesh) {
    // Counts indices where there are some and vertices otherwise; idx hides the difference, so an
    // unindexed mesh reads as 0, 1, 2 and so on. Nothing here checks indices against the vertex
    // count; callers run isDrawable before using the result.
    const std::size_t n = mesh.hasIndices() ? mesh.getNumIndices() : mesh.getNumVertices();
    auto idx = [&](std::size_t i) {
        return mesh.hasIndices() ? mesh.getIndices()[i] : static_cast<ofIndexType>(i);
    };
    std::vector<ofIndexType> tris;
    switch (mesh.getMode()) {
    case OF_PRIMITIVE_TRIANGLES:
        // An incomplete last triple is left out: 7 entries give 2 triangles. Adding to i rather
        // than subtracting from n keeps the unsigned count from wrapping when n is below 2.
        for (std::size_t i = 0; i + 2 < n; i += 3) {
            tris.insert(tris.end(), {idx(i), idx(i + 1), idx(i + 2)});
        }
        break;
    case OF_PRIMITIVE_TRIANGLE_STRIP:
        // A strip turns its winding with each step, so odd triangles swap their first two corners
        // to face the same way. Entries 0 to 4 give (0,1,2), (2,1,3), (2,3,4).
        for (std::size_t i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0) {
                tris.insert(tris.end(), {idx(i), idx(i + 1), idx(i + 2)});
            } else {
                tris.insert(tris.end(), {idx(i + 1), idx(i), idx(i + 2)});
            }
        }
        break;
    case OF_PRIMITIVE_TRIANGLE_FAN:
        // All triangles share the first entry: five entries give (0,1,2), (0,2,3), (0,3,4).
        for (std::size_t i = 1; i + 1 < n; ++i) {
            tris.insert(tris.end(), {idx(0), idx(i), idx(i + 1)});
        }
        break;
    default:
        break;
    }
    return tris;
}

// Also strips the carriage return that getline leaves on files with Windows line ends. A string of
// blanks alone comes out empty, since both searches then find nothing.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
} // namespace

// One counter serves all meshes, so two calls do not get the same number, even from different
// threads. The first number handed out is 1.
std::uint64_t ofMesh::nextRevision() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

ofVec3f ofMesh::getVertex(std::size_t i) const {
    return at(vertices, i, "Vertex");
}
ofVec3f ofMesh::getNormal(std::size_t i) const {
    return at(normals, i, "Normal");
}
ofFloatColor ofMesh::getColor(std::size_t i) const {
    return at(colors, i, "Color");
}
ofVec2f ofMesh::getTexCoord(std::size_t i) const {
    return at(texCoords, i, "TexCoord");
}
ofIndexType ofMesh::getIndex(std::size_t i) const {
    return at(indices, i, "Index");
}
// The array is marked before the index is checked, so a refused index counts as a touch too. The
// other setters work the same way.
void ofMesh::setVertex(std::size_t i, const ofVec3f& v) {
    touch(VERTICES);
    setAt(vertices, i, v, "Vertex");
}
void ofMesh::setNormal(std::size_t i, const ofVec3f& n) {
    touch(NORMALS);
    setAt(normals, i, n, "Normal");
}
void ofMesh::setColor(std::size_t i, const ofFloatColor& c) {
    touch(COLORS);
    setAt(colors, i, c, "Color");
}
void ofMesh::setTexCoord(std::size_t i, const ofVec2f& t) {
    touch(TEXCOORDS);
    setAt(texCoords, i, t, "TexCoord");
}
void ofMesh::setIndex(std::size_t i, ofIndexType v) {
    touch(INDICES);
    setAt(indices, i, v, "Index");
}

// Puts the other mesh's vertices after this one's and shifts its indices to match. The mode of
// this mesh stays, and the other's mode is not consulted.
void ofMesh::append(const ofMesh& other) {
    touchAll();
    // Taken before anything grows: it is both the length the old attributes are padded to and the
    // offset of the new indices.
    const std::size_t base = vertices.size();
    // Keeps an attribute parallel to the joined vertices when just one side has it. With 3
    // vertices without colours here and 2 coloured ones there, the result is 3 fill colours
    // followed by the 2 given. An attribute that neither side has stays empty.
    auto pad = [&](auto& mine, const auto& theirs, auto fill) {
        if (mine.empty() && theirs.empty()) {
            return;
        }
        mine.resize(base, fill);
        mine.insert(mine.end(), theirs.begin(), theirs.end());
        mine.resize(base + other.vertices.size(), fill);
    };
    pad(normals, other.normals, ofVec3f());
    // Opaque white leaves the look of uncoloured vertices unchanged where colours multiply, which
    // black would not.
    pad(colors, other.colors, ofFloatColor(1, 1, 1, 1));
    pad(texCoords, other.texCoords, ofVec2f());
    // If one side is indexed, the other needs indices too, or its vertices would drop out of the
    // index list. It gets a plain running sequence. With a base of 4, the other mesh's 0, 2, 1
    // become 4, 6, 5.
    if (!indices.empty() || !other.indices.empty()) {
        if (indices.empty()) {
            for (std::size_t i = 0; i < base; ++i) {
                indices.push_back(static_cast<ofIndexType>(i));
            }
        }
        if (other.indices.empty()) {
            for (std::size_t i = 0; i < other.vertices.size(); ++i) {
                indices.push_back(static_cast<ofIndexType>(base + i));
            }
        } else {
            for (ofIndexType i : other.indices) {
                indices.push_back(static_cast<ofIndexType>(base + i));
            }
        }
    }
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
}

// Joins vertices that agree exactly in position and in each complete attribute, without a
// tolerance, and returns how many went. The first of each group stays and the order of the
// survivors is kept. Vertices A, B, A, C become A, B, C with the remap 0, 1, 0, 2, and the result
// is 1.
std::size_t ofMesh::mergeDuplicateVertices() {
    touchAll();
    const std::size_t n = vertices.size();
    // An attribute whose length differs from the vertex count cannot be matched to vertices, so it
    // takes no part in the comparison and is left as it is.
    const bool hasN = normals.size() == n, hasC = colors.size() == n, hasT = texCoords.size() == n;
    using Key = std::vector<float>;
    std::map<Key, ofIndexType> seen;
    std::vector<ofIndexType> remap(n);
    std::vector<ofVec3f> nv, nn;
    std::vector<ofFloatColor> nc;
    std::vector<ofVec2f> nt;
    for (std::size_t i = 0; i < n; ++i) {
        // The same attributes go in for each vertex, so all keys have equal length and equal
        // meaning per position. A corner with the same place but another normal or texture
        // coordinate therefore stays separate.
        Key key{vertices[i].x, vertices[i].y, vertices[i].z};
        if (hasN) key.insert(key.end(), {normals[i].x, normals[i].y, normals[i].z});
        if (hasC) key.insert(key.end(), {colors[i].r, colors[i].g, colors[i].b, colors[i].a});
        if (hasT) key.insert(key.end(), {texCoords[i].x, texCoords[i].y});
        // The size of nv is the place this vertex will get if it is new; if the key is known,
        // emplace keeps the earlier entry and its index.
        auto [it, added] = seen.emplace(key, static_cast<ofIndexType>(nv.size()));
        if (added) {
            nv.push_back(vertices[i]);
            if (hasN) nn.push_back(normals[i]);
            if (hasC) nc.push_back(colors[i]);
            if (hasT) nt.push_back(texCoords[i]);
        }
        remap[i] = it->second;
    }
    // An unindexed mesh becomes indexed here: the remap itself is the list that replays the old
    // vertex sequence, so the shapes stay the same.
    if (indices.empty()) {
        indices.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            indices[i] = remap[i];
        }
    } else {
        // An index that was out of range stays so, because the vertex count can shrink but not
        // grow. Later isDrawable checks still catch it.
        for (ofIndexType& i : indices) {
            if (i < n) {
                i = remap[i];
            } else {
                ofLogError(moduleName) << "mergeDuplicateVertices(): index " << i << " out of range (" << n
                                       << " vertices), left as it is";
            }
        }
    }
    const std::size_t removed = n - nv.size();
    vertices.swap(nv);
    if (hasN) normals.swap(nn);
    if (hasC) colors.swap(nc);
    if (hasT) texCoords.swap(nt);
    return removed;
}

// Gives each triangle corner its own vertex, since a shared vertex can hold just one normal. A
// quad of 4 vertices and 6 indices becomes 6 unindexed vertices. Strips and fans end up as plain
// triangles, vertices outside any triangle disappear, and a refused call changes nothing.
void ofMesh::flatNormals() {
    if (!isTriangleMode(mode)) {
        ofLogWarning(moduleName) << "flatNormals(): mode " << static_cast<int>(mode) << " has no triangles";
        return;
    }
    if (!isDrawable("flatNormals()")) {
        return;
    }
    const std::vector<ofIndexType> tris = triangleList(*this);
    // Incomplete colours or texture coordinates are dropped: their new arrays stay empty and
    // replace the old ones below.
    const bool hasC = colors.size() == vertices.size(), hasT = texCoords.size() == vertices.size();
    std::vector<ofVec3f> nv, nn;
    std::vector<ofFloatColor> nc;
    std::vector<ofVec2f> nt;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const ofVec3f& a = vertices[tris[i]];
        const ofVec3f& b = vertices[tris[i + 1]];
        const ofVec3f& c = vertices[tris[i + 2]];
        // The winding decides the side the normal points to. Corners (0,0,0), (1,0,0), (0,1,0)
        // give (0,0,1).
        const ofVec3f face = (b - a).getCrossed(c - a).getNormalized();
        for (int k = 0; k < 3; ++k) {
            const ofIndexType v = tris[i + k];
            nv.push_back(vertices[v]);
            nn.push_back(face);
            if (hasC) nc.push_back(colors[v]);
            if (hasT) nt.push_back(texCoords[v]);
        }
    }
    // The new arrays are complete by now; until here the loop was still reading the old ones
    // through references.
    touchAll();
    vertices.swap(nv);
    normals.swap(nn);
    colors.swap(nc);
    texCoords.swap(nt);
    indices.clear();
    mode = OF_PRIMITIVE_TRIANGLES;
}

// Averages face normals per vertex and keeps vertices, indices and mode. Faces blend where they
// share an index, not merely a position, so corners stored twice keep a hard edge between them.
void ofMesh::smoothNormals() {
    if (!isTriangleMode(mode)) {
        ofLogWarning(moduleName) << "smoothNormals(): mode " << static_cast<int>(mode) << " has no triangles";
        return;
    }
    if (!isDrawable("smoothNormals()")) {
        return;
    }
    const std::vector<ofIndexType> tris = triangleList(*this);
    std::vector<ofVec3f> sum(vertices.size());
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const ofVec3f& a = vertices[tris[i]];
        const ofVec3f& b = vertices[tris[i + 1]];
        const ofVec3f& c = vertices[tris[i + 2]];
        // Unnormalised: twice the area, so larger faces weigh more.
        const ofVec3f face = (b - a).getCrossed(c - a);
        for (int k = 0; k < 3; ++k) {
            sum[tris[i + k]] += face;
        }
    }
    for (ofVec3f& n : sum) {
        n.normalize();
    }
    // Vertices and indices were just read, so the normals alone are marked as changed.
    touch(NORMALS);
    normals.swap(sum);
}

// Covers all stored vertices, including those no index names. An empty mesh gives the same default
// point for both corners.
void ofMesh::getBoundingBox(ofVec3f& lo, ofVec3f& hi) const {
    if (vertices.empty()) {
        lo = hi = ofVec3f();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box of a mesh that lies away from
    // it.
    lo = hi = vertices[0];
    for (const ofVec3f& v : vertices) {
        lo.x = std::min(lo.x, v.x);
        lo.y = std::min(lo.y, v.y);
        lo.z = std::min(lo.z, v.z);
        hi.x = std::max(hi.x, v.x);
        hi.y = std::max(hi.y, v.y);
        hi.z = std::max(hi.z, v.z);
    }
}

// The mean of the stored vertices, not weighted by area: a point stored twice counts twice, so x
// values 0, 0 and 3 give 1.
ofVec3f ofMesh::getCentroid() const {
    if (vertices.empty()) {
        return {};
    }
    // Summed in double so that late vertices of a large mesh are not lost to float rounding.
    double x = 0, y = 0, z = 0;
    for (const ofVec3f& v : vertices) {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    const double n = static_cast<double>(vertices.size());
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n)};
}

// The check that lets other code subscript by index. It stops at the first bad index and logs it
// under the caller's name. A mesh without indices passes, even an empty one.
bool ofMesh::isDrawable(const char* caller) const {
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= n) {
            ofLogError(moduleName) << caller << ": index " << indices[i] << " at " << i << " out of range ("
                                   << n << " vertices)";
            return false;
        }
    }
    return true;
}

// PLY -----------------------------------------------------------------------

bool ofMesh::save(const std::string& path, bool binary) const {
    // Checked before the file is opened, because opening truncates whatever was stored there.
    if (!isDrawable("save()")) {
        return false;
    }
    const std::string file = ofToDataPath(path);
    // Binary mode also for ascii output: newline translation would damage the binary body.
    std::ofstream out(file, std::ios::binary);
    if (!out) {
        ofLogError(moduleName) << "save(): cannot open \"" << file << "\" for writing";
        return false;
    }
    const std::size_t n = vertices.size();
    // Without the test for n, the empty arrays of an empty mesh would count as complete and be
    // declared in the header.
    const bool hasN = normals.size() == n && n > 0, hasC = colors.size() == n && n > 0,
               hasT = texCoords.size() == n && n > 0;
    // Strips and fans are saved as separate triangles, so they load back in triangle mode. Points
    // and lines keep their vertices but are written with no faces.
    const std::vector<ofIndexType> tris =
        isTriangleMode(mode) ? triangleList(*this) : std::vector<ofIndexType>();
    out << "ply\nformat " << (binary ? "binary_little_endian" : "ascii") << " 1.0\n";
    out << "element vertex " << n << "\nproperty float x\nproperty float y\nproperty float z\n";
    if (hasN) out << "property float nx\nproperty float ny\nproperty float nz\n";
    if (hasC) out << "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uchar alpha\n";
    if (hasT) out << "property float u\nproperty float v\n";
    // Fixes the width of what follows: a one-byte count and four-byte indices. The binary branch
    // writes ofIndexType as it is, so that type has to be four bytes wide.
    out << "element face " << tris.size() / 3 << "\nproperty list uchar uint vertex_indices\nend_header\n";
    // Maps 0 to 1 onto a byte, clamping before the conversion: 0.5 gives 128 and 1.2 gives 255.
    // With this argument order NaN comes out as 255.
    auto byte = [](float c) {
        return static_cast<unsigned char>(std::lround(std::max(0.f, std::min(1.f, c)) * 255));
    };
    if (binary) {
        // Writes the bytes as they lie in memory, which matches the little-endian header on a
        // little-endian host.
        auto put = [&out](const auto& v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
        for (std::size_t i = 0; i < n; ++i) {
            // The order of the values must follow the property order declared in the header, since
            // the body carries no names.
            put(vertices[i].x), put(vertices[i].y), put(vertices[i].z);
            if (hasN) put(normals[i].x), put(normals[i].y), put(normals[i].z);
            if (hasC)
                put(byte(colors[i].r)), put(byte(colors[i].g)), put(byte(colors[i].b)),
                    put(byte(colors[i].a));
            if (hasT) put(texCoords[i].x), put(texCoords[i].y);
        }
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            // The cast sets the size written: a plain 3 is an int and would take four bytes
            // instead of one.
            put(static_cast<unsigned char>(3));
            put(tris[i]), put(tris[i + 1]), put(tris[i + 2]);
        }
    } else {
        // Nine significant digits are enough for a float to read back as the same value.
        out.precision(9);
        for (std::size_t i = 0; i < n; ++i) {
            out << vertices[i].x << ' ' << vertices[i].y << ' ' << vertices[i].z;
            if (hasN) out << ' ' << normals[i].x << ' ' << normals[i].y << ' ' << normals[i].z;
            // Converted to int because a stream prints an unsigned char as a character, not as a
            // number.
            if (hasC)
                out << ' ' << int(byte(colors[i].r)) << ' ' << int(byte(colors[i].g)) << ' '
                    << int(byte(colors[i].b)) << ' ' << int(byte(colors[i].a));
            if (hasT) out << ' ' << texCoords[i].x << ' ' << texCoords[i].y;
            out << '\n';
        }
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            out << "3 " << tris[i] << ' ' << tris[i + 1] << ' ' << tris[i + 2] << '\n';
        }
    }
    // Pushes buffered output out so that a late failure, such as a full disk, shows in the check
    // below. A partly written file is left in place.
    out.flush();
    if (!out) {
        ofLogError(moduleName) << "save(): writing \"" << file << "\" failed";
        return false;
    }
    return true;
}

namespace {
// For a list, type is that of the items and countType that of the length before them; countType is
// empty for a plain property.
struct PlyProperty {
    std::string name, type, countType;
    bool list = false;
};
// The properties keep their header order, which is the order of the values in each row of the
// body.
struct PlyElement {
    std::string name;
    std::size_t count = 0;
    std::vector<PlyProperty> props;
};

// Knows both the classic and the sized type names. Zero means unknown, and the header parser uses
// that to refuse a type before any value is read.
int typeSize(const std::string& t) {
    if (t == "char" || t == "uchar" || t == "int8" || t == "uint8") return 1;
    if (t == "short" || t == "ushort" || t == "int16" || t == "uint16") return 2;
    if (t == "int" || t == "uint" || t == "float" || t == "int32" || t == "uint32" || t == "float32")
        return 4;
    if (t == "double" || t == "float64") return 8;
    return 0;
}

// One value from a binary stream, as double.
bool readBinary(std::istream& in, const std::string& t, bool swap, double& v) {
    // The header parser has already refused unknown types, so the size is 1 to 8 and fits the
    // buffer.
    const int size = typeSize(t);
    unsigned char b[8];
    if (!in.read(reinterpret_cast<char*>(b), size)) return false;
    // Reverses just the bytes read. A big-endian float 3F 80 00 00 becomes 00 00 80 3F, which is 1
    // on a little-endian host.
    if (swap) std::reverse(b, b + size);
    if (t == "char" || t == "int8")
        v = static_cast<signed char>(b[0]);
    else if (t == "uchar" || t == "uint8")
        v = b[0];
    else if (t == "short" || t == "int16") {
        // Copied rather than read through a cast pointer, which would break the alignment and
        // aliasing rules. Integers of up to 32 bits fit a double exactly.
        std::int16_t x;
        std::memcpy(&x, b, 2);
        v = x;
    } else if (t == "ushort" || t == "uint16") {
        std::uint16_t x;
        std::memcpy(&x, b, 2);
        v = x;
    } else if (t == "int" || t == "int32") {
        std::int32_t x;
        std::memcpy(&x, b, 4);
        v = x;
    } else if (t == "uint" || t == "uint32") {
        std::uint32_t x;
        std::memcpy(&x, b, 4);
        v = x;
    } else if (t == "float" || t == "float32") {
        float x;
        std::memcpy(&x, b, 4);
        v = x;
    } else {
        double x;
        std::memcpy(&x, b, 8);
        v = x;
    }
    return true;
}
} // namespace

bool ofMesh::load(const std::string& path) {
    const std::string file = ofToDataPath(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ofLogError(moduleName) << "load(): \"" << file << "\": cannot open it";
        return false;
    }
    return loadPly(in, file);
}

// Runs the same parser as load; the text in brackets takes the place of a file name in messages.
bool ofMesh::loadFromBuffer(const std::string& bytes) {
    std::istringstream in(bytes, std::ios::binary);
    return loadPly(in, "(buffer)");
}

// Passing a reason makes the parser store the failure text there instead of logging it. Warnings
// about lone texture coordinates still go to the log.
bool of::priv::readPly(std::istream& in, const std::string& name, ofMesh& mesh, std::string& why) {
    return mesh.loadPly(in, name, &why);
}

// Reads the header by lines into a list of elements, then the body value by value as that list
// dictates. Everything lands in a local mesh, so a failure at any point leaves this one as it was.
bool ofMesh::loadPly(std::istream& in, const std::string& file, std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) {
            *reason = why;
        } else {
            ofLogError(moduleName) << "load(): \"" << file << "\": " << why;
        }
        return false;
    };
    std::string line;
    if (!std::getline(in, line) || trim(line) != "ply") return fail("not a PLY file (no \"ply\" line)");
    enum { ASCII, LITTLE, BIG } format = ASCII;
    // The format starts as ASCII merely to have a value; this flag is what tells a file that named
    // its format from one that did not.
    bool haveFormat = false;
    std::vector<PlyElement> elements;
    // A cap on counts, so a corrupt header cannot ask for all memory.
    constexpr std::size_t maxCount = 1u << 28;
    while (std::getline(in, line)) {
        line = trim(line);
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "end_header") break;
        if (word == "comment" || word == "obj_info" || word.empty()) continue;
        if (word == "format") {
            std::string f;
            words >> f;
            if (f == "ascii")
                format = ASCII;
            else if (f == "binary_little_endian")
                format = LITTLE;
            else if (f == "binary_big_endian")
                format = BIG;
            else
                return fail("unknown format \"" + f + "\"");
            haveFormat = true;
        } else if (word == "element") {
            PlyElement e;
            // Signed, so a negative count is seen as negative instead of wrapping to a huge one.
            // The starting -1 does not pass as a count either.
            long long count = -1;
            words >> e.name >> count;
            if (!words || count < 0 || static_cast<unsigned long long>(count) > maxCount)
                return fail("bad element line \"" + line + "\"");
            for (const PlyElement& seen : elements) {
                // A second vertex list would leave the attributes of one beside the positions of both.
                if (seen.name == e.name) return fail("a second element \"" + e.name + "\"");
            }
            e.count = static_cast<std::size_t>(count);
            elements.push_back(e);
        } else if (word == "property") {
            if (elements.empty()) return fail("property before any element");
            PlyProperty p;
            words >> p.type;
            if (p.type == "list") {
                // A list line has two types: in "property list uchar uint vertex_indices" the
                // first word after "property" is read as the type, then uchar becomes countType
                // and uint replaces "list".
                p.list = true;
                words >> p.countType >> p.type;
                if (!typeSize(p.countType)) return fail("bad list count type in \"" + line + "\"");
            }
            words >> p.name;
            if (!words || !typeSize(p.type)) return fail("bad property line \"" + line + "\"");
            elements.back().props.push_back(p);
        } else {
            return fail("unknown header line \"" + line + "\"");
        }
    }
    // Tells leaving the loop at the end line from running out of input. On success the stream now
    // stands at the first byte of the body.
    if (line != "end_header") return fail("the header has no end_header");
    if (!haveFormat) return fail("the header names no format");

    ofMesh result;
    result.mode = OF_PRIMITIVE_TRIANGLES;
    const bool swap = format == BIG;
    // In ascii the declared type plays no part: the next number is taken, across line breaks. In
    // binary the type sets how many bytes are consumed.
    auto readValue = [&](const std::string& type, double& v) -> bool {
        if (format == ASCII) return static_cast<bool>(in >> v);
        return readBinary(in, type, swap, v);
    };
    // Elements other than vertex and face are read as well and their values dropped, since the
    // body has no markers to skip by.
    for (const PlyElement& e : elements) {
        const bool isVertex = e.name == "vertex", isFace = e.name == "face";
        std::map<std::string, int> slot;
        for (std::size_t k = 0; k < e.props.size(); ++k)
            slot[e.props[k].name] = static_cast<int>(k);
        const bool hasN = slot.count("nx") && slot.count("ny") && slot.count("nz");
        const bool hasC = slot.count("red") && slot.count("green") && slot.count("blue");
        const bool hasA = slot.count("alpha");
        // Texture coordinates are a whole pair, u and v or s and t; a lone half is left out.
        const bool hasUV = slot.count("u") && slot.count("v"), hasST = slot.count("s") && slot.count("t");
        const bool hasT = hasUV || hasST;
        // With both pairs present, u and v win over s and t.
        const std::string uName = hasUV ? "u" : "s", vName = hasUV ? "v" : "t";
        if (isVertex && !(slot.count("x") && slot.count("y") && slot.count("z")))
            return fail("vertices without x, y and z");
        if (isVertex) {
            const std::pair<const char*, const char*> pairs[] = {
                {"u", "v"}, {"v", "u"}, {"s", "t"}, {"t", "s"}};
            for (const auto& pair : pairs) {
                if (slot.count(pair.first) && !slot.count(pair.second)) {
                    ofLogWarning(moduleName) << "load(): \"" << file << "\": vertex property " << pair.first
                                             << " without " << pair.second << " is ignored"
                                             << (hasT ? "" : ", the mesh has no texture coordinates");
                }
            }
        }
        // An element without properties takes no bytes, however many it declares.
        if (e.props.empty()) continue;
        // Reused for each row, one slot per property. Items of a list are not stored here, so its
        // slot stays 0.
        std::vector<double> values(e.props.size());
        for (std::size_t i = 0; i < e.count; ++i) {
            std::vector<ofIndexType> face;
            for (std::size_t k = 0; k < e.props.size(); ++k) {
                const PlyProperty& p = e.props[k];
                if (!p.list) {
                    if (!readValue(p.type, values[k]))
                        return fail("the file ends, or holds a non-number, inside element " + e.name);
                    continue;
                }
                double count = 0;
                // Phrased as a negated range so that a NaN length from a floating count type is
                // refused too.
                if (!readValue(p.countType, count) || !(count >= 0 && count <= 1024))
                    return fail("bad list length in element " + e.name);
                for (int j = 0; j < static_cast<int>(count); ++j) {
                    double v = 0;
                    if (!readValue(p.type, v))
                        return fail("the file ends, or holds a non-number, inside element " + e.name);
                    if (isFace && (p.name == "vertex_indices" || p.name == "vertex_index")) {
                        // Tested before the cast, as converting a double outside the integer's
                        // range is undefined. The top value 4294967295 is itself refused.
                        if (!(v >= 0 && v < 4294967295.0))
                            return fail("a face index that is negative, huge or not a number");
                        face.push_back(static_cast<ofIndexType>(v));
                    }
                }
            }
            if (isVertex) {
                // Looks a property up by name and throws if it is absent, so each call below
                // depends on the matching flag or on the earlier check for x, y and z.
                auto val = [&](const char* n) {
                    // Clamped first: a double beyond the float range has no float value.
                    const double v = values[slot.at(n)];
                    // NaN passes around the clamp on purpose: std::min would turn it into 3.4e38
                    // and hide it from the finite check on positions. A value such as 1e300
                    // becomes 3.4e38.
                    return static_cast<float>(std::isnan(v) ? v : std::max(-3.4e38, std::min(3.4e38, v)));
                };
                result.vertices.emplace_back(val("x"), val("y"), val("z"));
                const ofVec3f& p = result.vertices.back();
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                    return fail("vertex " + std::to_string(i) + " is not a finite point");
                if (hasN) result.normals.emplace_back(val("nx"), val("ny"), val("nz"));
                if (hasC) {
                    // The type of red decides for all channels: floats are taken as they stand,
                    // while a uchar 255 becomes 1. A missing alpha means opaque.
                    const float scale = e.props[slot.at("red")].type.find("float") == 0 ? 1.f : 1.f / 255.f;
                    result.colors.emplace_back(val("red") * scale, val("green") * scale, val("blue") * scale,
                                               hasA ? val("alpha") * scale : 1.f);
                }
                if (hasT) result.texCoords.emplace_back(val(uName.c_str()), val(vName.c_str()));
            } else if (isFace) {
                // Polygons as fans.
                for (std::size_t j = 1; j + 1 < face.size(); ++j) {
                    // Corners 0, 1, 2, 3 give (0,1,2) and (0,2,3). A face of fewer than three
                    // corners adds nothing.
                    result.addTriangle(face[0], face[j], face[j + 1]);
                }
            }
        }
    }
    // Has to wait until all elements are read, because a file may list its faces before its
    // vertices.
    for (ofIndexType i : result.indices) {
        if (i >= result.vertices.size()) {
            return fail("a face names a vertex the file does not have (" + std::to_string(i) + " of " +
                        std::to_string(result.vertices.size()) + ")");
        }
    }
    *this = result;
    touchAll();
    return true;
}

// Drawing -------------------------------------------------------------------

bool of::priv::meshRun(const ofMesh& mesh, ofPolyRenderMode renderMode, ofVertexRun& run,
                       std::vector<ofIndexType>& scratch) {
    // False means there is nothing to draw. On true, the run points into the mesh and perhaps into
    // scratch, so both must stay alive and unchanged until it has been drawn.
    if (!mesh.hasVertices()) {
        return false;
    }
    if (renderMode != OF_MESH_FILL && renderMode != OF_MESH_WIREFRAME && renderMode != OF_MESH_POINTS) {
        ofLogError(moduleName) << "draw(): unknown render mode " << static_cast<int>(renderMode)
                               << ", nothing drawn";
        return false;
    }
    if (!mesh.isDrawable("draw()")) {
        return false;
    }
    const std::size_t n = mesh.getNumVertices();
    // Clears pointers a reused run may still hold from another mesh.
    run = ofVertexRun();
    run.positions = mesh.getVertices().data();
    run.vertexCount = n;
    // An array shorter than the vertex count would be read past its end, so a mismatch such as 3
    // colours for 4 vertices drops the attribute with a warning. An empty array is the normal case
    // and stays silent.
    auto attribute = [n](std::size_t have, const char* what) {
        if (have == n) return true;
        if (have != 0) {
            ofLogWarning(moduleName) << "draw(): " << have << " " << what << " for " << n
                                     << " vertices, drawn without them";
        }
        return false;
    };
    if (attribute(mesh.getNumColors(), "colours")) run.colors = mesh.getColors().data();
    if (attribute(mesh.getNumNormals(), "normals")) run.normals = mesh.getNormals().data();
    if (attribute(mesh.getNumTexCoords(), "texture coordinates")) run.texCoords = mesh.getTexCoords().data();
    run.mode = mesh.getMode();
    if (mesh.hasIndices()) {
        run.indices = mesh.getIndices().data();
        run.indexCount = mesh.getNumIndices();
    }
    // Points keep the indices set above. A wireframe of a mesh that has no triangles falls through
    // both branches and is drawn in its own mode.
    if (renderMode == OF_MESH_POINTS) {
        run.mode = OF_PRIMITIVE_POINTS;
    } else if (renderMode == OF_MESH_WIREFRAME && isTriangleMode(mesh.getMode())) {
        // Each triangle's three edges as lines.
        const std::vector<ofIndexType> tris = triangleList(mesh);
        scratch.clear();
        // Three indices per triangle become six: (0,1,2) turns into 0 1, 1 2, 2 0. An edge shared
        // by two triangles is listed twice.
        scratch.reserve(tris.size() * 2);
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            scratch.insert(scratch.end(),
                           {tris[i], tris[i + 1], tris[i + 1], tris[i + 2], tris[i + 2], tris[i]});
        }
        run.mode = OF_PRIMITIVE_LINES;
        // Taken after the last insertion, since growth can move the storage.
        run.indices = scratch.data();
        run.indexCount = scratch.size();
        if (scratch.empty()) return false;
    }
    return true;
}

void of::priv::drawMesh(const ofBaseRenderer& renderer, const ofMesh& mesh, ofPolyRenderMode renderMode) {
    // Kept between calls to reuse its memory. All meshes share it, so its content lasts until the
    // next wireframe and calls must not overlap.
    static std::vector<ofIndexType> scratch;
    ofVertexRun run;
    if (!meshRun(mesh, renderMode, run, scratch)) {
        return;
    }
    auto& r = const_cast<ofBaseRenderer&>(renderer);
    // NOTE: the fixed back end's outline mode turns polygons into lines; a filled mesh fills.
    const bool outline = renderMode == OF_MESH_FILL && r.getFillMode() == OF_OUTLINE;
    if (outline) r.setFillMode(OF_FILLED);
    renderer.draw(run);
    // Puts back the mode found on entry, so the caller's style is the same after the mesh as
    // before it.
    if (outline) r.setFillMode(OF_OUTLINE);
}

// The other drawing methods all end here, so the missing-window case is handled in one place.
void ofMesh::draw(ofPolyRenderMode renderMode) const {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << "draw(): no current window to draw into";
        return;
    }
    of::priv::drawMesh(*r, *this, renderMode);
}

void ofMesh::draw() const {
    draw(OF_MESH_FILL);
}
void ofMesh::drawWireframe() const {
    draw(OF_MESH_WIREFRAME);
}
void ofMesh::drawVertices() const {
    draw(OF_MESH_POINTS);
}
