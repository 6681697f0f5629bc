// One offer's set-up on a generated galaxy: the stronghold attack, the clauses that fit a ship or
// are dropped, the description, the difficulty bounds and where the offer lies.
#include <string>

#include "missions_fixture.h"
#include "value/random.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

using namespace game;

namespace {

class MissionSetUpTest : public MissionsTest {
 protected:
  MissionSetUpTest() { MakeGalaxy(21); }
  Value SetUp(std::initializer_list<Value> args) { return Run(qsl_Script_SetUpMissionFor, args); }
  static bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
};

TEST_F(MissionSetUpTest, AStrongholdAttackIsTheSiegeShipsHijack) {
  Value station = oNoone;
  for (int32_t s : StationList())
    if (On(s, iv::FactionIndex).Real() != 4) station = s;
  ASSERT_NE(station.Real(), oNoone);
  const std::string faction = On(Global(gv::Factions)[On(station, iv::FactionIndex)], iv::Name).Text();
  for (int seed = 1; seed <= 10; ++seed) {
    Random_SetSeed(seed);
    Value m = SetUp({player_->id, 4, 0, oNoone, 0, station});
    Value ship = On(m, iv::Ship);
    EXPECT_EQ(On(m, iv::Station), station);
    EXPECT_EQ(On(m, iv::Type).Text(), "Hijack");
    EXPECT_EQ(On(m, iv::Target).Text(), "The " + faction + " Siege Ship");
    EXPECT_EQ(On(ship, iv::Name).Text(), "The " + faction + " Siege Ship");
    EXPECT_EQ(On(m, iv::Description).Text(), "Liberate the " + faction + " Stronghold");
    EXPECT_EQ(On(m, iv::Pay).Real(), 0);
    EXPECT_EQ(On(m, iv::Bonus).Real(), 0);
    EXPECT_EQ(On(ship, iv::DesiredSegmentCount).Real(), 6);
    EXPECT_EQ(On(ship, iv::Warzone).Real(), 0);
    EXPECT_EQ(On(ship, iv::Siege).Real(), 1);
    EXPECT_NE(On(ship, iv::AlarmTime).Real(), -1);
    EXPECT_EQ(On(ship, bv::x).Real(), On(m, bv::x).Real());
    EXPECT_EQ(On(ship, iv::xReal).Real(), On(m, bv::x).Real());
  }
}

// A Bloodless clause stays on a ship outside a war zone, with its flag, a bonus and its words;
// on a war-zone ship it is dropped, and only the ship remembers it was asked for.
TEST_F(MissionSetUpTest, AClauseFitsTheShipOrIsDropped) {
  int kept = 0, dropped = 0;
  for (int seed = 1; seed <= 60; ++seed) {
    Random_SetSeed(seed);
    Value m = SetUp({player_->id, 2, 0, oNoone, 2});
    Value ship = On(m, iv::Ship);
    const std::string description = On(m, iv::Description).Text();
    const std::string type = On(m, iv::Type).Text();
    EXPECT_EQ(On(ship, iv::SpecialMissionType).Real(), 2);
    if (On(m, iv::SpecialMissionType).Real() == 2) {
      kept += 1;
      EXPECT_EQ(On(m, iv::NoKillsClause).Real(), 1);
      EXPECT_GT(On(m, iv::Bonus).Real(), 0);
      EXPECT_TRUE(EndsWith(description, type == "Assassinate" ? ", kill no-one else" : ", kill no-one")) << description;
      EXPECT_EQ(description.rfind(type + " " + On(m, iv::Target).Text(), 0), 0u) << description;
    } else {
      dropped += 1;
      EXPECT_EQ(On(m, iv::SpecialMissionType).Real(), 0);
      EXPECT_EQ(On(m, iv::NoKillsClause).Real(), 0);
      EXPECT_EQ(On(m, iv::Bonus).Real(), 0);
      EXPECT_EQ(description, type + " " + On(m, iv::Target).Text());
    }
    EXPECT_GE(On(m, iv::Difficulty).Real(), 2);
  }
  EXPECT_GT(kept, 0);
}

// A war-zone ship keeps no clause but Enigma: a Ghost clause asked for on one is dropped.
TEST_F(MissionSetUpTest, AWarZoneShipDropsAGhostClause) {
  int warzones = 0;
  Random_SetSeed(8);
  for (int i = 0; i < 400; ++i) {
    Value m = SetUp({player_->id, 3, 0, oNoone, 5});
    if (On(On(m, iv::Ship), iv::Warzone).Real() != 1) continue;
    warzones += 1;
    EXPECT_EQ(On(m, iv::SpecialMissionType).Real(), 0);
    EXPECT_EQ(On(m, iv::Bonus).Real(), 0);
    EXPECT_EQ(On(m, iv::NoLivingWitnessesClause).Real(), 0);
  }
  EXPECT_GT(warzones, 0);
}

TEST_F(MissionSetUpTest, PacifistAndGhostOffersAreNeverHijacks) {
  for (int seed = 1; seed <= 60; ++seed) {
    Random_SetSeed(seed);
    for (double clause : {3.0, 5.0}) {
      Value m = SetUp({player_->id, 1, 0, oNoone, clause});
      EXPECT_NE(On(m, iv::Type).Text(), "Hijack");
      if (clause == 5 && On(m, iv::SpecialMissionType).Real() == 5) {
        EXPECT_NE(On(m, iv::Type).Text(), "Assassinate");
      }
    }
  }
}

TEST_F(MissionSetUpTest, TheDifficultyNeverFallsBelowTheRequestOrRisesAboveTheCap) {
  for (int seed = 1; seed <= 60; ++seed) {
    Random_SetSeed(seed);
    Value m = SetUp({player_->id, 1, 0, oNoone, 0, oNoone, 1});
    EXPECT_EQ(On(m, iv::Difficulty).Real(), 1) << seed;
    Value free = SetUp({player_->id, 2});
    EXPECT_GE(On(free, iv::Difficulty).Real(), 2) << seed;
  }
}

TEST_F(MissionSetUpTest, AChallengeOfferWithoutAClauseIsNeverACapture) {
  for (int seed = 1; seed <= 80; ++seed) {
    Random_SetSeed(seed);
    Value m = SetUp({player_->id, 10});
    EXPECT_NE(On(m, iv::Type).Text(), "Capture") << seed;
  }
}

}  // namespace
