/*
 * Turns a sprite, a frame number and a placement into a call to a texture-page primitive, the
 * vector drawing or the skeleton instance, chosen by the sprite's kind. Each drawing method wraps
 * the frame first and leaves when there is none, some forms then cull against the view, and a
 * bitmap primitive that returns false is logged. Culling reads the view bounds shared in
 * g_Transform, which are recomputed on demand. Callers that know only a sprite number come through
 * the hooks, which look the sprite up again on every call.
 */
#include "sprite/sprite_draw.h"

#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_state.h"
#include "graphics/layout_record.h"
#include "graphics/room_draw.h"
#include "graphics/texture_quads.h"
#include "graphics/transform.h"
#include "graphics/view_camera.h"
#include "sprite/sprite.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"

namespace {

// Degrees to radians with the single-precision pi the primitives were written against.
float Radians(float degrees) { return static_cast<float>(degrees * 3.1415927410125732 / 180.0); }

// Only logs, so the caller carries on after a failed draw. A null name is replaced because %s
// needs a string.
void ReportFailure(const CSprite& s) { MainLog("Error attempting to draw sprite %s\n", s.name ? s.name : ""); }

// The wrapped frame of a sprite that has frames, else -1.
int32_t FrameOf(const CSprite& s, int32_t frame) { return Sprite_WrapFrame(frame, s.frameCount); }

// Gives null for a number the table does not hold, which the drawing hooks treat as nothing to
// draw.
const CSprite* Lookup(int sprite) { return SpriteTable_Exists(sprite) ? SpriteTable_Get(sprite) : nullptr; }

}  // namespace

// The remainder takes the sign of the frame: with 4 frames, 5 gives 1, while -1 gives -1 and
// becomes 3 after adding the count.
int32_t Sprite_WrapFrame(int32_t frame, int32_t count) {
  if (count <= 0) return -1;
  int32_t i = frame % count;
  if (i < 0) i += count;
  return i;
}

namespace {

// A sprite culled wholly off the view is drawn nowhere, but the layout record still learns where
// it would have gone (the square its culling radius reaches), so a test sees a picture laid out
// off the window.
bool InViewOrNoted(float x, float y, double rx, double ry) {
  if (Sprite_InView(x, y, rx, ry)) return true;
  if (g_LayoutRecord.on)
    LayoutRecord_AddRect(LayoutKind::kPicture, x - static_cast<float>(rx), y - static_cast<float>(ry),
                         x + static_cast<float>(rx), y + static_cast<float>(ry));
  // Stays false even when the rectangle was recorded, so the caller still skips the drawing.
  return false;
}

}  // namespace

bool Sprite_InView(float x, float y, double rx, double ry) {
  // The bounds must be refreshed before they are read, or culling would test against an earlier
  // view.
  if (g_Transform.boundsStale) GR_ComputeViewBounds();
  const int* b = g_Transform.viewBounds;
  const double dx = x, dy = y;
  // The bounds are ordered left, top, right, bottom, and touching an edge counts as visible. With
  // a view from 0 to 640, x -20 and reach 32 pass the horizontal test because 32 >= 20; a reach of
  // 16 fails it.
  if (rx >= b[0] - dx && rx >= dx - b[2] && ry >= b[1] - dy && ry >= dy - b[3]) return true;
  // A perspective camera sees more than the flat bounds say.
  return g_NewFormatData && Camera_ActiveIsNot2D();
}

void CSprite::Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) const {
  const int32_t f = FrameOf(*this, frame);
  if (f < 0) return;
  // Skeleton sprites are never culled here, and neither is anything in 3D mode or while culling is
  // switched off.
  if (kind != SPRITE_KIND_SKELETON && !g_DrawState.mode3D && !g_Transform.spriteCullingOff) {
    // The larger scaled radius serves both axes, since rotation can turn the longer side either
    // way. Radius 50 with scales -2 and 1 reaches 100 in each direction; the absolute value is
    // needed because mirrored scales are negative.
    const double reach = std::max(std::fabs(double(cullRadius) * xscale), std::fabs(double(cullRadius) * yscale));
    if (!InViewOrNoted(x, y, reach, reach)) return;
  }
  // The skeleton receives the frame as the caller gave it, not the wrapped one. Without a loaded
  // skeleton nothing is drawn and nothing is logged.
  if (kind == SPRITE_KIND_SKELETON) {
    if (CSpineSprite* spine = Sprite_GetSpine(const_cast<CSprite*>(this)))
      spine->DrawInstance(frame, x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  // The vector path takes the angle in degrees, while the bitmap primitive below gets radians.
  if (kind == SPRITE_KIND_VECTOR) {
    DrawVector(f, float(originX), float(originY), x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  if (!GR_TexPage_DrawExt(GetTexturePageEntry(f), static_cast<float>(originX), static_cast<float>(originY), x, y,
                          xscale, yscale, Radians(angle), colour, alpha))
    ReportFailure(*this);
}

void CSprite::DrawSimple(int32_t frame, float x, float y) const {
  const int32_t f = FrameOf(*this, frame);
  if (f < 0) return;
  // At scale 1 the culling radius is itself the reach. Unlike in Draw, 3D mode does not lift this
  // test.
  if (kind != SPRITE_KIND_SKELETON && !g_Transform.spriteCullingOff && !InViewOrNoted(x, y, cullRadius, cullRadius))
    return;
  // Other kinds go through the full form with neutral values: scale 1, angle 0, white and opaque.
  // The unwrapped frame is passed on because Draw wraps it itself and hands the original to
  // skeletons.
  if (kind != SPRITE_KIND_BITMAP) {
    Draw(frame, x, y, 1, 1, 0, 0xFFFFFF, 1);
    return;
  }
  // This primitive takes no origin, so the origin is subtracted from the position beforehand.
  if (!GR_TexPage_DrawSimple(GetTexturePageEntry(f), x - static_cast<float>(originX), y - static_cast<float>(originY)))
    ReportFailure(*this);
}

void CSprite::DrawStretched(int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha) const {
  const int32_t f = FrameOf(*this, frame);
  // The negated comparisons reject NaN as well as zero and negative sizes, so stretching cannot
  // mirror. The sprite's own size is checked because it is the divisor below: a sprite 32 wide
  // drawn 96 wide gets scale 3.
  if (f < 0 || !(w > 0) || !(h > 0) || width <= 0 || height <= 0) return;
  const float xscale = w / static_cast<float>(width), yscale = h / static_cast<float>(height);
  if (kind == SPRITE_KIND_VECTOR) {
    DrawVector(f, 0, 0, x, y, xscale, yscale, 0, colour, alpha);
    return;
  }
  if (kind != SPRITE_KIND_BITMAP) return;
  // Stretching fills the rectangle from its top-left corner whatever the sprite's origin.
  if (!GR_TexPage_DrawExt(GetTexturePageEntry(f), 0, 0, x, y, xscale, yscale, 0, colour, alpha)) ReportFailure(*this);
}

void CSprite::DrawPart(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) const {
  const int32_t f = FrameOf(*this, frame);
  // Vector and skeleton sprites are left out silently, without a log line. No culling is done in
  // this form, and the sprite's origin plays no part in the placement.
  if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
  if (!GR_TexPage_DrawPartExt(GetTexturePageEntry(f), left, top, w, h, x, y, xscale, yscale, 0, colour, alpha))
    ReportFailure(*this);
}

void CSprite::DrawGeneral(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) const {
  const int32_t f = FrameOf(*this, frame);
  if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
  // Each axis has its own reach here, whatever the angle: radius 50 with scales 2 and 1 reaches
  // 100 across and 50 down, where Draw would use 100 for both.
  if (!g_Transform.spriteCullingOff &&
      !InViewOrNoted(x, y, std::fabs(double(cullRadius) * xscale), std::fabs(double(cullRadius) * yscale)))
    return;
  if (!GR_TexPage_DrawGeneral(GetTexturePageEntry(f), left, top, w, h, x, y, xscale, yscale, Radians(angle), c1, c2,
                              c3, c4, alpha))
    ReportFailure(*this);
}

void CSprite::DrawPos(int32_t frame, const float c[8], uint32_t colour, float alpha) const {
  const int32_t f = FrameOf(*this, frame);
  if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
  // The eight values go on in the order given and alone place the quad; origin, scale and culling
  // do not enter.
  if (!GR_TexPage_DrawPos(GetTexturePageEntry(f), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], colour, alpha))
    ReportFailure(*this);
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool across, bool down,
                        float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                        float alpha) const {
  // No view test is made, because once the sprite repeats across or down, the distance of x, y
  // from the view does not tell whether some copy is visible.
  const int32_t f = FrameOf(*this, frame);
  if (f < 0) return;
  if (kind == SPRITE_KIND_VECTOR) {
    DrawVectorTiled(f, x, y, xscale, yscale, across, down, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha);
    return;
  }
  if (kind != SPRITE_KIND_BITMAP) return;
  // The origin is handed to the primitive separately, as in Draw, instead of being subtracted from
  // x and y first.
  if (!GR_TexPage_DrawTiled(GetTexturePageEntry(f), static_cast<float>(originX), static_cast<float>(originY), x, y,
                            xscale, yscale, across, down, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha))
    ReportFailure(*this);
}

// The hooks capture nothing and hold no sprite pointer, so a sprite removed or replaced in the
// table after installation is handled by the lookup at the next call.
void SpriteDraw_InstallHooks() {
  DrawAssetHooks& h = g_DrawAssets;
  // Existing means that the table both knows the number and returns a sprite for it.
  h.spriteExists = [](int sprite) { return Lookup(sprite) != nullptr; };
  // A missing sprite reports the bitmap kind, so the kind alone does not show that the sprite
  // exists.
  h.spriteKind = [](int sprite) {
    const CSprite* s = Lookup(sprite);
    return s ? static_cast<int>(s->kind) : SPRITE_DRAW_KIND_BITMAP;
  };
  // Null can mean a missing sprite as well as a sprite or frame without a texture-page entry.
  h.spriteEntry = [](int sprite, int frame) -> TexturePageEntry* {
    const CSprite* s = Lookup(sprite);
    return s ? s->GetTexturePageEntry(frame) : nullptr;
  };
  h.spriteDrawSimple = [](int sprite, int frame, float x, float y) {
    if (const CSprite* s = Lookup(sprite)) s->DrawSimple(frame, x, y);
  };
  h.spriteDraw = [](int sprite, int frame, float x, float y, float xs, float ys, float angle, uint32_t colour,
                    float alpha) {
    if (const CSprite* s = Lookup(sprite)) s->Draw(frame, x, y, xs, ys, angle, colour, alpha);
  };
  h.spriteDrawStretched = [](int sprite, int frame, float x, float y, float w, float hgt, uint32_t colour,
                             float alpha) {
    if (const CSprite* s = Lookup(sprite)) s->DrawStretched(frame, x, y, w, hgt, colour, alpha);
  };
  h.spriteDrawPart = [](int sprite, int frame, float l, float t, float w, float hgt, float x, float y, float xs,
                        float ys, uint32_t colour, float alpha) {
    if (const CSprite* s = Lookup(sprite)) s->DrawPart(frame, l, t, w, hgt, x, y, xs, ys, colour, alpha);
  };
  h.spriteDrawGeneral = [](int sprite, int frame, float l, float t, float w, float hgt, float x, float y, float xs,
                           float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (const CSprite* s = Lookup(sprite))
      s->DrawGeneral(frame, l, t, w, hgt, x, y, xs, ys, angle, c1, c2, c3, c4, alpha);
  };
  h.spriteDrawTiled = [](int sprite, int frame, float x, float y, float xs, float ys, bool across, bool down,
                         float al, float at, float aw, float ah, uint32_t colour, float alpha) {
    if (const CSprite* s = Lookup(sprite))
      s->DrawTiled(frame, x, y, xs, ys, across, down, al, at, aw, ah, colour, alpha);
  };
  // Needs no sprite lookup. The pointer arrives untyped and is cast back unchecked, so callers
  // must pass a CInstance or null.
  h.setInstanceBeingDrawn = [](void* instance) {
    SkeletonInstance_SetBeingDrawn(static_cast<CInstance*>(instance));
  };
  // The array parameter is really a pointer, so its length is not checked; DrawPos reads eight
  // floats from it.
  h.spriteDrawPos = [](int sprite, int frame, const float corners[8], uint32_t colour, float alpha) {
    if (const CSprite* s = Lookup(sprite)) s->DrawPos(frame, corners, colour, alpha);
  };
}
