// The campaign's questions, asked of small station lists: whether the war is won (only with the
// developer flag on, and never without a stronghold), whether any hostile station is left, whether
// a station is the last hostile one or the last of its faction (with the report when its faction
// owns none), an empty list and a galaxy without its controller; and the liberation flash, one
// explosion and one screen shake per call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "game/startup/crash.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

constexpr const char* kNoStationOfFaction = "Found no station of station's faction, which doesn't make much sense.";

// One station of a list: friendly (the player's faction) or of an enemy faction, and whether it
// is its faction's stronghold.
struct Listed {
  int faction;  // kPlayer, or an enemy faction index
  bool stronghold;
};
constexpr int kPlayer = -1;

class CampaignQueriesTest : public GalaxyTest {
 protected:
  CampaignQueriesTest() {
    player_ = static_cast<int>(Run(qsl_Script_PlayerFaction).Real());
    host_.Errors().Clear();  // the factions' set-up in the fixture reports what the test host lacks
    Crash_ForgetReportedMessages();
  }
  int FactionOf(const Listed& s) const { return s.faction == kPlayer ? player_ : s.faction; }
  std::vector<CInstance*> List(const std::vector<Listed>& stations) {
    std::vector<CInstance*> made;
    for (const Listed& s : stations) {
      made.push_back(MakeStation(100.0 * made.size(), 0, FactionOf(s)));
      On(made.back()->id, iv::Stronghold) = s.stronghold ? 1 : 0;
    }
    return made;
  }
  // A station that is not in the galaxy's list.
  CInstance* Unlisted(int faction) {
    CInstance* s = Make(oStation);
    On(s->id, iv::FactionIndex) = faction == kPlayer ? player_ : faction;
    On(s->id, iv::Stronghold) = 0;
    return s;
  }
  bool Ask(ScriptFunction f, std::initializer_list<Value> args = {}) {
    const Value answer = Run(f, args);
    EXPECT_TRUE(answer.IsNumber());
    EXPECT_TRUE(answer.Real() == 0 || answer.Real() == 1) << answer.Real();
    return answer.Real() == 1;
  }
  // Whether the faction report was made while `ask` ran, and its answer.
  template <class Ask>
  bool Reported(Ask ask) {
    const long long before = Crash_ReportCount();
    ask();
    return Crash_ReportCount() > before;
  }
  int ReportLines() const {
    int n = 0;
    for (const std::string& line : host_.ScriptLines()) n += line.find(kNoStationOfFaction) != std::string::npos;
    return n;
  }
  int Count(int32_t objectIndex) const {
    int n = 0;
    for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      n += in && !in->marked && in->object_index == objectIndex;
    }
    return n;
  }
  int player_ = 0;
};

TEST_F(CampaignQueriesTest, WarWonAndStationsLeft) {
  struct Case {
    const char* what;
    double developer;
    std::vector<Listed> stations;
    bool won, anyLeft;
  } cases[] = {
      {"developer flag off, every stronghold friendly", 0, {{kPlayer, true}, {kPlayer, true}}, false, false},
      {"developer flag off, a hostile station left", 0, {{kPlayer, true}, {1, false}}, false, true},
      {"every station friendly, none a stronghold", 1, {{kPlayer, false}, {kPlayer, false}}, false, false},
      {"one stronghold friendly, one hostile", 1, {{kPlayer, true}, {2, true}, {kPlayer, false}}, false, true},
      {"both strongholds friendly, hostile stations besides", 1, {{kPlayer, true}, {1, false}, {kPlayer, true}, {3, false}},
       true, true},
      {"both strongholds friendly, nothing hostile", 1, {{kPlayer, true}, {kPlayer, false}, {kPlayer, true}}, true, false},
      {"only a hostile stronghold", 1, {{0, true}}, false, true},
      {"a hostile non-stronghold only", 1, {{0, false}}, false, true},
      {"an empty list", 1, {}, false, false},
  };
  for (const Case& c : cases) {
    On(galaxy_->id, iv::StationCount) = 0;
    List(c.stations);
    Global(gv::DeveloperShortcut) = c.developer;
    EXPECT_EQ(Ask(qsl_Script_AllStrongholdsLiberated), c.won) << c.what;
    EXPECT_EQ(Ask(qsl_Script_AnyStationsLeftToLiberate), c.anyLeft) << c.what;
  }
}

// Liberating the last hostile station changes the answers at once: nothing is remembered.
TEST_F(CampaignQueriesTest, AnswersFollowTheStationsAsTheyAreNow) {
  Global(gv::DeveloperShortcut) = 1;
  std::vector<CInstance*> s = List({{kPlayer, true}, {2, true}});
  EXPECT_FALSE(Ask(qsl_Script_AllStrongholdsLiberated));
  EXPECT_TRUE(Ask(qsl_Script_AnyStationsLeftToLiberate));
  On(s[1]->id, iv::FactionIndex) = player_;
  EXPECT_TRUE(Ask(qsl_Script_AllStrongholdsLiberated));
  EXPECT_FALSE(Ask(qsl_Script_AnyStationsLeftToLiberate));
  // A liberated station keeps its original faction; only the owner counts.
  EXPECT_EQ(On(s[1]->id, iv::OriginalFactionIndex).Real(), 2);
}

TEST_F(CampaignQueriesTest, LastHostileStation) {
  struct Case {
    const char* what;
    std::vector<Listed> stations;
    int asked;  // index into the list, or -1 for a station not listed (hostile, faction 1)
    bool last;
  } cases[] = {
      {"a friendly station while another is hostile", {{kPlayer, false}, {1, false}}, 0, false},
      {"a friendly station and nothing hostile", {{kPlayer, false}, {kPlayer, true}}, 0, true},
      {"the only hostile station", {{kPlayer, false}, {1, false}, {kPlayer, false}}, 1, true},
      {"one of two hostile stations of different factions", {{1, false}, {2, true}}, 1, false},
      {"one of two hostile stations of one faction", {{3, false}, {3, false}}, 0, false},
      {"a hostile stronghold, the last", {{kPlayer, false}, {0, true}}, 1, true},
      {"a station not listed, nothing listed hostile", {{kPlayer, false}}, -1, true},
      {"a station not listed, one listed hostile", {{kPlayer, false}, {1, false}}, -1, false},
  };
  for (const Case& c : cases) {
    On(galaxy_->id, iv::StationCount) = 0;
    std::vector<CInstance*> made = List(c.stations);
    const Value asked = c.asked < 0 ? Value(Unlisted(1)->id) : Value(made[c.asked]->id);
    EXPECT_EQ(Ask(qsl_Script_IsLastHostileStation, {asked}), c.last) << c.what;
  }
}

TEST_F(CampaignQueriesTest, LastStationOfFaction) {
  struct Case {
    const char* what;
    std::vector<Listed> stations;
    int asked;          // index into the list, or -1 for a station not listed
    int unlistedFaction;  // the faction of the station not listed
    bool last, reported;
  } cases[] = {
      {"the faction owns another listed station", {{1, false}, {2, false}, {1, true}}, 0, 0, false, false},
      {"alone of its faction, others hostile", {{1, false}, {2, false}, {3, false}}, 1, 0, true, false},
      {"alone of its faction, a stronghold", {{kPlayer, false}, {0, true}}, 1, 0, true, false},
      {"the player's faction counts like any other", {{kPlayer, false}, {kPlayer, false}, {1, false}}, 0, 0, false,
       false},
      {"the player's only station", {{kPlayer, false}, {1, false}}, 0, 0, true, false},
      {"not listed, its faction owns exactly one listed station", {{2, false}, {1, false}}, -1, 1, true, false},
      {"not listed, its faction owns two listed stations", {{1, false}, {1, false}}, -1, 1, false, false},
      {"not listed, its faction owns none", {{2, false}, {3, false}}, -1, 1, false, true},
  };
  for (const Case& c : cases) {
    On(galaxy_->id, iv::StationCount) = 0;
    std::vector<CInstance*> made = List(c.stations);
    const Value asked = c.asked < 0 ? Value(Unlisted(c.unlistedFaction)->id) : Value(made[c.asked]->id);
    bool last = false;
    EXPECT_EQ(Reported([&] { last = Ask(qsl_Script_IsLastStationOfFaction, {asked}); }), c.reported) << c.what;
    EXPECT_EQ(last, c.last) << c.what;
  }
  EXPECT_EQ(ReportLines(), 1);
}

// An empty list, by its count or for want of the galaxy controller: no war is won, nothing is
// left, any station is the last hostile one, and no station is the last of its faction.
TEST_F(CampaignQueriesTest, EmptyListAndNoGalaxy) {
  Global(gv::DeveloperShortcut) = 1;
  CInstance* hostile = Unlisted(1);
  CInstance* friendly = Unlisted(kPlayer);
  std::vector<CInstance*> listed = List({{1, true}, {kPlayer, false}});
  for (const char* how : {"a count of 0", "no galaxy controller"}) {
    if (std::string(how) == "a count of 0") {
      On(galaxy_->id, iv::StationCount) = 0;
    } else {
      On(galaxy_->id, iv::StationCount) = 2;  // the list is whole, but nobody holds it
      Kill(galaxy_);
    }
    EXPECT_FALSE(Ask(qsl_Script_AllStrongholdsLiberated)) << how;
    EXPECT_FALSE(Ask(qsl_Script_AnyStationsLeftToLiberate)) << how;
    for (const Value& s : {Value(hostile->id), Value(friendly->id), Value(listed[0]->id), Value(oNoone)})
      EXPECT_TRUE(Ask(qsl_Script_IsLastHostileStation, {s})) << how;
    bool last = true;
    EXPECT_TRUE(Reported([&] { last = Ask(qsl_Script_IsLastStationOfFaction, {hostile->id}); })) << how;
    EXPECT_FALSE(last) << how;
  }
  EXPECT_EQ(ReportLines(), 1);  // one distinct report, written once
}

// An entry that names no station any more (one gone without its destroy event) is passed over.
TEST_F(CampaignQueriesTest, EntriesThatNameNoStationArePassedOver) {
  Global(gv::DeveloperShortcut) = 1;
  std::vector<CInstance*> s = List({{kPlayer, true}, {1, true}, {kPlayer, false}});
  // What its creation made goes with it, as nothing could let go of it after.
  Run(qsl_Script_DestroySet, {On(s[1]->id, iv::TargetModuleSet)});
  s[1]->marked = 1;
  host_.Errors().Clear();
  EXPECT_TRUE(Ask(qsl_Script_AllStrongholdsLiberated));
  EXPECT_FALSE(Ask(qsl_Script_AnyStationsLeftToLiberate));
  EXPECT_TRUE(Ask(qsl_Script_IsLastHostileStation, {s[0]->id}));
  EXPECT_TRUE(host_.Errors().Empty());
}

TEST_F(CampaignQueriesTest, TheFlashMakesOneExplosionAndOneShakePerCall) {
  for (int call = 1; call <= 2; ++call) {
    const Value id = Run(qsl_Script_CreateLiberationExplosionAt, {1500.0 * call, -250});
    CInstance* flash = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->object_index, oLiberationExplosion);
    EXPECT_EQ(flash->x, 1500.0f * call);
    EXPECT_EQ(flash->y, -250.0f);
    EXPECT_EQ(On(id, iv::ExplosionTime).Real(), 3);  // its create event ran
    EXPECT_EQ(Count(oLiberationExplosion), call);
    EXPECT_EQ(Count(oScreenshake), call);
  }
  for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (!in || in->object_index != oScreenshake) continue;
    EXPECT_EQ(On(in->id, iv::Magnitude).Real(), 100);
    EXPECT_EQ(On(in->id, iv::TotalSeconds).Real(), 2);
    EXPECT_EQ(On(in->id, iv::SecondsLeft).Real(), 2);
    EXPECT_EQ(On(in->id, iv::Direction).Real(), 0);
    EXPECT_EQ(On(in->id, iv::DirectionVariance).Real(), 360);
  }
}

}  // namespace
