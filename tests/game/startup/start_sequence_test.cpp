// The start script run whole through the game test host: the controllers in their order, the
// factions, the run-time globals, the name lists, the persistent state loaded in its order and
// the last line of the start in the log file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "activation_fixture.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "support/temp_folder.h"
#include "tools/packgame/manifest.h"

using game::Value;
using namespace game;

namespace start_sequence_test {

bool g_ShadersSupported = true;
bool g_OptionsLogToDisk = false;

void ShadersAreSupported(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  ScriptValue_SetReal(r, g_ShadersSupported ? 1 : 0);
}

// A saved galaxy of one friendly station founded by the Foundry, so the start loads it rather than
// generating one, and the new life starts on its seats.
const char kSavedGalaxy[] =
    "VersionNumber = 20170822\r\n\r\n<Galaxy>\r\nBackgroundVapourCloud = sNull\r\n\r\n"
    "<Station>\r\nName = Home\r\nx = 25000\r\ny = 25000\r\nFactionIndex = 4\r\nOriginalFactionIndex = 1\r\n\r\n";

const int32_t kControllers[] = {
    oCamera,           oMenu,           oTips,         oTutorial,           oControls,
    oCursor,           oLoopingSounds,  oMusic,        oTime,               oBlackBox,
    oAlertBars,        oShipSpawner,    oCameraFocus,  oGalaxy,             oShipSurfaceManager,
    oSlowMotionEffect, oSaturationEffect, oTeleportationEffect, oUnconsciousGreyscale, oCrtEffect,
    oGlintEffect,      oSteamWorkshopManager, oCollisionMask,
};

class StartSequenceTest : public GalaxyWorldTest {
 protected:
  StartSequenceTest() {
    // The room starts empty: the camera test's own controllers stay out of the way.
    for (CInstance* in : {time_, menu_, tips_, controls_, galaxy_, camera_}) in->deactivated = 1;
    g_ShadersSupported = true;
    g_OptionsLogToDisk = false;
    saved_ = BuiltinTable_Entry(BuiltinTable_Find("shaders_are_supported"))->body;
    BuiltinTable_ReplaceBody("shaders_are_supported", ShadersAreSupported);
    // The host's container holds no shaders: each of the screen effects' shaders compiled where
    // the device supports shaders.
    savedCompiled_ = BuiltinTable_Entry(BuiltinTable_Find("shader_is_compiled"))->body;
    BuiltinTable_ReplaceBody("shader_is_compiled", ShadersAreSupported);
    std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1");
    EXPECT_TRUE(WriteTestFile(host_.SaveArea() + "/Galaxy 1/Galaxy.txt", kSavedGalaxy));
    // The shipped default controls beside the program, as an installed game has them: without
    // them the start ends after making the controllers.
    const std::string here = __FILE__;
    manifest::Manifest shipped;
    std::string error;
    EXPECT_TRUE(manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &shipped, &error)) << error;
    EXPECT_TRUE(WriteTestFile(std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt",
                              manifest::DefaultControlsText(shipped)));
  }
  ~StartSequenceTest() override {
    BuiltinTable_ReplaceBody("shaders_are_supported", saved_);
    BuiltinTable_ReplaceBody("shader_is_compiled", savedCompiled_);
  }
  // The options file asks for shaders and, when the test says so, for logging to disk.
  void Start() {
    WriteTestFile(host_.SaveArea() + "/Options.txt",
                  std::string("ShadersEnabled = 1\r\n") + (g_OptionsLogToDisk ? "LogToDisk = 1\r\n" : ""));
    Run(qsl_Script_GameStart);
  }
  std::string Log() {
    std::ifstream in(host_.SaveArea() + "/Logs/Log.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string WorkingDirectory() { return On(runner_->id, bv::working_directory).Text(); }
  BuiltinFunction saved_ = nullptr;
  BuiltinFunction savedCompiled_ = nullptr;
};

TEST_F(StartSequenceTest, TheControllersAreMadeOnceEachInTheirOrderAfterTheDebugLog) {
  Start();
  ASSERT_EQ(InstancesOf(oDebug).size(), 1u);
  double previous = InstancesOf(oDebug)[0]->id;
  for (int32_t object : kControllers) {
    std::vector<CInstance*> made = InstancesOf(object);
    ASSERT_EQ(made.size(), 1u) << object;
    EXPECT_GT(made[0]->id, previous) << object;
    // A galaxy that stands puts its controller at its corner; the new life's character select
    // takes the camera to the home station's seats, and building that station's interior lays
    // the collision mask over the interior's art.
    if (object != oGalaxy && object != oCamera && object != oCollisionMask) {
      EXPECT_EQ(made[0]->x, 25000) << object;
      EXPECT_EQ(made[0]->y, 25000) << object;
    }
    previous = made[0]->id;
  }
  // The factions come after every controller, in index order.
  for (int32_t object : {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift}) {
    std::vector<CInstance*> made = InstancesOf(object);
    ASSERT_EQ(made.size(), 1u) << object;
    EXPECT_GT(made[0]->id, previous) << object;
    previous = made[0]->id;
  }
  EXPECT_EQ(Global(gv::FactionCount).Real(), 5);
}

TEST_F(StartSequenceTest, TheRunTimeGlobalsStartAsTheGameNeedsThem) {
  Start();
  EXPECT_EQ(Global(gv::SteamEnabled).Real(), 1);
  EXPECT_EQ(Global(gv::GalaxyVersion).Real(), 20170822);
  EXPECT_NEAR(Global(gv::Root2Over2).Real(), 0.70710678118654752, 1e-15);
  EXPECT_EQ(Global(gv::Player).Real(), oNoone);
  EXPECT_EQ(Global(gv::PlayerShip).Real(), oNoone);
  EXPECT_EQ(On(Global(gv::HomeStation), iv::Name).Text(), "Home");  // the saved galaxy's one friendly station
  EXPECT_EQ(Global(gv::PersonalMissionRescueAgent).Real(), oNoone);
  EXPECT_EQ(Global(gv::CurrentDefectorStation).Real(), oNoone);
  EXPECT_EQ(Global(gv::PausedMission).Real(), oNoone);
  EXPECT_EQ(Global(gv::PausedObjectiveInInventory).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_SetExists, {Global(gv::DeactivatedInstances)}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SetExists, {Global(gv::UnlockedAchievements)}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SetExists, {Global(gv::FactionSpriteMap)}).Real(), 1);
  EXPECT_EQ(Global(gv::SaveFileExtension).Text(), ".dat");
  EXPECT_EQ(Global(gv::HomeStationName).Text(), "Coldrock Haven");
  EXPECT_EQ(Global(gv::SpecialChallengeFolder).Text(), "Scenarios\\SpecialChallenges\\");
  EXPECT_EQ(Global(gv::NormalChallengeFolder).Text(), "Scenarios\\Challenges\\");
  EXPECT_EQ(Global(gv::StationOffsetScale).Real(), 0.625);
  EXPECT_EQ(Global(gv::CenterX).Real(), 25000);
  EXPECT_EQ(Global(gv::CenterY).Real(), 25000);
  EXPECT_EQ(Global(gv::TimeScale).Real(), 1);
  EXPECT_EQ(Global(gv::DialogData).Real(), -1);
  EXPECT_EQ(Global(gv::DialogHistory).Real(), -1);
  EXPECT_EQ(Global(gv::DialogHeader).Text(), "");
  EXPECT_EQ(Global(gv::EnableSharing).Real(), 1);
  EXPECT_EQ(Global(gv::ControlList).Real(), 0);
  EXPECT_EQ(Global(gv::TipCount).Real(), 13);
  const double tip = Global(gv::TipIndex).Real();
  EXPECT_GE(tip, 0);
  EXPECT_LE(tip, 12);
  EXPECT_EQ(Global(gv::ForenameCount).Real(), 0);  // no name lists beside the program
  EXPECT_EQ(Global(gv::SurnameCount).Real(), 0);
  // The galaxy controller got its defaults: sectors as wide as the screen's shape.
  CInstance* galaxy = InstancesOf(oGalaxy).at(0);
  EXPECT_EQ(On(galaxy->id, iv::SectorHeight).Real(), 1000000);
  EXPECT_NEAR(On(galaxy->id, iv::SectorWidth).Real(), 1000000.0 * View().wport / View().hport, 1e-6);
  EXPECT_EQ(On(galaxy->id, iv::ForceActivateNearbyGalaxyElements).Real(), 1);
  EXPECT_EQ(On(galaxy->id, iv::StationCount).Real(), 1);  // the saved galaxy's station joined the list
  // The saved galaxy has no picture beside it: the start takes one.
  EXPECT_EQ(On(galaxy->id, iv::ScreenshotStatus).Text(), "Preparing");
  EXPECT_EQ(On(galaxy->id, iv::GalaxyFolder).Text(), "Galaxy 1\\");
  EXPECT_EQ(On(galaxy->id, iv::BackgroundVapourCloud).Real(), sNull);
}

TEST_F(StartSequenceTest, TheNameListsAreReadLineByLine) {
  std::ofstream(WorkingDirectory() + "Forenames.txt") << "Ada\nBram\nCeli\n";
  std::ofstream(WorkingDirectory() + "Surnames.txt") << "Vos\n";
  Start();
  ASSERT_EQ(Global(gv::ForenameCount).Real(), 3);
  EXPECT_EQ(Global(gv::Forenames)[0].Text(), "Ada");
  EXPECT_EQ(Global(gv::Forenames)[2].Text(), "Celi");
  ASSERT_EQ(Global(gv::SurnameCount).Real(), 1);
  EXPECT_EQ(Global(gv::Surnames)[0].Text(), "Vos");
}

TEST_F(StartSequenceTest, PersistentStateIsLoadedInItsOrderAndTheGalaxyOnTheGalaxyController) {
  Global(gv::Difficulty) = 7;
  Start();
  // The gun sprite table is built before them.
  EXPECT_EQ(Run(qsl_Script_IsSpriteARifle, {sShotgun}).Real(), 1);
  // A new life begins last: the character select is open.
  EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Character Select");
  // The station seats were filled once the factions existed: the Foundry layout's Rerodo seat.
  EXPECT_EQ(Global(gv::StationCharacterSeats).Real(), 4);
  EXPECT_EQ(Value(Global(gv::VevereSeat)[On(oFactionFoundry, iv::FactionIndex)])[0].Real(), 1098);
  // The difficulty was reset and the rare shipment configured: the unique gun, carried for Foundry.
  EXPECT_EQ(Global(gv::Difficulty).Real(), 0);
  EXPECT_EQ(Global(gv::RareShipmentType).Real(), oEverythingGun);
  EXPECT_EQ(Global(gv::RareShipmentFactionIndex).Real(), On(oFactionFoundry, iv::FactionIndex).Real());
  // The item registry was built once and the galaxy's load set the lock status on it.
  EXPECT_EQ(Global(gv::ItemCount).Real(), 20);
  EXPECT_EQ(Global(gv::TraitCount).Real(), 77);
  EXPECT_EQ(Global(gv::UniqueItemCount).Real(), 3);
  EXPECT_EQ(Global(gv::ItemIndexesUnlocked)[2].Real(), 1);  // the gun
  EXPECT_EQ(Global(gv::ItemIndexesUnlocked)[0].Real(), 0);  // the bare hands
  // The interface's palette was set.
  EXPECT_EQ(Global(gv::FriendlyBlue).Real(), 0xFFB41E);
  // The version came first, the sprite table before the galaxy, and the galaxy was loaded on the
  // galaxy controller from the folder the options name, which the options then keep.
  EXPECT_EQ(Global(gv::PatchVersion).Text(), "2017.09.21.3");
  EXPECT_EQ(Global(gv::SpriteIndexCount).Real(), 16);
  CInstance* galaxy = InstancesOf(oGalaxy).at(0);
  EXPECT_EQ(On(galaxy->id, iv::GalaxyFilename).Text(), "Galaxy 1\\Galaxy.txt");
  EXPECT_NE(ReadTestFile(host_.SaveArea() + "/Options.txt").find("GalaxyFolder = Galaxy 1/"), std::string::npos);
}

TEST_F(StartSequenceTest, ShadersStayOnOnlyWhereTheyAreSupported) {
  struct Case {
    bool supported;
    double expected;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    g_ShadersSupported = c.supported;
    Run(qsl_Script_GameStart);
    EXPECT_EQ(Global(gv::ShadersEnabled).Real(), c.expected) << c.supported;
  }
}

TEST_F(StartSequenceTest, TheEndOfTheStartReachesTheLogWhenTheOptionsLogToDisk) {
  g_OptionsLogToDisk = true;
  Start();
  const std::string log = Log();
  EXPECT_EQ(log.rfind("=== Thermal Trace Version: ", 0), 0u) << log;
  EXPECT_NE(log.find("[SaveSystem] Initialization Complete"), std::string::npos) << log;
}

TEST_F(StartSequenceTest, WithoutLoggingTheLogHoldsItsHeaderAlone) {
  Start();
  const std::string log = Log();
  EXPECT_EQ(log.rfind("=== Thermal Trace Version: ", 0), 0u) << log;
  EXPECT_EQ(log.find("Initialization Complete"), std::string::npos) << log;
  EXPECT_EQ(Global(gv::LogToDisk).Real(), 0);
}

TEST_F(StartSequenceTest, TheRoomsCreationCodeRunsTheWholeStart) {
  Run(qsl_Room_rSpace_Create);
  EXPECT_EQ(InstancesOf(oCollisionMask).size(), 1u);
  EXPECT_EQ(Global(gv::FactionCount).Real(), 5);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace start_sequence_test
