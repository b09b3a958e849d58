/*
 * A two-float vector with component-wise arithmetic, lengths, interpolation and rotation. Methods
 * named get... and the binary operators return a new vector, while their in-place partners assign
 * that result to *this and return a reference for chaining. Degenerate input is absorbed rather
 * than turned into infinities: dividing by zero leaves the value unchanged, and a zero vector
 * normalises to itself. Angles are in degrees unless the name ends in Rad.
 */
#pragma once

#include <cmath>
#include <ostream>

class ofVec2f {
public:
    float x;
    float y;

    static const int DIM = 2;
    // Multiplied to get degrees and divided by to get radians, as in getRotated.
    static constexpr float radToDeg = 57.29577951308232f;

    constexpr ofVec2f() : x(0.f), y(0.f) {}
    // Explicit, so a lone float never turns into a vector by itself and v * 2.f picks the float
    // overload.
    constexpr explicit ofVec2f(float scalar) : x(scalar), y(scalar) {}
    constexpr ofVec2f(float x_, float y_) : x(x_), y(y_) {}

    void set(float x_, float y_) {
        x = x_;
        y = y_;
    }
    void set(const ofVec2f& v) { *this = v; }
    void set(float scalar) { x = y = scalar; }

    // Exposes x and y as two consecutive floats; the size check after the class guards that
    // layout. The pointer is valid only as long as the vector.
    float* getPtr() { return &x; }
    const float* getPtr() const { return &x; }

    // Out-of-range indices fall back to x instead of reading past the object.
    float& operator[](int n) { return n == 1 ? y : x; }
    const float& operator[](int n) const { return n == 1 ? y : x; }

    // Exact comparison, so values that differ by rounding are unequal, and a NaN component makes a
    // vector unequal even to itself. match is the tolerant form.
    bool operator==(const ofVec2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const ofVec2f& v) const { return !(*this == v); }
    bool match(const ofVec2f& v, float tolerance = 0.0001f) const {
        // Each axis is tested separately, and strictly: a tolerance of 0 matches nothing, not even
        // an equal vector.
        return std::fabs(x - v.x) < tolerance && std::fabs(y - v.y) < tolerance;
    }

    ofVec2f operator+(const ofVec2f& v) const { return {x + v.x, y + v.y}; }
    ofVec2f operator-(const ofVec2f& v) const { return {x - v.x, y - v.y}; }
    ofVec2f operator*(const ofVec2f& v) const { return {x * v.x, y * v.y}; }
    // The zero rule applies per component: (6, 4) / (2, 0) is (3, 4).
    ofVec2f operator/(const ofVec2f& v) const { return {v.x != 0 ? x / v.x : x, v.y != 0 ? y / v.y : y}; }
    ofVec2f operator+(float f) const { return {x + f, y + f}; }
    ofVec2f operator-(float f) const { return {x - f, y - f}; }
    ofVec2f operator*(float f) const { return {x * f, y * f}; }
    ofVec2f operator/(float f) const {
        if (f == 0) return *this;
        return {x / f, y / f};
    }
    ofVec2f operator-() const { return {-x, -y}; }

    // The compound forms go through the binary operators, so they share the zero-divisor rule, and
    // the result is complete before *this changes, which keeps v /= v correct.
    ofVec2f& operator+=(const ofVec2f& v) { return *this = *this + v; }
    ofVec2f& operator-=(const ofVec2f& v) { return *this = *this - v; }
    ofVec2f& operator*=(const ofVec2f& v) { return *this = *this * v; }
    ofVec2f& operator/=(const ofVec2f& v) { return *this = *this / v; }
    ofVec2f& operator+=(float f) { return *this = *this + f; }
    ofVec2f& operator-=(float f) { return *this = *this - f; }
    ofVec2f& operator*=(float f) { return *this = *this * f; }
    ofVec2f& operator/=(float f) { return *this = *this / f; }

    float dot(const ofVec2f& v) const { return x * v.x + y * v.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const ofVec2f& v) const { return (*this - v).length(); }
    float squareDistance(const ofVec2f& v) const { return (*this - v).lengthSquared(); }

    // A zero vector stays zero rather than turning into NaNs.
    ofVec2f getNormalized() const {
        float len = length();
        if (len > 0) return {x / len, y / len};
        return *this;
    }
    ofVec2f& normalize() { return *this = getNormalized(); }
    // A quarter turn from +x towards +y, at unit length: (3, 4) gives (-0.8, 0.6).
    ofVec2f getPerpendicular() const { return ofVec2f(-y, x).getNormalized(); }

    // p = 0 gives this vector and p = 1 gives v; p is not clamped, so values outside that range
    // extrapolate.
    ofVec2f getInterpolated(const ofVec2f& v, float p) const { return *this * (1 - p) + v * p; }
    ofVec2f& interpolate(const ofVec2f& v, float p) { return *this = getInterpolated(v, p); }
    // A zero vector has no direction to scale and stays zero whatever len is; a negative len
    // reverses the direction.
    ofVec2f getScaled(float len) const { return getNormalized() * len; }
    ofVec2f& scale(float len) { return *this = getScaled(len); }

    // Shortened to at most `max`; a shorter vector is left as it is.
    ofVec2f getLimited(float max) const {
        // Comparing squares saves the root for vectors already short enough. (3, 4) limited to 2:
        // 25 > 4, so it is multiplied by 2 / 5, giving (1.2, 1.6).
        const float sq = lengthSquared();
        if (sq > max * max && sq > 0) return *this * (max / std::sqrt(sq));
        return *this;
    }
    ofVec2f& limit(float max) { return *this = getLimited(max); }

    // Direction from +x, in degrees, towards +y (clockwise on a y-down screen).
    float heading() const { return std::atan2(y, x) * radToDeg; }
    float headingRad() const { return std::atan2(y, x); }
    // Signed turn from this vector to v, in degrees within (-180, 180].
    float angle(const ofVec2f& v) const { return angleRad(v) * radToDeg; }
    // The arguments are the cross and dot products, whose ratio is the tangent of the turn, so
    // neither vector needs normalising. From (1, 0) to (0, 1) is +90 degrees, the reverse -90.
    float angleRad(const ofVec2f& v) const { return std::atan2(x * v.y - y * v.x, x * v.x + y * v.y); }

    ofVec2f getRotatedRad(float radians) const {
        const float c = std::cos(radians), s = std::sin(radians);
        // Positive angles turn +x towards +y, the same sense as heading and angle.
        return {x * c - y * s, x * s + y * c};
    }
    ofVec2f getRotated(float degrees) const { return getRotatedRad(degrees / radToDeg); }
    ofVec2f getRotated(float degrees, const ofVec2f& pivot) const {
        // Moves the pivot to the origin, turns, and moves back: (2, 1) about (1, 1) by 90 degrees
        // goes (1, 0), (0, 1), (1, 2).
        return (*this - pivot).getRotated(degrees) + pivot;
    }
    ofVec2f& rotate(float degrees) { return *this = getRotated(degrees); }
    ofVec2f& rotate(float degrees, const ofVec2f& pivot) { return *this = getRotated(degrees, pivot); }
    ofVec2f& rotateRad(float radians) { return *this = getRotatedRad(radians); }
    ofVec2f getMiddle(const ofVec2f& v) const { return (*this + v) * 0.5f; }

    static ofVec2f zero() { return {0.f, 0.f}; }
    static ofVec2f one() { return {1.f, 1.f}; }
};

// Another data member or a virtual function would break code that reads vectors as raw floats
// through getPtr.
static_assert(sizeof(ofVec2f) == 8, "ofVec2f must be two packed floats");

inline ofVec2f operator+(float f, const ofVec2f& v) {
    return v + f;
}
inline ofVec2f operator-(float f, const ofVec2f& v) {
    // Subtraction does not commute, so unlike + and * it cannot forward to the member operator.
    return {f - v.x, f - v.y};
}
inline ofVec2f operator*(float f, const ofVec2f& v) {
    return v * f;
}

inline std::ostream& operator<<(std::ostream& os, const ofVec2f& v) {
    return os << v.x << ", " << v.y;
}
