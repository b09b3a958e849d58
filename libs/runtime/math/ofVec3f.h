/*
 * Holds a three-component float vector by value and gives it componentwise arithmetic, dot and
 * cross products, lengths, angles and rotations. The compound operators and in-place forms assign
 * the result of the matching const method to *this and return a reference, so both share one
 * formula and calls can be chained. Divisions by zero leave the component or the whole vector
 * unchanged. The asserts after the class hold the layout to twelve bytes, which code reading an
 * array of these as raw floats relies on.
 */
#pragma once

#include <cmath>
#include <ostream>
#include <type_traits>

// Three floats and nothing else, so an array of them is a packed vertex array of stride 12.
class ofVec3f {
public:
    float x;
    float y;
    float z;

    static const int DIM = 3;
    static constexpr float radToDeg = 57.29577951308232f;

    constexpr ofVec3f() : x(0.f), y(0.f), z(0.f) {}
    // Explicit, so a lone float never turns into a vector silently; ofVec3f(2) gives (2, 2, 2).
    constexpr explicit ofVec3f(float scalar) : x(scalar), y(scalar), z(scalar) {}
    constexpr ofVec3f(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}

    void set(float x_, float y_, float z_ = 0.f) {
        x = x_;
        y = y_;
        z = z_;
    }
    void set(const ofVec3f& v) { *this = v; }
    void set(float scalar) { x = y = z = scalar; }

    float* getPtr() { return &x; }
    const float* getPtr() const { return &x; }

    // Out-of-range indices fall back to x instead of reading past the object.
    float& operator[](int n) { return n == 1 ? y : (n == 2 ? z : x); }
    const float& operator[](int n) const { return n == 1 ? y : (n == 2 ? z : x); }

    // Exact comparison: 0.0 equals -0.0, and a vector holding a NaN is unequal even to itself.
    bool operator==(const ofVec3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const ofVec3f& v) const { return !(*this == v); }
    // Tests each axis on its own and strictly, so a difference equal to the tolerance fails and a
    // tolerance of 0 matches nothing.
    bool match(const ofVec3f& v, float tolerance = 0.0001f) const {
        return std::fabs(x - v.x) < tolerance && std::fabs(y - v.y) < tolerance &&
               std::fabs(z - v.z) < tolerance;
    }

    ofVec3f operator+(const ofVec3f& v) const { return {x + v.x, y + v.y, z + v.z}; }
    ofVec3f operator-(const ofVec3f& v) const { return {x - v.x, y - v.y, z - v.z}; }
    ofVec3f operator*(const ofVec3f& v) const { return {x * v.x, y * v.y, z * v.z}; }
    // A zero divisor leaves its own component as it was: (6, 5, 4) / (2, 0, 4) gives (3, 5, 1).
    ofVec3f operator/(const ofVec3f& v) const {
        return {v.x != 0 ? x / v.x : x, v.y != 0 ? y / v.y : y, v.z != 0 ? z / v.z : z};
    }
    ofVec3f operator+(float f) const { return {x + f, y + f, z + f}; }
    ofVec3f operator-(float f) const { return {x - f, y - f, z - f}; }
    ofVec3f operator*(float f) const { return {x * f, y * f, z * f}; }
    ofVec3f operator/(float f) const {
        if (f == 0) return *this;
        return {x / f, y / f, z / f};
    }
    ofVec3f operator-() const { return {-x, -y, -z}; }

    ofVec3f& operator+=(const ofVec3f& v) { return *this = *this + v; }
    ofVec3f& operator-=(const ofVec3f& v) { return *this = *this - v; }
    ofVec3f& operator*=(const ofVec3f& v) { return *this = *this * v; }
    ofVec3f& operator/=(const ofVec3f& v) { return *this = *this / v; }
    ofVec3f& operator+=(float f) { return *this = *this + f; }
    ofVec3f& operator-=(float f) { return *this = *this - f; }
    ofVec3f& operator*=(float f) { return *this = *this * f; }
    ofVec3f& operator/=(float f) { return *this = *this / f; }

    float dot(const ofVec3f& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1), and swapping the operands
    // flips the sign.
    ofVec3f getCrossed(const ofVec3f& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    ofVec3f& cross(const ofVec3f& v) { return *this = getCrossed(v); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const ofVec3f& v) const { return (*this - v).length(); }
    float squareDistance(const ofVec3f& v) const { return (*this - v).lengthSquared(); }

    // A zero vector stays zero rather than turning into NaNs.
    ofVec3f getNormalized() const {
        float len = length();
        if (len > 0) return {x / len, y / len, z / len};
        return *this;
    }
    ofVec3f& normalize() { return *this = getNormalized(); }

    // Goes through the unit vector, so a zero vector stays zero whatever length is asked; (3, 4,
    // 0) scaled to 10 gives (6, 8, 0).
    ofVec3f getScaled(float len) const { return getNormalized() * len; }
    ofVec3f& scale(float len) { return *this = getScaled(len); }

    // p is not clamped: 0 gives this vector, 1 gives v, and values outside that range extrapolate.
    // From x = 10 to 20 at p = 0.25 the sum is 7.5 + 5 = 12.5.
    ofVec3f getInterpolated(const ofVec3f& v, float p) const { return *this * (1 - p) + v * p; }

    // Shortened to at most `max`; a shorter vector is left as it is.
    ofVec3f getLimited(float max) const {
        // Comparing squares saves the root for vectors that are short enough. (6, 8, 0) limited to
        // 5 has 100 > 25, so it is multiplied by 5 / 10 and becomes (3, 4, 0).
        const float sq = lengthSquared();
        if (sq > max * max && sq > 0) return *this * (max / std::sqrt(sq));
        return *this;
    }
    ofVec3f& limit(float max) { return *this = getLimited(max); }

    // Unsigned angle between the two, in degrees (0 to 180); 0 when either is zero.
    float angle(const ofVec3f& v) const { return angleRad(v) * radToDeg; }
    // The cross product's length and the dot product carry the same factor of both lengths, so
    // atan2 needs no normalized input. It also stays accurate near 0 and 180 degrees, where an
    // arccosine loses precision.
    float angleRad(const ofVec3f& v) const { return std::atan2(getCrossed(v).length(), dot(v)); }

    // Right-handed turn about `axis` (Rodrigues); a zero axis leaves the vector unchanged.
    ofVec3f getRotatedRad(float radians, const ofVec3f& axis) const {
        // The formula below holds for a unit axis only; another length would change the size of
        // the result.
        const ofVec3f a = axis.getNormalized();
        if (a.lengthSquared() == 0) return *this;
        const float c = std::cos(radians), s = std::sin(radians);
        // For (1, 0, 0) turned 90 degrees about (0, 0, 1), the cosine term vanishes, the cross
        // product gives (0, 1, 0) and the last term is zero, since the vector has no part along
        // the axis.
        return *this * c + a.getCrossed(*this) * s + a * (a.dot(*this) * (1 - c));
    }
    ofVec3f getRotated(float degrees, const ofVec3f& axis) const {
        return getRotatedRad(degrees / radToDeg, axis);
    }
    ofVec3f getRotated(float degrees, const ofVec3f& pivot, const ofVec3f& axis) const {
        return (*this - pivot).getRotated(degrees, axis) + pivot;
    }
    ofVec3f& rotate(float degrees, const ofVec3f& axis) { return *this = getRotated(degrees, axis); }
    ofVec3f& rotate(float degrees, const ofVec3f& pivot, const ofVec3f& axis) {
        return *this = getRotated(degrees, pivot, axis);
    }
    ofVec3f& rotateRad(float radians, const ofVec3f& axis) { return *this = getRotatedRad(radians, axis); }
    ofVec3f& interpolate(const ofVec3f& v, float p) { return *this = getInterpolated(v, p); }
    ofVec3f getMiddle(const ofVec3f& v) const { return (*this + v) * 0.5f; }

    static ofVec3f zero() { return {0.f, 0.f, 0.f}; }
    static ofVec3f one() { return {1.f, 1.f, 1.f}; }
};

static_assert(sizeof(ofVec3f) == 12, "ofVec3f must be three packed floats");
static_assert(std::is_standard_layout<ofVec3f>::value, "ofVec3f must have standard layout");

inline ofVec3f operator+(float f, const ofVec3f& v) {
    return v + f;
}
inline ofVec3f operator-(float f, const ofVec3f& v) {
    // Subtraction does not commute, so this cannot hand over to the member operator as the sum and
    // product do.
    return {f - v.x, f - v.y, f - v.z};
}
inline ofVec3f operator*(float f, const ofVec3f& v) {
    return v * f;
}

inline std::ostream& operator<<(std::ostream& os, const ofVec3f& v) {
    return os << v.x << ", " << v.y << ", " << v.z;
}
