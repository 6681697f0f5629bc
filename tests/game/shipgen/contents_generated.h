// Whole generated mission ships for the tests of their sectors, levels and contents: a ship made as
// the game makes one (the generation defaults of a new ship, then the mission's faction, objective
// and difficulty level, then the generator), with what the tests read of it once it is finished.
//
// The missions are not part of this build: the mission scripts the difficulty levels call (the draw
// of difficulties and breaks, the choice of a factor's value by its modifier, the factor's log
// header, the guard kits) are answered by the stand-ins of contents_fixture, which do what the
// missions promise. Guards are dressed in their faction's look and carry their keycards in their
// inventories, as the game gives them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/script/value.h"
#include "shipgen_fixture.h"

struct CGrid;

class ContentsGeneratedTest : public ShipgenTest {
 public:
  struct Holder {
    int person;
    double level;
  };

 protected:
  ContentsGeneratedTest();

  // A mission ship of the faction with the objective ("Steal" unless named) at the difficulty
  // level, generated at once from the seed; its contents are awake, as when it is boarded.
  CInstance* MissionShip(int faction, int level, int32_t seed, const char* objective = "Steal");
  // The same ship generated step by step; `afterStructure` runs between the structure step
  // (sectors, levels, extra airlock) and the contents step, while the sectors still exist.
  CInstance* MissionShipInSteps(int faction, int level, int32_t seed, void (*afterStructure)(CInstance* ship, void* data),
                                void* data);

  // The keycards people hold that were made since the last ship was, in the order they were made.
  const std::vector<Holder>& Holders() const;
  // Faults reported through Crash while the last ship was generated.
  long long ReportsDuringGeneration() const { return reportsAfter_ - reportsBefore_; }
  // The first run-time error of the last generation that did not come from the parts of the game
  // not built here, or "".
  std::string UnexpectedRunError();

  CGrid* Grid(CInstance* ship, game::InstanceSlot which) const;
  // Live instances of exactly that object in the ship's contents list, in list order.
  std::vector<game::Value> ContentsOf(CInstance* ship, int object) const;

 private:
  void Prepare(CInstance* ship, int faction, int level, const char* objective);
  long long reportsBefore_ = 0, reportsAfter_ = 0;
};
