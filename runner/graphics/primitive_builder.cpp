/*
 * Collects the 24-byte vertices of one 2D primitive in a static buffer and copies them into the
 * vertex batch at the end. A begin empties the buffer and settles the texture, which decides how
 * the vertex calls map their coordinates. The end counts the whole primitives and leaves the
 * buffer as it is, so ending again without a begin submits the same vertices again.
 */
#include "graphics/primitive_builder.h"

#include <cstring>

#include "graphics/colour.h"
#include "graphics/draw_colour.h"
#include "graphics/render_core.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "core/run_error.h"
#include "platform/video/video_device.h"

namespace {
struct PrimitiveBuffer {
  Vertex24 vertices[PRIMITIVE_MAX_VERTICES];
  int count = 0;
  int kind = 0;
  int64_t slot = -1;
  TexturePageEntry* entry = nullptr;
  int textureWidth = 1, textureHeight = 1;
} g_Prim;

void Append(float x, float y, uint32_t colour, float u, float v) {
  // Vertices beyond the capacity are dropped without an error; the buffer is not sent early.
  if (g_Prim.count >= PRIMITIVE_MAX_VERTICES) return;
  if (const TexturePageEntry* e = g_Prim.entry) {
    u = (e->targetWidth * u + e->sourceX) / static_cast<float>(g_Prim.textureWidth);
    v = (e->targetHeight * v + e->sourceY) / static_cast<float>(g_Prim.textureHeight);
  }
  // The depth is the one in force when the vertex is added, not when the primitive ends.
  g_Prim.vertices[g_Prim.count++] = Vertex24{x, y, g_Transform.drawDepth, colour, u, v};
}
}  // namespace

void GR_Primitive_Begin(int kind, int64_t texture) {
  g_Prim.count = 0;
  g_Prim.kind = kind;
  g_Prim.slot = texture;
  g_Prim.entry = nullptr;
  // A plain slot leaves entry null, so its coordinates are used unchanged over the whole texture.
  if (texture == -1 || (texture >= 0 && texture <= 0x7FFFFFFF && GR_Texture_Exists(static_cast<int>(texture))))
    return;
  TexturePageEntry* e = TexturePageEntry_FromHandle(texture);
  if (!e) {
    RunError_Report("Illegal texture supplied.", false);
    g_Prim.slot = -1;
    return;
  }
  g_Prim.entry = e;
  g_Prim.slot = e->texture;
  int w = 1, h = 1;
  if (GR_Texture_GetTexelSize(e->texture, &w, &h)) {
    g_Prim.textureWidth = w;
    g_Prim.textureHeight = h;
  } else {
    g_Prim.textureWidth = g_Prim.textureHeight = 1;
  }
}

void GR_Primitive_Vertex(float x, float y) { Append(x, y, g_DrawColour, 0, 0); }

void GR_Primitive_VertexColour(float x, float y, uint32_t colour, double alpha) {
  Append(x, y, Colour_ToVertex(colour, Colour_AlphaToByte(alpha)), 0, 0);
}

void GR_Primitive_VertexTexture(float x, float y, float u, float v) { Append(x, y, g_DrawColour, u, v); }

void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha) {
  Append(x, y, Colour_ToVertex(colour, Colour_AlphaToByte(alpha)), u, v);
}

void GR_Primitive_End() {
  const int n = g_Prim.count;
  int primitives;
  switch (g_Prim.kind) {
    case PR_POINTLIST: primitives = n; break;
    case PR_LINELIST: primitives = n / 2; break;
    // An empty strip gives -1 and a single point 0; the test for less than 1 below catches both.
    case PR_LINESTRIP: primitives = n - 1; break;
    case PR_TRIANGLELIST: primitives = n / 3; break;
    case PR_TRIANGLESTRIP:
    case PR_TRIANGLEFAN: primitives = n - 2; break;
    default: return;
  }
  if (primitives < 1) return;
  CTexture* texture =
      g_Prim.slot >= 0 && g_Prim.slot <= 0x7FFFFFFF ? GR_Texture_Get(static_cast<int>(g_Prim.slot)) : nullptr;
  // Only whole primitives go into the batch: a spare vertex of a list would shift every
  // primitive appended to the same batch after it.
  const int used = Video_VertexCountFor(g_Prim.kind, primitives);
  // Eight vertices of a triangle list make 2 primitives, so 6 are reserved and copied.
  void* out = GR_Batch_Reserve(g_Prim.kind, texture, 24, used);
  if (!out) return;
  std::memcpy(out, g_Prim.vertices, sizeof(Vertex24) * static_cast<size_t>(used));
}

int GR_Primitive_Count() { return g_Prim.count; }
