// Builtins that query and edit room resources.
#include "room/builtins_room.h"

#include <algorithm>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "gamedata/background_table.h"
#include "gamedata/game_data.h"
#include "core/run_error.h"
#include "room/room_table.h"

namespace {

// Lets scripts query and change room resources, each named by a number in the first argument. A
// typical body unpacks its arguments, looks the room up in the room table, and either writes the
// room's fields directly or hands the work to the room or the table. When the lookup gives null, a
// setter does nothing and reports nothing, while adding an instance or a tile answers -1. Scripts
// reach the bodies through the names entered in the table at the end, so the argument indexes a
// body reads have to fit the count entered there.
CGameRoom* RoomArg(ScriptValue* args) { return RoomTable_Get(Arg_GetInt32(args, 0)); }

void F_RoomExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, RoomTable_Exists(Arg_GetInt32(args, 0)));
}

// Serves two script names, room_name and room_get_name, so a change here alters both.
void F_RoomGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, RoomTable_GetName(Arg_GetInt32(args, 0)));
}

void F_RoomSetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The plain setters do not write the result, so a script gets whatever the caller had placed
  // there before the call.
  if (CGameRoom* r = RoomArg(args)) r->width = Arg_GetInt32(args, 1);
}

void F_RoomSetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* r = RoomArg(args)) r->height = Arg_GetInt32(args, 1);
}

void F_RoomSetCaption(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* r = RoomArg(args)) {
    const char* text = Arg_GetString(args, 1);
    // The null test keeps a null pointer out of the assignment; a missing text becomes an empty
    // caption.
    r->caption = text ? text : "";
  }
}

void F_RoomSetPersistent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* r = RoomArg(args)) r->persistent = Arg_GetBool(args, 1);
}

// Only the text is kept: the room's compiled creation code stays as it is.
void F_RoomSetCode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* r = RoomArg(args)) {
    const char* text = Arg_GetString(args, 1);
    r->creationCodeName = text ? text : "";
  }
}

void F_RoomSetBackgroundColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* r = RoomArg(args)) {
    // The colour is stored even when the third argument turns it off, so it is already in place if
    // the colour is switched on later.
    r->colour = Arg_GetInt32(args, 1);
    r->showColour = Arg_GetBool(args, 2);
  }
}

void F_RoomSetBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* r = RoomArg(args);
  int32_t slot = Arg_GetInt32(args, 1);
  // Both tests have to come before the reference below is taken. Slots run from 0 to 7, so -1 or 8
  // leaves the room unchanged, without a report.
  if (!r || slot < 0 || slot > 7) return;
  RoomBackground& b = r->backgrounds[slot];
  b.visible = Arg_GetBool(args, 2);
  b.foreground = Arg_GetBool(args, 3);
  b.index = Arg_GetInt32(args, 4);
  b.x = Arg_GetFloat(args, 5);
  b.y = Arg_GetFloat(args, 6);
  b.tileX = Arg_GetBool(args, 7);
  b.tileY = Arg_GetBool(args, 8);
  b.speedX = Arg_GetFloat(args, 9);
  b.speedY = Arg_GetFloat(args, 10);
  b.alpha = Arg_GetFloat(args, 11);
  // The script has no argument for the scale, so every successful call puts both factors back to 1
  // and drops any scale the slot had before.
  b.scaleX = b.scaleY = 1.0f;
}

void F_RoomSetView(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* r = RoomArg(args);
  int32_t slot = Arg_GetInt32(args, 1);
  if (!r || slot < 0 || slot > 7) return;
  // The view rectangle is read as floats, while the port, borders and speeds are read as whole
  // numbers. The slot's camera is not written here, so the number room_get_camera answers is
  // unaffected.
  RoomView& v = r->views[slot];
  v.visible = Arg_GetBool(args, 2);
  v.viewX = Arg_GetFloat(args, 3);
  v.viewY = Arg_GetFloat(args, 4);
  v.viewWidth = Arg_GetFloat(args, 5);
  v.viewHeight = Arg_GetFloat(args, 6);
  v.portX = Arg_GetInt32(args, 7);
  v.portY = Arg_GetInt32(args, 8);
  v.portWidth = Arg_GetInt32(args, 9);
  v.portHeight = Arg_GetInt32(args, 10);
  v.borderX = Arg_GetInt32(args, 11);
  v.borderY = Arg_GetInt32(args, 12);
  v.speedX = Arg_GetInt32(args, 13);
  v.speedY = Arg_GetInt32(args, 14);
  v.followObject = Arg_GetInt32(args, 15);
}

void F_RoomSetViewEnabled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* r = RoomArg(args)) r->viewsEnabled = Arg_GetBool(args, 1);
}

void F_RoomGetCamera(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* r = RoomArg(args);
  int32_t slot = Arg_GetInt32(args, 1);
  // The room is tested first, so the views are not reached through a null pointer. A missing room
  // and a slot outside 0 to 7 give the same -1.
  ScriptValue_SetReal(result, r && slot >= 0 && slot <= 7 ? r->views[slot].camera : -1.0);
}

void F_RoomAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, RoomTable_Add());
}

void F_RoomDuplicate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, RoomTable_Duplicate(Arg_GetInt32(args, 0)));
}

void F_RoomAssign(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Failure comes back from the table as false and turns into a report; the result is not set in
  // either case.
  if (!RoomTable_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
    RunError_Report("Error assigning a room.", false);
}

void F_RoomInstanceAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* r = RoomArg(args);
  // Unlike the setters, this builtin owes the script a number, so a missing room is answered with
  // -1.
  if (!r) {
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  ScriptValue_SetReal(result, r->AddInstanceData(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetInt32(args, 3)));
}

// Placed instances stay as they are: the room keeps what room_instance_add gave it.
void F_RoomInstanceClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}

// Shared by the plain and the extended tile builtin: arguments 0 to 8 mean the same in both, and
// the caller supplies the scales and the blend. The room is tested before the background, so when
// both are missing the script gets -1 without a report; a missing background alone gives -1 and a
// report.
void AddTile(ScriptValue* result, ScriptValue* args, float scaleX, float scaleY, uint32_t blend) {
  CGameRoom* r = RoomArg(args);
  if (!r) {
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  int32_t background = Arg_GetInt32(args, 1);
  if (!BackgroundTable_Exists(background)) {
    RunError_Report("Background does not exist.", false);
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  int32_t id = r->AddTileData(background, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                              Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7),
                              Arg_GetInt32(args, 8), scaleX, scaleY, blend);
  ScriptValue_SetReal(result, id);
}

void F_RoomTileAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Unit scale and a blend with all bits set, the same blend the extended form works out for an
  // alpha of 1.
  AddTile(result, args, 1.0f, 1.0f, 0xFFFFFFFFu);
}

void F_RoomTileAddExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The clamp has to come before the conversion below: an alpha of 2 would give 510, whose ninth
  // bit is lost in the shift, and converting a negative float to unsigned is undefined.
  float alpha = std::clamp(Arg_GetFloat(args, 11), 0.0f, 1.0f);
  // Alpha fills the top byte and the lower 24 bits stay set. The cast drops the fraction: 0.5
  // gives 127.5, then 127, so the blend is 0x7FFFFFFF.
  uint32_t blend = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0xFFFFFFu;
  AddTile(result, args, Arg_GetFloat(args, 9), Arg_GetFloat(args, 10), blend);
}

void F_RoomTileClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameRoom* r = RoomArg(args)) r->ClearTileData();
}

}  // namespace

// Names, existence checks and getters are entered without the flag; every other name with it.
void RegisterRoomBuiltins() {
  BuiltinTable_Add("room_name", F_RoomGetName, 1, false);
  BuiltinTable_Add("room_exists", F_RoomExists, 1, false);
  BuiltinTable_Add("room_get_name", F_RoomGetName, 1, false);
  BuiltinTable_Add("room_set_width", F_RoomSetWidth, 2, true);
  BuiltinTable_Add("room_set_height", F_RoomSetHeight, 2, true);
  BuiltinTable_Add("room_set_caption", F_RoomSetCaption, 2, true);
  BuiltinTable_Add("room_set_persistent", F_RoomSetPersistent, 2, true);
  BuiltinTable_Add("room_set_code", F_RoomSetCode, 2, true);
  // Both spellings lead to the same body.
  BuiltinTable_Add("room_set_background_color", F_RoomSetBackgroundColour, 3, true);
  BuiltinTable_Add("room_set_background_colour", F_RoomSetBackgroundColour, 3, true);
  BuiltinTable_Add("room_set_background", F_RoomSetBackground, 12, true);
  // The body reads indexes 0 to 15, hence sixteen arguments. A field added to the view setter
  // needs this count raised with it.
  BuiltinTable_Add("room_set_view", F_RoomSetView, 16, true);
  BuiltinTable_Add("room_set_view_enabled", F_RoomSetViewEnabled, 2, true);
  BuiltinTable_Add("room_add", F_RoomAdd, 0, true);
  BuiltinTable_Add("room_duplicate", F_RoomDuplicate, 1, true);
  BuiltinTable_Add("room_assign", F_RoomAssign, 2, true);
  BuiltinTable_Add("room_instance_add", F_RoomInstanceAdd, 4, true);
  BuiltinTable_Add("room_instance_clear", F_RoomInstanceClear, 1, true);
  BuiltinTable_Add("room_tile_add", F_RoomTileAdd, 9, true);
  BuiltinTable_Add("room_tile_add_ext", F_RoomTileAddExt, 12, true);
  BuiltinTable_Add("room_tile_clear", F_RoomTileClear, 1, true);
  // The format is tested once, during registration, so the game data has to be filled in before
  // this function runs.
  if (g_GameData.newFormat) BuiltinTable_Add("room_get_camera", F_RoomGetCamera, 2, true);
}
