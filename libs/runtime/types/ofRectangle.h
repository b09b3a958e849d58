#pragma once

#include "ofVec3f.h"

#include <ostream>

// Rectangle in floats; x and y are views of position. Negative sizes are allowed.
class ofRectangle {
public:
    ofRectangle();
    ofRectangle(float px, float py, float w, float h);
    ofRectangle(const ofVec3f& p, float w, float h);
    // The copy's z is 0 whatever the source's.
    ofRectangle(const ofRectangle& rect);
    // Copies x, y, width and height; this rectangle keeps its own z.
    ofRectangle& operator=(const ofRectangle& rect);
    virtual ~ofRectangle();

    // Leaves z as it is.
    void set(float px, float py, float w, float h);
    void set(const ofVec3f& p, float w, float h);
    void set(const ofRectangle& rect);
    void setX(float px) { x = px; }
    void setY(float py) { y = py; }
    void setWidth(float w) { width = w; }
    void setHeight(float h) { height = h; }
    void setPosition(float px, float py);
    void setPosition(const ofVec3f& p) { position = p; }
    void setFromCenter(float cx, float cy, float w, float h);

    float getX() const { return x; }
    float getY() const { return y; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    const ofVec3f& getPosition() const { return position; }
    ofVec3f getCenter() const;
    float getArea() const;
    float getPerimeter() const;
    float getAspectRatio() const;

    float getMinX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMaxY() const;
    float getLeft() const { return getMinX(); }
    float getRight() const { return getMaxX(); }
    float getTop() const { return getMinY(); }
    float getBottom() const { return getMaxY(); }

    // Inclusive of the edges; works with negative sizes.
    bool inside(float px, float py) const;
    bool inside(const ofVec3f& p) const { return inside(p.x, p.y); }
    bool intersects(const ofRectangle& rect) const;

    // Becomes the smallest rectangle covering both; the result has a non-negative size.
    void growToInclude(const ofRectangle& rect);
    void growToInclude(float px, float py);
    ofRectangle getUnion(const ofRectangle& rect) const;
    // Same area with non-negative width and height.
    void standardize();
    ofRectangle getStandardized() const;

    void translate(float dx, float dy);
    void scale(float s);

    bool isZero() const;
    bool isStandardized() const { return width >= 0 && height >= 0; }

    bool operator==(const ofRectangle& rect) const;
    bool operator!=(const ofRectangle& rect) const { return !(*this == rect); }

    ofVec3f position;
    float& x;
    float& y;
    float width;
    float height;
};

// Prints "x, y, width, height".
std::ostream& operator<<(std::ostream& os, const ofRectangle& rect);
