// The knocked-out player on a whole generated ship, frame by frame: the player's step sends the
// guard with the shortest walk for the body, the guard runs to it, carries it to the airlock
// nearest the body, puts it in the chamber, walks back toward its post and cycles the airlock once
// clear, which throws the body out into space; the guard then patrols. Every frame runs the
// begin steps, the player's step, the guard's step, the steps of the ship's airlocks and doors, and the end step
// that places the player and the guard from their ship-frame positions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "every_channel_log.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/player/player_controls_fixture.h"
#include "object/instance_id_map.h"
#include "support/fuzz_corpus.h"

using namespace game;

namespace {

class BodyScenarioTest : public PlayerControlsTest {
 protected:
  BodyScenarioTest() {
    Global(gv::GodMode) = 0;
    Global(gv::Mission) = oNoone;
    if (Value(instance_number(oTips)).Real() == 0) Make(oTips);
    On(oTips, iv::CarriedTipIndex) = 0;
    On(oTips, iv::TipProgress)[0] = 0;
    // Boarded: what the ship holds is awake.
    Run(qsl_Script_ActivateMyContents, {}, ship_);
    for (InstanceSlot s : {iv::Teleported, iv::Sucking, iv::Ejected, iv::Resting, iv::ScriptedSignal, iv::GettingUp,
                           iv::DamageSignal, iv::DamageMask, iv::Carried})
      On(id_, s) = 0;
    On(id_, iv::MySaviour) = oNoone;
  }

  // A guard made by its creation, standing sentry at a ship point, already equipped (with nothing).
  CInstance* Sentry(double fore, double starboard) {
    CInstance* g = NewPerson(oEnemy, X(fore, starboard), Y(fore, starboard));
    Value id = g->id;
    On(id, iv::Parent) = ship_->id;
    On(id, iv::Fore) = fore;
    On(id, iv::Starboard) = starboard;
    On(id, iv::HasEquipment) = 1;
    // What a person's own creation gives it, which this fixture's creation of a guard does not reach.
    On(id, iv::Radius) = 10;
    On(id, iv::AvoidPersonFore) = 0;
    On(id, iv::AvoidPersonStarboard) = 0;
    Run(qsl_Script_AddToParentsContents, {id});
    return g;
  }

  // Run-time errors raised by the guard's, the airlocks' and the doors' steps since `before`,
  // but for the screen test of the guard's animation, which reads views this fixture leaves unset.
  int StepErrors(size_t before) {
    int n = 0;
    const auto& reports = host_.Errors().Reports();
    for (size_t i = before; i < reports.size(); ++i)
      if (reports[i].find("qsl_Script_IsOnScreenWithRadius") == std::string::npos) ++n;
    return n;
  }
  void ScenarioFrame(CInstance* guard) {
    Frame();
    RunEvent(player_, 3, 1);
    if (Alive(guard)) RunEvent(guard, 3, 1);
    RunEvent(player_, 3, 0);
    const size_t before = host_.Errors().Reports().size();
    if (Alive(guard)) RunEvent(guard, 3, 0);
    for (const Value& m : Members(ship_)) {
      const int32_t object = ObjectOf(m);
      if (object != oAirlock && object != oDoor) continue;
      CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(m.Int()));
      if (Alive(in)) RunEvent(in, 3, 0);
    }
    stepErrors_ += StepErrors(before);
    RunEvent(player_, 3, 2);
    if (Alive(guard)) RunEvent(guard, 3, 2);
    On(oTime, iv::Step) = On(oTime, iv::Step) + 1;
  }
  int stepErrors_ = 0;
  std::string StateOf(CInstance* in) const { return On(in->id, iv::State).Text(); }
  static bool Alive(CInstance* in) { return in && !in->marked; }
};

TEST_F(BodyScenarioTest, TheKnockedOutPlayerIsCarriedToTheNearestAirlockAndFlushed) {
  // The guard's post: the floor point farthest from the player among the module centres, so
  // that the walk is a real one.
  double postFore = 0, postStarboard = 0, farthest = -1;
  for (const Value& m : Modules(ship_)) {
    const double f = On(m, iv::Fore).Real(), s = On(m, iv::Starboard).Real();
    const double d = std::hypot(f - fore0_, s - starboard0_);
    if (!Floor(f, s) || d > 700) continue;
    if (d > farthest) farthest = d, postFore = f, postStarboard = s;
  }
  ASSERT_GT(farthest, 200);
  CInstance* guard = Sentry(postFore, postStarboard);
  ScenarioFrame(guard);
  ScenarioFrame(guard);
  ASSERT_EQ(StateOf(guard), "Sentry");

  // Knocked out where he stands, just seen by the guard, and out for a long time.
  On(id_, iv::KnockOutTime) = 120;
  On(id_, iv::SecondsSinceSeen) = 0;
  InState("Unconscious", true);
  const Value nearest = Run(qsl_Script_NearestAirlock, {fore0_, starboard0_, ship_->id});
  ASSERT_NE(nearest.Real(), oNoone);

  std::map<std::string, int> first;
  std::string last;
  int carriedFrames = 0, ejected = 0;
  double leavingStartDistance = -1, leavingPathEndFore = 0, leavingPathEndStarboard = 0;
  double nearestApproach = 1e9;
  for (int f = 1; f <= 60 * 60 && !ejected; ++f) {
    ScenarioFrame(guard);
    const std::string s = StateOf(guard);
    if (!first.count(s)) first[s] = f;
    // The entering block runs in the first step in the state, which ends the frame after the request.
    if (first.count("Leaving Body") && f == first["Leaving Body"] + 1) {
      leavingStartDistance = std::hypot(On(guard->id, iv::Fore).Real() - postFore,
                                        On(guard->id, iv::Starboard).Real() - postStarboard);
      Value path = On(guard->id, iv::MyPath);
      const Value n = path_get_number(path);
      leavingPathEndFore = Value(path_get_point_x(path, n - 1)).Real();
      leavingPathEndStarboard = Value(path_get_point_y(path, n - 1)).Real();
    }
    if (s == "Leaving Body")
      nearestApproach = std::min(nearestApproach, std::hypot(On(guard->id, iv::Fore).Real() - postFore,
                                                             On(guard->id, iv::Starboard).Real() - postStarboard));
    last = s;
    if (StateOf(player_) == "Carried" && s == "Carrying Body") {
      ++carriedFrames;
      // Always in the carrier's arms.
      EXPECT_LE(std::hypot(Get(iv::Fore) - On(guard->id, iv::Fore).Real(),
                           Get(iv::Starboard) - On(guard->id, iv::Starboard).Real()),
                32)
          << f;
    }
    if (Get(iv::Ejected) == 1) ejected = f;
  }
  ASSERT_TRUE(first.count("Fetching Body")) << last;
  ASSERT_TRUE(first.count("Carrying Body")) << last;
  ASSERT_TRUE(first.count("Leaving Body")) << last;
  EXPECT_EQ(first["Fetching Body"], 1);
  EXPECT_LT(first["Fetching Body"], first["Carrying Body"]);
  EXPECT_LT(first["Carrying Body"], first["Leaving Body"]);
  EXPECT_GT(carriedFrames, 30);
  // The airlock nearest the body, as the guard found it when it took the body up.
  EXPECT_EQ(On(guard->id, iv::DestinationAirlock).Real(), nearest.Real());
  ASSERT_GT(ejected, first["Leaving Body"]);
  // Out in space in the frame the guard cycled the airlock: off the ship's contents, and the
  // guard patrols.
  EXPECT_EQ(StateOf(guard), "Patrolling");
  EXPECT_EQ(ejected, first["Patrolling"]);
  bool listed = false;
  for (const Value& m : Members(ship_)) listed = listed || m.Real() == id_.Real();
  EXPECT_FALSE(listed);
  // Leaving, the guard headed back to the post it had when it went for the body, and got closer.
  EXPECT_EQ(On(guard->id, iv::OriginalFore).Real(), postFore);
  EXPECT_EQ(On(guard->id, iv::OriginalStarboard).Real(), postStarboard);
  EXPECT_EQ(On(guard->id, iv::OriginalState).Text(), "Sentry");
  ASSERT_GT(leavingStartDistance, 70);
  EXPECT_EQ(leavingPathEndFore, postFore);
  EXPECT_EQ(leavingPathEndStarboard, postStarboard);
  EXPECT_LT(nearestApproach, leavingStartDistance);
  // The inner door shut behind the body and the outer one let it out.
  Value airlock = nearest;
  EXPECT_EQ(On(On(airlock, iv::InnerDoor), iv::Open).Real(), 0);
  EXPECT_EQ(On(On(airlock, iv::OuterDoor), iv::Open).Real(), 1);
  EXPECT_EQ(stepErrors_, 0);
}

// The same fetch, carry and flush with every channel the game names logged, from the knockout to
// the frame after the body leaves: each line the guard's states, its paths, the airlock's cycle and
// the doors write, with its words and figures, is the golden one.
TEST_F(BodyScenarioTest, TheFetchAndFlushWriteTheirGoldenLogLines) {
  double postFore = 0, postStarboard = 0, farthest = -1;
  for (const Value& m : Modules(ship_)) {
    const double f = On(m, iv::Fore).Real(), s = On(m, iv::Starboard).Real();
    const double d = std::hypot(f - fore0_, s - starboard0_);
    if (!Floor(f, s) || d > 700) continue;
    if (d > farthest) farthest = d, postFore = f, postStarboard = s;
  }
  ASSERT_GT(farthest, 200);
  CInstance* guard = Sentry(postFore, postStarboard);
  ScenarioFrame(guard);
  ScenarioFrame(guard);
  every_channel_log::Start(host_.SaveArea());
  On(id_, iv::KnockOutTime) = 120;
  On(id_, iv::SecondsSinceSeen) = 0;
  InState("Unconscious", true);
  int ejected = 0;
  for (int f = 1; f <= 60 * 60 && !ejected; ++f) {
    ScenarioFrame(guard);
    if (Get(iv::Ejected) == 1) ejected = f;
  }
  ASSERT_GT(ejected, 0);
  ScenarioFrame(guard);
  every_channel_log::ExpectGolden(every_channel_log::Lines(ship_->id, host_.SaveArea()),
                                  TestSourcePath(__FILE__).parent_path() / "golden" / "body_log.txt");
}

}  // namespace
