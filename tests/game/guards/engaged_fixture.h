// Guards engaged with the player: the guard test world with a gun that fires as its owner's gun
// promises to (it clears the trigger and tells its holder that it fired, after the guard's step),
// wrenches made by their creation for the guards that swing, the black box the strikes write to,
// the time controller's slow-motion settings, and a ship of two by two modules with doorways all
// round for the searches that turn port or starboard.
#pragma once
#include <string>
#include <vector>

#include "game/script/value.h"
#include "guard_fixture.h"

class EngagedTest : public GuardTest {
 protected:
  EngagedTest();

  // A guard on the open ship that has stood two frames in its first state.
  CInstance* OnDuty(double fore, double starboard, const char* state = "Sentry", double facing = 0);
  // A gun in the guard's hands (its only item, selected).
  CInstance* Arm(CInstance* guard);
  // A wrench made by its creation in the guard's hands (its only item, selected).
  CInstance* Wrench(CInstance* guard);
  // Whether a strike reached the person since its damage signal was last cleared.
  static bool Struck(CInstance* person);
  // The black box's lines since the test began, without their clock stamps.
  std::vector<std::string> BlackBoxLines() const;
  // One frame as Step gives it, then each gun's step as far as its holder sees it: a pulled
  // trigger fires, clears the trigger and sets its holder's FiredGun.
  void Frame(std::initializer_list<CInstance*> guards);
  // The ship of two rows by two columns of 256-pixel modules, open floor inside its outer wall,
  // every inner side a doorway without a door; modules by [row][column].
  CInstance* Square();
  CInstance* square_ = nullptr;
  CInstance* squareModules_[2][2] = {};

  CInstance* blackBox_ = nullptr;
  std::vector<CInstance*> guns_;
  std::vector<int> shots_;  // the frames in which a gun fired
  int frame_ = 0;
};
