/*
 * Puts a player with gadgets aboard a generated ship and steps items and targets by hand. The
 * constructor fills the item tables and swaps the sound builtin for a recorder, which the
 * destructor undoes. Board has to run first, because the placing, aiming and target helpers read
 * ship_ and Gadget reads player_. Use then sets an item's signal and runs its step through
 * StepItem. Guards, sentries and doors that were handed out are remembered, so the next request
 * gets a different one.
 */
#include "gadget_fixture.h"

#include <cmath>
#include <set>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/script.h"
#include "game/startup/startup.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

// The sound hook is a plain function without a fixture argument, so it finds the running fixture
// here. There is room for one fixture at a time.
GadgetTest* g_Gadgets = nullptr;
BuiltinFunction g_SavedPlaySound = nullptr;

// Replaces the body of audio_play_sound: it notes the first argument, the sound's index, and
// reports 1 as the result without playing anything.
void GadgetPlaySound(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  if (g_Gadgets) g_Gadgets->sounds_.push_back(ScriptValue_ToReal(&args[0]));
  ScriptValue_SetReal(r, 1);
}

// Used for both x and y. Isolate leaves Fore and Starboard alone, so Place can bring an instance
// back from here.
constexpr double kAway = -1000000;

// Ids of targets already handed out. The set outlives a fixture, so the constructor empties it;
// otherwise ids from an earlier test could hide targets of the present ship.
std::set<double> g_Used;

}  // namespace

GadgetTest::GadgetTest() {
  g_Gadgets = this;
  g_Used.clear();
  Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  Global(gv::LootDepth) = -5;
  Global(gv::FloatingObjectsDepth) = -30;
  Global(gv::CurrencyMultiplier) = 1;
  SetWordLists();
  SetItemTables();
  Run(qsl_Script_SetUpColours);
  Global(gv::UniqueItemCount) = 0;
  Run(qsl_Script_SetupItemIndexAndNameArrays);
  Run(qsl_Script_SetDefaultLockStatusForTechnologies);
  // An oTime instance must exist before its Step is set below, but a second one is not wanted.
  if (Value(instance_number(oTime)).Real() == 0) Make(oTime);
  // The black box, where the messages shown over the world are kept.
  Run(qsl_Script_BlackBoxCreate, {}, Make(oBlackBox));
  On(oTime, iv::Step) = 0;
  const int32_t index = BuiltinTable_Find("audio_play_sound");
  // The original body has to be saved before the replacement, or the destructor would put the hook
  // itself back.
  g_SavedPlaySound = BuiltinTable_Entry(index)->body;
  BuiltinTable_ReplaceBody("audio_play_sound", GadgetPlaySound);
  WatchAchievements();
}

GadgetTest::~GadgetTest() {
  if (g_SavedPlaySound) BuiltinTable_ReplaceBody("audio_play_sound", g_SavedPlaySound);
  g_Gadgets = nullptr;
}

// Runs after the test body and before the destructor. Any run-time error fails the test, while
// allowedReports_ excuses only script lines, by matching a part of their text.
void GadgetTest::TearDown() {
  EXPECT_TRUE(host_.Errors().Empty()) << (host_.Errors().Reports().empty() ? host_.Errors().Last()
                                                                           : host_.Errors().Reports().front());
  for (const std::string& line : host_.ScriptLines()) {
    bool allowed = false;
    for (const std::string& a : allowedReports_) allowed = allowed || line.find(a) != std::string::npos;
    if (!allowed) {
      // Searching backwards from position 0 can match only at the start, so a line fails when it
      // begins with "Crash: ", not when it merely contains it.
      EXPECT_NE(line.rfind("Crash: ", 0), 0u) << line;
    }
  }
}

CInstance* GadgetTest::Board(int32_t seed) {
  ship_ = Ship(seed);
  const Value module = On(ship_->id, iv::ModuleList)[0];
  // The player's character made as the game makes one, its create event run, then put aboard. Its
  // name is checked against the characters saved in the galaxy's folder.
  if (Value(instance_number(oGalaxy)).Real() == 0) On(Make(oGalaxy)->id, iv::GalaxyFolder) = host_.SaveArea() + "/";
  Global(gv::SaveFileExtension) = ".dat";
  CInstance* made = Spawn(oPlayer);
  player_ = made->id;
  // The script below receives just the player's id, so the ship has to be recorded in Parent
  // first.
  On(player_, iv::Parent) = ship_->id;
  Run(qsl_Script_AddToParentsContents, {player_});
  Global(gv::Player) = player_;
  Place(player_, On(module, iv::Fore).Real(), On(module, iv::Starboard).Real());
  CInstance* p = InstanceTable_Lookup(static_cast<int32_t>(player_.Int()));
  On(player_, iv::Name) = "Ada";
  for (InstanceSlot s : {iv::PrimaryItem, iv::SecondaryItem, iv::LastPrimaryItem, iv::LastSecondaryItem,
                         iv::CurrentlySelectedItem})
    On(player_, s) = oNoone;
  On(player_, iv::StashCount) = 0;
  On(player_, iv::Status) = "Available";
  // He rests, as his creation leaves him: his step then runs no controls of its own (they want the
  // camera, cursor and input of a running game), but latches the gadgets' signals as in any state.
  for (InstanceSlot s : {iv::State, iv::NewState, iv::PreviousState}) On(player_, s) = "Resting";
  On(player_, iv::SeenAsThreat) = 0;
  On(player_, iv::Radius) = 10;
  On(player_, iv::StealthArcState) = 0;
  On(player_, iv::StealthArcSignal) = 0;
  On(player_, iv::ShieldSignal) = 0;
  On(player_, iv::SpeedSignal) = 0;
  On(player_, bv::image_angle) = 0;
  Run(qsl_Script_InitialiseInventory, {}, p);
  return ship_;
}

Value GadgetTest::Gadget(int32_t object, bool generated) { return GadgetFor(object, player_, generated); }

// With oNoone as the person the gadget stays loose: it enters no inventory and its pick-up script
// is not run.
Value GadgetTest::GadgetFor(int32_t object, const Value& person, bool generated) {
  CInstance* item = Spawn(object);
  if (generated) On(item->id, iv::Generated) = 1;
  if (!(person == oNoone)) {
    Run(qsl_Script_AddToInventory, {item->id, person});
    Run(qsl_Script_JustPickedUp, {}, item);
  }
  // What anyone but the player carries sleeps; the test runs its step itself, awake, so that the
  // with-loops over it reach it.
  item->deactivated = 0;
  return item->id;
}

// Builds the handler's name from the object's name and the event, so oDoor with "Step_0" gives
// qsl_Object_oDoor_Step_0, and searches the script table for it. If there is none the test is
// marked failed but continues, so callers must check for null.
ScriptFunction GadgetTest::Handler(const Value& item, const char* event) {
  const double object = On(item, bv::object_index).Real();
  std::string name;
  for (const HostObject& o : ManifestObjects())
    if (o.index == object) name = o.name;
  const std::string handler = "qsl_Object_" + name + "_" + event;
  const CompiledGameLink& link = host_.Link();
  for (int32_t i = 0; i < link.scriptTableSize; ++i)
    if (link.scriptTable[i].name && handler == link.scriptTable[i].name) return link.scriptTable[i].function;
  ADD_FAILURE() << "no handler " << handler;
  return nullptr;
}

void GadgetTest::StepItem(const Value& item) {
  if (!Stands(item)) return;
  // Looked up before the shared step, because Handler reads the object index from the item and the
  // item may be gone afterwards.
  ScriptFunction step = Handler(item, "Step_0");
  // The handler's event_inherited comes first: the shared item step.
  RunOn(qsl_Object_oInventoryItems_Step_0, item);
  if (step && Stands(item)) RunOn(step, item);
}

void GadgetTest::Use(const Value& item, double signal) {
  On(item, iv::Activate) = signal;
  StepItem(item);
}

// Keeps the two positions in agreement: the ship-frame point is stored, and the room position is
// computed from it and the ship.
void GadgetTest::Place(const Value& id, double fore, double starboard) {
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  On(id, bv::x) = Run(qsl_Script_GetX, {fore, starboard, ship_->id});
  On(id, bv::y) = Run(qsl_Script_GetY, {fore, starboard, ship_->id});
}

// Tries 72 facings, 5 degrees apart, and keeps the first that fits. For each it works back from
// the target: at facing 0 with distance 100 and beside 20, the holder goes to (tx - 100, ty + 20).
// Room y grows downwards, so the target is then 20 to its left. The holder is moved only on
// success.
bool GadgetTest::Aim(const Value& holder, const Value& target, double distance, double beside, bool throughWall) {
  // Back at its own place aboard, should an earlier isolation have moved it.
  Place(target, On(target, iv::Fore).Real(), On(target, iv::Starboard).Real());
  const double tx = On(target, bv::x).Real(), ty = On(target, bv::y).Real();
  const double tf = Run(qsl_Script_GetFore, {tx, ty, ship_->id}).Real();
  const double ts = Run(qsl_Script_GetStarboard, {tx, ty, ship_->id}).Real();
  for (int a = 0; a < 360; a += 5) {
    const double r = a * M_PI / 180, l = (a + 90) * M_PI / 180;
    const double x = tx - distance * std::cos(r) - beside * std::cos(l);
    const double y = ty + distance * std::sin(r) + beside * std::sin(l);
    const double f = Run(qsl_Script_GetFore, {x, y, ship_->id}).Real();
    const double s = Run(qsl_Script_GetStarboard, {x, y, ship_->id}).Real();
    if (Run(qsl_Script_CollisionAtShipwisePoint, {f, s, ship_->id}).Real() > 0.5) continue;
    if (Run(qsl_Script_ModuleAt, {f, s, ship_->id}) == oNoone) continue;
    // Only a wall that is asked for is checked; without throughWall the line to the target is not
    // tested.
    if (throughWall && Run(qsl_Script_ClearLineBetweenShipWisePoints, {f, s, tf, ts, ship_->id}).Real() > 0.5) continue;
    On(holder, iv::Fore) = f;
    On(holder, iv::Starboard) = s;
    On(holder, bv::x) = x;
    On(holder, bv::y) = y;
    On(holder, bv::image_angle) = a;
    return true;
  }
  return false;
}

void GadgetTest::Isolate(std::initializer_list<Value> keep) {
  for (int32_t object : {oEnemy, oRescueAgent, oObjectiveEnemy, oSentryGun, oSentryGlitchers, oSentryFoundry,
                         oSentryOffworld, oSentrySovereign, oDoor, oTerminal, oKeycard})
    for (CInstance* in : ShipgenTest::LiveOf(object)) {
      bool kept = false;
      for (const Value& k : keep) kept = kept || k == in->id;
      if (kept) continue;
      in->x = kAway;
      in->y = kAway;
    }
}

// Takes the first guard not yet handed out. A kit of {2, 5} sets those two of the 14 entries to 1
// and the rest to 0. With no guard left the test is marked failed and oNoone comes back.
Value GadgetTest::GuardWithKit(std::initializer_list<int> kit) {
  for (const Value& g : ContentsOf(ship_, oEnemy)) {
    if (g_Used.count(g.Real())) continue;
    g_Used.insert(g.Real());
    for (int k = 0; k < 14; ++k) On(g, iv::Kit)[k] = 0;
    for (int k : kit) On(g, iv::Kit)[k] = 1;
    On(g, iv::Hacked) = 0;
    On(g, iv::DamageSignal) = 0;
    InstanceTable_Lookup(static_cast<int32_t>(g.Int()))->deactivated = 0;
    Place(g, On(g, iv::Fore).Real(), On(g, iv::Starboard).Real());
    return g;
  }
  ADD_FAILURE() << "the ship has no guard left";
  return oNoone;
}

Value GadgetTest::ArmedSentry() {
  Value sentry = oNoone;
  // Once a sentry is found the loops run on without replacing it, so the earliest kind in the list
  // wins.
  for (int32_t object : {oSentryGun, oSentryGlitchers, oSentryFoundry, oSentryOffworld, oSentrySovereign})
    for (const Value& s : ContentsOf(ship_, object))
      if (sentry == oNoone && !g_Used.count(s.Real())) sentry = s;
  if (sentry == oNoone) {
    // The count of used targets picks the module: after five, 5 % 4 gives module 1. Sentries added
    // straight after one another thus land in different modules.
    const Value module = On(ship_->id, iv::ModuleList)[static_cast<double>(g_Used.size() % 4)];
    sentry = PutAboard(ship_, oSentryGun, On(module, iv::Fore).Real(), On(module, iv::Starboard).Real());
  }
  g_Used.insert(sentry.Real());
  InstanceTable_Lookup(static_cast<int32_t>(sentry.Int()))->deactivated = 0;
  Place(sentry, On(sentry, iv::Fore).Real(), On(sentry, iv::Starboard).Real());
  // Arming takes several steps; the limit of 120 keeps a sentry that never arms from hanging the
  // test, and the check below then fails.
  for (int i = 0; i < 120 && !(On(sentry, iv::State) == "Armed"); ++i) StepSentry(sentry);
  EXPECT_EQ(Text(sentry, iv::State), "Armed");
  return sentry;
}

// Sentries of every kind are stepped with the oSentryGun handler. The facing it leaves in
// MyImageAngle is then copied to the built-in angle.
void GadgetTest::StepSentry(const Value& sentry) {
  RunOn(qsl_Object_oSentryGun_Step_0, sentry);
  On(sentry, bv::image_angle) = On(sentry, iv::MyImageAngle);
}

// Doors with Security 0 are passed over without being marked as used.
Value GadgetTest::SecuredDoor() {
  for (const Value& d : ContentsOf(ship_, oDoor)) {
    if (g_Used.count(d.Real()) || !(On(d, iv::Security) > 0)) continue;
    g_Used.insert(d.Real());
    Place(d, On(d, iv::Fore).Real(), On(d, iv::Starboard).Real());
    return d;
  }
  ADD_FAILURE() << "the ship has no secured door left";
  return oNoone;
}

int GadgetTest::Sounds(double sound) const {
  int n = 0;
  for (double s : sounds_) n += s == sound;
  return n;
}

std::vector<std::string> GadgetTest::Achievements() const { return AchievementWatch()->Raised(); }
