#pragma once

#include "ofVec3f.h"
#include "ofVec4f.h"

#include <ostream>

// Rotation quaternion: vector part x, y, z and scalar part w. The identity is (0, 0, 0, 1).
class ofQuaternion {
public:
    ofVec4f _v;

    ofQuaternion() : _v(0.f, 0.f, 0.f, 1.f) {}
    ofQuaternion(float x, float y, float z, float w) : _v(x, y, z, w) {}
    explicit ofQuaternion(const ofVec4f& v) : _v(v) {}
    // Angle in degrees.
    ofQuaternion(float angle, const ofVec3f& axis) { makeRotate(angle, axis); }
    ofQuaternion(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2, float angle3,
                 const ofVec3f& axis3) {
        makeRotate(angle1, axis1, angle2, axis2, angle3, axis3);
    }

    void set(float x, float y, float z, float w) { _v.set(x, y, z, w); }
    void set(const ofVec4f& v) { _v = v; }

    float& x() { return _v.x; }
    float& y() { return _v.y; }
    float& z() { return _v.z; }
    float& w() { return _v.w; }
    float x() const { return _v.x; }
    float y() const { return _v.y; }
    float z() const { return _v.z; }
    float w() const { return _v.w; }
    const ofVec4f& asVec4() const { return _v; }
    ofVec3f asVec3() const { return {_v.x, _v.y, _v.z}; }

    float& operator[](int i) { return _v[i]; }
    float operator[](int i) const { return _v[i]; }

    bool operator==(const ofQuaternion& q) const { return _v == q._v; }
    bool operator!=(const ofQuaternion& q) const { return _v != q._v; }

    // True when the rotation part is zero, i.e. no rotation.
    bool zeroRotation() const { return _v.x == 0 && _v.y == 0 && _v.z == 0 && _v.w == 1; }

    // Angle in degrees about the axis (x, y, z); an axis shorter than 1e-7 gives the identity.
    void makeRotate(float angle, float x, float y, float z);
    void makeRotate(float angle, const ofVec3f& axis);
    // The three rotations applied in turn: first angle1 about axis1, then the second, then the third.
    void makeRotate(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2, float angle3,
                    const ofVec3f& axis3);
    // The shortest rotation that turns the direction of from into that of to.
    void makeRotate(const ofVec3f& from, const ofVec3f& to);

    // Angle in degrees and unit axis; the identity gives angle 0 about +z.
    void getRotate(float& angle, float& x, float& y, float& z) const;
    void getRotate(float& angle, ofVec3f& axis) const;

    float length() const { return _v.length(); }
    float length2() const { return _v.lengthSquared(); }
    ofQuaternion conj() const { return {-_v.x, -_v.y, -_v.z, _v.w}; }
    // A zero quaternion has no inverse and is returned unchanged.
    ofQuaternion inverse() const;
    ofQuaternion normalized() const;

    // Composition: (a * b) rotates by a first, then by b.
    ofQuaternion operator*(const ofQuaternion& rhs) const;
    ofQuaternion& operator*=(const ofQuaternion& rhs) { return *this = *this * rhs; }
    ofQuaternion operator*(float s) const { return ofQuaternion(_v * s); }
    ofQuaternion operator+(const ofQuaternion& q) const { return ofQuaternion(_v + q._v); }
    ofQuaternion operator-(const ofQuaternion& q) const { return ofQuaternion(_v - q._v); }
    ofQuaternion operator-() const { return ofQuaternion(-_v); }

    // The vector rotated by this (unit) quaternion.
    ofVec3f operator*(const ofVec3f& v) const;

    // Spherical interpolation from `from` (t = 0) to `to` (t = 1) along the shorter arc.
    void slerp(float t, const ofQuaternion& from, const ofQuaternion& to);
};

std::ostream& operator<<(std::ostream& os, const ofQuaternion& q);
