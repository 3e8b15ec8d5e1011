/*
 * Implements the vector, matrix, plane and quaternion functions on plain values, with no shared
 * state. Because vectors are rows, a product A * B applies A first, and the composed transforms,
 * projection and decomposition all depend on that order. Vec4Transform carries the other vector
 * and plane transforms, and one cofactor routine serves both the inverse and the determinant.
 * Degenerate input is mostly caught by exact comparison with zero, so values merely close to zero
 * still go through the divisions. Angles are in radians.
 */
#include "platform/d3dx/Math.h"

namespace d3dx {

Matrix Matrix::operator*(const Matrix& o) const { return MatrixMultiply(*this, o); }

// Exact comparison without a tolerance, so MatrixIsIdentity can be false for a matrix that is the
// identity only up to rounding. A NaN element makes a matrix unequal even to itself.
bool Matrix::operator==(const Matrix& o) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != o.m[r][c]) return false;
  return true;
}

Vector2 Vec2Normalize(const Vector2& v) {
  float l = Vec2Length(v);
  if (l == 0.0f) return Vector2();
  return {v.x / l, v.y / l};
}

Vector3 Vec3Normalize(const Vector3& v) {
  float l = Vec3Length(v);
  if (l == 0.0f) return Vector3();
  return {v.x / l, v.y / l, v.z / l};
}

Vector4 Vec4Normalize(const Vector4& v) {
  float l = std::sqrt(Vec4Dot(v, v));
  if (l == 0.0f) return Vector4();
  return {v.x / l, v.y / l, v.z / l, v.w / l};
}

Vector3 Vec3Hermite(const Vector3& p1, const Vector3& t1, const Vector3& p2, const Vector3& t2, float s) {
  float s2 = s * s, s3 = s2 * s;
  // The four weights blend the end points and tangents. At s = 0 only h1 is 1 and the rest are 0,
  // giving p1; at s = 1 only h3 is 1, giving p2.
  float h1 = 2 * s3 - 3 * s2 + 1;
  float h2 = s3 - 2 * s2 + s;
  float h3 = -2 * s3 + 3 * s2;
  float h4 = s3 - s2;
  return p1 * h1 + t1 * h2 + p2 * h3 + t2 * h4;
}

// The curve runs from p1 at s = 0 to p2 at s = 1; p0 and p3 only shape the tangents, which are (p2
// - p0) / 2 at p1 and (p3 - p1) / 2 at p2.
Vector3 Vec3CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float s) {
  float s2 = s * s, s3 = s2 * s;
  return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
         0.5f;
}

Vector4 Vec4Transform(const Vector4& v, const Matrix& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
          v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vector4 Vec3Transform(const Vector3& v, const Matrix& m) { return Vec4Transform({v.x, v.y, v.z, 1.0f}, m); }

Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m) {
  Vector4 r = Vec3Transform(v, m);
  // With w at zero there is no finite point to divide out, so the undivided coordinates are
  // returned.
  if (r.w == 0.0f) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m) {
  // A w of 0 cancels the translation row. The result is not renormalised, so scaling in the matrix
  // changes its length.
  Vector4 r = Vec4Transform({v.x, v.y, v.z, 0.0f}, m);
  return {r.x, r.y, r.z};
}

Vector3 Vec3Project(const Vector3& v, const ViewportDesc& vp, const Matrix& proj, const Matrix& view,
                    const Matrix& world) {
  Vector3 p = Vec3TransformCoord(v, world * view * proj);
  // Projected x and y run from -1 to 1 with y up, while screen y runs down, hence the sign change.
  // In a viewport at 0 with height 600, p.y = 1 lands on 0 and p.y = -1 on 600.
  return {vp.x + (1.0f + p.x) * vp.width * 0.5f, vp.y + (1.0f - p.y) * vp.height * 0.5f,
          vp.minZ + p.z * (vp.maxZ - vp.minZ)};
}

Vector3 Vec3Unproject(const Vector3& v, const ViewportDesc& vp, const Matrix& proj, const Matrix& view,
                      const Matrix& world) {
  // If the combined matrix is singular, MatrixInverse yields the identity, and the point comes
  // back in projected coordinates instead of world space.
  Matrix inv = MatrixInverse(world * view * proj);
  Vector3 p;
  // Undoes the viewport step of Vec3Project: with x = 0 and width 800, screen 400 gives 0 and
  // screen 800 gives 1. An empty extent maps to 0 to avoid dividing by zero.
  p.x = vp.width != 0.0f ? 2.0f * (v.x - vp.x) / vp.width - 1.0f : 0.0f;
  p.y = vp.height != 0.0f ? 1.0f - 2.0f * (v.y - vp.y) / vp.height : 0.0f;
  float range = vp.maxZ - vp.minZ;
  p.z = range != 0.0f ? (v.z - vp.minZ) / range : 0.0f;
  return Vec3TransformCoord(p, inv);
}

Matrix MatrixIdentity() { return Matrix(); }

bool MatrixIsIdentity(const Matrix& m) { return m == Matrix(); }

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  // The product is built in a local, so the result may be assigned back to an operand, as
  // operator*= does.
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

Matrix MatrixTranspose(const Matrix& m) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
  return r;
}

// Inverts by cofactors: `inv` receives the transposed cofactor matrix, which is then divided by
// the determinant. All of `mat` is read before `out` is written, so both may be the same matrix.
bool MatrixInverse(Matrix& out, float* determinant, const Matrix& mat) {
  const float* m = mat.Data();
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first row, reusing the cofactors just computed. The value is stored before
  // the singular test because MatrixDeterminant needs it even when it is zero.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (determinant) *determinant = det;
  if (det == 0.0f) {
    out = Matrix();
    return false;
  }
  float* o = out.Data();
  for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
  return true;
}

Matrix MatrixInverse(const Matrix& m) {
  Matrix r;
  MatrixInverse(r, nullptr, m);
  return r;
}

// The inverse is computed only as a by-product and dropped; its failure result can be ignored
// since the determinant is 0 then.
float MatrixDeterminant(const Matrix& m) {
  Matrix r;
  float det = 0.0f;
  MatrixInverse(r, &det, m);
  return det;
}

Matrix MatrixTranslation(float x, float y, float z) {
  Matrix r;
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Matrix MatrixScaling(float x, float y, float z) {
  Matrix r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

// A positive angle turns +y towards +z: at a quarter turn, row 1 becomes (0, 0, 1). The signs are
// those for row vectors; swapping them would reverse the turn.
Matrix MatrixRotationX(float a) {
  Matrix r;
  float c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

// A positive angle turns +z towards +x, which is why the minus sign sits in row 0 here and not in
// the lower row as in the other two.
Matrix MatrixRotationY(float a) {
  Matrix r;
  float c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Matrix MatrixRotationZ(float a) {
  Matrix r;
  float c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

// The axis may have any non-zero length. A zero axis stays zero after normalising and leaves
// cos(angle) on the first three diagonal elements, which is a scaling and not a rotation.
Matrix MatrixRotationAxis(const Vector3& axis, float angle) {
  Vector3 v = Vec3Normalize(axis);
  float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  Matrix r;
  r.m[0][0] = t * v.x * v.x + c;
  r.m[0][1] = t * v.x * v.y + s * v.z;
  r.m[0][2] = t * v.x * v.z - s * v.y;
  r.m[1][0] = t * v.x * v.y - s * v.z;
  r.m[1][1] = t * v.y * v.y + c;
  r.m[1][2] = t * v.y * v.z + s * v.x;
  r.m[2][0] = t * v.x * v.z + s * v.y;
  r.m[2][1] = t * v.y * v.z - s * v.x;
  r.m[2][2] = t * v.z * v.z + c;
  return r;
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
  return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

// Expects a unit quaternion and does not normalise; another length would bring scaling and skew
// into the result. An all-zero quaternion gives the identity.
Matrix MatrixRotationQuaternion(const Quaternion& q) {
  Matrix r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
  r.m[0][0] = 1 - 2 * (yy + zz);
  r.m[0][1] = 2 * (xy + zw);
  r.m[0][2] = 2 * (xz - yw);
  r.m[1][0] = 2 * (xy - zw);
  r.m[1][1] = 1 - 2 * (xx + zz);
  r.m[1][2] = 2 * (yz + xw);
  r.m[2][0] = 2 * (xz + yw);
  r.m[2][1] = 2 * (yz - xw);
  r.m[2][2] = 1 - 2 * (xx + yy);
  return r;
}

// Builds the camera axes and writes them as columns, which is the inverse of the camera's
// rotation. The last row then moves `eye` to the origin. If `up` is parallel to the view
// direction, or `at` equals `eye`, the cross product is zero and the x and y columns collapse to
// zero.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  Vector3 z = Vec3Normalize(at - eye);
  Vector3 x = Vec3Normalize(Vec3Cross(up, z));
  Vector3 y = Vec3Cross(z, x);
  Matrix r;
  r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x;
  r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y;
  r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z;
  r.m[3][0] = -Vec3Dot(x, eye);
  r.m[3][1] = -Vec3Dot(y, eye);
  r.m[3][2] = -Vec3Dot(z, eye);
  return r;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  Matrix r;
  float ys = 1.0f / std::tan(fovY * 0.5f);
  float xs = ys / aspect;
  r.m[0][0] = xs;
  r.m[1][1] = ys;
  // Depth maps zn to 0 and zf to 1 after the division by w. With zn = 1 and zf = 2 the terms are 2
  // and -2, so z = 1 gives 0 and z = 2 gives (4 - 2) / 2 = 1. zn and zf must differ.
  r.m[2][2] = zf / (zf - zn);
  // Copies view z into w, so that the later division shrinks distant points; the zero at [3][3]
  // removes the identity's own contribution.
  r.m[2][3] = 1.0f;
  r.m[3][2] = -zn * zf / (zf - zn);
  r.m[3][3] = 0.0f;
  return r;
}

Matrix MatrixPerspectiveLH(float w, float h, float zn, float zf) {
  Matrix r;
  // `w` and `h` are the sizes of the view at the near plane: x = w / 2 at z = zn ends at 1 after
  // the division.
  r.m[0][0] = 2.0f * zn / w;
  r.m[1][1] = 2.0f * zn / h;
  r.m[2][2] = zf / (zf - zn);
  r.m[2][3] = 1.0f;
  r.m[3][2] = zn * zf / (zn - zf);
  r.m[3][3] = 0.0f;
  return r;
}

Matrix MatrixOrthoLH(float w, float h, float zn, float zf) {
  Matrix r;
  r.m[0][0] = 2.0f / w;
  r.m[1][1] = 2.0f / h;
  // Unlike the perspective matrices, w stays 1 here, so depth is linear between zn and zf.
  r.m[2][2] = 1.0f / (zf - zn);
  r.m[3][2] = zn / (zn - zf);
  return r;
}

Matrix MatrixOrthoOffCenterLH(float l, float rr, float b, float t, float zn, float zf) {
  Matrix r;
  r.m[0][0] = 2.0f / (rr - l);
  r.m[1][1] = 2.0f / (t - b);
  r.m[2][2] = 1.0f / (zf - zn);
  // Shifts the box's centre to the origin: x = l comes out as -1 and x = rr as 1.
  r.m[3][0] = (l + rr) / (l - rr);
  r.m[3][1] = (t + b) / (b - t);
  r.m[3][2] = zn / (zn - zf);
  return r;
}

// Moves a point by twice its signed distance against the normal. That distance is only right for a
// unit normal, hence the normalising. For the plane y = 0, (1, 2, 3) becomes (1, -2, 3).
Matrix MatrixReflect(const Plane& plane) {
  Plane p = PlaneNormalize(plane);
  Matrix r;
  r.m[0][0] = -2 * p.a * p.a + 1; r.m[0][1] = -2 * p.b * p.a;     r.m[0][2] = -2 * p.c * p.a;
  r.m[1][0] = -2 * p.a * p.b;     r.m[1][1] = -2 * p.b * p.b + 1; r.m[1][2] = -2 * p.c * p.b;
  r.m[2][0] = -2 * p.a * p.c;     r.m[2][1] = -2 * p.b * p.c;     r.m[2][2] = -2 * p.c * p.c + 1;
  r.m[3][0] = -2 * p.a * p.d;     r.m[3][1] = -2 * p.b * p.d;     r.m[3][2] = -2 * p.c * p.d;
  return r;
}

Matrix MatrixShadow(const Vector4& light, const Plane& plane) {
  Plane p = PlaneNormalize(plane);
  float pv[4] = {p.a, p.b, p.c, p.d};
  float lv[4] = {light.x, light.y, light.z, light.w};
  float dot = pv[0] * lv[0] + pv[1] * lv[1] + pv[2] * lv[2] + pv[3] * lv[3];
  Matrix r;
  // A point on the plane has a zero product with `pv`, so it is only multiplied by `dot`, w
  // included, and stays in place after the division by w. If `dot` is 0, the light lies in the
  // plane (or is parallel to it when directional) and no projection exists.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = (i == j ? dot : 0.0f) - pv[i] * lv[j];
  return r;
}

Matrix MatrixTransformation(const Vector3& s, const Quaternion& q, const Vector3& t) {
  return MatrixScaling(s.x, s.y, s.z) * MatrixRotationQuaternion(q) * MatrixTranslation(t.x, t.y, t.z);
}

// Takes apart what MatrixTransformation builds. Scaling is applied first, so it multiplies whole
// rows and each row's length gives one factor. Lengths carry no sign, so the factors are never
// negative. On failure, scale and translation are still filled in and the rotation is the
// identity.
bool MatrixDecompose(Vector3& scale, Quaternion& rotation, Vector3& translation, const Matrix& m) {
  translation = {m.m[3][0], m.m[3][1], m.m[3][2]};
  Vector3 rows[3];
  for (int i = 0; i < 3; ++i) rows[i] = {m.m[i][0], m.m[i][1], m.m[i][2]};
  scale = {Vec3Length(rows[0]), Vec3Length(rows[1]), Vec3Length(rows[2])};
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
    rotation = Quaternion();
    return false;
  }
  Matrix r;
  const float s[3] = {scale.x, scale.y, scale.z};
  // The rows must have unit length before the quaternion is extracted, since
  // QuaternionRotationMatrix assumes a pure rotation.
  for (int i = 0; i < 3; ++i) {
    r.m[i][0] = rows[i].x / s[i];
    r.m[i][1] = rows[i].y / s[i];
    r.m[i][2] = rows[i].z / s[i];
  }
  rotation = QuaternionRotationMatrix(r);
  return true;
}

// The normal is used at its given length, so PlaneDotCoord yields a true distance only if it is a
// unit vector. Point (0, 5, 0) with normal (0, 1, 0) gives d = -5.
Plane PlaneFromPointNormal(const Vector3& point, const Vector3& n) {
  return {n.x, n.y, n.z, -Vec3Dot(point, n)};
}

// The order of the points decides which way the normal faces; swapping b and c flips it. Points on
// one line give a zero normal and thus no usable plane.
Plane PlaneFromPoints(const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 n = Vec3Normalize(Vec3Cross(b - a, c - a));
  return PlaneFromPointNormal(a, n);
}

Plane PlaneNormalize(const Plane& p) {
  float l = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
  if (l == 0.0f) return Plane();
  // Dividing d as well keeps the plane in the same place.
  return {p.a / l, p.b / l, p.c / l, p.d / l};
}

// Treats a and b as an endless line: t is not limited to 0..1. For the plane y = 0, a = (0, 4, 0)
// and b = (0, 2, 0) give t = 2, a hit beyond b. When it returns false, `out` is left untouched.
bool PlaneIntersectLine(Vector3& out, const Plane& p, const Vector3& a, const Vector3& b) {
  Vector3 dir = b - a;
  float d = PlaneDotNormal(p, dir);
  if (d == 0.0f) return false;
  float t = -PlaneDotCoord(p, a) / d;
  out = a + dir * t;
  return true;
}

// Applies `m` exactly as given. To move a plane along with points transformed by M, the caller has
// to pass the inverse transpose of M.
Plane PlaneTransform(const Plane& p, const Matrix& m) {
  Vector4 r = Vec4Transform({p.a, p.b, p.c, p.d}, m);
  return {r.x, r.y, r.z, r.w};
}

Quaternion QuaternionNormalize(const Quaternion& q) {
  float l = std::sqrt(QuaternionDot(q, q));
  // Zero input stays all zero here, unlike a default Quaternion, whose w is 1.
  if (l == 0.0f) return {0, 0, 0, 0};
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
  // The rotation a followed by the rotation b.
  return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

// The half angle is needed because a quaternion acts twice in a rotation. A zero axis leaves only
// w, the cosine.
Quaternion QuaternionRotationAxis(const Vector3& axis, float angle) {
  Vector3 v = Vec3Normalize(axis);
  float s = std::sin(angle * 0.5f);
  return {v.x * s, v.y * s, v.z * s, std::cos(angle * 0.5f)};
}

// Each branch first finds a component that is well away from zero and divides by s, four times
// that component. Using w alone would fail near half turns: for one about x the diagonal is 1, -1,
// -1 and w is 0, but the second branch gets s = 4 and x = 1.
Quaternion QuaternionRotationMatrix(const Matrix& m) {
  Quaternion q;
  float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m.m[1][2] - m.m[2][1]) / s;
    q.y = (m.m[2][0] - m.m[0][2]) / s;
    q.z = (m.m[0][1] - m.m[1][0]) / s;
  } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
    float s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2.0f;
    q.w = (m.m[1][2] - m.m[2][1]) / s;
    q.x = 0.25f * s;
    q.y = (m.m[1][0] + m.m[0][1]) / s;
    q.z = (m.m[2][0] + m.m[0][2]) / s;
  } else if (m.m[1][1] > m.m[2][2]) {
    float s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2.0f;
    q.w = (m.m[2][0] - m.m[0][2]) / s;
    q.x = (m.m[1][0] + m.m[0][1]) / s;
    q.y = 0.25f * s;
    q.z = (m.m[2][1] + m.m[1][2]) / s;
  } else {
    float s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2.0f;
    q.w = (m.m[0][1] - m.m[1][0]) / s;
    q.x = (m.m[2][0] + m.m[0][2]) / s;
    q.y = (m.m[2][1] + m.m[1][2]) / s;
    q.z = 0.25f * s;
  }
  return q;
}

// Written-out product of the three half-angle quaternions, in the same order as
// MatrixRotationYawPitchRoll: roll, pitch, yaw.
Quaternion QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll) {
  float cy = std::cos(yaw * 0.5f), sy = std::sin(yaw * 0.5f);
  float cp = std::cos(pitch * 0.5f), sp = std::sin(pitch * 0.5f);
  float cr = std::cos(roll * 0.5f), sr = std::sin(roll * 0.5f);
  return {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
          cy * cp * cr + sy * sp * sr};
}

Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  float cosom = QuaternionDot(a, b);
  // q and -q are the same rotation; flipping one end when the dot product is negative makes the
  // blend take the shorter way round.
  if (cosom < 0.0f) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float k0, k1;
  // For nearly equal ends sinom approaches 0, so plain linear weights are used instead. This also
  // catches a dot product rounded slightly above 1, which acos could not take. Both inputs should
  // be unit quaternions.
  if (1.0f - cosom > 1e-6f) {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    k0 = std::sin((1.0f - t) * omega) / sinom;
    k1 = std::sin(t * omega) / sinom;
  } else {
    k0 = 1.0f - t;
    k1 = t;
  }
  return {a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1};
}

}  // namespace d3dx
