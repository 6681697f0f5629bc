// Liberating a station of a seeded galaxy: it joins the player's faction under a new name, routes
// between the player's stations and the others go while the others' routes stay, its technology is
// unlocked, the galaxy file is written again, the choices are worked out afresh and the mission
// boards are told to start over; and the client a liberation announces, by the count of stations.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "achievement_log.h"
#include "galaxy_save_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"

using namespace game;

namespace {

class LiberatingTest : public GalaxySaveTest {
 protected:
  LiberatingTest() {
    Run(qsl_Script_SetupItemIndexAndNameArrays);
    Run(qsl_Script_SetDefaultLockStatusForTechnologies);
    Global(gv::Player) = oNoone;
    Global(gv::SteamEnabled) = 0;  // a run without the store: no achievements to hand over
    computer_ = Make(oMissionComputer);
    On(computer_->id, iv::ResetListings) = 0;
  }
  bool Friendly(int32_t station) { return Run(qsl_Script_IsFriendly, {station}).Real() > 0.5; }
  // Every route as the pair of its ends, the smaller id first.
  std::set<std::pair<int32_t, int32_t>> Routes() {
    std::set<std::pair<int32_t, int32_t>> routes;
    for (int32_t s : StationList())
      for (int32_t o : ConnectionsOf(s)) routes.insert({std::min(s, o), std::max(s, o)});
    return routes;
  }
  // The first hostile station of the list that is no stronghold.
  int32_t FirstHostile() {
    for (int32_t s : StationList())
      if (!Friendly(s) && On(s, iv::Stronghold).Real() < 0.5) return s;
    return oNoone;
  }
  std::vector<double> Choices() {
    std::vector<double> out;
    for (int i = 0; i < On(galaxy_->id, iv::LiberationStationsCount).Int(); ++i)
      out.push_back(Value(On(galaxy_->id, iv::LiberationStations)[i]).Real());
    return out;
  }
  CInstance* computer_ = nullptr;
};

TEST_F(LiberatingTest, ALiberatedStationJoinsThePlayerAndTheGalaxyIsSavedWithIt) {
  Generate(5);
  const int32_t station = FirstHostile();
  ASSERT_NE(station, oNoone);
  const std::string formerName = On(station, iv::Name).Text();
  // A technology still locked at the start.
  int32_t technology = oNoone;
  for (int32_t object : {oGrenadeLauncher, oFrazzler, oTeleporter, oSword, oConcussionHammer, oDagger, oGun})
    if (technology == oNoone && Run(qsl_Script_ObjectIsUnlocked, {object}).Real() == 0) technology = object;
  ASSERT_NE(technology, oNoone);
  On(station, iv::ObjectToUnlock) = technology;
  On(station, iv::TraitToUnlock) = "";
  std::set<std::pair<int32_t, int32_t>> hostileRoutes;
  for (const auto& r : Routes())
    if (!Friendly(r.first) && !Friendly(r.second) && r.first != station && r.second != station) hostileRoutes.insert(r);
  ASSERT_FALSE(hostileRoutes.empty());
  const std::string before = Saved();

  Run(qsl_Script_LiberateStation, {station});

  EXPECT_TRUE(Friendly(station));
  EXPECT_EQ(On(station, iv::Founder).Text(), "Rerodo");  // no character to lend a surname
  EXPECT_NE(On(station, iv::Name).Text(), formerName);
  for (const auto& [a, b] : Routes()) EXPECT_EQ(Friendly(a), Friendly(b)) << a << "-" << b;
  // The others' routes stay, but for those a route of the player's now crosses.
  const std::set<std::pair<int32_t, int32_t>> after = Routes();
  size_t kept = 0;
  for (const auto& [a, b] : hostileRoutes) {
    if (after.count({a, b})) {
      ++kept;
      continue;
    }
    bool crossed = false;
    for (const auto& [c, d] : after)
      crossed = crossed || (Friendly(c) && Run(qsl_Script_LinesCrossWithTolerance,
                                               {On(a, bv::x), On(a, bv::y), On(b, bv::x), On(b, bv::y), On(c, bv::x),
                                                On(c, bv::y), On(d, bv::x), On(d, bv::y), 0.1})
                                                   .Real() > 0.5);
    EXPECT_TRUE(crossed) << a << "-" << b;
  }
  EXPECT_GT(kept, hostileRoutes.size() / 2);
  EXPECT_GT(ConnectionsOf(station).size(), 0u);  // joined to the player's other stations
  EXPECT_EQ(Run(qsl_Script_ObjectIsUnlocked, {technology}).Real(), 1);
  EXPECT_EQ(On(computer_->id, iv::ResetListings).Real(), 1);
  // The choices are those a fresh search finds now.
  const std::vector<double> choices = Choices();
  Run(qsl_Script_FindLiberatableStations);
  EXPECT_EQ(Choices(), choices);
  for (double c : choices) EXPECT_FALSE(Friendly(static_cast<int32_t>(c)));

  // "Galaxy.txt" holds the station under its new name and faction, and reads back with it.
  const std::string saved = Saved();
  EXPECT_NE(saved, before);
  const std::string newName = On(station, iv::Name).Text();
  EXPECT_NE(saved.find(newName), std::string::npos);
  ASSERT_EQ(Load("Galaxy 1\\"), 1);
  int found = 0;
  for (CInstance* s : Kept(oStation))
    if (On(s->id, iv::Name).Text() == newName) found += Friendly(s->id) ? 1 : 100;
  EXPECT_EQ(found, 1);
}

// With the store switched on, a liberation raises the liberator's achievement, once.
TEST_F(LiberatingTest, ALiberationRaisesTheLiberatorsAchievement) {
  Generate(5);
  const int32_t station = FirstHostile();
  ASSERT_NE(station, oNoone);
  AchievementLog log(host_);
  Run(qsl_Script_LiberateStation, {station});
  EXPECT_EQ(log.Raised(), std::vector<std::string>{"ACH_LIBERATOR"});
  Global(gv::SteamEnabled) = 0;
}

// The client a liberation announces is the one whose count equals the player's stations after it;
// the home station counts, so the first liberation makes two.
TEST_F(LiberatingTest, TheClientAnnouncedByTheCountOfThePlayersStations) {
  Generate(5);
  Run(qsl_Script_SetUpColours);
  // Each client in its colour: the two difficulties in the warning orange and the bad red, the
  // special mission types in their own; no client, white.
  auto typeColour = [this](int type) { return Run(qsl_Script_GetColourForSpecialMissionType, {type}).Real(); };
  const struct {
    int count;
    const char* header;
    double colour;
    const char* textStart;
  } cases[] = {
      {2, "Bloodless Missions", typeColour(2), "This client is looking for contractors who can avoid killing"},
      {3, "Audacious Missions", Global(gv::WarningOrange).Real(), "Audacious missions are the kind"},
      {4, "The Enigma", typeColour(4), "This client is so paranoid"},
      {5, "Silent Missions", typeColour(1), "This client values stealth above all"},
      {6, "Mistake Missions", Global(gv::BadRed).Real(), "This client offers missions so wildly difficult"},
      {7, "", 16777215, ""},
      {9, "The Pacifist", typeColour(3), "This client requires precision"},
      {11, "The Ghost", typeColour(5), "This client is infamous for asking the apparently impossible"},
  };
  for (const auto& [count, header, colour, textStart] : cases) {
    SCOPED_TRACE(count);
    // The player holds count - 1 stations; the liberation makes it count.
    std::vector<int32_t> stations = StationList();
    int held = 0;
    for (int32_t s : stations) held += Friendly(s);
    for (int32_t s : stations) {
      if (held == count - 1) break;
      if (held > count - 1 && Friendly(s) && s != Global(gv::HomeStation).Real()) {
        On(s, iv::FactionIndex) = 1;
        --held;
      } else if (held < count - 1 && !Friendly(s) && On(s, iv::Stronghold).Real() < 0.5) {
        On(s, iv::FactionIndex) = Global(gv::PlayerFactionIndex);
        ++held;
      }
    }
    ASSERT_EQ(held, count - 1);
    const int32_t station = FirstHostile();
    ASSERT_NE(station, oNoone);
    for (CInstance* m : Live(oLiberationMessage)) Kill(m);
    Run(qsl_Script_LiberateStation, {station});
    ASSERT_EQ(Live(oLiberationMessage).size(), 1u);
    EXPECT_EQ(On(Live(oLiberationMessage)[0]->id, iv::UnlockHeader).Text(), header);
    EXPECT_EQ(On(Live(oLiberationMessage)[0]->id, iv::UnlockColour).Real(), colour);
    EXPECT_EQ(On(Live(oLiberationMessage)[0]->id, iv::UnlockText).Text().rfind(textStart, 0), 0u);
    EXPECT_EQ(Run(qsl_Script_StationsLiberated).Real(), count);
  }
}

// With the player aboard a station the liberation makes a special good due and restocks; aboard
// anything else it does not. Either way the character's accolades tell of it, and the station is
// named after the character's surname; the character is saved with its new accolade only aboard
// the station, where the save is made.
TEST_F(LiberatingTest, ALiberationWithThePlayerAboardAStationMakesASpecialGoodDue) {
  Generate(5);
  CInstance* player = Make(oPlayer);
  On(player->id, iv::Accolades) = "";
  On(player->id, iv::Surname) = "Vos";
  // A character the save can write: the file tells whether the liberation saved it.
  On(player->id, iv::Forename) = "Ada";
  On(player->id, iv::Name) = "Ada Vos";
  On(player->id, iv::Status) = "Active";
  On(player->id, iv::Save) = 1;
  On(player->id, iv::PersonalMissionState) = 3;
  On(player->id, iv::PersonalMission) = oNoone;
  On(player->id, iv::InventoryCount) = 0;
  On(player->id, iv::StashCount) = 0;
  for (int i = 0; i < 4; ++i) On(player->id, iv::Ammo)[i] = 0;
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  const std::string file = Run(qsl_Script_FilenameFromCharacterName, {"Ada Vos"}).Text();
  Global(gv::Player) = player->id;
  for (bool aboardStation : {false, true}) {
    SCOPED_TRACE(aboardStation);
    file_delete(file);
    CInstance* place = Make(oLootBox);
    On(place->id, iv::Station) = aboardStation ? 1 : 0;
    On(player->id, iv::Parent) = place->id;
    Global(gv::SpecialItemDue) = 0;
    const int32_t station = FirstHostile();
    ASSERT_NE(station, oNoone);
    const std::string name = On(station, iv::Name).Text();
    const Value faction = Run(qsl_Script_FactionObjectFromIndex, {On(station, iv::FactionIndex)});
    const std::string before = On(player->id, iv::Accolades).Text();
    Run(qsl_Script_LiberateStation, {station});
    EXPECT_EQ(Global(gv::SpecialItemDue).Real(), aboardStation ? 1 : 0);
    EXPECT_EQ(On(player->id, iv::Accolades).Text(),
              before + "Helped liberate " + name + " from " + On(faction, iv::DefiniteArticle).Text() +
                  On(faction, iv::Name).Text() + ".##");
    EXPECT_EQ(On(station, iv::Founder).Text(), "Vos");
    EXPECT_EQ(file_exists(file).Real(), aboardStation ? 1 : 0);
  }
  Global(gv::Player) = oNoone;
}

}  // namespace
