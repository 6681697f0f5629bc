// Every module object of whole generated ships, of each faction: made by generation through its
// Create event, then run for a few frames (its Step and Draw events, objects in ascending index
// as the runner runs them) without a run-time error and without a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "modules_ship_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class ModulesShipObjectsTest : public ModulesShipTest {
 protected:
  // Run-time errors, and the reports made through Crash from the given one on.
  std::string Errors(size_t fromReport) {
    std::string text;
    for (const std::string& m : host_.Errors().Reports()) text += m + "\n";
    const std::vector<std::string> reports = Reports();
    for (size_t i = fromReport; i < reports.size(); ++i) text += reports[i];
    return text;
  }
};

TEST_F(ModulesShipObjectsTest, EveryModuleOfEveryFactionsShipRunsWithoutAnError) {
  std::map<int32_t, int> kinds;
  for (int faction = 0; faction < 4; ++faction) {
    for (int32_t seed : {2, 9, 14}) {
      // Every other ship carries heat sensors.
      CInstance* ship = GeneratedShip(faction, seed, 0, seed % 2 == 0);
      SCOPED_TRACE("faction " + std::to_string(faction) + " seed " + std::to_string(seed) + "\n" + Picture(ship));
      // Generation made every module through its object's creation: none of those failed. (Other
      // parts of generation are not this test's.)
      for (const std::string& report : host_.Errors().Reports())
        EXPECT_EQ(report.find("called from - qsl_Object_"), std::string::npos) << report;
      host_.Errors().Clear();
      const size_t reportsBefore = Reports().size();
      const Value first = Modules(ship)[0];
      PlayerAboard(ship, On(first, iv::Fore).Real(), On(first, iv::Starboard).Real());
      Run(qsl_Script_ActivateMyContents, {}, ship);
      for (const Value& m : Modules(ship)) {
        ++kinds[ObjectOf(m)];
        // Every module kind ran the standard module's creation first.
        EXPECT_TRUE(Value(On(m, iv::Segment)).IsNumber()) << "module " << m.Int();
        EXPECT_TRUE(Value(On(m, iv::ForeWall)).IsNumber()) << "module " << m.Int();
      }
      for (int frame = 0; frame < 4; ++frame) ModulesFrame(ship);
      EXPECT_EQ(Errors(reportsBefore), "");
      if (HasFailure()) return;
    }
  }
  // The ships held the module kinds that have events of their own.
  for (int32_t kind : {oStandardModule, oBridgeModule, oThrusterModule, oTurretModule, oWindowModule, oSensorModule})
    EXPECT_GT(kinds[kind], 0) << "no module of object " << kind;
}

// An enemy ship seen from inside with the player's pod flying in front of one of its windows: the
// modules run their watch without an error, and the window spots the pod after half a second.
TEST_F(ModulesShipObjectsTest, AWindowSpotsThePodInFrontOfItWithoutAnError) {
  Global(gv::PlayerFactionIndex) = 4;
  CInstance* ship = GeneratedShip(1, 9, 0, true);
  Value id = ship->id;
  Value window = oNoone;
  for (const Value& m : Modules(ship))
    if (ObjectOf(m) == oWindowModule && window == oNoone) window = m;
  ASSERT_FALSE(window == oNoone) << Picture(ship);
  host_.Errors().Clear();
  const size_t reportsBefore = Reports().size();
  // Seen from inside, in surface range, with the surfaces not drawn yet.
  On(id, iv::ExteriorAlpha) = 0;
  On(id, iv::ExteriorAlphaDesired) = 0;
  On(id, iv::InteriorRevealed) = 1;
  On(id, iv::InSurfaceRange) = 1;
  On(id, bv::visible) = 1;
  On(id, iv::Name) = "Tallow";
  // The pod flies 500 pixels out along the window's facing, and the camera follows it.
  const double facing = On(window, bv::image_angle).Real() * M_PI / 180;
  CInstance* pod = Make(oPlayerShip, static_cast<float>(On(window, bv::x).Real() + 500 * std::cos(facing)),
                        static_cast<float>(On(window, bv::y).Real() - 500 * std::sin(facing)));
  Run(qsl_Script_InitialiseVelocities, {}, pod);
  On(pod->id, iv::Parent) = pod->id;
  On(pod->id, iv::State) = 0;
  On(pod->id, iv::Spottable) = 1;
  On(pod->id, iv::SpecialPodType) = 0;
  On(pod->id, iv::Name) = "Pod";
  Global(gv::PlayerShip) = pod->id;
  On(camera_->id, iv::Object) = oPlayerShip;
  Run(qsl_Script_ActivateMyContents, {}, ship);

  int frames = 0;
  for (; frames < 60 && On(window, iv::SecondsDetected).Real() < 0.5; ++frames) ModulesFrame(ship);
  EXPECT_EQ(Errors(reportsBefore), "");
  EXPECT_GE(On(window, iv::SecondsDetected).Real(), 0.5);
  EXPECT_GE(frames, 29);  // half a second at sixty steps a second
  // The next step fires at the pod: the ship takes it as its target (again, when another window
  // of the ship saw it first).
  On(id, iv::Target) = oNoone;
  ModulesFrame(ship);
  EXPECT_EQ(On(id, iv::Target).Real(), pod->id);
  EXPECT_EQ(Errors(reportsBefore), "");
  // Once the ship is after the pod, its bridge measures the distance, marks the pod targeted and,
  // after its reaction time, pursues it, all without an error.
  On(id, iv::Target) = pod->id;
  On(id, iv::Intent) = "Attack";
  On(id, iv::MoveFreely) = 1;
  for (int frame = 0; frame < 30; ++frame) ModulesFrame(ship);
  const Value bridge = On(id, iv::Bridge);
  EXPECT_NEAR(On(bridge, iv::DistanceToTarget).Real(),
              std::hypot(On(id, bv::x).Real() - On(pod->id, bv::x).Real(), On(id, bv::y).Real() - On(pod->id, bv::y).Real()),
              1e-3);  // room positions are kept as floats
  EXPECT_EQ(On(pod->id, iv::Targeted).Real(), 1);
  EXPECT_LE(On(bridge, iv::SecondsUntilReact).Real(), 1e-9);
  EXPECT_EQ(Errors(reportsBefore), "");
}

// Each module's Destroy event takes what it made with it: its use prompt, a sensor's heat radius, a
// window's vision cone; none fails.
TEST_F(ModulesShipObjectsTest, DestroyedModulesTakeTheirPromptsAndTheirOwnThingsWithThem) {
  CInstance* ship = GeneratedShip(3, 14, 0, true);
  Run(qsl_Script_ActivateMyContents, {}, ship);
  ModulesFrame(ship);
  host_.Errors().Clear();
  const size_t reportsBefore = Reports().size();
  int prompts = 0, owned = 0;
  for (const Value& m : Modules(ship)) {
    const Value handle = On(m, iv::UseHandle);
    const bool hadPrompt = handle.IsNumber() && !(handle == oNoone) && !Destroyed(handle);
    Value own = oNoone;
    if (ObjectOf(m) == oSensorModule) own = On(m, iv::MyRadius);
    if (ObjectOf(m) == oWindowModule) own = On(m, iv::MyCone);
    RunEvent(InstanceTable_Lookup(static_cast<int32_t>(m.Int())), 1, 0);
    if (hadPrompt) {
      ++prompts;
      EXPECT_TRUE(Destroyed(handle)) << "module " << m.Int();
      EXPECT_EQ(On(m, iv::UseHandle).Real(), oNoone);
    }
    if (!(own == oNoone)) {
      ++owned;
      EXPECT_TRUE(Destroyed(own)) << "module " << m.Int();
    }
  }
  EXPECT_GT(prompts, 0);
  EXPECT_GT(owned, 0);
  EXPECT_EQ(Errors(reportsBefore), "");
}

// The heat sensors of an enemy ship switch their heat radius on while the pod exists, and a pod
// their radius detects makes the ship fire at it, once, the signal then cleared; with no pod they
// switch it off again.
TEST_F(ModulesShipObjectsTest, HeatSensorsWatchForThePodAndReportItOnce) {
  Global(gv::PlayerFactionIndex) = 4;
  CInstance* ship = GeneratedShip(2, 14, 0, true);
  std::vector<Value> sensors;
  for (const Value& m : Modules(ship))
    if (ObjectOf(m) == oSensorModule) sensors.push_back(m);
  ASSERT_FALSE(sensors.empty()) << Picture(ship);
  host_.Errors().Clear();
  const size_t reportsBefore = Reports().size();
  CInstance* pod = Make(oPlayerShip, 0, 0);
  Run(qsl_Script_InitialiseVelocities, {}, pod);
  On(pod->id, iv::Parent) = pod->id;
  On(pod->id, iv::Name) = "Pod";
  Global(gv::PlayerShip) = pod->id;
  ModulesFrame(ship);
  for (const Value& s : sensors) EXPECT_EQ(On(On(s, iv::MyRadius), iv::Enabled).Real(), 1);

  // A detection makes the pod the ship's target at once.
  EXPECT_NE(On(ship->id, iv::Target).Real(), pod->id);
  On(sensors[0], iv::DetectedSignal) = 1;
  On(sensors[0], iv::DetectedObject) = pod->id;
  ModulesFrame(ship);
  EXPECT_EQ(On(ship->id, iv::Target).Real(), pod->id);
  EXPECT_EQ(On(sensors[0], iv::DetectedSignal).Real(), 0);
  ModulesFrame(ship);
  EXPECT_EQ(On(ship->id, iv::Target).Real(), pod->id);

  Global(gv::PlayerShip) = oNoone;
  host_.Destroy(pod);
  ModulesFrame(ship);
  for (const Value& s : sensors) EXPECT_EQ(On(On(s, iv::MyRadius), iv::Enabled).Real(), 0);
  EXPECT_EQ(Errors(reportsBefore), "");
}

}  // namespace
