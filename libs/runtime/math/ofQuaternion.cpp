/*
 * Builds, combines and applies rotation quaternions held in one ofVec4f, _v. The makeRotate forms
 * turn angles and axes, or a pair of directions, into a quaternion, and getRotate reads angle and
 * axis back. Products compose from left to right, and the three-axis makeRotate relies on that
 * order. Rotating a vector and slerp expect unit quaternions and do not normalise their input.
 */
#include "ofQuaternion.h"

#include "ofMath.h"

#include <cmath>

void ofQuaternion::makeRotate(float angle, float x, float y, float z) {
    angle = ofDegToRad(angle);
    const float epsilon = 0.0000001f;
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length < epsilon) {
        *this = ofQuaternion();
        return;
    }
    // The axis may have any length because it is divided out here. 90 degrees about (0, 0, 2)
    // gives (0, 0, 0.707, 0.707).
    const float inverseNorm = 1.0f / length;
    const float halfAngle = 0.5f * angle;
    const float sinHalf = std::sin(halfAngle);
    _v.x = x * sinHalf * inverseNorm;
    _v.y = y * sinHalf * inverseNorm;
    _v.z = z * sinHalf * inverseNorm;
    _v.w = std::cos(halfAngle);
}

void ofQuaternion::makeRotate(float angle, const ofVec3f& axis) {
    makeRotate(angle, axis.x, axis.y, axis.z);
}

void ofQuaternion::makeRotate(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2,
                              float angle3, const ofVec3f& axis3) {
    // The left factor of a product acts first, so q1 * q2 * q3 keeps the order of the arguments.
    ofQuaternion q1, q2, q3;
    q1.makeRotate(angle1, axis1);
    q2.makeRotate(angle2, axis2);
    q3.makeRotate(angle3, axis3);
    *this = q1 * q2 * q3;
}

void ofQuaternion::makeRotate(const ofVec3f& from, const ofVec3f& to) {
    const ofVec3f a = from.getNormalized();
    const ofVec3f b = to.getNormalized();
    if (a.lengthSquared() == 0 || b.lengthSquared() == 0) {
        // A zero vector has no direction to turn.
        *this = ofQuaternion();
        return;
    }
    const double cosine = static_cast<double>(a.dot(b));
    if (cosine >= 1.0 - 1e-7) {
        *this = ofQuaternion();
        return;
    }
    if (cosine <= -1.0 + 1e-7) {
        // Opposite directions: half a turn about any axis perpendicular to from.
        ofVec3f axis = ofVec3f(1.f, 0.f, 0.f).getCrossed(a);
        // The cross product with x vanishes when a lies along x, so y takes over. From (1, 0, 0)
        // to (-1, 0, 0) this gives the axis (0, 0, -1).
        if (axis.lengthSquared() < 1e-6f) axis = ofVec3f(0.f, 1.f, 0.f).getCrossed(a);
        axis.normalize();
        set(axis.x, axis.y, axis.z, 0.f);
        return;
    }
    // Half-way construction: the quaternion (a x b, 1 + a.b) normalised.
    const ofVec3f axis = a.getCrossed(b);
    // This needs no trigonometry because sin and 1 + cos of the angle share the factor 2 cos(angle
    // / 2), which the norm removes. From +x to +y: axis (0, 0, 1), w = 1, norm 1.414, result (0,
    // 0, 0.707, 0.707). Opposite directions must be handled earlier, since there the norm goes to
    // 0.
    const double w = 1.0 + cosine;
    const double norm =
        std::sqrt(w * w + double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    set(float(axis.x / norm), float(axis.y / norm), float(axis.z / norm), float(w / norm));
}

void ofQuaternion::getRotate(float& angle, float& x, float& y, float& z) const {
    const double sinHalf = std::sqrt(double(_v.x) * _v.x + double(_v.y) * _v.y + double(_v.z) * _v.z);
    // atan2 depends only on the ratio, so a quaternion of another length gives the same angle. The
    // range is 0 to 360 degrees; a negative w gives more than 180.
    angle = ofRadToDeg(float(2.0 * std::atan2(sinHalf, double(_v.w))));
    if (sinHalf > 0) {
        x = float(_v.x / sinHalf);
        y = float(_v.y / sinHalf);
        z = float(_v.z / sinHalf);
    } else {
        x = 0.f;
        y = 0.f;
        z = 1.f;
    }
}

void ofQuaternion::getRotate(float& angle, ofVec3f& axis) const {
    getRotate(angle, axis.x, axis.y, axis.z);
}

ofQuaternion ofQuaternion::inverse() const {
    const float n = length2();
    if (n == 0) return *this;
    // Dividing by the squared length covers non-unit quaternions: one of length 2 gets an inverse
    // of length 1/2. For a unit quaternion this is just the conjugate.
    return conj() * (1.f / n);
}

ofQuaternion ofQuaternion::normalized() const {
    const float len = length();
    if (len == 0) return *this;
    return ofQuaternion(_v / len);
}

ofQuaternion ofQuaternion::operator*(const ofQuaternion& rhs) const {
    // Hamilton product rhs . this, so that this rotation is applied first.
    const ofVec4f& a = rhs._v;
    const ofVec4f& b = _v;
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

ofVec3f ofQuaternion::operator*(const ofVec3f& v) const {
    // v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const ofVec3f u(_v.x, _v.y, _v.z);
    // Two cross products replace a full quaternion sandwich. For 90 degrees about z and v = (1, 0,
    // 0): uv = (0, 0.707, 0), uuv = (-0.5, 0, 0), and the sum is (0, 1, 0).
    const ofVec3f uv = u.getCrossed(v);
    const ofVec3f uuv = u.getCrossed(uv);
    return v + uv * (2.f * _v.w) + uuv * 2.f;
}

void ofQuaternion::slerp(float t, const ofQuaternion& from, const ofQuaternion& to) {
    double cosOmega = double(from._v.dot(to._v));
    ofVec4f target = to._v;
    if (cosOmega < 0) {
        // The shorter arc: q and -q are the same rotation.
        cosOmega = -cosOmega;
        target = -target;
    }
    double scaleFrom;
    double scaleTo;
    // A cosine that rounding pushed above 1 also fails this test, so acos never receives it.
    if (1.0 - cosOmega > 1e-6) {
        const double omega = std::acos(cosOmega);
        const double sinOmega = std::sin(omega);
        // At 60 degrees between the two and t = 0.5, both weights are 0.5 / 0.866 = 0.577. t is
        // not clamped.
        scaleFrom = std::sin((1.0 - t) * omega) / sinOmega;
        scaleTo = std::sin(t * omega) / sinOmega;
    } else {
        // Nearly the same rotation: linear interpolation avoids dividing by a vanishing sine.
        scaleFrom = 1.0 - t;
        scaleTo = t;
    }
    // _v is written only after from and target have been read, so this object may itself be from
    // or to.
    _v = from._v * float(scaleFrom) + target * float(scaleTo);
}

std::ostream& operator<<(std::ostream& os, const ofQuaternion& q) {
    return os << q._v;
}
