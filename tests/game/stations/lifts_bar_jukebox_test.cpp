// The dock lift, the residential lift, the jukebox and the bar: what each use does in every case
// (the dock lift's table: the tutorial's lock, the pod docked here, a pod elsewhere, on emergency
// fuel or none), their prompts, and the lifts drawn only while the interior shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/builtin_table.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/stations/fittings_fixture.h"
#include "game/pod/pod.h"

using namespace game;

namespace {

const char kLocked[] = "This is how you leave the station, but it's locked for this bit of the tutorial.";
const char kRemote[] = "No pod here.#There's an option on the pause menu to remote control it.";
const char kReplacement[] = "No pod here.#Replacement pods are available in our shops for weirdly reasonable prices!";

// Where the character's file lies in the test save area (no galaxy folder).
const char kCharacterFile[] = "Characters/Tessa Vale.dwc";

// Each file opened for writing, with whether the player's pod was leaving its station then: the
// real save opens the character's file, so this tells whether it was written before the undock.
struct Written {
  std::string path;
  double podLeaving;
};
std::vector<Written> g_written;
BuiltinFunction g_openWrite = nullptr;

void RecordingOpenWrite(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const Value pod = Global(gv::PlayerShip);
  const bool pod_made = pod.IsNumber() && !(pod == oNoone);
  g_written.push_back({argc > 0 ? Value(args[0]).Text() : "", pod_made ? On(pod, iv::LeavingStation).Real() : -1});
  g_openWrite(r, self, other, argc, args);
}

class LiftsTest : public FittingsTest {
 protected:
  LiftsTest() {
    Global(gv::StationLiftRoofDepth) = -31;
    Global(gv::LootDepth) = -12;
    tutorial_ = Make(oTutorial);
    On(tutorial_->id, iv::State) = 0;
    // No parked stations and no saved characters for the legends' roster scan.
    On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
    On(galaxy_->id, iv::GalaxyFolder) = "";
    Global(gv::SaveFileExtension) = ".dwc";
    // The character played runs its own creation, named from one-name lists, so that it carries
    // what the real save writes its file from (ammunition, inventory, statistics, pod fields). Its
    // personal mission is over, so a save neither keeps nor reloads one.
    Global(gv::Forenames)[0] = "Tessa";
    Global(gv::ForenameCount) = 1;
    Global(gv::Surnames)[0] = "Vale";
    Global(gv::SurnameCount) = 1;
    RunEvent(player_, 0, 0);
    // Its creation leaves it on no ship: it stands aboard the building again, where the fixture
    // listed it.
    On(player_->id, iv::Parent) = building_->id;
    On(player_->id, iv::Fore) = 0;
    On(player_->id, iv::Starboard) = 0;
    On(player_->id, iv::Controlling) = oNoone;
    On(player_->id, iv::BrowsingShop) = oNoone;
    On(player_->id, iv::PersonalMissionState) = 3;
    host_.Errors().Clear();
    g_written.clear();
    g_openWrite = BuiltinTable_Entry(BuiltinTable_Find("file_text_open_write"))->body;
    BuiltinTable_ReplaceBody("file_text_open_write", RecordingOpenWrite);
  }
  ~LiftsTest() override {
    BuiltinTable_ReplaceBody("file_text_open_write", g_openWrite);
    g_written.clear();
  }
  std::string CharacterFile() const { return host_.SaveArea() + "/" + kCharacterFile; }
  // The pod in the given state (a station dock is state 2), its fuel reserve as given.
  CInstance* Pod(double state, double emergencyFuel) {
    CInstance* pod = Make(oPlayerShip, 1000, 1000);
    Run(qsl_Script_InitialiseVelocities, {}, pod);
    On(pod->id, iv::State) = state;
    On(pod->id, iv::EmergencyFuel) = emergencyFuel;
    On(pod->id, iv::LeavingStation) = 0;
    On(pod->id, iv::Parent) = station_->id;
    On(pod->id, iv::Name) = "Pod";
    On(pod->id, iv::ThrustColour) = 0xFF8000;  // a saved character's file keeps its pod's flame colour
    On(station_->id, iv::Name) = "Vance Hub";
    Global(gv::PlayerShip) = pod->id;
    return pod;
  }
  void ExpectHandle(CInstance* thing, const char* title, const char* prompt, double radius) {
    const Value handle = On(thing->id, iv::UseHandle);
    ASSERT_TRUE(Run(qsl_Script_Exists, {handle}).Real() > 0.5) << title;
    EXPECT_EQ(On(handle, iv::InteriorTip).Text(), title);
    EXPECT_EQ(On(handle, iv::ExteriorTip).Text(), "");
    EXPECT_EQ(On(handle, iv::UseTip).Text(), prompt);
    EXPECT_EQ(On(handle, iv::Interactive).Real(), 1) << title;
    EXPECT_EQ(On(handle, iv::Radius).Real(), radius) << title;
    EXPECT_EQ(On(handle, iv::CursorSprite).Real(), sCursorUse) << title;
  }
  CInstance* tutorial_;
};

TEST_F(LiftsTest, EachFittingHasItsPromptDepthAndScale) {
  CInstance* dock = Fitting(oStationDockLift);
  ExpectHandle(dock, "Elevator to docking bay", "Return to pod", 92);
  EXPECT_EQ(dock->depth, -31);
  EXPECT_FLOAT_EQ(dock->image_xscale, 0.5f);
  CInstance* residential = Fitting(oStationResidentialLift);
  ExpectHandle(residential, "Legends and Retirement", "Legends and Retirement", 92);
  EXPECT_EQ(On(residential->id, iv::Name).Text(), "Legends and Retirement");
  EXPECT_EQ(residential->depth, -31);
  EXPECT_FLOAT_EQ(residential->image_yscale, 0.5f);
  CInstance* jukebox = Fitting(oJukebox);
  ExpectHandle(jukebox, "Music", "Change Music", 32);
  EXPECT_EQ(On(jukebox->id, iv::Name).Text(), "Music");
  EXPECT_EQ(jukebox->depth, -12);
  EXPECT_FLOAT_EQ(jukebox->image_xscale, 0.5f);
  // The bar keeps the depth and scale it was made with.
  CInstance* bar = Make(oStationBar);
  bar->depth = 7;
  RunEvent(bar, 0, 0);
  ExpectHandle(bar, "Change Character", "Change Character", 128);
  EXPECT_EQ(bar->depth, 7);
  EXPECT_FLOAT_EQ(bar->image_xscale, 1.0f);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Every case of the dock lift. Without a pod docked here nothing changes but the message, shown
// 8 seconds; the tutorial's lock holds until its step 40 and shows for 5.
TEST_F(LiftsTest, TheDockLiftTakesThePlayerToThePodDockedHereOrSaysWhyNot) {
  const struct {
    const char* name;
    bool tutorial;
    double tutorialState;
    int pod;  // -1 none, else its state
    double emergencyFuel;
    const char* message;
    double seconds;
    bool leaves;
  } cases[] = {
      {"locked at step 39", true, 39, kPodStationDocked, 0, kLocked, 5, false},
      {"unlocked at step 40", true, 40, kPodStationDocked, 0, "", 0, true},
      {"docked here", false, 0, kPodStationDocked, 0, "", 0, true},
      {"docked here on reserve", false, 0, kPodStationDocked, 1, "", 0, true},
      {"flying elsewhere", false, 0, kPodFlying, 0, kRemote, 8, false},
      {"docked with a ship", false, 0, kPodDocked, 0, kRemote, 8, false},
      {"elsewhere on reserve", false, 0, kPodFlying, 1, kReplacement, 8, false},
      {"no pod", false, 0, -1, 0, kReplacement, 8, false},
      {"no pod in the tutorial at 40", true, 40, -1, 0, kReplacement, 8, false},
  };
  for (const auto& c : cases) {
    CInstance* lift = Fitting(oStationDockLift);
    On(tutorial_->id, iv::State) = c.tutorialState;
    CInstance* pod = c.pod < 0 ? nullptr : Pod(c.pod, c.emergencyFuel);
    if (!pod) Global(gv::PlayerShip) = oNoone;
    On(menu_->id, iv::UpdateText) = "";
    On(menu_->id, iv::SecondsToShowUpdateFor) = 0;
    On(player_->id, iv::Controlling) = oNoone;
    // An active character is saved (its file named on it) when the lift takes it to the pod.
    On(player_->id, iv::Status) = "Active";
    On(player_->id, iv::Save) = 1;
    On(player_->id, iv::CharacterFilename) = "";
    std::filesystem::remove(CharacterFile());
    g_written.clear();
    Use(lift);
    EXPECT_EQ(Update(), c.message) << c.name;
    EXPECT_EQ(UpdateSeconds(), c.seconds) << c.name;
    // Taken to the pod, the character's file is written once, while the pod still lies docked.
    EXPECT_EQ(!(On(player_->id, iv::CharacterFilename) == ""), c.leaves) << c.name;
    EXPECT_EQ(std::filesystem::exists(CharacterFile()), c.leaves) << c.name;
    ASSERT_EQ(g_written.size(), c.leaves ? 1u : 0u) << c.name;
    if (c.leaves) {
      EXPECT_EQ(g_written[0].path, "Characters\\Tessa Vale.dwc") << c.name;
      EXPECT_EQ(g_written[0].podLeaving, 0) << c.name << ": saved after the pod began to undock";
      EXPECT_EQ(On(player_->id, iv::Save).Real(), 0) << c.name;
      EXPECT_EQ(On(pod->id, iv::LeavingStation).Real(), 1) << c.name;
      EXPECT_EQ(On(player_->id, iv::Controlling).Real(), pod->id) << c.name;
    } else {
      if (pod) {
        EXPECT_EQ(On(pod->id, iv::LeavingStation).Real(), 0) << c.name;
      }
      EXPECT_EQ(On(player_->id, iv::Controlling).Real(), oNoone) << c.name;
    }
    EXPECT_EQ(On(lift->id, iv::Activate).Real(), 0) << c.name;
  }
  EXPECT_TRUE(host_.Errors().Empty()) << (host_.Errors().Empty() ? "" : host_.Errors().Reports()[0]);
}

TEST_F(LiftsTest, TheDockLiftDoesNothingUntilUsed) {
  CInstance* lift = Fitting(oStationDockLift);
  CInstance* pod = Pod(kPodStationDocked, 0);
  On(player_->id, iv::Status) = "Active";
  On(player_->id, iv::Save) = 1;
  Step(lift);
  EXPECT_EQ(On(pod->id, iv::LeavingStation).Real(), 0);
  // Nothing is saved: no file is written and the character keeps its save pending.
  EXPECT_TRUE(g_written.empty());
  EXPECT_FALSE(std::filesystem::exists(CharacterFile()));
  EXPECT_EQ(On(player_->id, iv::Save).Real(), 1);
  EXPECT_EQ(Update(), "");
}

TEST_F(LiftsTest, TheResidentialLiftOpensTheLegendsOutsideTheTutorial) {
  CInstance* lift = Fitting(oStationResidentialLift);
  On(tutorial_->id, iv::State) = kTutorialAboardStep;
  Use(lift);
  EXPECT_EQ(Update(), "This is where you'd normally go to retire a character, but it's disabled for the tutorial.");
  EXPECT_EQ(UpdateSeconds(), 5);
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Game");
  On(tutorial_->id, iv::State) = 0;
  Step(lift);
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Game");
  Use(lift);
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Legends");
  EXPECT_EQ(On(lift->id, iv::Activate).Real(), 0);
}

// Drawn with the building's turn at the lift roof's depth, only while the interior shows; the
// handle works either way.
TEST_F(LiftsTest, ALiftIsDrawnOnlyWhileTheInteriorShows) {
  for (int32_t object : {oStationDockLift, oStationResidentialLift}) {
    CInstance* lift = Fitting(object);
    lift->depth = 5;
    On(building_->id, iv::MyImageAngle) = 37;
    On(building_->id, iv::InteriorRevealed) = 1;
    drawnSelves.clear();
    RunEvent(lift, 8, 0);
    ASSERT_EQ(drawnSelves.size(), 1u) << object;
    EXPECT_EQ(drawnSelves[0].id, lift->id);
    EXPECT_FLOAT_EQ(drawnSelves[0].angle, 37);
    EXPECT_EQ(drawnSelves[0].depth, -31);
    On(building_->id, iv::InteriorRevealed) = 0;
    drawnSelves.clear();
    RunEvent(lift, 8, 0);
    EXPECT_TRUE(drawnSelves.empty()) << object;
  }
  // Hidden, the residential lift's handle still opens the legends.
  CInstance* lift = Fitting(oStationResidentialLift);
  Use(lift);
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Legends");
}

TEST_F(LiftsTest, TheJukeboxAsksForARandomTrackFirstThenTheNext) {
  CInstance* music = Make(oMusic);
  On(music->id, iv::PlaylistIndex) = 3;
  On(music->id, iv::ChangeTrackSignal) = 0;
  CInstance* jukebox = Fitting(oJukebox);
  EXPECT_EQ(On(music->id, iv::PlaylistIndex).Real(), -1);
  Step(jukebox);
  EXPECT_EQ(On(music->id, iv::ChangeTrackSignal).Real(), 0);
  Use(jukebox);
  EXPECT_EQ(On(music->id, iv::ChangeTrackSignal).Real(), 1);
  EXPECT_EQ(On(jukebox->id, iv::Activate).Real(), 0);
}

TEST_F(LiftsTest, TheBarStartsANewLife) {
  CInstance* bar = Fitting(oStationBar);
  // A new life ends the one played: the character is no longer the player.
  Step(bar);
  EXPECT_EQ(Global(gv::Player).Real(), player_->id);
  Use(bar);
  EXPECT_EQ(Global(gv::Player).Real(), oNoone);
  // The station the character stood on is where the next life is chosen: it is in range and the
  // character played is offered again among the choices.
  EXPECT_EQ(On(station_->id, iv::InRange).Real(), 1);
  EXPECT_EQ(On(player_->id, iv::CharSelectable).Real(), 1);
  EXPECT_EQ(On(bar->id, iv::Activate).Real(), 0);
  EXPECT_TRUE(host_.Errors().Empty()) << (host_.Errors().Empty() ? "" : host_.Errors().Reports()[0]);
  const Value handle = On(bar->id, iv::UseHandle);
  Destroy(bar);
  EXPECT_FALSE(Run(qsl_Script_Exists, {handle}).Real() > 0.5);
}

TEST_F(LiftsTest, DestroyingAFittingTakesItsHandle) {
  for (int32_t object : {oStationDockLift, oStationResidentialLift, oJukebox}) {
    CInstance* thing = Fitting(object);
    const Value handle = On(thing->id, iv::UseHandle);
    ASSERT_TRUE(Run(qsl_Script_Exists, {handle}).Real() > 0.5) << object;
    Destroy(thing);
    EXPECT_FALSE(Run(qsl_Script_Exists, {handle}).Real() > 0.5) << object;
  }
}

}  // namespace
