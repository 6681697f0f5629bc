// Searches for the nearest instance, proximity tests, the rectangle aboard that covers a point,
// and pulling one space object to within a distance of another.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

// Each test builds a small scene with At and Glass, runs one search script through Run, and
// compares the id, flag or position it yields with a value worked out by hand. A search that finds
// nothing must yield oNoone. Whether something is in space or aboard a ship rests on its Parent
// alone, so the scenes can put several things at the same spot.
class WorldSearchTest : public GameTest {
 protected:
  // With no parent given, the instance becomes its own parent, which is how an object in space is
  // marked. Passing a ship's id puts it aboard that ship.
  CInstance* At(int32_t object, double x, double y, Value parent = Value()) {
    CInstance* in = Make(object, static_cast<float>(x), static_cast<float>(y));
    On(in->id, iv::Parent) = parent.IsUndefined() ? Value(in->id) : parent;
    return in;
  }
  // A pane of window glass aboard `ship`, `length` along its own angle and `width` across.
  CInstance* Glass(CInstance* ship, double fore, double starboard, double angle, double length, double width) {
    // The room position stays at 0, 0, because the search aboard goes by Fore and Starboard in the
    // ship's frame.
    CInstance* glass = At(oWindowGlass, 0, 0, ship->id);
    On(glass->id, iv::Fore) = fore;
    On(glass->id, iv::Starboard) = starboard;
    On(glass->id, iv::MyImageAngle) = angle;
    On(glass->id, iv::CollisionLength) = length;
    On(glass->id, iv::CollisionWidth) = width;
    return glass;
  }
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
};

TEST_F(WorldSearchTest, NearestInstance) {
  EXPECT_EQ(Run(qsl_Script_NearestInstance, {0, 0, oLoot, oNoone}).Real(), oNoone);
  CInstance* far = At(oLoot, 100, 0);
  CInstance* near = At(oLoot, 0, 30);
  At(oNotShips, 1, 1);  // another kind
  EXPECT_EQ(Run(qsl_Script_NearestInstance, {0, 0, oLoot, oNoone}).Real(), near->id);
  // The last argument is an instance to leave out: without the one 30 away, the one 100 away wins.
  EXPECT_EQ(Run(qsl_Script_NearestInstance, {0, 0, oLoot, near->id}).Real(), far->id);
  // From 90, 0 the distances are 10 and about 95, so the order turns round.
  EXPECT_EQ(Run(qsl_Script_NearestInstance, {90, 0, oLoot, oNoone}).Real(), far->id);
}

// The crate is exactly 50 away (30, 40, 50), so a limit of 50 misses it and 50.01 finds it.
TEST_F(WorldSearchTest, WithinADistanceIsStrict) {
  CInstance* crate = At(oLoot, 30, 40);
  EXPECT_EQ(Run(qsl_Script_ObjectOfTypeWithin, {0, 0, oLoot, 50}).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_ObjectOfTypeWithin, {0, 0, oLoot, 50.01}).Real(), crate->id);
  EXPECT_EQ(Run(qsl_Script_ObjectOfTypeWithin, {0, 0, oDoor, 1000}).Real(), oNoone);
}

TEST_F(WorldSearchTest, TheNearestHitableThingThatCanBeReached) {
  CInstance* ship = At(oShip, 0, 0);
  CInstance* shooter = At(oBullet, 0, 0, ship->id);
  At(oFuelBarrel, 5, 0);                           // in space: out of reach from aboard
  CInstance* barrel = At(oFuelBarrel, 40, 0, ship->id);
  CInstance* pane = At(oWindowGlass, 0, 20, ship->id);
  At(oLoot, 1, 0, ship->id);                       // not a hitable thing
  // The pane at 20 wins over the barrel at 40, though the loot at 1 and the barrel in space at 5
  // are nearer.
  EXPECT_EQ(Run(qsl_Script_NearestHitableThing, {0, 0, shooter->id}).Real(), pane->id);
  EXPECT_EQ(Run(qsl_Script_NearestHitableThing, {40, 5, shooter->id}).Real(), barrel->id);
}

// The centres are 30 apart. Radius 20 plus margin 10 only equals that, which is no hit; a margin
// of 10.5 reaches 30.5 and is one.
TEST_F(WorldSearchTest, AThingIsHitWithinItsRadiusAndAMargin) {
  CInstance* barrel = At(oFuelBarrel, 0, 0);
  CInstance* bullet = At(oBullet, 30, 0);
  On(barrel->id, iv::Radius) = 20;
  EXPECT_EQ(Run(qsl_Script_DistanceToHitableThingLessThan, {barrel->id, bullet->id, 10}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_DistanceToHitableThingLessThan, {barrel->id, bullet->id, 10.5}).Real(), 1);
}

TEST_F(WorldSearchTest, TheAimStripInFrontOfAPerson) {
  CInstance* guard = At(oEnemy, 0, 0);
  // At exactly the length a thing is still within it. Facing up the strip runs towards smaller y.
  const struct {
    double angle, x, y, expected;
  } cases[] = {{0, 50, 0, 1},  {0, 50, 9, 1},  {0, 50, 11, 0},  {0, -50, 0, 0},
               {0, 100, 0, 1}, {0, 101, 0, 0}, {0, 0, -60, 0},  {90, 0, -50, 1}, {90, 0, 50, 0},
               {90, 50, 0, 0}};
  // Targets from earlier rounds stay in the room, but the script is given one target's id, so they
  // don't affect the result.
  for (const auto& c : cases) {
    On(guard->id, bv::image_angle) = c.angle;
    CInstance* target = At(oLoot, c.x, c.y);
    EXPECT_EQ(Run(qsl_Script_ObjectIsInPersonsRectangularAimZone, {target->id, guard->id, 100, 20}, target).Real(),
              c.expected)
        << c.angle << ": " << c.x << "," << c.y;
  }
  // 25 away, and 30 from the aim line's point at that range: out at a width of 60, in at 60.5.
  On(guard->id, bv::image_angle) = 0;
  // The range is 25 (7, 24, 25), so the point on the aim line is 25, 0, and the gap to it is the
  // root of 18² + 24², or 30. Half of 60 is not more than that, while 30.25 is. The plain sideways
  // offset of 24 would pass at both widths.
  CInstance* edge = At(oLoot, 7, 24);
  EXPECT_EQ(Run(qsl_Script_ObjectIsInPersonsRectangularAimZone, {edge->id, guard->id, 100, 60}, edge).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_ObjectIsInPersonsRectangularAimZone, {edge->id, guard->id, 100, 60.5}, edge).Real(), 1);
}

TEST_F(WorldSearchTest, TheRectangleAboardThatCoversAPoint) {
  CInstance* ship = At(oShip, 0, 0);
  CInstance* walker = At(oPlayer, 0, 0, ship->id);
  CInstance* otherShip = At(oShip, 0, 0);
  Glass(otherShip, 0, 0, 0, 1000, 1000);                 // another ship's pane is never found
  CInstance* turned = Glass(ship, 100, 50, 90, 40, 10);  // 40 along starboard, 10 along fore
  // Turned by 90, the pane spans fore 95 to 105 and starboard 30 to 70, edges included. The other
  // ship's pane covers all these points, so the two misses also prove that only the walker's ship
  // is searched.
  const struct {
    double fore, starboard;
    bool found;
  } cases[] = {{100, 50, true}, {105, 70, true}, {95, 30, true}, {105.5, 50, false}, {100, 70.5, false}};
  for (const auto& c : cases) {
    Value result = Run(qsl_Script_RectangularObjectOfTypeOnBoardAt, {oWindowGlass, c.fore, c.starboard}, walker);
    EXPECT_EQ(result.Real(), c.found ? turned->id : oNoone) << c.fore << "," << c.starboard;
  }
  // The search leaves the extents it measured on the pane itself: 100 - 5 and 50 + 20.
  EXPECT_NEAR(Get(turned, iv::AftMost), 95, 1e-4);
  EXPECT_NEAR(Get(turned, iv::StarboardMost), 70, 1e-4);
}

TEST_F(WorldSearchTest, OnceARectangleIsFoundTheRestAreNotMeasured) {
  CInstance* ship = At(oShip, 0, 0);
  CInstance* walker = At(oPlayer, 0, 0, ship->id);
  CInstance* first = Glass(ship, 100, 50, 90, 40, 10);
  CInstance* last = Glass(ship, 100, 50, 0, 40, 10);  // the instance listed last is visited first
  // A marker no measurement would give: this pane's real aft edge is 95. If it survives, the pane
  // was never measured.
  On(first->id, iv::AftMost) = -1;
  EXPECT_EQ(Run(qsl_Script_RectangularObjectOfTypeOnBoardAt, {oWindowGlass, 100, 50}, walker).Real(), last->id);
  EXPECT_EQ(Get(first, iv::AftMost), -1);
  EXPECT_NEAR(Get(last, iv::AftMost), 80, 1e-4);
}

TEST_F(WorldSearchTest, PullingWithinADistanceMovesOnlyTheSpacePosition) {
  CInstance* station = At(oNotShips, 0, 0);
  CInstance* pod = At(oNotShips, 300, 400);
  On(station->id, iv::xReal) = 0;
  On(station->id, iv::yReal) = 0;
  On(pod->id, iv::xReal) = 300;
  On(pod->id, iv::yReal) = 400;
  // The pod is 500 away, already within 600, so it stays put. This has to run before the pull
  // below shortens the distance.
  Run(qsl_Script_PlaceObjectWithinDistance, {station->id, pod->id, 600});
  EXPECT_EQ(Get(pod, iv::xReal), 300);
  // Pulled in along the same line, to 100 / 500 of the offset: 300 becomes 60 and 400 becomes 80.
  Run(qsl_Script_PlaceObjectWithinDistance, {station->id, pod->id, 100});
  EXPECT_NEAR(Get(pod, iv::xReal), 60, 1e-9);
  EXPECT_NEAR(Get(pod, iv::yReal), 80, 1e-9);
  EXPECT_EQ(On(pod->id, bv::x).Real(), 300);
}

}  // namespace
