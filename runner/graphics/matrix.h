// 4 × 4 matrices of floats, row by row, used with row vectors (p' = p × M, translation in
// row 4); element (r, c) counted from 1 is m[(r - 1) * 4 + c - 1]. Angles in degrees.
#pragma once

// Degrees to radians, in the single precision every matrix here is built in.
inline constexpr float kDegToRad = 0.017453292f;

struct Vec3 {
  float x, y, z;
};

// out = a × b; out must be a third matrix.
void Matrix_Multiply(float* out, const float* a, const float* b);
void Matrix_Identity(float* out);
void Matrix_BuildTranslation(float* out, float x, float y, float z);
void Matrix_BuildScaling(float* out, float x, float y, float z);
void Matrix_BuildRotationX(float* out, float degrees);
void Matrix_BuildRotationY(float* out, float degrees);
void Matrix_BuildRotationZ(float* out, float degrees);
// Normalises axis (three floats) in place first.
void Matrix_BuildRotationAxis(float* out, float* axis, float degrees);
void Matrix_BuildLookAt(float* out, const Vec3& from, const Vec3& to, const Vec3& up);
// Left-handed projections, depth 0 at near and 1 at far; identity for a zero width,
// height, field of view or aspect, or when near equals far.
void Matrix_BuildPerspectiveFov(float* out, float fovRadians, float aspect, float zNear, float zFar);
void Matrix_BuildPerspective(float* out, float width, float height, float zNear, float zFar);
void Matrix_BuildOrtho(float* out, float width, float height, float zNear, float zFar);
// General inverse by cofactors (out may be in); false, out unchanged, when singular.
bool Matrix_Inverse(float* out, const float* in);

Vec3 Vec3_Normalize(const Vec3& v);
// Divides the three floats by their length.
void Vec3_NormalizeInPlace(float* v);
