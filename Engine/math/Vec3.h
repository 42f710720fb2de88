/*
 * 3D vector with component arithmetic, dot and cross products and normalization, plus a
 * 4-component homogeneous vector. Every comparison is an exact float compare.
 */
#pragma once
#include <cmath>

namespace cocos2d {

// A point or direction in space; also Euler angles in degrees for setRotation3D.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    void set(float xx, float yy, float zz) {
        x = xx;
        y = yy;
        z = zz;
    }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    // Euclidean norm: (3,4,0) gives 5.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: (1,0,0) cross (0,1,0) gives (0,0,1).
    Vec3 cross(const Vec3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    // A zero vector is returned unchanged instead of being divided by zero, so the result is not
    // always unit length.
    Vec3 getNormalized() const {
        float len = length();
        return len == 0.0f ? *this : Vec3(x / len, y / len, z / len);
    }
    void normalize() { *this = getNormalized(); }

    constexpr Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    // Exact compare: results of arithmetic that differ only by rounding are not equal.
    constexpr bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
};

// Homogeneous vector, used for transforming points by a Mat4.
struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Defaults to 0, so a default Vec4 acts as a direction that Mat4::transformVector does not
    // translate.
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    constexpr bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
};

}  // namespace cocos2d
