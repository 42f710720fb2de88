/*
 * Implements a 4x4 float matrix stored column by column, with static factories that overwrite a
 * destination with a translation, scale, axis rotation, orthographic, perspective or look-at
 * matrix. The in-place operations (translate, scale, rotateX/Y/Z) build one of those matrices and
 * right-multiply it through multiply, so the newest step acts on points first. inverse uses
 * cofactor expansion and leaves the matrix untouched when the determinant is near zero.
 * transformPoint, transformVector and operator* all read the same column layout, so entry (row,
 * col) is always m[col*4+row].
 */
#include "math/Mat4.h"

#include <cmath>
#include <cstring>

namespace cocos2d {

namespace {
// Column-major identity; it is also the byte pattern isIdentity compares against, so only exact +0
// and 1 entries match it.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

// Every default-constructed Mat4 starts as identity, which lets each create* factory set only the
// entries that differ from identity.
Mat4::Mat4() { std::memcpy(m, kIdentity, sizeof m); }

// Arguments are given row by row (mRC) and stored column by column.
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
           float m33, float m34, float m41, float m42, float m43, float m44)
    : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    *dst = Mat4();
    // m[12..14] is column 3, rows 0-2: with x=5 the point (1,0,0) maps to (6,0,0).
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst) {
    *dst = Mat4();
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

void Mat4::createRotationX(float angle, Mat4* dst) {
    *dst = Mat4();
    float c = std::cos(angle), s = std::sin(angle);
    // Column 1 becomes (0,c,s): at angle π/2, c=0 and s=1, so the y axis (0,1,0) maps to (0,0,1).
    dst->m[5] = c;
    dst->m[6] = s;
    dst->m[9] = -s;
    dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst) {
    *dst = Mat4();
    float c = std::cos(angle), s = std::sin(angle);
    // Column 0 becomes (c,0,-s): at angle π/2 the x axis maps to (0,0,-1).
    dst->m[0] = c;
    dst->m[2] = -s;
    dst->m[8] = s;
    dst->m[10] = c;
}

void Mat4::createRotationZ(float angle, Mat4* dst) {
    *dst = Mat4();
    float c = std::cos(angle), s = std::sin(angle);
    // Column 0 becomes (c,s,0): at angle π/2 the x axis maps to (0,1,0).
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                       Mat4* dst) {
    *dst = Mat4::ZERO;
    // Maps left..right onto -1..1: left=0 and right=100 give m[0]=0.02 and m[12]=-1, so x=0 goes
    // to -1 and x=100 goes to 1.
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    // Negative for zNear<zFar: together with m[14], the point at z=-zNear goes to -1 and the point
    // at z=-zFar goes to 1.
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst) {
    // Half the vertical angle, converted to radians: fieldOfView=90 gives tan(45°)=1, so f=1, and
    // aspectRatio=2 then gives m[0]=0.5.
    float f = 1.0f / std::tan(fieldOfView * 0.5f * static_cast<float>(M_PI) / 180.0f);
    *dst = Mat4::ZERO;
    dst->m[0] = f / aspectRatio;
    dst->m[5] = f;
    // With m[14], view-space z=-zNear lands at -1 and z=-zFar at 1 once transformPoint divides by
    // w.
    dst->m[10] = (zFar + zNear) / (zNear - zFar);
    // Sets the fourth row to (0,0,-1,0), so transformPoint gets w = -z and divides by it.
    dst->m[11] = -1.0f;
    dst->m[14] = 2.0f * zFar * zNear / (zNear - zFar);
}

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    // zaxis points from target back to eye, so the camera looks down its -z. When eye equals
    // target, zaxis stays zero, because getNormalized returns a zero vector unchanged.
    Vec3 zaxis = (eye - target).getNormalized();
    // If up is parallel to the view direction, the cross product is zero and so is xaxis.
    Vec3 xaxis = up.cross(zaxis).getNormalized();
    // yaxis completes the right-handed frame. The rows passed next are the three axes, and the
    // last column (-axis·eye) moves eye to the origin.
    Vec3 yaxis = zaxis.cross(xaxis).getNormalized();
    *dst = Mat4(xaxis.x, xaxis.y, xaxis.z, -xaxis.dot(eye),  //
                yaxis.x, yaxis.y, yaxis.z, -yaxis.dot(eye),  //
                zaxis.x, zaxis.y, zaxis.z, -zaxis.dot(eye),  //
                0, 0, 0, 1);
}

void Mat4::setIdentity() { std::memcpy(m, kIdentity, sizeof m); }

// Bitwise compare: a -0.0f entry or any rounding residue makes this false.
bool Mat4::isIdentity() const { return std::memcmp(m, kIdentity, sizeof m) == 0; }

bool Mat4::inverse() {
    const float* a = m;
    // Each inv entry is a signed 3x3 cofactor stored transposed, which forms the adjugate. The
    // determinant then comes from expanding along column 0 (a[0..3]).
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Near-singular matrices are rejected before m is written, so on false the matrix keeps its
    // old values.
    if (std::fabs(det) <= 2e-37f) return false;
    // Adjugate divided by determinant: the inverse of a uniform scale by 2 has 0.5 on the
    // diagonal.
    for (int i = 0; i < 16; ++i) m[i] = inv[i] / det;
    return true;
}

// The bool from inverse is dropped, so for a singular matrix this returns an unchanged copy.
Mat4 Mat4::getInversed() const {
    Mat4 r = *this;
    r.inverse();
    return r;
}

void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    // Right-multiplies, so the translation happens in the matrix's local frame: on a matrix that
    // scales by 2, translate(1,0,0) moves points by 2.
    multiply(t);
}

void Mat4::scale(float x, float y, float z) {
    Mat4 s;
    createScale(x, y, z, &s);
    multiply(s);
}

// Same right-multiply order as translate, so the rotation is about the local origin, not the world
// origin.
void Mat4::rotateX(float angle) {
    Mat4 r;
    createRotationX(angle, &r);
    multiply(r);
}

void Mat4::rotateY(float angle) {
    Mat4 r;
    createRotationY(angle, &r);
    multiply(r);
}

void Mat4::rotateZ(float angle) {
    Mat4 r;
    createRotationZ(angle, &r);
    multiply(r);
}

void Mat4::transformPoint(Vec3* p) const {
    float x = p->x, y = p->y, z = p->z;
    // w comes from the fourth row. It is 1 for affine matrices, and then no divide happens.
    float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    p->x = m[0] * x + m[4] * y + m[8] * z + m[12];
    p->y = m[1] * x + m[5] * y + m[9] * z + m[13];
    p->z = m[2] * x + m[6] * y + m[10] * z + m[14];
    // The divide is skipped at w=0, leaving the coordinates undivided rather than infinite. A
    // perspective matrix with the point at z=-2 gives w=2 and halves x, y and z.
    if (w != 1.0f && w != 0.0f) {
        p->x /= w;
        p->y /= w;
        p->z /= w;
    }
}

Vec3 Mat4::transformPoint(const Vec3& point) const {
    Vec3 r = point;
    transformPoint(&r);
    return r;
}

void Mat4::transformVector(Vec3* v) const {
    float x = v->x, y = v->y, z = v->z;
    // Uses only the upper 3x3, so neither the translation column nor the fourth row has any
    // effect.
    v->x = m[0] * x + m[4] * y + m[8] * z;
    v->y = m[1] * x + m[5] * y + m[9] * z;
    v->z = m[2] * x + m[6] * y + m[10] * z;
}

Vec4 Mat4::transformVector(const Vec4& v) const {
    // Full product with no divide; w is returned as computed.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Mat4 Mat4::operator*(const Mat4& rhs) const {
    Mat4 r = Mat4::ZERO;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Entry (row, col) of this*rhs: row of this read at k*4+row, times column of rhs read
            // at col*4+k.
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * rhs.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

// Bitwise equality, as in isIdentity, so -0.0f differs from 0.0f.
bool Mat4::operator==(const Mat4& rhs) const { return std::memcmp(m, rhs.m, sizeof m) == 0; }

}  // namespace cocos2d
