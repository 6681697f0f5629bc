// Drawing a room through its layers: deepest layer first, each layer's elements in list order
// by the drawer of their kind, with the layer's shader and begin and end scripts around them.
#include "room/room_layer_draw.h"

#include <algorithm>
#include <cmath>

#include "code/script_execute.h"
#include "core/run_error.h"
#include "gamedata/background_table.h"
#include "gamedata/game_background.h"
#include "graphics/colour.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/render_core.h"
#include "graphics/shader_table.h"
#include "graphics/texture_quads.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "object/instance.h"
#include "platform/video/video.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "room/room_draw_link.h"
#include "room/room_layers.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "value/script_value.h"

namespace {

// Whether the box from (x, y) spanning (w, h) meets the view rectangle; negative spans allowed.
bool MeetsView(float x, float y, float w, float h, const int rect[4]) {
  // A negative span runs left or up from the start: x = 100 with w = -32 covers 68 to 100. Boxes
  // that only touch the view's edge count as meeting it.
  const float x2 = x + w, y2 = y + h;
  return std::fmax(x, x2) >= static_cast<float>(rect[0]) && std::fmin(x, x2) <= static_cast<float>(rect[2]) &&
         std::fmax(y, y2) >= static_cast<float>(rect[1]) && std::fmin(y, y2) <= static_cast<float>(rect[3]);
}

// The colour over the whole viewport, whatever the view's matrices (a turned view, a perspective
// camera): one quad in clip space with the world, view and projection set to the identity.
void FillViewport(uint32_t colour, float alpha) {
  // With all three matrices set to this, the corners at -1 and 1 land on the viewport's edges
  // without further transformation.
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const int matrices[3] = {MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION};
  float saved[3][16];
  for (int i = 0; i < 3; ++i) {
    GR_D3D_GetMatrix(matrices[i], saved[i]);
    GR_D3D_SetMatrix(matrices[i], kIdentity);
  }
  // The cull mode is changed for this quad alone; the Pop at the end brings the caller's state
  // back.
  g_GPUState.Push();
  g_GPUState.SetRenderState(GS_CULLMODE, 0);
  const uint32_t c = Colour_ToVertex(colour, Colour_AlphaToByte(alpha));
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  // A bound shader gets the 24-byte vertex with texture coordinates, so that it can sample the
  // white texture; otherwise position and colour are enough. If the batch gives no room, the quad
  // is left out but the matrices and state are still restored.
  if (Shader_Current() && g_WhiteTexture) {
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    if (auto* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLESTRIP, g_WhiteTexture, 24, 4)))
      for (int i = 0; i < 4; ++i) v[i] = Vertex24{corners[i][0], corners[i][1], 1.0f, c, uv[i][0], uv[i][1]};
  } else if (auto* v = static_cast<Vertex16*>(GR_Batch_Reserve(PR_TRIANGLESTRIP, g_WhiteTexture, 16, 4))) {
    for (int i = 0; i < 4; ++i) v[i] = Vertex16{corners[i][0], corners[i][1], 1.0f, c};
  }
  // A device that wants the half-pixel shift adds it whenever a projection is set; the saved one
  // carries it already.
  VideoDevice* device = Video_Device();
  // Takes the shift out of the saved projection so that restoring it does not add it twice. Clip
  // space is 2 wide, so on a 640-pixel viewport one pixel is 2/640 and the half pixel is 1/640.
  if (g_HalfPixel && device && device->Caps().halfPixelOffset && g_ViewportWidth > 0 && g_ViewportHeight > 0) {
    saved[2][12] += 1.0f / static_cast<float>(g_ViewportWidth);
    saved[2][13] -= 1.0f / static_cast<float>(g_ViewportHeight);
  }
  for (int i = 0; i < 3; ++i) GR_D3D_SetMatrix(matrices[i], saved[i]);
  g_GPUState.Pop();
}

void DrawBackground(const int rect[4], const CRoomLayer* layer, const CLayerBackgroundElement* e) {
  const RoomLayerBackground* p = e->properties.get();
  if (!p || !p->visible) return;
  if (const CSprite* s = SpriteTable_Get(p->sprite)) {
    // The sprite is tiled over the size of the view rectangle, with the layer's offsets as its
    // position. Flooring picks the frame: image index 2.7 draws frame 2.
    s->DrawTiled(static_cast<int32_t>(std::floor(p->imageIndex)), layer->x, layer->y, p->scaleX, p->scaleY, p->tileX,
                 p->tileY, static_cast<float>(rect[0]), static_cast<float>(rect[1]),
                 static_cast<float>(rect[2] - rect[0]), static_cast<float>(rect[3] - rect[1]), p->blend, p->alpha);
    return;
  }
  // Reached when the sprite number finds no sprite, which makes the element a plain colour.
  // Opacity comes from the alpha property alone; the top byte of blend is dropped.
  FillViewport(p->blend & 0xFFFFFFu, p->alpha);
}

// Shared by legacy tiles and single tile elements. The visibility and view tests come first, so a
// tile that is not drawn costs no sprite lookup. The scaled size may be negative, which MeetsView
// accepts.
void DrawTilePart(const int rect[4], const CRoomLayer* layer, bool visible, int32_t sprite, float x, float y,
                  int32_t left, int32_t top, int32_t width, int32_t height, float scaleX, float scaleY,
                  uint32_t blend, float alpha) {
  if (!visible) return;
  // Culled by the tile's own place, not the offset one.
  if (!MeetsView(x, y, static_cast<float>(width) * scaleX, static_cast<float>(height) * scaleY, rect)) return;
  const CSprite* s = SpriteTable_Get(sprite);
  if (!s) return;
  s->DrawPart(0, static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
              static_cast<float>(height), x + layer->x, y + layer->y, scaleX, scaleY, blend & 0xFFFFFFu, alpha);
}

// Walks the chain of blocks filled by Layer_ExpandOldTiles, reading just the used slots of each. A
// tile's background number is looked up in the sprite table.
void DrawOldTiles(const int rect[4], const CRoomLayer* layer, const CLayerOldTilesElement* e) {
  for (const TileBlock* b = e->blocksHead; b; b = b->next)
    for (int32_t i = 0; i < b->used; ++i) {
      const RoomTile& t = b->tiles[i];
      DrawTilePart(rect, layer, t.visible, t.background, t.x, t.y, t.left, t.top, t.width, t.height, t.scaleX,
                   t.scaleY, t.blend, t.alpha);
    }
}

void DrawSprite(const CRoomLayer* layer, const CLayerSpriteElement* e) {
  const CSprite* s = SpriteTable_Get(e->sprite);
  if (!s) return;
  // Floor and a plain cast differ below zero: -0.5 becomes frame -1 here, where the cast alone
  // would give 0.
  s->Draw(static_cast<int32_t>(std::floor(e->imageIndex)), e->x + layer->x, e->y + layer->y, e->scaleX, e->scaleY,
          e->angle, e->blend & 0xFFFFFFu, e->alpha);
}

}  // namespace

// Turns the tile word into a source rectangle plus mirror, flip and quarter turn, then moves the
// drawing point so the result fills the cell at (x, y). The early return on sizes and columns also
// protects the divisions by columns below.
void GR_Draw_Tile(int32_t tileSet, uint32_t word, int32_t frame, float x, float y) {
  const CGameBackground* set = BackgroundTable_Get(tileSet);
  if (!set || set->tileWidth <= 0 || set->tileHeight <= 0 || set->columns <= 0) return;
  // This mask holds for every tile drawn, whichever builtin or layer it comes from; a tilemap's
  // own mask has already been applied by GR_Draw_Tilemap.
  word &= g_Layers.tileMask;
  int32_t tile = static_cast<int32_t>(word & TILE_INDEX_MASK);
  // Index 0 is the empty cell, so it draws nothing even when mirror, flip or rotate bits are set.
  if (tile == 0) return;
  if (set->tileIndexTable && set->framesPerTile > 0) {
    // Keeps the lookup within the table's rows, one for each tile below tileCount.
    if (tile >= set->tileCount) return;
    // Wraps negative frames too: with 4 frames per tile, frame -1 gives -1 % 4 = -1, then 3, so
    // the last frame is shown.
    const int32_t f = ((frame % set->framesPerTile) + set->framesPerTile) % set->framesPerTile;
    // Each tile has framesPerTile entries of 4 bytes in a row. Tile 5 at frame 2 of 4 is entry 5 *
    // 4 + 2 = 22, at byte 88. The entry replaces the tile index, and zero or less draws nothing.
    const uint8_t* at = set->tileIndexTable + 4 * (static_cast<size_t>(tile) * set->framesPerTile + f);
    tile = ReadI32At(at);
    if (tile <= 0) return;
  }
  const float w = static_cast<float>(set->tileWidth), h = static_cast<float>(set->tileHeight);
  // Every tile has a border on all sides, so neighbours lie a tile plus two borders apart. With
  // 16-pixel tiles, a border of 2 and 8 columns, tile 10 is column 2, row 1: left = 2 + 2 * 20 =
  // 42, top = 2 + 1 * 20 = 22.
  const float left = static_cast<float>(set->borderX + (tile % set->columns) * (set->tileWidth + 2 * set->borderX));
  const float top = static_cast<float>(set->borderY + (tile / set->columns) * (set->tileHeight + 2 * set->borderY));
  const float sx = (word & TILE_MIRROR) ? -1.0f : 1.0f, sy = (word & TILE_FLIP) ? -1.0f : 1.0f;
  const float angle = (word & TILE_ROTATE) ? -90.0f : 0.0f;
  // Where the corners land once scaled and turned about the drawing point; the tile is then
  // moved so that it still covers its own cell.
  const float rad = angle * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
  // For a rotated 16 by 16 tile without mirror or flip, the corners span -16 to 0 across and 0 to
  // 16 down, so minX is -16 and the tile is drawn at x + 16. Rounding removes the tiny remainder
  // the cosine of 90 degrees leaves in floating point.
  float minX = 1e30f, minY = 1e30f;
  for (float cx : {0.0f, w * sx})
    for (float cy : {0.0f, h * sy}) {
      minX = std::min(minX, std::round(cx * cs + cy * sn));
      minY = std::min(minY, std::round(-cx * sn + cy * cs));
    }
  // A texture page entry wins over a texture of the set's own; with neither, nothing is drawn.
  if (set->pageEntry) {
    GR_TexPage_DrawGeneral(set->pageEntry, left, top, w, h, x - minX, y - minY, sx, sy, angle, 0xFFFFFF, 0xFFFFFF,
                           0xFFFFFF, 0xFFFFFF, 1.0);
  } else if (set->texture >= 0) {
    GR_Texture_DrawGeneral(set->texture, left, top, w, h, x - minX, y - minY, sx, sy, angle, 0xFFFFFF, 0xFFFFFF,
                           0xFFFFFF, 0xFFFFFF, 1.0);
  }
}

void GR_Draw_Tilemap(const int rect[4], const CRoomLayer* layer, const CLayerTilemapElement* e, float x, float y,
                     float depth) {
  if (!e) return;
  const CGameBackground* set = BackgroundTable_Get(e->tileSet);
  if (!set || set->tileWidth <= 0 || set->tileHeight <= 0) return;
  float px = x, py = y;
  // With a layer the x, y and depth arguments are ignored: Room_DrawLayers has already set the
  // depth for the whole layer.
  if (layer) {
    px = e->x + layer->x;
    py = e->y + layer->y;
  } else {
    GR_SetDepth(depth);
  }
  // Only the cells under the view are visited.
  const int32_t tw = set->tileWidth, th = set->tileHeight;
  // The last column and row are exclusive, and one extra tile is added so a partly shown cell is
  // kept. With 32-pixel tiles at px = 0 and a view from 100 to 420, firstCol is 3 and lastCol is
  // 452 / 32 = 14, so column 13, from 416, is still drawn.
  const int32_t firstCol = std::max(0, static_cast<int32_t>((static_cast<float>(rect[0]) - px) / tw));
  const int32_t lastCol = std::min(e->width, static_cast<int32_t>((static_cast<float>(rect[2] + tw) - px) / tw));
  const int32_t firstRow = std::max(0, static_cast<int32_t>((static_cast<float>(rect[1]) - py) / th));
  const int32_t lastRow = std::min(e->height, static_cast<int32_t>((static_cast<float>(rect[3] + th) - py) / th));
  // Cells are stored row by row and indexed without further checks below, so a map with fewer
  // cells than its size claims is not drawn at all.
  if (static_cast<size_t>(e->width) * static_cast<size_t>(e->height) > e->cells.size()) return;
  for (int32_t row = firstRow; row < lastRow; ++row)
    for (int32_t col = firstCol; col < lastCol; ++col) {
      const uint32_t word = e->cells[static_cast<size_t>(row) * e->width + col] & e->mask;
      GR_Draw_Tile(e->tileSet, word, e->frame, px + static_cast<float>(col * tw), py + static_cast<float>(row * th));
    }
}

void Layer_RunScript(int32_t layerId, int32_t script, int32_t type, int32_t subtype) {
  if (script == -1 || !g_LayerScriptInstance) return;
  // The whole event record is saved and put back, because drawing can run inside an event whose
  // code still reads it afterwards.
  const CurrentEventInfo saved = g_CurrentEvent;
  g_CurrentEvent.objectIndex = layerId;
  g_CurrentEvent.type = type;
  g_CurrentEvent.subtype = subtype;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  ScriptTable_Execute(script, g_LayerScriptInstance, g_LayerScriptInstance, 0, &result, nullptr);
  ScriptValue_Release(&result);
  g_CurrentEvent = saved;
}

void Room_DrawLayers(CGameRoom* room, const int rect[4], const LayerInstanceDrawer& drawInstance) {
  if (!room) return;
  // Deepest first; a begin or end script may change the list, so each step reads the link anew.
  for (CRoomLayer* layer = room->layers.tail; layer; layer = layer->prev) {
    // A hidden layer is skipped entirely, its begin and end scripts included.
    if (!layer->visible) continue;
    // Forcing the depth changes only the depth value given to the graphics; the layers keep their
    // order in the list.
    GR_SetDepth(static_cast<float>(g_Layers.forceDrawDepth ? g_Layers.forcedDepth : layer->depth));
    // Set before the begin script and cleared after the end script, so what both scripts draw goes
    // through it as well. A shader number that finds no record leaves the layer without one.
    ShaderRecord* shader = layer->shader != -1 ? Shader_Get(layer->shader) : nullptr;
    if (shader) {
      Shader_SetPending(shader);
      Shader_ApplyIfDirty();
    }
    Layer_RunScript(layer->id, layer->beginScript, EV_DRAW, 0);
    for (CRoomLayerElement* e = layer->head; e; e = e->next) {
      switch (e->kind) {
        case LAYER_ELEMENT_BACKGROUND: DrawBackground(rect, layer, static_cast<CLayerBackgroundElement*>(e)); break;
        case LAYER_ELEMENT_INSTANCE: {
          CInstance* in = static_cast<CLayerInstanceElement*>(e)->instance;
          // The pointer is null once Layer_DetachInstance has run on the element, which itself
          // stays in the list.
          if (in && in->IsLive() && in->visible && in->object) drawInstance(in);
          break;
        }
        case LAYER_ELEMENT_OLDTILES: DrawOldTiles(rect, layer, static_cast<CLayerOldTilesElement*>(e)); break;
        case LAYER_ELEMENT_SPRITE: DrawSprite(layer, static_cast<CLayerSpriteElement*>(e)); break;
        case LAYER_ELEMENT_TILEMAP:
          GR_Draw_Tilemap(rect, layer, static_cast<CLayerTilemapElement*>(e), 0, 0, 0);
          break;
        case LAYER_ELEMENT_TILE: {
          auto* t = static_cast<CLayerTileElement*>(e);
          DrawTilePart(rect, layer, t->visible, t->sprite, t->x, t->y, t->left, t->top, t->width, t->height,
                       t->scaleX, t->scaleY, t->blend, t->alpha);
          break;
        }
        case LAYER_ELEMENT_PARTICLESYSTEM:
          // At the layer's depth, in the layer's turn, by the particle area's own drawing.
          RoomDrawLink_DrawParticleSystem(static_cast<CLayerParticleElement*>(e)->system);
          break;
        default: break;
      }
    }
    Layer_RunScript(layer->id, layer->endScript, EV_DRAW, 0);
    if (shader) {
      Shader_SetPending(nullptr);
      Shader_ApplyIfDirty();
    }
  }
  // Sends out what is still batched, so the room's drawing is complete when this returns.
  GraphicsFlush();
}
