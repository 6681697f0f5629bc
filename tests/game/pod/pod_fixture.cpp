/*
 * Builds the world a pod test runs in and takes it down again. The constructor puts its own
 * functions behind two of the game's view variables, sets the globals the pod reads, starts the
 * debug log and then makes the controls and cursor; the destructor puts the saved functions back.
 * In between, a test makes a pod, gives it a pilot, and for each step feeds input before stepping
 * the pod. The view size and the current-fixture pointer are file-wide, so one fixture is meant to
 * live at a time.
 */
#include "pod_fixture.h"
#include "pod_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/controls/controls_fixture.h"
#include "game/support/game_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "io/load_save.h"
#include "support/temp_folder.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"

using namespace game;

namespace {

PodTest* g_Pod = nullptr;
double g_PodViewWidth = 1280, g_PodViewPortHeight = 720;

// Stands in for the built-in's own getter. An index of 0 or below answers with the settable width,
// any higher one with 0, so only view 0 has a size.
bool PodViewWidthGet(CInstance*, int32_t index, ScriptValue* out) {
  ScriptValue_SetReal(out, index <= 0 ? g_PodViewWidth : 0.0);
  return true;
}
bool PodViewPortHeightGet(CInstance*, int32_t index, ScriptValue* out) {
  ScriptValue_SetReal(out, index <= 0 ? g_PodViewPortHeight : 0.0);
  return true;
}

}  // namespace

// Null outside a fixture's lifetime.
PodTest* PodTest::Current() { return g_Pod; }

void PodTest::ForgetCalls() {
  if (AchievementWatch()) AchievementWatch()->Forget();
}

void PodTest::Practising(bool on) {
  if (!game::Exists(game::Global(gv::Player))) game::Global(gv::Player) = NewPerson(oPlayer)->id;
  SetPractising(game::Value(game::Global(gv::Player)).Real(), on);
}

std::vector<PodTest::Call> PodTest::CallsOf(const std::string& name) const {
  std::vector<Call> found;
  // Any other name, or no watch to ask, fails the test without stopping it and gives an empty
  // list, so a mistyped name can't pass for "never called".
  if (name != "UnlockAchievement" || !AchievementWatch()) {
    ADD_FAILURE() << "only the achievements raised are recorded, not calls of " << name;
    return found;
  }
  for (const std::string& id : AchievementWatch()->Raised()) found.push_back({name, -1, {Value(id)}});
  return found;
}

PodTest::PodTest() {
  g_Pod = this;
  // These outlive the fixture, so a size set by an earlier test would otherwise carry over.
  g_PodViewWidth = 1280;
  g_PodViewPortHeight = 720;
  for (const char* sprite : {"sPlayerShipSpine", "sPlayerShipGlitchers", "sPlayerShipFoundry", "sPlayerShipOffworld",
                             "sPlayerShipSovereign"})
    LoadGameSkeleton(sprite);
  const std::pair<const char*, BuiltinVariableGetter> views[] = {{"view_wview", PodViewWidthGet},
                                                                 {"view_hport", PodViewPortHeightGet}};
  for (const auto& [name, getter] : views) {
    const int32_t id = Variable_BuiltIn_Find(name);
    // A name the table lacks is skipped and not saved, so the destructor touches only entries
    // replaced here.
    if (id < 0) continue;
    savedGetters_.push_back({id, reinterpret_cast<void*>(g_BuiltinVariables[id].getter)});
    g_BuiltinVariables[id].getter = getter;
  }

  // The globals the pod reads, as the game's start sets them.
  Global(gv::SpeedLimit) = 30000;
  Global(gv::PlayerSensorRange) = 500000;
  Global(gv::PlayerShipDepth) = -5;
  Global(gv::PlayerShipDockedDepth) = 5;
  Global(gv::GodMode) = 0;
  // Red sits in the lowest byte: red 255, green 104, blue 45 give 2975999.
  Global(gv::WarningOrange) = 255 + 104 * 256 + 45 * 65536;
  Global(gv::PlayerFactionIndex) = 4;
  Global(gv::Player) = oNoone;
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Objective) = oNoone;
  Global(gv::Mission) = oNoone;
  Global(gv::IndependentFactionIndex) = 5;
  Global(gv::HomeStation) = oNoone;

  // The debug log, with the channels the tests read white-listed.
  LogFileInitialise();
  for (const char* channel : {"Fuel", "PlayerShip", "RemoveFromContentsTooMuch", "MatchWeirdness",
                              "PlayerShipSpeeding", "DockedEject", "ApproachRange"})
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  CInstance* debug = Make(oDebug);
  Run(qsl_Object_oDebug_Create_0, {}, debug);

  // The controls from the shipped binding file and the cursor.
  EXPECT_TRUE(WriteTestFile(std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt",
                            ControlsTest::ShippedDefaultsText()));
  On(menu_->id, iv::HUD) = 1;
  controls_ = Make(oControls);
  Run(qsl_Object_oControls_Create_0, {}, controls_);
  cursor_ = Make(oCursor);
  On(camera_->id, iv::Object) = oPlayerShip;
  On(camera_->id, iv::CurrentZoom) = 1;
  // Far below the zoom of 1, so the engine isn't muffled as on the map. With a zoom of about
  // 0.0044, a minimum of 0.001 gives a full-thrust volume of 0.6, and one of 0.01 gives 0.12.
  On(camera_->id, iv::MinimumNormalZoom) = 0.001;
}

PodTest::~PodTest() {
  // The pod's destruction at the test's end hands the camera that follows it to the focus the start
  // makes. It is made only now: it is one of the things that are not ships, which searches while
  // the test runs would find.
  if (!instance_exists(oCameraFocus)) Make(oCameraFocus);
  // The table is shared by the whole process; a getter left in place would answer in later tests.
  for (const auto& [id, getter] : savedGetters_)
    g_BuiltinVariables[id].getter = reinterpret_cast<BuiltinVariableGetter>(getter);
  g_Pod = nullptr;
  RestoreFilledSprites();
}

CInstance* PodTest::Ship(int faction, int32_t seed) {
  CInstance* ship = GeneratedShip(faction, seed);
  const Value station = On(ship->id, iv::SourceStation);
  // Differs from both the player's faction, 4, and the independent one, 5.
  On(station, iv::FactionIndex) = 2;
  On(station, iv::Radius) = 1000;
  On(station, iv::Parent) = station;
  return ship;
}

CInstance* PodTest::NewPod(double x, double y) { return Spawn(oPlayerShip, x, y); }

CInstance* PodTest::Pilot(CInstance* pod) {
  CInstance* player = NewPerson(oPlayer, pod->x, pod->y);
  const Value id = player->id;
  On(id, iv::Parent) = id;
  On(id, iv::State) = "Controlling";
  On(id, iv::NewState) = "Controlling";
  On(id, iv::Controlling) = pod->id;
  On(id, iv::UseHandle) = oNoone;
  On(id, iv::IsChallengeCharacter) = 0;
  On(id, iv::PersonalMissionState) = 0;
  Global(gv::Player) = id;
  // The object kind, not the pod's id: the engine's sound compares the camera's target with
  // oPlayerShip.
  On(camera_->id, iv::Object) = oPlayerShip;
  return player;
}

// The step count wraps from 99999 to 0.
void PodTest::PodStep(CInstance* pod, int steps) {
  for (int i = 0; i < steps; ++i) {
    // The clock's step comes first in the game's step pass; only its count matters to the pod.
    On(time_->id, iv::Step) = Mod(On(time_->id, iv::Step) + 1, 100000);
    RunEvent(pod, 3, 0);
    // The step may destroy the pod, so its id is looked up again before the end step.
    if (Lookup(pod->id)) RunEvent(pod, 3, 2);
  }
}

// Tries the steps of one second, asking the game's own timing script with the pod's id as offset:
// 0.1 seconds for stations, a sixth for ships.
void PodTest::ClockBeforeScans(CInstance* pod, bool due) {
  for (int step = 1; step <= 60; ++step) {
    On(time_->id, iv::Step) = step;
    const bool station = Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, pod->id}, pod).Real() > 0.5;
    const bool ship = Run(qsl_Script_RealSecondsHavePassedWithOffset, {1.0 / 6, pod->id}, pod).Real() > 0.5;
    // A step with just one scan due suits neither request and is passed over.
    if (due ? (station && ship) : (!station && !ship)) {
      // PodStep advances the clock before running the pod, so a match at step 7 leaves the clock
      // at 6.
      On(time_->id, iv::Step) = step - 1;
      return;
    }
  }
  ADD_FAILURE() << "no step of the clock in a second has the scans " << (due ? "due" : "not due");
}

void PodTest::InputStep() {
  // The host's input is taken over first, so the controls read this step's keys.
  host_.StartInputStep();
  Run(qsl_Object_oControls_Step_1, {}, controls_);
}

void PodTest::SetView(double width, double portHeight) {
  g_PodViewWidth = width;
  g_PodViewPortHeight = portHeight;
}

std::vector<std::string> PodTest::LogLines(const std::string& channel) const {
  std::vector<std::string> lines;
  // The closing bracket keeps "Heat" from matching lines of "HeatSensorTip". A line holding
  // "[Heat] 12 " yields "12 ", trailing space included.
  const std::string tag = "[" + channel + "] ";
  // The line count may exceed the maximum, so reading stops at the smaller.
  const int64_t count = std::min<int64_t>(Global(gv::LogLineCount).Int(), Global(gv::LogLineMaxCount).Int());
  for (int64_t i = 0; i < count; ++i) {
    const std::string line = Global(gv::LogLines)[Value(i)].Text();
    const size_t at = line.find(tag);
    if (at != std::string::npos) lines.push_back(line.substr(at + tag.size()));
  }
  return lines;
}

std::vector<CInstance*> PodTest::AirlocksOf(CInstance* ship) const {
  std::vector<CInstance*> found;
  for (const Value& id : const_cast<PodTest*>(this)->Members(ship)) {
    CInstance* in = Lookup(id);
    if (in && in->object_index == oAirlock) found.push_back(in);
  }
  // Makes the result independent of the order in which members are listed.
  std::sort(found.begin(), found.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
  return found;
}
