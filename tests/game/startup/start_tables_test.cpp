// The enumeration tables and the constant tables the start script fills.
#include <gtest/gtest.h>

#include "game/startup/startup.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

// These tests fill the tables and then read chosen entries back through the globals. The
// enumerations come from a script that is run directly, while the constant tables are filled by
// plain functions, which RunTables wraps in a script's signature so that the host can run them.
// Expected numbers are written out here, so a deliberate change to a table needs the same change
// in this file.
class StartTablesTest : public GameTest {};

// Runs one of the start script's table steps inside a frame, as the start script does.
ScriptValue* RunTables(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
  Frame frame("StartTablesTest", self, other, 0, nullptr, __LINE__);
  // Gives the run a known economy before the steps, whatever the global held earlier.
  Global(gv::Economy) = 0;
  SetTuningConstants();
  SetDepthConstants();
  SetWordLists();
  SetItemTables();
  SetLoadingTips();
  return result;
}

TEST_F(StartTablesTest, Enumerations) {
  Run(qsl_Script_InitialiseEnums);
  EXPECT_EQ(Global(gv::DifficultyLevelNames)[kDifficultyAudacious].Text(), "Audacious");
  // Three levels share one name, so a level cannot be told from its name alone.
  for (int i : {5, 6, 7}) EXPECT_EQ(Global(gv::DifficultyLevelNames)[i].Text(), "Personal Mission");
  EXPECT_EQ(Global(gv::DifficultyLevelNames)[8].Text(), "Easy");
  EXPECT_EQ(Global(gv::DifficultyLevelNames)[9].Text(), "Hard");
  // The table is not simply the index: level 3 needs 3 stations, but level 4 needs 6.
  EXPECT_EQ(Global(gv::StationsNeededForDifficulty)[3].Real(), 3);
  EXPECT_EQ(Global(gv::StationsNeededForDifficulty)[4].Real(), 6);
  EXPECT_EQ(Global(gv::StationsNeededForMissionType)[5].Real(), 11);
  EXPECT_EQ(Global(gv::KitNames)[7].Text(), "Heat Sensor");
  EXPECT_EQ(Global(gv::KitNames)[kGuardKitArmour].Text(), "Armour");
  EXPECT_EQ(Global(gv::KitCosts)[8].Real(), 999);
  EXPECT_EQ(Global(gv::GuardRoleNames)[3].Text(), "");
  EXPECT_EQ(Run(qsl_Script_GuardRoleFromString, {""}).Real(), -1);
  EXPECT_EQ(Run(qsl_Script_GuardRoleFromString, {"Boss"}).Real(), 2);
  // The lookups answer -1 for a text they do not match, so a caller must check the result before
  // using it as an index.
  EXPECT_EQ(Run(qsl_Script_GuardRoleFromString, {"C"}).Real(), -1);
  EXPECT_EQ(Run(qsl_Script_GuardKitFromString, {"Death Glitch"}).Real(), 13);
  EXPECT_EQ(Run(qsl_Script_GuardKitFromString, {"Nothing"}).Real(), -1);
}

TEST_F(StartTablesTest, ConstantsDepthsAndWordLists) {
  const Value before = Run(qsl_Script_CreateSet);  // the tables' sets come from the same map pool
  host_.Run(RunTables, runner_, {});
  EXPECT_EQ(Global(gv::BigShipSpeedLimit).Real(), 21000);
  EXPECT_EQ(Global(gv::BigShipCruiseSpeed).Real(), 12000);
  EXPECT_EQ(Global(gv::PayForOneLiberation).Real(), 125);
  // The limits rise with rarity up to index 3, and index 4 shares its 200.
  const double rarityValues[] = {6, 20, 40, 200, 200};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(Global(gv::MaxValueForRarity)[r].Real(), rarityValues[r]);
  EXPECT_EQ(Global(gv::GreekLetterCount).Real(), 24);
  // Indexes start at 0, so 13 is the fourteenth of the 24 letters.
  EXPECT_EQ(Global(gv::GreekLetters)[13].Text(), "Ksi");
  EXPECT_EQ(Global(gv::AmmoSprites)[0].Real(), sAmmo3);
  // The ships' and icons' drawing surfaces (the ship drawing tests set their own).
  EXPECT_EQ(Global(gv::ShipSurfaceSize).Real(), 2048);
  EXPECT_EQ(Global(gv::ShipSurfaceCount).Real(), 16);
  EXPECT_EQ(Global(gv::ShipSurfaceModuleOffset).Real(), 0.5);
  EXPECT_EQ(Global(gv::IconSurfaceSize).Real(), 128);
  EXPECT_EQ(Global(gv::IconSurfaceCount).Real(), 16);
  EXPECT_EQ(Global(gv::MinModulesForSurface).Real(), 10);
  EXPECT_EQ(Global(gv::OffsetCount).Real(), 4);
  Value offsets = Global(gv::OffsetArray);
  // The two cells checked have opposite signs, so a lost minus would show in one of them.
  EXPECT_EQ(offsets.At(1, 1).Real(), -48);
  EXPECT_EQ(offsets.At(2, 0).Real(), 48);
  // The depths checked run from 0 for the galaxy surface down to -65 for the camera, with no two
  // alike. The player at -33, for example, lies between the ship floor at -16 and the airlock
  // exterior at -42. Some neighbours are only 1 apart, such as -51 and -52, which leaves no whole
  // number between them for a new layer.
  EXPECT_EQ(Global(gv::CameraDepth).Real(), -65);
  EXPECT_EQ(Global(gv::GalaxySurfaceDepth).Real(), 0);
  EXPECT_EQ(Global(gv::ShipFloorDepth).Real(), -16);
  EXPECT_EQ(Global(gv::PlayerDepth).Real(), -33);
  EXPECT_EQ(Global(gv::AirlockExteriorDepth).Real(), -42);
  EXPECT_EQ(Global(gv::PlayerShipDepth).Real(), -44);
  EXPECT_EQ(Global(gv::CrtEffectDepth).Real(), -51);
  EXPECT_EQ(Global(gv::ShipOverlayDepth).Real(), -52);
  EXPECT_EQ(Global(gv::MenuDepth).Real(), -59);
  EXPECT_EQ(Global(gv::DebugStuffDepth).Real(), -64);
  EXPECT_EQ(Global(gv::TipCount).Real(), 13);
  double tip = Global(gv::TipIndex).Real();
  // The index may be any of the 13 tips, so the test checks the range 0 to 12 and not one value.
  EXPECT_TRUE(tip >= 0 && tip <= 12);
  EXPECT_EQ(Global(gv::WorkshopChanceForRarity)[3].Real(), 0.25);
  // Kept until the end so that its place in the pool stays taken while the tables make their sets.
  Run(qsl_Script_DestroySet, {before});
}

}  // namespace
