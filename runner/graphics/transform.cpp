/*
 * Builds the world, view and projection matrices, hands them to the device layer and keeps the
 * values that go with them in g_Transform. The world matrix is not cached here: the Add functions,
 * the stack push and the vertex transform read it back with GR_D3D_GetMatrix. World, view and
 * projection changes mark the culling bounds stale, and GR_ComputeViewBounds rebuilds them from
 * viewRect when asked. Of the functions that set a view, GR_SetView alone updates viewRect, so
 * after the others the bounds still rest on the last rectangle.
 */
#include "graphics/transform.h"

#include <cmath>
#include <cstring>

#include "graphics/display_device.h"
#include "graphics/draw_state.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"

TransformState g_Transform;
bool g_TransformNewFormat = false;

namespace {

// World changes here all pass through this function, so the culling bounds never outlive the
// matrix they were computed from.
void SetWorld(const float* m) {
  GR_D3D_SetMatrix(MATRIX_WORLD, m);
  g_Transform.boundsStale = true;
}

void AddWorld(const float* m) {
  float world[16], out[16];
  GR_D3D_GetMatrix(MATRIX_WORLD, world);
  // The new matrix is the right-hand factor and so acts after what is already there: a translation
  // by 10 followed by an added scaling by 2 takes x = 1 to 22.
  Matrix_Multiply(out, world, m);
  SetWorld(out);
}

// Look-at from (cx, cy, eyeZ) to (cx, cy, 0) with the view's rotation as the up vector.
void SetRoomView(float cx, float cy, float eyeZ, float angle) {
  // The negated angle tilts the up vector: (0, 1, 0) at 0 degrees, (-1, 0, 0) at 90.
  const float a = -angle * kDegToRad;
  float view[16];
  Matrix_BuildLookAt(view, Vec3{cx, cy, eyeZ}, Vec3{cx, cy, 0}, Vec3{std::sin(a), std::cos(a), 0});
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
}

void SetProjection(const float* m, bool orthographic, float zNear, float zFar) {
  g_Transform.orthographic = orthographic;
  g_Transform.zNear = zNear;
  g_Transform.zFar = zFar;
  GR_D3D_SetMatrix(MATRIX_PROJECTION, m);
  g_Transform.boundsStale = true;
}
}  // namespace

// A real switch also sets perspective to match, so a differing GR_SetPerspective choice has to
// come after it. Repeating the current mode changes nothing.
bool GR_Set3DMode(bool on) {
  if (on != g_DrawState.mode3D) {
    // Drawn before the flags change, so that queued vertices keep the mode they were queued in.
    GraphicsFlush();
    g_DrawState.mode3D = on;
    g_DrawState.perspective = on;
    GR_SetHidden(on);
  }
  return true;
}

void GR_SetPerspective(bool on) { g_DrawState.perspective = on; }

// The mode is looked at when this is called; switching 3D mode later leaves the stored depth as it
// was.
void GR_SetDepth(float z) {
  if (g_DrawState.mode3D || g_TransformNewFormat) g_Transform.drawDepth = z < -16000 ? -16000 : z > 16000 ? 16000 : z;
  else g_Transform.drawDepth = 0;
}

// Does not mark the bounds stale itself: GR_SetView does so through SetProjection, and a direct
// caller needs GR_MarkViewBoundsDirty.
void GR_ComputeViewRect(float x, float y, float w, float h, float angle) {
  int* r = g_Transform.viewRect;
  if (std::fabs(angle) < 0.001f) {
    // Widens each edge by just under a pixel before truncation: x = 10 and w = 100 give 9 and 110.
    const double k = 0.9990000128746033;
    r[0] = static_cast<int>(x - k);
    r[1] = static_cast<int>(y - k);
    r[2] = static_cast<int>(x + w + k);
    r[3] = static_cast<int>(y + h + k);
    return;
  }
  // The box around the rectangle turned about its centre: 200 by 100 at 90 degrees becomes about
  // 100 by 200, running from x + 50 to x + 150 and from y - 50 to y + 150.
  const float a = angle * kDegToRad;
  const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  const float W = c * w + s * h, H = s * w + c * h;
  r[0] = static_cast<int>((w - W) / 2 + x);
  r[1] = static_cast<int>((h - H) / 2 + y);
  r[2] = static_cast<int>((W + w) / 2 + x);
  r[3] = static_cast<int>((H + h) / 2 + y);
}

void GR_SetView(float x, float y, float w, float h, float angle) {
  const float remembered[5] = {x, y, w, h, angle};
  std::memcpy(g_Transform.lastView, remembered, sizeof remembered);
  GR_ComputeViewRect(x, y, w, h, angle);
  float proj[16];
  if (g_DrawState.mode3D && g_DrawState.perspective) {
    // With the eye w away from z = 0, a near plane 1 wide and h / w high at distance 1 spreads to
    // w by h there, so the room rectangle fills the view at depth 0. The width must not be 0.
    SetRoomView(x + w / 2, y + h / 2, -w, angle);
    Matrix_BuildPerspective(proj, 1, h / w, 1, 32000);
    SetProjection(proj, false, 1, 32000);
  } else {
    SetRoomView(x + w / 2, y + h / 2, -16000, angle);
    // The negative height flips the vertical axis; 3D mode without perspective keeps it unflipped.
    Matrix_BuildOrtho(proj, w, g_DrawState.mode3D ? h : -h, 1, 32000);
    SetProjection(proj, true, 1, 32000);
  }
}

void GR_SetViewportRect(int x, int y, int w, int h) {
  if (!GR_D3D_HasDevice()) return;
  GraphicsFlush();
  const int rect[4] = {x, y, w, h};
  std::memcpy(g_Transform.viewport, rect, sizeof rect);
  GR_SetViewport(x, y, w, h);
}

void GR_MarkViewBoundsDirty() { g_Transform.boundsStale = true; }

// Maps the view rectangle back through the inverse world matrix, giving bounds in the coordinates
// drawing code uses before the world transform.
void GR_ComputeViewBounds() {
  if (!g_Transform.boundsStale) return;
  float world[16], inv[16];
  GR_D3D_GetMatrix(MATRIX_WORLD, world);
  std::memcpy(inv, world, sizeof inv);
  Matrix_Inverse(inv, world);
  const int* r = g_Transform.viewRect;
  const float corners[4][2] = {{float(r[0]), float(r[1])}, {float(r[2]), float(r[1])},
                               {float(r[0]), float(r[3])}, {float(r[2]), float(r[3])}};
  int* b = g_Transform.viewBounds;
  // A rotated world can put any corner at an extreme, so all four are tried, the first one seeding
  // the box. A world scale of 2 turns 0..640 by 0..480 into 0..320 by 0..240.
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i][0], y = corners[i][1];
    const int tx = static_cast<int>(x * inv[0] + y * inv[4] + inv[12]);
    const int ty = static_cast<int>(x * inv[1] + y * inv[5] + inv[13]);
    if (i == 0 || tx < b[0]) b[0] = tx;
    if (i == 0 || ty < b[1]) b[1] = ty;
    if (i == 0 || tx > b[2]) b[2] = tx;
    if (i == 0 || ty > b[3]) b[3] = ty;
  }
  g_Transform.boundsStale = false;
}

// Sets the view matrix alone; the projection and its recorded depth range stay as they are.
void GR_SetProjection(const float from[3], const float to[3], const float up[3]) {
  float view[16];
  Matrix_BuildLookAt(view, Vec3{from[0], from[1], from[2]}, Vec3{to[0], to[1], to[2]}, Vec3{up[0], up[1], up[2]});
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  g_Transform.boundsStale = true;
}

void GR_SetProjectionExt(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                         float zNear, float zFar) {
  GR_SetProjection(from, to, up);
  float proj[16];
  Matrix_BuildPerspectiveFov(proj, static_cast<float>(angle * 0.01745329238474369), aspect, zNear, zFar);
  SetProjection(proj, false, zNear, zFar);
  g_Transform.spriteCullingOff = false;
}

void GR_SetProjectionOrtho(float x, float y, float w, float h, float angle) {
  SetRoomView(x + w / 2, y + h / 2, -16000, angle);
  float proj[16];
  Matrix_BuildOrtho(proj, w, -h, 1, 32000);
  SetProjection(proj, true, 1, 32000);
  // The two perspective setters clear this flag, while GR_SetView leaves it alone.
  g_Transform.spriteCullingOff = true;
}

void GR_SetProjectionPerspective(float x, float y, float w, float h, float angle) {
  SetRoomView(x + w / 2, y + h / 2, -w, angle);
  float proj[16];
  Matrix_BuildPerspective(proj, 1, h / w, 1, 32000);
  SetProjection(proj, false, 1, 32000);
  g_Transform.spriteCullingOff = false;
}

void GR_World_SetIdentity() {
  float m[16];
  Matrix_Identity(m);
  SetWorld(m);
}
void GR_World_SetTranslation(float x, float y, float z) {
  float m[16];
  Matrix_BuildTranslation(m, x, y, z);
  SetWorld(m);
}
void GR_World_SetScaling(float x, float y, float z) {
  float m[16];
  Matrix_BuildScaling(m, x, y, z);
  SetWorld(m);
}
void GR_World_SetRotationX(float degrees) {
  float m[16];
  Matrix_BuildRotationX(m, degrees);
  SetWorld(m);
}
void GR_World_SetRotationY(float degrees) {
  float m[16];
  Matrix_BuildRotationY(m, degrees);
  SetWorld(m);
}
void GR_World_SetRotationZ(float degrees) {
  float m[16];
  Matrix_BuildRotationZ(m, degrees);
  SetWorld(m);
}
void GR_World_SetRotationAxis(float x, float y, float z, float degrees) {
  float axis[3] = {x, y, z}, m[16];
  // The angle is negated here and in the Add form; the two must stay in step.
  Matrix_BuildRotationAxis(m, axis, -degrees);
  SetWorld(m);
}
void GR_World_AddTranslation(float x, float y, float z) {
  float m[16];
  Matrix_BuildTranslation(m, x, y, z);
  AddWorld(m);
}
void GR_World_AddScaling(float x, float y, float z) {
  float m[16];
  Matrix_BuildScaling(m, x, y, z);
  AddWorld(m);
}
void GR_World_AddRotationX(float degrees) {
  float m[16];
  Matrix_BuildRotationX(m, degrees);
  AddWorld(m);
}
void GR_World_AddRotationY(float degrees) {
  float m[16];
  Matrix_BuildRotationY(m, degrees);
  AddWorld(m);
}
void GR_World_AddRotationZ(float degrees) {
  float m[16];
  Matrix_BuildRotationZ(m, degrees);
  AddWorld(m);
}
void GR_World_AddRotationAxis(float x, float y, float z, float degrees) {
  float axis[3] = {x, y, z}, m[16];
  Matrix_BuildRotationAxis(m, axis, -degrees);
  AddWorld(m);
}

void GR_World_TransformVertex(float* x, float* y, float* z) {
  float w[16];
  GR_D3D_GetMatrix(MATRIX_WORLD, w);
  // Copied first, because *x is overwritten before the other two results are computed from it.
  const float px = *x, py = *y, pz = *z;
  *x = px * w[0] + py * w[4] + pz * w[8] + w[12];
  *y = px * w[1] + py * w[5] + pz * w[9] + w[13];
  *z = px * w[2] + py * w[6] + pz * w[10] + w[14];
}

// stackTop is the index of the last saved matrix, -1 when empty. Clearing leaves the current world
// matrix in force.
void GR_TransformStack_Clear() { g_Transform.stackTop = -1; }
bool GR_TransformStack_IsEmpty() { return g_Transform.stackTop < 0; }
bool GR_TransformStack_Push() {
  // Index 50 is the last of the 51 entries, so the 52nd push fails and stores nothing.
  if (g_Transform.stackTop >= 50) return false;
  ++g_Transform.stackTop;
  GR_D3D_GetMatrix(MATRIX_WORLD, g_Transform.stack[g_Transform.stackTop]);
  return true;
}
bool GR_TransformStack_Pop() {
  if (g_Transform.stackTop < 0) return false;
  SetWorld(g_Transform.stack[g_Transform.stackTop]);
  --g_Transform.stackTop;
  return true;
}
// Restores the saved matrix but keeps it for another use; GR_TransformStack_Discard does the
// reverse, dropping it without touching the world.
bool GR_TransformStack_Top() {
  if (g_Transform.stackTop < 0) return false;
  SetWorld(g_Transform.stack[g_Transform.stackTop]);
  return true;
}
bool GR_TransformStack_Discard() {
  if (g_Transform.stackTop < 0) return false;
  --g_Transform.stackTop;
  return true;
}
