/*
 * Turns draw requests for whole slots and for texture-page entries into 24-byte vertices in the
 * shared batch. The usual path resolves the slot, places four corners in a Quad, fills its texture
 * coordinates and colours, and passes it to Emit, which writes two triangles and then declares the
 * same quad's facts to the batch. The two tiled emitters skip Emit and write their vertices
 * straight into reservations. Page entries may be trimmed, so their emitters work out where the
 * stored rectangle lies within the whole picture before placing it. Depth comes from g_Transform
 * and blending from g_GPUState, both as they stand at the time of the call.
 */
#include "graphics/texture_quads.h"

#include <cmath>

#include "graphics/colour.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/layout_record.h"
#include "graphics/render_core.h"
#include "graphics/shader_table.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "graphics/view_camera.h"
#include "platform/video/quad_facts.h"
#include "platform/video/video_device.h"

// GR_Texture_DrawSimple reads this too; the other whole-slot emitters leave their colours
// unmarked.
bool g_CornerIdEnabled = false;

namespace {

// Clockwise from the top left. The values index Quad::p, Quad::colour and the coordinate tables
// written as {u0, u1, u1, u0}, so the order cannot change without changing those tables.
enum Corner { TL, TR, BR, BL };
// The orders differ in the diagonal that splits the quad: kListOrder cuts from TL to BR, the other
// two from TR to BL. Where corner colours differ the cut shows, because colours are interpolated
// within each triangle.
constexpr int kListOrder[6] = {TL, TR, BR, BR, BL, TL};
constexpr int kPartOrder[6] = {TL, TR, BL, TR, BR, BL};
constexpr int kTiledOrder[6] = {BL, TL, TR, TR, BR, BL};

// Points and colours are indexed by Corner. The texture rectangle stays upright, with u0, v0 at TL
// and u1, v1 at BR, even when the points are rotated.
struct Quad {
  QuadPoint p[4];
  float u0, v0, u1, v1;
  uint32_t colour[4];
};

// Clears the lowest bit of blue and of red, then stores the corner in them, so neither channel
// moves by more than one step. White 0xFFFFFFFF becomes 0xFFFEFFFE at TL, 0xFFFEFFFF at TR,
// 0xFFFFFFFE at BR and stays 0xFFFFFFFF at BL.
uint32_t CornerBits(int corner, uint32_t colour) {
  colour &= ~0x00010001u;
  switch (corner) {
    case TR: return colour | 0x1u;
    case BR: return colour | 0x10000u;
    case BL: return colour | 0x10001u;
    default: return colour;
  }
}

// Whether a player can see the quad, for the layout record: one whose every corner has no opacity,
// drawn by the built-in program and blended by its own alpha (normal or additive blending), leaves
// each pixel as it was (the target keeps dst × (1 − 0) or dst × 1 plus nothing), and with no depth
// or stencil to write it shows nothing. It is drawn all the same: leaving such quads out of what
// the renderer is handed is the video devices' saving.
bool Unseen(const Quad& q) {
  for (uint32_t c : q.colour)
    if (c >> 24) return false;
  // A shader that is set or about to be set may give pixels an opacity the vertex colours do not
  // show, so nothing is concluded then.
  if (Shader_Current() || Shader_Pending()) return false;
  const CGPUState& s = g_GPUState;
  // With blending off, a quad of zero alpha overwrites the target, and with the stencil on it may
  // change the stencil.
  if (!s.GetRenderState(GS_ALPHABLENDENABLE) || s.GetRenderState(GS_STENCILENABLE)) return false;
  if (s.GetRenderState(GS_ZENABLE) && s.GetRenderState(GS_ZWRITEENABLE)) return false;
  // The cache's blend factors are the device's.
  if (!Video_ZeroAlphaKeepsTarget(s.GetRenderState(GS_SRCBLEND), s.GetRenderState(GS_DESTBLEND))) return false;
  // With separate alpha factors the target's alpha channel is blended by its own pair, which must
  // keep the target as well.
  return !s.GetRenderState(GS_SEPARATEALPHABLEND) ||
         Video_ZeroAlphaKeepsTarget(s.GetRenderState(GS_SRCBLENDALPHA), s.GetRenderState(GS_DESTBLENDALPHA));
}

// What the quad's six vertices, its corners in `order`, hold, for the batch to hand on with them.
void Declare(const Quad& q, const int order[6], bool cornerIds) {
  // These facts must agree with the vertices just written, so the corner marks, depth and order
  // are worked out here in the same way as by the writer.
  QuadFacts f;
  for (int c = 0; c < 4; ++c) {
    f.corner[c] = {q.p[c].x, q.p[c].y};
    f.colour[c] = cornerIds ? CornerBits(c, q.colour[c]) : q.colour[c];
  }
  f.z = g_Transform.drawDepth;
  f.u0 = q.u0, f.v0 = q.v0, f.u1 = q.u1, f.v1 = q.v1;
  for (int i = 0; i < 6; ++i) f.order[i] = static_cast<uint8_t>(order[i]);
  GR_Batch_DeclareQuad(f);
}

void Emit(CTexture* texture, const Quad& q, const int order[6], bool cornerIds) {
  // The picture is recorded before space is reserved, so it counts in the layout even if the batch
  // gives no room. Quads drawn as part of text are left out here.
  if (g_LayoutRecord.on && !g_LayoutRecord.inText && !Unseen(q)) {
    const float xs[4] = {q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x}, ys[4] = {q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y};
    LayoutRecord_AddCover(LayoutKind::kPicture, xs, ys, q.colour);
  }
  // Six vertices of 24 bytes: x, y, z, colour, u and v at four bytes each.
  Vertex24* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLELIST, texture, 24, 6));
  if (!v) return;
  const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
  for (int i = 0; i < 6; ++i) {
    const int c = order[i];
    const uint32_t colour = cornerIds ? CornerBits(c, q.colour[c]) : q.colour[c];
    v[i] = Vertex24{q.p[c].x, q.p[c].y, g_Transform.drawDepth, colour, us[c], vs[c]};
  }
  // Declared only after the reservation has succeeded and been filled, so no facts are given for
  // vertices that do not exist.
  Declare(q, order, cornerIds);
}

// Corners of the offsets left..right, top..bottom about the pivot, rotated by angle unless
// it is below the threshold.
void Place(Quad* q, float px, float py, float left, float top, float right, float bottom, float angle,
           float threshold) {
  // Callers passing an angle of 0 and a threshold of 1 always take this exact path, with no sine
  // or cosine.
  if (std::fabs(angle) < threshold) {
    q->p[TL] = {px + left, py + top};
    q->p[TR] = {px + right, py + top};
    q->p[BR] = {px + right, py + bottom};
    q->p[BL] = {px + left, py + bottom};
    return;
  }
  const float c = std::cos(angle), s = std::sin(angle);
  // A positive angle turns the x axis towards smaller y. At a quarter turn c is 0 and s is 1, so
  // the offset (10, 0) lands at (px, py - 10).
  auto rot = [&](float dx, float dy) { return QuadPoint{px + dx * c + dy * s, py - dx * s + dy * c}; };
  q->p[TL] = rot(left, top);
  q->p[TR] = rot(right, top);
  q->p[BR] = rot(right, bottom);
  q->p[BL] = rot(left, bottom);
}

void OneColour(Quad* q, uint32_t vertexColour) {
  for (uint32_t& c : q->colour) c = vertexColour;
}

// Rounds to the nearest byte, so an alpha of 0.5 gives 127.5 and then 128 in the default rounding
// mode. The negated test also turns a NaN into 0, which a plain `a < 0` would let through to the
// cast.
uint32_t RoundedAlpha(uint32_t colour, double alpha) {
  double a = std::nearbyint(alpha * 255.0);
  if (!(a >= 0.0)) a = 0.0;
  if (a > 255.0) a = 255.0;
  return Colour_ToVertex(colour, static_cast<uint32_t>(a));
}

uint32_t WhiteWithDrawAlpha() { return Colour_ToVertex(0xFFFFFF, GR_AlphaToByte(F_DrawGetAlpha())); }

// The entry's page slot, with a target size of 0 treated (and stored) as 1.
TextureSlot* PageOf(TexturePageEntry* e) {
  if (!e) return nullptr;
  TextureSlot* s = GR_Texture_Slot(e->texture);
  if (!s) return nullptr;
  // CropPart divides by both target sizes, so neither may be 0. The change is made in the entry
  // itself and later draws see it.
  if (e->targetWidth == 0) e->targetWidth = 1;
  if (e->targetHeight == 0) e->targetHeight = 1;
  return s;
}

// The scales turn texels into fractions of the texture. With uScale at 1/64, a source at 16 that
// is 32 wide spans u from 0.25 to 0.75.
void SourceUV(const TexturePageEntry* e, const TextureSlot* s, Quad* q) {
  q->u0 = e->sourceX * s->uScale;
  q->u1 = (e->sourceX + e->sourceWidth) * s->uScale;
  q->v0 = e->sourceY * s->vScale;
  q->v1 = (e->sourceY + e->sourceHeight) * s->vScale;
}

// The fractions of the entry's bounding box that its trimmed rectangle spans: left, top, right,
// bottom. An entry with no box of its own is its own box.
void TrimmedSpan(const TexturePageEntry* e, float f[4]) {
  // A box 100 wide with a trimmed rectangle at 10 that is 40 wide gives a left of 0.1 and a right
  // of 0.5. Each axis falls back to 0..1 on its own when its bound is not positive.
  const float bw = e->boundWidth > 0 ? e->boundWidth : e->targetWidth;
  const float bh = e->boundHeight > 0 ? e->boundHeight : e->targetHeight;
  f[0] = e->boundWidth > 0 ? e->targetX / bw : 0;
  f[1] = e->boundHeight > 0 ? e->targetY / bh : 0;
  f[2] = e->boundWidth > 0 ? (e->targetX + e->targetWidth) / bw : 1;
  f[3] = e->boundHeight > 0 ? (e->targetY + e->targetHeight) / bh : 1;
}

// Moves along the top and bottom edges by fx, then between those two points by fy, so it also
// works for four free corners that form no rectangle.
QuadPoint Bilinear(const QuadPoint p[4], float fx, float fy) {
  const float top[2] = {p[TL].x + (p[TR].x - p[TL].x) * fx, p[TL].y + (p[TR].y - p[TL].y) * fx};
  const float bottom[2] = {p[BL].x + (p[BR].x - p[BL].x) * fx, p[BL].y + (p[BR].y - p[BL].y) * fx};
  return {top[0] + (bottom[0] - top[0]) * fy, top[1] + (bottom[1] - top[1]) * fy};
}

// The script colour (blue-green-red) at (fx, fy) of a rectangle whose corners have the given
// colours, each channel rounded once.
uint32_t BilinearColour(const uint32_t corner[4], double fx, double fy) {
  // Each channel stays in floating point until the end. With blue 0 at TL and 200 at TR, fx 0.25
  // and fy 0 give 50. The high byte is left 0, as the caller adds alpha afterwards.
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto ch = [&](int c) { return static_cast<double>(corner[c] >> shift & 0xFF); };
    const double top = ch(TL) + (ch(TR) - ch(TL)) * fx, bottom = ch(BL) + (ch(BR) - ch(BL)) * fx;
    double v = std::nearbyint(top + (bottom - top) * fy);
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    out |= static_cast<uint32_t>(v) << shift;
  }
  return out;
}

// Crops a part given in bounding-box pixels to the entry's trimmed rectangle. False when
// nothing of it remains. `span`, when given, receives the fractions of the asked part that
// remain (left, top, right, bottom), which the part's corner colours are taken at.
bool CropPart(const TexturePageEntry* e, const TextureSlot* s, float left, float top, float width, float height,
              float* x, float* y, float xscale, float yscale, float angle, Quad* q, float* outW, float* outH,
              float* span = nullptr) {
  // Kept because `width` and `height` shrink below, while the span is measured against the size
  // asked for.
  const float askedW = width, askedH = height;
  float croppedLeft = 0, croppedTop = 0;
  const float sn = std::sin(angle), cs = std::cos(angle);
  float startCol, startRow;
  // The part begins left of the stored pixels, so the missing strip is cut off and the draw
  // position moves along the rotated x axis by as much. With targetX 10, left 4 and width 20, d is
  // 6, the width becomes 14 and reading starts at column 0. The move is cut to whole pixels.
  if (e->targetX > left) {
    const float d = e->targetX - left;
    croppedLeft = d;
    width -= d;
    *x += std::trunc(d * cs * xscale);
    *y -= std::trunc(d * sn * yscale);
    startCol = 0;
  } else {
    startCol = left - e->targetX;
  }
  // The same for the top, with the step taken along the rotated y axis, which at angle 0 is
  // straight down.
  if (e->targetY > top) {
    const float d = e->targetY - top;
    croppedTop = d;
    height -= d;
    *x += std::trunc(d * sn * xscale);
    *y += std::trunc(d * cs * yscale);
    startRow = 0;
  } else {
    startRow = top - e->targetY;
  }
  // Cuts the far edges. Starting at column 5 of a target 30 wide, a width of 40 becomes 25. A part
  // lying wholly outside ends with a size of 0 or less and is refused below.
  if (startCol + width > e->targetWidth) width = e->targetWidth - startCol;
  if (startRow + height > e->targetHeight) height = e->targetHeight - startRow;
  if (width <= 0 || height <= 0) return false;
  // Source texels per target pixel, which differs from 1 when the page stores the image at another
  // size: a source of 50 for a target of 100 gives 0.5.
  const float rx = static_cast<float>(e->sourceWidth) / e->targetWidth;
  const float ry = static_cast<float>(e->sourceHeight) / e->targetHeight;
  q->u0 = (e->sourceX + rx * startCol) * s->uScale;
  q->u1 = (e->sourceX + rx * startCol + rx * width) * s->uScale;
  q->v0 = (e->sourceY + ry * startRow) * s->vScale;
  q->v1 = (e->sourceY + ry * startRow + ry * height) * s->vScale;
  *outW = width;
  *outH = height;
  // With 20 asked for and 6 cut from the left, the 14 that remain span 0.3 to 1.
  if (span) {
    span[0] = askedW > 0 ? croppedLeft / askedW : 0;
    span[1] = askedH > 0 ? croppedTop / askedH : 0;
    span[2] = askedW > 0 ? (croppedLeft + width) / askedW : 1;
    span[3] = askedH > 0 ? (croppedTop + height) / askedH : 1;
  }
  return true;
}

}  // namespace

void GR_Batch_AddQuad(CTexture* texture, QuadPoint tl, QuadPoint tr, QuadPoint br, QuadPoint bl, float u0, float v0,
                      float u1, float v1, const uint32_t vertexColours[4]) {
  // The braces fill the points and colours in Corner order, so `vertexColours` must run TL, TR,
  // BR, BL.
  Quad q{{tl, tr, br, bl}, u0, v0, u1, v1, {vertexColours[0], vertexColours[1], vertexColours[2], vertexColours[3]}};
  Emit(texture, q, kListOrder, false);
}

bool GR_Texture_DrawSimple(int slot, float x, float y) {
  TextureSlot* s = GR_Texture_Slot(slot);
  if (!s) return false;
  Quad q;
  Place(&q, x, y, 0, 0, s->width, s->height, 0, 1);
  q.u0 = q.v0 = 0;
  // This is below 1 when the texture is wider than the image in it, which keeps the unused texels
  // out of the draw.
  q.u1 = s->width * s->uScale;
  q.v1 = s->height * s->vScale;
  OneColour(&q, WhiteWithDrawAlpha());
  Emit(s->texture, q, kListOrder, g_CornerIdEnabled);
  return true;
}

bool GR_Texture_DrawExt(int slot, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, double alpha) {
  TextureSlot* s = GR_Texture_Slot(slot);
  if (!s) return false;
  // A slot without a size is made 8 by 8 with scales of 1/8, so that its coordinates run from 0 to
  // 1. This is stored in the slot and so affects later draws.
  if (s->width == 0 || s->height == 0) {
    s->width = s->height = 8;
    s->uScale = s->vScale = 0.125f;
  }
  // The origin is scaled with the image, so that the origin point lands on (x, y) and the rotation
  // turns about it. An origin of 16 at scale 2 puts the left edge at -32.
  const float left = -xorigin * xscale, top = -yorigin * yscale;
  Quad q;
  Place(&q, x, y, left, top, left + s->width * xscale, top + s->height * yscale, angle, 0.001f);
  q.u0 = q.v0 = 0;
  q.u1 = s->width * s->uScale;
  q.v1 = s->height * s->vScale;
  OneColour(&q, GR_ColourToVertexColour(colour, alpha));
  Emit(s->texture, q, kListOrder, false);
  return true;
}

bool GR_Texture_DrawPartExt(int slot, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, double alpha) {
  TextureSlot* s = GR_Texture_Slot(slot);
  if (!s) return false;
  Quad q;
  // The pivot is the part's own top left corner. Unlike the page version, the part is not cropped,
  // so one reaching past the image gets coordinates beyond it.
  Place(&q, x, y, 0, 0, width * xscale, height * yscale, angle, 0.001f);
  q.u0 = left * s->uScale;
  q.u1 = (left + width) * s->uScale;
  q.v0 = top * s->vScale;
  q.v1 = (top + height) * s->vScale;
  OneColour(&q, GR_ColourToVertexColour(colour, alpha));
  Emit(s->texture, q, kListOrder, false);
  return true;
}

bool GR_Texture_DrawGeneral(int slot, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, double alpha) {
  TextureSlot* s = GR_Texture_Slot(slot);
  if (!s) return false;
  Quad q;
  // The threshold is ten times that of GR_Texture_DrawPartExt: an angle of 0.005 radians is drawn
  // upright here and rotated there.
  Place(&q, x, y, 0, 0, width * xscale, height * yscale, angle, 0.01f);
  q.u0 = left * s->uScale;
  q.u1 = (left + width) * s->uScale;
  q.v0 = top * s->vScale;
  q.v1 = (top + height) * s->vScale;
  q.colour[TL] = GR_ColourToVertexColour(c1, alpha);
  q.colour[TR] = GR_ColourToVertexColour(c2, alpha);
  q.colour[BR] = GR_ColourToVertexColour(c3, alpha);
  q.colour[BL] = GR_ColourToVertexColour(c4, alpha);
  Emit(s->texture, q, kListOrder, false);
  return true;
}

bool GR_Texture_DrawTiled(int slot, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                          bool tileAcross, bool tileDown, float areaLeft, float areaTop, float areaWidth,
                          float areaHeight, uint32_t colour, double alpha) {
  TextureSlot* s = GR_Texture_Slot(slot);
  if (!s) return false;
  // Tiles step by the scaled size cut to whole pixels but are drawn at the full scaled size, so at
  // 10.5 they sit 10 apart and overlap by half a pixel. A step of 0 would keep the loops from
  // ending, and negative scales are refused here as well.
  const int w = static_cast<int>(s->width * xscale), h = static_cast<int>(s->height * yscale);
  if (w <= 0 || h <= 0) return false;
  const float left = -xorigin * xscale, right = left + s->width * xscale;
  const float top = -yorigin * yscale, bottom = top + s->height * yscale;
  const uint32_t vc = RoundedAlpha(colour, alpha);
  const float u1 = s->width * s->uScale, v1 = s->height * s->vScale;
  // Finds the first tile position on one axis. For position 70, step 32 and an area starting at 0,
  // 70 % 32 is 6, which moves back to -26, and that tile reaches to 6. For an area starting at 100
  // the loop moves on to 70, whose tile covers up to 102.
  auto firstOf = [](float pos, int step, float areaStart, bool tiled) {
    int64_t c = static_cast<int64_t>(std::lround(pos));
    if (!tiled) return c;
    c %= step;
    if (c > 0) c -= step;
    while (areaStart > static_cast<float>(c + step)) c += step;
    return c;
  };
  const int64_t c0 = firstOf(x, w, areaLeft, tileAcross), r0 = firstOf(y, h, areaTop, tileDown);
  for (int64_t c = c0; static_cast<float>(c) < areaLeft + areaWidth; c += w) {
    for (int64_t r = r0; static_cast<float>(r) < areaTop + areaHeight; r += h) {
      // Each tile is its own fan of four vertices, in the order TL, TR, BR, BL.
      Vertex24* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLEFAN, s->texture, 24, 4));
      if (!v) return true;
      const float cx = static_cast<float>(c), ry = static_cast<float>(r), z = g_Transform.drawDepth;
      v[0] = Vertex24{cx + left, ry + top, z, vc, 0, 0};
      v[1] = Vertex24{cx + right, ry + top, z, vc, u1, 0};
      v[2] = Vertex24{cx + right, ry + bottom, z, vc, u1, v1};
      v[3] = Vertex24{cx + left, ry + bottom, z, vc, 0, v1};
      // An axis that is not tiled gets a single position, and only if that lies before the area's
      // far edge.
      if (!tileDown) break;
    }
    if (!tileAcross) break;
  }
  return true;
}

bool GR_TexPage_DrawSimple(TexturePageEntry* e, float x, float y) {
  TextureSlot* s = PageOf(e);
  if (!s) return false;
  Quad q;
  // The target offset puts the trimmed pixels where they sit in the whole picture, so (x, y)
  // remains the picture's corner.
  const float l = x + e->targetX, t = y + e->targetY;
  Place(&q, l, t, 0, 0, e->targetWidth, e->targetHeight, 0, 1);
  SourceUV(e, s, &q);
  OneColour(&q, WhiteWithDrawAlpha());
  Emit(s->texture, q, kListOrder, g_CornerIdEnabled);
  return true;
}

bool GR_TexPage_DrawPos(TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4, uint32_t colour, double alpha) {
  TextureSlot* s = PageOf(e);
  if (!s) return false;
  // The corners are those of the whole image; a trimmed entry covers only its part of them.
  const QuadPoint whole[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  float f[4];
  TrimmedSpan(e, f);
  Quad q;
  // Each corner takes its horizontal fraction from f[0] or f[2] and its vertical one from f[1] or
  // f[3].
  q.p[TL] = Bilinear(whole, f[0], f[1]);
  q.p[TR] = Bilinear(whole, f[2], f[1]);
  q.p[BR] = Bilinear(whole, f[2], f[3]);
  q.p[BL] = Bilinear(whole, f[0], f[3]);
  SourceUV(e, s, &q);
  OneColour(&q, GR_ColourToVertexColour(colour, alpha));
  Emit(s->texture, q, kListOrder, g_CornerIdEnabled);
  return true;
}

bool GR_TexPage_DrawExt(TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, double alpha) {
  TextureSlot* s = PageOf(e);
  if (!s) return false;
  // The trim offset is taken from the origin before scaling, so a trimmed image turns about the
  // same point as the whole one. With targetX 5, origin 20 and scale 2, the left edge is at -30.
  const float left = (e->targetX - xorigin) * xscale, top = (e->targetY - yorigin) * yscale;
  Quad q;
  Place(&q, x, y, left, top, left + e->targetWidth * xscale, top + e->targetHeight * yscale, angle, 0.001f);
  SourceUV(e, s, &q);
  OneColour(&q, GR_ColourToVertexColour(colour, alpha));
  Emit(s->texture, q, kListOrder, g_CornerIdEnabled);
  return true;
}

bool GR_TexPage_DrawPartExt(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, double alpha) {
  TextureSlot* s = PageOf(e);
  if (!s) return false;
  Quad q;
  float w, h;
  // A part with no stored pixels is still a valid request, so it returns true without drawing.
  // CropPart also moves the local x and y, so it has to run before Place.
  if (!CropPart(e, s, left, top, width, height, &x, &y, xscale, yscale, angle, &q, &w, &h)) return true;
  Place(&q, x, y, 0, 0, w * xscale, h * yscale, angle, 0.001f);
  OneColour(&q, GR_ColourToVertexColour(colour, alpha));
  Emit(s->texture, q, kPartOrder, g_CornerIdEnabled);
  return true;
}

bool GR_TexPage_DrawGeneral(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, double alpha) {
  TextureSlot* s = PageOf(e);
  if (!s) return false;
  Quad q;
  float w, h;
  float span[4];
  // `span` is filled only when something remains, so it may be read only past this return.
  if (!CropPart(e, s, left, top, width, height, &x, &y, xscale, yscale, angle, &q, &w, &h, span)) return true;
  Place(&q, x, y, 0, 0, w * xscale, h * yscale, angle, 0.01f);
  // The colours belong to the corners of the asked part; what cropping leaves of it takes the
  // colours the whole part shows there.
  const uint32_t asked[4] = {c1, c2, c3, c4};
  q.colour[TL] = RoundedAlpha(BilinearColour(asked, span[0], span[1]), alpha);
  q.colour[TR] = RoundedAlpha(BilinearColour(asked, span[2], span[1]), alpha);
  q.colour[BR] = RoundedAlpha(BilinearColour(asked, span[2], span[3]), alpha);
  q.colour[BL] = RoundedAlpha(BilinearColour(asked, span[0], span[3]), alpha);
  Emit(s->texture, q, kListOrder, g_CornerIdEnabled);
  return true;
}

bool GR_TexPage_DrawTiled(TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                          float yscale, bool tileAcross, bool tileDown, float, float, float, float, uint32_t colour,
                          double alpha) {
  // Refuses negative scales too, so a mirrored entry cannot be tiled.
  if (xscale < 0.0001f || yscale < 0.0001f) return false;
  TextureSlot* s = PageOf(e);
  if (!s) return false;
  // Without tiling on either axis, or with a camera that is not 2D under the new transform format,
  // a single copy is drawn. Only this path uses the origin.
  if ((g_TransformNewFormat && Camera_ActiveIsNot2D()) || (!tileAcross && !tileDown))
    return GR_TexPage_DrawExt(e, xorigin, yorigin, x, y, xscale, yscale, 0, colour, alpha);
  const int* view = g_Transform.viewRect;  // left, top, right, bottom
  // Tiles step by the whole box, not the trimmed rectangle, so the trimmed margins stay as gaps
  // between them. An entry without a box is refused.
  const float sx = e->boundWidth * xscale, sy = e->boundHeight * yscale;
  if (!(sx > 0) || !(sy > 0)) return false;
  float startX = x, startY = y;
  int columns = 1, rows = 1;
  if (tileAcross) {
    // Starts at least one step before the view's left edge and keeps the tiles in line with x.
    // With x 70, a view of 0 to 640 and a step of 64, the start is 6 - 64 = -58. The count is
    // trunc(703 / 64 + 2) = 12 columns, which reach to 710 and so cover the view.
    startX = std::fmod(x - view[0], sx) + view[0] - sx;
    const float span = std::trunc((view[2] - view[0] + sx - 1) / sx + 2) * sx;
    columns = static_cast<int>(span / sx);
  }
  if (tileDown) {
    startY = std::fmod(y - view[1], sy) + view[1] - sy;
    const float span = std::trunc((view[3] - view[1] + sy - 1) / sy + 2) * sy;
    rows = static_cast<int>(span / sy);
  }
  if (columns <= 0 || rows <= 0) return true;
  const uint32_t vc = RoundedAlpha(colour, alpha);
  Quad q;
  SourceUV(e, s, &q);
  OneColour(&q, vc);
  const float w = e->targetWidth * xscale, h = e->targetHeight * yscale;
  // Rows go in chunks that fit one reservation; a row wider than that goes tile by tile.
  const int maxVertices = GR_Batch_MaxVertices();
  // With 12 columns a row takes 72 vertices, so a limit of 3000, say, would give 41 rows a chunk.
  // A result of 0 marks a row too wide for one reservation.
  const int rowsPerChunk = 6 * columns <= maxVertices ? maxVertices / (6 * columns) : 0;
  const int us[4] = {0, 1, 1, 0};
  for (int row = 0; row < rows;) {
    const int chunkRows = rowsPerChunk > 0 ? (rows - row < rowsPerChunk ? rows - row : rowsPerChunk) : 1;
    const int chunkColumns = rowsPerChunk > 0 ? columns : 1;
    // With whole rows this runs once per chunk; otherwise it makes one reservation for each tile
    // of the row.
    for (int col = 0; col < columns; col += chunkColumns) {
      const int n = chunkRows * chunkColumns * 6;
      Vertex24* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLELIST, s->texture, 24, n));
      if (!v) return true;
      for (int r = 0; r < chunkRows; ++r) {
        for (int c = 0; c < chunkColumns; ++c) {
          const float px = startX + (col + c) * sx + e->targetX * xscale;
          const float py = startY + (row + r) * sy + e->targetY * yscale;
          // Only the points change from tile to tile; the colours and texture rectangle set before
          // the loops are reused.
          Place(&q, px, py, 0, 0, w, h, 0, 1);
          for (int i = 0; i < 6; ++i) {
            const int k = kTiledOrder[i];
            const uint32_t colourWord = g_CornerIdEnabled ? CornerBits(k, q.colour[k]) : q.colour[k];
            *v++ = Vertex24{q.p[k].x, q.p[k].y, g_Transform.drawDepth, colourWord, us[k] ? q.u1 : q.u0,
                            (k == BR || k == BL) ? q.v1 : q.v0};
          }
          // One declaration for each six vertices, made in the order they were written, even
          // though many tiles share a reservation.
          Declare(q, kTiledOrder, g_CornerIdEnabled);
        }
      }
    }
    row += chunkRows;
  }
  return true;
}
