// Every entry of the action library, each through the builtin table: what it changes with the
// relative switch off and on, and the order the entries are registered in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "core/timing.h"
#include "font/text_layout.h"
#include "graphics/draw_colour.h"
#include "graphics/render_core.h"
#include "graphics/vertex_forms.h"
#include "graphics/window_screen.h"
#include "input/high_score.h"
#include "input/input_state.h"
#include "object/instance.h"
#include "particle/particle.h"
#include "particle/particle_effects.h"
#include "object/instance_id_map.h"
#include "platform/video/recording/recording_device.h"
#include "room/collision_queries.h"
#include "room/game_room.h"
#include "room/game_save.h"
#include "room/instance_path.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"
#include "value/random.h"
#include "variable/builtin_vars_argument.h"

namespace {

// Runs the action builtins by name in a small game and compares what they leave on the instance,
// in g_Run, in the recorded device calls or in the errors. ActionWorld describes the game and
// Start runs it; Rows pairs a call with its check, and one loop runs every row with
// g_ArgumentRelative off and on. Later tests take single rules to their boundaries, or compare the
// table's order, counts and flags with written lists. The switch, g_Run, g_Input and the timing
// hooks are shared by all worlds, so a test that changes them must put them back or rely on Start.
constexpr int kSelf = 100001, kWall = 100002, kNext = 100003;
// Where self is placed, and what Rx and Ry add in relative mode. They are fixed figures, not
// self's present position, so a row whose setup moves self cannot state its expectation through Rx
// and Ry.
constexpr float kSelfX = 10, kSelfY = 20;

// Sprites 0 sBox (4 x 4) and 1 sBig (8 x 8); background 0 bBack; objects 0 oActor, 1 oWall
// (solid), 2 oThing; path 0 pLine; rooms 0 rFirst (200 x 200, where play starts), 1 rSecond,
// 2 rThird. Self stands at (10, 20) moving right by 2 and down by 1, a wall at (40, 20).
struct ActionWorld {
  // Declared before host and therefore destroyed after it, since members go in reverse order.
  TestGame game;
  TestHost host;
  CInstance* self = nullptr;

  // Only describes the game; nothing runs until Start. A test can therefore add scripts, event
  // code or further instances to game between the two, and has to do so before Start for the
  // running game to have them.
  ActionWorld() {
    game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
    game.desc.pageEntries = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}};
    container::SpriteDesc box, big;
    box.name = "sBox";
    box.width = box.height = 4;
    // The box edges name the last pixel, so a sprite 4 wide has its right edge at 3. The collision
    // rows depend on this size: moving right against the wall at 40, self stops at 40 - 4 = 36.
    box.bboxRight = box.bboxBottom = 3;
    box.frames = {0};
    big.name = "sBig";
    big.width = big.height = 8;
    big.bboxRight = big.bboxBottom = 7;
    // Three frames, all showing the same picture, so that frame 2 in the sprite rows is a frame
    // the sprite really has.
    big.frames = {1, 1, 1};
    game.desc.sprites = {box, big};
    container::BackgroundDesc back;
    back.name = "bBack";
    back.pageEntry = 1;
    game.desc.backgrounds = {back};
    for (const char* name : {"oActor", "oWall", "oThing"}) {
      const int32_t o = game.AddObject(name);
      // Every object gets the 4 x 4 sprite, which gives its instances a box to collide with and
      // something to be drawn and measured.
      game.desc.objects[static_cast<size_t>(o)]->sprite = 0;
    }
    // The wall alone is solid. The rows that look for solid things find just this one, and an
    // oThing can stand in the way as something that is not solid.
    game.desc.objects[1]->solid = true;
    container::PathDesc line;
    line.name = "pLine";
    line.points = {{0, 0, 100}, {100, 0, 100}};
    game.desc.paths = {line};
    // Three rooms, so that index 1 has a neighbour on both sides while 0 has no previous room and
    // 2 has no next one.
    for (const char* name : {"rFirst", "rSecond", "rThird"}) {
      const int32_t r = game.AddRoom(name);
      game.desc.rooms[static_cast<size_t>(r)]->width = 200;
      game.desc.rooms[static_cast<size_t>(r)]->height = 200;
    }
    // The order of placing decides the ids: self comes first and is looked up as kSelf, the wall
    // second as kWall. Swapping the two lines would turn every test round.
    game.Place(0, 0, static_cast<int32_t>(kSelfX), static_cast<int32_t>(kSelfY));
    game.Place(0, 1, 40, 20);
  }

  // Has to succeed before self or the device is used; on false, self is still null. The game
  // values are written here for every world because g_Run is shared and an earlier test may have
  // left other figures in it.
  bool Start() {
    if (!host.Start(game)) return false;
    self = InstanceTable_Lookup(kSelf);
    // These starting figures are what relative mode adds to, and many expected values come from
    // them: hspeed 2 + 3 = 5, score 10 + 5 = 15, lives 3 + 2 = 5, health 100 + 50 = 150. The
    // motion (2, 1) has a speed of the square root of 5. Changing one means recalculating the rows
    // that use it.
    self->SetHSpeed(2);
    self->SetVSpeed(1);
    self->gravity = 1;
    self->gravity_direction = 270;
    self->friction = 0.5f;
    g_Run.score = 10;
    g_Run.lives = 3;
    g_Run.health = 100;
    // Flushed before the list is cleared: vertices still waiting in a batch would otherwise reach
    // the device later and be counted as the work of the action under test.
    GraphicsFlush();
    host.Device().ClearCalls();
    return true;
  }

  // The vertices drawn since the start, in order.
  std::vector<Vertex24> Drawn() {
    // Drawing is batched, so without a flush the last vertices would not be among the recorded
    // calls yet.
    GraphicsFlush();
    std::vector<Vertex24> out;
    for (const RecordedCall* call : host.Device().Find("DrawUser")) {
      // The third argument of the recorded call is the size of one vertex in bytes. The data is
      // walked in steps of that size, and a tail shorter than one vertex is left out.
      const size_t stride = static_cast<size_t>(call->args[2]);
      for (size_t at = 0; at + stride <= call->data.size(); at += stride) {
        // Zeroed first, so a vertex format shorter than Vertex24 leaves the remaining fields at 0
        // instead of undefined.
        Vertex24 v{};
        std::memcpy(&v, call->data.data() + at, stride);
        out.push_back(v);
      }
    }
    return out;
  }
  float LeftmostDrawn() {
    // With nothing drawn this stays at 1e9, far from any expected edge, so a row that draws
    // nothing fails its position check.
    float left = 1e9f;
    for (const Vertex24& v : Drawn()) left = std::min(left, v.x);
    return left;
  }
  float TopmostDrawn() {
    float top = 1e9f;
    for (const Vertex24& v : Drawn()) top = std::min(top, v.y);
    return top;
  }
  std::string LastError() const { return host.Errors().Last(); }
  size_t ErrorCount() const { return host.Errors().Messages().size(); }
  // Asks the running game through a builtin, with self as both self and other. Inside a row's
  // check the relative switch still has the row's setting, so it suits queries that take no
  // coordinates.
  double Ask(const char* name, std::initializer_list<TestValue> args) { return CallBuiltin(self, self, name, args).Real(); }
};

using Setup = std::function<void(ActionWorld&)>;
using Check = std::function<void(ActionWorld&, bool relative, const TestValue& result)>;

// One call and what must hold after it. The same check serves both modes and is told which one
// ran. The setup comes last and may be left out; it runs after Start and before the switch is set,
// so its own builtin calls work with the switch off.
struct ActionRow {
  const char* name;
  std::vector<TestValue> args;
  Check check;
  Setup setup = nullptr;
};

// Offsets a coordinate by self's position when the switch is on.
float Rx(bool relative, float x) { return relative ? x + kSelfX : x; }
float Ry(bool relative, float y) { return relative ? y + kSelfY : y; }

// Nothing of self, the game values or the picture changes, and nothing is reported.
void Unchanged(ActionWorld& w, bool, const TestValue&) {
  EXPECT_EQ(kSelfX, w.self->x);
  EXPECT_EQ(kSelfY, w.self->y);
  EXPECT_EQ(2, w.self->hspeed);
  EXPECT_EQ(10, g_Run.score);
  EXPECT_TRUE(w.Drawn().empty());
  EXPECT_EQ(0u, w.ErrorCount());
}

// Compares the last message alone, not how many there were. The pointer is kept, not the text, so
// it must be a literal or something else that outlives the row.
Check Reports(const char* text) {
  return [text](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(text, w.LastError()); };
}

// The same answer is wanted with the switch off and on, so the row also shows that relative mode
// does not shift the values this action compares.
Check Answers(double value) {
  return [value](ActionWorld&, bool, const TestValue& r) { EXPECT_EQ(value, r.Real()); };
}

// The answer with the switch off and with it on.
Check AnswersByMode(double off, double on) {
  return [off, on](ActionWorld&, bool relative, const TestValue& r) { EXPECT_EQ(relative ? on : off, r.Real()); };
}

// Something was drawn whose left edge starts at x (plus self's x when relative), within `slack`.
Check DrawsFrom(float x, float y, float slack = 1.5f) {
  return [x, y, slack](ActionWorld& w, bool relative, const TestValue&) {
    EXPECT_NEAR(Rx(relative, x), w.LeftmostDrawn(), slack);
    EXPECT_NEAR(Ry(relative, y), w.TopmostDrawn(), slack);
    EXPECT_EQ(0u, w.ErrorCount()) << w.LastError();
  };
}

// The world places two instances, so the first one an action makes takes the next id. Null when
// the action made none; the rows assert on that before they read from it.
CInstance* Made() { return InstanceTable_Lookup(kNext); }

// Each row is written against the state Start leaves, and each run gets a world of its own, so the
// order of rows does not matter and one action may have several. A new action needs at least one
// row here, because the order test looks for its name.
std::vector<ActionRow> Rows() {
  std::vector<ActionRow> rows = {
      {"action_path_old", {1, 2, 3}, Unchanged},
      {"action_set_sprite", {1, 2},
       [](ActionWorld& w, bool, const TestValue&) {
         EXPECT_EQ(1, w.self->sprite_index);
         EXPECT_EQ(2, w.self->image_xscale);
         EXPECT_EQ(2, w.self->image_yscale);
       }},
      {"action_draw_font", {1}, Unchanged},
      {"action_draw_font_old", {1, 2, 3, 4, 5, 6}, Unchanged},
      {"action_fill_color", {255}, Unchanged},
      {"action_fill_colour", {255}, Unchanged},
      {"action_line_color", {255}, Unchanged},
      {"action_line_colour", {255}, Unchanged},
      {"action_highscore", {}, Unchanged},
      {"action_set_relative", {1}, [](ActionWorld&, bool, const TestValue&) { EXPECT_TRUE(g_ArgumentRelative); }},
      {"action_set_relative", {0}, [](ActionWorld&, bool, const TestValue&) { EXPECT_FALSE(g_ArgumentRelative); }},
      {"action_move", {"000001000", 3},
       [](ActionWorld& w, bool relative, const TestValue&) {
         // In relative mode the key's speed is added to the present speed as a plain number and
         // the direction is the key's alone: 3 + 2.236 = 5.236 heading right. This differs from
         // action_set_motion below, which adds the motions as vectors.
         EXPECT_NEAR(relative ? 3 + std::sqrt(5.0) : 3, w.self->speed, 1e-4);
         EXPECT_EQ(0, w.self->direction);
       }},
      {"action_set_motion", {90, 3},
       [](ActionWorld& w, bool relative, const TestValue&) {
         // Direction 90 is up and y grows downward, so speed 3 is the vector (0, -3). Added to
         // self's (2, 1) it gives (2, -2).
         EXPECT_NEAR(relative ? 2 : 0, w.self->hspeed, 1e-4);
         EXPECT_NEAR(relative ? -2 : -3, w.self->vspeed, 1e-4);
       }},
      {"action_set_hspeed", {3},
       [](ActionWorld& w, bool relative, const TestValue&) { EXPECT_EQ(relative ? 5 : 3, w.self->hspeed); }},
      {"action_set_vspeed", {3},
       [](ActionWorld& w, bool relative, const TestValue&) { EXPECT_EQ(relative ? 4 : 3, w.self->vspeed); }},
      {"action_set_gravity", {180, 2},
       [](ActionWorld& w, bool relative, const TestValue&) {
         // The directions are added without being brought back below 360: 270 + 180 stays 450. The
         // strength is added in the same way, 1 + 2 = 3.
         EXPECT_EQ(relative ? 450 : 180, w.self->gravity_direction);
         EXPECT_EQ(relative ? 3 : 2, w.self->gravity);
       }},
      {"action_set_friction", {0.25},
       [](ActionWorld& w, bool relative, const TestValue&) { EXPECT_EQ(relative ? 0.75f : 0.25f, w.self->friction); }},
      {"action_move_point", {110, 20, 4},
       [](ActionWorld& w, bool relative, const TestValue&) {
         EXPECT_NEAR(4, w.self->speed, 1e-4);
         // Relative, the target is (10 + 110, 20 + 20) = (120, 40), which lies 110 right and 20
         // down from self. Down is clockwise, so the angle is 360 less about 10.3 degrees. With
         // the switch off the point is level with self and the direction is 0.
         const double toward = relative ? 360 - std::atan2(20.0, 110.0) * 180 / M_PI : 0;
         EXPECT_NEAR(toward, w.self->direction, 1e-3);
       }},
      {"action_move_to", {5, 6},
       [](ActionWorld& w, bool relative, const TestValue&) {
         EXPECT_EQ(Rx(relative, 5), w.self->x);
         EXPECT_EQ(Ry(relative, 6), w.self->y);
       }},
      {"action_move_start", {},
       [](ActionWorld& w, bool, const TestValue&) {
         EXPECT_EQ(kSelfX, w.self->x);
         EXPECT_EQ(kSelfY, w.self->y);
       },
       [](ActionWorld& w) { w.self->SetPosition(90, 90); }},
      {"action_move_random", {0, 0},
       [](ActionWorld& w, bool, const TestValue&) {
         // The place is random, so only what must hold for any draw is checked: self has moved,
         // the new place is free of the wall, and x lies within the room's width.
         EXPECT_TRUE(w.self->x != kSelfX || w.self->y != kSelfY);
         EXPECT_TRUE(Place_Free(w.self, w.self->x, w.self->y));
         EXPECT_LE(w.self->x, 200);
       }},
      {"action_snap", {16, 16},
       [](ActionWorld& w, bool, const TestValue&) {
         // Each coordinate goes to the nearest multiple of 16: 10 / 16 = 0.625 rounds up to 1 and
         // 20 / 16 = 1.25 rounds down to 1, so both become 16.
         EXPECT_EQ(16, w.self->x);
         EXPECT_EQ(16, w.self->y);
       }},
      {"action_wrap", {0},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(200 - 5 + 4, w.self->x); },
       [](ActionWorld& w) {
         // Five pixels past the left edge and moving left, which is what wrapping needs: -5 + 200
         // for the room + 4 for the sprite = 199. The speed is set as well because Start leaves
         // self moving right, away from this edge.
         w.self->SetPosition(-5, kSelfY);
         w.self->SetHSpeed(-2);
       }},
      {"action_reverse_xdir", {}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(-2, w.self->hspeed); }},
      {"action_reverse_ydir", {}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(-1, w.self->vspeed); }},
      {"action_move_contact", {0, 100, 1},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(36, w.self->x); }},
      {"action_bounce", {0, 0},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_LT(w.self->hspeed, 0); },
       [](ActionWorld& w) { w.self->SetPosition(35, kSelfY); }},
      {"action_path", {0, 3, 0, 1},
       [](ActionWorld& w, bool, const TestValue&) {
         EXPECT_EQ(0, w.self->path_index);
         EXPECT_EQ(3, w.self->path_speed);
       }},
      {"action_path_end", {}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(-1, w.self->path_index); },
       [](ActionWorld& w) { Instance_StartPath(w.self, 0, 1, 1, 0, true, 0); }},
      {"action_path_position", {0.5},
       [](ActionWorld& w, bool relative, const TestValue&) {
         EXPECT_EQ(relative ? 0.75f : 0.5f, w.self->path_position);
       },
       [](ActionWorld& w) {
         // A path has to be running for its position to mean something. It is then put at 0.25, so
         // that relative mode gives 0.25 + 0.5 = 0.75 while absolute mode gives 0.5.
         Instance_StartPath(w.self, 0, 1, 1, 0, true, 0);
         w.self->SetPathPosition(0.25f);
       }},
      {"action_path_speed", {2},
       [](ActionWorld& w, bool relative, const TestValue&) { EXPECT_EQ(relative ? 3 : 2, w.self->path_speed); },
       [](ActionWorld& w) { Instance_StartPath(w.self, 0, 1, 1, 0, true, 0); }},
      {"action_linear_step", {110, 20, 4, 0},
       [](ActionWorld& w, bool relative, const TestValue&) {
         // The step is 4 pixels long in both modes. Relative, the target (120, 40) lies lower than
         // self, so y must grow; otherwise the target is level and y must not change at all.
         EXPECT_NEAR(4, std::hypot(w.self->x - kSelfX, w.self->y - kSelfY), 1e-3);
         if (relative) EXPECT_GT(w.self->y, kSelfY);
         else EXPECT_EQ(kSelfY, w.self->y);
       }},
      {"action_potential_step", {110, 20, 4, 0},
       [](ActionWorld& w, bool relative, const TestValue&) {
         // A potential step may turn to get round the wall, so the row asks for the general
         // direction and not for an exact place.
         EXPECT_GT(w.self->x, kSelfX);
         if (relative) { EXPECT_GT(w.self->y, kSelfY); }
       }},
      {"action_kill_object", {}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_TRUE(w.self->marked); }},
      {"action_create_object", {2, 60, 70},
       [](ActionWorld&, bool relative, const TestValue&) {
         // A failed ASSERT leaves just this lambda; the loop over the rows goes on with the next
         // run. It stands first so that a null instance is not read.
         ASSERT_NE(nullptr, Made());
         EXPECT_EQ(2, Made()->object_index);
         EXPECT_EQ(Rx(relative, 60), Made()->x);
         EXPECT_EQ(Ry(relative, 70), Made()->y);
       }},
      {"action_create_object", {9, 60, 70}, Reports("Creating instance for non-existing object: 9")},
      {"action_create_object_motion", {2, 60, 70, 3, 90},
       [](ActionWorld&, bool relative, const TestValue&) {
         ASSERT_NE(nullptr, Made());
         EXPECT_EQ(Rx(relative, 60), Made()->x);
         EXPECT_EQ(3, Made()->speed);
         EXPECT_EQ(90, Made()->direction);
       }},
      {"action_create_object_random", {-1, 2, -1, -1, 60, 70},
       [](ActionWorld&, bool relative, const TestValue&) {
         // Three of the four object choices are -1 and one is object 2, so the result is certain
         // although the action picks at random: an instance must be made, and of that object.
         ASSERT_NE(nullptr, Made());
         EXPECT_EQ(2, Made()->object_index);
         EXPECT_EQ(Ry(relative, 70), Made()->y);
       }},
      {"action_change_object", {2, 0},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(2, w.self->object_index); }},
      {"action_kill_position", {41, 21},
       [](ActionWorld&, bool relative, const TestValue&) {
         // Relative, the point is (51, 21): beside the wall, which stays.
         EXPECT_EQ(!relative, InstanceTable_Lookup(kWall)->marked != 0);
       }},
      {"action_sprite_set", {1, 2, 0.5},
       [](ActionWorld& w, bool, const TestValue&) {
         EXPECT_EQ(1, w.self->sprite_index);
         EXPECT_EQ(2, w.self->image_index);
         EXPECT_EQ(0.5f, w.self->image_speed);
       }},
      {"action_sprite_transform", {2, 3, 45, 1},
       [](ActionWorld& w, bool, const TestValue&) {
         // Mirror code 1 turns the sign of the x scale and leaves y, so scales 2 and 3 become -2
         // and 3.
         EXPECT_EQ(-2, w.self->image_xscale);
         EXPECT_EQ(3, w.self->image_yscale);
         EXPECT_EQ(45, w.self->image_angle);
       }},
      {"action_sprite_color", {255, 0.5},
       [](ActionWorld& w, bool, const TestValue&) {
         EXPECT_EQ(255u, w.self->image_blend);
         EXPECT_EQ(0.5f, w.self->image_alpha);
       }},
      {"action_sprite_colour", {65280, 0.25},
       [](ActionWorld& w, bool, const TestValue&) {
         EXPECT_EQ(65280u, w.self->image_blend);
         EXPECT_EQ(0.25f, w.self->image_alpha);
       }},
      {"action_sound", {7, 0}, Reports("Trying to play non-existing sound.")},
      {"action_end_sound", {7}, Reports("Trying to stop non-existing sound.")},
      {"action_if_sound", {7}, Answers(0)},
      {"action_another_room", {2}, [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(2, g_Run.pendingRoom); }},
      {"action_current_room", {},
       [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(0, g_Run.pendingRoom); },
       [](ActionWorld&) { g_Run.pendingRoom = -1; }},
      {"action_previous_room", {},
       [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(0, g_Run.pendingRoom); },
       [](ActionWorld&) { g_Run.currentRoomIndex = 1; }},
      {"action_next_room", {}, [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(1, g_Run.pendingRoom); }},
      {"action_if_previous_room", {}, Answers(0)},
      {"action_if_previous_room", {}, Answers(1), [](ActionWorld&) { g_Run.currentRoomIndex = 1; }},
      {"action_if_next_room", {}, Answers(1)},
      {"action_if_next_room", {}, Answers(0), [](ActionWorld&) { g_Run.currentRoomIndex = 2; }},
      {"action_set_alarm", {10, 2},
       [](ActionWorld& w, bool relative, const TestValue&) { EXPECT_EQ(relative ? 15 : 10, w.self->GetAlarm(2)); },
       [](ActionWorld& w) { w.self->SetAlarm(2, 5); }},
      {"action_sleep", {0, 1},
       [](ActionWorld& w, bool, const TestValue&) {
         // The room is drawn afresh (cleared, then its surface put on the screen) before the present.
         EXPECT_EQ(1, w.host.Device().Count("Present"));
         EXPECT_LT(0, w.host.Device().Count("Clear"));
         EXPECT_LT(0, w.host.Device().Count("DrawUser"));
       }},
      {"action_sleep", {0, 0},
       [](ActionWorld& w, bool, const TestValue&) {
         // A second argument of 0 means waiting without a redraw, so the device must see neither a
         // clear nor a present.
         EXPECT_EQ(0, w.host.Device().Count("Present"));
         EXPECT_EQ(0, w.host.Device().Count("Clear"));
       }},
      {"action_set_timeline", {0, 4},
       [](ActionWorld& w, bool, const TestValue&) {
         // The world describes no timelines, so this row checks that the index and position are
         // stored and the running flag is set, not that any moment is carried out.
         EXPECT_EQ(0, w.self->timeline_index);
         EXPECT_EQ(4, w.self->timeline_position);
         EXPECT_TRUE(w.self->timeline_running);
       }},
      {"action_set_timeline_position", {3},
       [](ActionWorld& w, bool relative, const TestValue&) {
         EXPECT_EQ(relative ? 5 : 3, w.self->timeline_position);
       },
       [](ActionWorld& w) { w.self->timeline_position = 2; }},
      {"action_set_timeline_speed", {2},
       [](ActionWorld& w, bool relative, const TestValue&) { EXPECT_EQ(relative ? 3 : 2, w.self->timeline_speed); },
       [](ActionWorld& w) { w.self->timeline_speed = 1; }},
      {"action_timeline_set", {3, 4, 1, 0},
       [](ActionWorld& w, bool, const TestValue&) {
         // The third argument starts the timeline when it is 0 and the fourth loops it when it is
         // 1; with 1 and 0 neither happens.
         EXPECT_EQ(3, w.self->timeline_index);
         EXPECT_FALSE(w.self->timeline_running);
         EXPECT_FALSE(w.self->timeline_loop);
       }},
      {"action_timeline_start", {}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_TRUE(w.self->timeline_running); }},
      {"action_timeline_pause", {},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_FALSE(w.self->timeline_running); },
       [](ActionWorld& w) { w.self->timeline_running = 1; }},
      {"action_timeline_stop", {},
       [](ActionWorld& w, bool, const TestValue&) {
         // Stopping also rewinds, where pausing above clears just the running flag. The setup
         // starts from position 7 and running, so both changes are visible.
         EXPECT_EQ(0, w.self->timeline_position);
         EXPECT_FALSE(w.self->timeline_running);
       },
       [](ActionWorld& w) {
         w.self->timeline_running = 1;
         w.self->timeline_position = 7;
       }},
      {"action_message", {"one#two"},
       [](ActionWorld&, bool, const TestValue&) { EXPECT_FALSE(Input_KeyDown(65)); },
       [](ActionWorld&) { Input_SetKey(65); }},
      {"action_show_info", {},
       [](ActionWorld&, bool, const TestValue&) { EXPECT_FALSE(Input_KeyDown(65)); },
       [](ActionWorld&) { Input_SetKey(65); }},
      {"action_show_video", {"intro.avi", 1, 0},
       [](ActionWorld&, bool, const TestValue&) { EXPECT_FALSE(Input_KeyDown(65)); },
       [](ActionWorld&) { Input_SetKey(65); }},
      {"action_end_game", {}, [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(-100, g_Run.pendingRoom); }},
      {"action_restart_game", {}, [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(-200, g_Run.pendingRoom); }},
      {"action_save_game", {"action_save.dat"},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(1, w.Ask("file_exists", {"action_save.dat"})); }},
      {"action_load_game", {"action_save.dat"},
       [](ActionWorld&, bool, const TestValue&) {
         // The action merely queues the load; the world changes when the queue is worked off,
         // which this call does.
         ASSERT_TRUE(Game_DoQueuedLoad());
         // Looked up again by id rather than read through w.self, a pointer taken before the load.
         // The setup saved self at its first place and then moved it to (90, 90), so finding
         // kSelfX means the saved position came back.
         EXPECT_EQ(kSelfX, InstanceTable_Lookup(kSelf)->x) << "back where the save found it";
       },
       [](ActionWorld& w) {
         CallBuiltin(w.self, w.self, "game_save", {"action_save.dat"});
         w.self->SetPosition(90, 90);
       }},
      {"action_replace_sprite", {0, "no_such_picture.png", 1}, Reports("File does not exist.")},
      {"action_replace_sprite", {9, "no_such_picture.png", 1}, Reports("Trying to replace non-existing resource.")},
      {"action_replace_sound", {0, "no_such_sound.wav"}, Reports("Trying to replace non-existing resource.")},
      {"action_replace_background", {0, "no_such_picture.png"}, Reports("File does not exist.")},
      {"action_replace_background", {4, "no_such_picture.png"}, Reports("Trying to replace non-existing resource.")},
      {"action_if_empty", {30, 0, 1}, AnswersByMode(1, 0)},   // relative: (40, 20), the wall
      {"action_if_collision", {30, 0, 1}, AnswersByMode(0, 1)},
      {"action_if_collision", {30, 0, 0}, AnswersByMode(0, 1)},
      {"action_if", {5}, Answers(5)},
      {"action_if_number", {1, 1, 0}, Answers(1)},
      {"action_if_number", {1, 2, 1}, Answers(1)},
      {"action_if_object", {1, 30, 0}, AnswersByMode(0, 1)},
      {"action_if_question", {"Sure?"}, Answers(1),
       [](ActionWorld& w) { w.host.AnswerDialogs({DialogAnswer{true, "", ""}}); }},
      {"action_if_dice", {1}, Answers(1)},
      {"action_if_mouse", {0}, Answers(1)},
      {"action_if_mouse", {1}, Answers(0)},
      {"action_if_aligned", {10, 10}, Answers(1)},
      {"action_if_aligned", {16, 16}, Answers(0)},
      {"action_execute_script", {0, 1, 2, 3, 4, 5}, Answers(15)},
      {"action_inherited", {}, Unchanged},
      {"action_if_variable", {3, 3, 0}, Answers(1)},
      {"action_if_variable", {"a", 3, 0}, Reports("Cannot compare arguments.")},
      {"action_draw_variable", {42, 30, 40}, DrawsFrom(30, 40, 4)},
      {"action_set_score", {5},
       [](ActionWorld&, bool relative, const TestValue&) { EXPECT_EQ(relative ? 15 : 5, g_Run.score); }},
      {"action_if_score", {10, 0}, Answers(1)},
      {"action_if_score", {11, 1}, Answers(1)},
      {"action_draw_score", {30, 40, "Score: "}, DrawsFrom(30, 40, 4)},
      {"action_highscore_show", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       [](ActionWorld& w, bool, const TestValue&) {
         EXPECT_NEAR(0, w.LeftmostDrawn(), 4);  // room centre 100 less 100
         EXPECT_NEAR(0, w.TopmostDrawn(), 4);
       }},
      {"action_highscore_clear", {},
       [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(0, HighScore_Value(1)); },
       [](ActionWorld&) { HighScore_Add("someone", 50); }},
      {"action_set_life", {2},
       [](ActionWorld&, bool relative, const TestValue&) { EXPECT_EQ(relative ? 5 : 2, g_Run.lives); }},
      {"action_if_life", {3, 0}, Answers(1)},
      {"action_draw_life", {30, 40, "Lives: "}, DrawsFrom(30, 40, 4)},
      {"action_draw_life_images", {30, 40, 0},
       [](ActionWorld& w, bool relative, const TestValue&) {
         EXPECT_EQ(Rx(relative, 30), w.LeftmostDrawn());
         float right = -1e9f;
         for (const Vertex24& v : w.Drawn()) right = std::max(right, v.x);
         EXPECT_EQ(Rx(relative, 30) + 3 * 4, right) << "three lives, four pixels apart";
       }},
      {"action_set_health", {50},
       [](ActionWorld&, bool relative, const TestValue&) { EXPECT_EQ(relative ? 150 : 50, g_Run.health); }},
      {"action_if_health", {100, 0}, Answers(1)},
      {"action_draw_health", {30, 40, 130, 50, 1, 0}, DrawsFrom(30, 40)},
      {"action_set_caption", {1, "S", 0, "L", 1, "H"},
       [](ActionWorld&, bool, const TestValue&) {
         // The arguments go in pairs of a flag and a text, for score, lives and health: 1, 0, 1
         // shows the first and third and hides the second.
         EXPECT_TRUE(g_Run.showScore);
         EXPECT_FALSE(g_Run.showLives);
         EXPECT_STREQ("H", g_Run.captionHealth->text);
       }},
      {"action_partsyst_create", {5},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(1, w.Ask("part_system_exists", {0})); }},
      {"action_partsyst_destroy", {},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(0, w.Ask("part_system_exists", {0})); },
       [](ActionWorld& w) { CallBuiltin(w.self, w.self, "action_partsyst_create", {0}); }},
      {"action_partsyst_clear", {},
       [](ActionWorld& w, bool, const TestValue&) {
         // No setup made a particle system, so finding system 0 shows that the clear action makes
         // one itself when there is none.
         EXPECT_EQ(1, w.Ask("part_system_exists", {0}));
         EXPECT_EQ(0, w.Ask("part_particles_count", {0}));
       }},
  };
  // Every particle-type action makes the system and the type of its first slot on first use.
  const std::vector<std::pair<const char*, std::vector<TestValue>>> typeActions = {
      {"action_parttype_create_old", {0, 1, 0.5, 1, 255, 65280}},
      {"action_parttype_create", {0, 1, -1, 0.5, 1, 0}},
      {"action_parttype_color", {0, 1, 255, 65280, 1, 0}},
      {"action_parttype_colour", {0, 0, 255, 65280, 1, 0}},
      {"action_parttype_life", {0, 10, 20}},
      {"action_parttype_speed", {0, 1, 2, 0, 90, 0.1}},
      {"action_parttype_gravity", {0, 0.5, 270}},
      {"action_parttype_secondary", {0, -1, 0, -1, 0}},
  };
  for (const auto& [name, args] : typeActions)
    rows.push_back({name, args, [](ActionWorld& w, bool, const TestValue&) {
                      // Ids in a fresh world count from 0, so the first system and the first type
                      // made are both asked for as 0.
                      EXPECT_EQ(1, w.Ask("part_system_exists", {0}));
                      EXPECT_EQ(1, w.Ask("part_type_exists", {0}));
                    }});
  // Fills emitter slot 0 for the rows that need one there. The burst and stream rows without this
  // setup show the error reported for an empty slot.
  const auto emitter = [](ActionWorld& w) {
    CallBuiltin(w.self, w.self, "action_partemit_create", {0, 0, 0, 10, 0, 10});
  };
  std::vector<ActionRow> more = {
      {"action_partemit_create", {0, 0, 0, 10, 0, 10},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(1, w.Ask("part_emitter_exists", {0, 0})); }},
      {"action_partemit_destroy", {0},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(0, w.Ask("part_emitter_exists", {0, 0})); }, emitter},
      {"action_partemit_burst", {0, 0, 10}, Reports("The particle emitter must first be created.")},
      {"action_partemit_burst", {0, 0, 10},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(10, w.Ask("part_particles_count", {0})); }, emitter},
      {"action_partemit_stream", {0, 0, 10}, Reports("The particle emitter must first be created.")},
      {"action_partemit_stream", {0, 0, 10},
       [](ActionWorld& w, bool, const TestValue&) {
         // No game step runs between the call and the check, so the row does not count particles;
         // it asks that nothing was reported and that the stream's type was made.
         EXPECT_EQ(0u, w.ErrorCount());
         EXPECT_EQ(1, w.Ask("part_type_exists", {0})) << "the stream's type slot is filled";
       },
       emitter},
      // The slot is the first argument and the type the second: a slot other than the type's.
      {"action_partemit_burst", {2, 0, 10},
       [](ActionWorld& w, bool, const TestValue&) {
         EXPECT_EQ(0u, w.ErrorCount());
         EXPECT_EQ(10, w.Ask("part_particles_count", {0}));
       },
       [](ActionWorld& w) { CallBuiltin(w.self, w.self, "action_partemit_create", {2, 0, 0, 10, 0, 10}); }},
      {"action_partemit_stream", {2, 0, 10},
       [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(0u, w.ErrorCount()); },
       [](ActionWorld& w) { CallBuiltin(w.self, w.self, "action_partemit_create", {2, 0, 0, 10, 0, 10}); }},
      {"action_cd_play", {1, 2}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(0, w.Ask("cd_playing", {})); }},
      {"action_cd_stop", {}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(0, w.Ask("cd_playing", {})); }},
      {"action_cd_pause", {}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(0, w.Ask("cd_paused", {})); }},
      {"action_cd_resume", {}, [](ActionWorld& w, bool, const TestValue&) { EXPECT_EQ(0, w.Ask("cd_playing", {})); }},
      {"action_cd_present", {}, Answers(0)},
      {"action_cd_playing", {}, Answers(0)},
      {"action_set_cursor", {1, 0}, [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(1, g_Run.cursorSprite); }},
      {"action_webpage", {5}, Reports("Failed to open the webpage.")},
      {"action_draw_sprite", {0, 30, 40, 0}, DrawsFrom(30, 40)},
      {"action_draw_sprite", {9, 30, 40, 0}, Reports("Trying to draw a non-existing sprite.")},
      {"action_draw_background", {0, 30, 40, 0}, DrawsFrom(30, 40)},
      {"action_draw_background", {5, 30, 40, 0}, Reports("Trying to draw a non-existing background.")},
      {"action_draw_text", {"A", 30, 40}, DrawsFrom(30, 40, 4)},
      {"action_draw_text_transformed", {"A", 30, 40, 2, 2, 0}, DrawsFrom(30, 40, 8)},
      {"action_draw_rectangle", {30, 40, 50, 60, 0}, DrawsFrom(30, 40)},
      {"action_draw_gradient_hor", {30, 40, 50, 60, 255, 65280},
       [](ActionWorld& w, bool relative, const TestValue&) {
         // Action colours have red in the low byte and vertex colours have it above green and
         // blue, so 255 becomes 0xFFFF0000 and 65280 becomes 0xFF00FF00. The vertices lie at the
         // two sides, 30 and 50, and the middle, 40, tells which side each belongs to.
         const std::vector<Vertex24> v = w.Drawn();
         ASSERT_FALSE(v.empty());
         EXPECT_NEAR(Rx(relative, 30), w.LeftmostDrawn(), 1);
         for (const Vertex24& p : v)
           EXPECT_EQ(p.x < Rx(relative, 40) ? 0xFFFF0000u : 0xFF00FF00u, p.colour) << p.x;
       }},
      {"action_draw_gradient_vert", {30, 40, 50, 60, 255, 65280},
       [](ActionWorld& w, bool relative, const TestValue&) {
         // The same as the horizontal gradient turned by a quarter: the sides are y 40 and 60, so
         // 50 divides the first colour from the second.
         for (const Vertex24& p : w.Drawn())
           EXPECT_EQ(p.y < Ry(relative, 50) ? 0xFFFF0000u : 0xFF00FF00u, p.colour) << p.y;
       }},
      {"action_draw_ellipse", {30, 40, 50, 60, 0}, DrawsFrom(30, 40)},
      {"action_draw_ellipse_gradient", {30, 40, 50, 60, 255, 65280}, DrawsFrom(30, 40)},
      {"action_draw_line", {30, 40, 50, 60}, DrawsFrom(30, 40)},
      {"action_draw_arrow", {30, 40, 50, 60, 5}, DrawsFrom(30, 40, 6)},
      {"action_color", {255}, [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(255u, F_DrawGetColour() & 0xFFFFFFu); }},
      {"action_colour", {65280},
       [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(65280u, F_DrawGetColour() & 0xFFFFFFu); }},
      {"action_font", {-1, 2}, [](ActionWorld&, bool, const TestValue&) { EXPECT_EQ(2, Text_GetHAlign()); }},
      {"action_fullscreen", {2}, [](ActionWorld&, bool, const TestValue&) { EXPECT_TRUE(Window_GetFullScreen()); }},
      {"action_fullscreen", {1}, [](ActionWorld&, bool, const TestValue&) { EXPECT_FALSE(Window_GetFullScreen()); }},
      {"action_snapshot", {""}, Reports("Trying to save screen to empty image file name.")},
      {"action_effect", {0, 30, 40, 1, 255, 1},
       [](ActionWorld& w, bool, const TestValue&) {
         // Effects live in particle systems of their own, so the count is asked of the system for
         // effects above the instances and not of system 0, which the other particle rows use.
         const double above = w.Ask("part_particles_count", {double(Effect_AboveSystem())});
         EXPECT_GT(above, 0);
       }},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Every run builds and starts a new world, so what one action changes on self or in the game
// cannot reach the next. The order within a run matters: setup with the switch off, clear the
// recorded calls, set the switch, call, check, and then put the shared values back.
TEST(ActionTable, EveryEntryChangesWhatItStandsForWithTheSwitchOffAndOn) {
  for (const ActionRow& row : Rows()) {
    for (bool relative : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (relative ? " (relative)" : ""));
      ActionWorld w;
      container::ScriptDesc sum;
      sum.name = std::string("scr_sum");
      // Added between the world's construction and Start. It is the world's first script, index 0,
      // and it adds up what it is given: action_execute_script passes on the five values after the
      // index, and 1 + 2 + 3 + 4 + 5 = 15 is the answer its row expects.
      sum.codeIndex = w.game.AddCode("gml_Script_scr_sum", [](CInstance*, CInstance*, ScriptValue* r, int argc,
                                                               ScriptValue** args) {
        double total = 0;
        for (int i = 0; i < argc; ++i) total += args[i]->real;
        ScriptValue_SetReal(r, total);
        return r;
      });
      w.game.desc.scripts.push_back(sum);
      ASSERT_TRUE(w.Start());
      if (row.setup) row.setup(w);
      // Start has already emptied the list, but a setup may have drawn something since. Without
      // this second round its vertices and calls would be credited to the action.
      GraphicsFlush();
      w.host.Device().ClearCalls();
      g_ArgumentRelative = relative;
      // Each run hands over its own copies, so a builtin that writes to its arguments could not
      // alter the row for the second mode.
      std::vector<TestValue> args = row.args;
      TestValue result = CallBuiltin(w.self, w.self, row.name, args);
      row.check(w, relative, result);
      g_ArgumentRelative = false;
      // Some rows ask for a room or end the game, leaving values such as 2, -100 or -200 in
      // pendingRoom, and some setups move currentRoomIndex. Both belong to the shared run state
      // and are put back before the next world starts.
      g_Run.currentRoomIndex = 0;
      g_Run.pendingRoom = -1;
    }
  }
}

// Each drawing action reaches from its first corner to its second, both taken from their own
// arguments, with the switch off and on: the whole extent drawn, not only where it starts.
TEST(ActionTable, EachDrawingActionSpansFromItsFirstCornerToItsSecond) {
  // The fill is judged by the kind of primitive drawn, not by its corners, because an outline and
  // a filled shape cover the same extent. Rows with kAny, such as the line and the sprite, leave
  // the kind unchecked.
  enum Fill { kAny, kFilled, kOutline };
  struct Row {
    const char* name;
    std::vector<TestValue> args;
    float left, top, right, bottom, slack;
    Fill fill;
  };
  // The four figures after the arguments are the expected edges with the switch off; Rx and Ry
  // shift them for the other mode. Width 40 and height 50 differ, so swapped axes would show. The
  // sprite and background have one corner in their arguments, and their size gives the other: 30 +
  // 4 = 34 and 40 + 4 = 44, or 30 + 8 = 38 and 40 + 8 = 48.
  const Row rows[] = {
      {"action_draw_rectangle", {30, 40, 70, 90, 0}, 30, 40, 70, 90, 1.5f, kFilled},
      {"action_draw_rectangle", {30, 40, 70, 90, 1}, 30, 40, 70, 90, 1.5f, kOutline},
      {"action_draw_gradient_hor", {30, 40, 70, 90, 255, 65280}, 30, 40, 70, 90, 1.5f, kFilled},
      {"action_draw_gradient_vert", {30, 40, 70, 90, 255, 65280}, 30, 40, 70, 90, 1.5f, kFilled},
      {"action_draw_ellipse", {30, 40, 70, 90, 0}, 30, 40, 70, 90, 1.5f, kFilled},
      {"action_draw_ellipse", {30, 40, 70, 90, 1}, 30, 40, 70, 90, 1.5f, kOutline},
      {"action_draw_ellipse_gradient", {30, 40, 70, 90, 255, 65280}, 30, 40, 70, 90, 1.5f, kFilled},
      {"action_draw_line", {30, 40, 70, 90}, 30, 40, 70, 90, 1.5f, kAny},
      {"action_draw_arrow", {30, 40, 70, 90, 5}, 30, 40, 70, 90, 6, kAny},
      {"action_draw_sprite", {0, 30, 40, 0}, 30, 40, 34, 44, 0.5f, kAny},
      {"action_draw_background", {0, 30, 40, 0}, 30, 40, 38, 48, 0.5f, kAny},
  };
  for (const Row& row : rows) {
    for (bool relative : {false, true}) {
      // The last argument is part of the trace because the rectangle and the ellipse each have two
      // rows that differ in nothing else: 0 for filled and 1 for outlined.
      SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.args.back().Real()) + (relative ? " (relative)" : ""));
      ActionWorld w;
      ASSERT_TRUE(w.Start());
      g_ArgumentRelative = relative;
      CallBuiltin(w.self, w.self, row.name, row.args);
      // Switched off before the first assertion that can leave the test, so a failure does not
      // carry relative mode into later tests.
      g_ArgumentRelative = false;
      const std::vector<Vertex24> drawn = w.Drawn();
      ASSERT_FALSE(drawn.empty());
      // Each extreme starts on the wrong side of every possible vertex, so the first vertex sets
      // all four.
      float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
      for (const Vertex24& v : drawn) {
        left = std::min(left, v.x), top = std::min(top, v.y);
        right = std::max(right, v.x), bottom = std::max(bottom, v.y);
      }
      EXPECT_NEAR(Rx(relative, row.left), left, row.slack);
      EXPECT_NEAR(Ry(relative, row.top), top, row.slack);
      EXPECT_NEAR(Rx(relative, row.right), right, row.slack);
      EXPECT_NEAR(Ry(relative, row.bottom), bottom, row.slack);
      // Filled shapes are triangles, outlines lines (primitive types 4 and up against 2 and 3).
      for (const RecordedCall* call : w.host.Device().Find("DrawUser")) {
        if (row.fill == kFilled) {
          EXPECT_GE(call->args[0], 4);
        } else if (row.fill == kOutline) {
          EXPECT_LE(call->args[0], 3);
        }
      }
      EXPECT_EQ(0u, w.ErrorCount()) << w.LastError();
    }
  }
}

// Making the action particle system anew empties every emitter and type slot, the first and the
// last of the sixteen too: a burst from any of them then asks for the emitter to be made first.
TEST(ActionTable, ANewActionParticleSystemEmptiesEverySlot) {
  for (double slot : {0.0, 7.0, 15.0}) {
    SCOPED_TRACE(slot);
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    CallBuiltin(w.self, w.self, "action_partsyst_create", {0});
    // The type and the emitter go into slots of the same number, so one burst tests both kinds of
    // slot at that position.
    CallBuiltin(w.self, w.self, "action_parttype_create", {slot, 0, 0, 1, 1, 0});
    CallBuiltin(w.self, w.self, "action_partemit_create", {slot, 0, 0, 10, 0, 10});
    CallBuiltin(w.self, w.self, "action_partemit_burst", {slot, slot, 5});
    // Shows that the slot really was filled. Without this, the error expected at the end could
    // come from a slot that had been empty from the start.
    EXPECT_EQ(0u, w.ErrorCount()) << w.LastError();
    // Making the system a second time is the step under test: if the emptying missed this slot,
    // the same burst would find the old emitter and report nothing.
    CallBuiltin(w.self, w.self, "action_partsyst_create", {0});
    CallBuiltin(w.self, w.self, "action_partemit_burst", {slot, slot, 5});
    EXPECT_EQ("The particle emitter must first be created.", w.LastError());
  }
}

// Every entry given a text hands back each reference it took to it: the text argument of each row
// of the table is held once by the row, before the call and after.
TEST(ActionTable, EveryEntryGivenATextHandsBackTheReferencesItTook) {
  // Starts from the shared table and adds four calls with texts. Their checks are null, which is
  // allowed here because this test does not run checks; in Rows a null check would be called by
  // the first test.
  std::vector<ActionRow> rows = Rows();
  rows.push_back({"action_show_video", {"clip.ogv", 0, 0}, nullptr});
  rows.push_back({"action_message", {"Hello"}, nullptr});
  rows.push_back({"action_set_caption", {1, "Score: ", 1, "Lives: ", 1, "Health: "}, nullptr});
  rows.push_back({"action_webpage", {"http://localhost:1/"}, nullptr});
  int withText = 0;
  ExpectRunErrors expected;  // some rows report on purpose (a webpage that cannot open)
  for (const ActionRow& row : rows) {
    // A row counts as soon as one argument is a text; rows with numbers alone have no reference to
    // hand back and are passed over.
    bool text = false;
    for (const TestValue& a : row.args) text = text || a.Kind() == KIND_STRING;
    if (!text) continue;
    ++withText;
    SCOPED_TRACE(row.name);
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    if (row.setup) row.setup(w);
    std::vector<TestValue> args = row.args;  // the call's own copies, each holding a reference
    std::vector<int32_t> before;
    // Taken after the copying, so the comparison does not depend on how many holders the text has,
    // only on the call leaving that number as it was. Other kinds get a 0 to keep both lists in
    // step.
    for (const TestValue& a : args) before.push_back(a.Kind() == KIND_STRING ? a.v.str->refCount : 0);
    CallBuiltin(w.self, w.self, row.name, args);
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i].Kind() == KIND_STRING) {
        EXPECT_EQ(before[i], args[i].v.str->refCount) << "argument " << i;
      }
    }
    g_Run.currentRoomIndex = 0;
    g_Run.pendingRoom = -1;
  }
  // Guards against passing without having looked at anything. The four rows added above all have a
  // text, so more than four means that rows of the shared table were found too.
  EXPECT_GT(withText, 4);
}

TEST(ActionTable, EveryEntryIsRegisteredInTheLibrarysOrder) {
  TestGame game;
  game.AddRoom("rOnly");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  // The expected order of registration, with no gaps. A new action has to be added here at its
  // place, given a row in Rows, and entered with its count and flag in the list of the next test,
  // whose total of 136 changes with it.
  const std::vector<std::string> order = {
      "action_path_old", "action_set_sprite", "action_draw_font", "action_draw_font_old", "action_fill_color",
      "action_fill_colour", "action_line_color", "action_line_colour", "action_highscore", "action_set_relative",
      "action_move", "action_set_motion", "action_set_hspeed", "action_set_vspeed", "action_set_gravity",
      "action_set_friction", "action_move_point", "action_move_to", "action_move_start", "action_move_random",
      "action_snap", "action_wrap", "action_reverse_xdir", "action_reverse_ydir", "action_move_contact",
      "action_bounce", "action_path", "action_path_end", "action_path_position", "action_path_speed",
      "action_linear_step", "action_potential_step", "action_kill_object", "action_create_object",
      "action_create_object_motion", "action_create_object_random", "action_change_object", "action_kill_position",
      "action_sprite_set", "action_sprite_transform", "action_sprite_color", "action_sprite_colour", "action_sound",
      "action_end_sound", "action_if_sound", "action_another_room", "action_current_room", "action_previous_room",
      "action_next_room", "action_if_previous_room", "action_if_next_room", "action_set_alarm", "action_sleep",
      "action_set_timeline", "action_set_timeline_position", "action_set_timeline_speed", "action_timeline_set",
      "action_timeline_start", "action_timeline_pause", "action_timeline_stop", "action_message", "action_show_info",
      "action_show_video", "action_end_game", "action_restart_game", "action_save_game", "action_load_game",
      "action_replace_sprite", "action_replace_sound", "action_replace_background", "action_if_empty",
      "action_if_collision", "action_if", "action_if_number", "action_if_object", "action_if_question",
      "action_if_dice", "action_if_mouse", "action_if_aligned", "action_execute_script", "action_inherited",
      "action_if_variable", "action_draw_variable", "action_set_score", "action_if_score", "action_draw_score",
      "action_highscore_show", "action_highscore_clear", "action_set_life", "action_if_life", "action_draw_life",
      "action_draw_life_images", "action_set_health", "action_if_health", "action_draw_health", "action_set_caption",
      "action_partsyst_create", "action_partsyst_destroy", "action_partsyst_clear", "action_parttype_create_old",
      "action_parttype_create", "action_parttype_color", "action_parttype_colour", "action_parttype_life",
      "action_parttype_speed", "action_parttype_gravity", "action_parttype_secondary", "action_partemit_create",
      "action_partemit_destroy", "action_partemit_burst", "action_partemit_stream", "action_cd_play", "action_cd_stop",
      "action_cd_pause", "action_cd_resume", "action_cd_present", "action_cd_playing", "action_set_cursor",
      "action_webpage", "action_draw_sprite", "action_draw_background", "action_draw_text",
      "action_draw_text_transformed", "action_draw_rectangle", "action_draw_gradient_hor",
      "action_draw_gradient_vert", "action_draw_ellipse", "action_draw_ellipse_gradient", "action_draw_line",
      "action_draw_arrow", "action_color", "action_colour", "action_font", "action_fullscreen", "action_snapshot",
      "action_effect"};
  // The position of the first action is looked up rather than assumed, so builtins registered
  // before the library do not matter.
  const int first = BuiltinTable_Find("action_path_old");
  ASSERT_GE(first, 0);
  std::vector<std::string> registered;
  for (int i = first; i < BuiltinTable_Count(); ++i) {
    const BuiltinEntry* e = BuiltinTable_Entry(i);
    // True for the first name that does not begin with the prefix, which ends the run. Any other
    // builtin registered between two actions would cut the list short here and make the comparison
    // below fail.
    if (std::string(e->name).rfind("action_", 0) != 0) break;
    registered.push_back(e->name);
  }
  EXPECT_EQ(order, registered);
  // The table of behaviours above reaches every entry.
  std::vector<std::string> tried;
  // One row per name is enough for this check; names with several rows simply appear more than
  // once.
  for (const ActionRow& row : Rows()) tried.push_back(row.name);
  for (const std::string& name : order)
    EXPECT_NE(tried.end(), std::find(tried.begin(), tried.end(), name)) << name << " has no row";
  // The spellings of one action share its body; the eight retired ones share one that does nothing.
  const auto body = [](const char* name) { return BuiltinTable_Entry(BuiltinTable_Find(name))->body; };
  // Equal function pointers mean that both spellings run the same code, so a change to one cannot
  // miss the other.
  EXPECT_EQ(body("action_color"), body("action_colour"));
  EXPECT_EQ(body("action_parttype_color"), body("action_parttype_colour"));
  EXPECT_EQ(body("action_path_old"), body("action_highscore"));
  EXPECT_EQ(11, BuiltinTable_Entry(BuiltinTable_Find("action_highscore_show"))->argumentCount);
  EXPECT_TRUE(BuiltinTable_Entry(BuiltinTable_Find("action_effect"))->registrationFlag);
  EXPECT_FALSE(BuiltinTable_Entry(BuiltinTable_Find("action_draw_line"))->registrationFlag);
}

// Every entry's argument count and pure flag, as the library lists them ("name/count", " pure"
// after the ones with the flag set).
TEST(ActionTable, EveryEntryHasItsArgumentCountAndPureFlag) {
  TestGame game;
  game.AddRoom("rOnly");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  // Entries are found by name below, so their sequence here has no effect; the test before this
  // one checks the order. The separators do matter, as the loop splits on a comma with a space and
  // on the slash.
  const std::string listed =
      "action_path_old/3, action_set_sprite/2, action_draw_font/1, action_draw_font_old/6, action_fill_color/1, "
      "action_fill_colour/1, action_line_color/1, action_line_colour/1, action_highscore/0, "
      "action_set_relative/1, action_move/2, action_set_motion/2, action_set_hspeed/1, action_set_vspeed/1, "
      "action_set_gravity/2, action_set_friction/1, action_move_point/3, action_move_to/2, action_move_start/0, "
      "action_move_random/2, action_snap/2, action_wrap/1, action_reverse_xdir/0, action_reverse_ydir/0, "
      "action_move_contact/3, action_bounce/2, action_path/4, action_path_end/0, action_path_position/1, "
      "action_path_speed/1, action_linear_step/4, action_potential_step/4, action_kill_object/0, "
      "action_create_object/3, action_create_object_motion/5, action_create_object_random/6, "
      "action_change_object/2, action_kill_position/2, action_sprite_set/3, action_sprite_transform/4 pure, "
      "action_sprite_color/2 pure, action_sprite_colour/2 pure, action_sound/2, action_end_sound/1, "
      "action_if_sound/1, action_another_room/1, action_current_room/0, action_previous_room/0, "
      "action_next_room/0, action_if_previous_room/0, action_if_next_room/0, action_set_alarm/2, "
      "action_sleep/2, action_set_timeline/2, action_set_timeline_position/1, action_set_timeline_speed/1, "
      "action_timeline_set/4, action_timeline_start/0, action_timeline_pause/0, action_timeline_stop/0, "
      "action_message/1, action_show_info/0, action_show_video/3 pure, action_end_game/0, "
      "action_restart_game/0, action_save_game/1, action_load_game/1, action_replace_sprite/3 pure, "
      "action_replace_sound/2 pure, action_replace_background/2 pure, action_if_empty/3, action_if_collision/3, "
      "action_if/1, action_if_number/3, action_if_object/3, action_if_question/1, action_if_dice/1, "
      "action_if_mouse/1, action_if_aligned/2, action_execute_script/6, action_inherited/0, "
      "action_if_variable/3, action_draw_variable/3, action_set_score/1, action_if_score/2, "
      "action_draw_score/3, action_highscore_show/11, action_highscore_clear/0, action_set_life/1, "
      "action_if_life/2, action_draw_life/3, action_draw_life_images/3, action_set_health/1, "
      "action_if_health/2, action_draw_health/6, action_set_caption/6, action_partsyst_create/1 pure, "
      "action_partsyst_destroy/0 pure, action_partsyst_clear/0 pure, action_parttype_create_old/6 pure, "
      "action_parttype_create/6 pure, action_parttype_color/6 pure, action_parttype_colour/6 pure, "
      "action_parttype_life/3 pure, action_parttype_speed/6 pure, action_parttype_gravity/3 pure, "
      "action_parttype_secondary/5 pure, action_partemit_create/6 pure, action_partemit_destroy/1 pure, "
      "action_partemit_burst/3 pure, action_partemit_stream/3 pure, action_cd_play/2 pure, "
      "action_cd_stop/0 pure, action_cd_pause/0 pure, action_cd_resume/0 pure, action_cd_present/0 pure, "
      "action_cd_playing/0 pure, action_set_cursor/2 pure, action_webpage/1 pure, action_draw_sprite/4, "
      "action_draw_background/4, action_draw_text/3, action_draw_text_transformed/6 pure, "
      "action_draw_rectangle/5, action_draw_gradient_hor/6 pure, action_draw_gradient_vert/6 pure, "
      "action_draw_ellipse/5, action_draw_ellipse_gradient/6 pure, action_draw_line/4, action_draw_arrow/5, "
      "action_color/1, action_colour/1, action_font/2, action_fullscreen/1, action_snapshot/1 pure, "
      "action_effect/6 pure";
  size_t at = 0;
  int rows = 0;
  while (at < listed.size()) {
    size_t end = listed.find(", ", at);
    if (end == std::string::npos) end = listed.size();
    std::string item = listed.substr(at, end - at);
    // Steps over the comma and the space. For the last item end is the length of the text, so at
    // lands beyond it and the loop ends.
    at = end + 2;
    // The length is tested first because size() - 5 would wrap round for a shorter item. For
    // example, action_sprite_transform/4 pure is noted as pure, cut to action_sprite_transform/4,
    // and then split into the name and the count 4.
    const bool pure = item.size() > 5 && item.compare(item.size() - 5, 5, " pure") == 0;
    if (pure) item.resize(item.size() - 5);
    const size_t slash = item.find('/');
    ASSERT_NE(slash, std::string::npos) << item;
    const std::string name = item.substr(0, slash);
    const int count = std::stoi(item.substr(slash + 1));
    const int index = BuiltinTable_Find(name.c_str());
    ASSERT_GE(index, 0) << name;
    const BuiltinEntry* e = BuiltinTable_Entry(index);
    EXPECT_EQ(count, e->argumentCount) << name;
    EXPECT_EQ(pure, e->registrationFlag) << name;
    ++rows;
  }
  // Confirms that the whole list was walked, so an entry dropped from the text or a split gone
  // wrong does not pass unnoticed.
  EXPECT_EQ(136, rows);
}

// The keypad of action_move, one '1' at a time: position 0 is the bottom-left key.
TEST(ActionRules, MoveGoesTheWayOfItsOneKey) {
  // Angles run counter-clockwise from the right with y downward, so the bottom-left key is 225 and
  // the top one 90. Position 4, the centre, stops self: speed 0 although 3 was given, and
  // direction 0.
  const struct {
    int position;
    float direction, speed;
  } cases[] = {{0, 225, 3}, {1, 270, 3}, {2, 315, 3}, {3, 180, 3}, {4, 0, 0},
               {5, 0, 3},   {6, 135, 3}, {7, 90, 3},  {8, 45, 3}};
  for (const auto& c : cases) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    // Nine zeros with a single one: position 7 gives 000000010, the key above the centre, and self
    // must head up at speed 3.
    std::string keys(9, '0');
    keys[static_cast<size_t>(c.position)] = '1';
    CallBuiltin(w.self, w.self, "action_move", {keys, 3});
    EXPECT_NEAR(c.direction, w.self->direction, 1e-4) << c.position;
    EXPECT_NEAR(c.speed, w.self->speed, 1e-4) << c.position;
    EXPECT_EQ(0u, w.ErrorCount()) << c.position;
  }
  // Eight or ten characters are refused; nine with no '1' leave the motion alone.
  for (const char* keys : {"00000100", "0000010000", "000000000"}) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    CallBuiltin(w.self, w.self, "action_move", {keys, 3});
    // The hspeed of 2 from Start must survive in all three cases. What tells them apart is the
    // report: the texts of eight and ten characters give one error each, the nine zeros none.
    EXPECT_EQ(2, w.self->hspeed) << keys;
    EXPECT_EQ(std::strlen(keys) == 9 ? 0u : 1u, w.ErrorCount()) << keys;
    if (std::strlen(keys) != 9) {
      EXPECT_EQ("Wrong argument to action_move().", w.LastError());
    }
  }
}

// Wrapping at the room's edges (200 x 200; sBox is 4 x 4, at scale 2 here): only moving outward
// past an edge wraps, by the room's size plus the sprite's.
TEST(ActionRules, WrapAtEachEdge) {
  // Direction 0 wraps sideways, 1 up and down, 2 both ways, and 3 neither. The limits are strict
  // on the left and inclusive on the right: at x 0 moving left nothing happens and at -1 self goes
  // to -1 + 200 + 8 = 207; at 199 moving right nothing happens and at 200 self goes to 200 - 200 -
  // 8 = -8.
  const struct {
    int direction;
    float x, y, hspeed, vspeed;
    float wantX, wantY;
  } cases[] = {
      {0, -1, 20, -2, 0, 200 - 1 + 8, 20},  {0, 0, 20, -2, 0, 0, 20},      {0, -1, 20, 2, 0, -1, 20},
      {0, 200, 20, 2, 0, 200 - 200 - 8, 20}, {0, 199, 20, 2, 0, 199, 20},  {0, 200, 20, -2, 0, 200, 20},
      {1, 20, -1, 0, -2, 20, 200 - 1 + 8},  {1, 20, 0, 0, -2, 20, 0},      {1, 20, 200, 0, 2, 20, -8},
      {1, 20, 199, 0, 2, 20, 199},          {1, -1, 20, -2, 0, -1, 20},    {0, 20, -1, 0, -2, 20, -1},
      {2, -1, 200, -2, 2, 207, -8},         {3, -1, 200, -2, 2, -1, 200},
  };
  for (const auto& c : cases) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    // Doubling the scale makes the sprite 8 pixels wide and high, so the expected places show that
    // the scaled size counts and not the 4 of the picture.
    w.self->SetImageXScale(2);
    w.self->SetImageYScale(2);
    w.self->SetPosition(c.x, c.y);
    // Both speeds are written, zeros included, because Start leaves self moving on both axes and
    // wrapping depends on the way it moves.
    w.self->SetHSpeed(c.hspeed);
    w.self->SetVSpeed(c.vspeed);
    CallBuiltin(w.self, w.self, "action_wrap", {c.direction});
    EXPECT_EQ(c.wantX, w.self->x) << c.direction << " " << c.x << "," << c.y;
    EXPECT_EQ(c.wantY, w.self->y) << c.direction << " " << c.x << "," << c.y;
  }
}

// action_move_random makes at most 99 attempts, one fewer than move_random: in a room with no free
// place left it gives up after drawing 99 places (two random numbers each) and stays where it was.
TEST(ActionRules, MoveRandomGivesUpAfterNinetyNineAttempts) {
  ActionWorld w;
  ASSERT_TRUE(w.Start());
  CInstance* wall = InstanceTable_Lookup(kWall);
  ASSERT_NE(wall, nullptr);
  // At scale 1000 the 4-pixel wall covers 4000 by 4000 from (-100, -100), which takes in the whole
  // 200 x 200 room, so every place the builtin tries is taken.
  wall->SetPosition(-100, -100);
  wall->SetImageXScale(1000);
  wall->SetImageYScale(1000);
  const float x = w.self->x, y = w.self->y;
  const struct {
    const char* name;
    int attempts;
  } cases[] = {{"action_move_random", 99}, {"move_random", 100}};
  for (const auto& c : cases) {
    // The attempts are counted through the random generator. From a known seed the builtin uses up
    // two numbers per attempt, and the next number shows how far the sequence got. Drawing 2 x 99
    // = 198 numbers from the same seed, or 200 for move_random, must lead to the same one.
    Random_SetSeed(5);
    CallBuiltin(w.self, w.self, c.name, {0, 0});
    const uint32_t after = Random_Next();
    Random_SetSeed(5);
    for (int i = 0; i < 2 * c.attempts; ++i) Random_Next();
    EXPECT_EQ(Random_Next(), after) << c.name;
    EXPECT_EQ(x, w.self->x) << c.name;
    EXPECT_EQ(y, w.self->y) << c.name;
  }
}

// The comparisons of the tests, at and on either side of the value: operation 1 less, 2 greater,
// anything else equal (score 10, lives 3, health 100, one oWall).
TEST(ActionRules, ComparisonsAtTheirBoundaries) {
  // The value at which each test is exactly equal to the world's state. The number test takes an
  // object in front of its value, here object 1, of which the world has one instance.
  const struct {
    const char* name;
    double at;
    bool hasObject;
  } tests[] = {{"action_if_score", 10, false}, {"action_if_life", 3, false}, {"action_if_health", 100, false},
               {"action_if_number", 1, true}};
  // The present value stands on the left and the given one on the right: with score 10, offset 1
  // and operation 1 ask whether 10 < 11, which is 1. Operations 3 and -1 must behave as equality,
  // so 10 against 11 with operation 3 answers 0; in action_if_variable the same operation means
  // less or equal.
  const struct {
    double offset;
    int operation;
    double answer;
  } cases[] = {{-1, 1, 0}, {0, 1, 0}, {1, 1, 1}, {-1, 2, 1}, {0, 2, 0}, {1, 2, 0},
               {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 3, 1},  {1, 3, 0}, {-1, -1, 0}};
  for (const auto& t : tests)
    for (const auto& c : cases) {
      ActionWorld w;
      ASSERT_TRUE(w.Start());
      std::vector<TestValue> args;
      if (t.hasObject) args.push_back(1);
      args.push_back(t.at + c.offset);
      args.push_back(c.operation);
      EXPECT_EQ(c.answer, CallBuiltin(w.self, w.self, t.name, args).Real())
          << t.name << " value " << t.at + c.offset << " operation " << c.operation;
    }
}

// action_if_variable: reals by their difference, strings byte by byte as unsigned characters;
// operations 1 <, 2 >, 3 <=, 4 >=, anything else equal.
TEST(ActionRules, IfVariableOperations) {
  // The pairs sit at and beside equality for each operation. A text that begins another is the
  // smaller one, so a < ab. The last pair needs unsigned bytes: its first byte is 0xC3 = 195,
  // above z at 122, while read as signed it would be -61 and the answer would turn round. 3
  // against 3.5 shows that reals are not rounded first.
  const struct {
    TestValue a, b;
    int operation;
    double answer;
  } cases[] = {
      {2, 3, 1, 1},       {3, 3, 1, 0},        {3, 2, 2, 1},        {3, 3, 2, 0},       {3, 3, 3, 1},
      {4, 3, 3, 0},       {3, 3, 4, 1},        {2, 3, 4, 0},        {3, 3, 0, 1},       {3, 3.5, 0, 0},
      {3, 3, 5, 1},       {2, 3, 5, 0},        {"a", "b", 1, 1},    {"b", "a", 1, 0},   {"b", "a", 2, 1},
      {"a", "a", 3, 1},   {"b", "a", 3, 0},    {"a", "a", 4, 1},    {"a", "b", 4, 0},   {"a", "a", 0, 1},
      {"a", "ab", 1, 1},  {"\xC3\xA9", "z", 2, 1},
  };
  for (const auto& c : cases) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(c.answer, CallBuiltin(w.self, w.self, "action_if_variable", {c.a, c.b, c.operation}).Real())
        << c.operation;
    EXPECT_EQ(0u, w.ErrorCount());
  }
}

// Lives and health raise their "no more" event only when the value crosses from above 0 to 0 or
// below; each counts how often an instance heard it.
TEST(ActionRules, NoMoreLivesAndHealthOnlyOnTheCrossing) {
  // A value that starts at 0 has nothing to cross, so going from 0 to 0 or to -1 raises nothing,
  // while 3 to -1 does even though it passes 0 without stopping there.
  const struct {
    double before, after;
    bool raised;
  } cases[] = {{3, 0, true}, {3, -1, true}, {3, 1, false}, {0, 0, false}, {0, -1, false}, {0.5, 0, true}};
  for (const char* what : {"action_set_life", "action_set_health"}) {
    const bool life = std::string(what) == "action_set_life";
    for (const auto& c : cases) {
      // Lives are held as a whole number, and 0.5 would be cut to 0 before the call, leaving no
      // crossing to test. That case is for health, which keeps the fraction.
      if (life && c.before != std::floor(c.before)) continue;
      ActionWorld w;
      // Static because the event code captures nothing, and therefore set back to 0 for each case.
      static int heard;
      heard = 0;
      const int32_t note = w.game.AddCode("gml_Heard", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
        ++heard;
        return r;
      });
      // Given to object 0, self's object, before Start. The event differs by action, so raising
      // the wrong one of the two leaves the count at 0.
      w.game.On(0, EV_OTHER, life ? EV_OTHER_NO_MORE_LIVES : EV_OTHER_NO_MORE_HEALTH, note);
      ASSERT_TRUE(w.Start());
      // Written after Start, which sets lives to 3 and health to 100 and would overwrite an
      // earlier value.
      if (life) g_Run.lives = static_cast<int32_t>(c.before);
      else g_Run.health = c.before;
      CallBuiltin(w.self, w.self, what, {c.after});
      EXPECT_EQ(c.raised ? 1 : 0, heard) << what << " " << c.before << " to " << c.after;
    }
  }
}

// Relative alarms add the present count only when the alarm is running (0 or more).
TEST(ActionRules, ARelativeAlarmAddsOnlyARunningCount) {
  // A count of -1 is an alarm that is not running and must not be added: the result is 10 and not
  // 9. A running count of 1 gives 1 + 10 = 11.
  const struct {
    int32_t present, want;
  } cases[] = {{-1, 10}, {0, 10}, {1, 11}, {5, 15}};
  for (const auto& c : cases) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    w.self->SetAlarm(2, c.present);
    // On for the one call, and off again before the check.
    g_ArgumentRelative = true;
    CallBuiltin(w.self, w.self, "action_set_alarm", {10, 2});
    g_ArgumentRelative = false;
    EXPECT_EQ(c.want, w.self->GetAlarm(2)) << c.present;
  }
}

// The sprite actions' thresholds: a scale of 0 or less keeps the image scales, a negative frame
// keeps the frame, and the mirror codes 1 to 3 flip x, y or both.
TEST(ActionRules, SpriteScalesFramesAndMirrors) {
  // Self starts at scale 1, so for 0 and -2 the wanted 1 means that the scales were left alone,
  // while 0.5 shows that a small positive scale is taken.
  for (const auto& [scale, want] : std::vector<std::pair<float, float>>{{0, 1}, {-2, 1}, {0.5f, 0.5f}, {2, 2}}) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    CallBuiltin(w.self, w.self, "action_set_sprite", {1, scale});
    EXPECT_EQ(want, w.self->image_xscale) << scale;
    EXPECT_EQ(want, w.self->image_yscale) << scale;
  }
  // A negative frame keeps the present one, even a fraction such as -0.5, which would be 0 if it
  // were rounded towards zero first. Frame 0 is a real frame and is set.
  for (const auto& [frame, want] : std::vector<std::pair<float, float>>{{-1, 1}, {-0.5f, 1}, {0, 0}, {2, 2}}) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    // Starts at frame 1 so that a kept frame can be told from one that was set to 0.
    w.self->image_index = 1;
    CallBuiltin(w.self, w.self, "action_sprite_set", {1, frame, 0.25});
    EXPECT_EQ(want, w.self->image_index) << frame;
    // The speed is set in every case, also when the frame is kept.
    EXPECT_EQ(0.25f, w.self->image_speed);
  }
  // Codes outside 1 to 3, here 0, 4 and -1, mirror nothing: the scales 2 and 3 are set as given.
  const struct {
    int mirror;
    float x, y;
  } mirrors[] = {{0, 2, 3}, {1, -2, 3}, {2, 2, -3}, {3, -2, -3}, {4, 2, 3}, {-1, 2, 3}};
  for (const auto& m : mirrors) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    CallBuiltin(w.self, w.self, "action_sprite_transform", {2, 3, 30, m.mirror});
    EXPECT_EQ(m.x, w.self->image_xscale) << m.mirror;
    EXPECT_EQ(m.y, w.self->image_yscale) << m.mirror;
    EXPECT_EQ(30, w.self->image_angle) << m.mirror;
  }
}

// action_timeline_set runs the timeline only for start 0 and loops it only for loop 1.
TEST(ActionRules, TimelineSetStartsOnZeroAndLoopsOnOne) {
  // The two flags are independent: start 1 with loop 1 gives a timeline that loops but stands
  // still, and start 0 with loop 2 gives one that runs without looping. The position is stored in
  // every case.
  const struct {
    int start, loop;
    bool running, looping;
  } cases[] = {{0, 1, true, true}, {1, 1, false, true}, {2, 0, false, false}, {0, 2, true, false}, {-1, -1, false, false}};
  for (const auto& c : cases) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    CallBuiltin(w.self, w.self, "action_timeline_set", {1, 6, c.start, c.loop});
    EXPECT_EQ(1, w.self->timeline_index);
    EXPECT_EQ(6, w.self->timeline_position);
    EXPECT_EQ(c.running, w.self->timeline_running != 0) << c.start;
    EXPECT_EQ(c.looping, w.self->timeline_loop != 0) << c.loop;
  }
}

// The mouse test: 0 asks that no button is held; 1 to 3 that that one is held or was released.
TEST(ActionRules, IfMouseByButton) {
  // The action counts buttons from 1 and the input state from 0, so button 1 looks at index 0,
  // button 2 at index 1 and button 3 at index 2. For button 0 a release does not count: with the
  // left button just released and none held the answer is still 1.
  const struct {
    int button;
    int held, released;  // the index of the button held or released (0 left, 1 right, 2 middle), -1 none
    double answer;
  } cases[] = {{0, -1, -1, 1}, {0, 0, -1, 0}, {0, 1, -1, 0},  {0, 2, -1, 0}, {0, -1, 0, 1}, {1, 0, -1, 1},
               {1, -1, 0, 1},  {1, 1, -1, 0}, {2, 1, -1, 1},  {2, -1, 1, 1}, {2, 0, -1, 0}, {3, 2, -1, 1},
               {3, -1, 2, 1},  {3, 0, 1, 0}};
  for (const auto& c : cases) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    // The input state is written directly, after Start and with no step run in between that could
    // change it.
    if (c.held >= 0) g_Input.mouse[0].down[c.held] = 1;
    if (c.released >= 0) g_Input.mouse[0].released[c.released] = 1;
    EXPECT_EQ(c.answer, CallBuiltin(w.self, w.self, "action_if_mouse", {c.button}).Real())
        << c.button << " held " << c.held << " released " << c.released;
    // The input state is shared between worlds, so a button left down would spoil the next case,
    // above all those of button 0, which want none held.
    Input_Clear();
  }
}

// Dice: one side or fewer always answers 1; otherwise a draw below round(sides x 1000) at most
// 1000, so 1.001 sides always answer 1 and very many sides almost never.
TEST(ActionRules, DiceAtTheirEdges) {
  ActionWorld w;
  ASSERT_TRUE(w.Start());
  // For 1.001 sides the draw is below round(1001) and so at most 1000, which is inside the limit;
  // this is the largest number of sides here that still cannot miss. All 3000 rolls must answer 1.
  for (double sides : {1.0, 0.5, -3.0, 1.001}) {
    int ones = 0;
    for (int i = 0; i < 3000; ++i) ones += CallBuiltin(w.self, w.self, "action_if_dice", {sides}).Real() == 1;
    EXPECT_EQ(3000, ones) << sides;
  }
  int ones = 0;
  for (int i = 0; i < 3000; ++i) ones += CallBuiltin(w.self, w.self, "action_if_dice", {1e6}).Real() == 1;
  // A million sides draw below 1e9, so a roll answers 1 about once in a million. In 3000 rolls
  // even one is unlikely, and 30 leaves ample room for chance.
  EXPECT_LT(ones, 30);
  ones = 0;
  for (int i = 0; i < 4000; ++i) ones += CallBuiltin(w.self, w.self, "action_if_dice", {2}).Real() == 1;
  // Two sides draw one of 2000 numbers, of which 0 to 1000 answer 1, so about 2002 of the 4000
  // rolls are expected. The usual spread is near 32, so a margin of 200 does not fail by chance.
  EXPECT_NEAR(2000, ones, 200);
}

// The health bar's colour codes: the background shown for every back code but 0, in its colour;
// the bar at health 0+, 50 and 100 in the low, middle and high colour of its code; a black border.
TEST(ActionRules, HealthBarColourCodes) {
  // Colours are written with red in the low byte. Bar codes 0 and 1 change colour with health;
  // from 2 on one colour serves all three levels. The two code lists are one palette shifted by a
  // step: the back colour of code 5 and the bar colour of code 6 are both 128. Codes beyond the
  // palette, such as 18 or a bar of -1, give black.
  const struct {
    int back, bar;
    bool shown;
    uint32_t backColour, low, mid, high;
  } cases[] = {
      {0, 0, false, 0, 255, 65535, 65280},          {1, 1, true, 0, 0, 8421504, 16777215},
      {2, 2, true, 8421504, 0, 0, 0},               {3, 3, true, 12632256, 8421504, 8421504, 8421504},
      {4, 4, true, 16777215, 12632256, 12632256, 12632256}, {5, 5, true, 128, 16777215, 16777215, 16777215},
      {6, 6, true, 32768, 128, 128, 128},           {7, 7, true, 32896, 32768, 32768, 32768},
      {8, 8, true, 8388608, 32896, 32896, 32896},   {9, 9, true, 8388736, 8388608, 8388608, 8388608},
      {10, 10, true, 8421376, 8388736, 8388736, 8388736}, {11, 11, true, 255, 8421376, 8421376, 8421376},
      {12, 12, true, 65280, 255, 255, 255},         {13, 13, true, 65535, 65280, 65280, 65280},
      {14, 14, true, 16711680, 65535, 65535, 65535}, {15, 15, true, 16711935, 16711680, 16711680, 16711680},
      {16, 16, true, 16776960, 16711935, 16711935, 16711935}, {17, 17, true, 0, 16776960, 16776960, 16776960},
      {18, 18, true, 0, 0, 0, 0},                   {0, -1, false, 0, 0, 0, 0},
  };
  // Turns an action's colour into the form a vertex holds: opaque, with red and blue changing
  // places. 255 becomes 0xFFFF0000, while the green of 65280 stays in the middle as 0xFF00FF00.
  const auto vertex = [](uint32_t bgr) {
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
  };
  for (const auto& c : cases) {
    // The three healths where the bar has one of its named colours without any blending between
    // two of them. 1e-9 is used in place of 0 so that there is still some health to show.
    const struct {
      double health;
      uint32_t bar;
    } levels[] = {{1e-9, c.low}, {50, c.mid}, {100, c.high}};
    for (const auto& l : levels) {
      ActionWorld w;
      ASSERT_TRUE(w.Start());
      g_Run.health = l.health;
      CallBuiltin(w.self, w.self, "action_draw_health", {30, 40, 130, 50, c.back, c.bar});
      // A set, because the test asks which colours occur and not how many vertices carry them. It
      // also lets equal colours fall together: with a black back or bar the wanted set simply has
      // fewer members.
      std::set<uint32_t> colours;
      for (const Vertex24& v : w.Drawn()) colours.insert(v.colour);
      std::set<uint32_t> want = {vertex(0), vertex(l.bar)};
      if (c.shown) want.insert(vertex(c.backColour));
      EXPECT_EQ(want, colours) << "codes " << c.back << "/" << c.bar << " at health " << l.health;
    }
  }
}

// action_sleep waits the seconds it is given in milliseconds, at most three seconds: measured on
// a clock that moves a little at every reading and jumps by what the timer is asked to wait.
int64_t TickingClock() {
  // Moving on at every reading lets a loop that spins on the clock come to its end; on a clock
  // that stood still it would wait for ever.
  TestHost::Advance(10);
  return TestHost::Now();
}
// Reads the test host's time without moving it. The sleep test puts it back after each case, so
// later code does not run on the ticking clock.
int64_t StillClock() { return TestHost::Now(); }
// Takes the place of the real timer: the time asked for passes at once, so a three-second sleep
// costs the test nothing.
void JumpingWait(int64_t us) { TestHost::Advance(us); }

TEST(ActionRules, SleepWaitsItsMillisecondsUpToThreeSeconds) {
  ActionWorld w;
  ASSERT_TRUE(w.Start());
  // Given in milliseconds and measured in microseconds, so 2500 becomes 2500000. The values about
  // the limit show where it cuts in: 2999 is waited in full, 3001 and 5000 both stop at 3000000.
  const struct {
    double milliseconds;
    int64_t waited;
  } cases[] = {{1, 1000},          {1000, 1000000},    {2500, 2500000},
               {2999, 2999000},    {3000, 3000000},    {3001, 3000000}, {5000, 3000000}};
  for (const auto& c : cases) {
    Timing_SetClock(TickingClock);
    Timing_SetTimerWait(JumpingWait);
    const int64_t before = TestHost::Now();
    CallBuiltin(w.self, w.self, "action_sleep", {c.milliseconds, 0});
    const int64_t waited = TestHost::Now() - before;
    // Both hooks are put back before the check, since they are shared by everything that runs
    // later.
    Timing_SetTimerWait(nullptr);
    Timing_SetClock(StillClock);
    // The margin of 5000 microseconds takes in the 10 that every reading of the clock adds to the
    // time waited.
    EXPECT_NEAR(static_cast<double>(waited), static_cast<double>(c.waited), 5000) << c.milliseconds;
  }
}

// A potential step toward a point behind a thing that is not solid: with "all" above 0 the
// thing is avoided, with 0 (or below) only solid ones are, so the step goes straight through.
TEST(ActionRules, PotentialStepAvoidsEveryInstanceOnlyWithAllAboveZero) {
  for (const auto& [all, straight] : std::vector<std::pair<double, bool>>{{0, true}, {-1, true}, {1, false}, {2, false}}) {
    ActionWorld w;
    // The thing stands at x 16. Self is 4 wide, so a straight step of 4 from 10 would cover 14 to
    // 17 and overlap it. It has to be placed before Start, and its object is not solid.
    w.game.Place(0, 2, 16, 20);
    ASSERT_TRUE(w.Start());
    CallBuiltin(w.self, w.self, "action_potential_step", {110, 20, 4, all});
    EXPECT_EQ(straight, w.self->x == kSelfX + 4 && w.self->y == kSelfY) << all << " at " << w.self->x << "," << w.self->y;
  }
}

// Slots of the action particle system run from 0 to 15: an action on slot 16 or -1 makes neither
// the system nor a type, and touches no emitter slot.
TEST(ActionRules, ParticleSlotsOutsideZeroToFifteenAreIgnored) {
  for (double slot : {16.0, -1.0, 17.0}) {
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    CallBuiltin(w.self, w.self, "action_parttype_create", {slot, 1, -1, 0.5, 1, 0});
    EXPECT_EQ(0, w.Ask("part_system_exists", {0})) << slot;
    EXPECT_EQ(0, w.Ask("part_type_exists", {0})) << slot;
    // Asks slot 0, a valid one: had the call with the slot out of range written an emitter
    // somewhere by mistake, this burst might find it instead of reporting.
    CallBuiltin(w.self, w.self, "action_partemit_burst", {0, 0, 10});
    EXPECT_EQ("The particle emitter must first be created.", w.LastError()) << slot;
  }
  // Slot 15 is a slot.
  ActionWorld w;
  ASSERT_TRUE(w.Start());
  CallBuiltin(w.self, w.self, "action_parttype_create", {15, 1, -1, 0.5, 1, 0});
  // Asked for as type 0 although it sits in slot 15: the slot is the action's own numbering, the
  // id counts the types made in the world.
  EXPECT_EQ(1, w.Ask("part_type_exists", {0}));
}

// The high-score table is drawn in the 200 by 200 box about the room's centre.
TEST(ActionRules, HighscoreShowDrawsTheBoxAboutTheRoomsCentre) {
  ActionWorld w;
  ASSERT_TRUE(w.Start());
  // The action draws by calling draw_highscore through the table, so its body can be exchanged for
  // one that notes its arguments. The old body is kept because the table is shared with every
  // later test.
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("draw_highscore"))->body;
  // Static because the replacement body captures nothing, and emptied before use for the same
  // reason as any shared value.
  static std::vector<double> box;
  box.clear();
  BuiltinTable_ReplaceBody("draw_highscore", [](ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    for (int i = 0; i < argc; ++i) box.push_back(args[i].real);
  });
  CallBuiltin(w.self, w.self, "action_highscore_show", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // Put back before the check. The room is 200 x 200, so its centre is (100, 100) and 100 to each
  // side gives 0, 0, 200, 200. The eleven values handed to the action do not appear in the box.
  BuiltinTable_ReplaceBody("draw_highscore", saved);
  EXPECT_EQ(box, (std::vector<double>{0, 0, 200, 200}));
}

}  // namespace

namespace {

// The figures of a particle type an action sets, for comparing two types.
std::vector<double> TypeFigures(int32_t index) {
  // An index without a type gives an empty list. Two missing types would then compare equal, which
  // is why the caller first asserts that the wanted list is not empty.
  const CParticleType* t = ParticleType_Get(index);
  if (!t) return {};
  // Floats fit into doubles without loss, so the comparison of two lists is exact. A setting that
  // is not in this list is not compared.
  return {double(t->shape),         double(t->sprite),       t->sizeMin,         t->sizeMax,
          t->sizeIncrement,         double(t->lifeMin),      double(t->lifeMax), t->speedMin,
          t->speedMax,              t->speedIncrement,       t->directionMin,    t->directionMax,
          t->gravityAmount,         t->gravityDirection,     double(t->colourMode), double(t->colours[0]),
          double(t->colours[1]),    double(t->colours[2]),   t->alpha[0],        t->alpha[1],
          t->alpha[2]};
}

// Each particle-type action leaves its slot's type as the particle builtins it stands for leave a
// type of their own made with the same figures: the two kinds of colour action among them.
TEST(ActionRules, EachParticleTypeActionSetsWhatItsBuiltinsSet) {
  struct Row {
    const char* action;
    std::vector<TestValue> args;  // after the slot
    std::vector<std::pair<const char*, std::vector<TestValue>>> builtins;  // each after the type
  };
  // Pairs an action with the builtins that should have the same effect. The first argument of the
  // colour action chooses between colour2 for 1 and colour_mix for 0. The friction of the speed
  // action turns its sign: 0.1 becomes an increment of -0.1.
  const Row rows[] = {
      {"action_parttype_create", {3, -1, 0.5, 1.5, 0.25},
       {{"part_type_shape", {3}}, {"part_type_sprite", {-1, 1, 0, 0}}, {"part_type_size", {0.5, 1.5, 0.25, 0}}}},
      {"action_parttype_colour", {1, 255, 65280, 0.75, 0.25},
       {{"part_type_colour2", {255, 65280}}, {"part_type_alpha2", {0.75, 0.25}}}},
      {"action_parttype_colour", {0, 255, 65280, 0.75, 0.25},
       {{"part_type_colour_mix", {255, 65280}}, {"part_type_alpha2", {0.75, 0.25}}}},
      {"action_parttype_life", {10, 20}, {{"part_type_life", {10, 20}}}},
      {"action_parttype_speed", {1, 2, 30, 90, 0.1},
       {{"part_type_speed", {1, 2, -0.1, 0}}, {"part_type_direction", {30, 90, 0, 0}}}},
      {"action_parttype_gravity", {0.5, 180}, {{"part_type_gravity", {0.5, 180}}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.action);
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    // Slot 4 goes in front of the row's arguments. It equals no type id used here, so a slot
    // mistaken for an id would show.
    std::vector<TestValue> args{4};
    for (const TestValue& a : r.args) args.push_back(a);
    CallBuiltin(w.self, w.self, r.action, args);
    ASSERT_EQ(1, w.Ask("part_type_exists", {0})) << "the slot's type is the first made";
    // Made after the action has run, so the ids are known: 0 is the action's type and 1 the
    // reference, which the builtins then change.
    const double reference = w.Ask("part_type_create", {});
    ASSERT_EQ(1, reference);
    for (const auto& [name, rest] : r.builtins) {
      std::vector<TestValue> call{reference};
      for (const TestValue& a : rest) call.push_back(a);
      CallBuiltin(w.self, w.self, name, call);
    }
    const std::vector<double> made = TypeFigures(0), want = TypeFigures(1);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(want, made);
    // And the action changed the type from what a new one holds.
    ASSERT_EQ(2, w.Ask("part_type_create", {}));
    // Without this, an action and builtins that all changed nothing would still agree with each
    // other.
    EXPECT_NE(TypeFigures(2), made);
    EXPECT_EQ(0u, w.ErrorCount()) << w.LastError();
  }
}


// Each particle-type action hands its figures to the type of its slot, each to its own setting:
// read back from the type the slot holds (slot 3, which no other argument names). The type's
// sprite flags start away from what the create action gives, so each of its three shows.
TEST(ActionTable, EachParticleTypeActionSetsItsTypesSettings) {
  using Check = std::function<void(const CParticleType&)>;
  // Every call names slot 3, and the check reads the type straight from the particle code instead
  // of through a builtin, so each figure is seen in the setting it was meant for.
  const struct {
    const char* name;
    std::vector<TestValue> args;
    Check check;
  } rows[] = {
      {"action_parttype_create_old", {3, 2, 0.5, 2, 255, 65280},
       [](const CParticleType& t) {
         EXPECT_EQ(2, t.shape);
         EXPECT_FLOAT_EQ(0.5f, t.sizeMin);
         EXPECT_FLOAT_EQ(2, t.sizeMax);
         EXPECT_EQ(1, t.colourMode);
         EXPECT_EQ(255u, t.colours[0]);
         EXPECT_EQ(65280u, t.colours[1]);
       }},
      {"action_parttype_create", {3, 3, -1, 0.5, 1.5, 0.25},
       [](const CParticleType& t) {
         EXPECT_EQ(3, t.shape);
         EXPECT_EQ(-1, t.sprite);
         EXPECT_TRUE(t.animate);
         EXPECT_FALSE(t.stretch);
         EXPECT_FALSE(t.randomFrame);
         EXPECT_FLOAT_EQ(0.5f, t.sizeMin);
         EXPECT_FLOAT_EQ(1.5f, t.sizeMax);
         EXPECT_FLOAT_EQ(0.25f, t.sizeIncrement);
         EXPECT_FLOAT_EQ(0, t.sizeWiggle);
       }},
      {"action_parttype_color", {3, 1, 255, 65280, 0.25, 0.75},
       [](const CParticleType& t) {
         EXPECT_EQ(1, t.colourMode);
         EXPECT_EQ(255u, t.colours[0]);
         EXPECT_EQ(65280u, t.colours[1]);
         EXPECT_FLOAT_EQ(0.25f, t.alpha[0]);
         EXPECT_FLOAT_EQ(0.75f, t.alpha[2]);
       }},
      {"action_parttype_colour", {3, 0, 255, 65280, 1, 0.5},
       [](const CParticleType& t) {
         EXPECT_EQ(5, t.colourMode);  // mixed
         EXPECT_EQ(255u, t.colours[0]);
         EXPECT_EQ(65280u, t.colours[1]);
         EXPECT_FLOAT_EQ(1, t.alpha[0]);
         EXPECT_FLOAT_EQ(0.5f, t.alpha[2]);
       }},
      {"action_parttype_life", {3, 10, 20},
       [](const CParticleType& t) {
         EXPECT_EQ(10, t.lifeMin);
         EXPECT_EQ(20, t.lifeMax);
       }},
      {"action_parttype_speed", {3, 1, 2, 30, 90, 0.125},
       [](const CParticleType& t) {
         EXPECT_FLOAT_EQ(1, t.speedMin);
         EXPECT_FLOAT_EQ(2, t.speedMax);
         EXPECT_FLOAT_EQ(-0.125f, t.speedIncrement);  // the action's friction slows the particles
         EXPECT_FLOAT_EQ(0, t.speedWiggle);
         EXPECT_FLOAT_EQ(30, t.directionMin);
         EXPECT_FLOAT_EQ(90, t.directionMax);
       }},
      {"action_parttype_gravity", {3, 0.5, 180},
       [](const CParticleType& t) {
         EXPECT_FLOAT_EQ(0.5f, t.gravityAmount);
         EXPECT_FLOAT_EQ(180, t.gravityDirection);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ActionWorld w;
    ASSERT_TRUE(w.Start());
    CallBuiltin(w.self, w.self, "action_partsyst_create", {0});
    // Makes the slot's type in advance with a lifetime of 100, which no row uses, so the life
    // row's 10 and 20 must come from its own call.
    CallBuiltin(w.self, w.self, "action_parttype_life", {3, 100, 100});  // the slot's type is made
    const CParticleType* type = nullptr;
    int32_t index = 0;
    // Looks for the one type in existence. The index is raised once more after the hit, so a type
    // found at 0 leaves index at 1, and index - 1 below is its id.
    for (; index < 64 && !type; ++index) type = ParticleType_Get(index);
    ASSERT_NE(nullptr, type);
    // Sets animate off, stretch on and random frame on, the opposite of what the create action's
    // row expects, so that each of the three has to be changed by the action itself.
    CallBuiltin(w.self, w.self, "part_type_sprite", {index - 1, -1, 0, 1, 1});
    CallBuiltin(w.self, w.self, row.name, row.args);
    EXPECT_EQ(0u, w.ErrorCount()) << w.LastError();
    // Reads through the pointer found before the call, so the action has to change the slot's type
    // in place; one that made another type would leave the old figures here.
    row.check(*type);
  }
}

}  // namespace
