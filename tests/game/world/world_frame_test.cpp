// A ship's frame: room points to frame points and back, the anchor, the drawn angle aboard, the
// shift of the re-centring, and the frame-neutral save and restore.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/script/instance_ref.h"
#include "game/startup/crash.h"
#include "game/world/ship_frame.h"
#include "game_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "value/value_compare.h"

using game::Value;
using namespace game;

namespace {

class WorldFrameTest : public GameTest {
 protected:
  // A ship at (x, y) heading `heading`, whose room position is the frame point
  // (averageFore, averageStarboard): its unit vectors as the ship runtime sets them, and its anchor.
  CInstance* Ship(double x, double y, double heading, double averageFore = 0, double averageStarboard = 0) {
    CInstance* ship = Make(oShip, static_cast<float>(x), static_cast<float>(y));
    Value id = ship->id;
    On(id, iv::Parent) = id;
    On(id, iv::MyImageAngle) = heading;
    On(id, bv::image_angle) = heading;
    On(id, iv::AverageFore) = averageFore;
    On(id, iv::AverageStarboard) = averageStarboard;
    SetUnits(ship, heading);
    Run(qsl_Script_UpdateAnchor, {}, ship);
    return ship;
  }
  static void SetUnits(CInstance* ship, double heading) {
    double a = heading * M_PI / 180;
    On(ship->id, iv::ForeUnitX) = Clean(std::cos(a));
    On(ship->id, iv::ForeUnitY) = Clean(-std::sin(a));
    On(ship->id, iv::StarboardUnitX) = Clean(std::sin(a));
    On(ship->id, iv::StarboardUnitY) = Clean(std::cos(a));
  }
  // Components that vanish are exactly 0, as the engine's direction builtins give them.
  static double Clean(double v) { return std::fabs(v) < 1e-4 ? std::round(v) : v; }

  CInstance* Aboard(CInstance* ship, double fore, double starboard, int32_t object = oNotShips) {
    CInstance* in = Make(object);
    On(in->id, iv::Parent) = ship->id;
    On(in->id, iv::Fore) = fore;
    On(in->id, iv::Starboard) = starboard;
    return in;
  }
  // Whether Crash reported the message (each of its parts is followed by a space).
  bool Reported(const std::string& message) const {
    for (const std::string& line : host_.ScriptLines())
      if (line == "Crash: " + message + " \n") return true;
    return false;
  }
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  double Get(CInstance* in, BuiltinVar var) { return On(in->id, var).Real(); }
  // The run-time errors raised since the last call: the odd places these tests feed are worked
  // through the values' arithmetic, whose errors both ways of placing must raise alike.
  std::vector<std::string> NewErrors() {
    const std::vector<std::string>& all = host_.Errors().Messages();
    if (errorsSeen_ > all.size()) errorsSeen_ = 0;
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(errorsSeen_), all.end());
    errorsSeen_ = all.size();
    return fresh;
  }

 private:
  size_t errorsSeen_ = 0;
};

TEST_F(WorldFrameTest, AtHeadingZeroForeRunsRightAndStarboardDown) {
  CInstance* ship = Ship(100, 200, 0, 5, 7);
  EXPECT_DOUBLE_EQ(Get(ship, iv::AnchorX), 95);
  EXPECT_DOUBLE_EQ(Get(ship, iv::AnchorY), 193);
  EXPECT_DOUBLE_EQ(Run(qsl_Script_GetX, {10, 3, ship->id}).Real(), 105);
  EXPECT_DOUBLE_EQ(Run(qsl_Script_GetY, {10, 3, ship->id}).Real(), 196);
}

TEST_F(WorldFrameTest, AtHeadingNinetyForeIsUp) {
  CInstance* ship = Ship(0, 0, 90);
  EXPECT_DOUBLE_EQ(Run(qsl_Script_GetX, {10, 0, ship->id}).Real(), 0);
  EXPECT_DOUBLE_EQ(Run(qsl_Script_GetY, {10, 0, ship->id}).Real(), -10);
  EXPECT_DOUBLE_EQ(Run(qsl_Script_GetX, {0, 4, ship->id}).Real(), 4);
  EXPECT_DOUBLE_EQ(Run(qsl_Script_GetY, {0, 4, ship->id}).Real(), 0);
}

TEST_F(WorldFrameTest, TheAnchorKeepsTheShipOnItsFramePoint) {
  for (double heading : {0.0, 30.0, 135.0, 270.0, 333.0}) {
    CInstance* ship = Ship(-40, 75, heading, 12, -20);
    EXPECT_NEAR(Run(qsl_Script_GetX, {12, -20, ship->id}).Real(), -40, 1e-4) << heading;
    EXPECT_NEAR(Run(qsl_Script_GetY, {12, -20, ship->id}).Real(), 75, 1e-4) << heading;
  }
}

TEST_F(WorldFrameTest, RoomToFrameIsTheInverse) {
  const struct {
    double heading, fore, starboard;
  } cases[] = {{0, 10, 3}, {90, 10, 0}, {45, -25, 60}, {200, 3.5, -7.25}, {450, 40, 12}, {-30, 8, 8}};
  for (const auto& c : cases) {
    CInstance* ship = Ship(300, -120, c.heading, 4, 9);
    // The heading beyond a turn is left as it is; the units are those of the reduced angle.
    Value x = Run(qsl_Script_GetX, {c.fore, c.starboard, ship->id});
    Value y = Run(qsl_Script_GetY, {c.fore, c.starboard, ship->id});
    EXPECT_NEAR(Run(qsl_Script_GetFore, {x, y, ship->id}).Real(), c.fore, 1e-3) << c.heading;
    EXPECT_NEAR(Run(qsl_Script_GetStarboard, {x, y, ship->id}).Real(), c.starboard, 1e-3) << c.heading;
  }
  CInstance* ship = Ship(300, -120, 60, 4, 9);
  EXPECT_EQ(Run(qsl_Script_GetFore, {On(ship->id, iv::AnchorX), On(ship->id, iv::AnchorY), ship->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetStarboard, {On(ship->id, iv::AnchorX), On(ship->id, iv::AnchorY), ship->id}).Real(), 0);
}

TEST_F(WorldFrameTest, AMissingShipIsReportedAndGivesForeZero) {
  CInstance* ship = Ship(0, 0, 0);
  int32_t gone = ship->id;
  host_.Destroy(ship);
  EXPECT_EQ(Run(qsl_Script_GetFore, {10, 10, gone}).Real(), 0);
  EXPECT_TRUE(Reported("Ship does not exist"));
}

TEST_F(WorldFrameTest, PlacingAnObjectAboard) {
  CInstance* ship = Ship(1000, 500, 90);
  CInstance* crate = Aboard(ship, 20, 5);
  Run(qsl_Script_SetXYFromForeStarboard, {crate->id});
  EXPECT_DOUBLE_EQ(Get(crate, iv::xReal), 1005);
  EXPECT_DOUBLE_EQ(Get(crate, iv::yReal), 480);
  EXPECT_DOUBLE_EQ(Get(crate, bv::x), 1005);
  EXPECT_DOUBLE_EQ(Get(crate, bv::y), 480);

  CInstance* loose = Make(oNotShips, 7, 8);
  On(loose->id, iv::Parent) = loose->id;
  On(loose->id, iv::xReal) = 7;
  Run(qsl_Script_SetXYFromForeStarboard, {loose->id});
  EXPECT_TRUE(Reported("Called SetXYFromForeStarboard but doesn't have a parent"));
  EXPECT_DOUBLE_EQ(Get(loose, iv::xReal), 7);
}

TEST_F(WorldFrameTest, FramePositionFromTheRoomPositionOnlyAboard) {
  CInstance* ship = Ship(0, 0, 0);
  CInstance* aboard = Aboard(ship, 0, 0);
  On(aboard->id, bv::x) = 30;
  On(aboard->id, bv::y) = -4;
  CInstance* loose = Make(oNotShips, 50, 60);
  On(loose->id, iv::Parent) = loose->id;
  On(loose->id, iv::Fore) = 1;
  On(loose->id, iv::Starboard) = 2;
  Run(qsl_Script_SetForeStarboardFromXY, {oNotShips});
  EXPECT_NEAR(Get(aboard, iv::Fore), 30, 1e-4);
  EXPECT_NEAR(Get(aboard, iv::Starboard), -4, 1e-4);
  EXPECT_EQ(Get(loose, iv::Fore), 1);
  EXPECT_EQ(Get(loose, iv::Starboard), 2);
}

TEST_F(WorldFrameTest, DrawnAngleAboardFollowsTheShip) {
  CInstance* ship = Ship(0, 0, 350);
  CInstance* person = Aboard(ship, 0, 0);
  On(person->id, iv::MyImageAngle) = 20;
  Run(qsl_Script_SetImageAngle, {}, person);
  EXPECT_NEAR(Get(person, bv::image_angle), 10, 1e-4);
}

TEST_F(WorldFrameTest, SubtractingCoordinatesMovesBothPositions) {
  CInstance* rock = Make(oNotShips, 600000, -20);
  On(rock->id, iv::xReal) = 600000.25;
  On(rock->id, iv::yReal) = -20;
  Run(qsl_Script_SubtractCoordinates, {rock->id, 500000.25, -100});
  EXPECT_DOUBLE_EQ(Get(rock, iv::xReal), 100000);
  EXPECT_DOUBLE_EQ(Get(rock, iv::yReal), 80);
  EXPECT_NEAR(Get(rock, bv::x), 100000, 0.5);
  EXPECT_DOUBLE_EQ(Get(rock, bv::y), 80);
}

TEST_F(WorldFrameTest, GridUnitsOfAShip) {
  CInstance* ship = Ship(0, 0, 0);
  On(ship->id, iv::UnitSize) = 32;
  EXPECT_EQ(Run(qsl_Script_InGridUnits, {64}, ship).Real(), 2);
  EXPECT_EQ(Run(qsl_Script_InGridUnits, {80}, ship).Real(), 2);  // 2.5 rounds to even
  EXPECT_EQ(Run(qsl_Script_InGridUnits, {100}, ship).Real(), 3);
}

TEST_F(WorldFrameTest, SaveAndRestoreInSpace) {
  CInstance* item = Make(oNotShips, 12, 34);
  On(item->id, iv::Parent) = item->id;
  On(item->id, iv::xSpeed) = 5;
  On(item->id, iv::ySpeed) = -6;
  Run(qsl_Script_SetHorizontalAndVertical, {}, item);
  On(item->id, bv::x) = 99;
  On(item->id, iv::xReal) = 99.5;
  On(item->id, iv::xSpeed) = 0;
  On(item->id, iv::ySpeed) = 0;
  Run(qsl_Script_RestoreFromHorizontalAndVertical, {}, item);
  EXPECT_EQ(Get(item, bv::x), 12);
  EXPECT_EQ(Get(item, bv::y), 34);
  EXPECT_EQ(Get(item, iv::xReal), 12);
  EXPECT_EQ(Get(item, iv::yReal), 34);
  EXPECT_EQ(Get(item, iv::xSpeed), 5);
  EXPECT_EQ(Get(item, iv::ySpeed), -6);
}

TEST_F(WorldFrameTest, SaveAndRestoreAboardLeavesTheRoomPositionToThePlacement) {
  CInstance* ship = Ship(0, 0, 0);
  CInstance* item = Aboard(ship, 3, 4);
  On(item->id, iv::ForeSpeed) = 7;
  On(item->id, iv::StarboardSpeed) = 8;
  On(item->id, bv::x) = 500;
  Run(qsl_Script_SetHorizontalAndVertical, {}, item);
  On(item->id, iv::Fore) = 0;
  On(item->id, iv::Starboard) = 0;
  On(item->id, iv::ForeSpeed) = 0;
  On(item->id, iv::StarboardSpeed) = 0;
  Run(qsl_Script_RestoreFromHorizontalAndVertical, {}, item);
  EXPECT_EQ(Get(item, iv::Fore), 3);
  EXPECT_EQ(Get(item, iv::Starboard), 4);
  EXPECT_EQ(Get(item, iv::ForeSpeed), 7);
  EXPECT_EQ(Get(item, iv::StarboardSpeed), 8);
  EXPECT_EQ(Get(item, bv::x), 500);
}

TEST_F(WorldFrameTest, AHandleOfAnObjectInSpaceAlwaysMoves) {
  CInstance* terminal = Make(oNotShips, 10, 10);
  On(terminal->id, iv::Parent) = terminal->id;
  CInstance* handle = Make(oUseHandle);
  On(handle->id, iv::MyObject) = terminal->id;
  On(handle->id, iv::OffsetX) = 1;
  On(handle->id, iv::OffsetY) = 2;
  EXPECT_EQ(Run(qsl_Script_AdjustUseHandleOffsetIfRoom, {oUseHandle, 5, -5}).Real(), 1);
  EXPECT_EQ(Get(handle, iv::OffsetX), 6);
  EXPECT_EQ(Get(handle, iv::OffsetY), -3);
  EXPECT_EQ(Run(qsl_Script_AdjustUseHandleOffsetIfRoom, {oNoone, 5, -5}).Real(), 0);
}

TEST_F(WorldFrameTest, TheRetiredRoundingScriptOnlyReports) {
  Run(qsl_Script_RoundImageAngleIfPlayerParent);
  EXPECT_TRUE(Reported("RoundImageAngleIfPlayerParent should never be called"));
}

// A ship's frame read once places each thing aboard where the placement script, written out step
// by step (GetX and GetY into xReal and yReal, these into x and y), puts it: the same bits, at
// headings on the axes and between them, for points ahead, behind and to either side.
TEST_F(WorldFrameTest, TheFrameReadOncePlacesAsTheScriptToTheLastBit) {
  struct Heading {
    double x, y, heading, averageFore, averageStarboard;
  };
  const Heading kShips[] = {
      {100, 200, 0, 5, 7},          {-3000.25, 1234.5, 90, 96, -48}, {17, -9, 180, 0, 0},
      {0.1, 0.2, -45, 33.3, 12.7},  {51234.7, -7003.1, 359.9, 610, 288}, {12.5, 88, 17.3, -1.5, 2.25},
      {-640, 480, 271.77, 0.125, 9}, {3.3, -4.4, 123.456, 77.7, -66.6},
  };
  const double kPoints[][2] = {{0, 0}, {96, 96}, {-192.5, 288}, {1000.125, -3.3}, {0.001, 1e6}, {-37.7, -1234.567}};
  auto bits = [](const Value& v) { return std::bit_cast<uint64_t>(v.Real()); };
  for (const Heading& h : kShips) {
    SCOPED_TRACE("heading " + std::to_string(h.heading));
    CInstance* ship = Ship(h.x, h.y, h.heading, h.averageFore, h.averageStarboard);
    const ShipFrame frame(ship->id);
    for (const auto& p : kPoints) {
      SCOPED_TRACE("fore " + std::to_string(p[0]) + " starboard " + std::to_string(p[1]));
      CInstance* placed = Aboard(ship, p[0], p[1]);
      CInstance* byScript = Aboard(ship, p[0], p[1]);
      CInstance* byHand = Aboard(ship, p[0], p[1]);
      CInstance* measured = Aboard(ship, p[0], p[1]);
      frame.Place(placed->id);
      double x = 0, y = 0;
      EXPECT_TRUE(frame.Place(measured->id, x, y));
      Run(qsl_Script_SetXYFromForeStarboard, {byScript->id});
      On(byHand->id, iv::xReal) = Run(qsl_Script_GetX, {p[0], p[1], ship->id});
      On(byHand->id, iv::yReal) = Run(qsl_Script_GetY, {p[0], p[1], ship->id});
      On(byHand->id, bv::x) = On(byHand->id, iv::xReal);
      On(byHand->id, bv::y) = On(byHand->id, iv::yReal);
      for (CInstance* in : {placed, byScript, measured}) {
        EXPECT_EQ(bits(On(in->id, iv::xReal)), bits(On(byHand->id, iv::xReal)));
        EXPECT_EQ(bits(On(in->id, iv::yReal)), bits(On(byHand->id, iv::yReal)));
        EXPECT_EQ(bits(On(in->id, bv::x)), bits(On(byHand->id, bv::x)));
        EXPECT_EQ(bits(On(in->id, bv::y)), bits(On(byHand->id, bv::y)));
      }
      // The place given back is what reads of x and y give after the placement.
      EXPECT_EQ(bits(Value(x)), bits(On(byHand->id, bv::x)));
      EXPECT_EQ(bits(Value(y)), bits(On(byHand->id, bv::y)));
    }
  }
  EXPECT_TRUE(host_.ScriptLines().empty());
}

// What the frame read once does not hold is left to the script: a thing aboard another ship is
// placed in that ship's frame, a thing that is its own parent is reported and left where it is.
TEST_F(WorldFrameTest, TheFrameReadOnceLeavesOtherThingsToTheScript) {
  CInstance* ship = Ship(1000, 500, 90);
  CInstance* other = Ship(-200, 40, 30, 8, 3);
  const ShipFrame frame(ship->id);
  CInstance* elsewhere = Aboard(other, 20, 5);
  double x = 0, y = 0;
  EXPECT_FALSE(frame.Place(elsewhere->id, x, y));
  EXPECT_EQ(Get(elsewhere, iv::xReal), Run(qsl_Script_GetX, {20, 5, other->id}).Real());
  EXPECT_EQ(Get(elsewhere, iv::yReal), Run(qsl_Script_GetY, {20, 5, other->id}).Real());
  EXPECT_NEAR(Get(elsewhere, bv::y), Run(qsl_Script_GetY, {20, 5, other->id}).Real(), 1e-3);

  CInstance* loose = Make(oNotShips, 7, 8);
  On(loose->id, iv::Parent) = loose->id;
  On(loose->id, iv::xReal) = 7;
  EXPECT_FALSE(frame.Place(loose->id, x, y));
  EXPECT_TRUE(Reported("Called SetXYFromForeStarboard but doesn't have a parent"));
  EXPECT_DOUBLE_EQ(Get(loose, iv::xReal), 7);
}

}  // namespace

namespace {

// The frame read once takes only a thing aboard that ship at a real Fore and Starboard; the ship
// itself (its own parent) and a thing with a Fore or Starboard that is not a real go to the script,
// which reports the one and works the other through the values' arithmetic.
TEST_F(WorldFrameTest, TheFrameReadOnceLeavesTheShipAndOddPlacesToTheScript) {
  CInstance* ship = Ship(1000, 500, 30, 4, 2);
  const ShipFrame frame(ship->id);
  double x = 0, y = 0;
  const float shipX = ship->x;
  On(ship->id, iv::Fore) = 5;
  On(ship->id, iv::Starboard) = 6;
  EXPECT_FALSE(frame.Place(ship->id, x, y));
  EXPECT_TRUE(Reported("Called SetXYFromForeStarboard but doesn't have a parent"));
  EXPECT_EQ(ship->x, shipX);

  struct Odd {
    const char* name;
    Value fore, starboard;
  };
  const Odd kOdd[] = {{"text fore", Value("12"), Value(3)}, {"text starboard", Value(12), Value("3")},
                      {"undefined fore", Value(), Value(3)}};
  for (const Odd& c : kOdd) {
    SCOPED_TRACE(c.name);
    CInstance* odd = Aboard(ship, 0, 0);
    CInstance* byScript = Aboard(ship, 0, 0);
    for (CInstance* in : {odd, byScript}) {
      On(in->id, iv::Fore) = c.fore;
      On(in->id, iv::Starboard) = c.starboard;
    }
    NewErrors();
    EXPECT_FALSE(frame.Place(odd->id, x, y));
    const std::vector<std::string> byFrameErrors = NewErrors();
    Run(qsl_Script_SetXYFromForeStarboard, {byScript->id});
    EXPECT_FALSE(byFrameErrors.empty());
    EXPECT_EQ(byFrameErrors, NewErrors());
    EXPECT_EQ(Value(On(odd->id, iv::xReal)).Text(), Value(On(byScript->id, iv::xReal)).Text());
    EXPECT_EQ(Value(On(odd->id, iv::yReal)).Text(), Value(On(byScript->id, iv::yReal)).Text());
    EXPECT_EQ(odd->x, byScript->x);
    EXPECT_EQ(odd->y, byScript->y);
  }
}

}  // namespace

namespace {

// A thing named by a record read in place (an element of a list of ids) is placed as its value
// is: the same answer, the same place given back, the same variables written and the same reports,
// for a thing aboard, a fractional id, a thing aboard another ship, the ship itself, a thing that is
// its own parent, a destroyed thing, an id held as a 64-bit integer and an object index.
TEST_F(WorldFrameTest, ARecordReadInPlaceIsPlacedAsItsValue) {
  struct Case {
    const char* name;
    std::function<Value(CInstance* ship, CInstance* other)> make;  // a fresh thing for each way
  };
  const Case kCases[] = {
      {"aboard", [&](CInstance* s, CInstance*) { return Value(Aboard(s, 96, -40)->id); }},
      {"fractional id", [&](CInstance* s, CInstance*) { return Value(Aboard(s, -12.5, 7)->id + 0.25); }},
      {"aboard another ship", [&](CInstance*, CInstance* o) { return Value(Aboard(o, 20, 5)->id); }},
      {"the ship itself", [&](CInstance* s, CInstance*) {
         On(s->id, iv::Fore) = 5;
         On(s->id, iv::Starboard) = 6;
         return Value(s->id);
       }},
      {"its own parent", [&](CInstance*, CInstance*) {
         CInstance* loose = Make(oNotShips, 7, 8);
         On(loose->id, iv::Parent) = loose->id;
         return Value(loose->id);
       }},
      {"destroyed", [&](CInstance* s, CInstance*) {
         CInstance* gone = Aboard(s, 3, 4);
         const Value id = gone->id;
         host_.Destroy(gone);
         return id;
       }},
      {"64-bit id", [&](CInstance* s, CInstance*) { return Value::Int64(Aboard(s, 30, 60)->id); }},
      {"object index", [&](CInstance*, CInstance*) { return Value(oNotShips); }},
      // Last, as it widens the epsilon: an id exactly the epsilon off a ship aboard itself is that
      // ship, its own parent.
      {"its own parent by an id at the epsilon", [&](CInstance* s, CInstance*) {
         g_MathEpsilon = 0.5;
         On(s->id, iv::Parent) = s->id;
         On(s->id, iv::Fore) = 5;
         On(s->id, iv::Starboard) = 6;
         return Value(s->id + 0.5);
       }},
  };
  const double epsilon = g_MathEpsilon;
  struct Outcome {
    bool placed;
    double x, y;
    uint32_t xKind, yKind;
    int64_t xBits, yBits;
    float roomX, roomY;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
  };
  // Each way reports afresh; the ids its reports name are its own things' ids.
  auto masked = [](std::vector<std::string> lines) {
    for (std::string& line : lines)
      for (char& ch : line)
        if (ch >= '0' && ch <= '9') ch = '#';
    return lines;
  };
  auto place = [&](const Case& c, bool asRecord) {
    host_.ClearScriptLines();
    Crash_ForgetReportedMessages();
    NewErrors();
    CInstance* ship = Ship(1000, 500, 30, 4, 2);
    CInstance* other = Ship(-200, 40, 30, 8, 3);
    const Value thing = c.make(ship, other);
    const ShipFrame frame(ship->id);
    Outcome out{};
    out.x = out.y = -1;
    out.placed = asRecord ? frame.Place(*thing.Raw(), out.x, out.y) : frame.Place(thing, out.x, out.y);
    const Value xReal = On(thing, iv::xReal), yReal = On(thing, iv::yReal);
    out.xKind = xReal.Raw()->Kind();
    out.yKind = yReal.Raw()->Kind();
    out.xBits = xReal.IsReal() ? xReal.Raw()->i64 : 0;
    out.yBits = yReal.IsReal() ? yReal.Raw()->i64 : 0;
    const InstanceRef ref(thing);
    out.roomX = ref.Found() ? ref.Instance()->x : 0;
    out.roomY = ref.Found() ? ref.Instance()->y : 0;
    out.lines = masked(host_.ScriptLines());
    out.errors = masked(NewErrors());
    return out;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome byValue = place(c, false), byRecord = place(c, true);
    EXPECT_EQ(byRecord.placed, byValue.placed);
    EXPECT_EQ(std::bit_cast<uint64_t>(byRecord.x), std::bit_cast<uint64_t>(byValue.x));
    EXPECT_EQ(std::bit_cast<uint64_t>(byRecord.y), std::bit_cast<uint64_t>(byValue.y));
    EXPECT_EQ(byRecord.xKind, byValue.xKind);
    EXPECT_EQ(byRecord.yKind, byValue.yKind);
    EXPECT_EQ(byRecord.xBits, byValue.xBits);
    EXPECT_EQ(byRecord.yBits, byValue.yBits);
    EXPECT_EQ(byRecord.roomX, byValue.roomX);
    EXPECT_EQ(byRecord.roomY, byValue.roomY);
    EXPECT_EQ(byRecord.lines, byValue.lines);
    EXPECT_EQ(byRecord.errors, byValue.errors);
  }
  g_MathEpsilon = epsilon;
  // The cases reach both ways: things placed by the frame and things left to the script.
  EXPECT_TRUE(place(kCases[0], true).placed);
  EXPECT_FALSE(place(kCases[3], true).placed);
  EXPECT_FALSE(place(kCases[3], true).lines.empty());
}

}  // namespace

namespace {

// The run a search makes over a ship's list of ids passes over, placed as Place places each, the
// things aboard that stand beyond the reach; it stops, leaving it unplaced, at the first element
// that is within reach, not an id held as a real, aboard another ship, destroyed or at a Fore that
// is not a real, and at the count as the values compare it (a fraction, or within the epsilon of a
// whole number).
TEST_F(WorldFrameTest, ARunOverAListPlacesTheFarThingsUntilItMeetsAnyOther) {
  enum Kind { kFar, kNear, kText, kOther, kGone, kTextFore };
  struct Case {
    const char* name;
    std::vector<Kind> elements;
    double count;
    int stop;
  };
  const Case kCases[] = {
      {"all far", {kFar, kFar, kFar}, 3, 3},
      {"near", {kFar, kNear, kFar}, 3, 1},
      {"near first", {kNear, kFar}, 2, 0},
      {"a text", {kFar, kFar, kText, kFar}, 4, 2},
      {"aboard another ship", {kFar, kOther}, 2, 1},
      {"destroyed", {kGone, kFar}, 2, 0},
      {"text fore", {kFar, kTextFore}, 2, 1},
      {"fractional count", {kFar, kFar, kFar, kFar}, 2.5, 3},
      {"count within the epsilon", {kFar, kFar, kFar, kFar}, 3 + 1e-13, 3},
  };
  const double podX = 1000, podY = 500, reach = 300;
  auto bits = [](const Value& v) { return std::bit_cast<uint64_t>(v.Real()); };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CInstance* ship = Ship(1000, 500, 30, 4, 2);
    CInstance* other = Ship(-200, 40, 30, 8, 3);
    const ShipFrame frame(ship->id);
    std::vector<Value> ids;
    std::vector<CInstance*> twins;  // placed by Place, for each element aboard this ship
    for (size_t i = 0; i < c.elements.size(); ++i) {
      const double fore =
          c.elements[i] == kNear ? 10.0 + static_cast<double>(i) : 700.0 + 50.0 * static_cast<double>(i);
      const double starboard = -20.0 * static_cast<double>(i);
      CInstance* thing = c.elements[i] == kOther ? Aboard(other, fore, starboard) : Aboard(ship, fore, starboard);
      CInstance* twin = Aboard(ship, fore, starboard);
      On(thing->id, iv::xReal) = -1;
      if (c.elements[i] == kTextFore) On(thing->id, iv::Fore) = "700";
      Value id = thing->id;
      if (c.elements[i] == kText) id = Value("100001");
      if (c.elements[i] == kGone) host_.Destroy(thing);
      ids.push_back(id);
      twins.push_back(twin);
      On(ship->id, iv::ModuleList)[static_cast<double>(i)] = id;
    }
    const Value list = On(ship->id, iv::ModuleList);
    const double stop = frame.PlaceFarRun(list.Raw()->arr, 0, c.count, podX, podY, reach);
    EXPECT_EQ(stop, c.stop);
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
      SCOPED_TRACE(i);
      if (c.elements[i] == kText || c.elements[i] == kGone) continue;
      if (i < c.stop) {
        double x = 0, y = 0;
        ASSERT_TRUE(frame.Place(twins[i]->id, x, y));
        // Far indeed, and placed to the bit as Place places its twin.
        EXPECT_TRUE(std::fabs(x - podX) > reach || std::fabs(y - podY) > reach);
        EXPECT_EQ(bits(On(ids[i], iv::xReal)), bits(On(twins[i]->id, iv::xReal)));
        EXPECT_EQ(bits(On(ids[i], iv::yReal)), bits(On(twins[i]->id, iv::yReal)));
        EXPECT_EQ(bits(On(ids[i], bv::x)), bits(On(twins[i]->id, bv::x)));
        EXPECT_EQ(bits(On(ids[i], bv::y)), bits(On(twins[i]->id, bv::y)));
      } else {
        EXPECT_EQ(Value(On(ids[i], iv::xReal)).Real(), -1);  // not placed
      }
    }
    // The stop is where the general loop would take over: the count as the values compare it, or
    // an element Place would not pass over.
    if (c.stop < static_cast<int>(ids.size()) && c.elements[c.stop] == kFar) {
      EXPECT_FALSE(Value(c.stop) < Value(c.count));
    }
  }
  EXPECT_TRUE(host_.ScriptLines().empty());
}

// A run with a cache keeps where each module and its variables were found from one run to the
// next. Whatever changed in between, the next run places what a run without the cache places, to
// the bit, and stops where that run stops: a variable written after the records were kept (a fore,
// a starboard made a text, the parent another ship), a module destroyed, or deleted and its memory
// perhaps taken by a new instance, its id filed for another instance, its storage replaced by a
// copy of another's, its map grown by many variables, the list naming another module or one twice,
// another instance deleted anywhere, and the ship moved.
TEST_F(WorldFrameTest, ARunWithACacheSeesWhatChangedSinceTheLastRun) {
  struct World {
    CInstance* ship;
    CInstance* other;
    std::vector<CInstance*> modules;
  };
  struct Case {
    const char* name;
    std::function<void(World&)> change;
    int placed;
  };
  const int count = 6;
  const Case kCases[] = {
      {"nothing", [](World&) {}, count},
      {"a fore written", [](World& w) { On(w.modules[2]->id, iv::Fore) = 333; }, count},
      {"a starboard made a text", [](World& w) { On(w.modules[3]->id, iv::Starboard) = "5"; }, 3},
      {"the parent another ship", [](World& w) { On(w.modules[1]->id, iv::Parent) = w.other->id; }, 1},
      {"destroyed", [](World& w) { w.modules[4]->marked = 1; }, 4},
      {"deleted",
       [this](World& w) {
         host_.Destroy(w.modules[4]);
         w.modules[4] = nullptr;
         for (int k = 0; k < 4; ++k) Aboard(w.ship, 50, 50);  // perhaps at the freed address
       },
       4},
      {"its id filed for another",
       [this](World& w) {
         const int32_t id = w.modules[2]->id;
         g_InstanceIdMap.Remove(id);
         InstanceTable_Add(Aboard(w.ship, 777, 3), id);
       },
       count},
      {"its storage a copy of another's",
       [this](World& w) {
         CInstance* source = Aboard(w.ship, 444, 7);
         const int32_t id = w.modules[2]->id;
         w.modules[2]->CopyFrom(source, false);
         w.modules[2]->id = id;
       },
       count},
      {"its map grown",
       [](World& w) {
         for (int32_t slot = 0; slot < 400; ++slot) {
           const auto s = static_cast<InstanceSlot>(slot);
           if (s == iv::Parent || s == iv::Fore || s == iv::Starboard || s == iv::xReal || s == iv::yReal) continue;
           On(w.modules[2]->id, s) = slot;
         }
         On(w.modules[2]->id, iv::Fore) = 91;
       },
       count},
      {"the list naming another",
       [this](World& w) { On(w.ship->id, iv::ModuleList)[1] = Aboard(w.ship, 555, 9)->id; }, count},
      {"a module named twice", [](World& w) { On(w.ship->id, iv::ModuleList)[3] = w.modules[0]->id; },
       count},
      {"another instance deleted", [this](World&) { host_.Destroy(Make(oNotShips)); }, count},
      {"the ship moved",
       [this](World& w) {
         On(w.ship->id, bv::x) = 1210.5;
         Run(qsl_Script_UpdateAnchor, {}, w.ship);
       },
       count},
  };
  auto bits = [](const Value& v) { return v.IsReal() ? std::to_string(std::bit_cast<uint64_t>(v.Real())) : v.Text(); };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    World w{Ship(1000, 500, 30, 4, 2), Ship(-200, 40, 30, 8, 3), {}};
    for (int i = 0; i < count; ++i) {
      w.modules.push_back(Aboard(w.ship, 100.0 * i, -20.0 * i));
      On(w.ship->id, iv::ModuleList)[i] = w.modules.back()->id;
    }
    // Every named module moved off, a run, and where each module the list names then stands.
    auto run = [&](ModuleRecordCache* cache, int& placed) {
      const Value list = On(w.ship->id, iv::ModuleList);
      for (int i = 0; i < count; ++i) {
        CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(On(w.ship->id, iv::ModuleList)[i].Int()));
        if (!in) continue;
        On(in->id, iv::xReal) = -1;
        On(in->id, iv::yReal) = -1;
        in->x = in->y = -1;
      }
      PlacedInFrame out[count];
      placed = ShipFrame(w.ship->id).PlaceRun(list.Raw()->arr, 0, count, out, count, cache);
      std::string seen;
      for (int i = 0; i < placed; ++i)
        seen += bits(out[i].id) + ":" + bits(out[i].x) + "," + bits(out[i].y) + " ";
      for (int i = 0; i < count; ++i) {
        CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(On(w.ship->id, iv::ModuleList)[i].Int()));
        seen += "| ";
        if (in)
          seen += bits(On(in->id, iv::xReal)) + "," + bits(On(in->id, iv::yReal)) + "," + bits(in->x) + "," + bits(in->y);
      }
      return seen;
    };
    ModuleRecordCache cache;
    int placed = 0;
    run(&cache, placed);
    ASSERT_EQ(placed, count);
    ASSERT_EQ(cache.size(), static_cast<size_t>(count));
    c.change(w);
    const std::string cached = run(&cache, placed);
    EXPECT_EQ(placed, c.placed);
    int plainPlaced = 0;
    EXPECT_EQ(cached, run(nullptr, plainPlaced));
    EXPECT_EQ(plainPlaced, placed);
  }
  // The fore written after the records were kept is the one the module is placed by: it stands
  // where Place puts a twin at that fore.
  CInstance* ship = Ship(1000, 500, 30, 4, 2);
  CInstance* module = Aboard(ship, 10, 20);
  CInstance* twin = Aboard(ship, 333, 20);
  On(ship->id, iv::ModuleList)[0] = module->id;
  On(module->id, iv::xReal) = 0;  // a run places only modules whose variables are made
  On(module->id, iv::yReal) = 0;
  ModuleRecordCache cache;
  PlacedInFrame out[1];
  const Value list = On(ship->id, iv::ModuleList);
  ASSERT_EQ(ShipFrame(ship->id).PlaceRun(list.Raw()->arr, 0, 1, out, 1, &cache), 1);
  On(module->id, iv::Fore) = 333;
  ASSERT_EQ(ShipFrame(ship->id).PlaceRun(list.Raw()->arr, 0, 1, out, 1, &cache), 1);
  double x = 0, y = 0;
  ASSERT_TRUE(ShipFrame(ship->id).Place(twin->id, x, y));
  EXPECT_EQ(bits(On(module->id, iv::xReal)), bits(On(twin->id, iv::xReal)));
  EXPECT_EQ(bits(On(module->id, iv::yReal)), bits(On(twin->id, iv::yReal)));
  EXPECT_EQ(out[0].x, x);
  EXPECT_EQ(out[0].y, y);
  EXPECT_TRUE(host_.ScriptLines().empty());
}

}  // namespace

namespace {

// Fore and starboard of a point worked on reals are, to the bit, what the builtins' arithmetic
// gives (point_distance and point_direction from the anchor, the heading taken off, lengthdir of
// the two), for headings all round, points near and far, and anchors and points that singles
// round; a point that is not a real, and a ship named by its object, still give what the builtins
// give, reports and all.
TEST_F(WorldFrameTest, ForeAndStarboardOnRealsAreTheBuiltinsArithmetic) {
  struct Case {
    const char* name;
    double heading;
    Value x, y;
  };
  const Case kCases[] = {
      {"ahead", 0, Value(1300.0), Value(500.0)},
      {"abeam", 90, Value(1000.0), Value(320.25)},
      {"behind, turned", 213.7, Value(-4000.125), Value(77.7)},
      {"far", 359.99, Value(1e7 + 0.1), Value(-3e6)},
      {"on the anchor", 45, Value(), Value()},
      {"a text", 30, Value("1200"), Value(510.0)},
      {"undefined", 30, Value(), Value(510.0)},
  };
  auto bits = [](const Value& v) { return v.IsReal() ? std::bit_cast<uint64_t>(v.Real()) : 0; };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearScriptLines();
    CInstance* ship = Ship(1000.3, 500.7, c.heading, 6.5, -2.25);
    Value x = c.x, y = c.y;
    if (std::string(c.name) == "on the anchor") {
      x = On(ship->id, iv::AnchorX);
      y = On(ship->id, iv::AnchorY);
    }
    for (const Value& target : {Value(ship->id), Value(oShip)}) {
      SCOPED_TRACE(target.Real());
      NewErrors();
      const Value fore = Run(qsl_Script_GetFore, {x, y, target});
      const Value starboard = Run(qsl_Script_GetStarboard, {x, y, target});
      const std::vector<std::string> errors = NewErrors();
      const std::vector<std::string> lines = host_.ScriptLines();
      host_.ClearScriptLines();
      Value byFore, byStarboard;
      {
        Frame frame("test", runner_, runner_, 0, nullptr, 0);
        const Value distance = point_distance(On(target, iv::AnchorX), On(target, iv::AnchorY), x, y);
        const Value direction = point_direction(On(target, iv::AnchorX), On(target, iv::AnchorY), x, y);
        const Value turned = Mod(direction - On(target, iv::MyImageAngle), 360);
        byFore = lengthdir_x(distance, turned);
        byStarboard = lengthdir_y(distance, turned);
      }
      // GetFore and GetStarboard each work the distance and the direction.
      const std::vector<std::string> once = NewErrors();
      std::vector<std::string> twice = once;
      twice.insert(twice.end(), once.begin(), once.end());
      EXPECT_EQ(errors, twice);
      EXPECT_EQ(fore.Raw()->Kind(), byFore.Raw()->Kind());
      EXPECT_EQ(bits(fore), bits(byFore));
      EXPECT_EQ(bits(starboard), bits(byStarboard));
      // Reals report nothing; anything else is reported by the builtins, as before.
      EXPECT_EQ(lines.empty(), x.IsReal() && y.IsReal());
      host_.ClearScriptLines();
    }
  }
}

}  // namespace
