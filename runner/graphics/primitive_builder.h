// Primitives that scripts build vertex by vertex between draw_primitive_begin and
// draw_primitive_end: up to 1001 vertices, untextured or on a texture slot or page entry.
#pragma once
#include <cstdint>

constexpr int PRIMITIVE_MAX_VERTICES = 1001;

// texture: -1 none, a slot index, or an entry handle (16385 and up); anything else reports
// "Illegal texture supplied." and leaves the primitive untextured.
void GR_Primitive_Begin(int kind, int64_t texture);
void GR_Primitive_Vertex(float x, float y);
void GR_Primitive_VertexColour(float x, float y, uint32_t colour, double alpha);
void GR_Primitive_VertexTexture(float x, float y, float u, float v);
void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha);
// Submits the held vertices; they stay until the next begin.
void GR_Primitive_End();
int GR_Primitive_Count();
