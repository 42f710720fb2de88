#pragma once
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace cocos2d {

// 4x4 matrix in column-major order, as OpenGL takes it: m[12], m[13], m[14]
// hold the translation. Points are column vectors: p' = M * p.
struct Mat4 {
    float m[16];

    Mat4();  // identity
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
         float m33, float m34, float m41, float m42, float m43, float m44);

    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }
    static void createScale(float x, float y, float z, Mat4* dst);
    // Counter-clockwise rotation by angle (radians) seen from the positive axis.
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                            Mat4* dst);
    // fieldOfView in degrees, vertical.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst);
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);

    void setIdentity();
    bool isIdentity() const;
    // False (and the matrix unchanged) when it is singular.
    bool inverse();
    Mat4 getInversed() const;
    void multiply(const Mat4& rhs) { *this = *this * rhs; }
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);

    // Point transform (w = 1), divided by w when w is not 1.
    void transformPoint(Vec3* point) const;
    Vec3 transformPoint(const Vec3& point) const;
    // Direction transform (w = 0).
    void transformVector(Vec3* vector) const;
    Vec4 transformVector(const Vec4& v) const;

    Mat4 operator*(const Mat4& rhs) const;
    Mat4& operator*=(const Mat4& rhs) { return *this = *this * rhs; }
    bool operator==(const Mat4& rhs) const;
    bool operator!=(const Mat4& rhs) const { return !(*this == rhs); }

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

}  // namespace cocos2d
