// One offer's set-up on a generated galaxy: the stronghold attack, the clauses that fit a ship or
// are dropped, the description, the difficulty bounds and where the offer lies.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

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


// Every clause alone, kept on a ship that takes it: its flags and no other, the types it draws, its
// bonus from the ship's pay, its words after the type and target (with " else" where the target is
// a person the clause already spares), and its name in the ship's log after the pay. A dropped
// clause leaves no flag, no bonus and no words.
struct ClauseRow {
  double clause;
  const char* name;
  double factor, floor;
  std::vector<std::string> types;
  bool noAlarms, noKills, noKnockouts, noWitnesses;
};

TEST_F(MissionSetUpTest, EachClauseSetsItsFlagsBonusAndWordsAlone) {
  const std::vector<std::string> any = {"Steal", "Rescue", "Assassinate", "Capture", "Hijack"};
  const std::vector<ClauseRow> rows = {
      {1, "Silence Clause", 1.6, 0, any, true, false, false, false},
      {2, "Bloodless Clause", 1.4, 0, any, false, true, false, false},
      {3, "Pacifist Clause", 1.8, 18, {"Steal", "Rescue", "Capture", "Assassinate"}, false, false, true, false},
      {4, "Enigma Clause", 1.2, 0, any, false, false, false, true},
      {5, "Ghost Clause", 2.3, 23, {"Steal", "Rescue", "Capture"}, false, false, true, true},
  };
  for (const ClauseRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::set<std::string> typesSeen;
    int kept = 0;
    for (int seed = 1; seed <= 80; ++seed) {
      Random_SetSeed(seed * 7 + static_cast<int>(row.clause));
      const double difficulty = seed % 2 == 0 ? 0 : 3;
      Value m = SetUp({player_->id, difficulty, 0, oNoone, row.clause});
      ASSERT_NE(m.Real(), oNoone);
      Value ship = On(m, iv::Ship);
      const std::string type = On(m, iv::Type).Text();
      const std::string target = On(m, iv::Target).Text();
      const std::string description = On(m, iv::Description).Text();
      if (On(m, iv::SpecialMissionType).Real() != row.clause) {
        EXPECT_EQ(On(m, iv::SpecialMissionType).Real(), 0);
        EXPECT_EQ(On(m, iv::NoAlarmsClause).Real(), 0);
        EXPECT_EQ(On(m, iv::NoKillsClause).Real(), 0);
        EXPECT_EQ(On(m, iv::NoKnockoutsClause).Real(), 0);
        EXPECT_EQ(On(m, iv::NoLivingWitnessesClause).Real(), 0);
        EXPECT_EQ(On(m, iv::Bonus).Real(), 0);
        EXPECT_EQ(description, type + " " + target);
        continue;
      }
      kept += 1;
      typesSeen.insert(type);
      EXPECT_NE(std::find(row.types.begin(), row.types.end(), type), row.types.end()) << type;
      EXPECT_EQ(On(m, iv::NoAlarmsClause).Real(), row.noAlarms ? 1 : 0);
      EXPECT_EQ(On(m, iv::NoKillsClause).Real(), row.noKills ? 1 : 0);
      // A hijack's target is always knocked out, so it never keeps the no-knockout flag.
      EXPECT_EQ(On(m, iv::NoKnockoutsClause).Real(), row.noKnockouts && type != "Hijack" ? 1 : 0);
      EXPECT_EQ(On(m, iv::NoLivingWitnessesClause).Real(), row.noWitnesses ? 1 : 0);
      if (row.noAlarms) {
        EXPECT_NE(On(ship, iv::AlarmTime).Real(), -1);
      }

      const double shipPay = On(ship, iv::Pay).Real();
      const double basePay = std::floor(shipPay * 0.7);
      const double clausePay = std::max(shipPay * row.factor, row.floor);
      // The game rounds a half to the even whole number.
      EXPECT_EQ(On(m, iv::Bonus).Real(), std::nearbyint(clausePay - basePay)) << shipPay;
      EXPECT_GE(On(m, iv::Pay).Real(), std::round(basePay * (type == "Hijack" ? 1.3 : 1)) - 0.5) << shipPay;

      std::string words;
      if (row.clause == 1) words = " without triggering an alarm";
      if (row.clause == 2) words = ", kill no-one";
      if (row.clause == 3) words = ", harm no-one";
      if (row.clause == 4) words = type == "Capture" ? " with no other living witnesses" : " with no living witnesses";
      if (row.clause == 5) words = " without being seen or harming anyone";
      const bool person = type == "Capture" || type == "Hijack" || type == "Assassinate";
      const bool spared = (type == "Assassinate" && row.clause == 2) || (person && (row.clause == 3 || row.clause == 5));
      EXPECT_EQ(On(m, iv::ElseText).Text(), spared ? " else" : "");
      EXPECT_EQ(description, type + " " + target + words + (spared ? " else" : ""));

      int named = -1;
      for (int i = 0; i < On(ship, iv::DifficultyLogCount).Int(); ++i)
        if (On(ship, iv::DifficultyLog)[i].Text() == row.name) named = i;
      ASSERT_GE(named, 2) << "the clause is not in the ship's log";
      EXPECT_EQ(On(ship, iv::DifficultyLog)[named - 1].Text(), "");
      EXPECT_EQ(On(ship, iv::DifficultyLog)[named - 2].Text().rfind("Pay: ", 0), 0u);
      EXPECT_EQ(On(ship, iv::DifficultyLog)[On(ship, iv::DifficultyLogCount).Int() - 1].Text(), "Done");
    }
    EXPECT_GT(kept, 10);
    for (const std::string& type : row.types) {
      if (type == "Hijack") continue;
      EXPECT_EQ(typesSeen.count(type), 1u) << type;
    }
  }
}

// Each clause's name in the ship's log and its reminder on the HUD; no clause has neither.
TEST_F(MissionSetUpTest, EachClauseHasItsNameAndReminder) {
  const struct {
    double clause;
    const char* name;
    const char* reminder;
  } rows[] = {{0, "", ""},
              {1, "Silence Clause", "NO ALARMS"},
              {2, "Bloodless Clause", "KILL NO-ONE"},
              {3, "Pacifist Clause", "HARM NO-ONE"},
              {4, "Enigma Clause", "NO WITNESSES"},
              {5, "Ghost Clause", "REMAIN UNSEEN"},
              {6, "", ""}};
  for (const auto& r : rows) {
    EXPECT_EQ(Run(qsl_Script_GetNameForSpecialMissionType, {r.clause}).Text(), r.name) << r.clause;
    EXPECT_EQ(Run(qsl_Script_GetReminderForSpecialMissionType, {r.clause}).Text(), r.reminder) << r.clause;
  }
}

// A clause is drawn only once enough stations are liberated for it, and every clause available
// comes up; with none available there is no clause.
TEST_F(MissionSetUpTest, AClauseIsDrawnOnlyOnceEnoughStationsAreLiberated) {
  // Stations liberated before each clause is offered: Silence, Bloodless, Pacifist, Enigma, Ghost.
  const double needed[6] = {0, 5, 2, 9, 4, 11};
  for (double liberated : {1.0, 2.0, 3.0, 4.0, 5.0, 8.0, 9.0, 10.0, 11.0}) {
    SetLiberated(liberated);
    ASSERT_EQ(Run(qsl_Script_StationsLiberated).Real(), liberated);
    std::set<double> drawn;
    for (int seed = 1; seed <= 200; ++seed) {
      Random_SetSeed(seed);
      drawn.insert(Run(qsl_Script_GetRandomSpecialMissionType).Real());
    }
    std::set<double> available;
    for (int c = 1; c <= 5; ++c)
      if (liberated >= needed[c]) available.insert(c);
    if (available.empty()) available.insert(0);
    EXPECT_EQ(drawn, available) << liberated;
  }
}

}  // namespace
