// The transform state above the device: 3D mode and drawing depth, the view and projection
// of a room rectangle, the world matrix and its stack, the view rectangle and culling bounds.
#pragma once
#include <cstdint>

struct TransformState {
  float drawDepth = 0;           // z of every vertex the primitives write
  bool orthographic = true;
  float zNear = 1, zFar = 32000;
  bool spriteCullingOff = false;
  float lastView[5] = {-1, -1, -1, -1, -1};   // x, y, width, height, angle
  int viewRect[4] = {0, 0, 0, 0};             // left, top, right, bottom
  int viewBounds[4] = {0, 0, 0, 0};
  bool boundsStale = true;
  int viewport[4] = {-1, -1, -1, -1};
  float stack[51][16];
  int stackTop = -1;
};
extern TransformState g_Transform;
// Set for version-2 game data: the drawing depth is then kept outside 3D mode too.
extern bool g_TransformNewFormat;

bool GR_Set3DMode(bool on);
void GR_SetPerspective(bool on);
void GR_SetDepth(float z);
void GR_SetView(float x, float y, float width, float height, float angle);
void GR_ComputeViewRect(float x, float y, float width, float height, float angle);
void GR_SetViewportRect(int x, int y, int width, int height);
void GR_MarkViewBoundsDirty();
void GR_ComputeViewBounds();

void GR_SetProjection(const float from[3], const float to[3], const float up[3]);
void GR_SetProjectionExt(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                         float zNear, float zFar);
void GR_SetProjectionOrtho(float x, float y, float width, float height, float angle);
void GR_SetProjectionPerspective(float x, float y, float width, float height, float angle);

// World := M (Set) or world × M (Add).
void GR_World_SetIdentity();
void GR_World_SetTranslation(float x, float y, float z);
void GR_World_SetScaling(float x, float y, float z);
void GR_World_SetRotationX(float degrees);
void GR_World_SetRotationY(float degrees);
void GR_World_SetRotationZ(float degrees);
void GR_World_SetRotationAxis(float x, float y, float z, float degrees);
void GR_World_AddTranslation(float x, float y, float z);
void GR_World_AddScaling(float x, float y, float z);
void GR_World_AddRotationX(float degrees);
void GR_World_AddRotationY(float degrees);
void GR_World_AddRotationZ(float degrees);
void GR_World_AddRotationAxis(float x, float y, float z, float degrees);
void GR_World_TransformVertex(float* x, float* y, float* z);

void GR_TransformStack_Clear();
bool GR_TransformStack_IsEmpty();
bool GR_TransformStack_Push();
bool GR_TransformStack_Pop();
bool GR_TransformStack_Top();
bool GR_TransformStack_Discard();
