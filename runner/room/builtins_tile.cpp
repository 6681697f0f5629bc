// Builtins on the current room's legacy tiles: by tile id, and on whole depths of tiles.
#include "room/builtins_tile.h"

#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "gamedata/background_table.h"
#include "graphics/builtins_support.h"
#include "room/game_room.h"
#include "room/run_state.h"

namespace {

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

// The tile the first argument names; reports and answers null when there is none.
RoomTile* NamedTile(ScriptValue* args) {
  CGameRoom* room = Run_CurrentRoom();
  // FindTile turns the id into an array index, negative when no tile has that id. The index goes
  // on unchecked, so this relies on Tile answering null for a negative one. A missing room also
  // ends as null, and both cases share one report. The setters write through the returned pointer,
  // so it has to lead to the room's own tile and not to a copy.
  RoomTile* tile = room ? room->Tile(room->FindTile(Arg_GetInt32(args, 0))) : nullptr;
  if (!tile) RunError_Report("Tile does not exist.", false);
  return tile;
}

// A getter answers 0 for a missing tile.
template <typename Read>
void Answer(ScriptValue* result, ScriptValue* args, Read read) {
  // Written first so that it stays in place when the lookup fails. Since 0 can also be a true
  // reading, a script that has to tell the two apart can ask tile_exists.
  ScriptValue_SetReal(result, 0);
  if (RoomTile* tile = NamedTile(args)) ScriptValue_SetReal(result, read(*tile));
}

// The getters from here to tile_get_background differ only in the field their lambda picks. The
// lookup, the report and the fallback all sit in Answer, so a new getter needs just the lambda and
// a row in the table below.
void F_TileGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.x); });
}
void F_TileGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.y); });
}
void F_TileGetLeft(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.left); });
}
void F_TileGetTop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.top); });
}
void F_TileGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.width); });
}
void F_TileGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.height); });
}
void F_TileGetDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.depth); });
}
void F_TileGetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Goes back as a real and not as a script boolean; tile_set_visible stores 1 or 0 in this field.
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.visible); });
}
void F_TileGetXscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.scaleX); });
}
void F_TileGetYscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.scaleY); });
}
void F_TileGetBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.blend); });
}
void F_TileGetAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.alpha); });
}
void F_TileGetBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Answer(result, args, [](const RoomTile& t) { return static_cast<double>(t.background); });
}

void F_TileSetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Turns the script's boolean into the 1 or 0 that tile_get_visible reads back.
  if (RoomTile* t = NamedTile(args)) t->visible = Arg_GetBool(args, 1) ? 1 : 0;
}
void F_TileSetBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (RoomTile* t = NamedTile(args)) t->background = Arg_GetInt32(args, 1);
}
void F_TileSetRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // One lookup covers all four fields, so a missing tile gives a single report and no part of the
  // region changes.
  if (RoomTile* t = NamedTile(args)) {
    t->left = Arg_GetInt32(args, 1);
    t->top = Arg_GetInt32(args, 2);
    t->width = Arg_GetInt32(args, 3);
    t->height = Arg_GetInt32(args, 4);
  }
}
void F_TileSetPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (RoomTile* t = NamedTile(args)) {
    // The position is kept in floats, so fractions survive, whereas the region above takes whole
    // numbers.
    t->x = Arg_GetFloat(args, 1);
    t->y = Arg_GetFloat(args, 2);
  }
}
// Only the field changes: the array is sorted again when the room is next drawn.
void F_TileSetDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (RoomTile* t = NamedTile(args)) t->depth = Arg_GetFloat(args, 1);
}
void F_TileSetScale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (RoomTile* t = NamedTile(args)) {
    t->scaleX = Arg_GetFloat(args, 1);
    t->scaleY = Arg_GetFloat(args, 2);
  }
}
void F_TileSetBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Read as a signed 32-bit number and converted without losing bits: -1 becomes 0xFFFFFFFF.
  if (RoomTile* t = NamedTile(args)) t->blend = static_cast<uint32_t>(Arg_GetInt32(args, 1));
}
void F_TileSetAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Alpha has a field of its own here; it is not packed into the top byte of the blend as
  // room_tile_add_ext does.
  if (RoomTile* t = NamedTile(args)) t->alpha = Arg_GetFloat(args, 1);
}

void F_TileGetCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameRoom* room = Run_CurrentRoom();
  // No current room counts as no tiles and is not reported.
  ScriptValue_SetReal(result, room ? room->TileCount() : 0);
}

void F_TileGetId(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* room = Run_CurrentRoom();
  // The argument is a position in the tile array and not an id, so a script can walk the tiles
  // from 0 to tile_get_count() - 1. A position is not a lasting name, because sorting the array
  // can move a tile, while the id is stored in the tile and moves with it. A position without a
  // tile gives -1, with no report.
  const RoomTile* t = room ? room->Tile(Arg_GetInt32(args, 0)) : nullptr;
  ScriptValue_SetReal(result, t ? t->id : -1);
}

// The ids of the tiles that pass, in array order; none leaves the result undefined.
template <typename Pass>
void SetIds(ScriptValue* result, Pass pass, bool zeroWhenNone) {
  CGameRoom* room = Run_CurrentRoom();
  // Returns before the result is touched, whatever zeroWhenNone says. The single 0 below therefore
  // appears only when the room has tiles and none of them pass.
  if (!room || room->TileCount() == 0) return;
  // Collected as doubles because the script array is filled from a pointer to doubles and a count.
  std::vector<double> ids;
  for (const RoomTile& t : room->runTiles)
    if (pass(t)) ids.push_back(t.id);
  // With tiles at depths 10, 10 and 20, asking for depth 10 gives two ids, while asking for depth
  // 5 gives an array holding just 0. A script has to expect that entry and not an empty array.
  if (ids.empty() && zeroWhenNone) ids.push_back(0);
  ScriptValue_SetRealArray(result, static_cast<int>(ids.size()), ids.data());
}

void F_TileGetIds(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The body checks the count itself, and a wrong one leaves the result untouched after the
  // report.
  if (argc != 0) {
    RunError_Report("Incorrect argument count", false);
    return;
  }
  SetIds(result, [](const RoomTile&) { return true; }, false);
}

void F_TileGetIdsAtDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Narrowed to float just as tile_add and tile_set_depth narrow their depths. The exact
  // comparison below depends on this: 0.1 as a double differs from 0.1 as a float, so comparing
  // against an unnarrowed value would miss a tile placed at 0.1.
  const float depth = Arg_GetFloat(args, 0);
  SetIds(result, [depth](const RoomTile& t) { return t.depth == depth; }, true);
}

void F_TileAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Set at the start so that every early way out, as well as a failed add, answers -1.
  ScriptValue_SetReal(result, -1);
  const int32_t background = Arg_GetInt32(args, 0);
  // Tested before the room, so an unknown background is reported even when no room is current. A
  // missing room on its own ends quietly with -1.
  if (!BackgroundTable_Exists(background)) {
    RunError_Report("Background does not exist.", false);
    return;
  }
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  // Only the background, region, position and depth come from the script. Scale, blend, alpha and
  // visibility are not set here, so they start with whatever RoomTile and AddTile give them.
  RoomTile t;
  t.background = background;
  t.left = Arg_GetInt32(args, 1);
  t.top = Arg_GetInt32(args, 2);
  t.width = Arg_GetInt32(args, 3);
  t.height = Arg_GetInt32(args, 4);
  t.x = Arg_GetFloat(args, 5);
  t.y = Arg_GetFloat(args, 6);
  t.depth = Arg_GetFloat(args, 7);
  // AddTile answers an array index, while scripts work with ids. The tile is fetched again by that
  // index to read the id, since the local one was never given an id here.
  const RoomTile* added = room->Tile(room->AddTile(t));
  if (added) ScriptValue_SetReal(result, added->id);
}

void F_TileExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* room = Run_CurrentRoom();
  // Uses FindTile directly because NamedTile would report a missing tile, which is an ordinary
  // answer here. Index 0 is a valid tile, so the test is >= 0 and not > 0.
  ScriptValue_SetBool(result, room && room->FindTile(Arg_GetInt32(args, 0)) >= 0);
}

void F_TileDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  // DeleteTile takes an array index, so the id is translated first and a pointer from NamedTile
  // would not do. The index is used at once, before anything can reorder the array.
  const int32_t index = room->FindTile(Arg_GetInt32(args, 0));
  if (index < 0) RunError_Report("Tile does not exist.", false);
  else room->DeleteTile(index);
}

void F_TileLayerHide(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The layer builtins address tiles by depth and not by id, and leave the work to the room.
  // Without a current room they do nothing and report nothing, unlike the builtins that go through
  // NamedTile.
  if (CGameRoom* room = Run_CurrentRoom()) room->HideTileLayer(Arg_GetFloat(args, 0));
}
void F_TileLayerShow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* room = Run_CurrentRoom()) room->ShowTileLayer(Arg_GetFloat(args, 0));
}
void F_TileLayerDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* room = Run_CurrentRoom()) room->DeleteTileLayer(Arg_GetFloat(args, 0));
}
void F_TileLayerShift(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* room = Run_CurrentRoom())
    room->ShiftTileLayer(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
void F_TileLayerFind(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  // FindTileAt gives an index, as FindTile does. A miss becomes a null tile, which keeps the -1
  // set above and is not reported, since finding nothing is a normal outcome of a search.
  const RoomTile* t = room->Tile(room->FindTileAt(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)));
  if (t) ScriptValue_SetReal(result, t->id);
}
void F_TileLayerDeleteAt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Takes the same three floats in the same order as tile_layer_find, but the script is not told
  // whether a tile was there.
  if (CGameRoom* room = Run_CurrentRoom())
    room->DeleteTilesAt(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
void F_TileLayerDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Acts on a whole depth at once, where tile_set_depth changes a single tile.
  if (CGameRoom* room = Run_CurrentRoom()) room->SetTileLayerDepth(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

}  // namespace

// Enters the rows of a local table one by one, from top to bottom, so moving a row changes the
// registration order. Each count covers the tile id or depth as well as the values:
// tile_set_region takes an id and four numbers, so its count is 5. The compiler does not compare a
// count with the indexes its body reads, so the two have to be changed together.
void InitTileFunctions() {
  struct Entry {
    const char* name;
    Body body;
    int count;
    bool pure;
  };
  // Built once and kept; the rows hold only pointers to string literals and functions, besides a
  // number and a flag.
  static const Entry entries[] = {
      {"tile_get_x", F_TileGetX, 1, false},
      {"tile_get_y", F_TileGetY, 1, false},
      {"tile_get_left", F_TileGetLeft, 1, false},
      {"tile_get_top", F_TileGetTop, 1, false},
      {"tile_get_width", F_TileGetWidth, 1, false},
      {"tile_get_height", F_TileGetHeight, 1, false},
      {"tile_get_depth", F_TileGetDepth, 1, false},
      {"tile_get_visible", F_TileGetVisible, 1, false},
      {"tile_get_xscale", F_TileGetXscale, 1, false},
      {"tile_get_yscale", F_TileGetYscale, 1, false},
      {"tile_get_blend", F_TileGetBlend, 1, false},
      {"tile_get_alpha", F_TileGetAlpha, 1, false},
      {"tile_get_background", F_TileGetBackground, 1, false},
      {"tile_set_visible", F_TileSetVisible, 2, false},
      {"tile_set_background", F_TileSetBackground, 2, false},
      {"tile_set_region", F_TileSetRegion, 5, false},
      {"tile_set_position", F_TileSetPosition, 3, false},
      {"tile_set_depth", F_TileSetDepth, 2, false},
      {"tile_set_scale", F_TileSetScale, 3, false},
      {"tile_set_blend", F_TileSetBlend, 2, true},
      {"tile_set_alpha", F_TileSetAlpha, 2, false},
      {"tile_get_count", F_TileGetCount, 0, false},
      {"tile_get_id", F_TileGetId, 1, false},
      {"tile_get_ids", F_TileGetIds, 0, false},
      {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1, false},
      {"tile_add", F_TileAdd, 8, false},
      {"tile_exists", F_TileExists, 1, false},
      {"tile_delete", F_TileDelete, 1, false},
      {"tile_layer_hide", F_TileLayerHide, 1, false},
      {"tile_layer_show", F_TileLayerShow, 1, false},
      {"tile_layer_delete", F_TileLayerDelete, 1, false},
      {"tile_layer_shift", F_TileLayerShift, 3, false},
      {"tile_layer_find", F_TileLayerFind, 3, false},
      {"tile_layer_delete_at", F_TileLayerDeleteAt, 3, false},
      {"tile_layer_depth", F_TileLayerDepth, 2, false},
  };
  for (const Entry& e : entries) BuiltinTable_Add(e.name, e.body, e.count, e.pure);
}
