/*
 * Builds one 3D primitive at a time in a single static collector and hands its vertices to a
 * recorder or to the vertex batch. A begin sets the type and texture, vertex calls append, and an
 * end submits; a vertex that meets a full buffer sends it early and carries over what a strip or
 * fan still needs. The solid shapes use the same begin, vertex and end calls, so they discard a
 * primitive left open before them and can be recorded too.
 */
#include "graphics/prim3d.h"

#include <cmath>
#include <cstring>

#include "gamedata/texture_page_entry.h"
#include "graphics/colour.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "graphics/vertex_forms.h"

namespace {
// slot is -1 when untextured. entry is set only when the texture came as a page entry; Map then
// needs the page sizes, which must not be zero.
struct Collector {
  Vertex36 vertices[PRIM3D_CAPACITY];
  int count = 0;
  int type = 0;
  int limit = PRIM3D_CAPACITY;
  int slot = -1;
  const TexturePageEntry* entry = nullptr;
  float pageWidth = 1, pageHeight = 1;
  bool open = false;
  // Not owned, and untouched by begin and end: it stays in force until replaced or set to null.
  Prim3DRecorder* recorder = nullptr;
} g_Col;

// The shapes' angles use π rounded to a float, as their tables always have.
constexpr float kPi = 3.1415927f;

uint32_t DrawColour() { return g_DrawColour & ~1u; }
// An own colour is told apart from the draw colour by the low bit of its red byte.
uint32_t OwnColour(uint32_t colour, double alpha) {
  return Colour_ToVertex(colour, Colour_AlphaToByte(alpha)) | 0x10000u;
}

// Turns coordinates within a page entry into coordinates on its whole page. With sourceX 64,
// targetWidth 32 and a page 256 wide, u = 0.5 becomes (16 + 64) / 256 = 0.3125. Without an entry
// they stay as given.
void Map(float* u, float* v) {
  if (const TexturePageEntry* e = g_Col.entry) {
    *u = (e->targetWidth * *u + e->sourceX) / g_Col.pageWidth;
    *v = (e->targetHeight * *v + e->sourceY) / g_Col.pageHeight;
  }
}

// Sends the full buffer, then moves the vertices shared with the next primitive to the front.
// Append calls it only at the limit, so the reads at n - 1 and n - 2 are in range.
void Continue() {
  GR_Prim3D_Submit();
  Vertex36* v = g_Col.vertices;
  const int n = g_Col.count;
  switch (g_Col.type) {
    case PR_LINESTRIP:
      v[0] = v[n - 1];
      g_Col.count = 1;
      break;
    case PR_TRIANGLESTRIP: {
      // Keeping the winding: after an odd count the next triangle starts reversed.
      const Vertex36 a = v[n - 2], b = v[n - 1];
      // The doubled vertex makes a triangle without area that takes up one place. With n = 5,
      // triangles 0 to 2 are sent and the next is number 3, a reversed one; after a, a, b it is
      // number 1, reversed as well.
      if (n % 2 == 1) {
        v[0] = a, v[1] = a, v[2] = b;
        g_Col.count = 3;
      } else {
        v[0] = a, v[1] = b;
        g_Col.count = 2;
      }
      break;
    }
    case PR_TRIANGLEFAN:
      // The hub is still in v[0], so only the last rim vertex has to move.
      v[1] = v[n - 1];
      g_Col.count = 2;
      break;
    default: g_Col.count = 0; break;
  }
}

// Outside a begin and end the vertex is ignored. The buffer is sent only when one more vertex
// arrives, so a primitive that fills it exactly goes out once, at the end.
void Append(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  if (!g_Col.open) return;
  if (g_Col.count >= g_Col.limit) Continue();
  g_Col.vertices[g_Col.count++] = Vertex36{x, y, z, nx, ny, nz, colour, u, v};
}

void AppendMapped(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  Map(&u, &v);
  Append(x, y, z, nx, ny, nz, colour, u, v);
}

// What every shape does around its primitives: the batch flushed and texture repeat on.
class ShapeScope {
 public:
  // Vertices batched earlier go out first, so they do not pick up the repeat meant for the shape.
  ShapeScope() : repeat_(GR_GetRepeat()) {
    GraphicsFlush();
    GR_SetRepeat(true);
  }
  // The shape's own vertices are drawn while repeat is still on; only then does the caller's
  // setting return.
  ~ShapeScope() {
    GraphicsFlush();
    GR_SetRepeat(repeat_);
  }

 private:
  bool repeat_;
};

// Three steps are the fewest that enclose an area, and 128 is the most that Ring's arrays hold.
int ClampSteps(int steps) { return steps < 3 ? 3 : steps > 128 ? 128 : steps; }

// Cosines and sines of a unit circle at steps + 1 angles. The last angle is the full turn, so the
// seam has a second vertex that can carry its own u. steps must already be clamped, as nothing
// here checks it.
struct Ring {
  float c[129], s[129];
  explicit Ring(int steps) {
    for (int i = 0; i <= steps; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
      c[i] = std::cos(a);
      s[i] = std::sin(a);
    }
  }
};

// Walks the rim from s down to 0, the reverse of the cylinder's top cap, so that the disc faces
// the other way. It begins its own primitive, so the side must be ended before the call.
void BottomFan(const Ring& r, int s, float cx, float cy, float rx, float ry, float z1, int64_t texture) {
  GR_Prim3D_Begin(PR_TRIANGLEFAN, texture);
  const uint32_t col = DrawColour();
  AppendMapped(cx, cy, z1, 0, 0, -1, col, 0, 0);
  for (int i = s; i >= 0; --i) AppendMapped(r.c[i] * rx + cx, r.s[i] * ry + cy, z1, 0, 0, -1, col, 0, 0);
  GR_Prim3D_End();
}
}  // namespace

void GR_Prim3D_Begin(int type, int64_t texture) {
  g_Col.count = 0;
  g_Col.type = type;
  g_Col.slot = -1;
  g_Col.entry = nullptr;
  g_Col.open = true;
  // 999 is a multiple of 3, so an early send of a triangle list falls between two triangles and
  // Continue can restart from an empty buffer.
  g_Col.limit = type == PR_TRIANGLELIST ? 999 : PRIM3D_CAPACITY;
  // An existing slot is tried before an entry handle. The range check keeps the cast from cutting
  // a large handle down to some slot's number.
  if (texture >= 0 && texture <= 0x7FFFFFFF && GR_Texture_Exists(static_cast<int>(texture))) {
    g_Col.slot = static_cast<int>(texture);
    return;
  }
  if (texture == -1) return;
  // Anything that is neither a slot nor an entry draws untextured.
  const TexturePageEntry* e = TexturePageEntry_FromHandle(texture);
  if (!e || !GR_Texture_Exists(e->texture)) return;
  g_Col.entry = e;
  g_Col.slot = e->texture;
  int w = 1, h = 1;
  // Map divides by these sizes, so an unknown or empty size becomes 1.
  if (!GR_Texture_GetTexelSize(e->texture, &w, &h) || w <= 0 || h <= 0) w = h = 1;
  g_Col.pageWidth = static_cast<float>(w);
  g_Col.pageHeight = static_cast<float>(h);
}

// The draw colour is read at each call, so it may change between the vertices of one primitive.
void GR_Prim3D_Vertex(float x, float y, float z) { Append(x, y, z, 0, 0, 0, DrawColour(), 0, 0); }
void GR_Prim3D_VertexColour(float x, float y, float z, uint32_t colour, double alpha) {
  Append(x, y, z, 0, 0, 0, OwnColour(colour, alpha), 0, 0);
}
void GR_Prim3D_VertexTexture(float x, float y, float z, float u, float v) {
  AppendMapped(x, y, z, 0, 0, 0, DrawColour(), u, v);
}
void GR_Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, double alpha) {
  AppendMapped(x, y, z, 0, 0, 0, OwnColour(colour, alpha), u, v);
}
void GR_Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz) {
  Append(x, y, z, nx, ny, nz, DrawColour(), 0, 0);
}
void GR_Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                  double alpha) {
  Append(x, y, z, nx, ny, nz, OwnColour(colour, alpha), 0, 0);
}
void GR_Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  AppendMapped(x, y, z, nx, ny, nz, DrawColour(), u, v);
}
void GR_Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                         uint32_t colour, double alpha) {
  AppendMapped(x, y, z, nx, ny, nz, OwnColour(colour, alpha), u, v);
}

// Leaves the count alone, so a second submit without a new begin sends the same vertices again. A
// recorder gets a pointer into the collector, which later vertices overwrite, and is not told the
// texture.
void GR_Prim3D_Submit() {
  const int n = g_Col.count;
  if (g_Col.type < PR_POINTLIST || g_Col.type > PR_TRIANGLEFAN || n <= 0) return;
  if (g_Col.recorder) {
    g_Col.recorder->Record(g_Col.type, n, g_Col.vertices);
    return;
  }
  void* out = GR_Batch_Reserve(g_Col.type, g_Col.slot >= 0 ? GR_Texture_Get(g_Col.slot) : nullptr, 36, n);
  if (out) std::memcpy(out, g_Col.vertices, sizeof(Vertex36) * static_cast<size_t>(n));
}

void GR_Prim3D_End() {
  if (!g_Col.open) return;
  GR_Prim3D_Submit();
  g_Col.open = false;
}

int GR_Prim3D_Count() { return g_Col.count; }
const Vertex36* GR_Prim3D_Vertices() { return g_Col.vertices; }
void GR_Prim3D_SetRecorder(Prim3DRecorder* recorder) { g_Col.recorder = recorder; }
Prim3DRecorder* GR_Prim3D_Recorder() { return g_Col.recorder; }

void GR_Draw3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr,
                     float vr) {
  ShapeScope scope;
  struct Face {
    float n[3];
    float p[4][3];
  };
  const Face faces[6] = {
      {{0, 0, -1}, {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}},
      {{0, 0, 1}, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}},
      {{0, 1, 0}, {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}},
      {{1, 0, 0}, {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}},
      {{0, -1, 0}, {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}},
      {{-1, 0, 0}, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}},
  };
  // Two tables are needed because the face at z2 lists its corners in another order. With them u
  // follows x and v follows y on both z faces.
  const float uvSide[4][2] = {{0, 0}, {0, vr}, {hr, vr}, {hr, 0}};
  const float uvTop[4][2] = {{0, 0}, {hr, 0}, {hr, vr}, {0, vr}};
  // Splits a face into triangles 0-1-2 and 2-3-0, which makes 36 vertices for the block, well
  // below the early send.
  static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
  const uint32_t col = DrawColour();
  GR_Prim3D_Begin(PR_TRIANGLELIST, texture);
  for (int f = 0; f < 6; ++f) {
    const float(*uv)[2] = f == 1 ? uvTop : uvSide;
    for (int k : kOrder) {
      const float* p = faces[f].p[k];
      AppendMapped(p[0], p[1], p[2], faces[f].n[0], faces[f].n[1], faces[f].n[2], col, uv[k][0], uv[k][1]);
    }
  }
  GR_Prim3D_End();
}

void GR_Draw3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr,
                        float vr, bool closed, int steps) {
  ShapeScope scope;
  const int s = ClampSteps(steps);
  const Ring r(s);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  const uint32_t col = DrawColour();
  if (closed) {
    GR_Prim3D_Begin(PR_TRIANGLEFAN, texture);
    AppendMapped(cx, cy, z2, 0, 0, 1, col, 0, vr);
    for (int i = 0; i <= s; ++i) AppendMapped(r.c[i] * rx + cx, r.s[i] * ry + cy, z2, 0, 0, 1, col, 0, vr);
    GR_Prim3D_End();
  }
  GR_Prim3D_Begin(PR_TRIANGLESTRIP, texture);
  // Runs to s inclusive so that the last pair closes the side at u = hr. Four steps give 5 pairs,
  // thus 10 vertices and 8 triangles.
  for (int i = 0; i <= s; ++i) {
    const float px = r.c[i] * rx + cx, py = r.s[i] * ry + cy, u = static_cast<float>(i) * hr / static_cast<float>(s);
    AppendMapped(px, py, z2, r.c[i], r.s[i], 0, col, u, vr);
    AppendMapped(px, py, z1, r.c[i], r.s[i], 0, col, u, 0);
  }
  GR_Prim3D_End();
  if (closed) BottomFan(r, s, cx, cy, rx, ry, z1, texture);
}

void GR_Draw3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr,
                    bool closed, int steps) {
  ShapeScope scope;
  const int s = ClampSteps(steps);
  const Ring r(s);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  const uint32_t col = DrawColour();
  GR_Prim3D_Begin(PR_TRIANGLESTRIP, texture);
  // The tip is repeated for each step so that it can carry that step's u. Every second triangle of
  // the strip therefore has no area.
  for (int i = 0; i <= s; ++i) {
    const float u = static_cast<float>(i) * hr / static_cast<float>(s);
    AppendMapped(cx, cy, z2, 0, 0, 1, col, u, vr);
    AppendMapped(r.c[i] * rx + cx, r.s[i] * ry + cy, z1, r.c[i], r.s[i], 0, col, u, 0);
  }
  GR_Prim3D_End();
  if (closed) BottomFan(r, s, cx, cy, rx, ry, z1, texture);
}

void GR_Draw3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr,
                         float vr, int steps) {
  ShapeScope scope;
  const int s = ClampSteps(steps);
  const Ring r(s);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
  const float rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
  // Bands from z2 down to z1, half as many as the steps, rounded up: 24 steps give 12 and 5 give
  // 3. Each is its own strip, and neighbours compute their common edge from the same angle, so no
  // gap opens.
  const int n = (s + 1) / 2;
  const uint32_t col = DrawColour();
  for (int ring = 0; ring < n; ++ring) {
    const float a = static_cast<float>(ring) * kPi / static_cast<float>(n);
    const float b = static_cast<float>(ring + 1) * kPi / static_cast<float>(n);
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const float va = static_cast<float>(ring) * vr / static_cast<float>(n);
    const float vb = static_cast<float>(ring + 1) * vr / static_cast<float>(n);
    GR_Prim3D_Begin(PR_TRIANGLESTRIP, texture);
    for (int j = 0; j <= s; ++j) {
      const float u = static_cast<float>(j) * hr / static_cast<float>(s);
      AppendMapped(r.c[j] * sa * rx + cx, r.s[j] * sa * ry + cy, ca * rz + cz, r.c[j] * sa, r.s[j] * sa, ca, col, u,
                   va);
      AppendMapped(r.c[j] * sb * rx + cx, r.s[j] * sb * ry + cy, cb * rz + cz, r.c[j] * sb, r.s[j] * sb, cb, col, u,
                   vb);
    }
    GR_Prim3D_End();
  }
}

void GR_Draw3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr,
                    float vr) {
  // A wall without length in x and y has no normal and would divide by zero. It returns before the
  // scope, so nothing is flushed. From (0, 0) to (3, 4) the length is 5 and the normal (0.8, -0.6,
  // 0).
  const float len = std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1));
  if (len == 0) return;
  ShapeScope scope;
  const float nx = (y2 - y1) / len, ny = -(x2 - x1) / len;
  const uint32_t col = DrawColour();
  GR_Prim3D_Begin(PR_TRIANGLEFAN, texture);
  AppendMapped(x1, y1, z1, nx, ny, 0, col, 0, 0);
  AppendMapped(x2, y2, z1, nx, ny, 0, col, hr, 0);
  AppendMapped(x2, y2, z2, nx, ny, 0, col, hr, vr);
  AppendMapped(x1, y1, z2, nx, ny, 0, col, 0, vr);
  GR_Prim3D_End();
}

void GR_Draw3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr,
                     float vr) {
  const float len = std::sqrt((z2 - z1) * (z2 - z1) + (x2 - x1) * (x2 - x1));
  if (len == 0) return;
  ShapeScope scope;
  // The floor slopes along x only. Going from x 0 to 4 while z rises from 0 to 3 gives the normal
  // (-0.6, 0, 0.8).
  const float nx = -(z2 - z1) / len, nz = (x2 - x1) / len;
  const uint32_t col = DrawColour();
  GR_Prim3D_Begin(PR_TRIANGLEFAN, texture);
  AppendMapped(x1, y1, z1, nx, 0, nz, col, 0, 0);
  AppendMapped(x1, y2, z1, nx, 0, nz, col, 0, vr);
  AppendMapped(x2, y2, z2, nx, 0, nz, col, hr, vr);
  AppendMapped(x2, y1, z2, nx, 0, nz, col, hr, 0);
  GR_Prim3D_End();
}
