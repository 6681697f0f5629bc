// Defection: starting a station's challenge from the liberation screen (refused during a mission,
// nothing but the home station moved when the file is gone), restarting it twice from a fresh copy,
// the remembered defection and its forgetting, and the defector's arrival at the mission ship.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "lives_fixture.h"

using namespace game;

namespace {

// Drives the station challenge scripts against a real challenge file and reads the results from
// the globals, the menu and the live characters. The constructor gives one hostile station a
// challenge filename and a defector id, and empties the three globals that remember a defection. A
// test that needs a defector calls WriteChallenge first, because the start script loads the
// character from that file. Starting moves HomeStation even when it is refused or the file is
// gone, while the player, the defectors and the remembered defection change only when a defector
// is loaded.
class DefectionTest : public LivesTest {
 protected:
  DefectionTest() {
    std::filesystem::create_directories(host_.SaveArea() + "/Scenarios/Challenges");
    hostile_ = stations_.at(1);  // a station of faction 1
    On(hostile_->id, iv::ChallengeFilename) = kFile;
    On(hostile_->id, iv::DefectorID) = "007";
    On(hostile_->id, iv::MyBuilding) = oNoone;
    Global(gv::CurrentDefectorStation) = oNoone;
    Global(gv::CurrentDefectorFilename) = "";
    Global(gv::CurrentDefectorID) = "";
    On(menu_->id, iv::Mode) = "Liberation";
  }
  // The challenge file: a plain character file holding its personal mission.
  void WriteChallenge(double podSaveState) {
    // The source character exists only to be written out. It and its missions are destroyed at the
    // end, so a defector or mission found later must have come from the file.
    CInstance* c = Character("Vex", "Orrin");
    GiveMission(c);
    SaveAs(c, kFile, 0);
    // Saved with no pod in play, the file says none; a fit pod is written as the game writes it.
    std::string bytes = Bytes(kFile);
    // The search text is 12 characters long, the same count the replace below takes out. A state
    // of 0 turns "PodState = 2" into "PodState = 0", and a state of 2 writes the same text back.
    const size_t at = bytes.find("PodState = 2");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 12, "PodState = " + std::to_string(static_cast<int>(podSaveState)));
    Put(kFile, bytes);
    Run(qsl_Script_DestroyContents, {c->id});
    for (CInstance* m : LiveOf(oMission)) Run(qsl_Script_DestroyContents, {m->id});
  }
  // Keeps the order in which LiveOf lists the characters; the restart test relies on it when it
  // takes the last entry as the newest defector.
  std::vector<CInstance*> Defectors() const {
    std::vector<CInstance*> out;
    for (CInstance* p : LiveOf(oPlayer))
      if (On(p->id, iv::IsChallengeCharacter).Real() == 1) out.push_back(p);
    return out;
  }
  bool Reloadable() { return Run(qsl_Script_IsDefectionReloadable).Real() == 1; }
  static constexpr const char* kFile = "Scenarios\\Challenges\\007.dat";
  CInstance* hostile_ = nullptr;
};

TEST_F(DefectionTest, TheRemembredDefectionNeedsAllThreeOfItsParts) {
  const struct {
    bool station;
    Value file, id;
    bool reloadable;
  } cases[] = {
      {false, "", "", false},  {true, "f.dat", "7", true}, {false, "f.dat", "7", false},
      {true, "", "7", false},  {true, "f.dat", "", false}, {true, Value(0), Value(7), true},  // not text: not empty
  };
  for (const auto& c : cases) {
    // With the station false the global holds oNoone, so the third row has a filename and an id
    // but is still not reloadable.
    Global(gv::CurrentDefectorStation) = c.station ? Value(hostile_->id) : Value(oNoone);
    Global(gv::CurrentDefectorFilename) = c.file;
    Global(gv::CurrentDefectorID) = c.id;
    EXPECT_EQ(Reloadable(), c.reloadable) << c.station << " " << c.file.Text() << " " << c.id.Text();
  }
  // The last row left all three parts set and reloadable, so the false below is the work of the
  // clearing.
  Run(qsl_Script_ClearDefection);
  EXPECT_FALSE(Reloadable());
  // One emptied part would already make the defection not reloadable, so each of the three is
  // checked by itself.
  EXPECT_EQ(Value(Global(gv::CurrentDefectorStation)).Real(), oNoone);
  EXPECT_EQ(Value(Global(gv::CurrentDefectorFilename)).Text(), "");
  EXPECT_EQ(Value(Global(gv::CurrentDefectorID)).Text(), "");
}

TEST_F(DefectionTest, DuringAMissionTheDefectionIsRefusedButHomeHasMoved) {
  // The file is there and loadable, which leaves the running mission as the only reason for the
  // refusal.
  WriteChallenge(0);
  CInstance* mission = Make(oMission);
  Global(gv::Mission) = mission->id;
  CInstance* player = Saved("Ada", "Vos", "Active", false);
  Global(gv::Player) = player->id;
  Run(qsl_Script_StartStationsChallengeFromLiberationMenu, {hostile_->id});
  EXPECT_EQ(Value(Global(gv::HomeStation)).Real(), hostile_->id);
  EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), "Finish or abort your mission before playing as a Defector.");
  // The fixture starts this at 5, so 4 shows that the script set the time along with its message.
  EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 4);
  EXPECT_EQ(Value(Global(gv::Player)).Real(), player->id);  // no life ended
  EXPECT_TRUE(Defectors().empty());
  EXPECT_FALSE(Reloadable());
}

TEST_F(DefectionTest, AMissingFileOnlyMovesHome) {
  // WriteChallenge is not called here, and the fixture leaves Mission at oNoone, so the start gets
  // past the mission check and fails on the file.
  CInstance* player = Saved("Ada", "Vos", "Active", false);
  Global(gv::Player) = player->id;
  Run(qsl_Script_StartStationsChallengeFromLiberationMenu, {hostile_->id});
  EXPECT_EQ(Value(Global(gv::HomeStation)).Real(), hostile_->id);
  EXPECT_EQ(Value(Global(gv::Player)).Real(), player->id);
  EXPECT_TRUE(Defectors().empty());
  EXPECT_FALSE(Reloadable());
}

TEST_F(DefectionTest, ADefectorArrivesInItsPodOrAdriftBesideTheMissionShip) {
  // State 0 is a fit pod and state 2 is no pod at all; the two arrive in different ways.
  for (double podState : {0.0, 2.0}) {
    SCOPED_TRACE(podState);
    WriteChallenge(podState);
    // A live mission here would refuse the start, as in the test of the refusal.
    Global(gv::Mission) = oNoone;
    // Set to 1 so that the 0 expected after the start shows a change.
    Global(gv::EncodeSaves) = 1;
    Run(qsl_Script_StartStationsChallengeFromLiberationMenu, {hostile_->id});
    const std::vector<CInstance*> defectors = Defectors();
    // Stops the test here when there is not exactly one defector, since the next line indexes the
    // list.
    ASSERT_EQ(defectors.size(), 1u);
    CInstance* d = defectors[0];
    EXPECT_EQ(Value(Global(gv::Player)).Real(), d->id);
    EXPECT_EQ(On(d->id, iv::Name).Text(), "Vex Orrin");
    EXPECT_EQ(On(d->id, iv::ChallengeStation).Real(), hostile_->id);
    EXPECT_EQ(On(d->id, iv::Status).Text(), "Active");
    EXPECT_EQ(On(d->id, iv::Save).Real(), 0);  // never written while in play
    EXPECT_EQ(On(d->id, iv::PersonalMissionState).Real(), 2);
    EXPECT_EQ(On(d->id, iv::Controlling).Real(), oNoone);
    EXPECT_EQ(On(d->id, iv::GettingUp).Real(), 1);
    EXPECT_EQ(Value(Global(gv::EncodeSaves)).Real(), 0);
    // The mission is read through the defector, then compared with the global: the loaded
    // character's own mission must be the one in play.
    const Value mission = On(d->id, iv::PersonalMission);
    ASSERT_EQ(Run(qsl_Script_Exists, {mission}).Real(), 1);
    EXPECT_EQ(Value(Global(gv::Mission)), mission);
    const Value ship = On(mission, iv::Ship);
    if (podState == 2) {
      EXPECT_TRUE(LiveOf(oPlayerShip).empty());
      EXPECT_EQ(On(d->id, iv::NewState).Text(), "Floating");
      // Without a pod the defector floats at a fixed offset from the mission ship: a ship at
      // (1000, 1000) puts it at (21000, 6000).
      EXPECT_NEAR(d->x, On(ship, bv::x).Real() + 20000, 0.5);
      EXPECT_NEAR(d->y, On(ship, bv::y).Real() + 5000, 0.5);
    } else {
      ASSERT_EQ(LiveOf(oPlayerShip).size(), 1u);
      // With a pod the defector comes docked, the pod's airlock paired with the first airlock of
      // the mission ship.
      EXPECT_EQ(On(Global(gv::PlayerShip), iv::MyAirlock), On(ship, iv::FirstAirlock));
    }
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), "You can restart this challenge from the main menu any time.");
    EXPECT_TRUE(Reloadable());
    EXPECT_EQ(Value(Global(gv::CurrentDefectorID)).Text(), "007");
    EXPECT_EQ(Value(Global(gv::CurrentDefectorFilename)).Text(), kFile);
    // Forgotten between passes, so that the second pass has to record the defection anew.
    Run(qsl_Script_ClearDefection);
    Run(qsl_Script_EndLife);
    // Ending a life removes the pod but leaves the character instance alive, so the characters are
    // destroyed here; otherwise the next pass would count two defectors.
    for (CInstance* p : LiveOf(oPlayer)) Run(qsl_Script_DestroyContents, {p->id});
  }
}

TEST_F(DefectionTest, RestartingTwiceGivesAFreshDefectorEachTimeAndTheDefectionStaysRemembered) {
  WriteChallenge(2);
  Global(gv::Mission) = oNoone;
  Run(qsl_Script_StartStationsChallengeFromLiberationMenu, {hostile_->id});
  ASSERT_EQ(Defectors().size(), 1u);
  CInstance* first = Defectors()[0];
  // Home and the menu mode are moved away from what the restart should leave, so both checks below
  // show a change.
  Global(gv::HomeStation) = home_->id;
  On(menu_->id, iv::Mode) = "Menu";
  Run(qsl_Script_RestartDefection);
  EXPECT_EQ(Value(Global(gv::HomeStation)).Real(), hostile_->id);
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Game");
  // At least one, not exactly one: ending the earlier life may leave the previous defector's
  // instance alive, so the newest is taken from the back.
  ASSERT_GE(Defectors().size(), 1u);
  CInstance* second = Defectors().back();
  EXPECT_NE(second, first);
  EXPECT_EQ(Value(Global(gv::Player)).Real(), second->id);
  Run(qsl_Script_RestartDefection);
  CInstance* third = Defectors().back();
  EXPECT_NE(third, second);
  EXPECT_EQ(Value(Global(gv::Player)).Real(), third->id);
  EXPECT_EQ(On(third->id, iv::Name).Text(), "Vex Orrin");
  EXPECT_TRUE(Reloadable());
  // The file gone: only home moves, and the restart is still offered.
  std::filesystem::remove(host_.SaveArea() + "/Scenarios/Challenges/007.dat");
  // Home is put back once more, since the earlier restarts had already moved it to the hostile
  // station.
  Global(gv::HomeStation) = home_->id;
  Run(qsl_Script_RestartDefection);
  EXPECT_EQ(Value(Global(gv::HomeStation)).Real(), hostile_->id);
  // The third defector stays in play, so a restart that finds no file does not end the current
  // life.
  EXPECT_EQ(Value(Global(gv::Player)).Real(), third->id);
  EXPECT_TRUE(Reloadable());
}

}  // namespace
