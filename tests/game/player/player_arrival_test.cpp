// Coming aboard a generated ship through its airlock or a breach, arriving on a station, and going
// back to the pod: placement, the stop, the ship told, items recharged on stations only, the
// mission told of its ship, the save before a station and the achievement without a pod.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "achievement_log.h"
#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {

// Fixture for a player set apart from one generated ship. Each test sets a state on the player,
// the ship or the airlock, runs an arrival or return script with the player as self, then reads
// the same instances back. The instances live through a whole test, so loops must reset whatever
// the previous pass changed.
class PlayerArrivalTest : public PersonTest {
 protected:
  // Built from host_, a base class member, so it exists before the constructor body below runs.
  AchievementLog achievements_{host_};  // the achievements raised
  PlayerArrivalTest() {
    Global(gv::Mission) = oNoone;
    Global(gv::PlayerShip) = oNoone;
    ship_ = GeneratedShip(1, 11);
    PlaceAboard(ship_);
    // Picks an airlock whose Parent is this ship, the last one if there are several. It stays null
    // when the ship has none, which the first test asserts against before using it.
    for (CInstance* a : LiveOf(oAirlock))
      if (On(a->id, iv::Parent) == ship_->id) airlock_ = a;
    player_ = NewPerson(oPlayer, 9000, 9000);
    id_ = player_->id;
    Global(gv::Player) = id_;
  }
  // The arguments of each achievement raised ("UnlockAchievement" is the only call read).
  std::vector<std::vector<Value>> CallsOf(const std::string& name) const {
    // One row per achievement, holding its id as the sole argument, so out[0][0] is the first id
    // raised. Any other name gives an empty list.
    std::vector<std::vector<Value>> out;
    if (name == "UnlockAchievement")
      for (const std::string& id : achievements_.Raised()) out.push_back({Value(id)});
    return out;
  }
  // Looks from the ship's side of the link: Parent on the player and the ship's list of members
  // are separate records, and an arrival has to update both.
  bool Listed(CInstance* ship) {
    const std::vector<Value> members = Members(ship);
    return std::find(members.begin(), members.end(), id_) != members.end();
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance* ship_ = nullptr;
  CInstance* airlock_ = nullptr;
  CInstance* player_ = nullptr;
  Value id_;
};

TEST_F(PlayerArrivalTest, AnAirlockPlacesTheCharacterInsideADoorAndAgainstABreach) {
  ASSERT_NE(airlock_, nullptr);
  const double fore = On(airlock_->id, iv::Fore).Real(), starboard = On(airlock_->id, iv::Starboard).Real();
  // The sign says which way the 32 pixel step goes from the airlock: along its angle for a door,
  // against it for a breach. At 30 degrees a door gives fore +27.7 and starboard -16, a breach
  // fore -27.7 and starboard +16. A breach at 270 gives starboard -32.
  const struct {
    const char* what;
    double breach, sign, angle;
  } cases[] = {{"door", 0, 1, 30}, {"breach", 1, -1, 30}, {"door facing aft", 0, 1, 180}, {"breach", 1, -1, 270}};
  for (const auto& c : cases) {
    // Starboard takes the negative sine because angles turn anticlockwise while starboard grows
    // the other way.
    const double stepFore = 32 * std::cos(c.angle * M_PI / 180), stepStarboard = -32 * std::sin(c.angle * M_PI / 180);
    On(airlock_->id, iv::Breach) = c.breach;
    On(airlock_->id, iv::MyImageAngle) = c.angle;
    // The player as its own parent means adrift, so the Parent checked below has to come from the
    // script.
    On(id_, iv::Parent) = id_;
    On(id_, iv::SecondsOfOxygenLeft) = 3;
    // Every speed starts non-zero, both the actual and the desired ones: a desired speed left over
    // would set the character moving again after the stop.
    for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::ForeSpeedDesired, iv::StarboardSpeedDesired,
                           iv::xSpeed, iv::ySpeed})
      On(id_, s) = 40;
    On(id_, bv::visible) = 0;
    // Both ship fields start at the opposite of what an arrival should leave.
    On(ship_->id, iv::PlayerAboard) = 0;
    On(ship_->id, iv::ExteriorAlphaDesired) = 1;
    Run(qsl_Script_PlayerArrivesAtThatAirlock, {airlock_->id}, player_);
    EXPECT_EQ(On(id_, iv::Parent), ship_->id) << c.what;
    EXPECT_TRUE(Listed(ship_)) << c.what;
    EXPECT_NEAR(Get(iv::Fore), fore + c.sign * stepFore, 1e-6) << c.what;
    EXPECT_NEAR(Get(iv::Starboard), starboard + c.sign * stepStarboard, 1e-6) << c.what;
    // The room position has to agree with the new ship-frame position, so it is worked out again
    // from Fore and Starboard.
    EXPECT_NEAR(On(id_, bv::x).Real(), RoomX(ship_, Get(iv::Fore), Get(iv::Starboard)), 1e-3) << c.what;
    EXPECT_NEAR(On(id_, bv::y).Real(), RoomY(ship_, Get(iv::Fore), Get(iv::Starboard)), 1e-3) << c.what;
    EXPECT_EQ(Get(iv::SecondsOfOxygenLeft), 60) << c.what;
    for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::ForeSpeedDesired, iv::StarboardSpeedDesired,
                           iv::xSpeed, iv::ySpeed})
      EXPECT_EQ(Get(s), 0) << c.what;
    EXPECT_EQ(On(id_, bv::visible).Real(), 1) << c.what;
    EXPECT_EQ(Get(iv::EnteringAirlock), 1) << c.what;
    EXPECT_EQ(On(ship_->id, iv::PlayerAboard).Real(), 1) << c.what;
    EXPECT_EQ(On(ship_->id, iv::ExteriorAlphaDesired).Real(), 0) << c.what;  // the interior is shown
    // The offset is not a fixed number, so the test checks its range, -3 to 3, and on the next
    // line that it is whole.
    EXPECT_LE(std::abs(Get(iv::JauntyViewRotationOffset)), 3) << c.what;
    EXPECT_EQ(Get(iv::JauntyViewRotationOffset), std::round(Get(iv::JauntyViewRotationOffset))) << c.what;
    // Taken off the ship again, so that Listed in the next pass shows a new entry and not this
    // one.
    Run(qsl_Script_RemoveFromParentsContents, {id_});
  }
}

TEST_F(PlayerArrivalTest, StationsRechargeTheItemsAndTheMissionHearsOfItsShip) {
  CInstance* other = Make(oShip);
  CInstance* mission = Make(oMission);
  // A spent rechargeable gun and a used wrench that never recharges.
  CInstance* gun = Make(oGun);
  CInstance* wrench = Make(oWrench);
  // Both items get a capacity of 6. The wrench staying at 2 uses therefore shows that having room
  // for more is not enough to be recharged.
  for (CInstance* item : {gun, wrench}) {
    On(item->id, iv::Name) = item == gun ? "Pistol" : "Wrench";
    On(item->id, iv::Capacity) = 6;
    On(item->id, iv::Rechargeable) = item == gun;
  }
  On(id_, iv::InventoryCount) = 2;
  On(id_, iv::Inventory)[0.0] = gun->id;
  On(id_, iv::Inventory)[1.0] = wrench->id;
  // Station alone decides the recharge, and a match between the mission's Ship and this ship
  // decides the boarding note. The last row has a mission whose ship is another one, so merely
  // having a mission must not count.
  const struct {
    const char* what;
    double station;
    bool mission, missionShipIsThis;
    bool recharged;
    size_t boarded;
  } cases[] = {
      {"a ship", 0, false, false, false, 0},
      {"a station", 1, false, false, true, 0},
      {"the mission's ship", 0, true, true, false, 1},
      {"another mission's ship", 0, true, false, false, 0},
  };
  for (const auto& c : cases) {
    achievements_.Forget();
    // Spent anew in each pass: the station row fills the gun to 6, and the next row expects to
    // find 1.
    On(gun->id, iv::Uses) = 1;
    On(wrench->id, iv::Uses) = 2;
    On(ship_->id, iv::Station) = c.station;
    Global(gv::Mission) = c.mission ? Value(mission->id) : Value(oNoone);
    On(mission->id, iv::Ship) = c.missionShipIsThis ? ship_->id : other->id;
    On(mission->id, iv::PlayerBoardedShip) = 0;
    Run(qsl_Script_PlayerArrivesOnShip, {ship_->id}, player_);
    EXPECT_EQ(On(gun->id, iv::Uses).Real(), c.recharged ? 6 : 1) << c.what;
    EXPECT_EQ(On(wrench->id, iv::Uses).Real(), 2) << c.what;
    EXPECT_EQ(On(mission->id, iv::PlayerBoardedShip).Real(), c.boarded) << c.what;
  }
}

TEST_F(PlayerArrivalTest, AStationSavesFirstThenSendsTheCharacterForwardAndNotesAWalkWithoutThePod) {
  On(ship_->id, iv::Station) = 1;
  CInstance* station = Make(oStation, 300, 400);
  // The station in space and its interior are two instances. The character ends up with the
  // interior, ship_, as parent, but takes its room position from the station.
  On(station->id, iv::MyBuilding) = ship_->id;
  On(station->id, iv::CenterFore) = 256;
  On(station->id, iv::CenterStarboard) = 128;
  CInstance* pod = Make(oPlayerShip);
  const std::string folder = host_.SaveArea() + "/Galaxy 1/Characters";
  std::filesystem::create_directories(folder);
  On(id_, iv::Name) = "Ada Lovelace";
  for (bool withPod : {true, false}) {
    achievements_.Forget();
    Global(gv::PlayerShip) = withPod ? Value(pod->id) : Value(oNoone);
    On(id_, iv::Parent) = id_;
    On(id_, iv::Status) = "Active";
    On(id_, iv::Save) = 0;
    On(id_, bv::x) = -1;  // anywhere but the station
    On(id_, bv::y) = -1;
    Run(qsl_Script_PlayerArrivesOnStation, {station->id}, player_);
    EXPECT_TRUE(std::filesystem::exists(folder + "/Ada Lovelace.dat"));  // saved as the character in play
    // Removed so that the second pass can't succeed on the file saved by the first.
    std::filesystem::remove(folder + "/Ada Lovelace.dat");
    EXPECT_EQ(On(id_, iv::Parent), ship_->id);
    EXPECT_TRUE(Listed(ship_));
    EXPECT_EQ(Get(iv::Fore), 256);
    EXPECT_EQ(Get(iv::Starboard), 128);
    // The room position is the station's own 300, 400, whatever the Fore and Starboard of 256 and
    // 128 inside.
    EXPECT_EQ(On(id_, bv::x).Real(), 300);
    EXPECT_EQ(On(id_, bv::y).Real(), 400);
    // The scene that walks the character forward from the dock.
    EXPECT_EQ(Get(iv::ScriptedSignal), 1);
    const InstanceSlot scene[] = {iv::ScriptedPositionFore, iv::ScriptedPositionStarboard, iv::ScriptedImageAngle,
                                  iv::ScriptedSitAtPosition, iv::ScriptedStartDelay, iv::ScriptedDestroy};
    // Matched to the slots above by index, so both lists must keep the same order. The target is
    // 80 ahead of the arrival point, 256 + 80 = 336, at an unchanged starboard of 128, after a
    // delay of 0.5.
    const std::vector<double> expected = {336, 128, 0, 0, 0.5, 0};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Get(scene[i]), expected[i]) << i;
    const auto achievements = CallsOf("UnlockAchievement");
    // An assertion, since the text check below indexes the first entry.
    ASSERT_EQ(achievements.size(), withPod ? 0u : 1u);
    if (!withPod) {
      EXPECT_EQ(achievements[0][0].Text(), "ACH_SPACEWALKER");
    }
    Run(qsl_Script_RemoveFromParentsContents, {id_});
  }
}

TEST_F(PlayerArrivalTest, ReturningToThePodLeavesTheShipAndHandsOverTheCamera) {
  CInstance* pod = Make(oPlayerShip);
  Global(gv::PlayerShip) = pod->id;
  // Aboard nothing: nothing changes, the camera included.
  On(camera_->id, iv::Object) = id_;
  On(id_, iv::Controlling) = oNoone;
  Run(qsl_Script_PlayerReturnToShip, {}, player_);
  EXPECT_EQ(On(camera_->id, iv::Object), id_);
  EXPECT_EQ(Get(iv::Controlling), oNoone);
  // Aboard.
  Run(qsl_Script_PlayerArrivesAtThatAirlock, {airlock_->id}, player_);
  // Makes sure the player is aboard first, otherwise the check after the return would hold without
  // anything having been removed.
  ASSERT_TRUE(Listed(ship_));
  Run(qsl_Script_PlayerReturnToShip, {}, player_);
  EXPECT_FALSE(Listed(ship_));
  EXPECT_EQ(On(ship_->id, iv::PlayerAboard).Real(), 0);
  EXPECT_EQ(On(ship_->id, iv::ExteriorAlphaDesired).Real(), 1);
  EXPECT_EQ(Get(iv::Controlling), pod->id);
  // The camera is given the object type, while Controlling above gets the id of the pod instance.
  EXPECT_EQ(On(camera_->id, iv::Object), oPlayerShip);
}

}  // namespace
