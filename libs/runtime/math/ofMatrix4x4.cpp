/*
 * Builds, inverts, transposes, applies and prints 4x4 matrices held as four row vectors. The make
 * methods overwrite the object they are called on, while the static new functions run one of them
 * on a fresh matrix and return it. Every makeRotationMatrix overload here ends in setRotate, and
 * makePerspectiveMatrix ends in makeFrustumMatrix. Inversion chooses between two algorithms by the
 * last column. Inversion and transposition also accept the object itself as their source.
 */
#include "ofMatrix4x4.h"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <utility>

namespace {
// Pi / 180 in double precision, for the field of view in makePerspectiveMatrix.
constexpr double kDegToRad = 0.017453292519943295;
} // namespace

ofMatrix4x4::ofMatrix4x4(float a00, float a01, float a02, float a03, float a10, float a11, float a12,
                         float a13, float a20, float a21, float a22, float a23, float a30, float a31,
                         float a32, float a33) {
    set(a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23, a30, a31, a32, a33);
}

void ofMatrix4x4::set(const float* ptr) {
    // One block move; ptr may point into this matrix.
    std::memmove(getPtr(), ptr, sizeof(float) * 16);
}

void ofMatrix4x4::set(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
                      float a20, float a21, float a22, float a23, float a30, float a31, float a32,
                      float a33) {
    _mat[0].set(a00, a01, a02, a03);
    _mat[1].set(a10, a11, a12, a13);
    _mat[2].set(a20, a21, a22, a23);
    _mat[3].set(a30, a31, a32, a33);
}

// Equality is whatever ofVec4f defines for a row, and isIdentity inherits it.
bool ofMatrix4x4::operator==(const ofMatrix4x4& m) const {
    return _mat[0] == m._mat[0] && _mat[1] == m._mat[1] && _mat[2] == m._mat[2] && _mat[3] == m._mat[3];
}

bool ofMatrix4x4::isIdentity() const {
    return *this == ofMatrix4x4();
}

// True as soon as one of the sixteen elements is NaN.
bool ofMatrix4x4::isNaN() const {
    const float* p = getPtr();
    for (int i = 0; i < 16; ++i) {
        if (std::isnan(p[i])) return true;
    }
    return false;
}

void ofMatrix4x4::makeScaleMatrix(float x, float y, float z) {
    set(x, 0.f, 0.f, 0.f, 0.f, y, 0.f, 0.f, 0.f, 0.f, z, 0.f, 0.f, 0.f, 0.f, 1.f);
}

void ofMatrix4x4::makeTranslationMatrix(float x, float y, float z) {
    set(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, x, y, z, 1.f);
}

void ofMatrix4x4::makeRotationMatrix(float angle, float x, float y, float z) {
    // setRotate writes nine elements only, so without this reset an old translation or last column
    // would survive. The other two overloads reset for the same reason.
    makeIdentityMatrix();
    ofQuaternion quat;
    quat.makeRotate(angle, x, y, z);
    setRotate(quat);
}

void ofMatrix4x4::makeRotationMatrix(const ofQuaternion& quat) {
    makeIdentityMatrix();
    setRotate(quat);
}

void ofMatrix4x4::makeRotationMatrix(const ofVec3f& from, const ofVec3f& to) {
    makeIdentityMatrix();
    ofQuaternion quat;
    quat.makeRotate(from, to);
    setRotate(quat);
}

void ofMatrix4x4::setRotate(const ofQuaternion& q) {
    const double x = q.x();
    const double y = q.y();
    const double z = q.z();
    const double w = q.w();
    const double n = x * x + y * y + z * z + w * w;
    // A zero quaternion has no direction to normalize, and 2.0 / n would be infinite, so it counts
    // as no rotation.
    if (std::fabs(n) <= std::numeric_limits<double>::min()) {
        _mat[0].x = 1.f, _mat[0].y = 0.f, _mat[0].z = 0.f;
        _mat[1].x = 0.f, _mat[1].y = 1.f, _mat[1].z = 0.f;
        _mat[2].x = 0.f, _mat[2].y = 0.f, _mat[2].z = 1.f;
        return;
    }
    // Dividing by the norm makes any non-zero quaternion a pure rotation.
    const double s = n == 1.0 ? 2.0 : 2.0 / n;
    // The factor s is folded into one operand of each product, which avoids a square root. For q =
    // (0, 0, 1, 1), n is 2 and s is 1, so wz and zz are both 1 and the first row becomes (0, 1,
    // 0): a quarter turn taking x to y.
    const double xs = x * s, ys = y * s, zs = z * s;
    const double wx = w * xs, wy = w * ys, wz = w * zs;
    const double xx = x * xs, xy = x * ys, xz = x * zs;
    const double yy = y * ys, yz = y * zs, zz = z * zs;

    // The signs of the w terms follow the row-vector convention. Flipping them would give the
    // transpose, which is the opposite rotation.
    _mat[0].x = float(1.0 - (yy + zz));
    _mat[0].y = float(xy + wz);
    _mat[0].z = float(xz - wy);

    _mat[1].x = float(xy - wz);
    _mat[1].y = float(1.0 - (xx + zz));
    _mat[1].z = float(yz + wx);

    _mat[2].x = float(xz + wy);
    _mat[2].y = float(yz - wx);
    _mat[2].z = float(1.0 - (xx + yy));
}

void ofMatrix4x4::setTranslation(float x, float y, float z) {
    _mat[3].x = x;
    _mat[3].y = y;
    _mat[3].z = z;
}

bool ofMatrix4x4::makeInvertOf(const ofMatrix4x4& m) {
    // The comparison is exact, so a last column that is off by rounding takes the general path.
    const bool affine = m(0, 3) == 0.f && m(1, 3) == 0.f && m(2, 3) == 0.f && m(3, 3) == 1.f;
    if (affine) return makeAffineInverseOf(m);
    return makeGeneralInverseOf(m);
}

ofMatrix4x4 ofMatrix4x4::getInverse() const {
    ofMatrix4x4 inverse;
    inverse.makeInvertOf(*this);
    return inverse;
}

bool ofMatrix4x4::makeAffineInverseOf(const ofMatrix4x4& source) {
    const ofMatrix4x4 m = source; // source may be this object

    // Cofactors of the 3x3 block, transposed: row i of the inverse.
    const float c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    const float c01 = m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2);
    const float c02 = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
    const float c10 = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
    const float c11 = m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0);
    const float c12 = m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2);
    const float c20 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
    const float c21 = m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1);
    const float c22 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);

    // Computed without a test, so a singular block gives infinities; that is then reported as failure.
    const float det = m(0, 0) * c00 + m(0, 1) * c10 + m(0, 2) * c20;
    const float invDet = 1.f / det;

    _mat[0].set(c00 * invDet, c01 * invDet, c02 * invDet, 0.f);
    _mat[1].set(c10 * invDet, c11 * invDet, c12 * invDet, 0.f);
    _mat[2].set(c20 * invDet, c21 * invDet, c22 * invDet, 0.f);

    const float tx = m(3, 0);
    const float ty = m(3, 1);
    const float tz = m(3, 2);
    // The inverse must undo the translation after the 3x3 block is inverted, so the new
    // translation is -t times the inverted block. It reads the rows just written and therefore has
    // to come after them. With a block of 2 times the identity and t = (4, 0, 0), the result is
    // (-2, 0, 0).
    _mat[3].set(-(tx * _mat[0].x + ty * _mat[1].x + tz * _mat[2].x),
                -(tx * _mat[0].y + ty * _mat[1].y + tz * _mat[2].y),
                -(tx * _mat[0].z + ty * _mat[1].z + tz * _mat[2].z), 1.f);
    // A determinant that overflowed has a finite reciprocal of 0, and a tiny one can have an
    // infinite reciprocal, so both are tested.
    return std::isfinite(det) && std::isfinite(invDet);
}

bool ofMatrix4x4::makeGeneralInverseOf(const ofMatrix4x4& source) {
    // In-place Gauss-Jordan with full pivoting; source may be this object.
    if (&source != this) *this = source;
    ofMatrix4x4& a = *this;

    int indxc[4];
    int indxr[4];
    int ipiv[4] = {0, 0, 0, 0};

    // Each pass takes the largest element left as pivot, moves it to the diagonal and clears the
    // rest of its column. ipiv marks the columns already used, while indxr and indxc record where
    // each pivot came from for the final unscrambling.
    for (int i = 0; i < 4; ++i) {
        float big = 0.f;
        int irow = -1;
        int icol = -1;
        for (int j = 0; j < 4; ++j) {
            // After the swap below, a pivot sits in the row with its column's number, so ipiv
            // rules out used rows as well as used columns.
            if (ipiv[j] == 1) continue;
            for (int k = 0; k < 4; ++k) {
                if (ipiv[k] == 0) {
                    // >= lets a later candidate of equal magnitude win.
                    if (std::fabs(a(j, k)) >= big) {
                        big = std::fabs(a(j, k));
                        irow = j;
                        icol = k;
                    }
                } else if (ipiv[k] > 1) {
                    return false;
                }
            }
        }
        // Only NaNs were left to pivot on.
        if (icol < 0) return false;
        ++ipiv[icol];
        if (ipiv[icol] > 1) return false;

        // The row swap brings the pivot onto the diagonal at (icol, icol).
        if (irow != icol) std::swap(a._mat[irow], a._mat[icol]);
        indxr[i] = irow;
        indxc[i] = icol;
        // The pivot is the largest candidate, so zero here means the remaining ones are zero too
        // and the matrix is singular. The object is left partly eliminated.
        if (a(icol, icol) == 0.f) return false;

        const double pivinv = 1.0 / double(a(icol, icol));
        // The inverse grows in the columns that elimination frees, so no second matrix is needed.
        // Writing 1 before the row is scaled leaves the reciprocal here: a pivot of 4 becomes
        // 0.25.
        a(icol, icol) = 1.f;
        for (int l = 0; l < 4; ++l)
            a(icol, l) = float(double(a(icol, l)) * pivinv);

        for (int ll = 0; ll < 4; ++ll) {
            if (ll == icol) continue;
            // The multiplier has to be saved before its element is zeroed. That element then
            // receives its entry of the inverse: with 0.25 in the pivot row and dum = 8, it
            // becomes 0 - 0.25 * 8 = -2.
            const double dum = a(ll, icol);
            a(ll, icol) = 0.f;
            for (int l = 0; l < 4; ++l)
                a(ll, l) = float(double(a(ll, l)) - double(a(icol, l)) * dum);
        }
    }

    // Swapping rows of the source amounts to swapping columns of its inverse, so the recorded
    // swaps are undone on columns, last one first.
    for (int lx = 4; lx > 0; --lx) {
        if (indxr[lx - 1] != indxc[lx - 1]) {
            for (int k = 0; k < 4; ++k)
                std::swap(a(k, indxr[lx - 1]), a(k, indxc[lx - 1]));
        }
    }
    return true;
}

void ofMatrix4x4::makeTransposedOf(const ofMatrix4x4& source) {
    // The copy is needed when source is this object, since writing row 0 would destroy elements
    // that later rows still have to read.
    const ofMatrix4x4 m = source;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            _mat[i][j] = m(j, i);
    }
}

ofMatrix4x4 ofMatrix4x4::getTransposed() const {
    ofMatrix4x4 t;
    t.makeTransposedOf(*this);
    return t;
}

ofVec4f ofMatrix4x4::preMult(const ofVec4f& v) const {
    return productRow(v);
}

// Each component is one row of the matrix dotted with v, whereas preMult weights the rows by v and
// sums them.
ofVec4f ofMatrix4x4::postMult(const ofVec4f& v) const {
    return {_mat[0].dot(v), _mat[1].dot(v), _mat[2].dot(v), _mat[3].dot(v)};
}

ofVec3f ofMatrix4x4::preMult(const ofVec3f& v) const {
    const ofVec4f r = preMult(ofVec4f(v, 1.f));
    // The point enters with w = 1, so an affine matrix leaves w at 1 and the division changes
    // nothing. It matters for projections, and w = 0 returns the components undivided.
    const float d = r.w != 0.f ? 1.f / r.w : 1.f;
    return {r.x * d, r.y * d, r.z * d};
}

ofVec3f ofMatrix4x4::postMult(const ofVec3f& v) const {
    const ofVec4f r = postMult(ofVec4f(v, 1.f));
    const float d = r.w != 0.f ? 1.f / r.w : 1.f;
    return {r.x * d, r.y * d, r.z * d};
}

// Maps the box to -1..1 on each axis, with z = -zNear going to -1 and z = -zFar to 1. Each pair of
// bounds must differ, or the divisions have a zero denominator. For left 0 and right 800, the x
// scale is 0.0025 and tx is -1, so x = 800 lands on 1.
void ofMatrix4x4::makeOrthoMatrix(double left, double right, double bottom, double top, double zNear,
                                  double zFar) {
    const double tx = -(right + left) / (right - left);
    const double ty = -(top + bottom) / (top - bottom);
    const double tz = -(zFar + zNear) / (zFar - zNear);
    set(float(2.0 / (right - left)), 0.f, 0.f, 0.f,  //
        0.f, float(2.0 / (top - bottom)), 0.f, 0.f,  //
        0.f, 0.f, float(-2.0 / (zFar - zNear)), 0.f, //
        float(tx), float(ty), float(tz), 1.f);
}

// The -1 in the third row makes the resulting w equal to -z, and dividing by it gives the
// perspective. With zNear 1 and zFar 3, C is -2 and D is -3: z = -1 gives -1 / 1 = -1, and z = -3
// gives 3 / 3 = 1.
void ofMatrix4x4::makeFrustumMatrix(double left, double right, double bottom, double top, double zNear,
                                    double zFar) {
    const double A = (right + left) / (right - left);
    const double B = (top + bottom) / (top - bottom);
    const double C = -(zFar + zNear) / (zFar - zNear);
    const double D = -2.0 * zFar * zNear / (zFar - zNear);
    set(float(2.0 * zNear / (right - left)), 0.f, 0.f, 0.f, //
        0.f, float(2.0 * zNear / (top - bottom)), 0.f, 0.f, //
        float(A), float(B), float(C), -1.f,                 //
        0.f, 0.f, float(D), 0.f);
}

void ofMatrix4x4::makePerspectiveMatrix(double fovy, double aspectRatio, double zNear, double zFar) {
    // Half the angle, because the frustum is symmetric about the view axis. At 90 degrees with
    // zNear 1 and aspect 2, top is 1 and right is 2.
    const double tanHalfFovy = std::tan(fovy * 0.5 * kDegToRad);
    const double right = aspectRatio * tanHalfFovy * zNear;
    const double top = tanHalfFovy * zNear;
    makeFrustumMatrix(-right, right, -top, top, zNear, zFar);
}

void ofMatrix4x4::makeLookAtViewMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up) {
    // getNormalized leaves a zero vector at zero, so eye == center gives a zero block.
    const ofVec3f zaxis = (eye - center).getNormalized();
    // If up is parallel to the view direction, this cross product is zero, and the x and y axes
    // vanish with it. yaxis needs no normalizing, as it is the product of two perpendicular unit
    // vectors.
    const ofVec3f xaxis = up.getCrossed(zaxis).getNormalized();
    const ofVec3f yaxis = zaxis.getCrossed(xaxis);
    set(xaxis.x, yaxis.x, zaxis.x, 0.f, //
        xaxis.y, yaxis.y, zaxis.y, 0.f, //
        xaxis.z, yaxis.z, zaxis.z, 0.f, //
        -xaxis.dot(eye), -yaxis.dot(eye), -zaxis.dot(eye), 1.f);
}

ofMatrix4x4 ofMatrix4x4::newTranslationMatrix(float x, float y, float z) {
    ofMatrix4x4 m;
    m.makeTranslationMatrix(x, y, z);
    return m;
}

ofMatrix4x4 ofMatrix4x4::newScaleMatrix(float x, float y, float z) {
    ofMatrix4x4 m;
    m.makeScaleMatrix(x, y, z);
    return m;
}

ofMatrix4x4 ofMatrix4x4::newRotationMatrix(float angle, float x, float y, float z) {
    ofMatrix4x4 m;
    m.makeRotationMatrix(angle, x, y, z);
    return m;
}

ofMatrix4x4 ofMatrix4x4::newOrthoMatrix(double left, double right, double bottom, double top, double zNear,
                                        double zFar) {
    ofMatrix4x4 m;
    m.makeOrthoMatrix(left, right, bottom, top, zNear, zFar);
    return m;
}

ofMatrix4x4 ofMatrix4x4::newPerspectiveMatrix(double fovy, double aspectRatio, double zNear, double zFar) {
    ofMatrix4x4 m;
    m.makePerspectiveMatrix(fovy, aspectRatio, zNear, zFar);
    return m;
}

ofMatrix4x4 ofMatrix4x4::newLookAtMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up) {
    ofMatrix4x4 m;
    m.makeLookAtViewMatrix(eye, center, up);
    return m;
}

// setw holds for one value only, so it is repeated before each element. The last row ends without
// a newline.
std::ostream& operator<<(std::ostream& os, const ofMatrix4x4& m) {
    for (int i = 0; i < 4; ++i) {
        os << std::setw(10) << m(i, 0) << ", " << std::setw(10) << m(i, 1) << ", " << std::setw(10) << m(i, 2)
           << ", " << std::setw(10) << m(i, 3);
        if (i < 3) os << '\n';
    }
    return os;
}
