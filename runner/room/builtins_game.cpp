/*
 * Gives scripts control over the game as a whole: changing rooms, ending, restarting, saving,
 * loading and sleeping. Most handlers are thin and leave the work to the room, save and timing
 * functions; the lookups of neighbouring rooms only answer a number and change nothing. Compiled
 * code can end the game through a plain function as well, which makes the same request as the
 * builtin.
 */
#include "room/builtins_game.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/timing.h"
#include "room/game_save.h"
#include "room/instance_commands.h"
#include "room/room_table.h"

void F_GameEnd() { Game_RequestEnd(); }

namespace {

void F_RoomGoto(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_Goto(Arg_GetInt32(args, 0));
}
void F_RoomGotoPrevious(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_GotoPrevious();
}
void F_RoomGotoNext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_GotoNext();
}

// Asks for the neighbour in room order without going there. An unknown room and the first room
// both answer -1, and the existence test comes first so that the order functions see only known
// rooms.
void F_RoomPrevious(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t room = Arg_GetInt32(args, 0);
  ScriptValue_SetReal(result, RoomTable_Exists(room) && room != RoomOrder_First() ? RoomOrder_Previous(room) : -1);
}

// The counterpart at the other end of the order: here it is the last room that answers -1.
void F_RoomNext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t room = Arg_GetInt32(args, 0);
  ScriptValue_SetReal(result, RoomTable_Exists(room) && room != RoomOrder_Last() ? RoomOrder_Next(room) : -1);
}

void F_RoomRestart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_Restart();
}
void F_GameEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Game_RequestEnd();
}
void F_GameRestart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Game_Restart();
}

void F_GameLoad(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Game_Load(Arg_GetString(args, 0));
}
void F_GameSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GameSave_ToFile(Arg_GetString(args, 0));
}
void F_GameSaveBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GameSave_ToBuffer(Arg_GetInt32(args, 0));
}
void F_GameLoadBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Game_QueueLoad(Arg_GetInt32(args, 0));
}

// The transition stubs read no arguments and answer the constant -1.
void F_TransitionDefine(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
}
void F_TransitionExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
}

void F_Sleep(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The argument is in milliseconds. It is widened before the multiplication because 3000000 ms
  // gives 3000000000 microseconds, more than an int32_t can hold.
  Timing_SleepMicroseconds(static_cast<int64_t>(Arg_GetInt32(args, 0)) * 1000);
}

}  // namespace

void RegisterGameBuiltins() {
  BuiltinTable_Add("room_goto", F_RoomGoto, 1, false);
  BuiltinTable_Add("room_goto_previous", F_RoomGotoPrevious, 0, false);
  BuiltinTable_Add("room_goto_next", F_RoomGotoNext, 0, false);
  BuiltinTable_Add("room_previous", F_RoomPrevious, 1, false);
  BuiltinTable_Add("room_next", F_RoomNext, 1, false);
  BuiltinTable_Add("room_restart", F_RoomRestart, 0, false);
  // F_GameEnd names two functions here, the plain one and the script handler; the parameter type
  // of BuiltinTable_Add selects the handler.
  BuiltinTable_Add("game_end", F_GameEnd, 0, false);
  BuiltinTable_Add("game_restart", F_GameRestart, 0, false);
  BuiltinTable_Add("game_load", F_GameLoad, 1, false);
  BuiltinTable_Add("game_save", F_GameSave, 1, false);
  BuiltinTable_Add("game_save_buffer", F_GameSaveBuffer, 1, false);
  BuiltinTable_Add("game_load_buffer", F_GameLoadBuffer, 1, false);
  BuiltinTable_Add("transition_define", F_TransitionDefine, 2, true);
  BuiltinTable_Add("transition_exists", F_TransitionExists, 1, true);
  BuiltinTable_Add("sleep", F_Sleep, 1, false);
}
