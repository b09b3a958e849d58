#pragma once

// A shape of one or more sub-paths, filled under a winding rule and stroked.
// Commands are kept as given and turned into outlines at the path's curve and
// circle resolutions; outlines and the fill's triangles are cached until the
// path or a setting they depend on changes.

#include <vector>
#include <utility>

#include "ofColor.h"
#include "ofGraphicsConstants.h"
#include "ofPolyline.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

class ofBaseRenderer;

class ofPath {
public:
    enum Mode { COMMANDS = 0, POLYLINES = 1 };

    ofPath() = default;

    // Building. moveTo and newSubPath start a sub-path; close() closes the current one.
    void moveTo(const ofVec3f& p);
    void moveTo(float x, float y, float z = 0) { moveTo(ofVec3f(x, y, z)); }
    void lineTo(const ofVec3f& p);
    void lineTo(float x, float y, float z = 0) { lineTo(ofVec3f(x, y, z)); }
    // Catmull-Rom through the points given (the first and last steer only).
    void curveTo(const ofVec3f& p);
    void curveTo(float x, float y, float z = 0) { curveTo(ofVec3f(x, y, z)); }
    void bezierTo(const ofVec3f& cp1, const ofVec3f& cp2, const ofVec3f& to);
    void quadBezierTo(const ofVec3f& cp, const ofVec3f& to);
    // Angles in degrees; positive turns from +x towards +y. A move to the arc's start is a line.
    void arc(const ofVec3f& centre, float radiusX, float radiusY, float angleBegin, float angleEnd);
    void arcNegative(const ofVec3f& centre, float radiusX, float radiusY, float angleBegin, float angleEnd);
    void close();
    void newSubPath();
    void clear();

    // Closed sub-paths of their own.
    void rectangle(float x, float y, float w, float h);
    // Corner radii from top left clockwise; each is clamped to half the shorter side.
    void rectRounded(float x, float y, float w, float h, float topLeft, float topRight, float bottomRight,
                     float bottomLeft);
    void circle(float x, float y, float radius) { ellipse(x, y, radius * 2, radius * 2); }
    void ellipse(float x, float y, float width, float height);
    void triangle(const ofVec3f& a, const ofVec3f& b, const ofVec3f& c);

    void setMode(Mode m) { mode = m; }
    Mode getMode() const { return mode; }

    void setFilled(bool f) { filled = f; }
    bool isFilled() const { return filled; }
    // Giving a colour turns the shape colours on (see setUseShapeColor).
    void setFillColor(const ofColor& c) {
        fillColor = c;
        useShapeColor = true;
    }
    const ofColor& getFillColor() const { return fillColor; }
    void setStrokeColor(const ofColor& c) {
        strokeColor = c;
        useShapeColor = true;
    }
    const ofColor& getStrokeColor() const { return strokeColor; }
    void setColor(const ofColor& c) {
        fillColor = c;
        strokeColor = c;
        useShapeColor = true;
    }

    // 0 draws no stroke.
    void setStrokeWidth(float width);
    float getStrokeWidth() const { return strokeWidth; }
    bool hasOutline() const { return strokeWidth > 0; }

    // Off: the renderer's current colour is used for fill and stroke.
    void setUseShapeColor(bool use) { useShapeColor = use; }
    bool getUseShapeColor() const { return useShapeColor; }

    void setCircleResolution(int res);
    int getCircleResolution() const { return circleResolution; }
    void setCurveResolution(int res);
    int getCurveResolution() const { return curveResolution; }

    void setPolyWindingMode(ofPolyWindingMode m);
    ofPolyWindingMode getWindingMode() const { return windingMode; }

    // One polyline per sub-path.
    const std::vector<ofPolyline>& getOutline() const&;
    // The fill as triangles, three vertices each.
    const std::vector<ofVec3f>& getTessellation() const&;
    // On a temporary path, by value: a reference would outlive the path.
    std::vector<ofPolyline> getOutline() && { return getOutline(); }
    std::vector<ofVec3f> getTessellation() && { return getTessellation(); }
    bool empty() const { return commands.empty(); }

    void translate(const ofVec3f& offset);
    void scale(float x, float y);

    // Fill, then stroke, on the current renderer; draw(x, y) offsets it.
    void draw() const;
    void draw(float x, float y) const;

private:
    struct Command {
        enum Type { MOVE, LINE, CURVE, BEZIER, QUAD, ARC, ARC_NEGATIVE, CLOSE } type;
        ofVec3f to, cp1, cp2;
        float radiusX = 0, radiusY = 0, angleBegin = 0, angleEnd = 0;
    };
    void add(const Command& c);
    void changed() {
        outlineValid = false;
        tessellationValid = false;
    }

    Mode mode = COMMANDS;
    std::vector<Command> commands;
    bool filled = true;
    ofColor fillColor = ofColor(255, 255, 255);
    ofColor strokeColor = ofColor(255, 255, 255);
    float strokeWidth = 0.f;
    bool useShapeColor = true;
    int circleResolution = 20;
    int curveResolution = 20;
    ofPolyWindingMode windingMode = OF_POLY_WINDING_ODD;

    mutable std::vector<ofPolyline> outline;
    mutable bool outlineValid = false;
    mutable std::vector<ofVec3f> tessellation;
    mutable bool tessellationValid = false;
};

namespace of {
namespace priv {
// What a renderer's draw(const ofPath&) and draw(const ofPath&, x, y) do.
void drawPath(const ofBaseRenderer& renderer, const ofPath& path);
void drawPath(const ofBaseRenderer& renderer, const ofPath& path, float x, float y);
// Filled triangles in the renderer's colour, whatever its fill mode.
void drawFilledTriangles(const ofBaseRenderer& renderer, const std::vector<ofVec3f>& triangles);
} // namespace priv
} // namespace of
