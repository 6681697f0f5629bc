// The current room's background colour, its eight background slots and its eight views as
// built-in variables. They read and write the room's own fields, which the room drawing reads
// on the next frame. An array index outside 0..7 (or none) means slot 0. Without a current
// room the getters answer 0 and the setters store nothing.
#pragma once
#include <cstdint>
#include "value/script_value.h"

class CInstance;

#define DW_ROOM_DISPLAY_VAR(name)                                       \
  bool Get_##name(CInstance* self, int32_t index, ScriptValue* out); \
  bool SV_##name(CInstance* self, int32_t index, ScriptValue* value);
#define DW_ROOM_DISPLAY_READONLY(name) bool Get_##name(CInstance* self, int32_t index, ScriptValue* out);

DW_ROOM_DISPLAY_VAR(BackgroundColour)
DW_ROOM_DISPLAY_VAR(BackgroundShowColour)
DW_ROOM_DISPLAY_VAR(BackgroundVisible)
DW_ROOM_DISPLAY_VAR(BackgroundForeground)
DW_ROOM_DISPLAY_VAR(BackgroundIndex)
DW_ROOM_DISPLAY_VAR(BackgroundX)
DW_ROOM_DISPLAY_VAR(BackgroundY)
DW_ROOM_DISPLAY_READONLY(BackgroundWidth)
DW_ROOM_DISPLAY_READONLY(BackgroundHeight)
DW_ROOM_DISPLAY_VAR(BackgroundHtiled)
DW_ROOM_DISPLAY_VAR(BackgroundVtiled)
DW_ROOM_DISPLAY_VAR(BackgroundXscale)
DW_ROOM_DISPLAY_VAR(BackgroundYscale)
DW_ROOM_DISPLAY_VAR(BackgroundHspeed)
DW_ROOM_DISPLAY_VAR(BackgroundVspeed)
DW_ROOM_DISPLAY_VAR(BackgroundBlend)
DW_ROOM_DISPLAY_VAR(BackgroundAlpha)
DW_ROOM_DISPLAY_VAR(ViewEnabled)
DW_ROOM_DISPLAY_READONLY(ViewCurrent)
DW_ROOM_DISPLAY_VAR(ViewVisible)
DW_ROOM_DISPLAY_VAR(ViewXview)
DW_ROOM_DISPLAY_VAR(ViewYview)
DW_ROOM_DISPLAY_VAR(ViewWview)
DW_ROOM_DISPLAY_VAR(ViewHview)
DW_ROOM_DISPLAY_VAR(ViewXport)
DW_ROOM_DISPLAY_VAR(ViewYport)
DW_ROOM_DISPLAY_VAR(ViewWport)
DW_ROOM_DISPLAY_VAR(ViewHport)
DW_ROOM_DISPLAY_VAR(ViewAngle)
DW_ROOM_DISPLAY_VAR(ViewHborder)
DW_ROOM_DISPLAY_VAR(ViewVborder)
DW_ROOM_DISPLAY_VAR(ViewHspeed)
DW_ROOM_DISPLAY_VAR(ViewVspeed)
DW_ROOM_DISPLAY_VAR(ViewObject)
DW_ROOM_DISPLAY_VAR(ViewSurfaceId)
DW_ROOM_DISPLAY_VAR(ViewCamera)

// The application surface's id: the runner's "no surface" until the first frame creates it.
DW_ROOM_DISPLAY_READONLY(ApplicationSurface)

#undef DW_ROOM_DISPLAY_VAR
#undef DW_ROOM_DISPLAY_READONLY
