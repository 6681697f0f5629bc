// The 3D primitive builder behind d3d_primitive_begin, the d3d_vertex forms and
// d3d_primitive_end, and the six solid shapes (block, cylinder, cone, ellipsoid, wall, floor).
// Vertices collect in one buffer of 1,000; a full buffer is sent early without breaking a
// strip or a fan. While a recorder is set (a 3D model being recorded) the finished vertices
// go to it instead of the vertex batch.
#pragma once
#include <cstdint>

struct Vertex36 {
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(Vertex36) == 36, "the batch's 3D stride");

constexpr int PRIM3D_CAPACITY = 1000;

// Takes the vertices of each primitive the builder sends.
class Prim3DRecorder {
 public:
  virtual ~Prim3DRecorder() = default;
  virtual void Record(int primitiveType, int count, const Vertex36* vertices) = 0;
};

// texture: -1 none, a texture slot, or a texture-page entry handle; anything else draws
// untextured.
void GR_Prim3D_Begin(int primitiveType, int64_t texture);
void GR_Prim3D_Vertex(float x, float y, float z);
void GR_Prim3D_VertexColour(float x, float y, float z, uint32_t colour, double alpha);
void GR_Prim3D_VertexTexture(float x, float y, float z, float u, float v);
void GR_Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, double alpha);
void GR_Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void GR_Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                  double alpha);
void GR_Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                         uint32_t colour, double alpha);
// Sends what is collected; the count stays until the next begin.
void GR_Prim3D_Submit();
// Ends the primitive: submits and closes it, so later vertex calls are ignored until a begin.
void GR_Prim3D_End();
int GR_Prim3D_Count();
const Vertex36* GR_Prim3D_Vertices();
void GR_Prim3D_SetRecorder(Prim3DRecorder* recorder);
Prim3DRecorder* GR_Prim3D_Recorder();

void GR_Draw3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr);
void GR_Draw3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr,
                        float vr, bool closed, int steps);
void GR_Draw3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr,
                    bool closed, int steps);
void GR_Draw3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr,
                         float vr, int steps);
void GR_Draw3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr);
void GR_Draw3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr);
