/*
 * Builds script transforms, tests spheres against a stored view frustum and keeps a stack of
 * matrices. Points are row vectors, so a matrix applies from the right and its position sits in
 * elements 12 to 14. The sphere test reads only the planes of the last Frustum_Build, which must
 * run again once the view or projection changes.
 */
#include "graphics/script_matrix.h"

#include <cmath>
#include <cstring>

#include "graphics/matrix.h"
#include "graphics/render_core.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
float g_Planes[6][4];
float g_Stack[MATRIX_STACK_SIZE][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
int g_Top = 0;
}  // namespace

void Matrix_BuildTransform(float* m, float x, float y, float z, float xrot, float yrot, float zrot, float kx,
                           float ky, float kz) {
  const float a = -xrot * kDegToRad, b = -yrot * kDegToRad, c = -zrot * kDegToRad;
  const float sx = std::sin(a), cx = std::cos(a), sy = std::sin(b), cy = std::cos(b), sz = std::sin(c),
              cz = std::cos(c);
  // A point is turned about y, then x, then z, and only then scaled, because each scale multiplies
  // a whole column. Without rotation, the point (1, 0, 0) with kx 2 and x 5 lands at x = 7.
  const float out[16] = {(cz * cy - sx * sy * sz) * kx, (sx * sy * cz + sz * cy) * ky, -sy * cx * kz, 0,
                         -sz * cx * kx, cz * cx * ky, sx * kz, 0,
                         (sx * sz * cy + cz * sy) * kx, (sz * sy - sx * cz * cy) * ky, cy * cx * kz, 0,
                         x, y, z, 1};
  std::memcpy(m, out, sizeof out);
}

void Matrix_TransformPoint(const float* m, float x, float y, float z, float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
}

void Frustum_Build() {
  float view[16], proj[16], m[16];
  GR_D3D_GetMatrix(MATRIX_VIEW, view);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, proj);
  Matrix_Multiply(m, view, proj);
  // Column j of m, rows 1 to 4.
  auto col = [&](int j, int r) { return m[r * 4 + j]; };
  // A visible point has w + x >= 0, w - x >= 0 and so on, so a plane is a sum of columns. The
  // fifth leaves out w because depth starts at 0.
  const float sign[6][2] = {{1, 1}, {1, -1}, {1, -1}, {1, 1}, {0, 1}, {1, -1}};
  const int other[6] = {0, 0, 1, 1, 2, 2};
  for (int p = 0; p < 6; ++p) {
    for (int r = 0; r < 4; ++r) g_Planes[p][r] = sign[p][0] * col(3, r) + sign[p][1] * col(other[p], r);
    // Unit normals make the plane value a distance that can be compared with the radius.
    const float len = std::sqrt(g_Planes[p][0] * g_Planes[p][0] + g_Planes[p][1] * g_Planes[p][1] +
                                g_Planes[p][2] * g_Planes[p][2]);
    const float k = 1.0f / len;
    for (float& v : g_Planes[p]) v *= k;
  }
}

bool Frustum_TestSphere(float x, float y, float z, float radius) {
  for (const float* p : g_Planes)
    if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0) return false;
  return true;
}

void MatrixStack_Clear() {
  Matrix_Identity(g_Stack[0]);
  g_Top = 0;
}

bool MatrixStack_Push(const float* m) {
  // The top index stops at 50, so 50 pushes fit above the bottom entry.
  if (g_Top >= MATRIX_STACK_SIZE - 1) return false;
  if (m) Matrix_Multiply(g_Stack[g_Top + 1], g_Stack[g_Top], m);
  else std::memcpy(g_Stack[g_Top + 1], g_Stack[g_Top], sizeof g_Stack[0]);
  ++g_Top;
  return true;
}

void MatrixStack_Pop() {
  if (--g_Top < 0) MatrixStack_Clear();
}

void MatrixStack_Set(const float* m) { std::memcpy(g_Stack[g_Top], m, sizeof g_Stack[0]); }
const float* MatrixStack_Top() { return g_Stack[g_Top]; }
int MatrixStack_TopIndex() { return g_Top; }
