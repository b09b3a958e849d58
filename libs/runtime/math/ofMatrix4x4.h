#pragma once

#include "ofQuaternion.h"
#include "ofVec3f.h"
#include "ofVec4f.h"

#include <ostream>

// 4x4 float matrix, row-major: element (row i, column j) is float 4i + j. Vectors are rows on the
// left (v' = v . M), so A . B applies A first and a translation sits in elements 12, 13 and 14.
// That is OpenGL's column-major memory order: getPtr() goes to glLoadMatrixf as it is.
class ofMatrix4x4 {
public:
    ofVec4f _mat[4];

    // The identity.
    ofMatrix4x4() { makeIdentityMatrix(); }
    // Row by row: the arguments fill elements 0 to 15 in order.
    ofMatrix4x4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
                float a20, float a21, float a22, float a23, float a30, float a31, float a32, float a33);
    explicit ofMatrix4x4(const float* ptr) { set(ptr); }
    explicit ofMatrix4x4(const ofQuaternion& quat) { makeRotationMatrix(quat); }

    // Straight into the sixteen packed floats; the rows' own operator[] checks its index.
    float& operator()(int row, int col) { return getPtr()[4 * row + col]; }
    float operator()(int row, int col) const { return getPtr()[4 * row + col]; }

    float* getPtr() { return &_mat[0].x; }
    const float* getPtr() const { return &_mat[0].x; }

    ofVec4f getRowAsVec4f(int i) const { return _mat[i]; }
    ofVec3f getRowAsVec3f(int i) const { return {_mat[i].x, _mat[i].y, _mat[i].z}; }

    void set(const float* ptr);
    void set(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
             float a20, float a21, float a22, float a23, float a30, float a31, float a32, float a33);

    bool operator==(const ofMatrix4x4& m) const;
    bool operator!=(const ofMatrix4x4& m) const { return !(*this == m); }

    bool isIdentity() const;
    bool isNaN() const;

    void makeIdentityMatrix() {
        _mat[0].set(1.f, 0.f, 0.f, 0.f);
        _mat[1].set(0.f, 1.f, 0.f, 0.f);
        _mat[2].set(0.f, 0.f, 1.f, 0.f);
        _mat[3].set(0.f, 0.f, 0.f, 1.f);
    }
    void makeScaleMatrix(const ofVec3f& v) { makeScaleMatrix(v.x, v.y, v.z); }
    void makeScaleMatrix(float x, float y, float z);
    void makeTranslationMatrix(const ofVec3f& v) { makeTranslationMatrix(v.x, v.y, v.z); }
    void makeTranslationMatrix(float x, float y, float z);

    // Angle in degrees about the axis (x, y, z).
    void makeRotationMatrix(float angle, float x, float y, float z);
    void makeRotationMatrix(float angle, const ofVec3f& axis) {
        makeRotationMatrix(angle, axis.x, axis.y, axis.z);
    }
    void makeRotationMatrix(const ofQuaternion& quat);
    // The rotation that turns the direction of from into that of to.
    void makeRotationMatrix(const ofVec3f& from, const ofVec3f& to);

    // Writes the rotation of q into the upper-left 3x3 block; the other seven elements stay.
    void setRotate(const ofQuaternion& q);
    // Elements 12 to 14.
    void setTranslation(float x, float y, float z);
    void setTranslation(const ofVec3f& v) { setTranslation(v.x, v.y, v.z); }
    ofVec3f getTranslation() const { return getRowAsVec3f(3); }

    // this = m^-1; false for a singular matrix. Affine matrices (last column 0, 0, 0, 1) take the
    // cofactor path, which still writes its infinities when the 3x3 block is singular; others use
    // full-pivot elimination, which stops part way.
    bool makeInvertOf(const ofMatrix4x4& m);
    // The inverse, without a report: for a singular matrix it holds the partial elimination.
    ofMatrix4x4 getInverse() const;

    void makeTransposedOf(const ofMatrix4x4& m);
    ofMatrix4x4 getTransposed() const;

    // this = a . b; either argument may be this object.
    void makeFromMultiplicationOf(const ofMatrix4x4& a, const ofMatrix4x4& b);
    // this = this . m.
    void postMult(const ofMatrix4x4& m);
    // this = m . this.
    void preMult(const ofMatrix4x4& m);

    // Row vector times matrix (v . M), divided by the resulting w unless it is 0.
    ofVec3f preMult(const ofVec3f& v) const;
    // Matrix times column vector (M . v), divided by the resulting w unless it is 0.
    ofVec3f postMult(const ofVec3f& v) const;
    ofVec4f preMult(const ofVec4f& v) const;
    ofVec4f postMult(const ofVec4f& v) const;

    // Projections are computed in double precision and rounded when stored.
    void makeOrthoMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
    void makeOrtho2DMatrix(double left, double right, double bottom, double top) {
        makeOrthoMatrix(left, right, bottom, top, -1.0, 1.0);
    }
    void makeFrustumMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
    // fovy in degrees.
    void makePerspectiveMatrix(double fovy, double aspectRatio, double zNear, double zFar);
    // In single precision; eye == center gives a zero 3x3 block and a zero translation.
    void makeLookAtViewMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up);

    ofMatrix4x4 operator*(const ofMatrix4x4& m) const {
        ofMatrix4x4 r;
        r.makeFromMultiplicationOf(*this, m);
        return r;
    }
    ofMatrix4x4& operator*=(const ofMatrix4x4& m) {
        postMult(m);
        return *this;
    }

    static ofMatrix4x4 newIdentityMatrix() { return ofMatrix4x4(); }
    static ofMatrix4x4 newTranslationMatrix(float x, float y, float z);
    static ofMatrix4x4 newScaleMatrix(float x, float y, float z);
    static ofMatrix4x4 newRotationMatrix(float angle, float x, float y, float z);
    static ofMatrix4x4 newOrthoMatrix(double left, double right, double bottom, double top, double zNear,
                                      double zFar);
    static ofMatrix4x4 newPerspectiveMatrix(double fovy, double aspectRatio, double zNear, double zFar);
    static ofMatrix4x4 newLookAtMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up);

private:
    // The row vector v . this: the rows weighted by v and summed in order, so every product built
    // from it has the bits of the element-wise sum over k of a(i, k) . b(k, j).
    ofVec4f productRow(const ofVec4f& v) const {
        const ofVec4f &r0 = _mat[0], &r1 = _mat[1], &r2 = _mat[2], &r3 = _mat[3];
        return {v.x * r0.x + v.y * r1.x + v.z * r2.x + v.w * r3.x,
                v.x * r0.y + v.y * r1.y + v.z * r2.y + v.w * r3.y,
                v.x * r0.z + v.y * r1.z + v.z * r2.z + v.w * r3.z,
                v.x * r0.w + v.y * r1.w + v.z * r2.w + v.w * r3.w};
    }

    bool makeAffineInverseOf(const ofMatrix4x4& m);
    bool makeGeneralInverseOf(const ofMatrix4x4& m);
};

inline void ofMatrix4x4::makeFromMultiplicationOf(const ofMatrix4x4& a, const ofMatrix4x4& b) {
    if (&a == this && &b == this) {
        // Squaring: neither in-place form may read from the matrix it writes.
        const ofMatrix4x4 copy = *this;
        postMult(copy);
    } else if (&a == this) {
        postMult(b);
    } else if (&b == this) {
        preMult(a);
    } else {
        for (int i = 0; i < 4; ++i)
            _mat[i] = b.productRow(a._mat[i]);
    }
}

inline void ofMatrix4x4::postMult(const ofMatrix4x4& m) {
    if (&m == this) {
        const ofMatrix4x4 copy = m;
        postMult(copy);
        return;
    }
    // Row i of the product needs only row i of this.
    for (int i = 0; i < 4; ++i)
        _mat[i] = m.productRow(_mat[i]);
}

inline void ofMatrix4x4::preMult(const ofMatrix4x4& m) {
    // Every row of the product reads all of this, so work from a copy.
    const ofMatrix4x4 source = *this;
    for (int i = 0; i < 4; ++i)
        _mat[i] = source.productRow(m._mat[i]);
}

// v . M.
inline ofVec3f operator*(const ofVec3f& v, const ofMatrix4x4& m) {
    return m.preMult(v);
}
inline ofVec4f operator*(const ofVec4f& v, const ofMatrix4x4& m) {
    return m.preMult(v);
}

// Four lines, one row each.
std::ostream& operator<<(std::ostream& os, const ofMatrix4x4& m);
