// The developers' keys of the menu controller: each acts only with its flags (the developer
// flag, Control, the debug flag for the middle button), G switches the developer and debug flags
// only with the options file's shortcut, the measuring tool alternates between marking and
// measuring, and the marker sits on the ship's floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <functional>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "ui_fixture.h"

using namespace game;

namespace {

// The step the developers' tutorial key jumps to.
constexpr double kJumpedToStep = 33;

// The replacement built-ins below are plain functions with a fixed signature, so they cannot carry
// a fixture with them. They reach the running test through this pointer, which the fixture's
// constructor sets and its destructor clears.
class DeveloperKeysTest;
DeveloperKeysTest* g_Keys = nullptr;
void MadeByAKey(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args);
void ModuleUnderTheMouse(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args);

// The runner's debug overlay switches, in order.
std::vector<double> g_Overlay;
// Records the switch's argument, so a test can tell which way the overlay was turned and how many
// calls were made. Nothing is shown on a screen, and the script gets 0 back.
void OverlaySwitched(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Overlay.push_back(ScriptValue_ToReal(&args[0]));
  ScriptValue_SetReal(r, 0);
}


// A small world in which the keys have something to act on: a ship with one module, the player
// aboard, a pod far off, a friendly station, a mission computer, an objective and a tutorial. It
// also swaps three entries of the built-in table. That table is shared beyond one test, so what
// the constructor replaces the destructor has to put back.
class DeveloperKeysTest : public UiTest {
 public:
  // An instance made by instance_create: the test looks at what the key set on it.
  double Spawn(int32_t object, double x, double y) {
    // Spawn adds no create event of its own, unlike a fixture that runs one after Make. Fields
    // that a test reads back from such an instance are therefore not filled in here.
    return Make(object, static_cast<float>(x), static_cast<float>(y))->id;
  }

 protected:
  DeveloperKeysTest() {
    // Set before the first body is replaced, so that no replacement can run while the pointer is
    // still null.
    g_Keys = this;
    // The body has to be read before it is replaced. Read afterwards, it would be MadeByAKey
    // itself, and the destructor would leave that in the table for later tests.
    savedCreate_ = BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body;
    BuiltinTable_ReplaceBody("instance_create", MadeByAKey);
    // Only the first pair spells out its type. The list's element type is deduced from it, and the
    // braces of the second pair are then converted to the same type.
    for (const auto& [name, body] : {std::pair<const char*, BuiltinFunction>{"instance_position", ModuleUnderTheMouse},
                                     {"show_debug_overlay", OverlaySwitched}}) {
      saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
      BuiltinTable_ReplaceBody(name, body);
    }
    // The vector is a global of the file and outlives a test, so calls recorded by an earlier test
    // are dropped here.
    g_Overlay.clear();
    Global(gv::DeveloperMode) = 0;
    Global(gv::Debug) = 0;
    Global(gv::GhostMode) = 0;
    Global(gv::DeveloperShortcut) = 1;
    // The station made below gets the same faction index, 4, which makes it the player's own for
    // the liberation key.
    Global(gv::PlayerFactionIndex) = 4;
    Global(gv::Mission) = oNoone;
    Global(gv::Objective) = oNoone;
    RemakeStartSet(gv::DeactivatedInstances);
    ship_ = Make(oShip, 400, 300);
    On(ship_->id, iv::Parent) = ship_->id;
    On(ship_->id, bv::image_angle) = 0;
    // The anchor equals the ship's position and both angles are 0, so a room point such as 430,
    // 310 lies 30 and 10 units from the anchor with no turn to undo.
    On(ship_->id, iv::AnchorX) = 400;
    On(ship_->id, iv::AnchorY) = 300;
    On(ship_->id, iv::MyImageAngle) = 0;
    On(ship_->id, iv::ExteriorAlphaDesired) = 1;
    On(ship_->id, iv::ContentsCount) = 0;
    module_ = Make(oShipModule, 420, 310);
    player_ = Make(oPlayer, 400, 300);
    On(player_->id, iv::Parent) = ship_->id;
    // The player controlling itself counts as being aboard. The middle button's test puts the pod
    // here instead to take the player out of the ship.
    On(player_->id, iv::Controlling) = player_->id;
    On(player_->id, iv::Fore) = 0;
    On(player_->id, iv::Starboard) = 0;
    Global(gv::Player) = player_->id;
    pod_ = Make(oPlayerShip, 2000, 2000);
    On(pod_->id, iv::DamageSignal) = 0;
    Global(gv::PlayerShip) = pod_->id;
    station_ = Make(oStation, 450, 300);
    On(station_->id, iv::FactionIndex) = 4;
    On(station_->id, iv::Stronghold) = 0;
    // The list and its count are kept together by hand: a test that adds a station must fill the
    // next slot and raise StationCount as well.
    On(galaxy_->id, iv::Stations)[0] = station_->id;
    On(galaxy_->id, iv::StationCount) = 1;
    On(galaxy_->id, iv::LiberationsAvailable) = 0;
    computer_ = Make(oMissionComputer);
    On(computer_->id, iv::ResetListings) = 0;
    objective_ = Make(oEverything);
    On(objective_->id, iv::Fore) = 0;
    On(objective_->id, iv::Starboard) = 0;
    Make(oTutorial);
    // Ten units right of the module's centre at 420, 310, so tests start with the mouse over the
    // module unless they move it.
    Mouse(430, 310);
  }
  ~DeveloperKeysTest() override {
    // The table is restored before the pointer is cleared. A call through MadeByAKey after the
    // clearing would return -1 instead of an instance.
    BuiltinTable_ReplaceBody("instance_create", savedCreate_);
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
    g_Keys = nullptr;
  }
  // The mouse over the room (the host's room is its GUI layer, one to one).
  void Mouse(double x, double y) {
    PointAt(x, y);
    host_.StartInputStep();
  }
  // Runs one key event on the menu controller with Control, key 17, held or not as asked. Control
  // is released afterwards in either case, so one press cannot leak it into the next.
  void Press(ScriptFunction key, bool control) {
    host_.HoldKey(17, control);
    Run(key, {}, menu_);
    host_.HoldKey(17, false);
  }
  // Lines the log keeps of a channel, with the log and the channel switched on.
  void WatchChannels(std::initializer_list<const char*> channels) {
    LogFileInitialise();
    Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
    for (const char* c : channels) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), c});
  }
  // Picks the log lines that contain the channel's tag, in the order they were logged, and cuts
  // off everything up to and including the tag. A line holding "[DebugPosition] Mouse at: (" comes
  // back starting with "Mouse at: (", so tests can check how a message begins.
  std::vector<std::string> LogLines(const std::string& channel) const {
    std::vector<std::string> lines;
    const std::string tag = "[" + channel + "] ";
    for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i) {
      const std::string line = Global(gv::LogLines)[Value(i)].Text();
      const size_t at = line.find(tag);
      if (at != std::string::npos) lines.push_back(line.substr(at + tag.size()));
    }
    return lines;
  }

  BuiltinFunction savedCreate_ = nullptr;
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
  CInstance *ship_, *module_, *player_, *pod_, *station_, *computer_, *objective_;
};

// Takes instance_create's arguments in their order, x, y and object, and returns the new
// instance's id as a number, as a script expects.
void MadeByAKey(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(
      r, g_Keys ? g_Keys->Spawn(Arg_GetInt32(args, 2), ScriptValue_ToReal(&args[0]), ScriptValue_ToReal(&args[1])) : -1);
}

// The host's module has no mask: it stands for a module 100 units square around its position.
void ModuleUnderTheMouse(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  // The comparison is strict: with the module at 420, 310, x must lie between 370 and 470 and y
  // between 260 and 360, edges excluded. So 430, 310 finds it and 3000, 3000 does not. A miss, or
  // a question about another object, gives -4, the runner's noone.
  const double x = ScriptValue_ToReal(&args[0]), y = ScriptValue_ToReal(&args[1]);
  const int32_t object = Arg_GetInt32(args, 2);
  double found = -4;
  if (object == oShipModule && g_Keys) {
    const Value module = On(oShipModule, bv::id);
    if (std::abs(x - On(module, bv::x).Real()) < 50 && std::abs(y - On(module, bv::y).Real()) < 50)
      found = module.Real();
  }
  ScriptValue_SetReal(r, found);
}

// One row a key: the flags it needs, and whether it acted, told from what it changes.
struct KeyRow {
  const char* name;
  ScriptFunction event;
  bool needsDeveloper, needsControl, needsDebug;
  // Takes the base fixture because KeyGateTest is declared further down. The rows cast it back,
  // which is valid only because the test passes itself and is a KeyGateTest.
  std::function<bool(DeveloperKeysTest&)> acted;
};

// Adds a mission and the reset between presses. The accessors are public because the rows' lambdas
// hold a reference to a fixture class, and C++ allows protected members to be reached only through
// the test's own class.
class KeyGateTest : public DeveloperKeysTest {
 public:
  CInstance* Pod() { return pod_; }
  CInstance* Player() { return player_; }
  CInstance* Computer() { return computer_; }
  CInstance* Objective() { return objective_; }
  CInstance* Ship() { return ship_; }
  CInstance* Camera() { return camera_; }
  CInstance* Galaxy() { return galaxy_; }
  CInstance* Mission() { return mission_; }
  // The instance made last, if it was made by the key just pressed.
  CInstance* MadeByThePress() const {
    // Compares the host's last id with the one Reset noted. Equal ids mean the press made nothing,
    // and the result is null, which a caller must check before using it.
    return host_.LastId() == lastBefore_ ? nullptr : InstanceTable_Lookup(host_.LastId());
  }

 protected:
  KeyGateTest() {
    mission_ = Make(oMission);
    // With one ammo type, slot 0 is the one to look at, and it is the slot that Reset empties and
    // the T row checks.
    Global(gv::AmmoTypeCount) = 1;
  }
  // What the keys make, gone again: a result screen would stop the next completion.
  void Reset() {
    // Asks for instance 0 again after each removal instead of counting up, because the remaining
    // ones move down. The loop relies on a destroyed instance no longer being found, and ends when
    // the search returns a negative id.
    for (Value id = instance_find(oMissionEndScreen, 0); id.Real() >= 0; id = instance_find(oMissionEndScreen, 0))
      host_.Destroy(InstanceTable_Lookup(id.Int()));
    // The base constructor leaves no mission set. This puts the mission in place, uncompleted,
    // before each press.
    Global(gv::Mission) = mission_->id;
    On(mission_->id, iv::Completed) = 0;
    On(player_->id, iv::Money) = 0;
    On(player_->id, iv::Ammo)[0.0] = 0;
    // Noted last. An instance made between here and the press would be mistaken for one that the
    // key made.
    lastBefore_ = host_.LastId();
  }
  CInstance* mission_ = nullptr;
  int32_t lastBefore_ = 0;
};

TEST_F(KeyGateTest, EveryKeyActsOnlyWithItsFlags) {
  const KeyRow rows[] = {
      {"D", qsl_Object_oMenu_KeyPress_68, true, true, false,
       [](DeveloperKeysTest& t) {
         return On(static_cast<KeyGateTest&>(t).Pod()->id, iv::DamageSignal).Real() == 1;
       }},
      {"F", qsl_Object_oMenu_KeyPress_70, true, true, false,
       [](DeveloperKeysTest& t) {
         // The camera starts each round following nobody, so that is ruled out before the object
         // index of what it follows is read.
         Value followed = On(static_cast<KeyGateTest&>(t).Camera()->id, iv::Object);
         return !(followed == oNoone) && On(followed, bv::object_index) == oEnemy;
       }},
      {"H", qsl_Object_oMenu_KeyPress_72, true, false, false,
       [](DeveloperKeysTest&) { return Value(Global(gv::GhostMode)).Real() == 1; }},
      {"I", qsl_Object_oMenu_KeyPress_73, true, false, false,
       [](DeveloperKeysTest& t) {
         return On(static_cast<KeyGateTest&>(t).Ship()->id, iv::ExteriorAlphaDesired).Real() == 0;
       }},
      {"L", qsl_Object_oMenu_KeyPress_76, true, false, false,
       [](DeveloperKeysTest& t) {
         return On(static_cast<KeyGateTest&>(t).Galaxy()->id, iv::LiberationsAvailable).Real() == 1;
       }},
      {"O", qsl_Object_oMenu_KeyPress_79, true, false, false,
       [](DeveloperKeysTest& t) { return !(On(static_cast<KeyGateTest&>(t).Objective()->id, iv::Fore) == 0); }},
      {"P", qsl_Object_oMenu_KeyPress_80, true, true, false,
       [](DeveloperKeysTest&) { return On(oTutorial, iv::State).Real() == kJumpedToStep; }},
      {"R", qsl_Object_oMenu_KeyPress_82, true, true, false,
       [](DeveloperKeysTest& t) {
         return On(static_cast<KeyGateTest&>(t).Computer()->id, iv::ResetListings).Real() == 1;
       }},
      {"Z", qsl_Object_oMenu_KeyPress_90, true, true, false,
       [](DeveloperKeysTest&) { return !(On(oMenu, iv::DebugPositionFore) == 0); }},
      {"M", qsl_Object_oMenu_KeyPress_77, true, false, false,
       [](DeveloperKeysTest& t) {
         CInstance* made = static_cast<KeyGateTest&>(t).MadeByThePress();
         // The null check on the made instance comes before its fields are read, because in the
         // rounds where the key must do nothing there is no instance.
         return On(static_cast<KeyGateTest&>(t).Mission()->id, iv::Completed).Real() == 1 && made &&
                made->object_index == oMissionEndScreen &&
                On(made->id, iv::Message).Text() == "Mission completion message";
       }},
      {"T", qsl_Object_oMenu_KeyPress_84, true, true, false,
       [](DeveloperKeysTest& t) {
         // Reset sets both amounts to 0 before the press, so 5000 and 128 are what a single press
         // gives.
         const Value player = static_cast<KeyGateTest&>(t).Player()->id;
         return On(player, iv::Money).Real() == 5000 && On(player, iv::Ammo)[0.0].Real() == 128;
       }},
      {"middle button", qsl_Object_oMenu_Mouse_55, false, false, true,
       [](DeveloperKeysTest& t) { return !(On(static_cast<KeyGateTest&>(t).Player()->id, iv::Fore) == 0); }},
  };
  for (const KeyRow& row : rows) {
    for (int flags = 0; flags < 8; ++flags) {
      // Counting from 0 to 7 covers the eight combinations: bit 1 is the developer flag, 2 is
      // Control and 4 is debug. Round 5, for example, is developer and debug without Control.
      const bool developer = flags & 1, control = flags & 2, debug = flags & 4;
      SCOPED_TRACE(std::string(row.name) + (developer ? " developer" : "") + (control ? " control" : "") +
                   (debug ? " debug" : ""));
      // Everything the keys change, as it was.
      On(pod_->id, iv::DamageSignal) = 0;
      On(camera_->id, iv::Object) = oNoone;
      Global(gv::GhostMode) = 0;
      On(ship_->id, iv::ExteriorAlphaDesired) = 1;
      On(galaxy_->id, iv::LiberationsAvailable) = 0;
      On(objective_->id, iv::Fore) = 0;
      Global(gv::Objective) = objective_->id;
      On(computer_->id, iv::ResetListings) = 0;
      SetMenu(iv::DebugPositionFore, 0);
      SetMenu(iv::DebugPositionStarboard, 0);
      On(player_->id, iv::Fore) = 0;
      On(player_->id, iv::Parent) = ship_->id;
      // Off the ship's position on both axes, so that a fore taken at this point differs from the
      // 0 it was reset to. The rows that test for "not 0" depend on this.
      On(cursor_->id, bv::x) = 430;
      On(cursor_->id, bv::y) = 310;
      // Any step other than the one jumped to would do. It lets the P row tell a jump from no
      // change.
      On(oTutorial, iv::State) = 5;
      Global(gv::DeveloperMode) = developer;
      Global(gv::Debug) = debug;
      Reset();

      Press(row.event, control);

      // A flag the row does not need may be on or off. D, which needs developer and Control, must
      // act in rounds 3 and 7 only; H, which needs developer alone, in 1, 3, 5 and 7; the middle
      // button in 4 to 7.
      const bool wanted = (developer || !row.needsDeveloper) && (control || !row.needsControl) &&
                          (debug || !row.needsDebug);
      // Checked both ways: a key that acts without its flags fails here just as one that stays
      // idle with them.
      EXPECT_EQ(row.acted(*this), wanted);
      // A script that broke off with an error could look like a key that rightly did nothing, so
      // errors are checked separately.
      EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    }
  }
}

// G: the shortcut off leaves every flag; Control+G switches developer mode and turns the tips off;
// G alone switches debug mode within developer mode; leaving developer mode clears debug mode.
TEST_F(DeveloperKeysTest, GSwitchesTheFlagsOnlyThroughTheShortcut) {
  struct Case {
    bool shortcut, control;
    double developer, debug;
    double developerAfter, debugAfter;
    double overlay;  // the overlay switch's argument, or -1 for none
  } cases[] = {
      {false, true, 0, 0, 0, 0, -1}, {false, false, 1, 0, 1, 0, -1}, {false, true, 1, 1, 1, 1, -1},
      {true, true, 0, 0, 1, 0, -1},  {true, true, 1, 1, 0, 0, -1},   {true, false, 1, 0, 1, 1, 1},
      {true, false, 1, 1, 1, 0, 0},  {true, false, 0, 1, 0, 0, -1},  {true, false, 0, 0, 0, 0, -1},
  };
  // In the case with everything on, Control+G ends with both flags at 0 and no overlay call. G
  // alone in developer mode calls the overlay with the new debug value, 1 or 0. Outside developer
  // mode a leftover debug flag is cleared without a call.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shortcut) + std::to_string(c.control) + std::to_string(c.developer) +
                 std::to_string(c.debug));
    Global(gv::DeveloperShortcut) = c.shortcut;
    Global(gv::DeveloperMode) = c.developer;
    Global(gv::Debug) = c.debug;
    SetMenu(iv::TipsEnabled, 1);
    g_Overlay.clear();
    Press(qsl_Object_oMenu_KeyPress_71, c.control);
    EXPECT_EQ(Value(Global(gv::DeveloperMode)).Real(), c.developerAfter);
    EXPECT_EQ(Value(Global(gv::Debug)).Real(), c.debugAfter);
    // Reads as (shortcut and control) ? 0 : 1. The tips go off whichever way Control+G switches
    // developer mode.
    EXPECT_EQ(Menu(iv::TipsEnabled).Real(), c.shortcut && c.control ? 0 : 1);
    // Comparing the whole vector also checks that the overlay was switched exactly once.
    if (c.overlay >= 0) EXPECT_EQ(g_Overlay, std::vector<double>{c.overlay});
    else EXPECT_TRUE(g_Overlay.empty());
  }
}

// Whatever the flags, G writes its two lines and names every stronghold.
TEST_F(DeveloperKeysTest, GLogsTheFlagsAndTheStrongholdsEvenWithTheShortcutOff) {
  WatchChannels({"DebugMode", "Strongholds"});
  Global(gv::DeveloperShortcut) = 0;
  CInstance* faction = Make(oFactionSovereign);
  On(faction->id, iv::Name) = "Sovereign";
  Global(gv::FactionCount) = 5;
  // Only slot 3 holds a faction, so the name in the log has to come from the stronghold's own
  // faction index.
  for (int i = 0; i < 5; ++i) Global(gv::Factions)[i] = i == 3 ? Value(faction->id) : Value(oNoone);
  CInstance* stronghold = Make(oStation);
  On(stronghold->id, iv::Stronghold) = 1;
  On(stronghold->id, iv::FactionIndex) = 3;
  On(stronghold->id, iv::Name) = "Iron Keep";
  On(galaxy_->id, iv::Stations)[1] = stronghold->id;
  // Two stations are now listed, but the fixture's own has Stronghold 0, which is why one line is
  // expected below.
  On(galaxy_->id, iv::StationCount) = 2;
  Press(qsl_Object_oMenu_KeyPress_71, true);
  EXPECT_EQ(Value(Global(gv::DeveloperMode)).Real(), 0);
  const std::vector<std::string> flags = LogLines("DebugMode");
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_NE(flags[0].find("Before button press"), std::string::npos);
  EXPECT_NE(flags[1].find("After button press"), std::string::npos);
  const std::vector<std::string> strongholds = LogLines("Strongholds");
  ASSERT_EQ(strongholds.size(), 1u);
  EXPECT_NE(strongholds[0].find("Sovereign"), std::string::npos);
  EXPECT_NE(strongholds[0].find("Iron Keep"), std::string::npos);
}

// Z marks, measures and clears, then marks again.
TEST_F(DeveloperKeysTest, TheMeasuringToolMarksThenMeasuresThenMarksAgain) {
  WatchChannels({"DebugPosition"});
  Global(gv::DeveloperMode) = 1;
  On(cursor_->id, bv::x) = 430;
  On(cursor_->id, bv::y) = 310;
  Press(qsl_Object_oMenu_KeyPress_90, true);
  // The expected mark is worked out with the game's own scripts from the cursor's position, so the
  // test does not fix which way fore points.
  const Value fore = Run(qsl_Script_GetFore, {430, 310, ship_->id});
  const Value starboard = Run(qsl_Script_GetStarboard, {430, 310, ship_->id});
  EXPECT_EQ(Menu(iv::DebugPositionFore).Real(), fore.Real());
  EXPECT_EQ(Menu(iv::DebugPositionStarboard).Real(), starboard.Real());
  // Moved 50 units to the right, so the second press has a distance and an angle to measure. That
  // press sets both fields back to 0, and the third one marks again from here.
  On(cursor_->id, bv::x) = 480;
  Press(qsl_Object_oMenu_KeyPress_90, true);
  EXPECT_EQ(Menu(iv::DebugPositionFore).Real(), 0);
  EXPECT_EQ(Menu(iv::DebugPositionStarboard).Real(), 0);
  Press(qsl_Object_oMenu_KeyPress_90, true);
  EXPECT_FALSE(Menu(iv::DebugPositionFore) == 0);
  const std::vector<std::string> lines = LogLines("DebugPosition");
  ASSERT_EQ(lines.size(), 3u);
  // Searching backwards from position 0 can only match at the start, so this tests how the line
  // begins.
  EXPECT_EQ(lines[0].rfind("Mouse at: (", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Angle from last point: ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("Mouse at: (", 0), 0u) << lines[2];
}

// F throws a guard at the mouse with its space speeds, and the camera follows it.
TEST_F(DeveloperKeysTest, AThrownGuardStartsAtTheMouseWithItsSpeeds) {
  Global(gv::DeveloperMode) = 1;
  Press(qsl_Object_oMenu_KeyPress_70, true);
  const Value guard = On(camera_->id, iv::Object);
  // Stops the test here if the camera follows something else, since the checks below read the
  // guard's fields.
  ASSERT_EQ(On(guard, bv::object_index).Real(), oEnemy);
  EXPECT_EQ(On(guard, bv::x).Real(), 430);
  EXPECT_EQ(On(guard, bv::y).Real(), 310);
  EXPECT_EQ(On(guard, iv::xReal).Real(), 430);
  EXPECT_EQ(On(guard, iv::yReal).Real(), 310);
  EXPECT_EQ(On(guard, iv::xSpeed).Real(), 25);
  EXPECT_EQ(On(guard, iv::ySpeed).Real(), 500);
  EXPECT_EQ(On(guard, iv::AnnotationText).Text(), "That guy we punched through a window earlier");
}

// L gives a liberation to spend at the player's own station.
TEST_F(DeveloperKeysTest, LiberationKeyAtAFriendlyStationAddsALiberation) {
  Global(gv::DeveloperMode) = 1;
  // Pressed twice to show that the key adds to the count. The flag test resets the count before
  // each press and could not tell adding from setting it to 1.
  Press(qsl_Object_oMenu_KeyPress_76, false);
  Press(qsl_Object_oMenu_KeyPress_76, false);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationsAvailable).Real(), 2);
}

// The middle button moves the player only aboard, over a module, in debug mode.
TEST_F(DeveloperKeysTest, TheMiddleButtonNeedsThePlayerAboardAndAModuleUnderTheMouse) {
  Global(gv::Debug) = 1;
  const struct {
    const char* name;
    std::function<void()> setup;
    bool moves;
  } cases[] = {
      {"aboard over a module", [] {}, true},
      {"over empty space", [this] { Mouse(3000, 3000); }, false},
      {"in the pod", [this] { On(player_->id, iv::Controlling) = pod_->id; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mouse(430, 310);
    On(player_->id, iv::Controlling) = player_->id;
    On(player_->id, iv::Fore) = 0;
    On(player_->id, iv::Starboard) = 0;
    // Runs after the common state is restored, so a case differs from the first one in a single
    // respect.
    c.setup();
    Press(qsl_Object_oMenu_Mouse_55, false);
    EXPECT_EQ(!(On(player_->id, iv::Fore) == 0), c.moves);
    if (c.moves) {
      EXPECT_EQ(On(player_->id, iv::Fore).Real(), Run(qsl_Script_GetFore, {430, 310, ship_->id}).Real());
      EXPECT_EQ(On(player_->id, iv::Starboard).Real(), Run(qsl_Script_GetStarboard, {430, 310, ship_->id}).Real());
    }
  }
}

TEST_F(DeveloperKeysTest, TheMarkerLiesOnTheShipsFloor) {
  // Set before the create event runs, because the marker's depth is expected to come from this
  // global.
  Global(gv::ShipFloorMarkerDepth) = -16;
  CInstance* marker = Make(oMarker);
  Run(qsl_Object_oMarker_Create_0, {}, marker);
  EXPECT_EQ(On(marker->id, bv::depth).Real(), -16);
}

}  // namespace
