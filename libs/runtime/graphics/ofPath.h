#pragma once

// Least form of the path facility: the drawing state that the renderer keeps
// in step with its style. Building and tessellating shapes lies outside
// this runtime.

#include "ofGraphicsConstants.h"

class ofPath {
public:
    enum Mode { COMMANDS = 0, POLYLINES = 1 };

    void setMode(Mode m) { mode = m; }
    Mode getMode() const { return mode; }

    void setFilled(bool f) { filled = f; }
    bool isFilled() const { return filled; }

    void setStrokeWidth(float width) { strokeWidth = width; }
    float getStrokeWidth() const { return strokeWidth; }

    void setUseShapeColor(bool use) { useShapeColor = use; }
    bool getUseShapeColor() const { return useShapeColor; }

    void setCircleResolution(int res) { circleResolution = res; }
    int getCircleResolution() const { return circleResolution; }

    void setCurveResolution(int res) { curveResolution = res; }
    int getCurveResolution() const { return curveResolution; }

    void setPolyWindingMode(ofPolyWindingMode m) { windingMode = m; }
    ofPolyWindingMode getWindingMode() const { return windingMode; }

private:
    Mode mode = COMMANDS;
    bool filled = true;
    float strokeWidth = 0.f;
    bool useShapeColor = true;
    int circleResolution = 20;
    int curveResolution = 20;
    ofPolyWindingMode windingMode = OF_POLY_WINDING_ODD;
};
