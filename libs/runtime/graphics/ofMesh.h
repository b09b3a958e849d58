#pragma once

// Vertices with optional normals, colours, texture coordinates and indices,
// drawn as one primitive mode. The data part of the mesh facility; drawing
// hands the arrays to the renderer as one ofVertexRun.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ofColor.h"
#include "ofVec2f.h"
#include "ofVec3f.h"
#include "ofVertexRun.h"

using ofIndexType = std::uint32_t;

class ofMesh {
public:
    ofMesh() = default;
    explicit ofMesh(ofPrimitiveMode mode) : mode(mode) {}
    virtual ~ofMesh() = default;

    void setMode(ofPrimitiveMode m) { mode = m; }
    ofPrimitiveMode getMode() const { return mode; }

    void clear() {
        vertices.clear();
        normals.clear();
        colors.clear();
        texCoords.clear();
        indices.clear();
    }

    void addVertex(const ofVec3f& v) { vertices.push_back(v); }
    void addVertices(const std::vector<ofVec3f>& v) { vertices.insert(vertices.end(), v.begin(), v.end()); }
    void addNormal(const ofVec3f& n) { normals.push_back(n); }
    void addColor(const ofFloatColor& c) { colors.push_back(c); }
    void addTexCoord(const ofVec2f& t) { texCoords.push_back(t); }
    void addIndex(ofIndexType i) { indices.push_back(i); }
    void addTriangle(ofIndexType a, ofIndexType b, ofIndexType c) {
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

    std::vector<ofVec3f>& getVertices() { return vertices; }
    const std::vector<ofVec3f>& getVertices() const { return vertices; }
    std::vector<ofVec3f>& getNormals() { return normals; }
    const std::vector<ofVec3f>& getNormals() const { return normals; }
    std::vector<ofFloatColor>& getColors() { return colors; }
    const std::vector<ofFloatColor>& getColors() const { return colors; }
    std::vector<ofVec2f>& getTexCoords() { return texCoords; }
    const std::vector<ofVec2f>& getTexCoords() const { return texCoords; }
    std::vector<ofIndexType>& getIndices() { return indices; }
    const std::vector<ofIndexType>& getIndices() const { return indices; }

protected:
    ofPrimitiveMode mode = OF_PRIMITIVE_TRIANGLES;
    std::vector<ofVec3f> vertices;
    std::vector<ofVec3f> normals;
    std::vector<ofFloatColor> colors;
    std::vector<ofVec2f> texCoords;
    std::vector<ofIndexType> indices;
};
