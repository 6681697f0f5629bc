// Vector sprites as CSprite kind 1: loading (from the game data or a file) and drawing through the batch,
// with the stencil buffer for display items that clip others.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory_manager.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "io/load_save.h"
#include "sprite/sprite.h"
#include "sprite/sprite_vector.h"

namespace {

// Comparison and stencil operation codes of the render-state cache.
constexpr uint32_t kCmpEqual = 3, kCmpAlways = 8;
constexpr uint32_t kStencilKeep = 1, kStencilIncr = 7, kStencilDecr = 8;

struct Point {
  float x, y;
};

// Points are row vectors: the translation sits in m[12] and m[13], and in Matrix_Multiply(out, a,
// b) the transform a applies before b. Only x and y come out, with no divide by w, so m has to be
// a flat 2D transform.
Point Transform(const float* m, float x, float y) {
  return {x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]};
}

// Takes 64 bits so that a product of colour, multiplier and addend is still exact when it is
// clamped: -5 gives 0 and 300 gives 255.
uint8_t Clamp255(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Colours as four channels in the order blue, green, red, alpha.
struct Channels {
  // The index has to match the mul and add arrays of a display item, which are read with the same
  // i. Signed, so that sums can go below zero before they are clamped.
  int32_t c[4];
};

// 0x80FF4020 splits into {32, 64, 255, 128}; Pack puts the bytes back in the same order.
Channels ChannelsOf(uint32_t argb) {
  return {{int32_t(argb & 0xFF), int32_t((argb >> 8) & 0xFF), int32_t((argb >> 16) & 0xFF), int32_t(argb >> 24)}};
}

uint32_t Pack(const uint8_t ch[4]) {
  return uint32_t(ch[3]) << 24 | uint32_t(ch[2]) << 16 | uint32_t(ch[1]) << 8 | ch[0];
}

// A solid colour through the draw colour and the item's colour transform.
uint32_t SolidColour(uint32_t fill, const Channels& draw, const int32_t* mul, const int32_t* add) {
  const Channels f = ChannelsOf(fill);
  uint8_t out[4];
  // mul is fixed point with 256 as one, and add is in channel steps. A fill of 255 with draw 128,
  // mul 256 and add 0 gives 255 * 128 / 256 = 127. With a draw channel of 0 only add is left,
  // which is how the outer fringe gets its alpha from outerAdd.
  for (int i = 0; i < 4; ++i)
    out[i] = Clamp255(((int64_t(f.c[i]) * draw.c[i] / 256) * mul[i] >> 8) + add[i]);
  return Pack(out);
}

// A textured fill's vertex colour: the draw colour through the colour transform.
uint32_t TexturedColour(const Channels& draw, const int32_t* mul, const int32_t* add) {
  uint8_t out[4];
  for (int i = 0; i < 4; ++i) out[i] = Clamp255(int64_t(draw.c[i]) * mul[i] / 256 + add[i]);
  return Pack(out);
}

// The same draw colour twice, differing in alpha: inner carries the draw alpha, outer has zero.
// Interpolating between them across the fringe makes the soft edge.
struct ItemColours {
  Channels inner, outer;
};

// Draws the fringe then the triangles of one area: points through T, fringe points pushed out by their
// offsets × f. Texture coordinates come from `uv` (null: untextured).
template <class UV>
int DrawArea(const std::vector<float>& points, const std::vector<uint16_t>& triangles,
             const std::vector<uint16_t>& fringeEdges, const std::vector<float>& fringeOffsets, bool fringe,
             float fringeFactor, const float* T, CTexture* texture, uint32_t innerColour, uint32_t outerColour,
             UV uv) {
  const size_t n = points.size() / 2;
  // Indices are 16 bits wide, so points past 65536 could not be reached.
  if (n == 0 || n > 65536) return 0;
  std::vector<Point> inner(n), outer;
  for (size_t i = 0; i < n; ++i) inner[i] = Transform(T, points[i * 2], points[i * 2 + 1]);
  int drawn = 0;
  const float z = g_Transform.drawDepth;
  // Fills one run of vertices in the batch. When no room is given the run is dropped and not
  // counted, and the rest of the area still goes on. The count kept is in triangles, not vertices.
  auto emit = [&](int count, auto&& vertexAt) {
    Vertex24* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLELIST, texture, 24, count));
    if (!v) return;
    for (int i = 0; i < count; ++i) v[i] = vertexAt(i, z);
    drawn += count / 3;
  };
  // The loop below reads an x and y offset for each point, so fewer offsets than coordinates means
  // the area is drawn without its fringe.
  if (fringe && !fringeEdges.empty() && fringeOffsets.size() >= points.size()) {
    outer.resize(n);
    for (size_t i = 0; i < n; ++i)
      outer[i] = Transform(T, points[i * 2] + fringeOffsets[i * 2] * fringeFactor,
                           points[i * 2 + 1] + fringeOffsets[i * 2 + 1] * fringeFactor);
    // Edges are pairs of point indices; an odd index at the end is ignored.
    const size_t edges = fringeEdges.size() / 2;
    for (size_t e = 0; e < edges; ++e) {
      const uint16_t a = fringeEdges[e * 2], b = fringeEdges[e * 2 + 1];
      // Inner a, inner b, outer b; outer b, outer a, inner a.
      const struct {
        // The two triangles of one quad, which joins an edge of the area to the same edge pushed
        // outwards.
        uint16_t index;
        bool out;
      } corners[6] = {{a, false}, {b, false}, {b, true}, {b, true}, {a, true}, {a, false}};
      emit(6, [&](int i, float zz) {
        const Point p = corners[i].out ? outer[corners[i].index] : inner[corners[i].index];
        float u = 0, vv = 0;
        // Texture coordinates come from the point before its offset, in item space. Both ends of a
        // fringe corner therefore sample the same texel, and the edge colour is carried outwards
        // while only the vertex colour fades.
        uv(points[corners[i].index * 2u], points[corners[i].index * 2u + 1], &u, &vv);
        return Vertex24{p.x, p.y, zz, corners[i].out ? outerColour : innerColour, u, vv};
      });
    }
  }
  // Rounded down to whole triangles: 7 indices draw 6.
  const size_t count = triangles.size() / 3 * 3;
  if (count > 0)
    emit(int(count), [&](int i, float zz) {
      const uint16_t k = triangles[size_t(i)];
      float u = 0, vv = 0;
      uv(points[k * 2u], points[k * 2u + 1], &u, &vv);
      return Vertex24{inner[k].x, inner[k].y, zz, innerColour, u, vv};
    });
  return drawn;
}

// Pixels on the render target per unit of item space under T (the longer of the two axes).
float FringeFactor(const float* T) {
  // The result is the inverse of the pixel scale: item units by which to stretch a fringe offset.
  // With level 1 and 0.05 pixels per unit it is 1 / (0.5 * 0.05) = 40 units, which is 2 pixels on
  // screen, so the fringe keeps its width however the sprite is scaled.
  float wvp[16], full[16];
  GR_D3D_GetMatrix(MATRIX_WVP, wvp);
  Matrix_Multiply(full, T, wvp);
  auto screen = [&](float x, float y) {
    const float sx = x * full[0] + y * full[4] + full[12], sy = x * full[1] + y * full[5] + full[13];
    float w = x * full[3] + y * full[7] + full[15];
    if (w == 0) w = 1;
    // Clip space runs from -1 to 1 over the viewport, hence the half. The missing viewport offset
    // cancels out, as only differences between points are used.
    return Point{sx / w * 0.5f * float(g_ViewportWidth), sy / w * 0.5f * float(g_ViewportHeight)};
  };
  const Point o = screen(0, 0), ex = screen(1, 0), ey = screen(0, 1);
  const float lx = std::hypot(ex.x - o.x, ex.y - o.y), ly = std::hypot(ey.x - o.x, ey.y - o.y);
  const float longest = std::max(lx, ly);
  const float level = g_VectorSprites.level;
  // A transform that collapses both axes would divide by zero; the plain level stands in.
  return longest == 0 ? level : level / (0.5f * longest);
}

int DrawVectorItem(const VectorData& data, const VectorDisplayItem& di, const float* placement,
                   const float* gradientMap, const ItemColours& colours, bool fringe) {
  // Returns the number of triangles put in the batch; a hidden item, a bad index or an item that
  // is not a shape gives 0.
  if (!di.flag || di.item < 0 || size_t(di.item) >= data.items.size()) return 0;
  const VectorItem& item = data.items[size_t(di.item)];
  if (item.kind != VECTOR_ITEM_SHAPE) return 0;
  float T[16];
  Matrix_Multiply(T, di.matrix, placement);
  // Depends on the item's full transform, so it is worked out once per item and shared by its
  // meshes.
  const float f = fringe ? FringeFactor(T) : 0.0f;
  int drawn = 0;
  auto none = [](float, float, float* u, float* v) { *u = *v = 0; };
  for (const VectorSubShape& sub : item.subShapes) {
    for (const VectorMesh& m : sub.meshes) {
      // A style outside the list means no fill, but the mesh may still have a line to draw below.
      const VectorFill* fill = m.fillStyle >= 0 && size_t(m.fillStyle) < sub.fills.size()
                                   ? sub.fills[size_t(m.fillStyle)].get()
                                   : nullptr;
      if (fill && !m.fillTriangles.empty()) {
        // The white texture leaves the vertex colour as it is, so the texture coordinates can all
        // be zero.
        if (fill->kind == VECTOR_FILL_SOLID) {
          drawn += DrawArea(m.fillPoints, m.fillTriangles, m.fillFringeEdges, m.fillFringeOffsets, fringe, f, T,
                            g_WhiteTexture, SolidColour(fill->colour, colours.inner, di.mul, di.add),
                            SolidColour(fill->colour, colours.outer, di.mul, di.outerAdd), none);
        } else if (fill->kind == VECTOR_FILL_GRADIENT && fill->texture >= 0) {
          float G[16];
          // The fill's matrix leads into gradient space, then gradientMap takes -16384..16384 to
          // 0..1.
          Matrix_Multiply(G, fill->matrix, gradientMap);
          // Not put back here: DrawVector saves both address modes before the first item and
          // restores them after the last.
          g_GPUState.SetSamplerState(0, GS_ADDRESSU, 1);
          g_GPUState.SetSamplerState(0, GS_ADDRESSV, 1);
          drawn += DrawArea(m.fillPoints, m.fillTriangles, m.fillFringeEdges, m.fillFringeOffsets, fringe, f, T,
                            GR_Texture_Get(fill->texture), TexturedColour(colours.inner, di.mul, di.add),
                            TexturedColour(colours.outer, di.mul, di.outerAdd),
                            [&](float x, float y, float* u, float* v) {
                              const Point p = Transform(G, x, y);
                              *u = p.x;
                              *v = p.y;
                            });
        } else if (fill->kind == VECTOR_FILL_BITMAP && fill->bitmapItem >= 0) {
          // The fill holds no image itself; it names another entry of the same item list, which
          // carries the texture and its size.
          const VectorItem& bitmap = data.items[size_t(fill->bitmapItem)];
          if (bitmap.texture >= 0 && bitmap.width > 0 && bitmap.height > 0) {
            const uint32_t address = fill->bitmapFillKind == 0 || fill->bitmapFillKind == 2 ? 0 : 1;
            g_GPUState.SetSamplerState(0, GS_ADDRESSU, address);
            g_GPUState.SetSamplerState(0, GS_ADDRESSV, address);
            // Here the fill's matrix gives bitmap pixels, not gradient space, so dividing by the
            // size is enough: x = 32 in a bitmap 64 wide becomes u = 0.5.
            const float sx = 1.0f / float(bitmap.width), sy = 1.0f / float(bitmap.height);
            drawn += DrawArea(m.fillPoints, m.fillTriangles, m.fillFringeEdges, m.fillFringeOffsets, fringe, f, T,
                              GR_Texture_Get(bitmap.texture), TexturedColour(colours.inner, di.mul, di.add),
                              TexturedColour(colours.outer, di.mul, di.outerAdd),
                              [&](float x, float y, float* u, float* v) {
                                const Point p = Transform(fill->matrix, x, y);
                                *u = p.x * sx;
                                *v = p.y * sy;
                              });
          }
        }
      }
      // Comes after the fill of the same mesh, so the line lies on top of it. Lines take a solid
      // colour only.
      if (m.lineStyle >= 0 && size_t(m.lineStyle) < sub.lineColours.size() && !m.lineTriangles.empty()) {
        const uint32_t line = sub.lineColours[size_t(m.lineStyle)];
        drawn += DrawArea(m.linePoints, m.lineTriangles, m.lineFringeEdges, m.lineFringeOffsets, fringe, f, T,
                          g_WhiteTexture, SolidColour(line, colours.inner, di.mul, di.add),
                          SolidColour(line, colours.outer, di.mul, di.outerAdd), none);
      }
    }
  }
  return drawn;
}

}  // namespace

// Reads into a fresh object first, so data that cannot be read returns false with the sprite
// unchanged. For game data the sprite's own settings are largely kept; for a file they are set
// here.
bool CSprite::LoadVector(const uint8_t* bytes, size_t length, int32_t ox, int32_t oy, bool fromGameData) {
  auto data = std::make_shared<VectorData>();
  if (!VectorData_Read(bytes, length, data.get())) return false;
  vector = data;
  // With collision masks the sprite takes the mask's size, so that both agree; without them the
  // size is the right and bottom bounds, cut to whole numbers.
  if (!data->maskCode.empty()) {
    width = data->maskWidth;
    height = data->maskHeight;
    if (!fromGameData) precise = true;
    // Needs vector and precise to be set already, as it returns without masks when either is
    // missing.
    BuildVectorMasks();
  } else {
    width = int32_t(data->right);
    height = int32_t(data->bottom);
    if (!fromGameData) precise = false;
  }
  if (!fromGameData) {
    bboxMode = 0;
    preload = true;
  }
  // Game data that is not precise keeps the box and origin it already had, and ox and oy are then
  // ignored.
  if (!fromGameData || precise) {
    bboxLeft = int32_t(data->left);
    bboxRight = int32_t(data->right);
    bboxTop = int32_t(data->top);
    bboxBottom = int32_t(data->bottom);
    originX = ox;
    originY = oy;
  }
  frameCount = int32_t(data->frames.size());
  transparent = true;
  // Distance from the origin to the farthest corner of the box. A box from 0,0 to 30,40 with its
  // origin at 0,0 gives 50. Has to follow the box and origin assignments above.
  int32_t radius = 0;
  const float xs[2] = {float(bboxLeft - originX), float(bboxRight - originX)};
  const float ys[2] = {float(bboxTop - originY), float(bboxBottom - originY)};
  for (float dx : xs)
    for (float dy : ys) radius = std::max(radius, int32_t(std::sqrt(dx * dx + dy * dy)));
  cullRadius = radius;
  kind = SPRITE_KIND_VECTOR;
  return true;
}

// A save file of the same name wins over the bundled one. The buffer belongs to this function and
// is freed whether or not loading succeeds.
bool CSprite::LoadVectorFile(const char* path, int32_t ox, int32_t oy) {
  int size = 0;
  unsigned char* bytes =
      LoadSave_SaveFileExists(path) ? LoadSave_ReadSaveFile(path, &size) : LoadSave_ReadBundleFile(path, &size);
  if (!bytes) return false;
  // A negative size would turn into a huge size_t, so it is passed as 0.
  const bool loaded = LoadVector(bytes, size_t(size > 0 ? size : 0), ox, oy, false);
  MemoryManager_Free(bytes);
  return loaded;
}

void CSprite::BuildVectorMasks() {
  // Cleared before the checks, so that an early return leaves no masks and masksReady false.
  masks.clear();
  masksReady = false;
  if (!vector || !precise || vector->maskCode.empty()) return;
  for (const std::vector<uint8_t>& code : vector->maskCode)
    masks.push_back(VectorMask_Decode(code.data(), code.size(), vector->maskWidth, vector->maskHeight));
  masksReady = true;
}

// Gives up this sprite's share of the data only. DrawVector then returns at once, while the size,
// box and masks stay.
void CSprite::FreeVectorData() { vector.reset(); }

void CSprite::DrawVector(int32_t frame, float ox, float oy, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha) const {
  if (!vector || vector->items.empty() || vector->frames.empty()) return;
  // Has to precede the items: DrawVectorItem skips gradient and bitmap fills whose texture index
  // is negative.
  VectorData_MakeTextures(vector.get());
  const int32_t n = int32_t(vector->frames.size());
  // The remainder keeps the sign of frame, so frame -1 of 4 gives -1 and is moved up to 3.
  int32_t f = frame % n;
  if (f < 0) f += n;
  const VectorFrame& fr = vector->frames[size_t(f)];

  ItemColours colours;
  const int32_t a = int32_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
  // The draw colour has red in its low byte, the reverse of the fills' ARGB, so it is unpacked by
  // hand into blue, green, red. 0x0000FF is red and lands in c[2].
  colours.inner = {{int32_t((colour >> 16) & 0xFF), int32_t((colour >> 8) & 0xFF), int32_t(colour & 0xFF), a}};
  colours.outer = colours.inner;
  colours.outer.c[3] = 0;

  float t1[16], s[16], r[16], t2[16], a1[16], a2[16], placement[16];
  // Item space has 20 units to a pixel, so an origin of 10 pixels is 200 units. The order is
  // origin, scale, rotation, position: moving the origin to zero first makes the sprite scale and
  // turn around it.
  Matrix_BuildTranslation(t1, -ox / 0.05f, -oy / 0.05f, 0);
  Matrix_BuildScaling(s, 0.05f * xscale, 0.05f * yscale, 1);
  Matrix_BuildRotationZ(r, angle);
  Matrix_BuildTranslation(t2, x, y, 0);
  Matrix_Multiply(a1, t1, s);
  Matrix_Multiply(a2, a1, r);
  Matrix_Multiply(placement, a2, t2);
  float gs[16], gt[16], gradientMap[16];
  Matrix_BuildScaling(gs, 1.0f / 32768.0f, 1.0f / 32768.0f, 1);
  Matrix_BuildTranslation(gt, 0.5f, 0.5f, 0);
  Matrix_Multiply(gradientMap, gs, gt);

  CGPUState& gpu = g_GPUState;
  // The state is read before anything changes it; savedColour and savedDepth are also needed
  // midway, to turn writes back on after a mask.
  const uint32_t savedU = gpu.GetSamplerState(0, GS_ADDRESSU), savedV = gpu.GetSamplerState(0, GS_ADDRESSV);
  const uint32_t savedRef = gpu.GetRenderState(GS_STENCILREF), savedEnable = gpu.GetRenderState(GS_STENCILENABLE);
  const uint32_t savedFunc = gpu.GetRenderState(GS_STENCILFUNC), savedPass = gpu.GetRenderState(GS_STENCILPASS);
  const uint32_t savedColour = gpu.GetRenderState(GS_COLORWRITEENABLE);
  const uint32_t savedDepth = gpu.GetRenderState(GS_ZWRITEENABLE);

  const bool aa = g_VectorSprites.antialias;
  // A stack with the newest mask last. Its size doubles as the stencil reference, so each push or
  // pop has to be followed by testAgainstMasks before ordinary items are drawn.
  std::vector<const VectorDisplayItem*> masksActive;
  auto writesOff = [&] {
    gpu.SetRenderState(GS_COLORWRITEENABLE, 0);
    gpu.SetRenderState(GS_ZWRITEENABLE, 0);
  };
  // Each active mask has added one to the stencil where it drew, so with two masks a pixel passes
  // at the value 2, inside both, and fails at 1. This counts on the stencil being zero before the
  // first mask.
  auto testAgainstMasks = [&] {
    gpu.SetRenderState(GS_STENCILREF, uint32_t(masksActive.size()));
    gpu.SetRenderState(GS_STENCILFUNC, kCmpEqual);
    gpu.SetRenderState(GS_STENCILPASS, kStencilKeep);
    gpu.SetRenderState(GS_COLORWRITEENABLE, savedColour);
    gpu.SetRenderState(GS_ZWRITEENABLE, savedDepth);
  };
  // Taking a mask away draws it again, decrementing where it had incremented.
  auto removeMask = [&] {
    // Has to cover the same pixels as when the mask was added, so it uses the same placement and
    // again no fringe. The pop comes before testAgainstMasks, which then compares with the smaller
    // count.
    const VectorDisplayItem* mask = masksActive.back();
    gpu.SetRenderState(GS_STENCILFUNC, kCmpAlways);
    gpu.SetRenderState(GS_STENCILPASS, kStencilDecr);
    writesOff();
    DrawVectorItem(*vector, *mask, placement, gradientMap, colours, false);
    masksActive.pop_back();
    testAgainstMasks();
  };
  // A mask holds up to and including its clipDepth: with clipDepth 5 an item at depth 5 is still
  // clipped, and one at depth 6 first takes the mask away. Only the newest mask is looked at, so
  // an older one waits until those above it are gone.
  for (const VectorDisplayItem& di : fr.items) {
    while (!masksActive.empty() && masksActive.back()->clipDepth < di.depth) removeMask();
    const bool isMask = di.clipDepth >= 1;
    if (isMask) {
      // Pushed before it is drawn, so that the test set up afterwards counts it. The mask itself
      // is drawn unclipped, into the stencil alone.
      masksActive.push_back(&di);
      gpu.SetRenderState(GS_STENCILENABLE, 1);
      gpu.SetRenderState(GS_STENCILFUNC, kCmpAlways);
      gpu.SetRenderState(GS_STENCILPASS, kStencilIncr);
      writesOff();
    }
    // Taking the last mask away leaves the test on with reference 0; it is switched off here
    // before the next unclipped item.
    if (masksActive.empty()) gpu.SetRenderState(GS_STENCILENABLE, 0);
    // Masks go without a fringe, since its quads would mark the stencil outside the shape, even
    // where they are nearly transparent.
    DrawVectorItem(*vector, di, placement, gradientMap, colours, aa && !isMask);
    if (isMask) testAgainstMasks();
  }
  while (!masksActive.empty()) removeMask();
  // Only after the remaining masks are gone, because removing them changes these same states.
  gpu.SetSamplerState(0, GS_ADDRESSU, savedU);
  gpu.SetSamplerState(0, GS_ADDRESSV, savedV);
  gpu.SetRenderState(GS_STENCILREF, savedRef);
  gpu.SetRenderState(GS_STENCILENABLE, savedEnable);
  gpu.SetRenderState(GS_STENCILFUNC, savedFunc);
  gpu.SetRenderState(GS_STENCILPASS, savedPass);
  gpu.SetRenderState(GS_COLORWRITEENABLE, savedColour);
  gpu.SetRenderState(GS_ZWRITEENABLE, savedDepth);
}

// Finds where the first tile goes, at or before the area's left and top edges, then draws whole
// tiles until the area is covered. Tiles are not cut at the area's edges.
void CSprite::DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool across, bool down,
                              float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                              float alpha) const {
  if (xscale == 0 || yscale == 0) return;
  const float tw = std::fabs(xscale) * float(width), th = std::fabs(yscale) * float(height);
  // A remainder that stays within 0..b for negative a as well: wrap(-10, 64) is 54.
  auto wrap = [](float a, float b) { return b <= 0 ? a : a - std::floor(a / b) * b; };
  // Distance from a tile's left or top edge to its origin. Mirroring swaps the sides: width 64,
  // origin 10 and scale -1 give -10 + 64 = 54.
  float ux = float(originX) * xscale, uy = float(originY) * yscale;
  if (xscale < 0) ux += tw;
  if (yscale < 0) uy += th;
  const float ax = across ? areaLeft : 0, ay = down ? areaTop : 0;
  // How far into the area the first tile edge falls. With x = 100, origin 0 and width 64 it is 36,
  // so the start steps back one tile to -28 and the strip before it is covered.
  float wx = wrap(x - ax - ux, tw), wy = wrap(y - ay - uy, th);
  float x0 = ux + ax + wx, y0 = uy + ay + wy;
  if (wx > 0) x0 -= tw;
  if (wy > 0) y0 -= th;
  // An axis that is not tiled keeps the position given: wrapped, its one row or column would move by
  // whole tiles away from where it was asked for.
  if (!across) x0 = x;
  if (!down) y0 = y;
  // The extra tile makes up for that step back: an area 200 wide with tiles of 64 takes 4 + 1 = 5
  // columns, from -28 to 292.
  const int64_t columns = across && tw > 0 ? int64_t(std::ceil(areaWidth / tw)) + 1 : 1;
  const int64_t rows = down && th > 0 ? int64_t(std::ceil(areaHeight / th)) + 1 : 1;
  // A huge area at a tiny scale would ask for unbounded work: tiles beyond a screenful are not drawn.
  constexpr int64_t kMaxTiles = 1 << 16;
  // Past the limit nothing is drawn at all, rather than a part: 256 by 256 tiles still pass, 300
  // by 300 do not.
  if (columns <= 0 || rows <= 0 || columns * rows > kMaxTiles) return;
  for (int64_t i = 0; i < rows; ++i)
    for (int64_t j = 0; j < columns; ++j)
      DrawVector(frame, float(originX), float(originY), x0 + float(j) * tw, y0 + float(i) * th, xscale, yscale, 0,
                 colour, alpha);
}
