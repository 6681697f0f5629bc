/*
 * Backs the variables for the current room's colour, its background slots and its views, along
 * with the application surface id. An access looks up the current room, picks a slot by index and
 * reads or writes one field directly, so a change is in the room's data at once. Without a room,
 * those getters answer 0 and the setters do nothing yet still return true. Most accessor pairs are
 * generated by SLOT_FIELD, whose last argument decides how a script's number is converted.
 */
#include "main/builtin_vars_room_display.h"

#include <cmath>

#include "gamedata/background_table.h"
#include "graphics/room_draw.h"
#include "graphics/surfaces.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "value/value_convert.h"

namespace {

bool Answer(ScriptValue* out, double v) {
  ScriptValue_SetReal(out, v);
  return true;
}

double Real(ScriptValue* v) { return ScriptValue_ToReal(v); }
// Narrowing to float means a value may read back slightly changed: 16777217 comes back as
// 16777216.
float Single(ScriptValue* v) { return static_cast<float>(Real(v)); }
// Nearest integer, halves to the even neighbour.
int32_t Rounded(ScriptValue* v) { return Real_TruncInt32(std::nearbyint(Real(v))); }
bool Switch(ScriptValue* v) { return std::nearbyint(Real(v)) > 0.5; }

// Colours keep all 32 bits, so a value above the signed range must not clamp.
uint32_t RoundedColour(ScriptValue* v) {
  const double r = std::nearbyint(Real(v));
  // NaN and the infinities have no integer form, and converting them would be undefined behaviour,
  // so they become 0.
  if (!std::isfinite(r)) return 0;
  // fmod brings the number within 32 bits of magnitude, and the step through int64_t lets
  // negatives wrap, which a direct cast from double to unsigned doesn't define. So -1 becomes
  // 4294967295, and 4294967296 becomes 0.
  return static_cast<uint32_t>(static_cast<int64_t>(std::fmod(r, 4294967296.0)));
}

// An index outside 0 to 7 falls back to slot 0, so writing to slot 8 or -1 changes slot 0 instead
// of failing. The room's background and view arrays must hold at least eight entries for this to
// stay in bounds.
int Slot(int32_t index) { return index >= 0 && index < 8 ? index : 0; }

CGameRoom* Room() { return Run_CurrentRoom(); }
RoomBackground* Background(int32_t index) { return Room() ? &Room()->backgrounds[Slot(index)] : nullptr; }
RoomView* View(int32_t index) { return Room() ? &Room()->views[Slot(index)] : nullptr; }

const CGameBackground* BackgroundResource(int32_t index) {
  const RoomBackground* b = Background(index);
  // Null has two causes: no current room, or a slot whose index names no existing background. The
  // size getters answer 0 for both.
  return b && BackgroundTable_Exists(b->index) ? BackgroundTable_Get(b->index) : nullptr;
}

}  // namespace

bool Get_BackgroundColour(CInstance*, int32_t, ScriptValue* out) {
  // The cast to unsigned keeps a colour with its top bit set positive: 0xFF000000 reads as
  // 4278190080, not -16777216.
  return Answer(out, Room() ? static_cast<uint32_t>(Room()->colour) : 0);
}
bool SV_BackgroundColour(CInstance*, int32_t, ScriptValue* value) {
  if (Room()) Room()->colour = static_cast<int32_t>(RoundedColour(value));
  return true;
}
bool Get_BackgroundShowColour(CInstance*, int32_t, ScriptValue* out) {
  return Answer(out, Room() && Room()->showColour ? 1 : 0);
}
bool SV_BackgroundShowColour(CInstance*, int32_t, ScriptValue* value) {
  if (Room()) Room()->showColour = Switch(value);
  return true;
}
bool Get_ViewEnabled(CInstance*, int32_t, ScriptValue* out) { return Answer(out, Room() && Room()->viewsEnabled); }
bool SV_ViewEnabled(CInstance*, int32_t, ScriptValue* value) {
  if (Room()) Room()->viewsEnabled = Switch(value);
  return true;
}
bool Get_ViewCurrent(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_RoomDraw.viewCurrent); }

// Gives the size of the background resource itself; the slot's scale isn't applied.
bool Get_BackgroundWidth(CInstance*, int32_t index, ScriptValue* out) {
  const CGameBackground* b = BackgroundResource(index);
  return Answer(out, b ? b->GetWidth() : 0);
}
bool Get_BackgroundHeight(CInstance*, int32_t index, ScriptValue* out) {
  const CGameBackground* b = BackgroundResource(index);
  return Answer(out, b ? b->GetHeight() : 0);
}

// One slot field: the getter answers it as a real, the setter stores the converted value.
#define SLOT_FIELD(Name, Slot, field, Convert)                          \
  bool Get_##Name(CInstance*, int32_t index, ScriptValue* out) {        \
    auto* s = Slot(index);                                              \
    return Answer(out, s ? static_cast<double>(s->field) : 0);          \
  }                                                                     \
  bool SV_##Name(CInstance*, int32_t index, ScriptValue* value) {       \
    if (auto* s = Slot(index)) s->field = Convert(value);               \
    return true;                                                        \
  }

// The converter sets what a field can hold. A background speed of 0.5 goes through Single and
// stays 0.5, while a view speed of 0.5 goes through Rounded and becomes 0. Setting ViewXport at
// index 9 to 2.5 stores 2 in view 0.
SLOT_FIELD(BackgroundVisible, Background, visible, Switch)
SLOT_FIELD(BackgroundForeground, Background, foreground, Switch)
SLOT_FIELD(BackgroundIndex, Background, index, Rounded)
SLOT_FIELD(BackgroundX, Background, x, Single)
SLOT_FIELD(BackgroundY, Background, y, Single)
SLOT_FIELD(BackgroundHtiled, Background, tileX, Switch)
SLOT_FIELD(BackgroundVtiled, Background, tileY, Switch)
SLOT_FIELD(BackgroundXscale, Background, scaleX, Single)
SLOT_FIELD(BackgroundYscale, Background, scaleY, Single)
SLOT_FIELD(BackgroundHspeed, Background, speedX, Single)
SLOT_FIELD(BackgroundVspeed, Background, speedY, Single)
SLOT_FIELD(BackgroundBlend, Background, blend, RoundedColour)
SLOT_FIELD(BackgroundAlpha, Background, alpha, Single)
SLOT_FIELD(ViewVisible, View, visible, Switch)
SLOT_FIELD(ViewXview, View, viewX, Single)
SLOT_FIELD(ViewYview, View, viewY, Single)
SLOT_FIELD(ViewWview, View, viewWidth, Single)
SLOT_FIELD(ViewHview, View, viewHeight, Single)
SLOT_FIELD(ViewXport, View, portX, Rounded)
SLOT_FIELD(ViewYport, View, portY, Rounded)
SLOT_FIELD(ViewWport, View, portWidth, Rounded)
SLOT_FIELD(ViewHport, View, portHeight, Rounded)
SLOT_FIELD(ViewAngle, View, angle, Single)
SLOT_FIELD(ViewHborder, View, borderX, Rounded)
SLOT_FIELD(ViewVborder, View, borderY, Rounded)
SLOT_FIELD(ViewHspeed, View, speedX, Rounded)
SLOT_FIELD(ViewVspeed, View, speedY, Rounded)
SLOT_FIELD(ViewObject, View, followObject, Rounded)
SLOT_FIELD(ViewSurfaceId, View, surface, Rounded)
SLOT_FIELD(ViewCamera, View, camera, Rounded)

bool Get_ApplicationSurface(CInstance*, int32_t, ScriptValue* out) { return Answer(out, g_AppSurface.id); }
