// A life: where a new one starts, what ending one keeps, and a chosen character taken into play
// with its pod as saved and the other characters of the station settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "lives_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

// Runs the scripts that start a life, end one and take a chosen character into play, on the
// friendly station the fixture builds. The fixture leaves the home station without a link to its
// interior, so a test that seats somebody aboard sets MyBuilding itself. Tables of cases share one
// world, and each pass therefore clears the roster and resets the fields it is going to check.
// Results are read from the live instances, the globals and, for characters that are written and
// then destroyed, their files.
class LifeTest : public LivesTest {
 protected:
  double Get(CInstance* c, InstanceSlot s) const { return On(c->id, s).Real(); }
  // A second station of the player's faction, with no interior yet.
  CInstance* OtherFriendly(double x, double y) {
    CInstance* s = Spawn(oStation, x, y);
    On(s->id, iv::FactionIndex) = 4;
    On(s->id, iv::OriginalFactionIndex) = 1;
    On(s->id, iv::MyBuilding) = oNoone;
    // The home station holds index 3 with a count of 4, so this one takes index 4 and the count
    // must rise to 5 to take it in.
    On(galaxy_->id, iv::Stations)[4] = s->id;
    On(galaxy_->id, iv::StationCount) = 5;
    return s;
  }
};

TEST_F(LifeTest, ANewLifeStartsAboardThenAtHomeThenAtTheFriendlyStationNearestTheCamera) {
  // Both stations lie on the diagonal, home at (20000, 20000), so one camera number serves for x
  // and y.
  CInstance* other = OtherFriendly(90000, 90000);
  // Each row sets the weaker rules against the expected one. In the first, HomeStation and the
  // camera both point to the other station, yet the character aboard wins; in the second the
  // camera looks straight at home_, yet HomeStation wins. At 20500 the camera is about 707 from
  // home_ and far from the other; at 89000 it is about 1414 from the other.
  const struct {
    const char* what;
    bool aboard;
    bool home;       // HomeStation is the other station
    double cameraX;  // where the camera looks
    CInstance* expected;
  } cases[] = {
      {"aboard beats home", true, true, 90000, home_},
      {"home", false, true, 20000, other},
      {"nearest to the camera", false, false, 20500, home_},
      {"nearest to the camera, far side", false, false, 89000, other},
  };
  for (const auto& c : cases) {
    // A character left aboard from the pass before would decide the station in the rows meant to
    // test the later rules.
    ClearRoster();
    for (CInstance* s : {home_, other}) {
      // Unlinked in every pass, so that the rows with nobody aboard must build an interior; the
      // first row links the existing one again below.
      On(s->id, iv::MyBuilding) = oNoone;
      On(s->id, iv::InRange) = 0;
    }
    Global(gv::HomeStation) = c.home ? Value(other->id) : Value(oNoone);
    camera_->x = float(c.cameraX);
    camera_->y = float(c.cameraX);
    if (c.aboard) {
      CInstance* seated = Saved("Ada", "Vos", "Available", false);
      Aboard(seated, 100, 40);
      On(home_->id, iv::MyBuilding) = interior_->id;
    }
    On(oMenu, iv::Mode) = "Game";
    Forget();
    Run(qsl_Script_StartANewLife);
    // Both stations were set to 0 above, so 1 marks the one the new life chose.
    EXPECT_EQ(Get(c.expected, iv::InRange), 1) << c.what;
    EXPECT_EQ(Value(Global(gv::CapturedAgent)).Real(), oNoone) << c.what;
    EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Character Select") << c.what;
    // An interior that exists already is kept; otherwise it is built for the new life.
    const Value building = On(c.expected->id, iv::MyBuilding);
    if (c.aboard) {
      EXPECT_EQ(building.Real(), interior_->id) << c.what;
    } else {
      // The fixture's interior is still alive but unlinked, so a new building must differ from it,
      // exist, and name this station as its own.
      EXPECT_NE(building.Real(), interior_->id) << c.what;
      EXPECT_EQ(Run(qsl_Script_Exists, {building}).Real(), 1) << c.what;
      EXPECT_EQ(On(building, iv::Station).Real(), 1) << c.what;
      EXPECT_EQ(On(building, iv::MyStation).Real(), c.expected->id) << c.what;
    }
    EXPECT_EQ(On(oMissionComputer, iv::ResetListings).Real(), 1) << c.what;
  }
}

TEST_F(LifeTest, EndingALifeKeepsStationInteriorsAndShipsNeverGenerated) {
  CInstance* player = Saved("Ada", "Vos", "Active", false);
  Global(gv::Player) = player->id;
  CInstance* pod = Make(oPlayerShip);
  // Differs from the generated ship below in its Generated value: 0 here is kept, while 1.7 counts
  // as 1 and is destroyed.
  CInstance* plain = Make(oShip);
  On(plain->id, iv::Generated) = 0;
  On(plain->id, iv::Station) = 0;
  CInstance* generated = Make(oShip);
  On(generated->id, iv::Parent) = generated->id;
  On(generated->id, iv::ContentsCount) = 0;
  On(generated->id, iv::Generated) = 1.7;  // its whole part above 0
  On(generated->id, iv::Station) = 0;
  Run(qsl_Script_EndLife);
  EXPECT_EQ(Value(Global(gv::Player)).Real(), oNoone);
  EXPECT_FALSE(Destroyed(player->id));  // the instance itself stays
  EXPECT_TRUE(Destroyed(pod->id));
  EXPECT_TRUE(Destroyed(generated->id));
  EXPECT_FALSE(Destroyed(plain->id));
  EXPECT_FALSE(Destroyed(interior_->id));
  // The fixture starts this at 5, so 0 shows that ending the life took the menu's message down.
  EXPECT_EQ(On(oMenu, iv::SecondsToShowUpdateFor).Real(), 0);
  // A reference to no live character is left as it was.
  Global(gv::Player) = 99999;
  Run(qsl_Script_EndLife);
  EXPECT_EQ(Value(Global(gv::Player)).Real(), 99999);
}

TEST_F(LifeTest, ThePodComesBackAsItWasSaved) {
  // The thrust of -1 is given to the character like the other values, but the check further down
  // skips it, so that row says nothing about the pod's colour.
  const struct {
    const char* what;
    double saveState, challenge, thrust;
    bool pod, docked;
  } cases[] = {
      {"fit", 0, 0, 255, true, true},
      {"stranded", 1, 0, -1, true, false},
      {"no pod", 2, 0, 255, false, false},
      {"a challenger's fit pod", 0, 1, 255, true, false},  // last: its station's interior goes
  };
  for (const auto& c : cases) {
    // The stranded pod's place is random, so every row is repeated with three fixed seeds, which
    // keeps a failure repeatable.
    for (uint32_t seed : {1u, 2u, 3u}) {
      // The challenge destroys the fixture's interior, and a second pass would have nowhere to
      // seat its character.
      if (c.challenge && seed > 1) break;
      Random_SetSeed(seed);
      // This also empties the Characters folder, so the challenge file has to be written after it
      // in the same pass.
      ClearRoster();
      CInstance* ch = Saved("Ada", "Vos", "Available", false);
      Aboard(ch, 100, 40);
      On(home_->id, iv::MyBuilding) = interior_->id;
      On(ch->id, iv::PodSaveState) = c.saveState;
      On(ch->id, iv::IsChallengeCharacter) = c.challenge;
      On(ch->id, iv::ChallengeFilename) = "";
      if (c.challenge) {
        // The challenge file the character comes from, holding its mission.
        CInstance* source = Character("Vex", "Orrin");
        GiveMission(source);
        SaveAs(source, "Galaxy 1\\Characters\\Challenge.dat", 0);
        // With the source and its missions gone, the mission found running later can only have
        // been read from the file.
        Run(qsl_Script_DestroyContents, {source->id});
        for (CInstance* m : LiveOf(oMission)) Run(qsl_Script_DestroyContents, {m->id});
        On(ch->id, iv::ChallengeFilename) = "Galaxy 1\\Characters\\Challenge.dat";
      }
      On(ch->id, iv::SpecialPodType) = 0;
      On(ch->id, iv::PodSkin) = "";  // none chosen yet, as its creation leaves it
      On(ch->id, iv::PodThrustColour) = c.thrust;
      // An unusual capacity carried by the character; finding it on the pod shows that the pod was
      // fitted from what was saved.
      On(ch->id, iv::PodMaxFuel) = 140;
      On(ch->id, iv::FactionIndex) = 4;
      Forget();
      Run(qsl_Script_PlayAsCharacter, {ch->id});
      EXPECT_EQ(Value(Global(gv::Player)).Real(), ch->id);
      EXPECT_EQ(On(ch->id, iv::Status).Text(), "Active");
      EXPECT_EQ(Get(ch, iv::Resting), 0);
      EXPECT_EQ(Get(ch, iv::CharSelectable), 0);
      EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Game");
      EXPECT_EQ(Get(camera_, iv::Object), ch->id);
      const std::vector<CInstance*> pods = LiveOf(oPlayerShip);
      // Counts all live pods, so one left over from an earlier pass fails here too, and the
      // assertion guards the indexing below.
      ASSERT_EQ(pods.size(), c.pod ? 1u : 0u) << c.what;
      if (!c.pod) continue;
      CInstance* pod = pods[0];
      EXPECT_EQ(Get(pod, iv::MaxFuel), 140) << c.what;
      EXPECT_EQ(Get(pod, iv::FactionIndex), 4) << c.what;
      if (c.thrust != -1) {
        EXPECT_EQ(Get(pod, iv::ThrustColour), c.thrust) << c.what;
      }
      // Only the plain fit pod is docked at home: the stranded one is adrift, and the challenger's
      // is away from its station, whose interior is gone.
      EXPECT_EQ(Get(pod, iv::DockedStation) == home_->id, c.docked) << c.what;
      if (c.challenge) {
        // The scenario is set up: its mission read, accepted and running.
        EXPECT_EQ(Get(ch, iv::PersonalMissionState), 2);
        EXPECT_EQ(Value(Global(gv::Mission)), On(ch->id, iv::PersonalMission));
        EXPECT_TRUE(Destroyed(interior_->id));  // the challenge station's interior goes
        EXPECT_EQ(Get(home_, iv::InRange), 0);
      }
      if (c.saveState == 1) {
        // Measured from the home station at (20000, 20000): a pod at (23000, 24000) gives 5000,
        // inside the allowed band.
        const double d = std::hypot(Get(pod, iv::xReal) - 20000, Get(pod, iv::yReal) - 20000);
        EXPECT_GE(d, 2000) << seed;  // a quarter to three quarters of the separation, 8000
        EXPECT_LE(d, 6000) << seed;
        // The instance's drawn position must follow the real one; the small tolerance allows for
        // rounding between the two.
        EXPECT_NEAR(On(pod->id, bv::x).Real(), Get(pod, iv::xReal), 0.01);
        // Stranded means an empty tank despite the capacity of 140, with the emergency fuel still
        // there.
        EXPECT_EQ(Get(pod, iv::Fuel), 0);
        EXPECT_EQ(Get(pod, iv::EmergencyFuel), 1);
      }
    }
  }
}

TEST_F(LifeTest, TheOthersAreSettledOnlyTheCaptiveToBeRescuedStaysCaptured) {
  CInstance* chosen = Saved("Ada", "Vos", "Available", false);
  Aboard(chosen, 100, 40);
  On(home_->id, iv::MyBuilding) = interior_->id;
  // No pod is restored, which keeps this test to the other characters.
  On(chosen->id, iv::PodSaveState) = 2;
  // The match is by full name, forename and surname with a space between, so of the two captives
  // below only Bram Lin is the one to be rescued.
  On(chosen->id, iv::PersonalMissionRescueAgent) = "Bram Lin";
  CInstance* toRescue = Saved("Bram", "Lin", "Captured", false);
  // Like the others here it is made without a file, so a file found after the run was written by
  // taking the chosen character into play.
  CInstance* other = Saved("Celi", "Vos", "Captured", false);
  CInstance* seated = Saved("Dora", "Lin", "Available", false);
  CInstance* extra = Saved("Eli", "Vos", "Available", false);
  On(extra->id, iv::CharExtra) = 1;
  // Starts at 0 and has to stay there, while the seated character ends at 1; CharExtra is what
  // sets the two apart.
  On(extra->id, iv::CharSelectable) = 0;
  CInstance* retired = Saved("Fay", "Lin", "Retired", false);
  for (CInstance* c : {seated, extra}) On(c->id, iv::Highlighted) = 1;
  Run(qsl_Script_PlayAsCharacter, {chosen->id});
  EXPECT_EQ(On(toRescue->id, iv::Status).Text(), "Captured");
  EXPECT_FALSE(FileOf("Bram Lin"));  // not written
  EXPECT_FALSE(Destroyed(toRescue->id));
  // An assertion, because the next line reads the file. The new status is looked for there, since
  // the instance itself is destroyed.
  ASSERT_TRUE(FileOf("Celi Vos"));
  const std::vector<std::string> lines = Lines(PathOf("Celi Vos"));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("PendingRescue") != std::string::npos; }));
  EXPECT_TRUE(Destroyed(other->id));
  EXPECT_TRUE(FileOf("Dora Lin"));  // saved while it was armed to save
  EXPECT_TRUE(FileOf("Eli Vos"));
  EXPECT_EQ(Get(seated, iv::CharSelectable), 1);
  EXPECT_EQ(Get(extra, iv::CharSelectable), 0);  // saved, not put back into the selection
  EXPECT_EQ(Get(seated, iv::Highlighted), 0);
  EXPECT_TRUE(Destroyed(retired->id));
}

}  // namespace
