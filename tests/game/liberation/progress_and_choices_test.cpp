// Liberation progress from pay and its whole units, the choices of stations to liberate on small
// hand-built galaxies, and the liberation ships: refused without a liberation or a station of the
// player's to send them from.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "game/startup/crash.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

// Fixture for liberation progress on a galaxy emptied of stations. Its constructor fixes the pay
// rate, the ships needed and the player's character, so the expected numbers in the tests follow
// from these values alone; the station choice tests build on the same state.
class LiberationProgressTest : public GalaxyTest {
 protected:
  LiberationProgressTest() {
    player_ = static_cast<int>(Run(qsl_Script_PlayerFaction).Real());
    // What was reported during set-up is dropped, so it does not count towards the test that
    // follows.
    host_.Errors().Clear();
    Crash_ForgetReportedMessages();
    // The divisor of every pay in the tests: a pay of 100 is worth 100 / 125 = 0.8 of a liberation
    // at the full rate.
    Global(gv::PayForOneLiberation) = 125;
    Global(gv::ShipsNeededForLiberation) = 1;
    character_ = Make(oPlayer);
    On(character_->id, iv::TotalLiberationProgress) = 0;
    Global(gv::Player) = character_->id;
    On(galaxy_->id, iv::LiberationProgress) = 0;
    On(galaxy_->id, iv::LiberationsAvailable) = 0;
    // The station list starts empty; a test that needs stations adds its own.
    On(galaxy_->id, iv::StationCount) = 0;
  }
  double R(ScriptFunction f, std::initializer_list<Value> args = {}) { return Run(f, args).Real(); }
  int player_ = 0;
  CInstance* character_ = nullptr;
};

// Progress is pay / 125 times a multiplier that falls with the character's lifetime total: 1 at a
// total of 2, 0.5 at 3 and 0 at 4. Whole units move to the available liberations and the rest
// stays as the fraction. In the last row 325 / 125 = 2.6, and with the 0.5 already there 3.1,
// giving 3 liberations and 0.1 left.
TEST_F(LiberationProgressTest, ProgressArithmetic) {
  struct Case {
    double total;       // the character's lifetime progress before
    double pay;         // the mission's pay
    double startFraction;
    double multiplier, gained, liberations, fraction;
  } cases[] = {
      {0, 100, 0.5, 1, 0.8, 1, 0.3},
      {2, 125, 0, 1, 1, 1, 0},
      {3, 250, 0, 0.5, 1, 1, 0},
      {4, 1000, 0.2, 0, 0, 0, 0.2},
      {0, 325, 0.5, 1, 2.6, 3, 0.1},
  };
  for (const Case& c : cases) {
    // Each row sets all three values anew, because the increase below adds to them.
    On(character_->id, iv::TotalLiberationProgress) = c.total;
    On(galaxy_->id, iv::LiberationProgress) = c.startFraction;
    On(galaxy_->id, iv::LiberationsAvailable) = 0;
    EXPECT_DOUBLE_EQ(R(qsl_Script_LiberationProgressMultiplierForCharacter, {character_->id}), c.multiplier) << c.total;
    // Must come before the increase: the multiplier depends on the lifetime total, which the
    // increase raises.
    const double gained = R(qsl_Script_GetLiberationProgressFromPay, {c.pay});
    EXPECT_NEAR(gained, c.gained, 1e-12) << c.pay;
    Run(qsl_Script_IncreaseLiberationProgress, {gained});
    // The count of liberations is compared exactly, the fraction only within rounding.
    EXPECT_EQ(On(galaxy_->id, iv::LiberationsAvailable).Real(), c.liberations) << c.pay;
    EXPECT_NEAR(On(galaxy_->id, iv::LiberationProgress).Real(), c.fraction, 1e-9) << c.pay;
    EXPECT_NEAR(On(character_->id, iv::TotalLiberationProgress).Real(), c.total + c.gained, 1e-9) << c.pay;
  }
  // Without a player character the pay earns at the full rate and no total grows.
  Global(gv::Player) = oNoone;
  // The character still exists with a total of 2.6, but the global no longer points at it.
  EXPECT_DOUBLE_EQ(R(qsl_Script_GetLiberationProgressFromPay, {100}), 0.8);
}

TEST_F(LiberationProgressTest, EnoughShipsNeedsOneLiberation) {
  // The answer is a flag, not a count: 3 available still gives 1, and half a liberation is not
  // enough.
  for (const auto& [available, enough] : {std::pair{0.0, 0.0}, {1.0, 1.0}, {3.0, 1.0}, {0.5, 0.0}}) {
    On(galaxy_->id, iv::LiberationsAvailable) = available;
    EXPECT_EQ(R(qsl_Script_EnoughShipsToLiberate), enough) << available;
  }
}

// One station of a hand-built galaxy: its position, whether it is the player's, its faction
// otherwise, and whether it is a stronghold.
struct Placed {
  double x, y;
  bool friendly;
  bool stronghold = false;
  // Also recorded as the original faction of a friendly station, which the stronghold test counts
  // by.
  int faction = 1;
};

class LiberationChoicesTest : public LiberationProgressTest {
 protected:
  // Replaces the galaxy's stations with the given ones and returns them in the same order, so an
  // index into the result is an index into the case's table.
  std::vector<CInstance*> Build(const std::vector<Placed>& stations, double range) {
    On(galaxy_->id, iv::StationCount) = 0;
    On(galaxy_->id, iv::StationConnectRange) = range;
    std::vector<CInstance*> made;
    for (const Placed& p : stations) {
      made.push_back(MakeStation(p.x, p.y, p.friendly ? player_ : p.faction));
      On(made.back()->id, iv::Stronghold) = p.stronghold ? 1 : 0;
      On(made.back()->id, iv::OriginalFactionIndex) = p.faction;
      On(made.back()->id, iv::ChallengeFilename) = "";
    }
    return made;
  }
  // The choices as indexes into the stations built.
  std::vector<int> Choices(const std::vector<CInstance*>& made) {
    // The search leaves its result in the galaxy's list and count; only the entries below the
    // count belong to it. Their order is kept, as the tests compare it too.
    Run(qsl_Script_FindLiberatableStations);
    std::vector<int> out;
    for (int i = 0; i < On(galaxy_->id, iv::LiberationStationsCount).Real(); ++i) {
      const double id = Value(On(galaxy_->id, iv::LiberationStations)[i]).Real();
      for (size_t k = 0; k < made.size(); ++k)
        if (made[k]->id == id) out.push_back(static_cast<int>(k));
    }
    // The flag on each station must agree with the list both ways, so a mark left over from an
    // earlier search fails here.
    for (size_t k = 0; k < made.size(); ++k) {
      const bool listed = std::find(out.begin(), out.end(), static_cast<int>(k)) != out.end();
      EXPECT_EQ(On(made[k]->id, iv::CanBeLiberated).Real(), listed ? 1 : 0) << k;
    }
    return out;
  }
};

TEST_F(LiberationChoicesTest, TheChoicesOfSmallGalaxies) {
  // The search aims for four stations, or fewer if fewer are hostile. Those within range come
  // first, in list order rather than by distance: 300 precedes 200. Then each pass gives every
  // friendly station its nearest remaining one: with friends at 0 and 10000, the first pass takes
  // 2 and 4, the second 3 and 5, and 6 is left out.
  struct Case {
    const char* what;
    std::vector<Placed> stations;
    double range;
    std::vector<int> choices;
  } cases[] = {
      {"no hostile station", {{0, 0, true}, {100, 0, true}}, 500, {}},
      {"no friendly station and no stronghold ready", {{0, 0, false, true}, {100, 0, false}}, 500, {}},
      {"the nearest beyond the connect range", {{0, 0, true}, {5000, 0, false}, {9000, 0, false}}, 500, {1, 2}},
      {"within range first, then the nearest", {{0, 0, true}, {300, 0, false}, {200, 0, false}, {4000, 0, false}},
       500, {1, 2, 3}},
      {"a station exactly at the connect range is within it",
       {{0, 0, true}, {500, 0, false}, {0, 100, false}, {0, 200, false}, {0, 300, false}, {9000, 0, false}},
       500, {1, 2, 3, 4}},
      {"a tie goes to the earlier station", {{0, 0, true}, {0, 3000, false}, {3000, 0, false}, {0, -3000, false}},
       500, {1, 2, 3}},
      {"a stronghold not ready stands in the way",
       {{0, 0, true}, {1000, 0, false, true}, {1100, 0, false}, {1200, 0, false}}, 500, {}},
      {"top-up passes add one per friendly station",
       {{0, 0, true}, {10000, 0, true}, {100, 0, false}, {200, 0, false}, {10100, 0, false}, {10200, 0, false},
        {10300, 0, false}},
       50, {2, 4, 3, 5}},
      {"two hostile stations make a target of two", {{0, 0, true}, {1000, 0, false}, {2000, 0, false}}, 50, {1, 2}},
      {"one friendly station tops up to four and no more",
       {{0, 0, true}, {1000, 0, false}, {2000, 0, false}, {3000, 0, false}, {4000, 0, false}, {5000, 0, false},
        {6000, 0, false}},
       50, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<CInstance*> made = Build(c.stations, c.range);
    EXPECT_EQ(Choices(made), c.choices) << c.what;
    // Searching again on the same galaxy shows that the marks and list of the first search do not
    // sway the second.
    EXPECT_EQ(Choices(made), c.choices) << c.what << " (a second search)";
  }
}

// A hostile station's defector is read from its challenge file: an id that is a number, "000"
// among them, is shown numbered ("\\#" and the id); any other id is a named, special defector.
TEST_F(LiberationChoicesTest, ADefectorsIdTellsANumberedOneFromANamedOne) {
  // The folder names act as prefixes: taking "Challenge-" and ".dat" off "Challenge-042.dat"
  // leaves the id "042", whose leading zero is kept.
  Global(gv::NormalChallengeFolder) = "Challenge-";
  Global(gv::SpecialChallengeFolder) = "Special-";
  Global(gv::SaveFileExtension) = ".dat";
  const struct {
    const char* file;
    const char* shown;
    double special;
  } cases[] = {
      {"Challenge-000.dat", " \\#000", 0},
      {"Challenge-042.dat", " \\#042", 0},
      {"Challenge-7.dat", " \\#7", 0},
      {"Special-Vex.dat", " Vex", 1},
  };
  for (const auto& c : cases) {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the search reads it.
    std::ofstream(host_.SaveArea() + "/" + c.file, std::ios::binary)
        << "<Character>\nForename = Ada\nSurname = Vos\n\n<Mission>\nDescription = Defect\nFactionIndex = 2\n";
    std::vector<CInstance*> made = Build({{0, 0, true}, {300, 0, false}}, 500);
    // Set after Build, which writes this variable on every station, and before the search that
    // reads the file.
    On(made[1]->id, iv::ChallengeFilename) = c.file;
    Choices(made);
    EXPECT_EQ(On(made[1]->id, iv::DefectorID).Text(), c.shown) << c.file;
    EXPECT_EQ(On(made[1]->id, iv::SpecialChallenge).Real(), c.special) << c.file;
    EXPECT_EQ(On(made[1]->id, iv::ChallengeName).Text(), "Ada Vos") << c.file;
  }
}

// A stronghold is a choice once ten stations its faction owned at generation are the player's.
TEST_F(LiberationChoicesTest, AStrongholdIsReadyAfterTenOfItsFactionsStations) {
  std::vector<Placed> stations{{0, 0, false, true, 2}};
  // Nine stations now the player's but originally of faction 2, leaving 10 - 9 = 1 to go.
  for (int i = 0; i < 9; ++i) stations.push_back({100.0 * (i + 1), 5000, true, false, 2});
  std::vector<CInstance*> made = Build(stations, 10);
  EXPECT_EQ(Run(qsl_Script_StationsNeededToLiberateStrongholdForFaction, {2}).Real(), 1);
  EXPECT_EQ(Choices(made), std::vector<int>{});
  // The tenth joins the existing galaxy without a rebuild, so its original faction and stronghold
  // mark are set by hand.
  made.push_back(MakeStation(2000, 5000, player_));
  On(made.back()->id, iv::OriginalFactionIndex) = 2;
  On(made.back()->id, iv::Stronghold) = 0;
  EXPECT_EQ(Run(qsl_Script_StationsNeededToLiberateStrongholdForFaction, {2}).Real(), 0);
  EXPECT_EQ(Choices(made), std::vector<int>{0});
}

TEST_F(LiberationChoicesTest, AShipIsSentOnlyWithALiberationAndAStationToSendItFrom) {
  std::vector<CInstance*> made = Build({{0, 0, true}, {900, 0, true}, {1000, 0, false}}, 10);
  auto ships = [] {
    int n = 0;
    for (CInstance* s : GalaxyTest::Current()->Live(oLiberationShip)) n += s != nullptr;
    return n;
  };
  // None is available yet: no ship appears and the count stays at 0 instead of going negative.
  Run(qsl_Script_SendLiberationShipTo, {made[2]->id});
  EXPECT_EQ(ships(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationsAvailable).Real(), 0);
  On(galaxy_->id, iv::LiberationsAvailable) = 2;
  Run(qsl_Script_SendLiberationShipTo, {made[2]->id});
  // A second ship to the same station is refused although a liberation is left, so only one of the
  // two is spent.
  Run(qsl_Script_SendLiberationShipTo, {made[2]->id});
  ASSERT_EQ(ships(), 1);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationsAvailable).Real(), 1);
  CInstance* ship = Live(oLiberationShip).at(0);
  // The ship leaves from the nearest friendly station: the one at 900 is 100 away, the one at 0 is
  // 1000 away.
  EXPECT_EQ(On(ship->id, iv::SourceStation).Real(), made[1]->id);
  EXPECT_EQ(On(ship->id, iv::DestinationStation).Real(), made[2]->id);
  EXPECT_EQ(On(ship->id, iv::Liberator).Real(), 1);
  EXPECT_EQ(On(ship->id, iv::Speed).Real(), On(ship->id, iv::MinSpeed).Real());
  // With no station of the player's left, nothing is sent and nothing spent.
  On(made[0]->id, iv::FactionIndex) = 1;
  On(made[1]->id, iv::FactionIndex) = 1;
  // A fresh target with no ship on its way, and one liberation still available, so only the lack
  // of a source can cause the refusal.
  CInstance* other = MakeStation(3000, 0, 3);
  Run(qsl_Script_SendLiberationShipTo, {other->id});
  EXPECT_EQ(ships(), 1);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationsAvailable).Real(), 1);
}

}  // namespace
