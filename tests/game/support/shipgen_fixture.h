// A test of ship generation: the game test host with the five factions as the start script leaves
// them, instance creation that gives each new module, segment, airlock, door and ship the values
// its object gives it, and the surnames that finished ships are named from. Every pass of
// generation that the game holds (hull shapes, sectors, security levels, contents) runs as written.
// The tests hold a hundred seeded ships of each faction to their invariants: reachable from an
// airlock, loot rooms locked, both grids exactly what the modules, doorways, masks and contents
// make.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"

// The five factions as the start script leaves them, made in the current host: standard sizes,
// stand-ins for their art, no decoration, their sentries and people's looks, and the tables that
// name them. For hosts that generate a ship without being a generation test.
void MakeShipgenFactions();

class ShipgenTest : public GameTest {
 public:
  static ShipgenTest* Current();
  // A new instance as instance_create makes it: with its object's creation values, then its
  // create event where the game has one.
  CInstance* Spawn(int32_t objectIndex, double x = 0, double y = 0);
  // Marks the instance destroyed; it is removed when the test ends.
  void Doom(CInstance* instance);
  // Instances of exactly this object that are alive.
  static std::vector<CInstance*> LiveOf(int32_t objectIndex);
  // Gives a ship NewShip made the values of its creation that only its destruction reads.
  void GiveDestructionValues(CInstance* ship);

 protected:
  ShipgenTest();
  ~ShipgenTest() override;

  // A new ship of the faction (0 Glitchers, 1 Foundry, 2 Offworld Security, 3 Sovereign) as its
  // creator leaves it before generation.
  CInstance* NewShip(int faction);
  // Sets the fixture's surname list again (a test that changed it gets the fixture's back); the
  // fixtures built on this one also forget the calls they record.
  void ForgetCalls();
  // Generates at once, or in the spawner's steps 1, 2, 3 (one per frame).
  void GenerateAtOnce(CInstance* ship);
  void GenerateInSteps(CInstance* ship);
  // What the frame loop does between two frames: the instances made, changed or deactivated in
  // this frame are filed where they belong and the pending lists start empty again.
  void EndFrame();
  // Deletes the ship, every instance made after it and its two grids, so that a long run of ships
  // holds only the one it is working on. The frame is ended first.
  void DiscardShip(CInstance* ship);

  // The ship's variables.
  game::Value Get(CInstance* in, game::InstanceSlot slot) const;
  game::Value Get(const game::Value& id, game::InstanceSlot slot) const;
  // The ship's module grid as text, fore row on top, each module three by three characters:
  // its segment's letter in the middle ('$' for a loot room), its sides '#' (wall, no doorway),
  // ' ' (doorway), '=' or '|' (a door standing there), '@' (an airlock on that side); '.' for an
  // empty cell.
  std::string Picture(CInstance* ship) const;
  // A grid's cells as text, fore on top: '#' blocked, '.' free.
  static std::string GridText(int32_t grid);
  // A digest of a grid's cells.
  static uint64_t GridChecksum(int32_t grid);

 private:
  void InstallAnswers();
  // The values each generated thing's object gives it before its create event runs.
  static void CreationValues(CInstance* in);
  std::vector<CInstance*> doomed_;
  // The ships NewShip made, by id.
  std::vector<int32_t> newShips_;
  std::vector<std::pair<std::string, void*>> savedBodies_;
};

// The fixture's hull: a few bands of two-row segments, some split across, with an airlock on
// the aft row facing aft; every random draw comes from the runner's seeded source.
game::Value ShipgenFixtureHull(const std::vector<game::Value>& args);
