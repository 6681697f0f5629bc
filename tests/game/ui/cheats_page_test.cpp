// The developers' page: its rows in order, the god-mode and surface-rate switches, a ship spawned
// beside the camera, every ship but the player's destroyed, and a faction's stations liberated
// but the one with the lowest index.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "object/instance.h"
#include "galaxy_save_fixture.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "menu_page_clicks.h"
#include "shipgen_fixture.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class CheatsPageTest : public UiTest {
 protected:
  CheatsPageTest() {
    Global(gv::DeveloperMode) = 1;
    Global(gv::ModulesDrawnToSurfacePerFrame) = 1;
    Global(gv::LowerModulesDrawnToSurfaceRate) = 0.2;
    Global(gv::ParticleTrails) = 1;
    SetMenu(iv::Mode, "Cheats");
    const int32_t factions[] = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign};
    for (int f = 0; f < 4; ++f) On(Make(factions[f])->id, iv::FactionIndex) = f;
  }
};

TEST_F(CheatsPageTest, ThePageListsItsRowsInOrder) {
  DrawGUI();
  const std::vector<std::string> expected = {
      "God mode: off", "Spawn Foundry Ship", "Spawn Offworld Ship", "Spawn Sovereign Ship", "Spawn Glitchers Ship",
      "Destroy all ships", "Unlock everything", "Liberate All but one Foundry Stations",
      "Liberate All but one Sovereign Stations", "Liberate All but one Glitchers Stations",
      "Liberate All but one Offworld Stations", "Surface draw rate: 1", "God mode: off", "Particle Trails", "Back"};
  EXPECT_EQ(BoxTexts(), expected);
}

TEST_F(CheatsPageTest, EitherGodModeSwitchFlipsTheOneFlagAndTheSecondShowsItAtOnce) {
  for (const char* row : {"first", "second"}) {
    SCOPED_TRACE(row);
    Global(gv::GodMode) = 1;
    DrawGUI();
    // Both switches read "God mode: on"; the click goes to the one asked for.
    std::vector<std::pair<double, double>> at;
    for (const HostCall& c : host_.Calls("draw_text_ext"))
      if (c.args.at(2) == "God mode: on") at.push_back({std::stod(c.args.at(0)), std::stod(c.args.at(1))});
    ASSERT_EQ(at.size(), 2u);
    const auto [x, y] = std::string(row) == "first" ? at[0] : at[1];
    ClickAt(x, y);
    DrawGUI();
    EXPECT_EQ(Value(Global(gv::GodMode)).Real(), 0);
    std::vector<std::string> texts = BoxTexts();
    // In the frame of a click on the first, the second already shows the new state.
    if (std::string(row) == "first") { EXPECT_EQ(texts.at(12), "God mode: off"); }
    DrawGUI();
    EXPECT_EQ(BoxTexts().at(0), "God mode: off");
    EXPECT_EQ(BoxTexts().at(12), "God mode: off");
  }
}

TEST_F(CheatsPageTest, TheSurfaceRateSwitchOffersTheLowerRateAndComesBack) {
  DrawGUI();
  EXPECT_TRUE(BoxShown("Surface draw rate: 1"));
  ClickBox("Surface draw rate: 1");
  EXPECT_DOUBLE_EQ(Value(Global(gv::ModulesDrawnToSurfacePerFrame)).Real(), 0.2);
  DrawGUI();
  EXPECT_TRUE(BoxShown("Surface draw rate: 0.20"));
  ClickBox("Surface draw rate: 0.20");
  EXPECT_EQ(Value(Global(gv::ModulesDrawnToSurfacePerFrame)).Real(), 1);
  ClickBox("Particle Trails");
  EXPECT_EQ(Value(Global(gv::ParticleTrails)).Real(), 0);
}

// The page is taller than the screen: its last rows fall below the back strip, and the surface-rate
// switch covers the strip, so the menu key is the way back.
TEST_F(CheatsPageTest, TheMenuKeyReturnsToThePauseMenuAndSavesTheOptions) {
  DrawGUI();
  host_.KeyDown(27);
  host_.StartInputStep();
  Run(qsl_Object_oControls_Step_1, {}, controls_);
  DrawGUI();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Menu");
  EXPECT_NE(ReadSaveFile("Options.txt"), "<missing>");
}

// "Destroy all ships" spares the ship the player is aboard, and only that one.
TEST_F(CheatsPageTest, DestroyingAllShipsSparesThePlayersShip) {
  for (bool aboard : {true, false}) {
    SCOPED_TRACE(aboard);
    std::vector<CInstance*> ships;
    for (int i = 0; i < 3; ++i) {
      ships.push_back(Make(oShip));
      On(ships.back()->id, iv::ModuleCount) = 0;
      On(ships.back()->id, iv::SectorCount) = 0;
    }
    RemakeStartSet(gv::DeactivatedInstances);
    CInstance* player = Make(oPlayer);
    On(player->id, iv::Parent) = aboard ? Value(ships[1]->id) : Value(oNoone);
    Global(gv::Player) = player->id;
    ClickBox("Destroy all ships");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ships[i]->IsLive(), aboard && i == 1) << i;
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    for (CInstance* s : ships)
      if (s->IsLive()) host_.Destroy(s);
  }
}

}  // namespace

// The liberation rows on a generated galaxy, where a liberation runs whole.
namespace {

class CheatsLiberationTest : public GalaxySaveTest {
 protected:
  CheatsLiberationTest() {
    Run(qsl_Script_SetupItemIndexAndNameArrays);
    Run(qsl_Script_SetDefaultLockStatusForTechnologies);
    Global(gv::Player) = oNoone;
    Make(oMissionComputer);
  }
};

TEST_F(CheatsLiberationTest, AllButTheLowestIndexedStationOfTheFactionAreLiberated) {
  Generate(5);
  MenuPageClicks page(host_);
  struct Row {
    int32_t faction;
    const char* label;
  } rows[] = {{oFactionSovereign, "Liberate All but one Sovereign Stations"},
              {oFactionFoundry, "Liberate All but one Foundry Stations"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const Value faction = On(row.faction, iv::FactionIndex);
    std::vector<int32_t> ofFaction, others;
    const int count = On(galaxy_->id, iv::StationCount).Int();
    for (int i = 0; i < count; ++i) {
      const int32_t s = Value(On(galaxy_->id, iv::Stations)[i]).Int();
      (On(s, iv::FactionIndex) == faction ? ofFaction : others).push_back(s);
    }
    ASSERT_GE(ofFaction.size(), 3u);
    std::vector<double> otherFactions;
    for (int32_t s : others) otherFactions.push_back(Value(On(s, iv::FactionIndex)).Real());

    ASSERT_TRUE(page.Click(qsl_Script_CheatsMenu, row.label));

    EXPECT_EQ(On(ofFaction[0], iv::FactionIndex).Real(), faction.Real());
    for (size_t k = 1; k < ofFaction.size(); ++k)
      EXPECT_EQ(On(ofFaction[k], iv::FactionIndex).Real(), Value(Global(gv::IndependentFactionIndex)).Real()) << k;
    for (size_t k = 0; k < others.size(); ++k) EXPECT_EQ(On(others[k], iv::FactionIndex).Real(), otherFactions[k]);
    // The next frame liberates nothing more: the row acts only in the frame of its click.
    page.Click(qsl_Script_CheatsMenu, "Unlock everything");
    EXPECT_EQ(On(ofFaction[0], iv::FactionIndex).Real(), faction.Real());
  }
}

// A spawned ship is generated whole at difficulty 3, 3000 units to the camera's right.
class CheatsSpawnTest : public ShipgenTest {};

TEST_F(CheatsSpawnTest, ASpawnedShipAppearsBesideTheCameraFullyGenerated) {
  Run(qsl_Script_InitialiseEnums);  // the kit table the guard kits are bought from
  Global(gv::PlayerFactionIndex) = 4;
  CInstance* camera = Make(oCamera, 1200, -700);
  On(camera->id, iv::Object) = oNoone;
  MenuPageClicks page(host_);
  const size_t before = LiveOf(oShip).size();
  ASSERT_TRUE(page.Click(qsl_Script_CheatsMenu, "Spawn Glitchers Ship"));
  const std::vector<CInstance*> ships = LiveOf(oShip);
  ASSERT_EQ(ships.size(), before + 1);
  const Value ship = ships.back()->id;
  EXPECT_EQ(On(ship, bv::x).Real(), 4200);
  EXPECT_EQ(On(ship, bv::y).Real(), -700);
  EXPECT_EQ(On(ship, iv::FactionIndex).Real(), Value(On(oFactionGlitchers, iv::FactionIndex)).Real());
  EXPECT_EQ(On(ship, iv::Difficulty).Real(), 3);
  EXPECT_GT(On(ship, iv::ModuleCount).Real(), 0);
  EXPECT_EQ(On(ship, iv::Generated).Real(), 1);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace
