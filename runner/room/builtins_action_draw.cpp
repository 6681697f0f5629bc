// The action builtins that draw, run the action particle system, and reach the window and the
// shell. Drawing actions honour the relative switch on every point they are given.
// The particle actions call the particle builtins' bodies by name through Action_Forward.
#include <cstdint>
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "font/text_layout.h"
#include "gamedata/background_table.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_colour.h"
#include "graphics/screen_save.h"
#include "graphics/shapes.h"
#include "graphics/window_screen.h"
#include "io/shell.h"
#include "object/instance.h"
#include "particle/particle_effects.h"
#include "room/builtins_action_bodies.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "core/memory_manager.h"
#include "value/text_format.h"
#include "value/value_convert.h"
#include "variable/builtin_vars_argument.h"

namespace {

// The switch is read on each call, so one action can shift several points alike. With self->x at
// 100, an x of 20 gives 120 when the switch is on and 20 when it is off. Without an instance there
// is nothing to add, so the point stays absolute.
float ActionX(CInstance* self, float x) { return g_ArgumentRelative && self ? x + self->x : x; }
float ActionY(CInstance* self, float y) { return g_ArgumentRelative && self ? y + self->y : y; }
// Colours are read as signed integers and reinterpreted without a range check: -1 becomes
// 4294967295.
uint32_t ArgColour(ScriptValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }

// Packs the numbers into real script values and forwards them. The buffer holds 12 and the loop
// has no bound of its own, so a longer list would overrun it; the longest here is the 8 of
// part_emitter_region. Callers wrap integers in double() because a braced list does not accept a
// non-constant integer as a double.
double CallNamed(const char* name, CInstance* self, std::initializer_list<double> numbers) {
  ScriptValue args[12];
  int count = 0;
  for (double n : numbers) ScriptValue_InitReal(&args[count++], n);
  return Action_Forward(name, self, args, count);
}

// The process-wide action particle system and its slots.
struct ActionParticles {
  // A negative number means none yet; 0 counts as a real id. The two arrays below have no
  // initialiser and so start zeroed, which reads as filled slots, so ActionParticles_Reset has to
  // run before the first slot is used.
  int32_t system = -1;
  int32_t types[16];
  int32_t emitters[16];
} g_ActionParticles;

// Only forgets the ids; the particle types and emitters they named are not destroyed here.
void ClearSlots() {
  for (int i = 0; i < 16; ++i) g_ActionParticles.types[i] = g_ActionParticles.emitters[i] = -1;
}

// Creates the system on first use and hands back the same id until it is reset or destroyed.
// Particle actions can therefore run without an explicit create action before them.
int32_t ActionSystem() {
  if (g_ActionParticles.system < 0)
    g_ActionParticles.system = static_cast<int32_t>(CallNamed("part_system_create", nullptr, {}));
  return g_ActionParticles.system;
}

// Guards every index into the two 16-entry arrays; script arguments reach the callers unchecked.
bool SlotNumber(int32_t slot) { return slot >= 0 && slot < 16; }

// The particle type in the slot, made when the slot is empty; -1 for a slot outside 0 to 15.
int32_t TypeSlot(int32_t slot) {
  if (!SlotNumber(slot)) return -1;
  // Called for its effect alone: asking for a type also brings the system into being. The slot
  // test comes first, so a bad slot creates nothing.
  ActionSystem();
  if (g_ActionParticles.types[slot] < 0)
    g_ActionParticles.types[slot] = static_cast<int32_t>(CallNamed("part_type_create", nullptr, {}));
  return g_ActionParticles.types[slot];
}

// The type a secondary particle names: its slot's type when one is there, else -1.
int32_t ExistingType(int32_t slot) { return SlotNumber(slot) ? g_ActionParticles.types[slot] : -1; }

// Expects x, y and the caption in arguments 0 to 2. The number follows the caption with no
// separator, so a caption of "Score: " and 50 draw as "Score: 50".
void DrawCaptionAndNumber(CInstance* self, ScriptValue* args, int32_t number) {
  const std::string caption = ScriptValue_ToShownText(&args[2]);
  const std::string text = caption + std::to_string(number);
  Text_Draw(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)), text.c_str(), -1, -1);
}

// What the two colour codes resolve to, in the form GR_Draw_Healthbar takes: whether there is a
// background, its colour, and the bar's colours for low, middle and high health.
struct HealthColours {
  bool back;
  uint32_t backColour, low, mid, high;
};

// The colour codes of the health bar's background (fifth argument) and bar (sixth).
HealthColours HealthCodes(int32_t backCode, int32_t barCode) {
  // The two tables list the same colours, but the bar's codes run one higher because its codes 0
  // and 1 are taken by the graded bars. Background code 4 and bar code 5 both give 16777215:
  // kBack[4] and kBar[5 - 3]. Adding a colour means changing both tables and both range checks.
  static const uint32_t kBack[17] = {0,        0,        8421504,  12632256, 16777215, 128,      32768,    32896,   8388608,
                                     8388736,  8421376,  255,      65280,    65535,    16711680, 16711935, 16776960};
  static const uint32_t kBar[15] = {8421504, 12632256, 16777215, 128,     32768,    32896,    8388608, 8388736,
                                    8421376, 255,      65280,    65535,   16711680, 16711935, 16776960};
  // Background code 0 turns the background off, so kBack[0] is never read. A code outside 0 to 16
  // still turns it on, with colour 0.
  HealthColours c{backCode != 0, 0, 0, 0, 0};
  if (backCode > 0 && backCode <= 16) c.backColour = kBack[backCode];
  // Codes 0 and 1 give a bar whose colour changes with health; 3 to 17 give one colour throughout.
  // Code 2 and anything out of range match no branch and keep the zeros set above, so the bar is
  // colour 0.
  if (barCode == 0) {
    c.low = 255, c.mid = 65535, c.high = 65280;
  } else if (barCode == 1) {
    c.low = 0, c.mid = 8421504, c.high = 16777215;
  } else if (barCode >= 3 && barCode <= 17) {
    c.low = c.mid = c.high = kBar[barCode - 3];
  }
  return c;
}

}  // namespace

// Looks the name up on every call. The body receives self as its other instance too, and the
// arguments stay the caller's to release.
double Action_Forward(const char* name, CInstance* self, ScriptValue* args, int count) {
  const BuiltinEntry* entry = BuiltinTable_Entry(BuiltinTable_Find(name));
  if (!entry) return 0;
  ScriptValue result;
  // A body that never writes its result leaves this zero, so such calls return 0.
  ScriptValue_InitReal(&result, 0);
  entry->body(&result, self, self, count, args);
  // The number is copied out before the release, since a result of another kind may hold storage
  // that the release gives up.
  const double value = result.Kind() == KIND_REAL ? result.real : 0;
  ScriptValue_Release(&result);
  return value;
}

// Forgets the ids without calling any particle builtin, so it suits a moment when the particle
// systems themselves are already gone or being reset.
void ActionParticles_Reset() {
  g_ActionParticles.system = -1;
  ClearSlots();
}

void F_ActionDrawVariable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The text is a fresh allocation owned by this function, hence the free after drawing. A null
  // conversion draws as an empty string. The value comes first here, with x and y after it, unlike
  // the score and lives actions.
  char* text = ScriptValue_ToNewCString(&args[0]);
  Text_Draw(ActionX(self, Arg_GetFloat(args, 1)), ActionY(self, Arg_GetFloat(args, 2)), text ? text : "", -1, -1);
  MemoryManager_Free(text);
}

void F_ActionDrawScore(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DrawCaptionAndNumber(self, args, g_Run.score);
}
void F_ActionDrawLife(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DrawCaptionAndNumber(self, args, g_Run.lives);
}

// Draws one copy of the sprite's frame 0 per life, side by side. With 3 lives and a width of 32
// the copies stand at x, x + 32 and x + 64. Zero or negative lives draw nothing, and an unknown
// sprite is passed over without an error.
void F_ActionDrawLifeImages(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t sprite = Arg_GetInt32(args, 2);
  CSprite* s = SpriteTable_Get(sprite);
  if (!s) return;
  const float x = ActionX(self, Arg_GetFloat(args, 0)), y = ActionY(self, Arg_GetFloat(args, 1));
  for (int32_t i = 0; i < g_Run.lives; ++i)
    s->Draw(0, x + static_cast<float>(i * s->width), y, 1, 1, 0, 16777215, 1);
}

void F_ActionDrawHealth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const HealthColours c = HealthCodes(Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
  // Both corners go through the relative switch, so the bar moves with the instance and keeps its
  // size.
  GR_Draw_Healthbar(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)),
                    ActionX(self, Arg_GetFloat(args, 2)), ActionY(self, Arg_GetFloat(args, 3)), g_Run.health,
                    c.backColour, c.low, c.mid, c.high, 0, c.back, true);
}

// Centres a 200 by 200 box in the room and ignores the relative switch: a 640 by 480 room gives
// 220, 140 to 420, 340. With no current room the centre falls back to 0, 0.
void F_ActionHighscoreShow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameRoom* room = Run_CurrentRoom();
  const int32_t cx = room ? room->width / 2 : 0, cy = room ? room->height / 2 : 0;
  CallNamed("draw_highscore", self, {double(cx - 100), double(cy - 100), double(cx + 100), double(cy + 100)});
}

// Reuses an existing system rather than making a second one: it is cleared, given the depth in
// argument 0, and every slot is emptied. Types and emitters must then be set up again, as their
// old ids are forgotten.
void F_ActionPartsystCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t system = ActionSystem();
  CallNamed("part_system_clear", self, {double(system)});
  CallNamed("part_system_depth", self, {double(system), Arg_GetReal(args, 0)});
  ClearSlots();
}

void F_ActionPartsystDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_ActionParticles.system >= 0) CallNamed("part_system_destroy", self, {double(g_ActionParticles.system)});
  // With -1 back in place, the next particle action that needs a system makes a new one.
  g_ActionParticles.system = -1;
}

// Leaves the slots alone, so types and emitters stay usable. With no system yet, this creates one.
void F_ActionPartsystClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallNamed("part_particles_clear", self, {double(ActionSystem())});
}

// Calling it again for a filled slot changes that type instead of making another, as TypeSlot
// returns the id already there. A slot outside 0 to 15 is ignored. The closing zeros of the size
// call give no growth and no wiggle.
void F_ActionParttypeCreateOld(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t type = TypeSlot(Arg_GetInt32(args, 0));
  if (type < 0) return;
  CallNamed("part_type_shape", self, {double(type), double(Arg_GetInt32(args, 1))});
  CallNamed("part_type_size", self, {double(type), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), 0, 0});
  CallNamed("part_type_colour2", self, {double(type), double(Arg_GetInt32(args, 4)), double(Arg_GetInt32(args, 5))});
}

// Takes a sprite and a size growth in place of the older form's two colours. The shape is set
// before the sprite, so the sprite call has the last word.
void F_ActionParttypeCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t type = TypeSlot(Arg_GetInt32(args, 0));
  if (type < 0) return;
  CallNamed("part_type_shape", self, {double(type), double(Arg_GetInt32(args, 1))});
  CallNamed("part_type_sprite", self, {double(type), double(Arg_GetInt32(args, 2)), 1, 0, 0});
  CallNamed("part_type_size", self,
            {double(type), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), 0});
}

void F_ActionParttypeColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t type = TypeSlot(Arg_GetInt32(args, 0));
  if (type < 0) return;
  const double c1 = Arg_GetInt32(args, 2), c2 = Arg_GetInt32(args, 3);
  // A nonzero argument 1 picks the two-colour form, zero the mixed form. Both take the same three
  // numbers, so only the name differs.
  CallNamed(Arg_GetInt32(args, 1) != 0 ? "part_type_colour2" : "part_type_colour_mix", self, {double(type), c1, c2});
  CallNamed("part_type_alpha2", self, {double(type), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5)});
}

void F_ActionParttypeLife(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t type = TypeSlot(Arg_GetInt32(args, 0));
  if (type >= 0) CallNamed("part_type_life", self, {double(type), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)});
}

void F_ActionParttypeSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t type = TypeSlot(Arg_GetInt32(args, 0));
  if (type < 0) return;
  // Argument 5 is a slowdown while part_type_speed takes an increase per step, hence the minus
  // sign: 0.1 is passed on as -0.1.
  CallNamed("part_type_speed", self,
            {double(type), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), -Arg_GetFloat(args, 5), 0});
  CallNamed("part_type_direction", self, {double(type), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), 0, 0});
}

void F_ActionParttypeGravity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t type = TypeSlot(Arg_GetInt32(args, 0));
  if (type >= 0) CallNamed("part_type_gravity", self, {double(type), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)});
}

// Arguments come as slot then number, for the step and then for the death, while the builtins want
// number then type. Arguments 1, 5 for the step become 5 and the type in slot 1. ExistingType does
// not create, so an empty or invalid secondary slot passes -1.
void F_ActionParttypeSecondary(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t type = TypeSlot(Arg_GetInt32(args, 0));
  if (type < 0) return;
  CallNamed("part_type_step", self, {double(type), double(Arg_GetInt32(args, 2)), double(ExistingType(Arg_GetInt32(args, 1)))});
  CallNamed("part_type_death", self, {double(type), double(Arg_GetInt32(args, 4)), double(ExistingType(Arg_GetInt32(args, 3)))});
}

void F_ActionPartemitCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t slot = Arg_GetInt32(args, 0);
  if (!SlotNumber(slot)) return;
  const int32_t system = ActionSystem();
  // An emitter already in the slot is kept, and only its region is set again. Argument 1, the
  // shape, moves behind the four bounds, which are passed on as given without the relative switch.
  if (g_ActionParticles.emitters[slot] < 0)
    g_ActionParticles.emitters[slot] = static_cast<int32_t>(CallNamed("part_emitter_create", self, {double(system)}));
  CallNamed("part_emitter_region", self,
            {double(system), double(g_ActionParticles.emitters[slot]), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
             Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), double(Arg_GetInt32(args, 1)), 0});
}

void F_ActionPartemitDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t slot = Arg_GetInt32(args, 0);
  if (!SlotNumber(slot) || g_ActionParticles.emitters[slot] < 0) return;
  CallNamed("part_emitter_destroy", self, {double(ActionSystem()), double(g_ActionParticles.emitters[slot])});
}

namespace {

// Shared by burst and stream, which differ only in the builtin named by how. Argument 0 is the
// emitter slot, 1 the type slot and 2 the number.
void ActionEmitFromSlot(CInstance* self, ScriptValue* args, const char* how) {
  const int32_t slot = Arg_GetInt32(args, 0);
  if (!SlotNumber(slot)) return;
  const int32_t system = ActionSystem();
  // Emitters are not made on demand, as they need a region first; types are, through TypeSlot
  // below. This test comes before that call, so a failed action leaves no new type behind.
  if (g_ActionParticles.emitters[slot] < 0) {
    RunError_Report("The particle emitter must first be created.", false);
    return;
  }
  CallNamed(how, self,
            {double(system), double(g_ActionParticles.emitters[slot]), double(TypeSlot(Arg_GetInt32(args, 1))),
             double(Arg_GetInt32(args, 2))});
}

}  // namespace

void F_ActionPartemitBurst(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ActionEmitFromSlot(self, args, "part_emitter_burst");
}
void F_ActionPartemitStream(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ActionEmitFromSlot(self, args, "part_emitter_stream");
}

void F_ActionWebpage(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // An argument that is not a string becomes null, which skips the shell call and reports the same
  // error as a failed launch.
  const char* url = args[0].Kind() == KIND_STRING ? Arg_GetString(args, 0) : nullptr;
  if (!url || !Shell_ExecuteHere(url, "")) RunError_Report("Failed to open the webpage.", false);
}

void F_ActionDrawSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t sprite = Arg_GetInt32(args, 0);
  CSprite* s = SpriteTable_Get(sprite);
  if (!s) {
    RunError_Report("Trying to draw a non-existing sprite.", false);
    return;
  }
  int32_t frame = Arg_GetInt32(args, 3);
  // A negative frame means the instance's own current one, with the fraction dropped: image_index
  // 2.7 draws frame 2. Without an instance it is frame 0.
  if (frame < 0) frame = self ? static_cast<int32_t>(self->image_index) : 0;
  s->Draw(frame, ActionX(self, Arg_GetFloat(args, 1)), ActionY(self, Arg_GetFloat(args, 2)), 1, 1, 0, 16777215, 1);
}

void F_ActionDrawBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t background = Arg_GetInt32(args, 0);
  if (!BackgroundTable_Exists(background)) {
    RunError_Report("Trying to draw a non-existing background.", false);
    return;
  }
  const float x = ActionX(self, Arg_GetFloat(args, 1)), y = ActionY(self, Arg_GetFloat(args, 2));
  // Above zero the background is tiled over an area from 0, 0 to the room's size, with x and y as
  // the tiling offset; otherwise one copy is drawn. Without a current room the area is 0 by 0.
  if (Arg_GetReal(args, 3) > 0) {
    const CGameRoom* room = Run_CurrentRoom();
    const float w = room ? static_cast<float>(room->width) : 0, h = room ? static_cast<float>(room->height) : 0;
    // The drawing functions are pointers that may be unset; then the action draws nothing and
    // reports no error.
    if (g_DrawAssets.backgroundDrawTiled)
      g_DrawAssets.backgroundDrawTiled(background, x, y, 1, 1, true, true, 0, 0, w, h, 16777215, 1);
  } else if (g_DrawAssets.backgroundDrawExt) {
    g_DrawAssets.backgroundDrawExt(background, x, y, 1, 1, 0, 16777215, 1);
  }
}

void F_ActionDrawText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const std::string text = ScriptValue_ToShownText(&args[0]);
  Text_Draw(ActionX(self, Arg_GetFloat(args, 1)), ActionY(self, Arg_GetFloat(args, 2)), text.c_str(), -1, -1);
}

// Only the position follows the relative switch; arguments 3 to 5, the two scales and the angle,
// are passed on as given.
void F_ActionDrawTextTransformed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const std::string text = ScriptValue_ToShownText(&args[0]);
  Text_DrawTransformed(ActionX(self, Arg_GetFloat(args, 1)), ActionY(self, Arg_GetFloat(args, 2)), text.c_str(), -1, -1,
                       Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5));
}

// Argument 4 is compared as a real, so 0.5 switches the last flag on, while zero and negative
// numbers leave it off.
void F_ActionDrawRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Rectangle(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)),
                    ActionX(self, Arg_GetFloat(args, 2)), ActionY(self, Arg_GetFloat(args, 3)),
                    Arg_GetReal(args, 4) > 0);
}

// The four colours belong to the corners in turn. Here the first and last match, as do the middle
// two, so the colour changes from side to side.
void F_ActionDrawGradientHor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const uint32_t c1 = ArgColour(args, 4), c2 = ArgColour(args, 5);
  GR_Draw_RectangleColour(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)),
                          ActionX(self, Arg_GetFloat(args, 2)), ActionY(self, Arg_GetFloat(args, 3)), c1, c2, c2, c1,
                          false);
}

// Differs from the horizontal form only in the colour order: the first two corners share c1 and
// the last two c2, so the change runs from top to bottom.
void F_ActionDrawGradientVert(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const uint32_t c1 = ArgColour(args, 4), c2 = ArgColour(args, 5);
  GR_Draw_RectangleColour(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)),
                          ActionX(self, Arg_GetFloat(args, 2)), ActionY(self, Arg_GetFloat(args, 3)), c1, c1, c2, c2,
                          false);
}

void F_ActionDrawEllipse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Ellipse(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)),
                  ActionX(self, Arg_GetFloat(args, 2)), ActionY(self, Arg_GetFloat(args, 3)), Arg_GetReal(args, 4) > 0);
}

void F_ActionDrawEllipseGradient(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_EllipseColour(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)),
                        ActionX(self, Arg_GetFloat(args, 2)), ActionY(self, Arg_GetFloat(args, 3)), ArgColour(args, 4),
                        ArgColour(args, 5), false);
}

void F_ActionDrawLine(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Line(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)),
               ActionX(self, Arg_GetFloat(args, 2)), ActionY(self, Arg_GetFloat(args, 3)));
}

// Both ends follow the relative switch, but argument 4, the size of the arrow's head, does not.
void F_ActionDrawArrow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Arrow(ActionX(self, Arg_GetFloat(args, 0)), ActionY(self, Arg_GetFloat(args, 1)),
                ActionX(self, Arg_GetFloat(args, 2)), ActionY(self, Arg_GetFloat(args, 3)), Arg_GetFloat(args, 4));
}

void F_ActionColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  F_DrawSetColour(ArgColour(args, 0));
}

// Sets lasting text state rather than drawing: later text actions use this font and horizontal
// alignment until they are changed.
void F_ActionFont(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Text_SetFont(Arg_GetInt32(args, 0));
  Text_SetHAlign(Arg_GetInt32(args, 1));
}

void F_ActionFullscreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t mode = Arg_GetInt32(args, 0);
  // Mode 1 forces a window and 2 forces full screen; any other number, 0 included, flips the
  // present state.
  Window_SetFullScreen(mode == 1 ? false : mode == 2 ? true : !Window_GetFullScreen());
}

void F_ActionSnapshot(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  // A missing name and an empty one are treated alike: the error is reported and nothing is saved.
  if (!name || !*name) {
    RunError_Report("Trying to save screen to empty image file name.", false);
    return;
  }
  Screen_Save(name);
}

void F_ActionEffect(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Argument 5 is inverted on its way to the first parameter, so a true argument passes false.
  // Only the position follows the relative switch.
  Effect_Create(!Arg_GetBool(args, 5), Arg_GetInt32(args, 0), ActionX(self, Arg_GetFloat(args, 1)),
                ActionY(self, Arg_GetFloat(args, 2)), Arg_GetInt32(args, 3), ArgColour(args, 4));
}
