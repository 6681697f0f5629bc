// The player character's record and the queries about the character being played: creation with a
// name no saved character has, its first fields, destruction with everything it owns, and the
// answers while no character or a stale one is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "game/characters/person_fixture.h"
#include "platform/fs/fs.h"
#include "value/random.h"

using namespace game;

namespace {

// Creates player characters in a small prepared world and compares what creation, destruction and
// the player queries leave behind with fixed expectations. The constructor seeds the globals that
// creation draws on, each test then supplies the surname list, and only after that is a character
// made with NewPerson, because the name is settled during creation. Fields are read back through
// On with the instance's id, while depth and position come straight from the CInstance. Names
// already in use are represented by real files in the fixture's save area, and the queries find
// their character through the Player global.
class PlayerObjectTest : public PersonTest {
 protected:
  // One forename makes the first word of a name certain, leaving the surname as the only random
  // part. The depth of -55 and faction index of 2 reappear as expected values in the field tests,
  // so changing them here means changing those as well.
  PlayerObjectTest() {
    Global(gv::Forenames)[0] = "Ada";
    Global(gv::ForenameCount) = 1;
    Global(gv::PlayerDepth) = -55;
    Global(gv::PlayerFactionIndex) = 2;
    std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  }
  // Overwrites entries from index 0 and sets the count to match. Entries past the count stay in
  // place: after three names, a call with one leaves the old second and third words in the array,
  // and only the count of 1 excludes them.
  void Surnames(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) Global(gv::Surnames)[double(i)] = names[i];
    Global(gv::SurnameCount) = double(names.size());
  }
  // An empty character file of that name in the save area.
  void SaveFileFor(const std::string& name) {
    // The path comes from the game's own name-to-file script, so the test does not repeat that
    // rule and follows it if it changes.
    const std::string path = Run(qsl_Script_FilenameFromCharacterName, {name}).Text();
    Value handle = file_text_open_write(path);
    file_text_close(handle);
    // A fatal assertion inside a helper returns from the helper alone; the calling test records
    // the failure but carries on.
    ASSERT_TRUE(file_exists(path));
  }
};

TEST_F(PlayerObjectTest, ANewCharactersFields) {
  Surnames({"Lovelace"});
  // The surname list has to be filled before this call. With one forename, one surname and no
  // character file written by this test, the name can be checked as an exact text.
  CInstance* player = NewPerson(oPlayer, 100, 200);
  Value id = player->id;
  EXPECT_EQ(On(id, iv::Name).Text(), "Ada Lovelace");
  EXPECT_EQ(On(id, iv::Status).Text(), "Available");
  EXPECT_EQ(On(id, iv::Save).Real(), 0);
  EXPECT_EQ(On(id, iv::InventorySlots).Real(), 9);
  // The slot count is 9, yet the indices run from 0 through 9, so ten entries have to start out as
  // oNoone.
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(On(id, iv::Inventory)[i].Real(), oNoone) << i;
  const struct {
    InstanceSlot slot;
    double value;
  } reals[] = {
      {iv::BleedOutTime, 30},         {iv::SecondsUntilBleedOut, 30},   {iv::BleedOutTimeReduction, 6},
      {iv::SecondsBetweenBloodDrops, 0.2}, {iv::InitialSecondsOfOxygen, 60}, {iv::SecondsOfOxygenLeft, 60},
      {iv::KnockOutTime, 6},          {iv::Speed, 300},                 {iv::SeenAsThreat, 1},
      {iv::SecondsSinceSeen, 10},     {iv::CapturedByFactionIndex, -1}, {iv::FactionIndex, 2},
      {iv::LightningTimeRemaining, -1}, {iv::DoubleSwordTimeRemaining, -1}, {iv::DoubleSwordType, oNoone},
      {iv::PodMaxFuel, 100},          {iv::MyCursorSprite, 26},         {iv::Radius, 10},
      {iv::AimMode, -1},              {iv::PracticeDifficulty, -1},     {iv::DeathGUIProgress, -1},
      {iv::PrimaryItem, oNoone},      {iv::PersonalMission, oNoone},    {iv::TargetingClickRange, 500},
  };
  // The comparison is exact, even for 0.2. The slot number in the message identifies the failing
  // row, since the loop shares one line for the whole table.
  for (const auto& r : reals) EXPECT_EQ(On(id, r.slot).Real(), r.value) << "slot " << static_cast<int>(r.slot);
  for (int a = 0; a < 4; ++a) EXPECT_EQ(On(id, iv::Ammo)[a].Real(), 0);
  // Depth is a member of the instance itself and not a slot read through On; -55 is the value the
  // fixture put in PlayerDepth.
  EXPECT_EQ(player->depth, -55);
  // This is the requested state, NewState, and not State: right after creation the character has
  // asked to rest.
  EXPECT_EQ(On(id, iv::NewState).Text(), "Resting");
  // MyReticule holds an instance id, so the inner On fetches the id and the outer one reads that
  // instance's object index. The legs are checked the same way.
  EXPECT_EQ(On(On(id, iv::MyReticule), bv::object_index).Real(), oReticule);
  // Dressed at random, with legs.
  EXPECT_EQ(On(On(id, iv::MyLegs), bv::object_index).Real(), oLegs);
  EXPECT_EQ(Animation(id), "Casual_Idle1");
}

// Each case lists the names already saved and the name that must then be reachable. With "Ada
// Byron" saved, drawing Byron first gives a taken name, so a further word is added and King makes
// it "Ada Byron King".
TEST_F(PlayerObjectTest, TheSurnameGrowsWhileASavedCharacterHasTheName) {
  const struct {
    std::vector<std::string> saved;
    const char* name;
  } cases[] = {
      {{}, "Ada Byron"},
      {{"Ada Byron"}, "Ada Byron King"},
      {{"Ada Byron", "Ada Byron King"}, "Ada Byron King Noel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surnames({"Byron", "King", "Noel"});
    // Files from earlier cases are not removed, so the saved names pile up. That works because
    // each case's list contains the one before it; a new case with a shorter list would have to
    // come earlier.
    for (const std::string& s : c.saved) SaveFileFor(s);
    // The surnames are drawn at random: run until the draw order gives the expected words, which
    // it must within a few seeds.
    bool found = false;
    for (int seed = 1; seed < 400 && !found; ++seed) {
      // The seed is set right before creation, because the surname words are drawn while the
      // character is being made. Seeds 1 to 399 are tried, stopping at the first match.
      Random_SetSeed(seed);
      CInstance* player = NewPerson(oPlayer);
      const std::string name = On(player->id, iv::Name).Text();
      const std::string surname = On(player->id, iv::Surname).Text();
      // Holds for any seed, whichever words were drawn: the full name is the forename, a space and
      // the whole surname, however many words that has.
      EXPECT_EQ(name, "Ada " + surname);
      // No saved name is taken while a word may still be added.
      for (const std::string& s : c.saved) EXPECT_NE(name, s);
      found = name == c.name;
    }
    EXPECT_TRUE(found);
  }
  // Every candidate taken: the surname stops at six words.
  Surnames({"Same"});
  // The name starts at 8 characters and grows by 5, so names of 8, 13, 18, 23, 28, 33 and 38
  // characters are saved, which is one to seven words. The six-word name is therefore taken too,
  // and creation settles for it anyway instead of searching on.
  for (std::string name = "Ada Same"; name.size() < 40; name += " Same") SaveFileFor(name);
  CInstance* player = NewPerson(oPlayer);
  EXPECT_EQ(On(player->id, iv::Surname).Text(), "Same Same Same Same Same Same");
}

TEST_F(PlayerObjectTest, DestroyingACharacterTakesWhatItOwns) {
  Surnames({"Lovelace"});
  CInstance* player = NewPerson(oPlayer);
  Value id = player->id;
  // The ids of the reticule and the legs are copied out before the event runs, so the later checks
  // do not depend on reading fields of a destroyed character.
  Value reticule = On(id, iv::MyReticule);
  std::vector<Value> owned;
  for (int i = 0; i < 2; ++i) owned.push_back(Make(oEverything)->id);
  On(id, iv::Stash)[0] = owned[0];
  On(id, iv::Stash)[1] = owned[1];
  // The count goes with the two entries filled above; the stash array and its count are separate
  // fields and have to be kept in step by hand.
  On(id, iv::StashCount) = 2;
  Value legs = On(id, iv::MyLegs);
  ForgetCalls();
  // The event is run directly on the character, so what is gone afterwards was removed by its
  // handler.
  RunEvent(player, 1, 0);
  EXPECT_TRUE(Destroyed(reticule));
  EXPECT_TRUE(Destroyed(legs));
  EXPECT_TRUE(Destroyed(owned[0]));
  EXPECT_TRUE(Destroyed(owned[1]));
  // An available character with no one to rescue sends no one to the workshop.
  EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Workshop"));
}

TEST_F(PlayerObjectTest, TheQueriesAnswerNoneWithoutALiveCharacter) {
  Surnames({"Lovelace"});
  CInstance* player = NewPerson(oPlayer);
  CInstance* bridge = Make(oEverything);
  CInstance* ship = Make(oEverything);
  // Parent and Controlling name two different instances, so a query that read the wrong field
  // would return the wrong id and fail.
  On(player->id, iv::Parent) = ship->id;
  On(player->id, iv::Controlling) = bridge->id;
  On(player->id, iv::State) = "Free";
  // In the last row the character is alive but what it controls is not: both control queries
  // answer oNoone, while existence, parent and state are unaffected.
  const struct {
    const char* what;
    Value player;
    bool bridgeAlive;
    double exists, controlling, object, parent;
    const char* state;
  } cases[] = {
      {"played", player->id, true, 1, double(bridge->id), oEverything, double(ship->id), "Free"},
      {"none", oNoone, true, 0, oNoone, oNoone, oNoone, "None"},
      {"stale control", player->id, false, 1, oNoone, oNoone, double(ship->id), "Free"},
  };
  for (const auto& c : cases) {
    // Nothing brings the bridge back, so the row with the dead bridge has to stay last. The
    // character's Controlling field still holds the old id at that point, which is what makes it
    // stale.
    if (!c.bridgeAlive) Doom(bridge);
    Global(gv::Player) = c.player;
    EXPECT_EQ(Run(qsl_Script_PlayerExists).Real(), c.exists) << c.what;
    EXPECT_EQ(Run(qsl_Script_PlayerControlling).Real(), c.controlling) << c.what;
    // Answers with the kind of object and not the instance: oEverything for the bridge, where the
    // query before it gives the bridge's own id.
    EXPECT_EQ(Run(qsl_Script_PlayerControllingObject).Real(), c.object) << c.what;
    EXPECT_EQ(Run(qsl_Script_PlayerParent).Real(), c.parent) << c.what;
    EXPECT_EQ(Run(qsl_Script_PlayerState).Text(), c.state) << c.what;
  }
  // A character destroyed since: the global still names it, but it exists no more.
  Global(gv::Player) = player->id;
  Doom(player);
  EXPECT_EQ(Run(qsl_Script_PlayerExists).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_PlayerParent).Real(), oNoone);
}

// Every field of the character record with the value it holds right after creation, as the
// record's table gives it: each read as a number or a text, so a field left unset (no number at
// all) fails its row as much as one given the wrong figure.
TEST_F(PlayerObjectTest, EveryFieldOfTheRecordHoldsItsFirstValue) {
  Surnames({"Lovelace"});
  CInstance* player = NewPerson(oPlayer, 100, 200);
  Value id = player->id;
  // Adding a field to the record means adding a row here. Some rows repeat the shorter table of
  // the first test, so a changed starting value may need editing in both.
  const struct {
    InstanceSlot slot;
    double value;
  } numbers[] = {
      // Identity and roster.
      {iv::Save, 0}, {iv::IsChallengeCharacter, 0}, {iv::CharSelectable, 0}, {iv::CharExtra, 0},
      {iv::Highlighted, 0}, {iv::Resting, 1}, {iv::FactionIndex, 2}, {iv::MyStation, oNoone},
      {iv::CapturedByFactionIndex, -1}, {iv::OriginalOwner, -1}, {iv::LiberatingStation, oNoone},
      {iv::Money, 0}, {iv::MoneyFromEconomy, 0},
      // Career statistics.
      {iv::Kills, 0}, {iv::Knockouts, 0}, {iv::TimesInjured, 0}, {iv::MissionsCompleted, 0},
      {iv::MissionsTaken, 0}, {iv::ClausesTaken, 0}, {iv::ClausesCompleted, 0}, {iv::Alarms, 0},
      {iv::LivingWitnesses, 0}, {iv::AveragePay, 0}, {iv::EasyMissionsCompleted, 0},
      {iv::MediumMissionsCompleted, 0}, {iv::TotalLiberationProgress, 0},
      // Personal mission and pod.
      {iv::PersonalMission, oNoone}, {iv::PersonalMissionState, 0}, {iv::PersonalMissionCost, 0},
      {iv::PersonalMissionIntel, 0}, {iv::PodSaveState, 0}, {iv::SpecialPodType, 0},
      {iv::PodThrustColour, -1}, {iv::PodMaxFuel, 100},
      // Body.
      {iv::BleedOutTime, 30}, {iv::SecondsUntilBleedOut, 30}, {iv::BleedOutTimeReduction, 6},
      {iv::SecondsSinceLastBloodDrop, 0}, {iv::SecondsBetweenBloodDrops, 0.2},
      {iv::InitialSecondsOfOxygen, 60}, {iv::SecondsOfOxygenLeft, 60}, {iv::KnockOutTime, 6},
      {iv::WalkingSpeed, 90}, {iv::RunningSpeed, 300}, {iv::Speed, 300}, {iv::SeenAsThreat, 1},
      {iv::SecondsSinceSeen, 10}, {iv::Walking, 0}, {iv::DashDirection, -1},
      {iv::AirlockWeWereEjectedFrom, oNoone},
      // Items and inventory.
      {iv::InventorySlots, 9}, {iv::PrimaryItem, oNoone}, {iv::SecondaryItem, oNoone},
      {iv::LastPrimaryItem, oNoone}, {iv::LastSecondaryItem, oNoone}, {iv::EquippedItem, oNoone},
      {iv::CurrentlySelectedItem, oNoone}, {iv::CursorItem, oNoone}, {iv::ItemToDrawRangeFor, oNoone},
      {iv::SecondsToShowInventoryInfo, 0}, {iv::StashCount, 0}, {iv::InteractiveThings, 0},
      {iv::NearbyHandleCount, 0}, {iv::NearbyLootHandleCount, 0}, {iv::NearestLoot, oNoone},
      {iv::UseObject, oNoone}, {iv::ShowUsePrompt, 0}, {iv::AimMode, -1}, {iv::AimDistance, 0},
      {iv::AimDirection, -1}, {iv::AimCancel, 0}, {iv::SecondsUntilSwitchBackToPrimary, -1},
      {iv::ThrowMode, 0}, {iv::TargetingClickRange, 500}, {iv::SecondsUntilGlitchGrabberReady, 0},
      {iv::LightningTimeRemaining, -1}, {iv::DoubleSwordTimeRemaining, -1}, {iv::DoubleSwordType, oNoone},
      {iv::MyCursorSprite, 26}, {iv::Security, 0},
      // Signals and their latched states.
      {iv::SpeedSignal, 0}, {iv::SpeedState, 0}, {iv::ShieldSignal, 0}, {iv::StealthArcSignal, 0},
      {iv::StealthArcState, 0}, {iv::UsedItemSignal, 0}, {iv::UsedItemState, 0},
      {iv::CursorIsOverAnyInventoryButtonsSignal, 0}, {iv::CursorIsOverAnyInventoryButtonsState, 0},
      {iv::DestroyMe, 0}, {iv::RestartPracticeModeSignal, 0}, {iv::EndPracticeModeSignal, 0},
      {iv::ScriptedSignal, 0}, {iv::EndScriptedSignal, 0},
      // Practice mode.
      {iv::PracticeShip, oNoone}, {iv::PracticeTerminal, oNoone}, {iv::PracticeDifficulty, -1},
      // Screens and prompts.
      {iv::SecondsUnrecoverable, 0}, {iv::DeathGUIProgress, -1}, {iv::BrowsingShop, oNoone},
      {iv::SecondsInInventoryMode, 0}, {iv::InventoryScrollY, 0}, {iv::SecondItemSlotY, 0},
      {iv::NearbyItemsCount, 0}, {iv::CursorItemY, -1}, {iv::Margin, 0}, {iv::IconSize, 0},
      {iv::LootPromptShownFor, 0}, {iv::UsePromptShownFor, 0}, {iv::AnnotationAlpha, 0},
      {iv::AnnotationBoxHeight, -1}, {iv::AnnotationBoxWidth, -1}, {iv::ManualViewSizeToRestore, -1},
      {iv::JauntyViewRotationOffset, 0}, {iv::KeyboardDirectionsRotatedBy, 0},
  };
  for (const auto& n : numbers) {
    const Value v = On(id, n.slot);
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(n.slot);
    // Allows for rounding in the last few bits, unlike the exact comparison in the first test.
    EXPECT_DOUBLE_EQ(v.Real(), n.value) << "slot " << static_cast<int>(n.slot);
  }
  for (int i = 0; i <= 9; ++i) {
    // The indexed element is turned into a Value first so that its type can be asked.
    EXPECT_TRUE(Value(On(id, iv::Inventory)[i]).IsNumber()) << i;
    EXPECT_EQ(On(id, iv::Inventory)[i].Real(), oNoone) << i;
  }
  for (int a = 0; a < 4; ++a) {
    EXPECT_TRUE(Value(On(id, iv::Ammo)[a]).IsNumber()) << a;
    EXPECT_EQ(On(id, iv::Ammo)[a].Real(), 0) << a;
  }
  const struct {
    InstanceSlot slot;
    const char* text;
  } texts[] = {
      {iv::Status, "Available"}, {iv::Accolades, ""},
      {iv::CauseOfDeath, "Killed in mysterious - some might say glitchy - circumstances"},
      {iv::PersonalMissionRescueAgent, ""}, {iv::PodSkin, ""}, {iv::PrimaryAction, ""},
      {iv::SecondaryAction, ""}, {iv::PracticeScenarioName, ""}, {iv::PracticeOriginalPlayerName, ""},
      {iv::InventoryMode, ""}, {iv::LootTipText, ""}, {iv::UseTipText, ""},
  };
  for (const auto& t : texts) {
    const Value v = On(id, t.slot);
    // The type is checked as well as the text, so a field holding a number fails whatever its text
    // form would be.
    EXPECT_TRUE(v.IsString()) << "slot " << static_cast<int>(t.slot);
    EXPECT_EQ(v.Text(), t.text) << "slot " << static_cast<int>(t.slot);
  }
  // The reticule stands where the character was made.
  CInstance* reticule = Lookup(On(id, iv::MyReticule));
  // Stops the test on a null lookup, before the two reads below would follow the pointer.
  ASSERT_NE(reticule, nullptr);
  // The character was made at 100, 200; two different coordinates let a swap of x and y show up.
  EXPECT_EQ(reticule->x, 100);
  EXPECT_EQ(reticule->y, 200);
}

}  // namespace
