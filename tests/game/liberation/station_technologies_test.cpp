// The technologies a new galaxy hands its stations, over many seeds: every technology locked by
// default lands on at most one station, one of its own faction unless its faction ran short and
// took a spare station of another; the home station holds one, unlocked at once, and no boost;
// strongholds hold neither; at most ten stations get an economy boost, none of them holding a
// technology; and the stations the station pass chose lie apart, so that only the stations taken
// later from those already next to a chosen one can be connected to another chosen one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace {

// Pairs that share no station, taken greedily in order from the connected pairs of chosen stations.
int DisjointPairs(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::set<int32_t> used;
  int n = 0;
  for (const auto& [a, b] : pairs) {
    if (used.count(a) || used.count(b)) continue;
    used.insert(a);
    used.insert(b);
    n += 1;
  }
  return n;
}

int CountStartingWith(const std::vector<std::string>& lines, size_t from, const std::string& start) {
  int n = 0;
  for (size_t i = from; i < lines.size(); ++i) n += lines[i].rfind(start, 0) == 0;
  return n;
}

class StationTechnologiesTest : public GalaxyTest {
 protected:
  StationTechnologiesTest() {
    // The unique items are listed afresh, as the game's start lists them.
    Global(gv::UniqueItemCount) = 0;
    Run(qsl_Script_SetupItemIndexAndNameArrays);
    Global(gv::EconomyBoostPerStation) = 2;
    WatchLog();
    RemakeStartSet(gv::LogWhiteList);
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "TechSpawning"});
  }

  // A station of the faction on the x axis that holds no technology yet and links to none.
  CInstance* BareStation(double x, int faction, double adjacent = 0) {
    CInstance* s = MakeStation(x, 0, faction);
    On(s->id, iv::Stronghold) = 0;
    On(s->id, iv::AdjacentToTechnology) = adjacent;
    On(s->id, iv::ConnectionCount) = 0;
    On(s->id, iv::ObjectToUnlock) = oNoone;
    On(s->id, iv::TraitToUnlock) = "";
    On(s->id, iv::EconomyBoost) = 0;
    return s;
  }
};

TEST_F(StationTechnologiesTest, EachLockedTechnologyOnOneStationOfItsFactionAndTheChosenStationsApart) {
  const int seeds = SweepCount(40, 6);
  for (int seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(seed);
    Run(qsl_Script_SetDefaultLockStatusForTechnologies);
    // The technologies locked before the galaxy is made, by object and trait, with their faction.
    std::map<std::pair<double, std::string>, double> locked;
    for (int t = 0; t < Global(gv::TraitCount).Int(); ++t)
      if (Value(Global(gv::TraitDefaultLockStatus)[t]).Real() > 0)
        locked[{Value(Global(gv::ObjectForTrait)[t]).Real(), Value(Global(gv::Traits)[t]).Text()}] =
            On(Value(Global(gv::TraitFactionObject)[t]), iv::FactionIndex).Real();
    ASSERT_FALSE(locked.empty());
    // The log keeps its last lines in a ring: each galaxy's are read from an emptied one.
    Global(gv::LogLineCount) = 0;
    Global(gv::LogLineIndex) = 0;
    const size_t logFrom = 0;
    Generate(static_cast<uint32_t>(seed));
    const std::vector<std::string> log = LogLines("TechSpawning");

    const double home = Global(gv::HomeStation).Real();
    std::map<std::pair<double, std::string>, int> holders;
    // Technologies on a station of another faction, by the technology's faction.
    std::map<std::string, int> elsewhere;
    std::vector<int32_t> chosen;
    int boosts = 0;
    for (int32_t s : StationList()) {
      const Value object = On(s, iv::ObjectToUnlock);
      const bool boosted = On(s, iv::EconomyBoost).Real() > 0;
      const bool holds = object.IsNumber() && object.Real() != oNoone;
      boosts += boosted;
      if (boosted || (holds && s != home)) chosen.push_back(s);
      if (On(s, iv::Stronghold).Real() != 0) {
        EXPECT_FALSE(holds) << "a stronghold holds a technology";
        EXPECT_FALSE(boosted) << "a stronghold is boosted";
      }
      if (s == home) {
        EXPECT_FALSE(boosted) << "the home station is boosted";
        continue;
      }
      if (!holds) continue;
      EXPECT_FALSE(boosted) << "a boosted station holds a technology";
      const std::pair<double, std::string> tech{object.Real(), On(s, iv::TraitToUnlock).Text()};
      ASSERT_TRUE(locked.count(tech)) << tech.second << " was not locked";
      if (On(s, iv::FactionIndex).Real() != locked[tech])
        elsewhere[Value(Global(gv::FactionNames)[locked[tech]]).Text()] += 1;
      holders[tech] += 1;
    }
    const Value homeObject = On(Value(home), iv::ObjectToUnlock);
    ASSERT_TRUE(homeObject.IsNumber() && homeObject.Real() != oNoone) << "the home station holds one";
    EXPECT_EQ(Run(qsl_Script_ObjectIsUnlocked, {homeObject}).Real(), 1) << "home's object unlocked";
    const Value homeTrait = On(Value(home), iv::TraitToUnlock);
    if (homeTrait.Text() != "") {
      EXPECT_EQ(Run(qsl_Script_TraitIsUnlockedForObject, {homeTrait, homeObject}).Real(), 1) << "home's trait unlocked";
    }
    for (const auto& [tech, n] : holders) EXPECT_EQ(n, 1) << tech.second;
    EXPECT_LE(boosts, 10);
    for (const auto& [faction, n] : elsewhere)
      EXPECT_LE(n, CountStartingWith(log, logFrom, "Added non-adjacent station to faction " + faction + " "))
          << faction << " technologies on other factions' stations without running short";

    // The station pass never chooses a station connected to one it chose before, so every connected
    // pair of chosen stations holds one taken later from the stations already next to a chosen one
    // (for a faction's technology or for a boost; both kinds of line begin "Added adjacent "):
    // pairs that share no station can be no more than those.
    const int takenNextToOne = CountStartingWith(log, logFrom, "Added adjacent ");
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t a = 0; a < chosen.size(); ++a)
      for (size_t b = a + 1; b < chosen.size(); ++b) {
        const std::vector<int32_t> ca = ConnectionsOf(chosen[a]), cb = ConnectionsOf(chosen[b]);
        if (std::count(ca.begin(), ca.end(), chosen[b]) || std::count(cb.begin(), cb.end(), chosen[a]))
          pairs.push_back({chosen[a], chosen[b]});
      }
    EXPECT_LE(DisjointPairs(pairs), takenNextToOne)
        << pairs.size() << " connected pairs among " << chosen.size() << " chosen stations";
  }
}

// A hand-made galaxy: three technologies of one faction locked with statuses 3, 1 and 2, three of
// its stations at 300, 100 and 200 from home and a stronghold of it nearer still, and ten or twelve
// stations of a faction with no technology. The lowest status goes home, the next to the
// station nearest home, the highest to the next; the farthest and the stronghold get nothing;
// ten of the other faction's stations get the boost, any more none.
TEST_F(StationTechnologiesTest, TheLowestStatusGoesHomeTheNextToTheNearestAndTenStationsAreBoosted) {
  Run(qsl_Script_SetDefaultLockStatusForTechnologies);
  const int traits = static_cast<int>(Global(gv::TraitCount).Int());
  const int player = static_cast<int>(Run(qsl_Script_PlayerFaction).Int());
  auto factionOf = [](int t) { return On(Value(Global(gv::TraitFactionObject)[t]), iv::FactionIndex).Real(); };
  // The first enemy faction with three locked technologies, and another enemy faction.
  std::map<double, std::vector<int>> byFaction;
  for (int t = 0; t < traits; ++t)
    if (Value(Global(gv::TraitDefaultLockStatus)[t]).Real() > 0) byFaction[factionOf(t)].push_back(t);
  const int enemies = static_cast<int>(Global(gv::EnemyFactionCount).Int());
  double f = -1;
  for (const auto& [faction, rows] : byFaction)
    if (faction >= 0 && faction < enemies && faction != player && rows.size() >= 3) {
      f = faction;
      break;
    }
  ASSERT_GE(f, 0);
  double g = -1;
  for (int k = 0; k < enemies; ++k)
    if (k != f && k != player) g = k;
  ASSERT_GE(g, 0);
  const std::vector<int> rows(byFaction[f].begin(), byFaction[f].begin() + 3);
  for (int t = 0; t < traits; ++t) Global(gv::TraitDefaultLockStatus)[t] = 0;
  Global(gv::TraitDefaultLockStatus)[rows[0]] = 3;
  Global(gv::TraitDefaultLockStatus)[rows[1]] = 1;
  Global(gv::TraitDefaultLockStatus)[rows[2]] = 2;

  // Ten stations of the other faction, all boosted; twelve, ten of them. A faction with no
  // technology sends every station of its own to the boost.
  for (int otherCount : {10, 12}) {
    SCOPED_TRACE(otherCount);
    On(galaxy_->id, iv::StationCount) = 0;
    auto station = [&](double x, double faction) { return BareStation(x, static_cast<int>(faction)); };
    CInstance* home = station(0, player);
    Global(gv::HomeStation) = home->id;
    CInstance* far = station(300, f);
    CInstance* nearest = station(100, f);
    CInstance* middle = station(200, f);
    CInstance* stronghold = station(50, f);
    On(stronghold->id, iv::Stronghold) = 1;
    std::vector<CInstance*> others;
    for (int k = 0; k < otherCount; ++k) others.push_back(station(1000 + 100 * k, g));
    // One next to a chosen station already: taken for the boost only while fewer than ten are spare.
    CInstance* adjacent = station(9000, g);
    On(adjacent->id, iv::AdjacentToTechnology) = 1;
    Run(qsl_Script_AssignLockedTechnologiesToStations);
    EXPECT_EQ(On(adjacent->id, iv::EconomyBoost).Real(), 0);

    auto holds = [](CInstance* s, int row) {
      return On(s->id, iv::ObjectToUnlock).Real() == Value(Global(gv::ObjectForTrait)[row]).Real() &&
             On(s->id, iv::TraitToUnlock).Text() == Value(Global(gv::Traits)[row]).Text();
    };
    EXPECT_TRUE(holds(home, rows[1]));
    EXPECT_TRUE(holds(nearest, rows[2]));
    EXPECT_TRUE(holds(middle, rows[0]));
    for (CInstance* s : {far, stronghold}) {
      EXPECT_EQ(On(s->id, iv::ObjectToUnlock).Real(), oNoone);
      EXPECT_EQ(On(s->id, iv::EconomyBoost).Real(), 0);
    }
    int boosted = 0;
    for (CInstance* s : others) {
      const double boost = On(s->id, iv::EconomyBoost).Real();
      EXPECT_TRUE(boost == 0 || boost == 2) << boost;
      boosted += boost == 2;
      EXPECT_EQ(On(s->id, iv::ObjectToUnlock).Real(), oNoone);
    }
    EXPECT_EQ(boosted, 10);
  }
}

// With nothing locked and no spare station of the plain kind, the boosts come from the stations
// already next to a chosen one, taken in turn from every enemy faction once per turn for ten turns
// per faction: one faction holding twelve of them gives exactly ten (a budget of nine turns per
// faction would give nine), and a faction holding three gives three, the turns of the others
// finding nothing.
TEST_F(StationTechnologiesTest, TheBoostPassVisitsEachFactionTenTimesAndStopsAtTenStations) {
  Run(qsl_Script_SetDefaultLockStatusForTechnologies);
  for (int t = 0; t < Global(gv::TraitCount).Int(); ++t) Global(gv::TraitDefaultLockStatus)[t] = 0;
  const int player = static_cast<int>(Run(qsl_Script_PlayerFaction).Int());
  const int enemies = static_cast<int>(Global(gv::EnemyFactionCount).Int());
  int f = -1;
  for (int k = 0; k < enemies && f < 0; ++k)
    if (k != player) f = k;
  ASSERT_GE(f, 0);
  const struct {
    int adjacent, boosted;
  } cases[] = {{12, 10}, {10, 10}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adjacent);
    On(galaxy_->id, iv::StationCount) = 0;
    auto station = [&](double x, int faction, double adjacent) { return BareStation(x, faction, adjacent); };
    Global(gv::HomeStation) = station(0, player, 0)->id;
    std::vector<CInstance*> marked;
    for (int k = 0; k < c.adjacent; ++k) marked.push_back(station(100 + 100 * k, f, 1));
    Run(qsl_Script_AssignLockedTechnologiesToStations);
    int boosted = 0;
    for (CInstance* s : marked) boosted += On(s->id, iv::EconomyBoost).Real() == 2;
    EXPECT_EQ(boosted, c.boosted);
  }
}

// The station pass passes over the home station even where it stands in a faction that has
// technologies to place: home takes the lowest status and keeps it, and the faction's other
// station, not home as the nearest, takes the next.
TEST_F(StationTechnologiesTest, TheHomeStationIsNeverChosenByTheStationPass) {
  Run(qsl_Script_SetDefaultLockStatusForTechnologies);
  const int traits = static_cast<int>(Global(gv::TraitCount).Int());
  const int enemies = static_cast<int>(Global(gv::EnemyFactionCount).Int());
  const int player = static_cast<int>(Run(qsl_Script_PlayerFaction).Int());
  std::map<double, std::vector<int>> byFaction;
  for (int t = 0; t < traits; ++t)
    if (Value(Global(gv::TraitDefaultLockStatus)[t]).Real() > 0)
      byFaction[On(Value(Global(gv::TraitFactionObject)[t]), iv::FactionIndex).Real()].push_back(t);
  int f = -1;
  for (const auto& [faction, rows] : byFaction)
    if (faction >= 0 && faction < enemies && faction != player && rows.size() >= 2 && f < 0) f = static_cast<int>(faction);
  ASSERT_GE(f, 0);
  const std::vector<int> rows(byFaction[f].begin(), byFaction[f].begin() + 2);
  for (int t = 0; t < traits; ++t) Global(gv::TraitDefaultLockStatus)[t] = 0;
  Global(gv::TraitDefaultLockStatus)[rows[0]] = 1;
  Global(gv::TraitDefaultLockStatus)[rows[1]] = 2;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Random_SetSeed(seed);
    On(galaxy_->id, iv::StationCount) = 0;
    auto station = [&](double x) { return BareStation(x, f); };
    CInstance* home = station(0);
    CInstance* other = station(500);
    Global(gv::HomeStation) = home->id;
    Run(qsl_Script_AssignLockedTechnologiesToStations);
    auto holds = [](CInstance* s, int row) {
      return On(s->id, iv::ObjectToUnlock).Real() == Value(Global(gv::ObjectForTrait)[row]).Real() &&
             On(s->id, iv::TraitToUnlock).Text() == Value(Global(gv::Traits)[row]).Text();
    };
    EXPECT_TRUE(holds(home, rows[0]));
    EXPECT_TRUE(holds(other, rows[1]));
  }
}

}  // namespace
