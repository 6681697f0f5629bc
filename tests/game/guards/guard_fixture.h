// Guards on duty aboard: the small ship of people tests (three modules in a row, a doorway between
// the first two and a closed door before the third) and an open ship of the same size with one
// short wall, guards made by their own creation, a player placed by the test, and a step that runs
// the guard's step event as the frame loop would.
#pragma once
#include <string>
#include <vector>

#include "game/script/script.h"
#include "people_fixture.h"

class GuardTest : public PeopleTest {
 protected:
  GuardTest();
  ~GuardTest() override;

  // The open ship: modules in rows 0 to 2 of one column, floor everywhere inside its outer wall
  // but for a wall across starboard 96 to 160 at fore 608 to 640.
  static const std::vector<std::string>& OpenPicture();
  // A guard made by its creation (its random draws included), aboard at (fore, starboard), marked
  // as equipped so that its first step gives it nothing.
  CInstance* Guard(CInstance* ship, double fore, double starboard, double facing = 0);
  // The player "Ada", placed without his creation, a threat, standing still, facing room angle 0,
  // with no hit on him.
  CInstance* Player(CInstance* ship, double fore, double starboard);
  // Moves an instance aboard to (fore, starboard), its room position too.
  void Place(CInstance* in, double fore, double starboard);
  // One frame for the guards given, in order: each runs its step event and moves by its speeds for
  // a sixtieth of a second, then the time controller counts the step.
  void Step(std::initializer_list<CInstance*> guards);
  // The ship's contents grid rebuilt from its contents, as the ship's step does.
  void RefreshContentsGrid(CInstance* ship);
  // A bridge module for the ship, manned, so that the ship's alarm can go off.
  void GiveShipABridge(CInstance* ship);
  std::string State(CInstance* guard) const;

  CInstance* open_ = nullptr;
  std::vector<CInstance*> openModules_;
  CInstance* player_ = nullptr;
};
