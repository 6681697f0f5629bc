/*
 * Backs the built-in variables that belong to the whole game rather than to one instance: room
 * settings, score and captions, mouse and keyboard, clock, current event and last error. Getters
 * write their result into `out`, mostly through Answer, Text or Shared, and setters convert the
 * script's value before storing it or handing it on. Much of the state sits in g_Run, in
 * g_GameData and in the current room; with no current room, room fields read as 0 or empty text
 * and writes to them do nothing. A return of true means the access was handled, and SV_room_speed
 * alone can return false. The index parameter matters just to Get_instance_id.
 */
#include "main/builtin_vars_global.h"

#include <cmath>
#include <string>

#include "gamedata/game_data.h"
#include "room/input_events.h"
#include "input/input_state.h"
#include "room/input_events.h"
#include "input/input_state.h"
#include "io/async_event.h"
#include "io/load_save.h"
#include "io/shell.h"
#include "core/console.h"
#include "core/date_time.h"
#include "core/frame_clock.h"
#include "core/memory_manager.h"
#include "main/platform_process.h"
#include "core/run_error.h"
#include "room/run_state.h"
#include "core/timing.h"
#include "core/wall_clock.h"
#include "core/run_error.h"
#include "room/run_state.h"
#include "core/timing.h"
#include "object/instance.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "room/instance_commands.h"
#include "room/room_table.h"
#include "value/utf8.h"
#include "value/value_convert.h"

namespace {

// The trip through double is exact for every 32-bit integer, so ids and counts lose nothing on the
// way to the script.
bool Answer(ScriptValue* out, double v) {
  ScriptValue_SetReal(out, v);
  return true;
}

bool Text(ScriptValue* out, const char* text) {
  ScriptValue_SetString(out, text);
  return true;
}

// A string value that shares the stored text; no text gives a string without text.
bool Shared(ScriptValue* out, RefString* s) {
  if (!s) return Text(out, nullptr);
  // The count goes up before the release because `out` may already hold the last reference to this
  // same text; releasing first could free it.
  ++s->refCount;
  ScriptValue_Release(out);
  out->str = s;
  out->flags = 0;
  out->kind = KIND_STRING;
  return true;
}

// Takes a new reference to a string value's text; other values leave the caption as it is.
void StoreShared(RefString** slot, ScriptValue* value) {
  if (value->Kind() != KIND_STRING) return;
  RefString* s = value->str;
  // The new reference is taken before the old one is dropped, so assigning a caption its own text
  // can't free it in between. A string value without text passes the kind check and leaves the
  // slot null.
  if (s) ++s->refCount;
  if (*slot) RefString_Release(*slot);
  *slot = s;
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Rounded(ScriptValue* v) { return Real_TruncInt32(std::nearbyint(ScriptValue_ToReal(v))); }
// Rounding comes first, so 0.5 goes to 0 and is false, while 0.6 goes to 1 and is true. Negative
// numbers are false.
bool Switch(ScriptValue* v) { return std::nearbyint(ScriptValue_ToReal(v)) > 0.5; }
// The value's payload read as a real, whatever its kind.
double PayloadReal(const ScriptValue* v) { return v->real; }

// Takes a fresh clock reading on each call, so a script that reads the hour and then the minute
// can straddle a change: at 9:59 turning 10:00 it may see 9 and 0.
bool NowPart(ScriptValue* out, int which) {
  const SysCalendarTime t = Date_GetNowStruct();
  // The getters for the date and time pass fixed positions into this list, from 0 for the year to
  // 6 for the second, so reordering it means renumbering them.
  const int parts[7] = {t.year, t.month, t.day, t.weekday, t.hour, t.minute, t.second};
  return Answer(out, parts[which]);
}

// Null while no room is current, which is why callers test it before touching a field.
CGameRoom* Room() { return Run_CurrentRoom(); }

}  // namespace

bool Get_debug_mode(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_GameData.debugFlag ? 0 : 1); }

// Sets all bits of the pointer, which keeps it distinct from the zero that Get_pointer_null
// answers under the same kind.
bool Get_pointer_invalid(CInstance*, int32_t, ScriptValue* out) {
  // Whatever `out` held is released before the fields are overwritten; afterwards its old text
  // could no longer be reached to drop the reference.
  ScriptValue_Release(out);
  out->ptr = reinterpret_cast<void*>(~uintptr_t{0});
  out->flags = 0;
  out->kind = KIND_PTR;
  return true;
}

bool Get_pointer_null(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_Release(out);
  out->i64 = 0;
  out->flags = 0;
  out->kind = KIND_PTR;
  return true;
}

bool Get_undefined(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_Release(out);
  ScriptValue_InitUndefined(out);
  return true;
}

// Has the same zero payload as Get_pointer_null; the kind alone tells the two apart.
bool Get_null(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_Release(out);
  out->i64 = 0;
  out->flags = 0;
  out->kind = KIND_NULL;
  return true;
}

bool Get_webgl_enabled(CInstance*, int32_t, ScriptValue* out) { return Answer(out, 1); }
bool Get_secure_mode(CInstance*, int32_t, ScriptValue* out) { return Answer(out, 0); }
bool Get_game_guid(CInstance*, int32_t, ScriptValue* out) { return Text(out, nullptr); }
bool Get_transition_steps(CInstance*, int32_t, ScriptValue* out) { return Answer(out, 0); }
// Accepts and drops the value, so the variable still reads 0 afterwards and the write counts as
// handled.
bool SV_transition_steps(CInstance*, int32_t, ScriptValue*) { return true; }

bool Get_room(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.currentRoomIndex); }

// Leaves g_Run.currentRoomIndex alone and passes the request to Room_Goto, so don't expect this
// setter itself to update what Get_room reads.
bool SV_room(CInstance*, int32_t, ScriptValue* value) {
  Room_Goto(Real_TruncInt32(std::nearbyint(PayloadReal(value))));
  return true;
}

bool Get_room_first(CInstance*, int32_t, ScriptValue* out) { return Answer(out, RoomOrder_First()); }
bool Get_room_last(CInstance*, int32_t, ScriptValue* out) { return Answer(out, RoomOrder_Last()); }
bool Get_transition_kind(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.transitionKind); }

// Ignores the value: every write, even of 0, logs the message and resets the kind to 0.
bool SV_transition_kind(CInstance*, int32_t, ScriptValue*) {
  MainLog("BUG: Room transitions don't function well - setting to 0 - "
          "look at Variable_BuiltIn SV_TransitionKind() .\n");
  g_Run.transitionKind = 0;
  return true;
}

bool Get_room_width(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Room() ? Room()->width : 0); }
bool Get_room_height(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Room() ? Room()->height : 0); }

bool SV_room_width(CInstance*, int32_t, ScriptValue* value) {
  if (Room()) Room()->width = Rounded(value);
  return true;
}

bool SV_room_height(CInstance*, int32_t, ScriptValue* value) {
  if (Room()) Room()->height = Rounded(value);
  return true;
}

bool Get_room_caption(CInstance*, int32_t, ScriptValue* out) {
  return Text(out, Room() ? Room()->caption.c_str() : "");
}

bool SV_room_caption(CInstance*, int32_t, ScriptValue* value) {
  if (!Room()) return true;
  // A value that isn't a string ends up clearing the room caption, unlike the score, lives and
  // health captions, which StoreShared leaves alone in that case.
  const char* text = value->Kind() == KIND_STRING ? ScriptValue_GetText(value) : nullptr;
  Room()->caption = text ? text : "";
  return true;
}

bool Get_room_speed(CInstance*, int32_t, ScriptValue* out) {
  // With newFormat set, the speed belongs to the game clock and is there even without a room;
  // otherwise it is a field of the current room. The setter makes the same choice, so the two must
  // change together.
  if (g_GameData.newFormat) return Answer(out, g_GameClock.GetFps());
  return Answer(out, Room() ? Room()->speed : 0);
}

bool SV_room_speed(CInstance*, int32_t, ScriptValue* value) {
  const double real = ScriptValue_ToReal(value);
  // The test uses the rounded value, so 0.5 rounds to 0 and is refused. A refusal reports the
  // error, returns false and leaves the old speed in place.
  if (std::nearbyint(real) <= 0) {
    RunError_Report("Trying to set the room speed to a value <= 0.", false);
    return false;
  }
  if (g_GameData.newFormat) g_GameClock.SetFps(real);
  else if (Room()) Room()->speed = Real_TruncInt32(real);
  return true;
}

bool Get_room_persistent(CInstance*, int32_t, ScriptValue* out) {
  return Answer(out, Room() && Room()->persistent ? 1 : 0);
}

bool SV_room_persistent(CInstance*, int32_t, ScriptValue* value) {
  if (Room()) Room()->persistent = Switch(value);
  return true;
}

bool Get_instance_count(CInstance*, int32_t, ScriptValue* out) {
  return Answer(out, Room() ? Room()->active.count : 0);
}

// Walks the active list from its head along depth_next, so the index is a position in that list
// and can shift as the list changes. With three instances, index 2 gives the third and index 3
// runs off the end to -4; a negative index or no room gives -4 too. Each read costs a walk, which
// makes a script loop over all instances quadratic.
bool Get_instance_id(CInstance*, int32_t index, ScriptValue* out) {
  int32_t i = 0;
  if (Room() && index >= 0)
    for (CInstance* in = Room()->active.first; in; in = in->depth_next, ++i)
      if (i == index) return Answer(out, in->id);
  return Answer(out, -4);
}

bool Get_score(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.score); }
bool Get_lives(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.lives); }
bool Get_health(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.health); }

bool SV_score(CInstance*, int32_t, ScriptValue* value) {
  g_Run.score = Rounded(value);
  return true;
}

bool SV_lives(CInstance*, int32_t, ScriptValue* value) {
  const int32_t before = g_Run.lives;
  g_Run.lives = Rounded(value);
  // Fires just on the step from above zero to below one: 1 to 0 fires, 3 to 2 and 0 to -1 don't.
  // The new count is stored first, so event code reads it and may assign lives again; setting it
  // to 0 once more doesn't fire the event a second time.
  if (before > 0 && g_Run.lives < 1) PerformEventAll(EV_OTHER, EV_OTHER_NO_MORE_LIVES);
  return true;
}

bool SV_health(CInstance*, int32_t, ScriptValue* value) {
  const double before = g_Run.health;
  // Health keeps its fraction, unlike lives. Going from 5 to 0.4 leaves 0.4 and raises no event,
  // whereas lives would round 0.4 to 0 and raise theirs.
  g_Run.health = ScriptValue_ToReal(value);
  if (before > 0 && g_Run.health <= 0) PerformEventAll(EV_OTHER, EV_OTHER_NO_MORE_HEALTH);
  return true;
}

bool Get_show_score(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.showScore ? 1 : 0); }
bool Get_show_lives(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.showLives ? 1 : 0); }
bool Get_show_health(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.showHealth ? 1 : 0); }

bool SV_show_score(CInstance*, int32_t, ScriptValue* value) {
  g_Run.captionChanged = true;
  g_Run.showScore = Switch(value);
  return true;
}

bool SV_show_lives(CInstance*, int32_t, ScriptValue* value) {
  g_Run.showLives = Switch(value);
  return true;
}

bool SV_show_health(CInstance*, int32_t, ScriptValue* value) {
  g_Run.showHealth = Switch(value);
  return true;
}

bool Get_caption_score(CInstance*, int32_t, ScriptValue* out) { return Shared(out, g_Run.captionScore); }
bool Get_caption_lives(CInstance*, int32_t, ScriptValue* out) { return Shared(out, g_Run.captionLives); }
bool Get_caption_health(CInstance*, int32_t, ScriptValue* out) { return Shared(out, g_Run.captionHealth); }

bool SV_caption_score(CInstance*, int32_t, ScriptValue* value) {
  StoreShared(&g_Run.captionScore, value);
  return true;
}

bool SV_caption_lives(CInstance*, int32_t, ScriptValue* value) {
  StoreShared(&g_Run.captionLives, value);
  return true;
}

bool SV_caption_health(CInstance*, int32_t, ScriptValue* value) {
  StoreShared(&g_Run.captionHealth, value);
  return true;
}

bool Get_cursor_sprite(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.cursorSprite); }

bool SV_cursor_sprite(CInstance*, int32_t, ScriptValue* value) {
  g_Run.cursorSprite = Rounded(value);
  return true;
}

bool Get_game_id(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_GameData.gameId); }
bool Get_game_display_name(CInstance*, int32_t, ScriptValue* out) { return Text(out, g_GameData.displayName.c_str()); }
bool Get_game_project_name(CInstance*, int32_t, ScriptValue* out) { return Text(out, g_GameData.gameName.c_str()); }
bool Get_game_save_id(CInstance*, int32_t, ScriptValue* out) { return Text(out, Platform_GetSaveFolder()); }
bool Get_working_directory(CInstance*, int32_t, ScriptValue* out) { return Text(out, LoadSave_GetWorkingDirectory()); }

bool Get_temp_directory(CInstance*, int32_t, ScriptValue* out) { return Text(out, File_GetCachedTempDirectory()); }

bool Get_program_directory(CInstance*, int32_t, ScriptValue* out) {
  std::string path = Platform_GetExePath();
  // Cuts at the last slash and drops the slash itself: /opt/game/runner gives /opt/game. A path
  // without a slash gives empty text, as does a program directly under the root.
  const size_t cut = path.rfind('/');
  path = cut == std::string::npos ? std::string() : path.substr(0, cut);
  return Text(out, path.c_str());
}

bool Get_mouse_x(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Input_MouseRoomX()); }
bool Get_mouse_y(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Input_MouseRoomY()); }
bool Get_mouse_button(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Input_GetMouseButton(0)); }
bool Get_mouse_lastbutton(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Input_GetLastMouseButton(0)); }

bool SV_mouse_button(CInstance*, int32_t, ScriptValue* value) {
  Input_SetMouseButton(Rounded(value), 0);
  return true;
}

bool SV_mouse_lastbutton(CInstance*, int32_t, ScriptValue* value) {
  Input_SetLastMouseButton(Rounded(value), 0);
  return true;
}

bool Get_keyboard_key(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Input_GetKey()); }
bool Get_keyboard_lastkey(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Input_GetLastKey()); }

bool SV_keyboard_key(CInstance*, int32_t, ScriptValue* value) {
  Input_SetKey(Rounded(value));
  return true;
}

bool SV_keyboard_lastkey(CInstance*, int32_t, ScriptValue* value) {
  Input_SetLastKey(Rounded(value));
  return true;
}

bool Get_keyboard_lastchar(CInstance*, int32_t, ScriptValue* out) {
  char text[4] = {};
  char* cursor = text;
  // Code 0 skips the encoder, so the cursor stays at the start and the result is empty text.
  if (Input_GetLastChar() != 0) UTF8_EncodeChar(&cursor, Input_GetLastChar());
  *cursor = '\0';
  return Text(out, text);
}

bool SV_keyboard_lastchar(CInstance*, int32_t, ScriptValue* value) {
  const char* text = value->Kind() == KIND_STRING ? ScriptValue_GetText(value) : nullptr;
  // Empty text and other kinds keep the previous character. The cast stops a byte above 127 from
  // turning negative where char is signed: 0xC3 goes in as 195, not -61.
  if (text && *text) Input_SetLastChar(static_cast<uint8_t>(text[0]));
  return true;
}

bool Get_keyboard_string(CInstance*, int32_t, ScriptValue* out) { return Text(out, Input_GetKeyboardString()); }

bool SV_keyboard_string(CInstance*, int32_t, ScriptValue* value) {
  // A value of another kind is passed on as a null pointer, not skipped as in SV_error_last.
  Input_SetKeyboardString(value->Kind() == KIND_STRING ? ScriptValue_GetText(value) : nullptr);
  return true;
}

bool Get_fps(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_Run.fps); }

bool Get_fps_real(CInstance*, int32_t, ScriptValue* out) {
  // The floor of 1 avoids dividing by zero when no work time has been measured. The time counts in
  // microseconds: 4000 gives 250 frames per second, and the highest possible answer is 1000000.
  const int64_t work = g_Run.frameWork > 0 ? g_Run.frameWork : 1;
  return Answer(out, static_cast<float>(1000000.0 / static_cast<double>(work)));
}

bool Get_current_time(CInstance*, int32_t, ScriptValue* out) {
  // The integer division drops the part below a millisecond before the conversion: 1999
  // microseconds read as 1.
  return Answer(out, static_cast<double>(Timing_GetMicroseconds() / 1000));
}

bool Get_current_year(CInstance*, int32_t, ScriptValue* out) { return NowPart(out, 0); }
bool Get_current_month(CInstance*, int32_t, ScriptValue* out) { return NowPart(out, 1); }
bool Get_current_day(CInstance*, int32_t, ScriptValue* out) { return NowPart(out, 2); }
bool Get_current_weekday(CInstance*, int32_t, ScriptValue* out) { return NowPart(out, 3); }
bool Get_current_hour(CInstance*, int32_t, ScriptValue* out) { return NowPart(out, 4); }
bool Get_current_minute(CInstance*, int32_t, ScriptValue* out) { return NowPart(out, 5); }
bool Get_current_second(CInstance*, int32_t, ScriptValue* out) { return NowPart(out, 6); }

// Answers a 64-bit integer value, not a real as the other numeric getters here do.
bool Get_delta_time(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_Release(out);
  ScriptValue_InitInt64(out, g_Run.stepLength);
  return true;
}

bool Get_event_type(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_CurrentEvent.type); }
bool Get_event_number(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_CurrentEvent.subtype); }
bool Get_event_object(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_CurrentEvent.objectIndex); }
bool Get_event_action(CInstance*, int32_t, ScriptValue* out) { return Answer(out, 0); }

bool Get_error_occurred(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_ErrorOccurred ? 1 : 0); }

bool SV_error_occurred(CInstance*, int32_t, ScriptValue* value) {
  // The limit is inclusive, so 0.5 counts as true here although Switch makes it false.
  g_ErrorOccurred = PayloadReal(value) >= 0.5;
  return true;
}

bool Get_error_last(CInstance*, int32_t, ScriptValue* out) { return Text(out, RunError_LastText()); }

bool SV_error_last(CInstance*, int32_t, ScriptValue* value) {
  // Other kinds leave the stored error text as it was, and the write still counts as handled.
  if (value->Kind() == KIND_STRING) RunError_SetLastText(ScriptValue_GetText(value));
  return true;
}

bool Get_async_load(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_AsyncLoad); }
