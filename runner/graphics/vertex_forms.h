// The two vertex forms shapes and quads write into the batch: position and colour
// (16 bytes), and position, colour and texture coordinates (24 bytes).
#pragma once
#include <cstdint>

struct Vertex16 {
  float x, y, z;
  uint32_t colour;  // 0xAARRGGBB
};
struct Vertex24 {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(Vertex16) == 16 && sizeof(Vertex24) == 24, "the batch strides");

enum : int { PR_POINTLIST = 1, PR_LINELIST, PR_LINESTRIP, PR_TRIANGLELIST, PR_TRIANGLESTRIP, PR_TRIANGLEFAN };
