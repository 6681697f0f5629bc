// Drawing a background resource: its texture-page entry through the page emitters, or, for a
// background made at run time, its own texture through the slot emitters. Installed as the
// background members of the drawing hooks, which the draw builtins, the drawing actions and the
// room's legacy backgrounds and tiles call.
#include "graphics/background_draw.h"

#include "gamedata/background_table.h"
#include "gamedata/game_background.h"
#include "graphics/draw_assets.h"
#include "graphics/texture_quads.h"

namespace {

// The hooks take angles in degrees, while the emitters are handed radians.
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// Each draw function goes through this lookup, so a bad index or an empty slot draws nothing and
// reports nothing.
const CGameBackground* Drawable(int index) {
  return BackgroundTable_Exists(index) ? BackgroundTable_Get(index) : nullptr;
}

// The page entry takes precedence: the background's own texture is used only when pageEntry is
// null. Code that gives a background its own texture must therefore clear the entry, or the new
// pixels never show. The other draw functions choose the same way.
void Draw(int index, float x, float y) {
  const CGameBackground* b = Drawable(index);
  if (!b) return;
  if (b->pageEntry) GR_TexPage_DrawSimple(b->pageEntry, x, y);
  else GR_Texture_DrawSimple(b->texture, x, y);
}

void DrawExt(int index, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  const CGameBackground* b = Drawable(index);
  if (!b) return;
  const float radians = angle * kDegreesToRadians;
  if (b->pageEntry) GR_TexPage_DrawExt(b->pageEntry, 0, 0, x, y, xscale, yscale, radians, colour, alpha);
  else GR_Texture_DrawExt(b->texture, 0, 0, x, y, xscale, yscale, radians, colour, alpha);
}

// Turns a wanted size into scale factors and leaves the drawing to DrawExt: a background 64 wide
// stretched to 160 gets an xscale of 160 / 64 = 2.5. Testing !(width > 0) turns away NaN as well
// as zero and negative sizes, and the tests on b->width and b->height keep the divisions from
// having a zero divisor.
void DrawStretched(int index, float x, float y, float width, float height, uint32_t colour, float alpha) {
  const CGameBackground* b = Drawable(index);
  if (!b || !(width > 0) || !(height > 0) || b->width <= 0 || b->height <= 0) return;
  DrawExt(index, x, y, width / static_cast<float>(b->width), height / static_cast<float>(b->height), 0, colour,
          alpha);
}

// The part is drawn unrotated, in a single colour; DrawGeneral is the variant with an angle and
// four colours.
void DrawPart(int index, float left, float top, float width, float height, float x, float y, float xscale,
              float yscale, uint32_t colour, float alpha) {
  const CGameBackground* b = Drawable(index);
  if (!b) return;
  if (b->pageEntry)
    GR_TexPage_DrawPartExt(b->pageEntry, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
  else
    GR_Texture_DrawPartExt(b->texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

void DrawGeneral(int index, float left, float top, float width, float height, float x, float y, float xscale,
                 float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  const CGameBackground* b = Drawable(index);
  if (!b) return;
  const float radians = angle * kDegreesToRadians;
  if (b->pageEntry)
    GR_TexPage_DrawGeneral(b->pageEntry, left, top, width, height, x, y, xscale, yscale, radians, c1, c2, c3, c4,
                           alpha);
  else
    GR_Texture_DrawGeneral(b->texture, left, top, width, height, x, y, xscale, yscale, radians, c1, c2, c3, c4,
                           alpha);
}

// The repeat flags and the area go to the emitter unchanged, so the tiling itself is worked out
// there and not here.
void DrawTiled(int index, float x, float y, float xscale, float yscale, bool across, bool down, float areaLeft,
               float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  const CGameBackground* b = Drawable(index);
  if (!b) return;
  if (b->pageEntry)
    GR_TexPage_DrawTiled(b->pageEntry, 0, 0, x, y, xscale, yscale, across, down, areaLeft, areaTop, areaWidth,
                         areaHeight, colour, alpha);
  else
    GR_Texture_DrawTiled(b->texture, 0, 0, x, y, xscale, yscale, across, down, areaLeft, areaTop, areaWidth,
                         areaHeight, colour, alpha);
}

}  // namespace

// Overwrites the background members of the shared hook table and leaves its other members alone.
// It must run before backgrounds are drawn through those hooks.
void BackgroundDraw_InstallHooks() {
  DrawAssetHooks& h = g_DrawAssets;
  h.backgroundExists = [](int index) { return Drawable(index) != nullptr; };
  // Null has two meanings here: there is no such background, or it draws from its own texture. A
  // caller that must tell them apart also asks backgroundExists.
  h.backgroundEntry = [](int index) -> TexturePageEntry* {
    const CGameBackground* b = Drawable(index);
    return b ? b->pageEntry : nullptr;
  };
  h.backgroundDraw = Draw;
  h.backgroundDrawExt = DrawExt;
  h.backgroundDrawStretched = DrawStretched;
  h.backgroundDrawPart = DrawPart;
  h.backgroundDrawGeneral = DrawGeneral;
  h.backgroundDrawTiled = DrawTiled;
}
