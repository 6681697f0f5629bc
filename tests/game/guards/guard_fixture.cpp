/*
 * Builds the two ships that guards are tested on, puts guards and a player aboard them and
 * advances guards one frame at a time. The constructor sets up shared data before it makes
 * anything, because later creation reads it. Guard and Player write the starting values a test
 * relies on. Position is kept twice, relative to the ship and in the room, and Step moves guards
 * through Place so that the two stay in agreement.
 */
#include "guard_fixture.h"

#include "game/support/person_skeletons.h"

#include <algorithm>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/script/script.h"

using namespace game;

// Each character is a 32-unit cell, its column giving fore and its row starboard. The short wall
// is column 19 in rows 3 and 4, hence fore 608 to 640 and starboard 96 to 160.
const std::vector<std::string>& GuardTest::OpenPicture() {
  static const std::vector<std::string> picture = {
      "########################",  //
      "#......................#",  //
      "#......................#",  //
      "#..................#...#",  //
      "#..................#...#",  //
      "#......................#",  //
      "#......................#",  //
      "########################",  //
  };
  return picture;
}

GuardTest::GuardTest() {
  InstallPersonSkeletons();
  InstallPeopleNames();
  // As at the game's start, before any item is made: items take their text colour and guns their
  // sprite sets from these.
  Run(qsl_Script_SetUpColours);
  ConfigureGunSprites();
  Global(gv::GhostMode) = 0;
  Global(gv::ShipCrewDepth) = -10;
  Global(gv::FloatingObjectsDepth) = -20;
  Global(gv::Player) = oNoone;
  open_ = ShipFromPicture(OpenPicture(), 3, 1);
  for (int r = 0; r < 3; ++r) openModules_.push_back(AddModule(open_, oStandardModule, r, 0));
  for (CInstance* m : openModules_)
    for (InstanceSlot s : {iv::ForeDoor, iv::PortDoor, iv::AftDoor, iv::StarboardDoor}) On(m->id, s) = oNoone;
  // Open doorways without doors between the open ship's modules.
  On(openModules_[0]->id, iv::ForeDoorway) = 1;
  // An opening is recorded on both modules it joins: the fore side of module 0 and the aft side of
  // module 1 are the same gap.
  On(openModules_[1]->id, iv::AftDoorway) = 1;
  On(openModules_[1]->id, iv::ForeDoorway) = 1;
  On(openModules_[2]->id, iv::AftDoorway) = 1;
  for (CInstance* ship : {ship_, open_}) Run(qsl_Script_InitialiseContentsGrid, {}, ship);
}

GuardTest::~GuardTest() = default;

CInstance* GuardTest::Guard(CInstance* ship, double fore, double starboard, double facing) {
  CInstance* guard = Aboard(ship, oEnemy, fore, starboard, true);
  // Equipped already, with nothing: the tests that equip a guard clear this themselves.
  On(guard->id, iv::HasEquipment) = 1;
  // All three angles get the same value, so the guard has no turn left to make when its first step
  // runs.
  On(guard->id, iv::MyImageAngle) = facing;
  On(guard->id, iv::DesiredImageAngle) = facing;
  On(guard->id, bv::image_angle) = facing;
  return guard;
}

CInstance* GuardTest::Player(CInstance* ship, double fore, double starboard) {
  CInstance* player = Aboard(ship, oPlayer, fore, starboard);
  Value id = player->id;
  On(id, iv::State) = "Free";
  On(id, iv::NewState) = "Free";
  On(id, iv::SeenAsThreat) = 1;
  On(id, iv::Radius) = 10;
  On(id, iv::StealthArcState) = 0;
  On(id, iv::ForeSpeed) = 0;
  On(id, iv::StarboardSpeed) = 0;
  On(id, iv::MySaviour) = oNoone;
  On(id, iv::DamageSignal) = 0;
  On(id, iv::DamageMask) = 0;
  On(id, iv::Name) = "Ada";
  On(id, iv::SecondsSinceSeen) = 5;
  On(id, bv::image_angle) = 0;
  // The tallies a guard's sighting adds to, as the player's creation starts them.
  for (InstanceSlot s : {iv::Kills, iv::Knockouts, iv::Alarms, iv::LivingWitnesses}) On(id, s) = 0;
  StartPersonKit(id);
  // Until this line the global holds oNoone from the constructor, so a test that never calls
  // Player runs without one.
  Global(gv::Player) = id;
  player_ = player;
  return player;
}

void GuardTest::Place(CInstance* in, double fore, double starboard) {
  Value ship = On(in->id, iv::Parent);
  On(in->id, iv::Fore) = fore;
  On(in->id, iv::Starboard) = starboard;
  // The offset is added without rotation, which fits a ship whose fore axis runs along room x.
  On(in->id, bv::x) = On(ship, iv::AnchorX).Real() + fore;
  On(in->id, bv::y) = On(ship, iv::AnchorY).Real() + starboard;
}

void GuardTest::Step(std::initializer_list<CInstance*> guards) {
  for (CInstance* g : guards) {
    Run(qsl_Object_oEnemy_Step_0, {}, g);
    // The movement and end-step placement of the frame: position from speed, room from ship frame.
    Value id = g->id;
    // The speeds are read after the step event, so a speed set in this step already moves the
    // guard in this frame. A ForeSpeed of 120 adds 120 / 60 = 2 to Fore.
    Place(g, On(id, iv::Fore).Real() + On(id, iv::ForeSpeed).Real() / 60,
          On(id, iv::Starboard).Real() + On(id, iv::StarboardSpeed).Real() / 60);
    On(id, bv::image_angle) = On(id, iv::MyImageAngle);
  }
  // Counted once a call, however many guards were given, so they all step under the same number.
  On(oTime, iv::Step) = On(oTime, iv::Step).Real() + 1;
}

void GuardTest::RefreshContentsGrid(CInstance* ship) { Run(qsl_Script_UpdateContentsGrid, {}, ship); }

void GuardTest::GiveShipABridge(CInstance* ship) {
  CInstance* bridge = Make(oBridgeModule);
  On(bridge->id, iv::Manned) = 1;
  On(ship->id, iv::Bridge) = bridge->id;
  On(ship->id, iv::Alarm) = 0;
  On(ship->id, iv::AlarmTime) = 0;
  On(ship->id, iv::Dead) = 0;
}

std::string GuardTest::State(CInstance* guard) const { return On(guard->id, iv::State).Text(); }

