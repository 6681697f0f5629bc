// The living legends and retirement screens as the menu draws them: who is listed, leaving, and
// what confirming a retirement does with the item and the character.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "achievement_log.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/ui/ui_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "person_skeletons.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/items_scripts.h"

using namespace game;

namespace {

class LegendsScreensTest : public UiTest {
 protected:
  LegendsScreensTest() {
    // What a character's creation reads, as the start leaves it: its tables and name lists, the
    // people's skeletons, and the factions with the map of their art.
    RunStartTables();
    InstallPeopleNames();
    InstallPersonSkeletons();
    Global(gv::FactionSpriteMap) = ds_map_create();
    Run(qsl_Script_SetUpFactions);
    Global(gv::SaveFileExtension) = ".dat";
    Global(gv::DeveloperMode) = 0;
    Global(gv::SteamEnabled) = 0;
    Global(gv::UniqueItemCount) = 0;
    Global(gv::PersonalItemColour) = 987654;
    On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
    On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
    // The galaxy's station list, which saving a character reads for its personal mission: empty.
    On(galaxy_->id, iv::StationCount) = 0;
    std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
    player_ = Character("Ada Vos", "Active", "Saved three stations.");
    Global(gv::Player) = player_->id;
  }
  // A character made by its creation and given its hands, as a new character is, then named.
  CInstance* Character(const char* name, const char* status, const char* accolades) {
    CInstance* c = InstanceTable_Lookup(static_cast<int32_t>(instance_create(0, 0, oPlayer).Real()));
    Run(qsl_Script_AddToInventory, {instance_create(0, 0, oHands), c->id});
    On(c->id, iv::Name) = name;
    On(c->id, iv::Status) = status;
    On(c->id, iv::Accolades) = accolades;
    On(c->id, iv::Parent) = c->id;
    return c;
  }
  UiCreation creation_;
  bool Alive(CInstance* c) { return Run(qsl_Script_Exists, {c->id}).Real() > 0.5; }
  CInstance* player_;
};

TEST_F(LegendsScreensTest, OnlyRetiredCharactersOfNoteAreListedAndLeavingSendsThemAway) {
  CInstance* legend = Character("Bram Lin", "Retired", "Liberated Home.");
  CInstance* quiet = Character("Celi Vos", "Retired", "");
  CInstance* living = Character("Dora Lin", "Available", "Won a duel.");
  SetMenu(iv::Mode, "Legends");
  SetMenu(iv::LegendsScrollY, 0);
  SetMenu(iv::LegendsMaxScroll, 0);
  DrawGUI();
  EXPECT_TRUE(BoxShown("Ada Vos (You)"));
  EXPECT_TRUE(BoxShown("Saved three stations."));
  EXPECT_TRUE(BoxShown("LIVING LEGENDS"));
  EXPECT_TRUE(BoxShown("Bram Lin"));
  EXPECT_TRUE(BoxShown("Liberated Home."));
  EXPECT_FALSE(BoxShown("Celi Vos"));
  EXPECT_FALSE(BoxShown("Dora Lin"));
  ClickBox("Back");
  EXPECT_EQ(Menu(iv::Mode).Text(), "Game");
  EXPECT_FALSE(Alive(legend));
  EXPECT_FALSE(Alive(quiet));
  EXPECT_TRUE(Alive(living));
  EXPECT_TRUE(Alive(player_));
  EXPECT_EQ(Menu(iv::LegendsMaxScroll).Real(), 0);
}

TEST_F(LegendsScreensTest, ACharacterOfNoNoteReadsSoAndRetireOpensTheRetirementScreen) {
  On(player_->id, iv::Accolades) = "";
  SetMenu(iv::Mode, "Legends");
  DrawGUI();
  EXPECT_TRUE(BoxShown("You have achieved nothing of note."));
  ClickBox("Retire");
  EXPECT_EQ(Menu(iv::Mode).Text(), "Retirement");
  DrawGUI();
  EXPECT_TRUE(BoxShown("You will live a quiet life of getting shot much less often."));
  AchievementLog achievements(host_);
  // Confirming deletes a character of no note instead of retiring it.
  ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Galaxy 1/Characters/Ada Vos.dat", "saved"));
  ClickBox("Confirm");
  EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Galaxy 1/Characters/Ada Vos.dat"));
  EXPECT_FALSE(Alive(player_));
  EXPECT_TRUE(achievements.Raised().empty());
  EXPECT_EQ(Value(Global(gv::Player)).Real(), oNoone);  // and a new life starts: the life ended
}

TEST_F(LegendsScreensTest, ConfirmingNamesTheItemAndRetiresTheCharacter) {
  const struct {
    const char* typed;
    const char* name;
  } cases[] = {{"  Ada's Luck  ", "Ada's Luck"}, {"   ", "Wrench"}};
  // The workshop manager the retirement writes the item through, as the start makes it.
  Global(gv::SaveFileExtension) = ".dat";
  Global(gv::MaxRarity) = 4;
  Run(qsl_Object_oSteamWorkshopManager_Create_0, {}, Make(oSteamWorkshopManager));
  AchievementLog achievements(host_);
  int slot = 0;
  for (const auto& c : cases) {
    CInstance* ada = Character("Ada Vos", "Active", "Saved three stations.");
    Global(gv::Player) = ada->id;
    CInstance* wrench = Make(oWrench);
    On(wrench->id, iv::Name) = "Wrench";
    On(wrench->id, iv::BaseName) = "Wrench";
    On(wrench->id, iv::OriginalCharacter) = "";
    On(wrench->id, iv::TextColour) = 1;
    On(ada->id, iv::PrimaryItem) = wrench->id;
    SetMenu(iv::Mode, "Legends");
    Run(qsl_Script_StartRetirementMenu, {}, menu_);
    EXPECT_EQ(On(menu_->id, bv::keyboard_string).Text(), "Ada Vos's Wrench");
    DrawGUI();
    On(menu_->id, bv::keyboard_string) = c.typed;
    achievements.Forget();
    ClickBox("Confirm");
    EXPECT_EQ(On(wrench->id, iv::Name).Text(), c.name) << c.typed;  // an empty name keeps the item's
    EXPECT_EQ(On(wrench->id, iv::TextColour).Real(), 987654) << c.typed;
    EXPECT_EQ(On(wrench->id, iv::OriginalCharacter).Text(), "Ada Vos") << c.typed;
    EXPECT_EQ(On(ada->id, iv::Status).Text(), "Retired") << c.typed;
    const std::string file = "Workshop\\Items\\Item" + std::to_string(slot++) + ".dat";
    EXPECT_EQ(Run(qsl_Script_GetMetaDataFromItemFile, {file})[1].Text(), c.name) << c.typed;
    EXPECT_EQ(achievements.Raised(), std::vector<std::string>{"ACH_LEGEND"}) << c.typed;
  }
}

}  // namespace
