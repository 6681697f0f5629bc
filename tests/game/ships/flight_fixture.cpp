/*
 * Sets up the world of the flight tests on top of the damage test's: sound builtins that record
 * their calls, fixed speed limits and an empty galaxy. The recorders are plain functions and reach
 * the running test through g_Flight, which the constructor sets before hooking them and the
 * destructor clears after unhooking. Ships are built from text and then taken through the scripts
 * that derive their anchor, radius, speed limit and module positions. Stations are entered in the
 * galaxy controller's list, which the constructor must have prepared.
 */
#include "game/ships/flight_fixture.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "object/instance.h"
#include "game/generated/galaxy_scripts.h"
#include "value/value_convert.h"

using namespace game;

namespace {

FlightTest* g_Flight = nullptr;

// A play takes the next voice number, 1000 for the first and 1001 for the second, and returns it
// to the script. Stop and gain record their first argument as the voice and return 0, so a test
// can match them to the play they belong to. With no test alive, nothing is recorded and a play
// returns 0.
void FlightSound(const char* what, ScriptValue* r, int argc, ScriptValue* args, bool newVoice) {
  std::vector<double> values;
  for (int i = 0; i < argc; ++i) values.push_back(ScriptValue_ToReal(&args[i]));
  double voice = 0;
  if (g_Flight) {
    voice = newVoice ? g_Flight->nextVoice++ : (values.empty() ? 0 : values[0]);
    g_Flight->soundCalls.push_back({what, values, voice});
  }
  ScriptValue_SetReal(r, newVoice ? voice : 0);
}
void FlightPlay(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  FlightSound("play", r, argc, args, true);
}
void FlightStop(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  FlightSound("stop", r, argc, args, false);
}
void FlightGain(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  FlightSound("gain", r, argc, args, false);
}


struct FlightSoundHook {
  const char* name;
  BuiltinFunction body;
};
const FlightSoundHook kFlightSoundHooks[] = {
    {"audio_play_sound", FlightPlay}, {"audio_stop_sound", FlightStop}, {"audio_sound_gain", FlightGain}};

}  // namespace

FlightTest* FlightTest::Current() { return g_Flight; }

FlightTest::FlightTest() {
  g_Flight = this;
  for (const FlightSoundHook& h : kFlightSoundHooks) {
    // The body is kept as void* because that is how the header declares the list; it is cast back
    // to its own type before it is restored.
    savedSoundBodies_.push_back({h.name, reinterpret_cast<void*>(BuiltinTable_Entry(BuiltinTable_Find(h.name))->body)});
    BuiltinTable_ReplaceBody(h.name, h.body);
  }
  Global(gv::TimeScale) = 1;
  Global(gv::BigShipSpeedLimit) = 21000;
  Global(gv::BigShipCruiseSpeed) = 12000;
  Global(gv::MaxThrustVolume) = 0.5;
  Global(gv::TrailerMode) = 0;
  Global(gv::CapturedAgent) = oNoone;
  // The stations' names, which their creation and their liberation draw from the start's words.
  SetStartWordLists();
  // The galaxy controller as its creation leaves it, with its file: a stronghold's liberation at
  // docking saves the galaxy and draws its map again. Station() lists its stations, with no
  // routes between them.
  CreateGalaxyController(galaxy_);
  On(oGalaxy, iv::Stations)[0] = oNoone;
  On(oGalaxy, iv::StationConnectRange) = 0;
}

// Runs before the damage test's destructor, so the hooks come off in the reverse order of their
// setting. After HearSoundsForReal the list is empty and the loop does nothing.
FlightTest::~FlightTest() {
  for (const auto& [name, body] : savedSoundBodies_)
    BuiltinTable_ReplaceBody(name.c_str(), reinterpret_cast<BuiltinFunction>(body));
  g_Flight = nullptr;
}

void FlightTest::HearSoundsForReal() {
  // The damage test's record of played sounds was saved under this one's: put this one's back first.
  for (const auto& [name, body] : savedSoundBodies_)
    BuiltinTable_ReplaceBody(name.c_str(), reinterpret_cast<BuiltinFunction>(body));
  // Without this, the destructor would put the damage test's recorders back over the real bodies.
  savedSoundBodies_.clear();
  DamageTest::HearSoundsForReal();
}

std::vector<FlightTest::Sound> FlightTest::SoundsOf(const std::string& what) const {
  std::vector<Sound> found;
  for (const Sound& s : soundCalls)
    if (s.what == what) found.push_back(s);
  return found;
}

CInstance* FlightTest::FlyingShip(const std::vector<std::string>& rows, double x, double y) {
  CInstance* ship = ShipFromText(rows);
  On(ship->id, bv::x) = x;
  On(ship->id, bv::y) = y;
  // The real position is set along with the built-in one, so the two agree before any script reads
  // either.
  On(ship->id, iv::xReal) = x;
  On(ship->id, iv::yReal) = y;
  Run(qsl_Script_UpdateAnchor, {}, ship);
  Run(qsl_Script_SetShipRadius, {}, ship);
  Run(qsl_Script_SetShipSpeedLimit, {}, ship);
  // Needs the thruster count from the generated ship: two 'E' modules give twice ThrusterThrust.
  On(ship->id, iv::MaxThrust) = On(ship->id, iv::ThrusterCount) * Global(gv::ThrusterThrust);
  // Comes last because the modules' places in the world follow from the ship's, which must be
  // final by then.
  for (int64_t i = 0; i < On(ship->id, iv::ModuleCount).Int(); ++i)
    Run(qsl_Script_SetXYFromForeStarboard, {On(ship->id, iv::ModuleList)[static_cast<double>(i)]});
  return ship;
}

void FlightTest::ChecksDue(CInstance* ship, bool due) {
  // The checks are staggered by adding the ship's hash to the step. For a hash of 37, due gives
  // step 179963 and a sum of 180000, which 15, 30 and 180 all divide; not due gives 180001, which
  // leaves 1 for each.
  const double hash = Run(qsl_Script_HashObjectId, {ship->id}).Real();
  // 180 steps is a multiple of the 15, 30 and 180 steps of the three checks at 60 steps a second.
  On(oTime, iv::Step) = 180 * 1000 - hash + (due ? 0 : 1);
}

CInstance* FlightTest::Station(double faction, double x, double y) {
  CInstance* station = Make(oStation, static_cast<float>(x), static_cast<float>(y));
  // The creation event comes first, so the values below replace what it set, such as a drawn name.
  RunEvent(station, 0, 0);
  On(station->id, iv::FactionIndex) = faction;
  On(station->id, iv::Name) = "Haven";
  On(station->id, iv::Stronghold) = 0;
  On(station->id, iv::MyBuilding) = oNoone;
  On(station->id, iv::ConnectionCount) = 0;
  // The old count is the new station's slot: with one station listed, the next goes into slot 1
  // and the count becomes 2. The coordinates are fixed only after it is listed.
  const Value n = On(oGalaxy, iv::StationCount);
  On(oGalaxy, iv::Stations)[n] = station->id;
  On(oGalaxy, iv::StationCount) = n + 1;
  Run(qsl_Script_FixGalaxyCoordinates);
  return station;
}

// Not tied to any station: Station() leaves MyBuilding at oNoone, so a test that needs the two
// together must link them.
CInstance* FlightTest::StationBuilding() {
  CInstance* building = NewShip(2, 2);
  On(building->id, iv::Station) = 1;
  return building;
}

CInstance* FlightTest::PlayerAboard(CInstance* parent) {
  CInstance* player = Aboard(parent, oPlayer, 64, 64, true);
  Global(gv::Player) = player->id;
  On(player->id, iv::Controlling) = player->id;
  On(player->id, iv::Name) = "Ash";
  On(player->id, iv::Resting) = 0;  // in play, not at the character selection it starts in
  return player;
}
