#pragma once

// Vertices with optional normals, colours, texture coordinates and indices,
// drawn as one primitive mode. The data part of the mesh facility; drawing
// hands the arrays to the renderer as one ofVertexRun.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>
#include <utility>

#include "ofBaseTypes.h"
#include "ofColor.h"
#include "ofVec2f.h"
#include "ofVec3f.h"
#include "ofVertexRun.h"

using ofIndexType = std::uint32_t;

class ofMesh;
namespace of {
namespace priv {
// The PLY reader for a caller that reports its own failures: false with the
// reason in `why`, the mesh untouched. Warnings are logged naming `name`.
bool readPly(std::istream& in, const std::string& name, ofMesh& mesh, std::string& why);
} // namespace priv
} // namespace of

class ofMesh {
public:
    ofMesh() = default;
    explicit ofMesh(ofPrimitiveMode mode) : mode(mode) {}
    virtual ~ofMesh() = default;

    void setMode(ofPrimitiveMode m) {
        mode = m;
        touch(INDICES);
    }
    ofPrimitiveMode getMode() const { return mode; }

    void clear() {
        touchAll();
        vertices.clear();
        normals.clear();
        colors.clear();
        texCoords.clear();
        indices.clear();
    }

    void addVertex(const ofVec3f& v) {
        touch(VERTICES);
        vertices.push_back(v);
    }
    void addVertices(const std::vector<ofVec3f>& v) {
        touch(VERTICES);
        vertices.insert(vertices.end(), v.begin(), v.end());
    }
    void addNormal(const ofVec3f& n) {
        touch(NORMALS);
        normals.push_back(n);
    }
    void addColor(const ofFloatColor& c) {
        touch(COLORS);
        colors.push_back(c);
    }
    // 8- and 16-bit colours, each channel scaled from 0..limit() to 0..1.
    void addColor(const ofColor& c) { addColor(toFloatColor(c)); }
    void addColor(const ofShortColor& c) { addColor(toFloatColor(c)); }
    void addTexCoord(const ofVec2f& t) {
        touch(TEXCOORDS);
        texCoords.push_back(t);
    }
    void addIndex(ofIndexType i) {
        touch(INDICES);
        indices.push_back(i);
    }
    void addTriangle(ofIndexType a, ofIndexType b, ofIndexType c) {
        touch(INDICES);
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }

    std::size_t getNumVertices() const { return vertices.size(); }
    std::size_t getNumNormals() const { return normals.size(); }
    std::size_t getNumColors() const { return colors.size(); }
    std::size_t getNumTexCoords() const { return texCoords.size(); }
    std::size_t getNumIndices() const { return indices.size(); }
    bool hasVertices() const { return !vertices.empty(); }
    bool hasNormals() const { return !normals.empty(); }
    bool hasColors() const { return !colors.empty(); }
    bool hasTexCoords() const { return !texCoords.empty(); }
    bool hasIndices() const { return !indices.empty(); }

    // The non-const accessors count as a change: what is written through them is seen.
    // On a temporary mesh the arrays come by value, so a loop over
    // `makeMesh().getVertices()` does not read a destroyed mesh.
    std::vector<ofVec3f>& getVertices() & {
        touch(VERTICES);
        return vertices;
    }
    const std::vector<ofVec3f>& getVertices() const& { return vertices; }
    std::vector<ofVec3f> getVertices() && { return std::move(vertices); }
    std::vector<ofVec3f>& getNormals() & {
        touch(NORMALS);
        return normals;
    }
    const std::vector<ofVec3f>& getNormals() const& { return normals; }
    std::vector<ofVec3f> getNormals() && { return std::move(normals); }
    std::vector<ofFloatColor>& getColors() & {
        touch(COLORS);
        return colors;
    }
    const std::vector<ofFloatColor>& getColors() const& { return colors; }
    std::vector<ofFloatColor> getColors() && { return std::move(colors); }
    std::vector<ofVec2f>& getTexCoords() & {
        touch(TEXCOORDS);
        return texCoords;
    }
    const std::vector<ofVec2f>& getTexCoords() const& { return texCoords; }
    std::vector<ofVec2f> getTexCoords() && { return std::move(texCoords); }
    std::vector<ofIndexType>& getIndices() & {
        touch(INDICES);
        return indices;
    }
    const std::vector<ofIndexType>& getIndices() const& { return indices; }
    std::vector<ofIndexType> getIndices() && { return std::move(indices); }

    // Element access; an index out of range logs an error and gives a zero value (set does nothing).
    ofVec3f getVertex(std::size_t i) const;
    ofVec3f getNormal(std::size_t i) const;
    ofFloatColor getColor(std::size_t i) const;
    ofVec2f getTexCoord(std::size_t i) const;
    ofIndexType getIndex(std::size_t i) const;
    void setVertex(std::size_t i, const ofVec3f& v);
    void setNormal(std::size_t i, const ofVec3f& n);
    void setColor(std::size_t i, const ofFloatColor& c);
    void setColor(std::size_t i, const ofColor& c) { setColor(i, toFloatColor(c)); }
    void setColor(std::size_t i, const ofShortColor& c) { setColor(i, toFloatColor(c)); }
    void setTexCoord(std::size_t i, const ofVec2f& t);
    void setIndex(std::size_t i, ofIndexType v);
    void addNormals(const std::vector<ofVec3f>& n) {
        touch(NORMALS);
        normals.insert(normals.end(), n.begin(), n.end());
    }
    void addColors(const std::vector<ofFloatColor>& c) {
        touch(COLORS);
        colors.insert(colors.end(), c.begin(), c.end());
    }
    void addColors(const std::vector<ofColor>& c) { addConvertedColors(c); }
    void addColors(const std::vector<ofShortColor>& c) { addConvertedColors(c); }
    void addTexCoords(const std::vector<ofVec2f>& t) {
        touch(TEXCOORDS);
        texCoords.insert(texCoords.end(), t.begin(), t.end());
    }
    void addIndices(const std::vector<ofIndexType>& i) {
        touch(INDICES);
        indices.insert(indices.end(), i.begin(), i.end());
    }
    void clearVertices() {
        touch(VERTICES);
        vertices.clear();
    }
    void clearNormals() {
        touch(NORMALS);
        normals.clear();
    }
    void clearColors() {
        touch(COLORS);
        colors.clear();
    }
    void clearTexCoords() {
        touch(TEXCOORDS);
        texCoords.clear();
    }
    void clearIndices() {
        touch(INDICES);
        indices.clear();
    }

    // Adds the other mesh's vertices and attributes, its indices moved past
    // ours. Attributes only one side has are padded so they stay per vertex.
    void append(const ofMesh& other);
    // Vertices equal in position and every attribute become one; indices are
    // rewritten (made if there were none). Returns how many were removed.
    std::size_t mergeDuplicateVertices();
    // Normals from the triangles (triangle modes only; others log a warning).
    // Flat: every triangle gets vertices of its own with its face normal, so
    // the mesh is unindexed afterwards. Smooth: each vertex gets the
    // area-weighted mean of its faces' normals.
    void flatNormals();
    void smoothNormals();
    // Lowest and highest corner; zero for an empty mesh.
    void getBoundingBox(ofVec3f& min, ofVec3f& max) const;
    ofVec3f getCentroid() const;

    // PLY, ASCII or little-endian binary; vertices with normals, colours and
    // texture coordinates, faces as triangles. load() reads ASCII and both
    // binary byte orders; on a bad file it logs the reason and returns false,
    // leaving the mesh as it was.
    bool save(const std::string& path, bool binary = false) const;
    bool load(const std::string& path);
    // The same from the bytes of a file.
    bool loadFromBuffer(const std::string& bytes);

    // Drawn on the current renderer: filled, as lines along triangle edges, or as points.
    void draw() const;
    void drawWireframe() const;
    void drawVertices() const;
    void draw(ofPolyRenderMode renderMode) const;

    // Whether every index names a vertex and every attribute has one entry per
    // vertex (or none); the first fault is logged under `caller`.
    bool isDrawable(const char* caller) const;

    // Which arrays a change reaches, for buffers that keep a copy.
    enum Attribute { VERTICES = 0, NORMALS, COLORS, TEXCOORDS, INDICES, ATTRIBUTES };
    // A number no other change anywhere has had; equal numbers mean equal contents.
    std::uint64_t getRevision(Attribute a) const { return revision[a]; }

protected:
    // With `why`, a failure is put there instead of logged.
    bool loadPly(std::istream& in, const std::string& name, std::string* why = nullptr);
    friend bool of::priv::readPly(std::istream& in, const std::string& name, ofMesh& mesh, std::string& why);
    static std::uint64_t nextRevision();
    void touch(Attribute a) { revision[a] = nextRevision(); }
    void touchAll() {
        for (int a = 0; a < ATTRIBUTES; ++a)
            touch(static_cast<Attribute>(a));
    }
    template <typename T> static ofFloatColor toFloatColor(const ofColor_<T>& c) {
        constexpr float full = ofColor_<T>::limit();
        return ofFloatColor(static_cast<float>(c.r) / full, static_cast<float>(c.g) / full,
                            static_cast<float>(c.b) / full, static_cast<float>(c.a) / full);
    }
    template <typename T> void addConvertedColors(const std::vector<ofColor_<T>>& c) {
        touch(COLORS);
        colors.reserve(colors.size() + c.size());
        for (const ofColor_<T>& color : c) {
            colors.push_back(toFloatColor(color));
        }
    }

    ofPrimitiveMode mode = OF_PRIMITIVE_TRIANGLES;
    std::vector<ofVec3f> vertices;
    std::vector<ofVec3f> normals;
    std::vector<ofFloatColor> colors;
    std::vector<ofVec2f> texCoords;
    std::vector<ofIndexType> indices;
    std::uint64_t revision[ATTRIBUTES] = {};
};

namespace of {
namespace priv {
// What a renderer's draw(const ofMesh&, ofPolyRenderMode) does. A mesh with
// an index out of range logs an error and draws nothing; attributes of the
// wrong count are left out with a warning.
void drawMesh(const ofBaseRenderer& renderer, const ofMesh& mesh, ofPolyRenderMode renderMode);
// The run the mesh draws as, pointing into it, and the edges a wireframe draws
// of a triangle mode (in `scratch`).
bool meshRun(const ofMesh& mesh, ofPolyRenderMode renderMode, ofVertexRun& run,
             std::vector<ofIndexType>& scratch);
} // namespace priv
} // namespace of
