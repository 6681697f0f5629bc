/*
 * Builds the translation, scaling, rotation, view and projection matrices of 3D drawing, and
 * multiplies and inverts them. Each function writes its result into storage the caller owns and
 * keeps nothing between calls. The sparse builders clear out or make it the identity, then set
 * single elements through At; the axis and view builders fill a local array and copy it. Points
 * are row vectors, so in a product a × b the effect of a comes first.
 */
#include "graphics/matrix.h"

#include <cmath>
#include <cstring>

namespace {
// The single-precision degrees-to-radians constant the builders use.

inline float& At(float* m, int r, int c) { return m[(r - 1) * 4 + (c - 1)]; }

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

// Element (r, c) is row r of a times column c of b. Results go into out while a and b are still
// being read, so an out sharing storage with either would feed finished elements into later sums.
void Matrix_Multiply(float* out, const float* a, const float* b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] + a[r * 4 + 2] * b[2 * 4 + c] +
                       a[r * 4 + 3] * b[3 * 4 + c];
}

void Matrix_Identity(float* out) {
  std::memset(out, 0, 16 * sizeof(float));
  out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void Matrix_BuildTranslation(float* out, float x, float y, float z) {
  Matrix_Identity(out);
  At(out, 4, 1) = x;
  At(out, 4, 2) = y;
  At(out, 4, 3) = z;
}

void Matrix_BuildScaling(float* out, float x, float y, float z) {
  Matrix_Identity(out);
  At(out, 1, 1) = x;
  At(out, 2, 2) = y;
  At(out, 3, 3) = z;
}

// Row 2 is where the y axis goes: 90 degrees sends (0, 1, 0) to (0, 0, -1).
void Matrix_BuildRotationX(float* out, float degrees) {
  const float a = degrees * kDegToRad, s = std::sin(a), c = std::cos(a);
  std::memset(out, 0, 16 * sizeof(float));
  At(out, 1, 1) = 1;
  At(out, 2, 2) = c;
  At(out, 2, 3) = -s;
  At(out, 3, 2) = s;
  At(out, 3, 3) = c;
  At(out, 4, 4) = 1;
}

// Row 1 is where the x axis goes: 90 degrees sends (1, 0, 0) to (0, 0, 1).
void Matrix_BuildRotationY(float* out, float degrees) {
  const float a = degrees * kDegToRad, s = std::sin(a), c = std::cos(a);
  std::memset(out, 0, 16 * sizeof(float));
  At(out, 1, 1) = c;
  At(out, 1, 3) = s;
  At(out, 2, 2) = 1;
  At(out, 3, 1) = -s;
  At(out, 3, 3) = c;
  At(out, 4, 4) = 1;
}

// 90 degrees sends (1, 0, 0) to (0, -1, 0).
void Matrix_BuildRotationZ(float* out, float degrees) {
  const float a = degrees * kDegToRad, s = std::sin(a), c = std::cos(a);
  std::memset(out, 0, 16 * sizeof(float));
  At(out, 1, 1) = c;
  At(out, 1, 2) = -s;
  At(out, 2, 1) = s;
  At(out, 2, 2) = c;
  At(out, 3, 3) = 1;
  At(out, 4, 4) = 1;
}

// The formula holds only for a unit axis, so the axis is normalised first and needs a non-zero
// length. The sense of turn is opposite to the three builders above: 90 degrees about (0, 0, 1)
// sends (1, 0, 0) to (0, 1, 0).
void Matrix_BuildRotationAxis(float* out, float* axis, float degrees) {
  Vec3_NormalizeInPlace(axis);
  const float a = degrees * kDegToRad, s = std::sin(a), c = std::cos(a), t = 1 - c;
  const float x = axis[0], y = axis[1], z = axis[2];
  const float m[16] = {c + x * x * t,     x * y * t + s * z, x * z * t - s * y, 0,
                       x * y * t - s * z, c + y * y * t,     y * z * t + s * x, 0,
                       x * z * t + s * y, y * z * t - s * x, c + z * z * t,     0,
                       0,                 0,                 0,                 1};
  std::memcpy(out, m, sizeof m);
}

// The view axes form the columns, and row 4 moves from to the origin. With from (0, 0, -10), to at
// the origin and up (0, 1, 0), the axes come out as x, y and z themselves and row 4 is (0, 0, 10,
// 1), so the target lies 10 ahead. The points must differ and up must not be parallel to the view
// direction, or a zero vector is normalised.
void Matrix_BuildLookAt(float* out, const Vec3& from, const Vec3& to, const Vec3& up) {
  const Vec3 z = Vec3_Normalize(Sub(to, from));
  const Vec3 x = Vec3_Normalize(Cross(Vec3_Normalize(up), z));
  const Vec3 y = Vec3_Normalize(Cross(z, x));
  const float m[16] = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
                       -Dot(x, from), -Dot(y, from), -Dot(z, from), 1};
  std::memcpy(out, m, sizeof m);
}

// The angle is the vertical one and, unlike the rotations, in radians.
void Matrix_BuildPerspectiveFov(float* out, float fovRadians, float aspect, float zNear, float zFar) {
  if (fovRadians == 0 || aspect == 0 || zNear == zFar) {
    Matrix_Identity(out);
    return;
  }
  const float ys = 1.0f / std::tan(fovRadians / 2);
  std::memset(out, 0, 16 * sizeof(float));
  At(out, 1, 1) = ys / aspect;
  At(out, 2, 2) = ys;
  At(out, 3, 3) = zFar / (zFar - zNear);
  // Copies z into w, so the later divide by w shrinks distant points. With near 1 and far 101, row
  // 3 holds 1.01 and row 4 -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1.
  At(out, 3, 4) = 1;
  At(out, 4, 3) = -zNear * zFar / (zFar - zNear);
}

// Here width and height measure the view at the near plane: with near 1 and width 2, the point x =
// 1, z = 1 lands on the edge at 1.
void Matrix_BuildPerspective(float* out, float width, float height, float zNear, float zFar) {
  if (width == 0 || height == 0 || zNear == zFar) {
    Matrix_Identity(out);
    return;
  }
  std::memset(out, 0, 16 * sizeof(float));
  At(out, 1, 1) = 2 * zNear / width;
  At(out, 2, 2) = 2 * zNear / height;
  At(out, 3, 3) = zFar / (zFar - zNear);
  At(out, 3, 4) = 1;
  At(out, 4, 3) = -zNear * zFar / (zFar - zNear);
}

// w stays 1, so size does not change with distance. Near 10 and far 110 give z × 0.01 - 0.1, which
// is 0 at 10 and 1 at 110.
void Matrix_BuildOrtho(float* out, float width, float height, float zNear, float zFar) {
  if (width == 0 || height == 0 || zNear == zFar) {
    Matrix_Identity(out);
    return;
  }
  std::memset(out, 0, 16 * sizeof(float));
  At(out, 1, 1) = 2 / width;
  At(out, 2, 2) = 2 / height;
  At(out, 3, 3) = 1 / (zFar - zNear);
  At(out, 4, 3) = zNear / (zNear - zFar);
  At(out, 4, 4) = 1;
}

bool Matrix_Inverse(float* out, const float* m) {
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  // The four cofactors so far belong to the first row of m, which is enough for the determinant;
  // the other twelve are worked out only when it is not zero.
  const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0) return false;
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
  // out is written only here, after the last read of m, which is what lets both be the same array.
  // For a scaling by 2, 4 and 5, inv[0] is 20 and det 40, giving 0.5.
  for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
  return true;
}

// The length must not be zero. (3, 4, 0) has length 5 and gives (0.6, 0.8, 0).
Vec3 Vec3_Normalize(const Vec3& v) {
  const float k = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x * k, v.y * k, v.z * k};
}

void Vec3_NormalizeInPlace(float* v) {
  const float k = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] *= k;
  v[1] *= k;
  v[2] *= k;
}
