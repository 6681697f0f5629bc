// Instance collision tests, the collision and placement queries, the collision pass (with and
// without the collision tree) and the mouse's precise hit test, on hand-drawn masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <cstdint>

#include "code/builtin_table.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/collision_pass.h"
#include "room/collision_queries.h"
#include "room/builtins_collision.h"
#include "room/collision_tree.h"
#include "room/event_dispatch.h"
#include "room/input_events.h"
#include "room/instance_collision.h"
#include "room/object_table.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

std::vector<std::string> g_Hits;

ScriptValue* NoteHit(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  g_Hits.push_back(std::to_string(self->id) + ">" + std::to_string(other ? other->id : -4));
  return r;
}

// Where each side stands when its handler runs: "id@x".
std::vector<std::string> g_SeenAt;

ScriptValue* NotePosition(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_SeenAt.push_back(std::to_string(self->id) + "@" + std::to_string(static_cast<int>(self->x)));
  return r;
}

ScriptValue* HitAndDestroyOther(CInstance* self, CInstance* other, ScriptValue* r, int argc, ScriptValue** args) {
  NoteHit(self, other, r, argc, args);
  CallBuiltin(other, self, "instance_destroy", {});
  return r;
}

container::SpriteDesc MaskSprite(const char* name, const std::vector<std::string>& rows, bool precise) {
  container::SpriteDesc s;
  s.name = name;
  s.width = static_cast<int32_t>(rows[0].size());
  s.height = static_cast<int32_t>(rows.size());
  s.bboxRight = s.width - 1;
  s.bboxBottom = s.height - 1;
  s.precise = precise;
  s.frames = {0};
  std::vector<uint8_t> mask;
  for (const std::string& row : rows)
    for (char c : row) mask.push_back(c == 'X' ? 1 : 0);
  if (precise) s.masks = {mask};
  return s;
}

// Sprites: 0 sBox (4 x 4, boxes only), 1 sRing (5 x 5, precise, hollow centre).
// Objects: 0 oBox (sBox), 1 oRing (sRing), 2 oWall (sBox, solid), 3 oMover (sBox), 4 oOther (sBox).
struct CollisionWorld {
  TestGame game;
  int32_t note = 0, destroyOther = 0;
  CollisionWorld() {
    game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
    game.desc.pageEntries = {{0, 0, 5, 5, 0, 0, 5, 5, 5, 5, 0}};
    game.desc.sprites = {MaskSprite("sBox", {"XXXX", "XXXX", "XXXX", "XXXX"}, false),
                         MaskSprite("sRing", {".....", ".XXX.", ".X.X.", ".XXX.", "....."}, true)};
    note = game.AddCode("gml_Note", NoteHit);
    destroyOther = game.AddCode("gml_DestroyOther", HitAndDestroyOther);
    const char* names[] = {"oBox", "oRing", "oWall", "oMover", "oOther"};
    const int32_t sprites[] = {0, 1, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
      game.AddObject(names[i]);
      game.desc.objects[static_cast<size_t>(i)]->sprite = sprites[i];
    }
    game.desc.objects[2]->solid = true;
    game.AddRoom("rRoom");
  }
};

// Restores the collision tree switch after a test that turned it on (declared before the host).
struct TreeSwitch {
  explicit TreeSwitch(bool on) { CollisionTree_SetEnabled(on); }
  ~TreeSwitch() { CollisionTree_Reset(); }
};

TEST(InstanceCollision, ShapesAgainstBoxesAndPreciseMasks) {
  CollisionWorld w;
  w.game.Place(0, 0, 0, 0);   // 100001 oBox: box 0..3
  w.game.Place(0, 1, 10, 0);  // 100002 oRing: box 10..14 x 0..4, hole at (12, 2)
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* box = InstanceTable_Lookup(100001);
  CInstance* ring = InstanceTable_Lookup(100002);
  struct Case {
    const char* what;
    CInstance* in;
    char shape;  // p point, r rectangle, e ellipse, l line
    float x1, y1, x2, y2;
    bool precise, hit;
  };
  const Case cases[] = {
      {"point on the right edge", box, 'p', 3, 3, 0, 0, false, true},
      {"point one past the right edge", box, 'p', 4, 0, 0, 0, false, false},
      {"point in the ring's hole, boxes only", ring, 'p', 12, 2, 0, 0, false, true},
      {"point in the ring's hole, precise", ring, 'p', 12, 2, 0, 0, true, false},
      {"point on the ring, precise", ring, 'p', 11, 1, 0, 0, true, true},
      {"precise point on a box-only sprite", box, 'p', 0, 0, 0, 0, true, true},
      {"rectangle, corners reversed", box, 'r', 5, 5, 3, 3, false, true},
      {"rectangle just right of the box", box, 'r', 4, 0, 6, 3, false, false},
      {"rectangle over the hole only, precise", ring, 'r', 12, 2, 12, 2, true, false},
      {"rectangle over hole and ring, precise", ring, 'r', 12, 2, 13, 3, true, true},
      {"ellipse containing the whole box", box, 'e', -4, -4, 7, 7, false, true},
      {"ellipse passing near the corner", box, 'e', 3.5f, 3.5f, 9, 9, false, false},
      {"degenerate ellipse is a rectangle", box, 'e', 2, -5, 2.2f, 9, false, true},
      {"ellipse in the hole, precise", ring, 'e', 12, 2, 12, 2, true, false},
      {"vertical segment inside the box's columns", box, 'l', 1, -10, 1, 10, false, true},
      {"vertical segment beside the box", box, 'l', 4, -10, 4, 10, false, false},
      {"segment down into the hole crosses the ring", ring, 'l', 12, -5, 12, 2, true, true},
      {"segment crossing only the clear border row", ring, 'l', 5, 0, 20, 0, true, false},
  };
  for (const Case& c : cases) {
    bool hit = false;
    if (c.shape == 'p') hit = Instance_CollisionPoint(c.in, c.x1, c.y1, c.precise);
    if (c.shape == 'r') hit = Instance_CollisionRectangle(c.in, c.x1, c.y1, c.x2, c.y2, c.precise);
    if (c.shape == 'e') hit = Instance_CollisionEllipse(c.in, c.x1, c.y1, c.x2, c.y2, c.precise);
    if (c.shape == 'l') hit = Instance_CollisionLine(c.in, c.x1, c.y1, c.x2, c.y2, c.precise);
    EXPECT_EQ(c.hit, hit) << c.what;
  }
  box->marked = 1;
  EXPECT_FALSE(Instance_CollisionPoint(box, 1, 1, false)) << "a destroyed instance never hits";
  box->marked = 0;
}

TEST(InstanceCollision, InstancesAgainstEachOtherRotatedAndScaled) {
  CollisionWorld w;
  w.game.Place(0, 1, 0, 0);  // 100001 oRing at (0, 0)
  w.game.Place(0, 0, 2, 2);  // 100002 oBox, later moved around
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* ring = InstanceTable_Lookup(100001);
  CInstance* box = InstanceTable_Lookup(100002);
  EXPECT_FALSE(Collision_Instance(ring, ring, true)) << "never with itself";
  box->SetImageXScale(0.25f);
  box->SetImageYScale(0.25f);  // one pixel at (2, 2): the ring's hole
  EXPECT_TRUE(Collision_Instance(ring, box, false)) << "boxes overlap";
  EXPECT_FALSE(Collision_Instance(ring, box, true)) << "the pixel sits in the hole";
  box->SetPosition(3, 2);
  EXPECT_TRUE(Collision_Instance(ring, box, true)) << "one pixel right lands on the ring";
  box->SetPosition(5, 2);
  EXPECT_FALSE(Collision_Instance(ring, box, false)) << "boxes touching at an edge do not overlap";
  // Scaled by 3 and turned half a turn about its origin, the ring spans (-15..-1) on both axes:
  // its hole's pixels are (-8..-6); the box's single pixel tests them.
  ring->SetImageXScale(3);
  ring->SetImageYScale(3);
  ring->SetImageAngle(180);
  box->SetPosition(-7, -7);
  EXPECT_TRUE(Collision_Instance(ring, box, false));
  EXPECT_FALSE(Collision_Instance(ring, box, true));
  box->SetPosition(-4, -7);
  EXPECT_TRUE(Collision_Instance(ring, box, true));
}

// The box of a scaled or turned instance, from the 4 x 4 box sprite with its origin at its corner,
// worked out by hand from the box rule (each edge rounded to the nearest, the far edges one less):
// a point on each edge hits and one past it misses, on all four sides.
TEST(InstanceCollision, AScaledOrTurnedBoxHitsOnEachEdgeAndMissesOnePast) {
  CollisionWorld w;
  w.game.Place(0, 0, 0, 0);  // 100001 oBox
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* box = InstanceTable_Lookup(100001);
  const struct {
    const char* what;
    float x, y, xscale, yscale, angle;
    int left, top, right, bottom;
  } kBoxes[] = {
      {"scaled 2 by 3", 10, 20, 2, 3, 0, 10, 20, 17, 31},
      {"mirrored", 10, 20, -1, 1, 0, 6, 20, 9, 23},
      {"a quarter turn", 10, 20, 1, 1, 90, 10, 16, 13, 19},
      {"an eighth of a turn, scaled 2", 0, 0, 2, 2, 45, 0, -6, 10, 5},
      {"half a turn, scaled by a half", 8, 8, 0.5f, 0.5f, 180, 6, 6, 7, 7},
  };
  for (const auto& b : kBoxes) {
    SCOPED_TRACE(b.what);
    box->SetPosition(b.x, b.y);
    box->SetImageXScale(b.xscale);
    box->SetImageYScale(b.yscale);
    box->SetImageAngle(b.angle);
    const float midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
    EXPECT_TRUE(Instance_CollisionPoint(box, b.left, midY, false)) << "on the left edge";
    EXPECT_FALSE(Instance_CollisionPoint(box, b.left - 1, midY, false)) << "one left of it";
    EXPECT_TRUE(Instance_CollisionPoint(box, b.right, midY, false)) << "on the right edge";
    EXPECT_FALSE(Instance_CollisionPoint(box, b.right + 1, midY, false)) << "one right of it";
    EXPECT_TRUE(Instance_CollisionPoint(box, midX, b.top, false)) << "on the top edge";
    EXPECT_FALSE(Instance_CollisionPoint(box, midX, b.top - 1, false)) << "one above it";
    EXPECT_TRUE(Instance_CollisionPoint(box, midX, b.bottom, false)) << "on the bottom edge";
    EXPECT_FALSE(Instance_CollisionPoint(box, midX, b.bottom + 1, false)) << "one below it";
  }
}

TEST(CollisionQueries, FirstCandidateSelfOtherAndTheSolidRule) {
  CollisionWorld w;
  w.game.Place(0, 0, 0, 0);    // 100001 oBox
  w.game.Place(0, 0, 2, 0);    // 100002 oBox, overlapping the first
  w.game.Place(0, 2, 20, 0);   // 100003 oWall (solid)
  w.game.Place(0, 1, 40, 0);   // 100004 oRing (precise)
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* first = InstanceTable_Lookup(100001);
  CInstance* second = InstanceTable_Lookup(100002);
  struct Case {
    const char* what;
    CInstance* self;
    CInstance* other;
    const char* name;
    std::vector<TestValue> args;
    double expected;
  };
  const Case cases[] = {
      {"point: the earlier of two hits", first, nullptr, "collision_point", {3, 1, -3, 0, 0}, 100001},
      {"point: notme skips self", first, nullptr, "collision_point", {3, 1, -3, 0, 1}, 100002},
      {"point: -1 finds nothing", first, nullptr, "collision_point", {1, 1, -1, 0, 0}, -4},
      {"point: the ring's hole, precise", first, nullptr, "collision_point", {42, 2, 1, 1, 0}, -4},
      {"point: the ring's hole, boxes", first, nullptr, "collision_point", {42, 2, 1, 0, 0}, 100004},
      {"rectangle on an object", first, nullptr, "collision_rectangle", {19, -1, 21, 1, 2, 0, 0}, 100003},
      {"circle of radius 0 at the centre", first, nullptr, "collision_circle", {21, 1, 0, -3, 0, 0}, 100003},
      {"line through the wall", first, nullptr, "collision_line", {10, 2, 30, 2, -3, 0, 0}, 100003},
      {"ellipse of an instance id", first, nullptr, "collision_ellipse", {38, -2, 46, 6, 100004, 1, 0}, 100004},
      {"instance_position is precise", first, nullptr, "instance_position", {42, 2, -3}, -4},
      {"instance_position on the ring", first, nullptr, "instance_position", {41, 1, -3}, 100004},
      {"instance_place where self is: the other, never self", first, nullptr, "instance_place", {0, 0, 0}, 100002},
      {"instance_place by the wall", first, nullptr, "instance_place", {18, 0, -3}, 100003},
      {"place_meeting -1 never meets self", first, nullptr, "place_meeting", {0, 0, -1}, 0},
      {"place_meeting -2 tests the other", first, second, "place_meeting", {0, 0, -2}, 1},
      {"place_free ignores what is not solid", first, nullptr, "place_free", {1, 0}, 1},
      {"place_free meets the solid wall", first, nullptr, "place_free", {18, 0}, 0},
      {"place_empty meets anything", first, nullptr, "place_empty", {1, 0}, 0},
      {"place_empty in open space", first, nullptr, "place_empty", {100, 100}, 1},
      {"position_empty", first, nullptr, "position_empty", {30, 30}, 1},
      {"distance_to_point inside the box", first, nullptr, "distance_to_point", {2, 2}, 0},
      {"distance_to_point beside the box", first, nullptr, "distance_to_point", {6, 7}, 5},
      {"distance_to_object: the wall", first, nullptr, "distance_to_object", {2}, 17},
      {"distance_to_object: self", first, nullptr, "distance_to_object", {-1}, 1000000},
      {"rectangle_in_rectangle identical", first, nullptr, "rectangle_in_rectangle", {0, 0, 4, 4, 0, 0, 4, 4}, 1},
      {"rectangle_in_rectangle edge only", first, nullptr, "rectangle_in_rectangle", {0, 0, 4, 4, 4, 0, 8, 4}, 2},
      {"rectangle_in_triangle small inside", first, nullptr, "rectangle_in_triangle",
       {0, 0, 10, 10, 4, 4, 6, 4, 5, 6}, 0},
      {"point_in_triangle on the far edge", first, nullptr, "point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},
      {"point_in_triangle on the first edge", first, nullptr, "point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},
      {"rectangle_in_circle partly", first, nullptr, "rectangle_in_circle", {0, 0, 10, 10, 0, 0, 5}, 2},
      {"point_in_circle", first, nullptr, "point_in_circle", {3, 4, 0, 0, 5}, 1},
  };
  for (const Case& c : cases) {
    std::vector<TestValue> args = c.args;
    EXPECT_EQ(c.expected, CallBuiltin(c.self, c.other, c.name, args).Real()) << c.what;
  }
  EXPECT_EQ(0.0f, first->x) << "self is back where it was";
  EXPECT_EQ(KIND_BOOL, CallBuiltin(first, nullptr, "position_meeting", {1, 1, -1}).Kind());
  // Destroyed earlier in the step: never met; the plain free-position functions agree.
  second->marked = 1;
  EXPECT_TRUE(Place_Empty(first, 1, 0));
  EXPECT_TRUE(Place_FreeOf(first, 0, 0, 0));
  second->marked = 0;
  EXPECT_FALSE(Place_FreeOf(first, 0, 0, 0));
}

TEST(CollisionPass, SolidInstancesAreStoppedAndBothGetTheirEventsOnce) {
  g_Hits.clear();
  CollisionWorld w;
  w.game.On(3, EV_COLLISION, 2, w.note);  // oMover with oWall
  w.game.On(2, EV_COLLISION, 3, w.note);  // oWall with oMover
  w.game.Place(0, 3, 0, 0);  // 100001 mover
  w.game.Place(0, 2, 6, 0);  // 100002 wall
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* mover = InstanceTable_Lookup(100001);
  mover->SetHSpeed(3);
  host.Step(1);  // 3: box 3..6 meets the wall at 6..9
  // The pair list starts from the lower object index: the wall's side first.
  EXPECT_EQ((std::vector<std::string>{"100002>100001", "100001>100002"}), g_Hits);
  EXPECT_EQ(0.0f, mover->x) << "put back, moved on by its speed, and put back again";
  EXPECT_EQ(6.0f, InstanceTable_Lookup(100002)->x);
}

// Handlers of a pair with a solid side see both where they stood before the step's move, with
// and without the tree: the one moving into the wall is not inside it when its event runs.
TEST(CollisionPass, HandlersOfASolidPairSeeBothPutBackFirst) {
  for (bool useTree : {false, true}) {
    g_SeenAt.clear();
    TreeSwitch tree(useTree);
    CollisionWorld w;
    const int32_t seen = w.game.AddCode("gml_NotePosition", NotePosition);
    w.game.On(3, EV_COLLISION, 2, seen);  // oMover with oWall
    w.game.On(2, EV_COLLISION, 3, seen);
    w.game.Place(0, 3, 0, 0);  // 100001 mover
    w.game.Place(0, 2, 7, 0);  // 100002 wall, solid
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    InstanceTable_Lookup(100001)->SetHSpeed(3);
    InstanceTable_Lookup(100002)->SetHSpeed(-1);
    host.Step(1);  // mover 3..6 and wall 6..9 meet; they were apart before
    std::vector<std::string> sorted = g_SeenAt;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<std::string>{"100001@0", "100002@7"}), sorted) << (useTree ? "tree" : "pairs");
  }
}

TEST(CollisionPass, EachPairOnceAndADestroyedInstanceGetsNoLaterEvent) {
  struct Case {
    const char* what;
    bool tree;
    bool destroy;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"pairs by object", false, false, {"100001>100003", "100003>100001", "100002>100003", "100003>100002"}},
      // Moved instances are searched newest first; a pair found from both ends is kept once.
      {"through the tree", true, false, {"100002>100003", "100003>100002", "100003>100001", "100001>100003"}},
      {"the first handler destroys the other", false, true, {"100001>100003"}},
      {"the same through the tree", true, true, {"100002>100003"}},
  };
  for (const Case& c : cases) {
    g_Hits.clear();
    TreeSwitch tree(c.tree);
    CollisionWorld w;
    const int32_t code = c.destroy ? w.destroyOther : w.note;
    w.game.On(3, EV_COLLISION, 4, code);  // oMover with oOther
    w.game.On(4, EV_COLLISION, 3, code);  // and back
    w.game.Place(0, 3, 0, 0);   // 100001 mover
    w.game.Place(0, 3, 0, 40);  // 100002 mover, beside the other at its bottom
    w.game.Place(0, 4, 2, 2);   // 100003 other, overlapping the first
    w.game.Place(0, 3, 80, 0);  // 100004 mover far away
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    InstanceTable_Lookup(100002)->SetPosition(1, 4);  // overlaps the other's 2..5 x 2..5 too
    host.Step(1);
    EXPECT_EQ(c.expected, g_Hits) << c.what;
  }
}

TEST(CollisionPass, AnObjectPairedWithItselfMeetsEachTwoInBothOrders) {
  g_Hits.clear();
  CollisionWorld w;
  w.game.On(3, EV_COLLISION, 3, w.note);
  w.game.Place(0, 3, 0, 0);
  w.game.Place(0, 3, 2, 0);
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100001>100002", "100002>100001", "100002>100001", "100001>100002"}), g_Hits);
}

// A collision event naming the object index just past the last object (a damaged or hand-made
// file) pairs with nothing: the pairs are only those between objects the game has, from the
// first object on.
TEST(CollisionPass, AnEventNamingTheIndexPastTheLastObjectMakesNoPair) {
  g_Hits.clear();
  CollisionWorld w;
  const int32_t past = static_cast<int32_t>(w.game.desc.objects.size());
  w.game.On(3, EV_COLLISION, 2, w.note);     // oMover with oWall
  w.game.On(3, EV_COLLISION, past, w.note);  // oMover with no object
  w.game.On(0, EV_COLLISION, 4, w.note);     // the first object is paired too (oBox with oOther)
  w.game.Place(0, 3, 0, 0);
  w.game.Place(0, 2, 2, 0);
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  ASSERT_EQ(ObjectTable_Count(), past);
  host.Step(1);
  const std::vector<CollisionObjectPair>& pairs = Collision_ObjectPairs();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, 0);
  EXPECT_EQ(pairs[0].second, 4);
  EXPECT_EQ(pairs[1].first, 3);
  EXPECT_EQ(pairs[1].second, 2);
  EXPECT_EQ(g_Hits, (std::vector<std::string>{"100001>100002"}));
}

// Emptied again, the tree comes down level by level: with one entry left it is a leaf that covers
// just that entry and finds it, and with none it covers nothing.
TEST(CollisionTree, RemovingAlmostEverythingBringsTheTreeBackToOneLeaf) {
  CollisionRTree tree;
  std::vector<TreeRect> rects;
  std::vector<CInstance*> keys;
  for (int i = 0; i < 300; ++i) {
    const int32_t x = (i * 37) % 1000, y = (i * 53) % 1000;
    rects.push_back({x, y, x + 5, y + 5});
    keys.push_back(reinterpret_cast<CInstance*>(static_cast<uintptr_t>(i + 1) * 16));
    tree.Insert(rects.back(), keys.back());
  }
  ASSERT_GT(tree.Height(), 1);
  for (int i = 0; i < 299; ++i) ASSERT_TRUE(tree.Remove(rects[i], keys[i])) << i;
  EXPECT_EQ(1, tree.Count());
  EXPECT_EQ(0, tree.Height());
  const TreeRect cover = tree.Cover(), last = rects[299];
  EXPECT_EQ(last.minX, cover.minX);
  EXPECT_EQ(last.minY, cover.minY);
  EXPECT_EQ(last.maxX, cover.maxX);
  EXPECT_EQ(last.maxY, cover.maxY);
  std::vector<CInstance*> found;
  tree.Search({0, 0, 1000, 1000}, [&](CInstance* in) {
    found.push_back(in);
    return true;
  });
  EXPECT_EQ(std::vector<CInstance*>{keys[299]}, found);
  ASSERT_TRUE(tree.Remove(rects[299], keys[299]));
  EXPECT_EQ(0, tree.Count());
  const TreeRect none = tree.Cover();
  EXPECT_EQ(0, none.minX);
  EXPECT_EQ(0, none.maxX);
}

TEST(CollisionTree, SearchesMatchABruteForceScanAndStayShallow) {
  CollisionRTree tree;
  std::vector<TreeRect> rects;
  std::vector<CInstance*> keys;
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 2000; ++i) {
    const int32_t x = static_cast<int32_t>(next() % 5000), y = static_cast<int32_t>(next() % 5000);
    rects.push_back({x, y, x + static_cast<int32_t>(next() % 40), y + static_cast<int32_t>(next() % 40)});
    keys.push_back(reinterpret_cast<CInstance*>(static_cast<uintptr_t>(i + 1) * 16));
    tree.Insert(rects.back(), keys.back());
  }
  for (int i = 0; i < 2000; i += 3) EXPECT_TRUE(tree.Remove(rects[i], keys[i]));
  EXPECT_FALSE(tree.Remove(rects[0], keys[0])) << "already gone";
  EXPECT_EQ(2000 - 667, tree.Count());
  // A balanced tree with at least two branches a node has at most log2(n) levels above the leaves.
  EXPECT_LE(tree.Height(), 11);
  for (int q = 0; q < 200; ++q) {
    const int32_t x = static_cast<int32_t>(next() % 5000), y = static_cast<int32_t>(next() % 5000);
    const TreeRect query{x, y, x + 60, y + 60};
    std::vector<CInstance*> found, expected;
    tree.Search(query, [&](CInstance* in) {
      found.push_back(in);
      return true;
    });
    for (int i = 0; i < 2000; ++i) {
      if (i % 3 == 0) continue;
      const TreeRect& r = rects[static_cast<size_t>(i)];
      if (r.minX <= query.maxX && query.minX <= r.maxX && r.minY <= query.maxY && query.minY <= r.maxY)
        expected.push_back(keys[static_cast<size_t>(i)]);
    }
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected, found) << "query " << q;
  }
}

TEST(CollisionMouse, ButtonEventsHitOnlyTheSolidPixelsOfAPreciseSprite) {
  g_Hits.clear();
  CollisionWorld w;
  w.game.On(1, EV_MOUSE, EV_LEFT_PRESS, w.note);
  w.game.Place(0, 1, 100, 100);  // 100001 oRing
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  host.MouseMove(102, 102);  // the hole
  host.MouseDown(1);
  host.Step(1);
  EXPECT_TRUE(g_Hits.empty());
  host.MouseUp(1);
  host.Step(1);
  host.MouseMove(101, 102);  // the ring
  host.MouseDown(1);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100001>100001"}), g_Hits);
}

}  // namespace

namespace {

// Each collision builtin is entered with the arguments its script call takes; the six geometry
// tests are pure, the queries of the room are not.
TEST(CollisionRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("collision_point", RegisterCollisionBuiltins);
  const struct {
    const char* name;
    int arguments;
    bool pure;
  } rows[] = {
      {"collision_point", 5, false},     {"collision_rectangle", 7, false},   {"collision_circle", 6, false},
      {"collision_ellipse", 7, false},   {"collision_line", 7, false},        {"instance_position", 3, false},
      {"instance_place", 3, false},      {"place_meeting", 3, false},         {"place_free", 2, false},
      {"place_empty", 2, false},         {"position_empty", 2, false},        {"position_meeting", 3, false},
      {"position_destroy", 2, false},    {"position_change", 4, false},       {"point_in_rectangle", 6, true},
      {"point_in_triangle", 8, true},    {"point_in_circle", 5, true},        {"rectangle_in_rectangle", 8, true},
      {"rectangle_in_triangle", 10, true}, {"rectangle_in_circle", 7, true},
  };
  for (const auto& row : rows) {
    const int index = BuiltinTable_Find(row.name);
    ASSERT_GE(index, 0) << row.name;
    EXPECT_EQ(row.arguments, BuiltinTable_Entry(index)->argumentCount) << row.name;
    EXPECT_EQ(row.pure, BuiltinTable_Entry(index)->registrationFlag) << row.name;
  }
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace

namespace {

// point_in_rectangle takes its edges as inside and a hair past any of the four as outside.
TEST(CollisionQueries, APointInARectangleOnEachEdgeAndJustPast) {
  struct Row {
    float x, y;
    double inside;
  };
  CollisionWorld w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  const float hair = 0.001f;
  const Row rows[] = {{15, 25, 1},           {10, 25, 1},          {20, 25, 1},           {15, 20, 1},
                      {15, 30, 1},           {10 - hair, 25, 0},  {20 + hair, 25, 0},   {15, 20 - hair, 0},
                      {15, 30 + hair, 0},    {10, 20, 1},          {20, 30, 1}};
  for (const Row& r : rows)
    EXPECT_EQ(r.inside, CallBuiltin("point_in_rectangle", {r.x, r.y, 10, 20, 20, 30}).Real()) << r.x << "," << r.y;
}

std::vector<std::string> g_Changed;

ScriptValue* NoteDestroyed(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_Changed.push_back(std::to_string(self->id) + " destroyed");
  return r;
}
ScriptValue* NoteCreated(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_Changed.push_back(std::to_string(self->id) + " created");
  return r;
}

// position_destroy destroys every instance whose mask holds the point (each with its destroy
// event), and none whose mask does not (the ring's hole); position_change turns them into the
// object named, with the events when asked, and an object that does not exist is told and changes
// nothing.
TEST(CollisionQueries, PositionDestroyAndChangeActOnEveryInstanceAtThePoint) {
  for (const bool change : {false, true}) {
    for (const bool events : {false, true}) {
      if (!change && events) continue;
      SCOPED_TRACE(change ? (events ? "change with events" : "change") : "destroy");
      CollisionWorld w;
      const int32_t destroyed = w.game.AddCode("gml_NoteDestroyed", NoteDestroyed);
      const int32_t created = w.game.AddCode("gml_NoteCreated", NoteCreated);
      for (int32_t o = 0; o < 5; ++o) {
        w.game.On(o, EV_DESTROY, 0, destroyed);
        w.game.On(o, EV_CREATE, 0, created);
      }
      w.game.Place(0, 0, 0, 0);    // 100001 oBox over (0..3, 0..3)
      w.game.Place(0, 3, 2, 2);    // 100002 oMover over (2..5, 2..5)
      w.game.Place(0, 1, 1, 1);    // 100003 oRing: its hole at (3, 3)
      w.game.Place(0, 4, 10, 10);  // 100004 oOther, away from the point
      TestHost host;
      ASSERT_TRUE(host.Start(w.game));
      g_Changed.clear();
      if (change) {
        CallBuiltin("position_change", {3, 3, 4, events ? 1 : 0});
      } else {
        CallBuiltin("position_destroy", {3, 3});
      }
      host.Step(1);
      const std::vector<int32_t> hit = {100001, 100002};
      for (int32_t id : {100001, 100002, 100003, 100004}) {
        SCOPED_TRACE(id);
        CInstance* in = InstanceTable_Lookup(id);
        const bool atPoint = std::find(hit.begin(), hit.end(), id) != hit.end();
        if (!change) {
          EXPECT_EQ(!atPoint, in != nullptr);
          continue;
        }
        ASSERT_NE(in, nullptr);
        const int32_t before = id == 100001 ? 0 : id == 100002 ? 3 : id == 100003 ? 1 : 4;
        EXPECT_EQ(atPoint ? 4 : before, in->object_index);
      }
      std::vector<std::string> want;
      if (!change) want = {"100001 destroyed", "100002 destroyed"};
      if (change && events) want = {"100001 destroyed", "100001 created", "100002 destroyed", "100002 created"};
      std::sort(g_Changed.begin(), g_Changed.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(want, g_Changed);
      EXPECT_TRUE(host.Errors().Empty()) << host.Errors().Last();
      if (change) {
        g_Changed.clear();
        CallBuiltin("position_change", {11, 11, 99, 1});
        EXPECT_EQ("Asking to change into non-existing object: 99", host.Errors().Last());
        EXPECT_EQ(4, InstanceTable_Lookup(100004)->object_index);
        EXPECT_TRUE(g_Changed.empty());
      }
    }
  }
}

}  // namespace
