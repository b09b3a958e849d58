/*
 * Holds a four-component float vector by value, with componentwise arithmetic, a dot product,
 * lengths and normalization. The compound operators reuse the const ones and assign the result to
 * *this, so a change to one formula reaches both forms. All four components are treated alike: w
 * has no special role in sums, lengths or normalization. Dividing by zero leaves the component or
 * the vector unchanged, and the assert after the class rules out padding.
 */
#pragma once

#include "ofVec3f.h"

#include <cmath>
#include <ostream>

// Four floats; a matrix row, and the storage of a quaternion.
class ofVec4f {
public:
    float x;
    float y;
    float z;
    float w;

    static const int DIM = 4;

    constexpr ofVec4f() : x(0.f), y(0.f), z(0.f), w(0.f) {}
    constexpr explicit ofVec4f(float scalar) : x(scalar), y(scalar), z(scalar), w(scalar) {}
    constexpr ofVec4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Explicit, so a three-component vector is not widened unnoticed with w = 0.
    constexpr explicit ofVec4f(const ofVec3f& v, float w_ = 0.f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    void set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    void set(const ofVec4f& v) { *this = v; }
    void set(float scalar) { x = y = z = w = scalar; }

    // Callers may read DIM consecutive floats from here, because the size assert below leaves no
    // room for gaps.
    float* getPtr() { return &x; }
    const float* getPtr() const { return &x; }

    // Out-of-range indices fall back to x instead of reading past the object.
    float& operator[](int n) { return n == 1 ? y : (n == 2 ? z : (n == 3 ? w : x)); }
    const float& operator[](int n) const { return n == 1 ? y : (n == 2 ? z : (n == 3 ? w : x)); }

    bool operator==(const ofVec4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const ofVec4f& v) const { return !(*this == v); }
    // Strict on each component, so a difference equal to the tolerance does not match.
    bool match(const ofVec4f& v, float tolerance = 0.0001f) const {
        return std::fabs(x - v.x) < tolerance && std::fabs(y - v.y) < tolerance &&
               std::fabs(z - v.z) < tolerance && std::fabs(w - v.w) < tolerance;
    }

    ofVec4f operator+(const ofVec4f& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    ofVec4f operator-(const ofVec4f& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    // Multiplies component by component; this is not a quaternion product, although the class also
    // stores quaternions.
    ofVec4f operator*(const ofVec4f& v) const { return {x * v.x, y * v.y, z * v.z, w * v.w}; }
    // Each zero divisor leaves its own component as it was: (8, 6, 4, 2) / (2, 0, 4, 0) gives (4,
    // 6, 1, 2).
    ofVec4f operator/(const ofVec4f& v) const {
        return {v.x != 0 ? x / v.x : x, v.y != 0 ? y / v.y : y, v.z != 0 ? z / v.z : z,
                v.w != 0 ? w / v.w : w};
    }
    ofVec4f operator+(float f) const { return {x + f, y + f, z + f, w + f}; }
    ofVec4f operator-(float f) const { return {x - f, y - f, z - f, w - f}; }
    ofVec4f operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
    ofVec4f operator/(float f) const {
        if (f == 0) return *this;
        return {x / f, y / f, z / f, w / f};
    }
    ofVec4f operator-() const { return {-x, -y, -z, -w}; }

    ofVec4f& operator+=(const ofVec4f& v) { return *this = *this + v; }
    ofVec4f& operator-=(const ofVec4f& v) { return *this = *this - v; }
    ofVec4f& operator*=(const ofVec4f& v) { return *this = *this * v; }
    ofVec4f& operator/=(const ofVec4f& v) { return *this = *this / v; }
    ofVec4f& operator+=(float f) { return *this = *this + f; }
    ofVec4f& operator-=(float f) { return *this = *this - f; }
    ofVec4f& operator*=(float f) { return *this = *this * f; }
    ofVec4f& operator/=(float f) { return *this = *this / f; }

    float dot(const ofVec4f& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    // w counts like the others: (1, 2, 2, 4) has length 5, the root of 1 + 4 + 4 + 16.
    float length() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    float lengthSquared() const { return x * x + y * y + z * z + w * w; }

    // A zero vector stays zero rather than turning into NaNs.
    ofVec4f getNormalized() const {
        float len = length();
        if (len > 0) return {x / len, y / len, z / len, w / len};
        return *this;
    }
    ofVec4f& normalize() { return *this = getNormalized(); }

    static ofVec4f zero() { return {0.f, 0.f, 0.f, 0.f}; }
    static ofVec4f one() { return {1.f, 1.f, 1.f, 1.f}; }
};

static_assert(sizeof(ofVec4f) == 16, "ofVec4f must be four packed floats");

inline ofVec4f operator*(float f, const ofVec4f& v) {
    return v * f;
}

inline std::ostream& operator<<(std::ostream& os, const ofVec4f& v) {
    return os << v.x << ", " << v.y << ", " << v.z << ", " << v.w;
}
