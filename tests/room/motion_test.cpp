// Path following of instances, the motion builtins and the straight-line and potential-field
// planners, on small fixtures of 4 x 4 boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <cstdint>

#include "code/builtin_table.h"
#include "gamedata/game_path.h"
#include "gamedata/path_table.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "room/instance_path.h"
#include "room/motion.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

int g_PathEnds = 0;

ScriptValue* CountPathEnd(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  ++g_PathEnds;
  return r;
}
ScriptValue* Nothing(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) { return r; }

container::PathDesc Path(const char* name, std::vector<container::PathDesc::Point> points) {
  container::PathDesc p;
  p.name = name;
  p.points = std::move(points);
  return p;
}

// Sprite 0 sBox (4 x 4). Objects: 0 oMover, 1 oWall (solid), 2 oBlock (not solid).
// Paths: 0 pLine (0, 0) to (100, 0); 1 pDot (no length).
struct MotionWorld {
  TestGame game;
  MotionWorld() {
    game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
    game.desc.pageEntries = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
    container::SpriteDesc box;
    box.name = "sBox";
    box.width = box.height = 4;
    box.bboxRight = box.bboxBottom = 3;
    box.frames = {0};
    game.desc.sprites = {box};
    const char* names[] = {"oMover", "oWall", "oBlock"};
    for (int i = 0; i < 3; ++i) {
      game.AddObject(names[i]);
      game.desc.objects[static_cast<size_t>(i)]->sprite = 0;
    }
    game.desc.objects[1]->solid = true;
    game.desc.paths = {Path("pLine", {{0, 0, 100}, {100, 0, 100}}), Path("pDot", {{5, 5, 100}, {5, 5, 100}})};
    game.AddRoom("rRoom");
  }
};

CInstance* At(int32_t id) { return InstanceTable_Lookup(id); }

TEST(PathFollowing, StartMapsAndEndActions) {
  MotionWorld w;
  w.game.Place(0, 0, 50, 50);  // 100001
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = At(100001);

  Instance_StartPath(in, 7, 1, 1, 0, true, 0);
  EXPECT_EQ(-1, in->path_index) << "no such path";
  Instance_StartPath(in, 1, 1, 1, 0, true, 0);
  EXPECT_EQ(-1, in->path_index) << "a path without length";
  Instance_StartPath(in, 0, 1, -1, 0, true, 0);
  EXPECT_EQ(-1, in->path_index) << "a negative scale";

  Instance_StartPath(in, 0, 1, 2, 90, true, 0);
  EXPECT_EQ(50.0f, in->x) << "a relative path leaves the instance where it stands";
  float x, y;
  Instance_PathPoint(in, 0.1f, &x, &y);  // the path point (10, 0)
  EXPECT_NEAR(50.0, x, 1e-4);
  EXPECT_NEAR(30.0, y, 1e-4);

  Instance_StartPath(in, 0, -2, 1, 0, false, 0);
  EXPECT_EQ(1.0f, in->path_position) << "run backwards from the end";
  EXPECT_EQ(100.0f, in->x);
  EXPECT_EQ(0.0f, in->y);

  struct Case {
    const char* what;
    int32_t endAction;
    float position, speed;
    bool ended;
    float newPosition, newSpeed;
    int32_t pathIndex;
    float originX;
  };
  const Case cases[] = {
      {"restart past the end", 1, 1.0f, 25, true, 0.25f, 25, 0, 0},
      {"restart past the start", 1, 0.0f, -10, true, 0.9f, -10, 0, 0},
      {"reverse past the end", 3, 1.0f, 20, true, 0.8f, -20, 0, 0},
      {"reverse past the start", 3, 0.0f, -20, true, 0.2f, 20, 0, 0},
      {"continue moves the origin a lap on", 2, 0.9f, 20, true, 0.1f, 20, 0, 100},
      {"continue moves the origin a lap back", 2, 0.1f, -20, true, 0.9f, -20, 0, -100},
      {"stop at the end", 0, 0.9f, 20, true, 1.0f, 20, -1, 0},
      {"stop when run back to the start: placed on the last point", 0, 0.1f, -20, true, 1.0f, -20, -1, 0},
      {"an unknown end action stops", 9, 0.9f, 20, true, 1.0f, 20, -1, 0},
      {"a stopped path never ends", 0, 1.0f, 0, false, 1.0f, 0, 0, 0},
      {"along the way", 0, 0.5f, 10, false, 0.6f, 10, 0, 0},
  };
  for (const Case& c : cases) {
    Instance_StartPath(in, 0, c.speed, 1, 0, false, c.endAction);
    in->path_position = c.position;
    in->SetSpeed(3);
    EXPECT_EQ(c.ended, Instance_AdvancePath(in)) << c.what;
    EXPECT_NEAR(c.newPosition, in->path_position, 1e-5) << c.what;
    EXPECT_EQ(c.newSpeed, in->path_speed) << c.what;
    EXPECT_EQ(c.pathIndex, in->path_index) << c.what;
    EXPECT_NEAR(c.originX, in->path_origin_x, 1e-3) << c.what;
    EXPECT_NEAR(c.originX + 100.0f * c.newPosition, in->x, 1e-3) << c.what << ": placed on the path";
    EXPECT_EQ(0.0f, in->speed) << c.what << ": the motion phase must not move it again";
    EXPECT_EQ(0.0f, in->hspeed) << c.what;
  }
  Instance_StartPath(in, 0, 10, 1, 0, false, 0);
  Instance_AdvancePath(in);
  EXPECT_EQ(0.0f, in->direction) << "points along the path";
  Instance_StartPath(in, 0, -10, 1, 0, false, 0);
  Instance_AdvancePath(in);
  EXPECT_EQ(180.0f, in->direction);
  // Moved off the path ahead of its next point, with a speed of its own: the step back to the
  // path sets the direction it takes, whatever the motion held before.
  Instance_StartPath(in, 0, 10, 1, 0, false, 0);
  in->SetPosition(30, 0);
  in->hspeed = 40;
  in->vspeed = 0;
  in->UpdateDirectionSpeed();
  Instance_AdvancePath(in);
  EXPECT_EQ(10.0f, in->x);
  EXPECT_EQ(180.0f, in->direction);
  EXPECT_EQ(0.0f, in->hspeed);
}

TEST(PathFollowing, TheStepMovesAlongThePathAndRaisesTheEndOnce) {
  g_PathEnds = 0;
  MotionWorld w;
  w.game.On(0, EV_OTHER, EV_OTHER_END_OF_PATH, w.game.AddCode("gml_End", CountPathEnd));
  w.game.Place(0, 0, 30, 30);  // 100001
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = At(100001);
  CallBuiltin(in, nullptr, "path_start", {0, 50, 0, 1});
  EXPECT_EQ(0.0f, in->x) << "an absolute path puts the instance on its start";
  EXPECT_EQ(0.0f, in->y);
  host.Step(1);
  EXPECT_EQ(50.0f, in->x);
  EXPECT_EQ(0, g_PathEnds);
  host.Step(1);
  EXPECT_EQ(100.0f, in->x);
  EXPECT_EQ(1, g_PathEnds);
  EXPECT_EQ(-1, in->path_index);
  host.Step(2);
  EXPECT_EQ(100.0f, in->x);
  EXPECT_EQ(1, g_PathEnds) << "once";
  CallBuiltin(in, nullptr, "path_start", {0, 10, 1, 0});
  EXPECT_EQ(0, in->path_index);
  CallBuiltin(in, nullptr, "path_end", {});
  EXPECT_EQ(-1, in->path_index);
}

TEST(PathFollowing, ASolidWallStopsAnInstanceOnItsPath) {
  MotionWorld w;
  const int32_t nothing = w.game.AddCode("gml_Nothing", Nothing);
  w.game.On(0, EV_COLLISION, 1, nothing);
  w.game.Place(0, 0, 0, 0);   // 100001 mover
  w.game.Place(0, 1, 22, 0);  // 100002 wall: box 22..25
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = At(100001);
  CallBuiltin(in, nullptr, "path_start", {0, 10, 0, 1});
  host.Step(3);
  EXPECT_EQ(10.0f, in->x) << "the step to 20 met the wall and was taken back";
  EXPECT_NEAR(0.1, in->path_position, 1e-6) << "and so was the path position";
}

TEST(MotionBuiltins, ContactOutsideWrapSnapAndSet) {
  MotionWorld w;
  w.game.Place(0, 0, 0, 0);   // 100001 mover
  w.game.Place(0, 1, 20, 0);  // 100002 wall: box 20..23
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = At(100001);
  struct Case {
    const char* what;
    float x, y;
    const char* name;
    std::vector<TestValue> args;
    float endX, endY;
  };
  const Case cases[] = {
      {"contact stops one short of the wall", 0, 0, "move_contact_solid", {0, -1}, 16, 0},
      {"contact started inside does not move", 19, 0, "move_contact_solid", {0, -1}, 19, 0},
      {"contact at most 1000 steps", 0, 100, "move_contact_solid", {0, 0}, 1000, 100},
      {"contact at most maxdist steps", 0, 100, "move_contact_all", {0, 5}, 5, 100},
      {"contact all ignores nothing", 0, 0, "move_contact_all", {0, -1}, 16, 0},
      {"move_contact when free: to contact", 0, 0, "move_contact", {0}, 16, 0},
      {"move_contact when inside: out again", 18, 0, "move_contact", {180}, 16, 0},
      {"outside when already out does not move", 0, 0, "move_outside_solid", {180, -1}, 0, 0},
      {"outside steps back out", 18, 0, "move_outside_all", {180, -1}, 16, 0},
      {"outside no further than maxdist", 21, 0, "move_outside_solid", {180, 2}, 19, 0},
      {"wrap at x -1, margin 0", -1, 10, "move_wrap", {1, 1, 0}, 639, 10},
      {"wrap past the bottom with a margin", 10, 495, "move_wrap", {0, 1, 10}, 10, -5},
      {"wrap only the asked axis", -50, -50, "move_wrap", {0, 1, 0}, -50, 430},
      {"wrap past the right with a margin", 655, 10, "move_wrap", {1, 0, 10}, -5, 10},
      {"wrap past the top with a margin", 10, -15, "move_wrap", {0, 1, 10}, 10, 485},
      {"no wrap at exactly the left margin", -10, 10, "move_wrap", {1, 1, 10}, -10, 10},
      {"no wrap at exactly the right margin", 650, 10, "move_wrap", {1, 1, 10}, 650, 10},
      {"no wrap at exactly the top margin", 10, -10, "move_wrap", {1, 1, 10}, 10, -10},
      {"no wrap at exactly the bottom margin", 10, 490, "move_wrap", {1, 1, 10}, 10, 490},
      {"the horizontal axis alone", 700, 700, "move_wrap", {1, 0, 0}, 60, 700},
      {"snap to the nearest grid point", 13, 27, "move_snap", {10, 10}, 10, 30},
      {"snap 0 leaves an axis alone", 13, 27, "move_snap", {0, 4}, 13, 28},
  };
  for (const Case& c : cases) {
    in->SetPosition(c.x, c.y);
    CallBuiltin(in, nullptr, c.name, c.args);
    EXPECT_NEAR(c.endX, in->x, 1e-3) << c.what;
    EXPECT_NEAR(c.endY, in->y, 1e-3) << c.what;
  }
  struct Snapped {
    float x;
    double hsnap;
    double expected;
  };
  // Within a thousandth of a grid line counts as on it; a little past that does not, nor exactly a
  // thousandth (a grid made to be just that far from the place).
  const Snapped snapped[] = {{13, 0, 1},         {10.0005f, 10, 1},  {10.5f, 10, 0},
                             {-20, 10, 1},       {10.0011f, 10, 0},  {9.9989f, 10, 0},
                             {0.005f, static_cast<double>(0.005f) - 0.001, 0}};
  for (const Snapped& s : snapped) {
    in->SetPosition(s.x, 0);
    EXPECT_EQ(s.expected, CallBuiltin(in, nullptr, "place_snapped", {s.hsnap, 0}).Real()) << s.x;
  }
  // The same on the vertical axis, by its own grid.
  for (const Snapped& s : snapped) {
    in->SetPosition(0, s.x);
    EXPECT_EQ(s.expected, CallBuiltin(in, nullptr, "place_snapped", {0, s.hsnap}).Real()) << "y " << s.x;
  }

  in->SetPosition(0, 0);
  CallBuiltin(in, nullptr, "move_towards_point", {30, -40, 10});
  EXPECT_NEAR(6.0, in->hspeed, 1e-5);
  EXPECT_NEAR(-8.0, in->vspeed, 1e-5);
  CallBuiltin(in, nullptr, "motion_set", {180, 2});
  EXPECT_NEAR(-2.0, in->hspeed, 1e-5);
  CallBuiltin(in, nullptr, "motion_add", {90, 2});
  EXPECT_NEAR(135.0, in->direction, 1e-4);

  // Directions that are not numbers, or too large to step through, end at once.
  const double inf = std::numeric_limits<double>::infinity();
  struct Direction {
    double given;
    float expected;
  };
  const Direction directions[] = {{inf, 0}, {-inf, 0}, {std::nan(""), 0}, {-725, 355}, {3.0e9, 120}};
  for (const Direction& d : directions) {
    CallBuiltin(in, nullptr, "motion_set", {d.given, 4});
    EXPECT_EQ(d.expected, in->direction) << d.given;
    EXPECT_FALSE(std::isnan(in->hspeed)) << d.given;
  }
}

// move_contact goes by solid instances only, both ways: a plain instance in the way neither stops
// the run to contact nor holds the mover once it is out of a wall.
TEST(MotionBuiltins, MoveContactPassesOverInstancesThatAreNotSolid) {
  MotionWorld w;
  w.game.Place(0, 0, 0, 0);   // 100001 mover
  w.game.Place(0, 1, 20, 0);  // 100002 wall: box 20..23
  w.game.Place(0, 2, 13, 0);  // 100003 plain block: box 13..16, beside the wall's left face
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = At(100001);
  CallBuiltin(in, nullptr, "move_contact", {0});
  EXPECT_NEAR(16, in->x, 1e-3) << "through the block up to the wall";
  in->SetPosition(18, 0);
  CallBuiltin(in, nullptr, "move_contact", {180});
  EXPECT_NEAR(16, in->x, 1e-3) << "out of the wall, still on the block";
}

// Started inside a block that is not solid, move_outside_all steps out of it and move_outside_solid
// stays where it is; inside a solid wall both step out.
TEST(MotionBuiltins, MovingOutsideLeavesTheInstancesEachVariantCounts) {
  const struct {
    const char* name;
    int32_t object;
    bool leaves;
  } rows[] = {{"move_outside_solid", 2, false}, {"move_outside_all", 2, true},
              {"move_outside_solid", 1, true},  {"move_outside_all", 1, true}};
  for (const auto& r : rows) {
    MotionWorld w;
    w.game.Place(0, 0, 50, 50);         // 100001 mover
    w.game.Place(0, r.object, 51, 50);  // 100002 the block or the wall over it
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    CInstance* mover = At(100001);
    CallBuiltin(mover, nullptr, r.name, {180, 20});
    if (r.leaves) {
      EXPECT_LT(mover->x, 50.0f - 2) << r.name << " from object " << r.object;
    } else {
      EXPECT_EQ(50.0f, mover->x) << r.name << " from object " << r.object;
    }
    EXPECT_EQ(50.0f, mover->y) << r.name << " from object " << r.object;
  }
}

TEST(MotionBuiltins, Bounce) {
  MotionWorld w;
  w.game.Place(0, 0, 10, 10);    // 100001 mover
  w.game.Place(0, 1, 15, 15);    // 100002 wall met only on the diagonal
  w.game.Place(0, 0, 100, 10);   // 100003 a second mover
  w.game.Place(0, 2, 104, 10);   // 100004 a block that is not solid, right of it
  w.game.Place(0, 0, 300, 300);  // 100005 a mover in open space
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* diagonal = At(100001);
  diagonal->SetHSpeed(2);
  diagonal->SetVSpeed(2);
  CallBuiltin(diagonal, nullptr, "move_bounce", {0});
  EXPECT_EQ(-2.0f, diagonal->hspeed);
  EXPECT_EQ(-2.0f, diagonal->vspeed);

  CInstance* beside = At(100003);
  beside->SetHSpeed(2);
  beside->SetVSpeed(1);
  CallBuiltin(beside, nullptr, "move_bounce_solid", {0});
  EXPECT_EQ(2.0f, beside->hspeed) << "a block that is not solid is no wall";
  CallBuiltin(beside, nullptr, "move_bounce_all", {0});
  EXPECT_EQ(-2.0f, beside->hspeed) << "but it is for the all variant";
  EXPECT_EQ(1.0f, beside->vspeed);

  CInstance* open = At(100005);
  CallBuiltin(open, nullptr, "motion_set", {40, 3});
  CallBuiltin(open, nullptr, "move_bounce", {1});
  EXPECT_EQ(40.0f, open->direction) << "free on both sides and no overlap: unchanged";

  // Overlapping the block: put back, then the first free angles on either side decide.
  beside->SetPosition(103, 10);
  beside->xprevious = 103;
  beside->yprevious = 10;
  CallBuiltin(beside, nullptr, "motion_set", {0, 2});
  CallBuiltin(beside, nullptr, "move_bounce_all", {1});
  EXPECT_EQ(180.0f, beside->direction) << "no free probe on either side: turned right round";
}

// A plain bounce turns back each speed whose own axis runs into a wall: the horizontal alone, the
// vertical alone, both, both for a wall met only on the diagonal, and neither in open space.
TEST(MotionBuiltins, APlainBounceTurnsBackTheSpeedOfEachBlockedAxis) {
  const struct {
    const char* what;
    std::vector<std::pair<float, float>> walls;
    float hspeed, vspeed;
  } rows[] = {
      {"a wall to the right", {{104, 100}}, -2, 3},
      {"a wall below", {{100, 105}}, 2, -3},
      {"walls to the right and below", {{104, 100}, {100, 105}}, -2, -3},
      {"a wall on the diagonal only", {{104, 105}}, -2, -3},
      {"no wall", {}, 2, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    MotionWorld w;
    w.game.Place(0, 0, 100, 100);  // 100001 the mover
    for (const auto& [x, y] : row.walls) w.game.Place(0, 1, x, y);
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    CInstance* mover = At(100001);
    mover->SetHSpeed(2);
    mover->SetVSpeed(3);
    CallBuiltin(mover, nullptr, "move_bounce_solid", {0});
    EXPECT_EQ(row.hspeed, mover->hspeed);
    EXPECT_EQ(row.vspeed, mover->vspeed);
    EXPECT_EQ(100.0f, mover->x);
    EXPECT_EQ(100.0f, mover->y);
  }
}

// An advanced bounce off a wall ahead and a little to the left: the first free probe clockwise and
// the first counter-clockwise (each found by place_free at the probe) give the new direction.
TEST(MotionBuiltins, AnAdvancedBounceTakesTheFirstFreeAngleOnEachSide) {
  MotionWorld w;
  w.game.Place(0, 0, 100, 100);  // 100001 mover, heading right
  w.game.Place(0, 1, 105, 98);   // 100002 wall ahead, reaching a little above the mover
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* mover = At(100001);
  CallBuiltin(mover, nullptr, "motion_set", {0, 4});
  auto firstFree = [&](int side) {
    for (int k = 1; k <= 35; ++k) {
      const double a = (side * 10.0 * k) * M_PI / 180;
      if (CallBuiltin(mover, nullptr, "place_free", {100 + std::cos(a) * 4, 100 - std::sin(a) * 4}).Real() != 0)
        return side * 10.0 * k;
    }
    return side * 350.0;
  };
  const double clockwise = firstFree(-1), counter = firstFree(1);
  ASSERT_LT(clockwise, -10.0) << "the wall must block the first probe clockwise";
  ASSERT_GT(counter, 10.0) << "and the first counter-clockwise";
  CallBuiltin(mover, nullptr, "move_bounce", {1});
  EXPECT_FLOAT_EQ(float(std::fmod(clockwise + counter + 180.0 + 360.0, 360.0)), mover->direction);
  EXPECT_EQ(4.0f, mover->speed);
}

// An advanced bounce from a heading that is not a whole ten (taken to the nearest ten), and one
// whose first probe clockwise is blocked while the first counter-clockwise is free: the new
// direction comes from the first free probe on each side, as place_free finds them.
TEST(MotionBuiltins, AnAdvancedBounceRoundsItsHeadingAndTurnsWhenOnlyOneSideIsBlockedFirst) {
  const struct {
    const char* what;
    float heading, wallX, wallY;
    double rounded;
    bool counterFirstFree;
  } rows[] = {
      {"heading 43, a wall ahead", 43, 104, 95, 40, false},
      {"heading 0, a wall below the way ahead", 0, 104, 103, 0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    MotionWorld w;
    w.game.Place(0, 0, 100, 100);                // 100001 mover
    w.game.Place(0, 1, row.wallX, row.wallY);  // 100002 wall
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    CInstance* mover = At(100001);
    CallBuiltin(mover, nullptr, "motion_set", {row.heading, 4});
    auto firstFree = [&](int side) {
      for (int k = 1; k <= 35; ++k) {
        const double a = (row.rounded + side * 10.0 * k) * M_PI / 180;
        if (CallBuiltin(mover, nullptr, "place_free", {100 + std::cos(a) * 4, 100 - std::sin(a) * 4}).Real() != 0)
          return row.rounded + side * 10.0 * k;
      }
      return row.rounded + side * 350.0;
    };
    const double clockwise = firstFree(-1), counter = firstFree(1);
    ASSERT_LT(clockwise, row.rounded - 10.0) << "the first probe clockwise must be blocked";
    if (row.counterFirstFree) {
      ASSERT_EQ(row.rounded + 10.0, counter);
    } else {
      ASSERT_GT(counter, row.rounded + 10.0);
    }
    CallBuiltin(mover, nullptr, "move_bounce", {1});
    EXPECT_FLOAT_EQ(float(std::fmod(clockwise + counter + 180.0 - row.rounded + 720.0, 360.0)), mover->direction);
  }
}

TEST(MotionBuiltins, RandomPlacesStayInsideTheRoomOrStayPut) {
  MotionWorld w;
  w.game.desc.rooms[0]->width = 4;
  w.game.desc.rooms[0]->height = 100;
  w.game.Place(0, 0, 0, 50);  // 100001 mover, exactly as wide as the room
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = At(100001);
  for (int i = 0; i < 20; ++i) {
    CallBuiltin(in, nullptr, "move_random", {0, 8});
    EXPECT_EQ(0.0f, in->x);
    EXPECT_GE(in->y, 0.0f);
    EXPECT_LE(in->y, 96.0f);
    EXPECT_EQ(0.0f, std::fmod(in->y, 8.0f)) << "on the vertical snap";
  }
  // A solid wall scaled over the whole room leaves no free place.
  CInstance* wall = in;
  wall->solid = 1;
  wall->SetPosition(0, 0);
  CInstance* mover = nullptr;
  {
    TestValue id = CallBuiltin(in, nullptr, "instance_create", {2, 2, 0});
    mover = At(static_cast<int32_t>(id.Real()));
  }
  ASSERT_NE(nullptr, mover);
  wall->SetImageYScale(30);
  CallBuiltin(mover, nullptr, "move_random", {0, 0});
  EXPECT_EQ(2.0f, mover->x) << "no free place in 100 attempts: unmoved";
  EXPECT_EQ(2.0f, mover->y);
}

TEST(MotionPlanning, StepsAndSettings) {
  MotionWorld w;
  w.game.Place(0, 0, 0, 0);      // 100001 mover
  w.game.Place(0, 1, 6, 0);      // 100002 wall: box 6..9
  w.game.Place(0, 0, 100, 100);  // 100003 a mover heading right
  w.game.Place(0, 0, 300, 300);  // 100004 a mover boxed in by a large block
  w.game.Place(0, 2, 260, 260);  // 100005 the block, scaled below
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = At(100001);
  EXPECT_EQ(1.0, CallBuiltin(in, nullptr, "mp_linear_step", {8, 0, 10, 0}).Real());
  EXPECT_EQ(0.0f, in->x) << "the goal was in reach but blocked";
  EXPECT_EQ(1.0, CallBuiltin(in, nullptr, "mp_linear_step", {0, 0, 10, 0}).Real()) << "already there";
  EXPECT_EQ(0.0, CallBuiltin(in, nullptr, "mp_linear_step", {0, 50, 5, 0}).Real());
  EXPECT_EQ(5.0f, in->y);
  EXPECT_EQ(270.0f, in->direction);
  in->SetPosition(0, 0);
  EXPECT_EQ(1.0, CallBuiltin(in, nullptr, "mp_linear_step_object", {8, 0, 10, 2}).Real());
  EXPECT_EQ(8.0f, in->x) << "only the block is avoided, not the wall";

  CInstance* ahead = At(100003);
  EXPECT_EQ(0.0, CallBuiltin(ahead, nullptr, "mp_potential_step", {0, 100, 2, 0}).Real());
  EXPECT_EQ(30.0f, ahead->direction) << "never more than the maximum rotation from where it heads";
  EXPECT_NEAR(100 + 2 * std::cos(30 * M_PI / 180), ahead->x, 1e-4);

  CInstance* boxed = At(100004);
  At(100005)->SetImageXScale(20);
  At(100005)->SetImageYScale(20);
  EXPECT_EQ(0.0, CallBuiltin(boxed, nullptr, "mp_potential_step", {0, 300, 2, 1}).Real());
  EXPECT_EQ(30.0f, boxed->direction) << "no way out: it turns on the spot";
  EXPECT_EQ(300.0f, boxed->x);
  EXPECT_EQ(0.0, CallBuiltin(boxed, nullptr, "mp_potential_step", {0, 300, 2, 0}).Real());
  EXPECT_EQ(60.0f, boxed->direction) << "the first direction tried within 30 degrees of 30";
  EXPECT_NEAR(301.0, boxed->x, 1e-4) << "the block is not solid";

  CallBuiltin(in, nullptr, "mp_potential_settings", {0, 0, 0, 0});
  const PotentialSettings& s = Motion_PotentialSettings();
  EXPECT_EQ(1.0f, s.maxRotation);
  EXPECT_EQ(1.0f, s.rotationStep);
  EXPECT_EQ(1.0f, s.ahead);
  EXPECT_FALSE(s.onSpot);
  Motion_ResetPotentialSettings();

  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(0.0f, Motion_AngleDifference(static_cast<float>(inf), 0.0f));
  EXPECT_EQ(0.0f, Motion_AngleDifference(std::nanf(""), 0.0f));
  EXPECT_EQ(20.0f, Motion_AngleDifference(350.0f, 10.0f));
  EXPECT_EQ(130.0f, Motion_AngleDifference(-3610.0f, 3.0e9f)) << "huge values reduce at once: 350 and 120";
}

// The difference of two directions is the smaller way round: at most 180, a difference just past
// 180 (and up to a full turn) read from the other side; directions from a point to each of the
// eight neighbours, y growing downwards, and to the point itself.
TEST(MotionPlanning, AngleDifferencesAndPointDirectionsAllTheWayRound) {
  const struct {
    float a, b, difference;
  } differences[] = {
      {0, 179, 179},   {0, 180, 180},   {0, 181, 179},   {0, 200, 160},   {30, 255, 135}, {10, 235.5f, 134.5f},
      {300, 90, 150},  {90, 300, 150},  {0, 359, 1},     {45, 45, 0},     {-90, 90, 180}, {720, 190, 170},
  };
  for (const auto& d : differences)
    EXPECT_NEAR(d.difference, Motion_AngleDifference(d.a, d.b), 1e-4) << d.a << " and " << d.b;
  const struct {
    float x, y, direction;
  } directions[] = {
      {10, 0, 0}, {10, -10, 45}, {0, -10, 90}, {-10, -10, 135}, {-10, 0, 180},
      {-10, 10, 225}, {0, 10, 270}, {10, 10, 315}, {0, 0, 0},
  };
  for (const auto& d : directions)
    EXPECT_NEAR(d.direction, Motion_PointDirection(5, 5, 5 + d.x, 5 + d.y), 1e-4) << d.x << ", " << d.y;
}

// A potential step looks ahead along the way it would go, in each of the four directions: a wall
// three steps ahead but clear of the step itself keeps the mover where it stands, turning on the
// spot, when every way within the maximum rotation runs into the wall that far ahead.
TEST(MotionPlanning, APotentialStepLooksAheadAlongItsOwnWayInEachDirection) {
  const struct {
    float direction, dx, dy;
  } ways[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {270, 0, 1}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.direction);
    MotionWorld w;
    w.game.Place(0, 0, 100, 100);  // 100001 the mover
    // Three walls across the way, eight pixels ahead: the step (2) is clear, the look-ahead (6) not.
    for (float across : {-4.0f, 0.0f, 4.0f})
      w.game.Place(0, 1, 100 + way.dx * 8 + (way.dx == 0 ? across : 0), 100 + way.dy * 8 + (way.dy == 0 ? across : 0));
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    CInstance* mover = At(100001);
    mover->SetDirection(way.direction);
    EXPECT_EQ(0.0, CallBuiltin(mover, nullptr, "mp_potential_step", {100 + way.dx * 100, 100 + way.dy * 100, 2, 0}).Real());
    EXPECT_EQ(100.0f, mover->x);
    EXPECT_EQ(100.0f, mover->y);
    EXPECT_NEAR(std::fmod(way.direction + 30, 360.0f), mover->direction, 1e-4);
  }
}

// A goal within one step is reached in that step by either planner, from a mover away from the
// room's origin, the goal to either side on each axis.
TEST(MotionPlanning, AGoalWithinOneStepIsReachedFromAnywhere) {
  for (const char* step : {"mp_linear_step", "mp_potential_step"}) {
    for (const auto& [gx, gy] : {std::pair{101.5f, 99.0f}, std::pair{98.5f, 101.0f}}) {
      SCOPED_TRACE(std::string(step) + " to " + std::to_string(gx) + ", " + std::to_string(gy));
      MotionWorld w;
      w.game.Place(0, 0, 100, 100);
      TestHost host;
      ASSERT_TRUE(host.Start(w.game));
      CInstance* mover = At(100001);
      EXPECT_EQ(1.0, CallBuiltin(mover, nullptr, step, {gx, gy, 2, 0}).Real());
      EXPECT_EQ(gx, mover->x);
      EXPECT_EQ(gy, mover->y);
    }
  }
}

// The settings start at a maximum rotation of 30 degrees, a rotation step of 10, a look-ahead of
// 3 and turning on the spot; each of the three numbers is raised to 1 when below 1 and kept as
// given from 1 up.
TEST(MotionPlanning, EachPotentialSettingIsRaisedToOneOnlyBelowOne) {
  Motion_ResetPotentialSettings();
  EXPECT_EQ(30.0f, Motion_PotentialSettings().maxRotation);
  EXPECT_EQ(10.0f, Motion_PotentialSettings().rotationStep);
  EXPECT_EQ(3.0f, Motion_PotentialSettings().ahead);
  EXPECT_TRUE(Motion_PotentialSettings().onSpot);
  const struct {
    float given, stored;
  } rows[] = {{-5, 1}, {0, 1}, {0.5f, 1}, {0.99f, 1}, {1, 1}, {1.1f, 1.1f}, {1.2f, 1.2f}, {2.5f, 2.5f}, {45, 45}};
  for (const auto& r : rows) {
    Motion_SetPotentialSettings(r.given, 7, 7, true);
    EXPECT_EQ(r.stored, Motion_PotentialSettings().maxRotation) << "maximum rotation " << r.given;
    Motion_SetPotentialSettings(7, r.given, 7, true);
    EXPECT_EQ(r.stored, Motion_PotentialSettings().rotationStep) << "rotation step " << r.given;
    Motion_SetPotentialSettings(7, 7, r.given, true);
    EXPECT_EQ(r.stored, Motion_PotentialSettings().ahead) << "look-ahead " << r.given;
  }
  Motion_ResetPotentialSettings();
}

// A planner that moves and then only turns on the spot gives up after more than 100 steps without
// the path growing, counted afresh from its last move: the last place it reached holds that point
// and 101 more. The mover starts in a corner of a pocket 9 pixels across; one step toward the far
// goal leaves no direction whose look-ahead of three steps stays in the pocket.
TEST(MotionPlanning, AStuckPotentialPathCountsItsUnchangedStepsFromItsLastMove) {
  MotionWorld w;
  w.game.Place(0, 0, 100, 100);  // 100001 mover
  w.game.Place(0, 2, 96, 96);    // 100002 left wall
  w.game.Place(0, 2, 109, 96);   // 100003 right wall
  w.game.Place(0, 2, 100, 96);   // 100004 top wall
  w.game.Place(0, 2, 100, 109);  // 100005 bottom wall
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  At(100002)->SetImageYScale(5);
  At(100003)->SetImageYScale(5);
  At(100004)->SetImageXScale(3);
  At(100005)->SetImageXScale(3);
  Motion_ResetPotentialSettings();
  const int32_t index = PathTable_Add();
  CGamePath* path = PathTable_Get(index);
  EXPECT_EQ(0.0, CallBuiltin(At(100001), nullptr, "mp_potential_path", {index, 300, 300, 2, 10, 1}).Real());
  const int32_t points = path->GetPointCount();
  ASSERT_GE(points, 2);
  const PathPoint last = path->GetPoint(points - 1);
  int32_t atLast = 0;
  for (int32_t i = points - 1; i >= 0 && path->GetPoint(i).x == last.x && path->GetPoint(i).y == last.y; --i) ++atLast;
  EXPECT_GT(last.x, 100.0f) << "it moved before it was stuck";
  EXPECT_LT(atLast, points) << "it moved before it was stuck";
  EXPECT_EQ(102, atLast);
}

TEST(MotionPlanning, PathsAreWrittenAndSelfIsLeftAsFound) {
  MotionWorld w;
  w.game.Place(0, 0, 0, 0);      // 100001 mover
  w.game.Place(0, 1, 6, 0);      // 100002 wall: box 6..9
  w.game.Place(0, 0, 300, 300);  // 100003 boxed in
  w.game.Place(0, 2, 260, 260);  // 100004 the block
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = At(100001);
  const int32_t index = PathTable_Add();
  CGamePath* path = PathTable_Get(index);
  in->SetDirection(45);

  EXPECT_EQ(0.0, CallBuiltin(in, nullptr, "mp_linear_path", {index, 100, 0, 5, 0}).Real());
  EXPECT_EQ(1, path->GetPointCount()) << "only the start: the first step is blocked";
  EXPECT_EQ(1.0, CallBuiltin(in, nullptr, "mp_linear_path", {index, 0, 20, 5, 0}).Real());
  ASSERT_EQ(5, path->GetPointCount());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(5.0f * i, path->GetPoint(i).y) << i;
  EXPECT_EQ(0, path->GetKind());
  EXPECT_FALSE(path->GetClosed());
  EXPECT_EQ(0.0f, in->y);
  EXPECT_EQ(45.0f, in->direction);
  EXPECT_EQ(0.0, CallBuiltin(in, nullptr, "mp_linear_path", {index, 0, 20, 0, 0}).Real()) << "step size 0";

  in->SetDirection(250);
  EXPECT_EQ(1.0, CallBuiltin(in, nullptr, "mp_potential_path", {index, 0, 40, 4, 2, 0}).Real());
  EXPECT_EQ(0.0f, path->GetPoint(0).y);
  EXPECT_EQ(40.0f, path->GetPoint(path->GetPointCount() - 1).y);
  EXPECT_EQ(11, path->GetPointCount()) << "straight down in steps of 4";
  EXPECT_EQ(0.0f, in->y);
  EXPECT_EQ(250.0f, in->direction);
  EXPECT_EQ(0.0, CallBuiltin(in, nullptr, "mp_potential_path", {index, 0, 40, 4, 0.5, 0}).Real()) << "factor < 1";

  CInstance* boxed = At(100003);
  At(100004)->SetImageXScale(20);
  At(100004)->SetImageYScale(20);
  EXPECT_EQ(0.0, CallBuiltin(boxed, nullptr, "mp_potential_path", {index, 0, 300, 2, 4, 1}).Real());
  EXPECT_EQ(102, path->GetPointCount()) << "the start, then one point a turn until 101 turns on the spot";
  EXPECT_EQ(0.0f, boxed->direction);
  EXPECT_EQ(300.0f, boxed->x);

  TestValue missing = CallBuiltin(in, nullptr, "mp_linear_path", {9999, 0, 20, 5, 0});
  EXPECT_TRUE(missing.IsUndefined() || missing.Real() == 0.0);
  EXPECT_NE(std::string::npos, host.Errors().Last().find("Trying to assign to a non-existing path."));
}

}  // namespace

namespace {

// Every motion and grid builtin by the name scripts call, with its argument count and whether
// its registration is flagged (the grid's are, the others not).
TEST(MotionBuiltins, EveryBuiltinIsRegisteredWithItsCountAndFlag) {
  MotionWorld w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  const struct {
    const char* name;
    int count;
    bool flag;
  } rows[] = {
      {"move_random", 2, false}, {"place_snapped", 2, false}, {"move_snap", 2, false},
      {"move_towards_point", 3, false}, {"move_wrap", 3, false}, {"motion_set", 2, false},
      {"motion_add", 2, false}, {"move_contact", 1, false}, {"move_contact_solid", 2, false},
      {"move_contact_all", 2, false}, {"move_outside_solid", 2, false}, {"move_outside_all", 2, false},
      {"move_bounce", 1, false}, {"move_bounce_solid", 1, false}, {"move_bounce_all", 1, false},
      {"path_start", 4, false}, {"path_end", 0, false}, {"mp_linear_step", 4, false},
      {"mp_linear_step_object", 4, false}, {"mp_potential_step", 4, false},
      {"mp_potential_step_object", 4, false}, {"mp_potential_settings", 4, false},
      {"mp_linear_path", 5, true}, {"mp_linear_path_object", 5, true}, {"mp_potential_path", 6, true},
      {"mp_potential_path_object", 6, true}, {"mp_grid_create", 6, true}, {"mp_grid_destroy", 1, true},
      {"mp_grid_clear_all", 1, true}, {"mp_grid_clear_cell", 3, true}, {"mp_grid_add_cell", 3, true},
      {"mp_grid_get_cell", 3, true}, {"mp_grid_clear_rectangle", 5, true}, {"mp_grid_add_rectangle", 5, true},
      {"mp_grid_add_instances", 3, true}, {"mp_grid_path", 7, true}, {"mp_grid_draw", 1, true},
      {"mp_grid_to_ds_grid", 2, true},
  };
  for (const auto& r : rows) {
    const BuiltinEntry* e = BuiltinTable_Entry(BuiltinTable_Find(r.name));
    ASSERT_NE(nullptr, e) << r.name;
    EXPECT_EQ(r.count, e->argumentCount) << r.name;
    EXPECT_EQ(r.flag, e->registrationFlag) << r.name;
  }
}

}  // namespace
