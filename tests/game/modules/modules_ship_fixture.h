// Module objects and what stands aboard, on a whole generated ship: the ship-generation test host
// makes the ship, and this fixture gives it what the objects aboard need at run time. The ship's
// frame (fore along x, starboard along y) with every module and member placed in the room from its
// Fore and Starboard, as their end steps place them; a camera over the ship and the menu in its
// game mode; events that run as the runner runs them (each object's own handler or its nearest
// ancestor's, event_inherited reaching the parent's); and answers for the parts of the game written
// elsewhere: doors that open and close, the player's keycards, no tutorial and no pod docked at a
// station, ejection into space (the thing leaves its ship's contents), a turret's aim at rest, the
// ship's axes from its angle, and line tests that walk the ship's collision grid.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shipgen_fixture.h"

class ModulesShipTest : public ShipgenTest {
 public:
  static ModulesShipTest* Current();


  // Runs one event of one instance: its own handler or its nearest ancestor's.
  void RunEvent(CInstance* instance, int type, int subtype);
  // One frame of the ship's modules as the runner runs it: the step pass, then the draw pass, each
  // over the awake modules in ascending object index.
  void ModulesFrame(CInstance* ship);

 protected:
  ModulesShipTest();
  ~ModulesShipTest() override;
  // As the ship generator's fixture's: its surname list set again.
  void ForgetCalls();

  // A ship of the faction generated from the seed, with that chance of a sentry gun per segment
  // and with or without heat sensors, its frame set and everything aboard placed in the room.
  CInstance* GeneratedShip(int faction, int32_t seed, double sentriesPerSegment = 0, bool heatSensors = false);
  // Places every module and member of the ship in the room from its Fore and Starboard.
  void PlaceAboard(CInstance* ship);
  // The room position of a point of the ship.
  double RoomX(CInstance* ship, double fore, double starboard);
  double RoomY(CInstance* ship, double fore, double starboard);

  // Whether the line between two ship points is clear in the ship's collision grid, sampled every
  // `step` pixels, as the line tests aboard answer.
  static bool LineClear(CInstance* ship, double fore0, double starboard0, double fore1, double starboard1, double step);

  // The module whose cell holds a ship point, or the oNoone index outside the module grid.
  static game::Value ModuleUnderPoint(CInstance* ship, double fore, double starboard);

  // The ship's modules, and its contents list as ids in list order.
  std::vector<game::Value> Modules(CInstance* ship);
  std::vector<game::Value> Members(CInstance* ship);
  // Instances not destroyed (awake or asleep) that name the ship as their Parent, other than its
  // modules: what stands aboard.
  std::vector<game::Value> StandingAboard(CInstance* ship);
  // What is wrong with the ship's contents list against what stands aboard: each line one fault
  // (a member not aboard, a duplicate, a name or place that does not match, something aboard and
  // not listed); empty when the list is sound.
  std::string ContentsFaults(CInstance* ship);

  // The player character aboard the ship at (fore, starboard), listed in its contents and named
  // in the global Player.
  CInstance* PlayerAboard(CInstance* ship, double fore, double starboard);
  // The player character PlayerAboard puts aboard, new at a room point: here without its creation
  // (which names the character after its galaxy's saved ones); a fixture with a galaxy makes it by
  // its creation.
  virtual CInstance* NewPlayer(double x, double y);
  // A new instance of the object aboard the ship on top of `where`, listed through the game's
  // own placement.
  game::Value PutOnTopOf(int32_t objectIndex, const game::Value& where);

  // Whether an instance is asleep, destroyed, or the object index of an instance.
  static bool Asleep(const game::Value& id);
  static bool Destroyed(const game::Value& id);
  static int32_t ObjectOf(const game::Value& id);

  // Reports made through Crash since the test began.
  std::vector<std::string> Reports() const;

  CInstance* camera_ = nullptr;
  CInstance* menu_ = nullptr;

 private:
  std::vector<std::pair<std::string, BuiltinFunction>> savedShipBodies_;
};
