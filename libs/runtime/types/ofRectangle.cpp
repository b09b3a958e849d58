/*
 * Implements an axis-aligned rectangle stored as a corner plus a width and height, either of which
 * may be negative. x and y refer into the object's own position, so writing them moves position.
 * Assignment and the set overloads all end in the four-float set, while hit tests and growth use
 * the min and max getters, so a flipped rectangle behaves like its upright equivalent.
 */
#include "ofRectangle.h"

#include <algorithm>
#include <cmath>

ofRectangle::ofRectangle() : position(0.f, 0.f, 0.f), x(position.x), y(position.y), width(0.f), height(0.f) {}

ofRectangle::ofRectangle(float px, float py, float w, float h)
    : position(px, py, 0.f), x(position.x), y(position.y), width(w), height(h) {}

ofRectangle::ofRectangle(const ofVec3f& p, float w, float h)
    : position(p.x, p.y, 0.f), x(position.x), y(position.y), width(w), height(h) {}

// Written by hand because a default copy would bind x and y to the source's position, and moving
// the copy would then move the source.
ofRectangle::ofRectangle(const ofRectangle& rect)
    : position(rect.x, rect.y, 0.f), x(position.x), y(position.y), width(rect.width), height(rect.height) {}

// The references stay bound to this object's own position.
ofRectangle& ofRectangle::operator=(const ofRectangle& rect) {
    set(rect.x, rect.y, rect.width, rect.height);
    return *this;
}

ofRectangle::~ofRectangle() = default;

// Leaves position.z untouched.
void ofRectangle::set(float px, float py, float w, float h) {
    x = px;
    y = py;
    width = w;
    height = h;
}

void ofRectangle::set(const ofVec3f& p, float w, float h) {
    set(p.x, p.y, w, h);
}

void ofRectangle::set(const ofRectangle& rect) {
    set(rect.x, rect.y, rect.width, rect.height);
}

void ofRectangle::setPosition(float px, float py) {
    x = px;
    y = py;
}

void ofRectangle::setFromCenter(float cx, float cy, float w, float h) {
    set(cx - w * 0.5f, cy - h * 0.5f, w, h);
}

ofVec3f ofRectangle::getCenter() const {
    return {x + width * 0.5f, y + height * 0.5f, 0.f};
}

float ofRectangle::getArea() const {
    return std::abs(width) * std::abs(height);
}

float ofRectangle::getPerimeter() const {
    return 2.f * std::abs(width) + 2.f * std::abs(height);
}

// A zero height gives 0 instead of dividing by zero.
float ofRectangle::getAspectRatio() const {
    return height != 0 ? std::abs(width) / std::abs(height) : 0.f;
}

// With x 10 and width -4, the minimum is 6 and the maximum 10.
float ofRectangle::getMinX() const {
    return std::min(x, x + width);
}

float ofRectangle::getMaxX() const {
    return std::max(x, x + width);
}

float ofRectangle::getMinY() const {
    return std::min(y, y + height);
}

float ofRectangle::getMaxY() const {
    return std::max(y, y + height);
}

// Edges count as inside, so a zero-sized rectangle contains its own corner.
bool ofRectangle::inside(float px, float py) const {
    return px >= getMinX() && py >= getMinY() && px <= getMaxX() && py <= getMaxY();
}

// Strict comparisons: rectangles that merely share an edge do not intersect.
bool ofRectangle::intersects(const ofRectangle& rect) const {
    return getMinX() < rect.getMaxX() && getMaxX() > rect.getMinX() && getMinY() < rect.getMaxY() &&
           getMaxY() > rect.getMinY();
}

// A default rectangle still counts as the point 0, 0, so growing it always keeps the origin
// inside.
void ofRectangle::growToInclude(const ofRectangle& rect) {
    const float x0 = std::min(getMinX(), rect.getMinX());
    const float x1 = std::max(getMaxX(), rect.getMaxX());
    const float y0 = std::min(getMinY(), rect.getMinY());
    const float y1 = std::max(getMaxY(), rect.getMaxY());
    set(x0, y0, x1 - x0, y1 - y0);
}

void ofRectangle::growToInclude(float px, float py) {
    growToInclude(ofRectangle(px, py, 0.f, 0.f));
}

ofRectangle ofRectangle::getUnion(const ofRectangle& rect) const {
    ofRectangle united = *this;
    united.growToInclude(rect);
    return united;
}

void ofRectangle::standardize() {
    // The corner must move before the sign flips: x 10, width -4 becomes x 6, width 4.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
}

ofRectangle ofRectangle::getStandardized() const {
    ofRectangle r = *this;
    r.standardize();
    return r;
}

void ofRectangle::translate(float dx, float dy) {
    x += dx;
    y += dy;
}

// The corner stays fixed, not the centre.
void ofRectangle::scale(float s) {
    width *= s;
    height *= s;
}

bool ofRectangle::isZero() const {
    return x == 0 && y == 0 && width == 0 && height == 0;
}

// Compares stored values, so a flipped rectangle differs from its standardized form.
bool ofRectangle::operator==(const ofRectangle& rect) const {
    return x == rect.x && y == rect.y && width == rect.width && height == rect.height;
}

std::ostream& operator<<(std::ostream& os, const ofRectangle& rect) {
    return os << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height;
}
