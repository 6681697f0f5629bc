// Personal missions: the price, affordability, the problem text by type, and the intel chance.
#include <cmath>
#include <set>
#include <string>

#include "missions_fixture.h"
#include "value/random.h"

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

using namespace game;

namespace {

class PersonalMissionTest : public MissionsTest {};

TEST_F(PersonalMissionTest, ThePriceByDifficulty) {
  MakeGalaxy(5);
  // The prices below are 160, 170, 180 and 190 times this multiplier, then 75 times it for
  // difficulty 6 and 200 times it for 7.
  Global(gv::CurrencyMultiplier) = 3;
  std::set<double> defaults;
  // Thirty seeds are enough for each default price to turn up. Comparing whole sets catches a
  // price that should not occur as well as one that is never drawn.
  for (int seed = 1; seed <= 30; ++seed) {
    Random_SetSeed(seed);
    Run(qsl_Script_SetupPersonalMissionFor, {player_->id});
    defaults.insert(On(player_->id, iv::PersonalMissionCost).Real());
    EXPECT_EQ(On(player_->id, iv::PersonalMissionState).Real(), 0);
  }
  EXPECT_EQ(defaults, (std::set<double>{480, 510, 540, 570}));
  // The third argument fixes the difficulty, so these prices are single values and need no seed.
  Run(qsl_Script_SetupPersonalMissionFor, {player_->id, oNoone, 6});
  EXPECT_EQ(On(player_->id, iv::PersonalMissionCost).Real(), 225);
  Run(qsl_Script_SetupPersonalMissionFor, {player_->id, oNoone, 7});
  EXPECT_EQ(On(player_->id, iv::PersonalMissionCost).Real(), 600);
  // Read after the last set-up, so this is the mission made for difficulty 7. It has to name the
  // player as its taker.
  Value mission = On(player_->id, iv::PersonalMission);
  EXPECT_EQ(On(mission, iv::IsPersonalMission).Real(), 1);
  EXPECT_EQ(On(mission, iv::MissionTaker), Value(player_->id));
}

TEST_F(PersonalMissionTest, MoneyEqualToThePriceIsEnough) {
  // One below, exactly at and one above the price, which pins the comparison to "at least".
  On(player_->id, iv::PersonalMissionCost) = 170;
  for (auto [money, can] : {std::pair<double, double>{169, 0}, {170, 1}, {171, 1}}) {
    On(player_->id, iv::Money) = money;
    EXPECT_EQ(Run(qsl_Script_PlayerCanAffordPersonalMission).Real(), can) << money;
  }
}

TEST_F(PersonalMissionTest, ProblemTextByType) {
  Value mission = Spawn(oMission)->id;
  Value faction = Make(oFactionOffworld)->id;
  On(faction, iv::Name) = "Offworld Security";
  On(mission, iv::EnemyFactionObject) = faction;
  On(mission, iv::Target) = "The Moreau Device";
  On(mission, iv::LovedOne) = "sister";
  const std::pair<const char*, const char*> cases[] = {
      {"Assassinate", "I have a score to settle with The Moreau Device. Can you help?"},
      {"Capture", "I have a score to settle with The Moreau Device. Can you help?"},
      {"Rescue", "Offworld Security took my sister, heard you can help."},
      {"Steal", "I want to steal the The Moreau Device. Can you help me steal the The Moreau Device?"},
      {"Hijack", ""},
      {"Practice", ""},
  };
  for (const auto& [type, text] : cases) {
    // A leftover "before" would show that the script skipped the field. This is how Hijack and
    // Practice prove that their text is actively emptied.
    On(mission, iv::ProblemDescription) = "before";
    On(mission, iv::Type) = type;
    Run(qsl_Script_SetProblemDescriptionForPersonalMission, {mission});
    EXPECT_EQ(On(mission, iv::ProblemDescription).Text(), text) << type;
  }
  // For a type it does not know, the script is expected to leave the text empty and to report the
  // type once on the script console.
  On(mission, iv::ProblemDescription) = "";
  On(mission, iv::Type) = "Smuggle";
  Run(qsl_Script_SetProblemDescriptionForPersonalMission, {mission});
  EXPECT_EQ(On(mission, iv::ProblemDescription).Text(), "");
  EXPECT_EQ(ScriptLinesWith("Personal mission type not recognised: Smuggle"), 1);
}

// A personal mission to rescue a character of one's own: a rescue always, the loved one a partner
// or kid of the same surname (a friend or partner of another) named after the character, who is the
// target, and the player is told they can play as them again.
TEST_F(PersonalMissionTest, RescuingOnesOwnCharacterNamesThemAndSaysTheyCanBePlayedAgain) {
  Value faction = Make(oFactionOffworld)->id;
  On(faction, iv::Name) = "Offworld Security";
  On(player_->id, iv::Surname) = "Reyes";
  CInstance* rescued = Make(oPlayer);
  On(rescued->id, iv::Name) = "Ada Reyes";
  // An owner of -1 marks the character as the player's own, which selects the "play as them again"
  // ending.
  On(rescued->id, iv::OriginalOwner) = -1;
  for (const char* surname : {"Reyes", "Okafor"}) {
    // Only the Surname field changes and the Name stays "Ada Reyes", so the relation has to come
    // from comparing surnames, not from reading the name.
    On(rescued->id, iv::Surname) = surname;
    const bool family = std::string(surname) == "Reyes";
    // The seed picks the relation and the wording, so several are tried and either allowed result
    // is accepted.
    for (int seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(std::string(surname) + " " + std::to_string(seed));
      Random_SetSeed(seed);
      CInstance* mission = Spawn(oMission);
      // The taker supplies the surname "Reyes" that the rescued character's is compared with.
      On(mission->id, iv::MissionTaker) = player_->id;
      On(mission->id, iv::EnemyFactionObject) = faction;
      On(mission->id, iv::EnemyFactionName) = "Offworld Security";
      Run(qsl_Script_GeneratePersonalMissionTargetAndDescription, {rescued->id}, mission);
      EXPECT_EQ(On(mission->id, iv::Type).Text(), "Rescue");
      EXPECT_EQ(On(mission->id, iv::Target).Text(), "Ada Reyes");
      const std::string loved = On(mission->id, iv::LovedOne).Text();
      // The relation is the part before the first space: "partner Ada Reyes" gives "partner".
      const std::string relation = loved.substr(0, loved.find(' '));
      if (family) {
        EXPECT_TRUE(relation == "partner" || relation == "kid") << loved;
      } else {
        EXPECT_TRUE(relation == "friend" || relation == "partner") << loved;
      }
      EXPECT_EQ(loved, relation + " Ada Reyes");
      const std::string description = On(mission->id, iv::Description).Text();
      const std::string told = " [You'll be able to play as them again]";
      // The same two wordings serve family and friends alike, and the ending follows either of
      // them.
      EXPECT_TRUE(description == "Rescue my " + loved + " from Offworld Security." + told ||
                  description == "Rescue my idiot " + loved + ", who got captured by Offworld Security." + told)
          << description;
    }
  }
}

// Rescuing a character shared by another player: the offer says the character is unlocked, with
// its owner's name when the workshop knows it (a name not known yet is asked for once and the
// default, empty, stands in: the character alone is named).
TEST_F(PersonalMissionTest, RescuingASharedCharacterUnlocksItWithItsOwnersNameWhenKnown) {
  Value faction = Make(oFactionOffworld)->id;
  On(faction, iv::Name) = "Offworld Security";
  CInstance* manager = Make(oSteamWorkshopManager);
  On(manager->id, iv::PersonaNameCache) = ds_map_create();
  On(manager->id, iv::PersonaNameQueue) = ds_queue_create();
  On(manager->id, iv::DefaultPersonaName) = "";
  // Only this owner's name is known in advance, so the two cases below take different paths
  // through the name lookup.
  ds_map_add(On(manager->id, iv::PersonaNameCache), "76561", "Bob");
  On(player_->id, iv::Surname) = "Reyes";
  CInstance* rescued = Make(oPlayer);
  On(rescued->id, iv::Name) = "Ada Okafor";
  On(rescued->id, iv::Surname) = "Okafor";
  const struct {
    const char* owner;
    std::string told;
  } cases[] = {{"76561", " [You'll unlock Bob's character Ada Okafor to play as]"},
               {"99999", " [You'll unlock Ada Okafor]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner);
    // An owner other than -1 makes the character a shared one, which changes the ending from "play
    // as them again" to "unlock".
    On(rescued->id, iv::OriginalOwner) = c.owner;
    // Both owners get the same seed, so the owner is the only input that differs between them.
    Random_SetSeed(3);
    CInstance* mission = Spawn(oMission);
    On(mission->id, iv::MissionTaker) = player_->id;
    On(mission->id, iv::EnemyFactionObject) = faction;
    On(mission->id, iv::EnemyFactionName) = "Offworld Security";
    Run(qsl_Script_GeneratePersonalMissionTargetAndDescription, {rescued->id}, mission);
    EXPECT_EQ(On(mission->id, iv::Target).Text(), "Ada Okafor");
    const std::string loved = On(mission->id, iv::LovedOne).Text();
    const std::string description = On(mission->id, iv::Description).Text();
    EXPECT_TRUE(description == "Rescue my " + loved + " from Offworld Security." + c.told ||
                description == "Rescue my idiot " + loved + ", who got captured by Offworld Security." + c.told)
        << description;
  }
  // The unknown owner was asked for, once.
  EXPECT_EQ(ds_queue_size(On(manager->id, iv::PersonaNameQueue)).Real(), 1);
  // The queue holds the unknown owner alone: a name already in the cache is not asked for again.
  EXPECT_EQ(ds_queue_head(On(manager->id, iv::PersonaNameQueue)).Text(), "99999");
}

// A personal mission for no one in particular, each type's offer text assembled from its words:
// the loved one, what the faction did (Offworld tortures, the others murder), the target, and a
// theft's motive with its pay; an "idiot" is never a husband, wife, boyfriend or girlfriend.
TEST_F(PersonalMissionTest, EachTypesOfferTextIsAssembledFromItsWords) {
  const std::set<std::string> loved = {"brother", "sister", "husband", "wife", "boyfriend", "girlfriend", "partner",
                                       "son", "daughter", "kid", "friend", "mum", "mom", "dad"};
  const std::set<std::string> partners = {"husband", "wife", "boyfriend", "girlfriend"};
  const std::set<std::string> reasons = {"keep my family safe", "pay off a debt", "retire"};
  std::set<std::string> types, lovedSeen, reasonsSeen;
  // Collects each loved one who was called an idiot, so the end of the test can check that the
  // word reaches all those it may be used for.
  std::set<std::string> idiots;
  int plainRescues = 0, rudeRescues = 0;  // of a loved one who may be called an idiot
  std::set<double> pays;
  for (int32_t object : {oFactionOffworld, oFactionFoundry}) {
    // The faction needs an instance, since its Name is read through the object.
    Make(object);
    const std::string name = object == oFactionOffworld ? "Offworld Security" : "Foundry";
    const std::string crime = object == oFactionOffworld ? "tortured" : "murdered";
    On(Value(object), iv::Name) = name;  // the faction's first instance, which the text reads
    // So many seeds are needed because the checks after the loops want each loved one, each
    // reason, both ends of the pay and a steady share of rude rescues.
    for (int seed = 1; seed <= 6000; ++seed) {
      SCOPED_TRACE(name + " " + std::to_string(seed));
      Random_SetSeed(seed);
      CInstance* mission = Spawn(oMission);
      On(mission->id, iv::MissionTaker) = player_->id;
      On(mission->id, iv::EnemyFactionObject) = object;  // the faction table holds the objects
      // This name carries its own "the", and the rescue text uses it as it stands. The earlier
      // tests set it without one and expect "from Offworld Security".
      On(mission->id, iv::EnemyFactionName) = "the " + name;
      // A pay that no outcome allows: a theft has to replace it with its own amount and the other
      // types have to set it to 0, so a script that left it alone would fail either way.
      On(mission->id, iv::Pay) = 55;
      Run(qsl_Script_GeneratePersonalMissionTargetAndDescription, {oNoone}, mission);
      const std::string type = On(mission->id, iv::Type).Text();
      const std::string one = On(mission->id, iv::LovedOne).Text();
      const std::string target = On(mission->id, iv::Target).Text();
      const std::string text = On(mission->id, iv::Description).Text();
      types.insert(type);
      EXPECT_EQ(loved.count(one), 1u) << one;
      lovedSeen.insert(one);
      EXPECT_FALSE(target.empty());
      if (type == "Assassinate") {
        EXPECT_EQ(text, "Kill the " + name + " officer who " + crime + " my " + one + ".");
      } else if (type == "Capture") {
        EXPECT_EQ(text, "Bring in the " + name + " officer who " + crime + " my " + one + ".");
      } else if (type == "Rescue") {
        const std::string plain = "Rescue my " + one + " from the " + name + ".";
        const std::string rude = "Rescue my idiot " + one + ", who got captured by the " + name + ".";
        EXPECT_TRUE(text == plain || text == rude) << text;
        // Rescues of a husband, wife, boyfriend or girlfriend are left out of both counts. They
        // can never be rude, so counting them would pull the share below one in five.
        if (partners.count(one) == 0) (text == rude ? rudeRescues : plainRescues) += 1;
        if (text == rude) {
          idiots.insert(one);
          EXPECT_EQ(partners.count(one), 0u) << one;
        }
      } else {
        // Any type beyond the four ends the test here, since the checks below only make sense for
        // a theft.
        ASSERT_EQ(type, "Steal");
        const std::string motive = On(mission->id, iv::Motive).Text();
        const std::string lead = " to make enough money to ";
        // rfind from position 0 only matches at the start, so this asks whether the motive begins
        // with the lead. It has to hold before the lead is cut off below. The lead's opening space
        // joins the motive to the target in the offer.
        ASSERT_EQ(motive.rfind(lead, 0), 0u) << motive;
        const std::string reason = motive.substr(lead.size());
        EXPECT_TRUE(reasons.count(reason) == 1 || reason == "pay off my " + one + "'s debt") << reason;
        // The debt reason names the loved one and so comes in many forms. They are stored under
        // one label, which makes four reasons in all with the three fixed ones.
        reasonsSeen.insert(reasons.count(reason) ? reason : "a loved one's debt");
        EXPECT_EQ(text, "Steal the " + target + motive + ".");
        const double pay = On(mission->id, iv::Pay).Real();
        // Comparing with the floor makes sure the pay is a whole number.
        EXPECT_TRUE(pay >= 900 && pay <= 1500 && pay == std::floor(pay)) << pay;
        pays.insert(pay);
      }
      if (type != "Steal") {
        EXPECT_EQ(On(mission->id, iv::Pay).Real(), 0) << type;
      }
    }
  }
  EXPECT_EQ(types, (std::set<std::string>{"Assassinate", "Capture", "Rescue", "Steal"}));
  EXPECT_EQ(lovedSeen, loved);
  EXPECT_EQ(reasonsSeen.size(), 4u);
  // 14 loved ones less 4 partners leaves 10. The loop has ruled out partners, so an equal size
  // means that each of the others was called an idiot at least once.
  EXPECT_EQ(idiots.size(), loved.size() - partners.size());
  // One rescue in five is rude, over a couple of thousand of them.
  const double rude = static_cast<double>(rudeRescues) / (rudeRescues + plainRescues);
  // With 2000 rescues the share of one in five strays by about 0.009 as a standard deviation, so a
  // band of 0.03 either side leaves over three of them. Fewer seeds would need a wider band.
  EXPECT_GT(rude, 0.17);
  EXPECT_LT(rude, 0.23);
  // Both ends of the theft's pay come up.
  EXPECT_EQ(*pays.begin(), 900);
  // The set is sorted, so its first and last entries are the lowest and highest pay seen.
  EXPECT_EQ(*pays.rbegin(), 1500);
}

TEST_F(PersonalMissionTest, IntelIsNeverGivenTwiceInARow) {
  // A second computer shows that new intel resets the listings of both, not just of the one the
  // fixture made.
  CInstance* other = Make(oMissionComputer);
  int given = 0;
  for (int seed = 1; seed <= 60; ++seed) {
    Random_SetSeed(seed);
    // Taken before the script runs. The intel carries over from one seed to the next, which is
    // what makes two in a row possible to detect.
    const bool had = On(player_->id, iv::PersonalMissionIntel).Real() == 1;
    // Cleared each round, so a 1 afterwards can only come from this run.
    On(computer_->id, iv::ResetListings) = 0;
    On(other->id, iv::ResetListings) = 0;
    Run(qsl_Script_UpdatePersonalMissionIntelChance);
    const bool has = On(player_->id, iv::PersonalMissionIntel).Real() == 1;
    // After a round with intel the next one has to take it away, whatever the seed.
    if (had) {
      EXPECT_FALSE(has) << seed;
    }
    // The listings are reset when intel is given, and left alone both when none comes and when it
    // is taken away.
    EXPECT_EQ(On(computer_->id, iv::ResetListings).Real(), has ? 1 : 0) << seed;
    EXPECT_EQ(On(other->id, iv::ResetListings).Real(), has ? 1 : 0) << seed;
    given += has;
  }
  // Guards against a script that never gives intel, which would pass all the checks above. As it
  // cannot come twice in a row, 60 rounds allow 30 at most.
  EXPECT_GT(given, 5);
}

// Each of these scripts is expected to write one line to the script console that names it, and the
// test looks for nothing else.
TEST_F(PersonalMissionTest, UnusedScriptsOnlyReport) {
  Run(qsl_Script_RestorePersonalMissionFor);
  Run(qsl_Script_HasDifficultyType);
  EXPECT_EQ(ScriptLinesWith("RestorePersonalMissionFor is unused"), 1);
  EXPECT_EQ(ScriptLinesWith("HasDifficultyType is unused"), 1);
}

}  // namespace
