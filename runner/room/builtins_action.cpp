// The action library's builtins, registered here in their fixed order with those of
// builtins_action_draw.cpp.
#include "room/builtins_action.h"

#include <cmath>
#include <cstring>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "code/code_piece.h"
#include "code/script_execute.h"
#include "audio/audio_engine.h"
#include "audio/builtins_audio_bodies.h"
#include "audio/legacy_sound.h"
#include "audio/mci.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "gamedata/background_table.h"
#include "gamedata/game_background.h"
#include "gamedata/game_options.h"
#include "graphics/background_image.h"
#include "graphics/frame.h"
#include "graphics/room_draw.h"
#include "input/dialogs.h"
#include "input/high_score.h"
#include "input/input_state.h"
#include "io/shell.h"
#include "room/builtins_action_bodies.h"
#include "room/collision_queries.h"
#include "room/game_save.h"
#include "room/instance_path.h"
#include "room/motion.h"
#include "room/run_state.h"
#include "sprite/sprite.h"
#include "sprite/sprite_runtime.h"
#include "object/instance.h"
#include "object/instance_services.h"
#include "platform/video/video.h"
#include "room/builtins_event.h"
#include "room/builtins_instance.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "room/instance_commands.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "sprite/sprite_table.h"
#include "value/random.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "variable/builtin_vars_argument.h"

namespace {

// The flag lives outside this code: F_ActionSetRelative stores it, and the bodies that support
// relative arguments ask for it here when they use them. Nothing in these bodies clears it after
// use, so one setting holds for the actions that follow until it is written again.
bool Relative() { return g_ArgumentRelative; }
// Turns an x argument into a room position. With the flag set and self at x 100, an argument of 20
// gives 120; with the flag clear it stays 20. Without an instance there is nothing to measure
// from, so the argument is taken as absolute even when the flag is set.
float RelX(CInstance* self, float x) { return Relative() && self ? x + self->x : x; }
// The same rule for y. Both helpers accept a null self, which lets F_ActionKillPosition and
// CreateAt work without an instance.
float RelY(CInstance* self, float y) { return Relative() && self ? y + self->y : y; }

// Operation 1: less, 2: greater, otherwise equal.
bool Compare(double value, double against, int32_t operation) {
  // Serves the tests on instance count, score, lives and health. The integers among these widen to
  // double without loss, so a count of 3 is greater than 2.5, and equality is exact with no
  // tolerance. F_ActionIfVariable does not use it, because it has two more operations.
  if (operation == 1) return value < against;
  if (operation == 2) return value > against;
  return value == against;
}

// Makes the instance but does not run its create event: the caller finishes its own settings first
// and then calls Created. Returns null when the object does not exist, which is reported, or when
// there is no current room, which is not; callers have to test for it.
CInstance* CreateAt(CInstance* self, int32_t objectIndex, float x, float y) {
  if (!ObjectTable_Exists(objectIndex)) {
    RunError_Report(Message_AppendInt("Creating instance for non-existing object: ", objectIndex), false);
    return nullptr;
  }
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return nullptr;
  return room->AddInstance(RelX(self, x), RelY(self, y), objectIndex);
}

// Second half of a creation that began in CreateAt. The new instance is both self and other of its
// create event, and the created mark is set here only once that event has returned.
void Created(CInstance* in) {
  PerformEventInstance(in, in, EV_CREATE, 0);
  in->created = 1;
}

// Raises the no-more-lives event only on the way from a positive count to zero or below. Going
// from 3 to 0 raises it, while 0 to -1 does not, so losing further lives does not repeat it. Lives
// should be changed through here, since writing the field alone raises nothing.
void SetLives(int32_t lives) {
  const int32_t before = g_Run.lives;
  // Stored before the event, so handlers read the new count and a value they set themselves is not
  // overwritten afterwards.
  g_Run.lives = lives;
  if (before > 0 && lives <= 0) PerformEventAll(EV_OTHER, EV_OTHER_NO_MORE_LIVES);
}

// The same crossing rule as for lives, but on a double: from 0.3, a relative change of -0.4 gives
// about -0.1 and raises the event once, and a second loss raises nothing.
void SetHealth(double health) {
  const double before = g_Run.health;
  g_Run.health = health;
  if (before > 0 && health <= 0) PerformEventAll(EV_OTHER, EV_OTHER_NO_MORE_HEALTH);
}

// The slot owns one reference to its string. The old string is released before the pointer is
// overwritten, otherwise its reference would be lost. Null text is stored as an empty string, so
// the slot is never null after a call.
void ReplaceCaption(RefString** slot, const char* text) {
  if (*slot) RefString_Release(*slot);
  *slot = new RefString(text ? text : "");
}

// Body for action names that must stay callable but have no effect here. It reads no argument and
// leaves the result as it came in.
void F_ActionNothing(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}

void F_ActionSetRelative(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_ArgumentRelative = Arg_GetBool(args, 0);
}

// Picks one of the allowed directions at random. The string has nine characters, one for each cell
// of a three by three pad, and a '1' allows that cell. "100000001" therefore gives 225 or 45
// degrees with equal chance.
void F_ActionMove(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* directions = Arg_GetString(args, 0);
  // The length must be exactly nine because the loop below indexes the string with picks from 0 to
  // 8. This check runs before the one for a missing self, so a malformed string is reported even
  // without an instance.
  if (!directions || std::strlen(directions) != 9) {
    RunError_Report("Wrong argument to action_move().", false);
    return;
  }
  // At least one '1' is required here, as the loop below draws until it hits one and would never
  // end without it.
  if (!self || !std::strchr(directions, '1')) return;
  const float speed = Arg_GetFloat(args, 1);
  self->SetSpeed(Relative() ? speed + self->speed : speed);
  // The cells run like a numeric keypad, starting with its bottom row: 225, 270, 315, then the
  // middle row, then the top row. Entry 4 is the centre cell, and its 0 is only a filler.
  static const float kDirection[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
  uint32_t pick;
  // Drawing again on a refused cell keeps the allowed cells equally likely, however many there
  // are.
  do pick = Random_Int(9);
  while (directions[pick] != '1');
  self->SetDirection(kDirection[pick]);
  // The centre cell means standing still. The zero has to come after the speed set above, which
  // would otherwise leave the instance moving.
  if (pick == 4) self->SetSpeed(0);
}

// Relative mode hands both values to AddMotion as one motion, instead of adding to the direction
// and the speed separately. This differs from F_ActionSetGravity, which adds each number on its
// own.
void F_ActionSetMotion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  const float direction = Arg_GetFloat(args, 0), speed = Arg_GetFloat(args, 1);
  if (Relative()) {
    self->AddMotion(direction, speed);
    return;
  }
  self->SetDirection(direction);
  self->SetSpeed(speed);
}

// The current value is read from the field, but the new one goes through the setter. The vertical
// speed and the two reversing actions do the same, so keep to the setters when changing any of
// them.
void F_ActionSetHSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetHSpeed(Relative() ? self->hspeed + Arg_GetFloat(args, 0) : Arg_GetFloat(args, 0));
}

void F_ActionSetVSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetVSpeed(Relative() ? self->vspeed + Arg_GetFloat(args, 0) : Arg_GetFloat(args, 0));
}

// In relative mode the two numbers are added independently: gravity 0.5 at 270 with arguments 0
// and 0.1 becomes 0.6 at 270. The sum of the angles is stored as it is, so 350 plus 20 is kept as
// 370.
void F_ActionSetGravity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  const float direction = Arg_GetFloat(args, 0), amount = Arg_GetFloat(args, 1);
  self->gravity_direction = Relative() ? self->gravity_direction + direction : direction;
  self->gravity = Relative() ? self->gravity + amount : amount;
}

void F_ActionSetFriction(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->friction = Relative() ? self->friction + Arg_GetFloat(args, 0) : Arg_GetFloat(args, 0);
}

// Each coordinate is offset separately, so relative arguments 10 and 0 move the instance 10 pixels
// in x and leave its y alone.
void F_ActionMoveTo(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetPosition(RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)));
}

void F_ActionMoveStart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetPosition(self->xstart, self->ystart);
}

// Brings an instance that has left the room back in from the opposite side. Argument 0 chooses the
// axes: 0 is horizontal, 1 vertical and 2 both. The test looks at the instance's position, not at
// the edges of its sprite, and at the direction of travel.
void F_ActionWrap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* room = Run_CurrentRoom();
  if (!self || !room) return;
  const int32_t direction = Arg_GetInt32(args, 0);
  SpriteCollisionInfo info{};
  float w = 0, h = 0;
  // When there is no valid sprite, or its information cannot be had, the sizes stay 0 and the jump
  // is exactly the room's width or height.
  if (SpriteTable_Exists(self->sprite_index) && g_InstanceServices.spriteInfo(self->sprite_index, self, &info)) {
    w = static_cast<float>(info.width) * self->image_xscale;
    h = static_cast<float>(info.height) * self->image_yscale;
  }
  float x = self->x, y = self->y;
  const float rw = static_cast<float>(room->width), rh = static_cast<float>(room->height);
  if (direction == 0 || direction == 2) {
    // The jump is the room size plus the sprite size. In a room 640 wide with a sprite 32 wide, x
    // -10 moving left becomes 662, and x 650 moving right becomes -22. The speed test keeps this
    // stable: at 662 and still moving left the instance is past the right edge, but only rightward
    // movement is wrapped there, so it is not sent straight back.
    if (self->hspeed < 0 && x < 0) x = rw + x + w;
    else if (self->hspeed > 0 && x >= rw) x = x - rw - w;
  }
  if (direction == 1 || direction == 2) {
    if (self->vspeed < 0 && y < 0) y = rh + y + h;
    else if (self->vspeed > 0 && y >= rh) y = y - rh - h;
  }
  self->SetPosition(x, y);
}

void F_ActionReverseXDir(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetHSpeed(-self->hspeed);
}

void F_ActionReverseYDir(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetVSpeed(-self->vspeed);
}

// Relative mode adds to the position already reached: at 0.4, an argument of 0.25 gives 0.65. Any
// limiting of the sum is left to SetPathPosition.
void F_ActionPathPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetPathPosition(Relative() ? self->path_position + Arg_GetFloat(args, 0) : Arg_GetFloat(args, 0));
}

void F_ActionPathSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetPathSpeed(Relative() ? self->path_speed + Arg_GetFloat(args, 0) : Arg_GetFloat(args, 0));
}

void F_ActionKillObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Instance_Destroy(self);
}

// The instance is placed before its create event runs, and nothing further is set afterwards, so
// whatever the event changes stays.
void F_ActionCreateObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CInstance* in = CreateAt(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2))) Created(in);
}

void F_ActionCreateObjectMotion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CInstance* in = CreateAt(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
  if (!in) return;
  // Speed and direction are set before Created, so the create event can read them and can replace
  // them. Setting them after it would overwrite what the event chose.
  in->SetSpeed(Arg_GetFloat(args, 3));
  in->SetDirection(Arg_GetFloat(args, 4));
  Created(in);
}

// Four slots are offered and those that name no object are passed over. The draw is by slot, so an
// object listed twice is twice as likely: with 5, 5, 8 and one unused slot, object 5 comes up two
// times in three.
void F_ActionCreateObjectRandom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t objects[4] = {Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                              Arg_GetInt32(args, 3)};
  bool any = false;
  for (int32_t o : objects) any = any || ObjectTable_Exists(o);
  // With no existing object among the four, the loop below would never finish. Nothing is created
  // and no error is reported in that case.
  if (!any) return;
  uint32_t pick;
  do pick = Random_Int(4);
  while (!ObjectTable_Exists(objects[pick]));
  if (CInstance* in = CreateAt(self, objects[pick], Arg_GetFloat(args, 4), Arg_GetFloat(args, 5))) Created(in);
}

void F_ActionChangeObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Instance_Change(self, Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

void F_ActionSetSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  Instance_SetSprite(self, Arg_GetInt32(args, 0));
  const float scale = Arg_GetFloat(args, 1);
  // A scale of zero or less means that the current scales are kept; the sprite has been changed by
  // then in either case. A positive scale is applied to both axes, replacing any mirroring the
  // instance had.
  if (scale > 0) {
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
  }
}

void F_ActionSpriteSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  Instance_SetSprite(self, Arg_GetInt32(args, 0));
  const float subimage = Arg_GetFloat(args, 1);
  // A negative subimage keeps the current frame, so a sprite can be swapped without restarting its
  // animation. The speed below has no such exception and is always replaced.
  if (subimage >= 0) self->image_index = subimage;
  self->image_speed = Arg_GetFloat(args, 2);
}

// Mirroring is a change of sign on the scale: 1 flips x, 2 flips y, 3 flips both and other values
// flip neither. Scales 2 and 2 with mirror 3 give -2 and -2, while a scale that is already
// negative turns positive when mirrored. The angle is argument 2, ahead of the mirror choice.
void F_ActionSpriteTransform(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  const float xscale = Arg_GetFloat(args, 0), yscale = Arg_GetFloat(args, 1);
  const int32_t mirror = Arg_GetInt32(args, 3);
  self->SetImageXScale(mirror == 1 || mirror == 3 ? -xscale : xscale);
  self->SetImageYScale(mirror == 2 || mirror == 3 ? -yscale : yscale);
  self->SetImageAngle(Arg_GetFloat(args, 2));
}

void F_ActionSpriteColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  self->image_blend = static_cast<uint32_t>(Arg_GetInt32(args, 0));
  self->image_alpha = Arg_GetFloat(args, 1);
}

void F_ActionAnotherRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_Goto(Arg_GetInt32(args, 0));
}
void F_ActionCurrentRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_Restart();
}
void F_ActionPreviousRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_GotoPrevious();
}
void F_ActionNextRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_GotoNext();
}

// Compares room indexes with the first room of the room order, so it depends on that order and not
// on which index is the lowest. F_ActionIfNextRoom does the same with the last room.
void F_ActionIfPreviousRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Run.currentRoomIndex != RoomOrder_First());
}

void F_ActionIfNextRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Run.currentRoomIndex != RoomOrder_Last());
}

// The step count is argument 0 and the alarm number argument 1, the reverse of the order SetAlarm
// takes.
void F_ActionSetAlarm(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  const int32_t alarm = Arg_GetInt32(args, 1);
  int32_t steps = Arg_GetInt32(args, 0);
  // Only an alarm with a value of zero or more is added to. An alarm at 10 with 30 steps added
  // becomes 40, but one at -1 becomes 30; adding to it blindly would give 29 and fire a step
  // early.
  if (Relative() && self->GetAlarm(alarm) >= 0) steps += self->GetAlarm(alarm);
  self->SetAlarm(alarm, steps);
}

void F_ActionSleep(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // On request the room is drawn and the frame closed before the pause. A new frame is started
  // straight away, so code that draws after this action still finds one open.
  if (Arg_GetBool(args, 1)) {
    DrawRoom();
    End_Frame(true);
    Start_Frame();
  }
  // The argument is in milliseconds and the wait in microseconds, so 2.5 becomes 2500. One call
  // waits at most three seconds: an argument of 5000 gives 5000000 and is cut to 3000000.
  const int64_t us = static_cast<int64_t>(std::nearbyint(Arg_GetReal(args, 0) * 1000));
  Timing_SleepMicroseconds(us < 3000000 ? us : 3000000);
}

// Always sets the timeline running, but leaves its speed and looping as they were.
// F_ActionTimelineSet is the variant that chooses both the running state and the looping.
void F_ActionSetTimeline(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  self->timeline_index = Arg_GetInt32(args, 0);
  self->timeline_position = Arg_GetFloat(args, 1);
  self->timeline_running = 1;
}

void F_ActionSetTimelinePosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    self->timeline_position = Relative() ? self->timeline_position + Arg_GetFloat(args, 0) : Arg_GetFloat(args, 0);
}

void F_ActionSetTimelineSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->timeline_speed = Relative() ? self->timeline_speed + Arg_GetFloat(args, 0) : Arg_GetFloat(args, 0);
}

void F_ActionTimelineSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  self->timeline_index = Arg_GetInt32(args, 0);
  self->timeline_position = Arg_GetFloat(args, 1);
  // The argument is a choice from a list and not a flag: 0 starts the timeline and any other value
  // leaves it stopped. Looping below is the other way round, needing exactly 1 to be on.
  self->timeline_running = Arg_GetInt32(args, 2) == 0 ? 1 : 0;
  self->timeline_loop = Arg_GetInt32(args, 3) == 1 ? 1 : 0;
}

void F_ActionTimelineStart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->timeline_running = 1;
}

// Keeps the position, so F_ActionTimelineStart carries on from the same place.
// F_ActionTimelineStop also goes back to 0, which makes the next start play from the beginning.
// Both leave the chosen timeline in place.
void F_ActionTimelinePause(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->timeline_running = 0;
}

void F_ActionTimelineStop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  self->timeline_position = 0;
  self->timeline_running = 0;
}

void F_ActionMessage(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  Platform_ShowMessageBox(text ? text : "");
  // Cleared after the box has closed, so that keys and buttons used while it was open do not reach
  // the game as input. F_ActionIfQuestion does the same after its dialog.
  Input_Clear();
}

// No information screen is shown here; the one effect left is that pending input is dropped.
void F_ActionShowInfo(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Input_Clear();
}
void F_ActionEndGame(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Game_RequestEnd();
}
void F_ActionRestartGame(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Game_Restart();
}

// Returns the argument itself, of whatever kind, without reducing it to true or false; judging it
// is left to whoever reads the result. The result's earlier value is released first, since the
// copy then writes over it.
void F_ActionIf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_Release(result);
  ScriptValue_CopyFresh(result, &args[0]);
}

// The count comes from the instance-number builtin, which gets self and other along with the
// object argument. Argument 2 is the operation of Compare, so with 3 instances, the value 2 and
// operation 2 the answer is true.
void F_ActionIfNumber(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t n = F_InstanceNumber(self, other, Arg_GetInt32(args, 0));
  ScriptValue_SetBool(result, Compare(n, Arg_GetReal(args, 1), Arg_GetInt32(args, 2)));
}

// True about once in the given number of sides. Working in thousandths lets the number be
// fractional: 4 sides draw from 4000 and succeed up to 1000, about one in four, and 2.5 sides draw
// from 2500, about two in five.
void F_ActionIfDice(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const double sides = Arg_GetReal(args, 0);
  // One side or fewer is a certain success and is answered without drawing a random number. It
  // also keeps zero and negative ranges away from Random_Int.
  if (sides <= 1) {
    ScriptValue_SetBool(result, true);
    return;
  }
  ScriptValue_SetBool(result, Random_Int(static_cast<int32_t>(std::nearbyint(sides * 1000))) <= 1000);
}

void F_ActionIfMouse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t button = Arg_GetInt32(args, 0);
  // Button 0 asks whether no button is held, which means that all three are checked.
  if (button == 0) {
    ScriptValue_SetBool(result,
                        !Input_MouseButtonDown(1, 0) && !Input_MouseButtonDown(2, 0) && !Input_MouseButtonDown(3, 0));
    return;
  }
  // A named button counts while it is held and also when it has just been released, so a short
  // click is still noticed after the button is up.
  ScriptValue_SetBool(result, Input_MouseButtonDown(button, 0) || Input_MouseButtonReleased(button, 0));
}

// Argument 0 is the script and arguments 1 to 5 are passed on as its 0 to 4. All five are always
// passed, whether or not the script uses them.
void F_ActionExecuteScript(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue copies[5];
  for (int i = 0; i < 5; ++i) {
    // Each slot is made undefined first, so the copy is written over a value that holds nothing.
    ScriptValue_InitUndefined(&copies[i]);
    ScriptValue_CopyFresh(&copies[i], &args[i + 1]);
  }
  // Cleared before the call so that the test afterwards speaks of this script alone and not of an
  // error left by earlier code. A report also needs a pending message that is not empty.
  g_CodeRunError = false;
  ScriptTable_Execute(Arg_GetInt32(args, 0), self, other, 5, result, copies);
  if (g_CodeRunError && *Code_PendingError()) RunError_Report(Code_PendingError(), false);
}

void F_ActionInherited(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Event_PerformInherited(self, other);
}

// Compares two values of the same kind by reducing them to one number, d, whose sign says which is
// larger. Operations 1 to 4 are less, greater, at most and at least; anything else means equal.
// Values of different kinds are not converted: they are reported and the answer is false.
void F_ActionIfVariable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue* a = &args[0];
  ScriptValue* b = &args[1];
  if (a->Kind() != b->Kind()) {
    RunError_Report("Cannot compare arguments.", false);
    ScriptValue_SetBool(result, false);
    return;
  }
  double d;
  if (a->Kind() == KIND_STRING) {
    const char* ta = ScriptValue_GetText(a);
    const char* tb = ScriptValue_GetText(b);
    // Text is compared byte by byte, not as numbers: "10" comes before "9" because '1' is less
    // than '9', so d is -1 and operation 1 answers true. Missing text counts as empty.
    const int c = std::strcmp(ta ? ta : "", tb ? tb : "");
    d = c < 0 ? -1 : c > 0 ? 1 : 0;
  } else if (a->Kind() == KIND_REAL) {
    d = a->real - b->real;
  } else {
    // Other kinds of equal kind compare by the runtime's value comparison.
    d = ScriptValue_Compare(a, b, 0.0);
  }
  const int32_t operation = Arg_GetInt32(args, 2);
  bool yes;
  switch (operation) {
    case 1: yes = d < 0; break;
    case 2: yes = d > 0; break;
    case 3: yes = d <= 0; break;
    case 4: yes = d >= 0; break;
    default: yes = d == 0; break;
  }
  ScriptValue_SetBool(result, yes);
}

// Unlike lives and health, the score raises no event whatever it becomes, so it is written
// directly without a helper.
void F_ActionSetScore(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t value = Arg_GetInt32(args, 0);
  g_Run.score = Relative() ? g_Run.score + value : value;
}

void F_ActionIfScore(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Compare(g_Run.score, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)));
}

// In relative mode the sum is worked out here, and SetLives then compares it with the count
// before. With 1 life left, a relative -1 stores 0 and raises the event.
void F_ActionSetLife(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t value = Arg_GetInt32(args, 0);
  SetLives(Relative() ? g_Run.lives + value : value);
}

void F_ActionIfLife(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Compare(g_Run.lives, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)));
}

void F_ActionSetHealth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const double value = Arg_GetReal(args, 0);
  SetHealth(Relative() ? g_Run.health + value : value);
}

void F_ActionIfHealth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Compare(g_Run.health, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)));
}

// Arguments come in pairs, a show flag and a caption, for score, lives and health in that order.
// All three captions are replaced on each call, and the change mark is raised even when the texts
// are the same as before.
void F_ActionSetCaption(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Run.showScore = Arg_GetBool(args, 0);
  ReplaceCaption(&g_Run.captionScore, Arg_GetString(args, 1));
  g_Run.showLives = Arg_GetBool(args, 2);
  ReplaceCaption(&g_Run.captionLives, Arg_GetString(args, 3));
  g_Run.showHealth = Arg_GetBool(args, 4);
  ReplaceCaption(&g_Run.captionHealth, Arg_GetString(args, 5));
  g_Run.captionChanged = true;
}

void F_ActionSetCursor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Run.cursorSprite = Arg_GetInt32(args, 0);
  Video_SetCursor(Arg_GetReal(args, 1) > 0 ? 0 : 1);
}

void F_ActionMovePoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveTowardsPoint(self, RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)),
                                    Arg_GetFloat(args, 2));
}

void F_ActionMoveRandom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Motion_MoveRandom(self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), 99);
}

void F_ActionSnap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveSnap(self, Arg_GetReal(args, 0), Arg_GetReal(args, 1));
}

void F_ActionMoveContact(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveContact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetBool(args, 2));
}

void F_ActionBounce(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveBounce(self, Arg_GetBool(args, 0), Arg_GetBool(args, 1));
}

// The argument order differs from that of Instance_StartPath: argument 3 goes in negated ahead of
// argument 2. The fixed 1 and 0 stand where this action has no argument to offer.
void F_ActionPath(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    Instance_StartPath(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), 1.0f, 0.0f, !Arg_GetBool(args, 3),
                       Arg_GetInt32(args, 2));
}

// Ending a path has no call of its own here: it goes through the same start routine with path -1
// and speed 0.
void F_ActionPathEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Instance_StartPath(self, -1, 0.0f, 1.0f, 0.0f, true, 0);
}

// Makes one step towards the goal per call, so it has to be called repeatedly to get there. A
// relative goal is measured from the instance's present place each time: 10 and 0 stays 10 pixels
// to the side and is never reached by moving.
void F_ActionLinearStep(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    Motion_LinearStep(self, RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)),
                      Arg_GetFloat(args, 2), PlanAvoid{-3, Arg_GetBool(args, 3)});
}

// Takes its goal in the same way as the linear step. The last argument is read as a whole number
// and must be above 0 to count as true, so -1 means false here.
void F_ActionPotentialStep(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    Motion_PotentialStep(self, RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)),
                         Arg_GetFloat(args, 2), PlanAvoid{-3, Arg_GetInt32(args, 3) > 0});
}

// Needs no instance: without self the coordinates are taken as room positions.
void F_ActionKillPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Position_Destroy(RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)));
}

// There are two sound systems and the project's options choose one. With the newer one the index
// is passed straight on, and the checks below apply to the older one only.
void F_ActionSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t sound = Arg_GetInt32(args, 0);
  const bool loop = Arg_GetBool(args, 1);
  if (g_Options.newAudio) {
    Audio_PlaySound(sound, 1, loop);
    return;
  }
  CLegacySound* s = Sound_Get(sound);
  // An unknown sound is reported before the test for audio being off, so a wrong index shows up
  // even when nothing could be heard. F_ActionEndSound keeps the same order.
  if (!s) {
    RunError_Report("Trying to play non-existing sound.", false);
    return;
  }
  if (g_Audio.off) return;
  LegacySound_PlayMusic(s->fileName.c_str(), s->voice, loop);
  // The volume belongs to the voice, so it is given once the voice has been started with this
  // sound's file.
  LegacySound_SetVolume(s->voice, s->volume, 1);
}

void F_ActionEndSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t sound = Arg_GetInt32(args, 0);
  if (g_Options.newAudio) {
    Audio_StopSound(sound);
    return;
  }
  CLegacySound* s = Sound_Get(sound);
  if (!s) {
    RunError_Report("Trying to stop non-existing sound.", false);
    return;
  }
  if (!g_Audio.off) LegacySound_Stop(s->fileName.c_str(), s->voice);
}

// Only a question, so an unknown sound gives false with no report, unlike playing or stopping one.
// Audio being off also gives false in the older system.
void F_ActionIfSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t sound = Arg_GetInt32(args, 0);
  if (g_Options.newAudio) {
    ScriptValue_SetBool(result, Audio_IsPlaying(sound));
    return;
  }
  CLegacySound* s = Sound_Get(sound);
  ScriptValue_SetBool(result, s && !g_Audio.off && LegacySound_IsPlaying(s->fileName.c_str(), s->voice));
}

void F_ActionShowVideo(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue forwarded[3];
  for (int i = 0; i < 3; ++i) {
    ScriptValue_InitUndefined(&forwarded[i]);
    ScriptValue_CopyFresh(&forwarded[i], &args[i]);
  }
  // The splash layer shows no video on this platform and succeeds; the show builtin stores the
  // full-screen choice and clears the input.
  Action_Forward("show_video", self, forwarded, 3);
  // The copies were made here, so they are released here once the forwarded call has returned.
  for (ScriptValue& v : forwarded) ScriptValue_Release(&v);
}

void F_ActionSaveGame(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GameSave_ToFile(Arg_GetString(args, 0));
}

void F_ActionLoadGame(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Game_Load(Arg_GetString(args, 0));
}

// The reports shared by the three replace actions; the file's name when the replacement may go on.
const char* ReplaceFile(bool exists, ScriptValue* args) {
  // The resource is checked before the file, so only one report is made when both are missing. A
  // missing file name is treated like a file that does not exist. All three callers have their
  // file name in argument 1.
  if (!exists) {
    RunError_Report("Trying to replace non-existing resource.", false);
    return nullptr;
  }
  const char* file = Arg_GetString(args, 1);
  if (!file || !File_Exists(file)) {
    RunError_Report("File does not exist.", false);
    return nullptr;
  }
  return file;
}

// The sprite may be null until ReplaceFile has answered: a null sprite gives a null file, so the
// return below is what protects the uses of sprite after it. Keep that order.
void F_ActionReplaceSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* sprite = SpriteTable_Get(index);
  const char* file = ReplaceFile(sprite != nullptr, args);
  if (!file) return;
  // The new image takes over the old sprite's precision, transparency, smoothing, preloading and
  // origin. They are read into the record before the table entry is replaced, while the old sprite
  // is still there.
  SpriteLoadRecord record = SpriteLoad_Long(file, Arg_GetInt32(args, 2), sprite->precise, sprite->transparent,
                                            sprite->smooth, sprite->preload, sprite->originX, sprite->originY);
  SpriteTable_ReplaceFromFile(index, record);
}

void F_ActionReplaceSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CLegacySound* sound = Sound_Get(index);
  const char* file = ReplaceFile(sound != nullptr, args);
  // A file name is returned only when the sound was found, so its fields can be read here. The
  // replacement keeps the old kind and preload setting.
  if (file) Sound_Replace(index, file, sound->kind, sound->preload);
}

void F_ActionReplaceBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CGameBackground* background = BackgroundTable_Get(index);
  const char* file = ReplaceFile(background != nullptr, args);
  if (file)
    BackgroundTable_Replace(index, file, background->GetTransparent(), background->GetSmooth(),
                            background->GetPreload());
}

// A nonzero argument 2 asks for a place clear of all instances, while zero asks only for one clear
// of solid ones. The coordinates follow the relative flag, as in the other place tests.
void F_ActionIfEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const float x = RelX(self, Arg_GetFloat(args, 0)), y = RelY(self, Arg_GetFloat(args, 1));
  ScriptValue_SetBool(result, Arg_GetReal(args, 2) != 0 ? Place_Empty(self, x, y) : Place_Free(self, x, y));
}

void F_ActionIfCollision(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const float x = RelX(self, Arg_GetFloat(args, 0)), y = RelY(self, Arg_GetFloat(args, 1));
  ScriptValue_SetBool(result, Arg_GetReal(args, 2) != 0 ? !Place_Free(self, x, y) : !Place_Empty(self, x, y));
}

// The object comes first and the position after it, unlike the other two place tests. Without self
// the answer is false, since it is self that would be placed there.
void F_ActionIfObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const float x = RelX(self, Arg_GetFloat(args, 1)), y = RelY(self, Arg_GetFloat(args, 2));
  ScriptValue_SetBool(result, self && !Place_FreeOf(self, x, y, Arg_GetInt32(args, 0)));
}

void F_ActionIfQuestion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The question may be a value of any kind, as it is turned into text for display first.
  const bool yes = Dialog_ShowModal(Dialog_Caption().c_str(), ScriptValue_ToShownText(&args[0]).c_str());
  ScriptValue_SetBool(result, yes);
  Input_Clear();
}

void F_ActionIfAligned(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, self && Motion_PlaceSnapped(self, Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}

void F_ActionHighscoreClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  HighScore_Clear();
}

void F_ActionCdPlay(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CD_Play(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
void F_ActionCdStop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { CD_Stop(); }
void F_ActionCdPause(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CD_Pause();
}
void F_ActionCdResume(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CD_Resume();
}
void F_ActionCdPresent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, CD_IsPresent());
}
void F_ActionCdPlaying(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, CD_IsPlaying());
}

// Name, body, argument count and pure flag of every action, in the order that fixes their indexes.
struct ActionEntry {
  const char* name;
  BuiltinFunction body;
  // The bodies above index their arguments without looking at argc, so this number must cover the
  // highest index they read. F_ActionExecuteScript reads up to argument 5 and is therefore listed
  // with 6.
  int count;
  bool pure;
};

// Add new actions at the end: inserting, removing or moving a row shifts the index of those after
// it. For the same reason the rows bound to F_ActionNothing have to stay. The color and colour
// spellings are separate rows with one shared body, so a change to the count or flag of one
// belongs in the other too.
const ActionEntry kActions[] = {
    {"action_path_old", F_ActionNothing, 3, false},
    {"action_set_sprite", F_ActionSetSprite, 2, false},
    {"action_draw_font", F_ActionNothing, 1, false},
    {"action_draw_font_old", F_ActionNothing, 6, false},
    {"action_fill_color", F_ActionNothing, 1, false},
    {"action_fill_colour", F_ActionNothing, 1, false},
    {"action_line_color", F_ActionNothing, 1, false},
    {"action_line_colour", F_ActionNothing, 1, false},
    {"action_highscore", F_ActionNothing, 0, false},
    {"action_set_relative", F_ActionSetRelative, 1, false},
    {"action_move", F_ActionMove, 2, false},
    {"action_set_motion", F_ActionSetMotion, 2, false},
    {"action_set_hspeed", F_ActionSetHSpeed, 1, false},
    {"action_set_vspeed", F_ActionSetVSpeed, 1, false},
    {"action_set_gravity", F_ActionSetGravity, 2, false},
    {"action_set_friction", F_ActionSetFriction, 1, false},
    {"action_move_point", F_ActionMovePoint, 3, false},
    {"action_move_to", F_ActionMoveTo, 2, false},
    {"action_move_start", F_ActionMoveStart, 0, false},
    {"action_move_random", F_ActionMoveRandom, 2, false},
    {"action_snap", F_ActionSnap, 2, false},
    {"action_wrap", F_ActionWrap, 1, false},
    {"action_reverse_xdir", F_ActionReverseXDir, 0, false},
    {"action_reverse_ydir", F_ActionReverseYDir, 0, false},
    {"action_move_contact", F_ActionMoveContact, 3, false},
    {"action_bounce", F_ActionBounce, 2, false},
    {"action_path", F_ActionPath, 4, false},
    {"action_path_end", F_ActionPathEnd, 0, false},
    {"action_path_position", F_ActionPathPosition, 1, false},
    {"action_path_speed", F_ActionPathSpeed, 1, false},
    {"action_linear_step", F_ActionLinearStep, 4, false},
    {"action_potential_step", F_ActionPotentialStep, 4, false},
    {"action_kill_object", F_ActionKillObject, 0, false},
    {"action_create_object", F_ActionCreateObject, 3, false},
    {"action_create_object_motion", F_ActionCreateObjectMotion, 5, false},
    {"action_create_object_random", F_ActionCreateObjectRandom, 6, false},
    {"action_change_object", F_ActionChangeObject, 2, false},
    {"action_kill_position", F_ActionKillPosition, 2, false},
    {"action_sprite_set", F_ActionSpriteSet, 3, false},
    {"action_sprite_transform", F_ActionSpriteTransform, 4, true},
    {"action_sprite_color", F_ActionSpriteColour, 2, true},
    {"action_sprite_colour", F_ActionSpriteColour, 2, true},
    {"action_sound", F_ActionSound, 2, false},
    {"action_end_sound", F_ActionEndSound, 1, false},
    {"action_if_sound", F_ActionIfSound, 1, false},
    {"action_another_room", F_ActionAnotherRoom, 1, false},
    {"action_current_room", F_ActionCurrentRoom, 0, false},
    {"action_previous_room", F_ActionPreviousRoom, 0, false},
    {"action_next_room", F_ActionNextRoom, 0, false},
    {"action_if_previous_room", F_ActionIfPreviousRoom, 0, false},
    {"action_if_next_room", F_ActionIfNextRoom, 0, false},
    {"action_set_alarm", F_ActionSetAlarm, 2, false},
    {"action_sleep", F_ActionSleep, 2, false},
    {"action_set_timeline", F_ActionSetTimeline, 2, false},
    {"action_set_timeline_position", F_ActionSetTimelinePosition, 1, false},
    {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1, false},
    {"action_timeline_set", F_ActionTimelineSet, 4, false},
    {"action_timeline_start", F_ActionTimelineStart, 0, false},
    {"action_timeline_pause", F_ActionTimelinePause, 0, false},
    {"action_timeline_stop", F_ActionTimelineStop, 0, false},
    {"action_message", F_ActionMessage, 1, false},
    {"action_show_info", F_ActionShowInfo, 0, false},
    {"action_show_video", F_ActionShowVideo, 3, true},
    {"action_end_game", F_ActionEndGame, 0, false},
    {"action_restart_game", F_ActionRestartGame, 0, false},
    {"action_save_game", F_ActionSaveGame, 1, false},
    {"action_load_game", F_ActionLoadGame, 1, false},
    {"action_replace_sprite", F_ActionReplaceSprite, 3, true},
    {"action_replace_sound", F_ActionReplaceSound, 2, true},
    {"action_replace_background", F_ActionReplaceBackground, 2, true},
    {"action_if_empty", F_ActionIfEmpty, 3, false},
    {"action_if_collision", F_ActionIfCollision, 3, false},
    {"action_if", F_ActionIf, 1, false},
    {"action_if_number", F_ActionIfNumber, 3, false},
    {"action_if_object", F_ActionIfObject, 3, false},
    {"action_if_question", F_ActionIfQuestion, 1, false},
    {"action_if_dice", F_ActionIfDice, 1, false},
    {"action_if_mouse", F_ActionIfMouse, 1, false},
    {"action_if_aligned", F_ActionIfAligned, 2, false},
    {"action_execute_script", F_ActionExecuteScript, 6, false},
    {"action_inherited", F_ActionInherited, 0, false},
    {"action_if_variable", F_ActionIfVariable, 3, false},
    {"action_draw_variable", F_ActionDrawVariable, 3, false},
    {"action_set_score", F_ActionSetScore, 1, false},
    {"action_if_score", F_ActionIfScore, 2, false},
    {"action_draw_score", F_ActionDrawScore, 3, false},
    {"action_highscore_show", F_ActionHighscoreShow, 11, false},
    {"action_highscore_clear", F_ActionHighscoreClear, 0, false},
    {"action_set_life", F_ActionSetLife, 1, false},
    {"action_if_life", F_ActionIfLife, 2, false},
    {"action_draw_life", F_ActionDrawLife, 3, false},
    {"action_draw_life_images", F_ActionDrawLifeImages, 3, false},
    {"action_set_health", F_ActionSetHealth, 1, false},
    {"action_if_health", F_ActionIfHealth, 2, false},
    {"action_draw_health", F_ActionDrawHealth, 6, false},
    {"action_set_caption", F_ActionSetCaption, 6, false},
    {"action_partsyst_create", F_ActionPartsystCreate, 1, true},
    {"action_partsyst_destroy", F_ActionPartsystDestroy, 0, true},
    {"action_partsyst_clear", F_ActionPartsystClear, 0, true},
    {"action_parttype_create_old", F_ActionParttypeCreateOld, 6, true},
    {"action_parttype_create", F_ActionParttypeCreate, 6, true},
    {"action_parttype_color", F_ActionParttypeColour, 6, true},
    {"action_parttype_colour", F_ActionParttypeColour, 6, true},
    {"action_parttype_life", F_ActionParttypeLife, 3, true},
    {"action_parttype_speed", F_ActionParttypeSpeed, 6, true},
    {"action_parttype_gravity", F_ActionParttypeGravity, 3, true},
    {"action_parttype_secondary", F_ActionParttypeSecondary, 5, true},
    {"action_partemit_create", F_ActionPartemitCreate, 6, true},
    {"action_partemit_destroy", F_ActionPartemitDestroy, 1, true},
    {"action_partemit_burst", F_ActionPartemitBurst, 3, true},
    {"action_partemit_stream", F_ActionPartemitStream, 3, true},
    {"action_cd_play", F_ActionCdPlay, 2, true},
    {"action_cd_stop", F_ActionCdStop, 0, true},
    {"action_cd_pause", F_ActionCdPause, 0, true},
    {"action_cd_resume", F_ActionCdResume, 0, true},
    {"action_cd_present", F_ActionCdPresent, 0, true},
    {"action_cd_playing", F_ActionCdPlaying, 0, true},
    {"action_set_cursor", F_ActionSetCursor, 2, true},
    {"action_webpage", F_ActionWebpage, 1, true},
    {"action_draw_sprite", F_ActionDrawSprite, 4, false},
    {"action_draw_background", F_ActionDrawBackground, 4, false},
    {"action_draw_text", F_ActionDrawText, 3, false},
    {"action_draw_text_transformed", F_ActionDrawTextTransformed, 6, true},
    {"action_draw_rectangle", F_ActionDrawRectangle, 5, false},
    {"action_draw_gradient_hor", F_ActionDrawGradientHor, 6, true},
    {"action_draw_gradient_vert", F_ActionDrawGradientVert, 6, true},
    {"action_draw_ellipse", F_ActionDrawEllipse, 5, false},
    {"action_draw_ellipse_gradient", F_ActionDrawEllipseGradient, 6, true},
    {"action_draw_line", F_ActionDrawLine, 4, false},
    {"action_draw_arrow", F_ActionDrawArrow, 5, false},
    {"action_color", F_ActionColour, 1, false},
    {"action_colour", F_ActionColour, 1, false},
    {"action_font", F_ActionFont, 2, false},
    {"action_fullscreen", F_ActionFullscreen, 1, false},
    {"action_snapshot", F_ActionSnapshot, 1, true},
    {"action_effect", F_ActionEffect, 6, true},
};

}  // namespace

// Resets the particle actions' state, then adds the rows from first to last; the order of these
// calls is what gives each action its index.
void RegisterActionBuiltins() {
  ActionParticles_Reset();
  for (const ActionEntry& e : kActions) BuiltinTable_Add(e.name, e.body, e.count, e.pure);
}
