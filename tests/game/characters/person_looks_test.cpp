// Random looks over many seeds: the skins each sex may draw, the heads of each faction's row and
// type, the player's faction replacing its own row, and the helmets' shares.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/generated/characters_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "person_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class PersonLooksTest : public PersonTest {
 protected:
  // The faction table holds object indexes, as the game's faction set-up leaves it (the generation
  // host's holds the instances; each object has one, so reads through either agree).
  PersonLooksTest() {
    const int32_t objects[5] = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift};
    for (int f = 0; f < 5; ++f) Global(gv::Factions)[f] = objects[f];
  }
  std::string Head(const Value& type, const Value& faction) {
    return Run(qsl_Script_GetRandomHead, {type, faction}).Text();
  }
};

TEST_F(PersonLooksTest, EachFactionsRowByType) {
  // The player's faction is none of the four here (the independents), so each faction's own row
  // decides.
  Global(gv::PlayerFactionIndex) = 4;
  ASSERT_FALSE(Run(qsl_Script_PlayerFactionObject) == oFactionSovereign);
  const struct {
    int32_t faction;
    const char* type;
    std::set<std::string> heads;
  } cases[] = {
      {oFactionSovereign, "Female", {"HeadFemale_HairC_4", "HeadFemale_HairD_4"}},
      {oFactionSovereign, "Helmet", {"Head_HelmetC_3", "Head_HelmetD_1"}},
      {oFactionOffworld, "Female", {"Head_HelmetA_1"}},
      {oFactionOffworld, "Male", {"Head_HelmetC_1"}},
      {oFactionOffworld, "Anything", {"Head_HelmetD_3"}},
      {oFactionGlitchers, "Male", {"HeadMale_HairA_3", "HeadMale_HairA_4", "HeadMale_HairB_3", "HeadMale_HairC_4"}},
      {oFactionFoundry, "Helmet", {"Head_HelmetA_2", "Head_HelmetC_2", "Head_HelmetC_4"}},
      {77, "Male", {""}},  // no faction's row, not the player's
  };
  Random_SetSeed(11);
  for (const auto& c : cases) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Head(c.type, c.faction));
    EXPECT_EQ(seen, c.heads) << c.faction << " " << c.type;
  }
  // A type that is no text draws a helmet.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Head(3, oFactionFoundry).rfind("Head_Helmet", 0) == 0);
}

TEST_F(PersonLooksTest, ThePlayersFactionRowReplacesItsOwnAndHelmetD4IsRare) {
  Global(gv::PlayerFactionIndex) = 1;  // Foundry
  const Value players = Run(qsl_Script_PlayerFactionObject);
  ASSERT_TRUE(players == oFactionFoundry);
  Random_SetSeed(5);
  std::map<std::string, int> helmets;
  const int draws = 19600;
  for (int i = 0; i < draws; ++i) helmets[Head("Helmet", players)] += 1;
  EXPECT_EQ(helmets.size(), 14u);
  EXPECT_EQ(helmets.count("Head_HelmetB_1") + helmets.count("Head_HelmetB_2"), 0u);
  for (const auto& [name, n] : helmets) {
    const double expected = name == "Head_HelmetD_4" ? 1.0 / 196 : 15.0 / 196;
    EXPECT_NEAR(n / double(draws), expected, name == "Head_HelmetD_4" ? 0.003 : 0.008) << name;
  }
  std::set<std::string> women;
  for (int i = 0; i < 2000; ++i) women.insert(Head("Female", players));
  EXPECT_EQ(women.size(), 15u);
  EXPECT_EQ(women.count("HeadFemale_HairB_1"), 0u);
  std::set<std::string> men;
  for (int i = 0; i < 2000; ++i) men.insert(Head("Male", players));
  EXPECT_EQ(men.size(), 16u);
}

TEST_F(PersonLooksTest, RandomPeopleNeverWearTheFactionsSkins) {
  Global(gv::PlayerFactionIndex) = 0;
  const std::set<std::string> forbidden = {"Female_SkinD_1", "Male_SkinD_1", "Male_SkinD_2"};
  std::map<double, std::set<std::string>> skins;
  int helmets = 0, people = 0;
  for (int seed = 1; seed <= 300; ++seed) {
    Random_SetSeed(seed);
    CInstance* person = NewPerson(oPerson);
    Run(qsl_Script_RandomiseSkinAndHead, {}, person);
    const double female = On(person->id, iv::Female).Real();
    const std::string skin = On(person->id, iv::Skin).Text(), head = On(person->id, iv::Head).Text();
    EXPECT_EQ(forbidden.count(skin), 0u) << skin;
    EXPECT_EQ(skin.find("SkinC"), std::string::npos) << skin;
    EXPECT_EQ(skin.rfind(female == 1 ? "Female_" : "Male_", 0), 0u) << skin;
    if (head.rfind("Head_Helmet", 0) == 0) ++helmets;
    else EXPECT_EQ(head.rfind(female == 1 ? "HeadFemale_" : "HeadMale_", 0), 0u) << head;
    skins[female].insert(skin);
    EXPECT_EQ(SkinOf(person->id), skin);
    EXPECT_EQ(AttachmentOf(person->id, "HeadTop"), head + "/HeadTop");
    EXPECT_EQ(SkinOf(On(person->id, iv::MyLegs)), "Legs01");
    ++people;
  }
  EXPECT_EQ(skins[1].size(), 11u);
  EXPECT_EQ(skins[0].size(), 10u);
  EXPECT_NEAR(helmets / double(people), 1.0 / 3, 0.08);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
}

}  // namespace
