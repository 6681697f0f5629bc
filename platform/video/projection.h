// Where a vertex lands on its target: the one written form of a position through the transforms
// and of a clip position onto the viewport's pixels, for every device and rule that follows a
// vertex (the OpenGL device's clip test, its guard and its nearest-sampling check; the lazy
// device's covers, cells and a surface's content; the reuse's weight of a draw).
//
// The products are taken in the precision a decision was measured in and must stay in: float, as
// the renderer's vertex program takes them (the clip test against the renderer's own, and the
// points the lazy rules keep, whose margins were worked out over float corners), or double, where
// a decision reads a pixel's or a texel's exact place (a sprite sampled within texels, a triangle
// of no height, what a surface's content is sampled by). Each caller keeps the precision it had:
// changing one moves a decision at the edge of its margin, and so a picture.
#pragma once
#include <array>

// A position through the product of the transforms `m` (rows, as Video_MultiplyMatrices gives
// them, a row vector on the left): x, y, z and w, each a sum of products taken in T.
template <typename T>
struct ClipPosition {
  T x, y, z, w;
};
template <typename T>
inline ClipPosition<T> Video_Clip(const float m[16], const std::array<float, 3>& p) {
  return {T(m[0]) * p[0] + T(m[4]) * p[1] + T(m[8]) * p[2] + m[12],
          T(m[1]) * p[0] + T(m[5]) * p[1] + T(m[9]) * p[2] + m[13],
          T(m[2]) * p[0] + T(m[6]) * p[1] + T(m[10]) * p[2] + m[14],
          T(m[3]) * p[0] + T(m[7]) * p[1] + T(m[11]) * p[2] + m[15]};
}

// The pixel of a clip position divided through by its w (`nx`, `ny`, each -1 to 1 across the
// viewport) on the viewport x, y, width, height: x right, y down from the target's row 0.
template <typename V>
inline void Video_Pixel(const V viewport[4], double nx, double ny, double* px, double* py) {
  *px = viewport[0] + (nx + 1) * 0.5 * viewport[2];
  *py = viewport[1] + (1 - ny) * 0.5 * viewport[3];
}
