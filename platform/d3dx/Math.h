#pragma once
// Vector and matrix math in the engine's conventions: row vectors
// (v' = v * M), left-handed coordinates, matrices stored row by row with
// the translation in the last row. Normalising a zero vector gives zero.
#include <cmath>

namespace d3dx {

constexpr float kPi = 3.141592654f;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }
};
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// a x + b y + c z + d = 0
struct Plane {
  float a = 0, b = 0, c = 0, d = 0;
  constexpr Plane() = default;
  constexpr Plane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
};

// Colour as four floats, red, green, blue, alpha.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  constexpr Matrix() = default;
  float& operator()(int r, int c) { return m[r][c]; }
  float operator()(int r, int c) const { return m[r][c]; }
  Matrix operator*(const Matrix& o) const;
  Matrix& operator*=(const Matrix& o) { return *this = *this * o; }
  bool operator==(const Matrix& o) const;
  const float* Data() const { return &m[0][0]; }
  float* Data() { return &m[0][0]; }
};

// Vectors.
inline float Vec2Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float Vec2Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
Vector2 Vec2Normalize(const Vector2& v);
inline float Vec3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Vec3Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Vec3LengthSq(const Vector3& v) { return Vec3Dot(v, v); }
inline float Vec3Length(const Vector3& v) { return std::sqrt(Vec3LengthSq(v)); }
Vector3 Vec3Normalize(const Vector3& v);
inline Vector3 Vec3Lerp(const Vector3& a, const Vector3& b, float s) { return a + (b - a) * s; }
inline Vector3 Vec3Minimize(const Vector3& a, const Vector3& b) {
  return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline Vector3 Vec3Maximize(const Vector3& a, const Vector3& b) {
  return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
// Hermite spline through p1 (tangent t1) and p2 (tangent t2) at s in 0..1.
Vector3 Vec3Hermite(const Vector3& p1, const Vector3& t1, const Vector3& p2, const Vector3& t2, float s);
Vector3 Vec3CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float s);
// (x, y, z, 1) * M, divided by w.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m);
// (x, y, z, 0) * M.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m);
// (x, y, z, 1) * M.
Vector4 Vec3Transform(const Vector3& v, const Matrix& m);
Vector4 Vec4Transform(const Vector4& v, const Matrix& m);
inline float Vec4Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
Vector4 Vec4Normalize(const Vector4& v);

// A viewport for projection: x, y, width, height, min z, max z.
struct ViewportDesc {
  float x = 0, y = 0, width = 0, height = 0, minZ = 0, maxZ = 1;
};
// World point to screen through world * view * projection and the viewport.
Vector3 Vec3Project(const Vector3& v, const ViewportDesc& vp, const Matrix& proj, const Matrix& view,
                    const Matrix& world);
// Screen point back to world space.
Vector3 Vec3Unproject(const Vector3& v, const ViewportDesc& vp, const Matrix& proj, const Matrix& view,
                      const Matrix& world);

// Matrices.
Matrix MatrixIdentity();
bool MatrixIsIdentity(const Matrix& m);
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
// False (and the identity) when the matrix is singular.
bool MatrixInverse(Matrix& out, float* determinant, const Matrix& m);
Matrix MatrixInverse(const Matrix& m);
float MatrixDeterminant(const Matrix& m);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
Matrix MatrixRotationAxis(const Vector3& axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixRotationQuaternion(const Quaternion& q);
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
Matrix MatrixPerspectiveLH(float width, float height, float zn, float zf);
Matrix MatrixOrthoLH(float width, float height, float zn, float zf);
Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);
// Reflection about a plane (normalised first).
Matrix MatrixReflect(const Plane& p);
// Flattens geometry onto a plane from a light (w 0 directional, 1 point).
Matrix MatrixShadow(const Vector4& light, const Plane& p);
// Scaling, then rotation, then translation.
Matrix MatrixTransformation(const Vector3& scaling, const Quaternion& rotation, const Vector3& translation);
bool MatrixDecompose(Vector3& scale, Quaternion& rotation, Vector3& translation, const Matrix& m);

// Planes.
Plane PlaneFromPointNormal(const Vector3& point, const Vector3& normal);
Plane PlaneFromPoints(const Vector3& a, const Vector3& b, const Vector3& c);
Plane PlaneNormalize(const Plane& p);
inline float PlaneDotCoord(const Plane& p, const Vector3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
inline float PlaneDotNormal(const Plane& p, const Vector3& v) { return p.a * v.x + p.b * v.y + p.c * v.z; }
// Where the line from a to b meets the plane; false when parallel.
bool PlaneIntersectLine(Vector3& out, const Plane& p, const Vector3& a, const Vector3& b);
// The plane carried by a matrix (through the inverse transpose).
Plane PlaneTransform(const Plane& p, const Matrix& m);

// Quaternions.
Quaternion QuaternionNormalize(const Quaternion& q);
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
Quaternion QuaternionRotationAxis(const Vector3& axis, float angle);
Quaternion QuaternionRotationMatrix(const Matrix& m);
Quaternion QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float t);
inline float QuaternionDot(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline float ToRadian(float degree) { return degree * (kPi / 180.0f); }
inline float ToDegree(float radian) { return radian * (180.0f / kPi); }

}  // namespace d3dx
