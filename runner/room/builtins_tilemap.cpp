// Builtins of tilemap elements, of single tile elements, draw_tile and the global tile mask.
#include "room/builtins_tilemap.h"

#include <cmath>
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "gamedata/background_table.h"
#include "gamedata/game_background.h"
#include "graphics/transform.h"
#include "object/instance.h"
#include "room/builtins_layer.h"
#include "room/room_layer_draw.h"
#include "room/room_layers.h"

namespace {

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

// Lets scripts create, find, read, change and draw tilemaps and single tiles. The two Register
// functions at the end pair script names with handlers. A handler typically writes a failure value
// (-1 or 0) into the result, checks the argument count, looks the element up in the target room,
// and overwrites the result only when it has an answer, so setters leave -1 even when they
// succeed. Cell access adds two steps that must come in order: HasCells proves the word array
// covers the map, then the position is checked or clamped before indexing. The global mask lives
// in g_Layers, not in an element.
void Add(const char* name, Body body, int count) { BuiltinTable_Add(name, body, count, true); }

// A tilemap made by a script owns width x height words; larger ones are refused rather than
// taking the process down (64M cells are 256 MiB).
constexpr int64_t kTilemapCellLimit = int64_t{1} << 26;

// The tail carries its own "() - " and line feed, so name "tilemap_get" with tail "() - tile index
// outside tile set count\n" becomes one complete message.
std::string Text(const char* name, const char* tail) { return std::string(name) + tail; }
// The temporary string lives until the end of the full expression, so the pointer is good for the
// duration of the log call and must not be kept beyond it.
void LogText(const char* name, const char* tail) { LayerBuiltins_Log(Text(name, tail).c_str()); }
void ErrorText(const char* name, const char* tail) { LayerBuiltins_Error(Text(name, tail).c_str()); }

// The downcast relies on LAYER_ELEMENT_TILEMAP being passed as the wanted kind; change the two
// together. The result can be null, and callers test it before use. This lookup writes no message
// of its own, so a caller that wants one goes through FoundTilemap.
CLayerTilemapElement* TilemapArg(ScriptValue* args) {
  return static_cast<CLayerTilemapElement*>(
      LayerBuiltins_Element(LayerBuiltins_TargetRoom(), args, 0, LAYER_ELEMENT_TILEMAP));
}

// The tilemap of the first argument; logs "couldn't find specified tilemap" when there is none.
CLayerTilemapElement* FoundTilemap(ScriptValue* args, const char* name) {
  CLayerTilemapElement* e = TilemapArg(args);
  if (!e) LogText(name, "() - couldn't find specified tilemap\n");
  return e;
}

// Tells whether indexing by x + y * width stays inside the array: a 10 x 5 map needs at least 50
// words. The product is formed in size_t so that large sizes do not overflow a 32-bit int. A map
// of zero width or height holds no words and is refused as well, which is why CheckedCell and
// ClampedCell may take at least one cell for granted.
bool HasCells(const CLayerTilemapElement* e) {
  return !e->cells.empty() && e->cells.size() >= static_cast<size_t>(e->width) * static_cast<size_t>(e->height);
}

// A word whose index is past the end of an existing tile set is refused with a log line.
bool IndexFits(int32_t tileSet, uint32_t word, const char* name) {
  const CGameBackground* set = BackgroundTable_Get(tileSet);
  // Only the index bits are compared, so the other bits of the word cannot cause a refusal. With
  // tileCount 100, index 99 passes and 100 is refused. When the tile set does not exist there is
  // no limit to compare with, and every word passes.
  if (!set || static_cast<int64_t>(word & TILE_INDEX_MASK) < set->tileCount) return true;
  LogText(name, "() - tile index outside tile set count\n");
  return false;
}

// Reads the argument as a signed 32-bit integer and keeps its bit pattern, so -1 becomes
// 0xFFFFFFFF.
uint32_t WordArg(ScriptValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }

// The cell under a room position, in single precision as the drawing places cells.
struct PixelCell {
  // Column and row stay 0 when the position is off the map, which looks just like the top left
  // cell; test inside before using them.
  int32_t x = 0, y = 0;
  bool inside = false;
};

// Turns a room position into a column and row by removing the offsets of both the element and its
// layer, then dividing by the tile size. With the element at 32, the layer at 0 and tiles 16 wide,
// x = 70 gives px = 38, fx = 2.375 and column 2. Needs a non-null e->layer and set.
PixelCell CellAt(const CLayerTilemapElement* e, const CGameBackground* set, float x, float y) {
  PixelCell cell;
  const float px = x - (e->x + e->layer->x), py = y - (e->y + e->layer->y);
  const float tw = static_cast<float>(set->tileWidth), th = static_cast<float>(set->tileHeight);
  // The left and top edges belong to the map, the right and bottom ones do not: 4 columns of 16
  // accept px from 0 up to but not including 64. A tile size or map size of zero makes the upper
  // limit 0, so the function returns here, before the divisions below.
  if (px < 0 || px >= tw * static_cast<float>(e->width) || py < 0 || py >= th * static_cast<float>(e->height))
    return cell;
  // The reciprocal is rounded to float before it is multiplied. For tile sizes that are not powers
  // of two it is inexact, so a position just short of a cell border can come out as the next whole
  // number, even as width or height at the far edge.
  const float rx = static_cast<float>(1.0 / set->tileWidth), ry = static_cast<float>(1.0 / set->tileHeight);
  const float fx = px * rx, fy = py * ry;
  cell.x = static_cast<int32_t>(std::floor(fx));
  cell.y = static_cast<int32_t>(std::floor(fy));
  cell.inside = true;
  return cell;
}

// Pulls the cell back into the map before indexing, since the rounding in CellAt can yield a
// column equal to width: on a map 10 wide, column 10 becomes 9. Returns a reference into e->cells,
// used for both reading and writing, which is valid only while that vector is not resized. The map
// must have passed HasCells; with a width of 0 the clamp would give -1.
uint32_t& ClampedCell(CLayerTilemapElement* e, PixelCell cell) {
  const int32_t cx = cell.x < 0 ? 0 : (cell.x >= e->width ? e->width - 1 : cell.x);
  const int32_t cy = cell.y < 0 ? 0 : (cell.y >= e->height ? e->height - 1 : cell.y);
  return e->cells[static_cast<size_t>(cx) + static_cast<size_t>(cy) * static_cast<size_t>(e->width)];
}

// The at-pixel builtins: the tilemap on a layer, its cells and its tile set, reported in that
// order; then the cell under (x, y), when the position is over the map.
struct PixelQuery {
  // Both members are meant to be used only after QueryPixel returned true; on failure e may be
  // null or the cell may be outside.
  CLayerTilemapElement* e = nullptr;
  PixelCell cell;
};

// `tail` ends the two error reports ("" or a line feed: the builtins differ there).
bool QueryPixel(ScriptValue* r, int argc, ScriptValue* args, int count, const char* name, const char* tail,
                int xArg, PixelQuery* q) {
  // From here on every early return leaves -1 as the script's answer. The caller replaces it only
  // when QueryPixel returns true.
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, count, name)) return false;
  q->e = TilemapArg(args);
  // The layer is tested too because CellAt reads its offset; a tilemap without a layer is reported
  // as not found.
  if (!q->e || !q->e->layer) {
    LogText(name, "() - couldn't find specified tilemap\n");
    return false;
  }
  if (!HasCells(q->e)) {
    ErrorText(name, Text("() - tilemap element corrupted", tail).c_str());
    return false;
  }
  // CellAt needs the tile size, so unlike tilemap_get and tilemap_set, the at-pixel builtins fail
  // when the tile set is missing.
  const CGameBackground* set = BackgroundTable_Get(q->e->tileSet);
  if (!set) {
    ErrorText(name, Text("() - could not find tileset for this map", tail).c_str());
    return false;
  }
  // y is taken from the argument right after x. The getters pass xArg 1, while
  // tilemap_set_at_pixel passes 2 because its word sits at 1.
  q->cell = CellAt(q->e, set, Arg_GetFloat(args, xArg), Arg_GetFloat(args, xArg + 1));
  // A position off the map is not an error: it returns false without a log line and the script
  // sees -1.
  return q->cell.inside;
}

// ---- Tilemap family ----

void F_LayerTilemapGetId(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 1, "layer_tilemap_get_id")) return;
  CRoomLayer* layer = LayerBuiltins_Layer(LayerBuiltins_TargetRoom(), args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_tilemap_get_id() - specified tilemap not found\n");
    return;
  }
  // The tilemap is found by name: it has to carry the same name as its layer. An element of that
  // name but of another kind leaves the result at -1.
  const CRoomLayerElement* e = Layer_FindElementByName(layer, layer->Name());
  if (e && e->kind == LAYER_ELEMENT_TILEMAP) ScriptValue_SetReal(result, e->id);
}

void F_LayerTilemapExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0);
  if (!LayerBuiltins_CountIs(argc, 2, "layer_tilemap_exists")) return;
  CRoomLayer* layer = LayerBuiltins_Layer(LayerBuiltins_TargetRoom(), args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_tilemap_exists() - specified tilemap not found\n");
    return;
  }
  // The search is confined to the given layer, so the id of a tilemap on a different layer answers
  // 0, as does an id that belongs to another kind of element.
  const CRoomLayerElement* e = Layer_FindElementInLayer(layer, Arg_GetInt32(args, 1));
  if (e && e->kind == LAYER_ELEMENT_TILEMAP) ScriptValue_SetReal(result, 1);
}

void F_LayerTilemapCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 6, "layer_tilemap_create")) return;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_tilemap_create() - could not find specified layer in current room\n");
    return;
  }
  // A negative size makes an empty map rather than a block of a negative times a negative.
  const int32_t width = Arg_GetInt32(args, 4) < 0 ? 0 : Arg_GetInt32(args, 4);
  const int32_t height = Arg_GetInt32(args, 5) < 0 ? 0 : Arg_GetInt32(args, 5);
  // The product is taken in 64 bits because a 32-bit one could wrap: 65536 x 65536 would become 0
  // and slip under the limit. A map of exactly the limit, such as 8192 x 8192, is still accepted.
  if (int64_t{width} * height > kTilemapCellLimit) {
    LayerBuiltins_Log("layer_tilemap_create() - tilemap too large\n");
    return;
  }
  // The element is allocated only after the layer and the size have been accepted, so none of the
  // early returns above leaves one behind.
  auto* e = static_cast<CLayerTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  e->x = Arg_GetFloat(args, 1);
  e->y = Arg_GetFloat(args, 2);
  e->tileSet = Arg_GetInt32(args, 3);
  e->width = width;
  e->height = height;
  // The array is sized from the same width and height stored in the element, which is what
  // HasCells later verifies. Every cell starts as word 0. The tile set number is stored without a
  // check, so the map may name a set that does not exist.
  e->cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  ScriptValue_SetReal(result, LayerBuiltins_AddElement(room, layer, e));
}

void F_LayerTilemapDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 1, "layer_tilemap_destroy")) return;
  // The element is named by the first argument, which DestroyElement reads from args itself; the
  // result stays -1 whether or not something was destroyed.
  if (CGameRoom* room = LayerBuiltins_TargetRoom()) LayerBuiltins_DestroyElement(room, args);
}

// Silent setters and the plain getters of a tilemap's fields.
template <typename Change>
void TilemapSet(ScriptValue* r, int argc, ScriptValue* args, const char* name, Change change) {
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, 2, name)) return;
  // The new value is read inside the callback, so after the count check and only when the tilemap
  // exists. The result is -1 on success as well, so a script cannot tell a missing tilemap from a
  // completed change.
  if (CLayerTilemapElement* e = TilemapArg(args)) change(*e);
}

template <typename Read>
void TilemapGet(ScriptValue* r, int argc, ScriptValue* args, const char* name, Read read) {
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, 1, name)) return;
  // Without a tilemap the result stays -1 and nothing is logged. For x and y, -1 is also a
  // legitimate value, so it does not prove failure there.
  if (const CLayerTilemapElement* e = TilemapArg(args)) ScriptValue_SetReal(r, read(*e));
}

void F_TilemapTileset(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Changes only the number of the tile set. The words already in the cells are not compared with
  // the new set's tile count, so indices past its end can remain.
  TilemapSet(result, argc, args, "tilemap_tileset",
             [args](CLayerTilemapElement& e) { e.tileSet = Arg_GetInt32(args, 1); });
}
void F_TilemapX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TilemapSet(result, argc, args, "tilemap_x", [args](CLayerTilemapElement& e) { e.x = Arg_GetFloat(args, 1); });
}
void F_TilemapY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TilemapSet(result, argc, args, "tilemap_y", [args](CLayerTilemapElement& e) { e.y = Arg_GetFloat(args, 1); });
}
void F_TilemapGetTileset(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TilemapGet(result, argc, args, "tilemap_get_tileset",
             [](const CLayerTilemapElement& e) { return static_cast<double>(e.tileSet); });
}
void F_TilemapGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TilemapGet(result, argc, args, "tilemap_get_width",
             [](const CLayerTilemapElement& e) { return static_cast<double>(e.width); });
}
void F_TilemapGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TilemapGet(result, argc, args, "tilemap_get_height",
             [](const CLayerTilemapElement& e) { return static_cast<double>(e.height); });
}
void F_TilemapGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TilemapGet(result, argc, args, "tilemap_get_x",
             [](const CLayerTilemapElement& e) { return static_cast<double>(e.x); });
}
void F_TilemapGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TilemapGet(result, argc, args, "tilemap_get_y",
             [](const CLayerTilemapElement& e) { return static_cast<double>(e.y); });
}

// The cell of a cell position, x checked before y; null (with its log line) when outside.
uint32_t* CheckedCell(CLayerTilemapElement* e, ScriptValue* args, int xArg, const char* name) {
  // Reports just the first problem found: x = -1 with y = -1 logs the message about x alone. Valid
  // columns run from 0 to width - 1 and rows from 0 to height - 1.
  const int32_t x = Arg_GetInt32(args, xArg), y = Arg_GetInt32(args, xArg + 1);
  const char* fault = x < 0             ? "() - x coordinate smaller than 0\n"
                      : x >= e->width   ? "() - x coordinate larger than tilemap width\n"
                      : y < 0           ? "() - y coordinate smaller than 0\n"
                      : y >= e->height  ? "() - y coordinate larger than tilemap height\n"
                                        : nullptr;
  if (fault) {
    LogText(name, fault);
    return nullptr;
  }
  // Cells are stored row by row: on a map 10 wide, x = 3 and y = 2 is element 23. Callers must
  // have run HasCells first, since the range check alone does not prove that the array is that
  // long. The pointer becomes invalid if the vector is resized.
  return &e->cells[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(e->width)];
}

void F_TilemapSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (argc != 4) {
    LayerBuiltins_Error("tilemap_set() - wrong number of arguments\n");
    return;
  }
  CLayerTilemapElement* e = FoundTilemap(args, "tilemap_set");
  if (!e) return;
  if (!HasCells(e)) {
    LayerBuiltins_Error("tilemap_set() - tilemap element corrupted\n");
    return;
  }
  const uint32_t word = WordArg(args, 1);
  uint32_t* cell = CheckedCell(e, args, 2, "tilemap_set");
  // The position is checked before the index, so a call wrong in both logs only the position. The
  // word is stored whole, including the bits outside the index.
  if (cell && IndexFits(e->tileSet, word, "tilemap_set")) *cell = word;
}

void F_TilemapSetAtPixel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PixelQuery q;
  if (!QueryPixel(result, argc, args, 4, "tilemap_set_at_pixel", "\n", 2, &q)) return;
  // QueryPixel has already established the map, its cells and its tile set, so what remains is the
  // index check. A refused word leaves the cell as it was.
  const uint32_t word = WordArg(args, 1);
  if (IndexFits(q.e->tileSet, word, "tilemap_set_at_pixel")) ClampedCell(q.e, q.cell) = word;
}

// The tile set's tile size; reported when the map has no tile set.
void TileSize(ScriptValue* r, int argc, ScriptValue* args, const char* name, bool width) {
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, 1, name)) return;
  const CLayerTilemapElement* e = TilemapArg(args);
  if (!e) return;
  // A missing tilemap has returned silently by now; only a tilemap whose tile set cannot be found
  // produces an error.
  const CGameBackground* set = BackgroundTable_Get(e->tileSet);
  if (!set) {
    ErrorText(name, "() - could not find tileset for this map");
    return;
  }
  ScriptValue_SetReal(r, width ? set->tileWidth : set->tileHeight);
}

void F_TilemapGetTileWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSize(result, argc, args, "tilemap_get_tile_width", true);
}
void F_TilemapGetTileHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSize(result, argc, args, "tilemap_get_tile_height", false);
}

void F_TilemapGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 3, "tilemap_get")) return;
  CLayerTilemapElement* e = FoundTilemap(args, "tilemap_get");
  if (!e) return;
  if (!HasCells(e)) {
    LayerBuiltins_Error("tilemap_get() - tilemap element corrupted");
    return;
  }
  // The word is unsigned, so one with its highest bit set comes back as a large positive number
  // rather than a negative one. That also keeps it distinct from the -1 of a failed call.
  if (const uint32_t* cell = CheckedCell(e, args, 1, "tilemap_get")) ScriptValue_SetReal(result, *cell);
}

void F_TilemapGetAtPixel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PixelQuery q;
  if (QueryPixel(result, argc, args, 3, "tilemap_get_at_pixel", "", 1, &q))
    ScriptValue_SetReal(result, ClampedCell(q.e, q.cell));
}

// The cell column or row, not clamped.
void F_TilemapGetCellXAtPixel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PixelQuery q;
  // Rounding in CellAt can make this equal to the map's width at the far right edge, where
  // tilemap_get_at_pixel would read the last column instead.
  if (QueryPixel(result, argc, args, 3, "tilemap_get_cell_x_at_pixel", "", 1, &q))
    ScriptValue_SetReal(result, q.cell.x);
}
void F_TilemapGetCellYAtPixel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PixelQuery q;
  if (QueryPixel(result, argc, args, 3, "tilemap_get_cell_y_at_pixel", "", 1, &q))
    ScriptValue_SetReal(result, q.cell.y);
}

// Every cell, without an index check.
void F_TilemapClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 2, "tilemap_clear")) return;
  CLayerTilemapElement* e = TilemapArg(args);
  if (!e) return;
  if (!HasCells(e)) {
    LayerBuiltins_Error("tilemap_clear() - tilemap element corrupted");
    return;
  }
  const uint32_t word = WordArg(args, 1);
  // Overwrites the whole array, including any words beyond width x height, should it be longer
  // than the map needs.
  for (uint32_t& cell : e->cells) cell = word;
}

// Gives the drawing builtins depth 0 when the script runs without a calling instance.
float CallerDepth(const CInstance* self) { return self ? self->depth : 0.0f; }

// As if on no layer, at the caller's depth.
void F_TilemapDraw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 3, "tilemap_draw")) return;
  const CLayerTilemapElement* e = FoundTilemap(args, "tilemap_draw");
  if (!e) return;
  if (!HasCells(e)) {
    LayerBuiltins_Error("tilemap_draw() - tilemap element corrupted");
    return;
  }
  // The null stands in the layer's place, so the position comes from the script's two arguments
  // and the depth from the caller. HasCells has to pass first because drawing reads the cell
  // words.
  GR_Draw_Tilemap(g_Transform.viewRect, nullptr, e, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                  CallerDepth(self));
}

void F_DrawTile(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 5, "draw_tile")) return;
  const int32_t tileSet = Arg_GetInt32(args, 0);
  // Tested here because IndexFits lets every word through when the tile set is missing.
  if (!BackgroundTable_Get(tileSet)) {
    LayerBuiltins_Log("draw_tile() - couldn't find specified tilemap\n");
    return;
  }
  const uint32_t word = WordArg(args, 1);
  if (!IndexFits(tileSet, word, "draw_tile")) return;
  // GR_Draw_Tile takes no depth, so it has to be set beforehand. Doing it after the checks means a
  // refused call leaves the current depth alone.
  GR_SetDepth(CallerDepth(self));
  GR_Draw_Tile(tileSet, word, Arg_GetInt32(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
}

void F_TilemapSetGlobalMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // The mask is one value held in g_Layers rather than per map; a wrong count leaves it unchanged.
  if (LayerBuiltins_CountIs(argc, 1, "tilemap_set_global_mask")) g_Layers.tileMask = Arg_GetUInt32(args, 0);
}

void F_TilemapGetGlobalMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Takes no arguments, checks no count and has no failure value: the result is always the current
  // mask.
  ScriptValue_SetReal(result, g_Layers.tileMask);
}

void F_TilemapSetMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 2, "tilemap_set_mask")) return;
  // Belongs to this one tilemap and is separate from the global mask. Unlike the position setters,
  // a missing tilemap is logged here.
  if (CLayerTilemapElement* e = FoundTilemap(args, "tilemap_set_mask")) e->mask = Arg_GetUInt32(args, 1);
}

void F_TilemapGetMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 1, "tilemap_get_mask")) return;
  if (const CLayerTilemapElement* e = FoundTilemap(args, "tilemap_get_mask")) ScriptValue_SetReal(result, e->mask);
}

void F_TilemapGetFrame(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 1, "tilemap_get_frame")) return;
  if (const CLayerTilemapElement* e = FoundTilemap(args, "tilemap_get_frame")) ScriptValue_SetReal(result, e->frame);
}

// ---- Single tiles ----

// Most of the family name themselves in double quotes when the count is wrong.
bool TileCountIs(int argc, int expected, const char* name) {
  // Yields messages such as "layer_tile_x"() - wrong number of arguments, quotes included and
  // without a line feed. The create, destroy and region builtins use LayerBuiltins_CountIs
  // instead.
  if (argc == expected) return true;
  LayerBuiltins_Error((std::string("\"") + name + "\"() - wrong number of arguments").c_str());
  return false;
}

// Counterpart of TilemapArg: the cast depends on LAYER_ELEMENT_TILE being the kind asked for, and
// callers must handle null.
CLayerTileElement* TileArg(ScriptValue* args) {
  return static_cast<CLayerTileElement*>(LayerBuiltins_Element(LayerBuiltins_TargetRoom(), args, 0, LAYER_ELEMENT_TILE));
}

// With one argument any element of the id counts; with two, only a tile of that layer.
void F_LayerTileExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0);
  if (argc != 1 && argc != 2) {
    LayerBuiltins_Error("layer_tile_exists() - takes one or two parameters");
    return;
  }
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  // The meaning of the first argument depends on the count: alone it is the element id, but with
  // two arguments it is the layer and the id moves to second place.
  if (argc == 1) {
    if (Layer_FindElement(room, Arg_GetInt32(args, 0), nullptr)) ScriptValue_SetReal(result, 1);
    return;
  }
  const CRoomLayerElement* e = Layer_FindElementInLayer(LayerBuiltins_Layer(room, args, 0), Arg_GetInt32(args, 1));
  if (e && e->kind == LAYER_ELEMENT_TILE) ScriptValue_SetReal(result, 1);
}

void F_LayerTileCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 8, "layer_tile_create")) return;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_tile_create() - could not find specified layer in current room\n");
    return;
  }
  auto* e = static_cast<CLayerTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
  // Set explicitly so that a new tile shows without a call to layer_tile_visible. The sprite
  // number and the region that follow are stored as given, with no range check.
  e->visible = true;
  e->x = Arg_GetFloat(args, 1);
  e->y = Arg_GetFloat(args, 2);
  e->sprite = Arg_GetInt32(args, 3);
  e->left = Arg_GetInt32(args, 4);
  e->top = Arg_GetInt32(args, 5);
  e->width = Arg_GetInt32(args, 6);
  e->height = Arg_GetInt32(args, 7);
  ScriptValue_SetReal(result, LayerBuiltins_AddElement(room, layer, e));
}

void F_LayerTileDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 1, "layer_tile_destroy")) return;
  if (CGameRoom* room = LayerBuiltins_TargetRoom()) LayerBuiltins_DestroyElement(room, args);
}

template <typename Change>
void TileSet(ScriptValue* r, int argc, ScriptValue* args, const char* name, Change change) {
  ScriptValue_SetReal(r, -1);
  if (!TileCountIs(argc, 2, name)) return;
  // As with TilemapSet, a missing tile changes nothing, logs nothing here, and gives the same -1
  // as a successful change.
  if (CLayerTileElement* e = TileArg(args)) change(*e);
}

// -1 after a wrong count, else the default unless the tile answers.
template <typename Read>
void TileGet(ScriptValue* r, int argc, ScriptValue* args, const char* name, double fallback, Read read) {
  ScriptValue_SetReal(r, -1);
  if (!TileCountIs(argc, 1, name)) return;
  // Replaces the -1 once the count is right, so a missing tile reads as a neutral value: 1 for the
  // scales, 0 for position, alpha, blend and visibility, and -1 for the sprite.
  ScriptValue_SetReal(r, fallback);
  if (const CLayerTileElement* e = TileArg(args)) ScriptValue_SetReal(r, read(*e));
}

void F_LayerTileChange(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSet(result, argc, args, "layer_tile_change", [args](CLayerTileElement& e) { e.sprite = Arg_GetInt32(args, 1); });
}
void F_LayerTileXscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSet(result, argc, args, "layer_tile_xscale", [args](CLayerTileElement& e) { e.scaleX = Arg_GetFloat(args, 1); });
}
void F_LayerTileYscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSet(result, argc, args, "layer_tile_yscale", [args](CLayerTileElement& e) { e.scaleY = Arg_GetFloat(args, 1); });
}
// A real truncated to 64 bits of which the low 32 are kept: 4294967295 is 0xFFFFFFFF.
void F_LayerTileBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSet(result, argc, args, "layer_tile_blend", [args](CLayerTileElement& e) { e.blend = Arg_GetUInt32(args, 1); });
}
void F_LayerTileAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSet(result, argc, args, "layer_tile_alpha", [args](CLayerTileElement& e) { e.alpha = Arg_GetFloat(args, 1); });
}
void F_LayerTileX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSet(result, argc, args, "layer_tile_x", [args](CLayerTileElement& e) { e.x = Arg_GetFloat(args, 1); });
}
void F_LayerTileY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSet(result, argc, args, "layer_tile_y", [args](CLayerTileElement& e) { e.y = Arg_GetFloat(args, 1); });
}
void F_LayerTileVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileSet(result, argc, args, "layer_tile_visible",
          [args](CLayerTileElement& e) { e.visible = Arg_GetReal(args, 1) != 0.0; });
}
void F_LayerTileGetSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileGet(result, argc, args, "layer_tile_get_sprite", -1,
          [](const CLayerTileElement& e) { return static_cast<double>(e.sprite); });
}
void F_LayerTileGetXscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileGet(result, argc, args, "layer_tile_get_xscale", 1,
          [](const CLayerTileElement& e) { return static_cast<double>(e.scaleX); });
}
void F_LayerTileGetYscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileGet(result, argc, args, "layer_tile_get_yscale", 1,
          [](const CLayerTileElement& e) { return static_cast<double>(e.scaleY); });
}
void F_LayerTileGetBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileGet(result, argc, args, "layer_tile_get_blend", 0,
          [](const CLayerTileElement& e) { return static_cast<double>(e.blend); });
}
void F_LayerTileGetAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileGet(result, argc, args, "layer_tile_get_alpha", 0,
          [](const CLayerTileElement& e) { return static_cast<double>(e.alpha); });
}
void F_LayerTileGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileGet(result, argc, args, "layer_tile_get_x", 0,
          [](const CLayerTileElement& e) { return static_cast<double>(e.x); });
}
void F_LayerTileGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileGet(result, argc, args, "layer_tile_get_y", 0,
          [](const CLayerTileElement& e) { return static_cast<double>(e.y); });
}
void F_LayerTileGetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TileGet(result, argc, args, "layer_tile_get_visible", 0,
          [](const CLayerTileElement& e) { return static_cast<double>(e.visible ? 1 : 0); });
}

void F_LayerTileRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 5, "layer_tile_region")) return;
  // All four values are replaced together and stored unchecked; there is no way here to alter just
  // one of them.
  if (CLayerTileElement* e = TileArg(args)) {
    e->left = Arg_GetInt32(args, 1);
    e->top = Arg_GetInt32(args, 2);
    e->width = Arg_GetInt32(args, 3);
    e->height = Arg_GetInt32(args, 4);
  }
}

void F_LayerTileGetRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 1, "layer_tile_get_region")) return;
  if (const CLayerTileElement* e = TileArg(args)) {
    // The order left, top, width, height matches the arguments of layer_tile_region, so a script
    // can pass the entries back in sequence. Without a tile the result remains the number -1
    // instead of an array.
    const double region[4] = {static_cast<double>(e->left), static_cast<double>(e->top),
                              static_cast<double>(e->width), static_cast<double>(e->height)};
    LayerBuiltins_SetArray(result, 4, region);
  }
}

}  // namespace

// Enters each name with its handler and argument count. The counts repeat those the handlers check
// themselves, so a change to one has to be made in both places; tilemap_get_global_mask is the one
// handler here without such a check.
void RegisterTilemapBuiltins() {
  Add("layer_tilemap_get_id", F_LayerTilemapGetId, 1);
  Add("layer_tilemap_exists", F_LayerTilemapExists, 2);
  Add("layer_tilemap_create", F_LayerTilemapCreate, 6);
  Add("layer_tilemap_destroy", F_LayerTilemapDestroy, 1);
  Add("tilemap_tileset", F_TilemapTileset, 2);
  Add("tilemap_x", F_TilemapX, 2);
  Add("tilemap_y", F_TilemapY, 2);
  Add("tilemap_set", F_TilemapSet, 4);
  Add("tilemap_set_at_pixel", F_TilemapSetAtPixel, 4);
  Add("tilemap_get_tileset", F_TilemapGetTileset, 1);
  Add("tilemap_get_tile_width", F_TilemapGetTileWidth, 1);
  Add("tilemap_get_tile_height", F_TilemapGetTileHeight, 1);
  Add("tilemap_get_width", F_TilemapGetWidth, 1);
  Add("tilemap_get_height", F_TilemapGetHeight, 1);
  Add("tilemap_get_x", F_TilemapGetX, 1);
  Add("tilemap_get_y", F_TilemapGetY, 1);
  Add("tilemap_get", F_TilemapGet, 3);
  Add("tilemap_get_at_pixel", F_TilemapGetAtPixel, 3);
  Add("tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3);
  Add("tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3);
  Add("tilemap_clear", F_TilemapClear, 2);
  Add("tilemap_draw", F_TilemapDraw, 3);
  Add("draw_tile", F_DrawTile, 5);
  Add("tilemap_set_global_mask", F_TilemapSetGlobalMask, 1);
  Add("tilemap_get_global_mask", F_TilemapGetGlobalMask, 0);
  Add("tilemap_set_mask", F_TilemapSetMask, 2);
  Add("tilemap_get_mask", F_TilemapGetMask, 1);
  Add("tilemap_get_frame", F_TilemapGetFrame, 1);
}

// Kept apart from RegisterTilemapBuiltins because the tile-word builtins are registered between
// the two; merging them would alter the order of the table.
void RegisterSingleTileBuiltins() {
  Add("layer_tile_exists", F_LayerTileExists, 2);
  Add("layer_tile_create", F_LayerTileCreate, 8);
  Add("layer_tile_destroy", F_LayerTileDestroy, 1);
  Add("layer_tile_change", F_LayerTileChange, 2);
  Add("layer_tile_xscale", F_LayerTileXscale, 2);
  Add("layer_tile_yscale", F_LayerTileYscale, 2);
  Add("layer_tile_blend", F_LayerTileBlend, 2);
  Add("layer_tile_alpha", F_LayerTileAlpha, 2);
  Add("layer_tile_x", F_LayerTileX, 2);
  Add("layer_tile_y", F_LayerTileY, 2);
  Add("layer_tile_region", F_LayerTileRegion, 5);
  Add("layer_tile_visible", F_LayerTileVisible, 2);
  Add("layer_tile_get_sprite", F_LayerTileGetSprite, 1);
  Add("layer_tile_get_xscale", F_LayerTileGetXscale, 1);
  Add("layer_tile_get_yscale", F_LayerTileGetYscale, 1);
  Add("layer_tile_get_blend", F_LayerTileGetBlend, 1);
  Add("layer_tile_get_alpha", F_LayerTileGetAlpha, 1);
  Add("layer_tile_get_x", F_LayerTileGetX, 1);
  Add("layer_tile_get_y", F_LayerTileGetY, 1);
  Add("layer_tile_get_region", F_LayerTileGetRegion, 1);
  Add("layer_tile_get_visible", F_LayerTileGetVisible, 1);
}
