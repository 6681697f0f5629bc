// A test of items leaving and entering hands and flying into people: a hand-built ship with people
// aboard or floating in space, items handed over through the real inventory and marked as the
// kinds' steps mark them, the black box read back without its clock, and answers for what the
// guards' shields, the noise of a hit and the throwing tip are (written elsewhere).
#pragma once
#include <string>
#include <vector>

#include "items_fixture.h"

class ItemFlightTest : public ItemsTest {
 protected:
  ItemFlightTest();
  ~ItemFlightTest() override;

  // A person of the object aboard the ship (or floating in space at (fore, starboard) as room
  // coordinates when the ship is null), standing, radius 16, weight 70, carrying nothing.
  CInstance* PersonAt(int32_t objectIndex, CInstance* ship, double fore, double starboard, const char* name);
  // A loose item of the object with its create event run, named, aboard the ship at (fore, starboard).
  CInstance* LooseItem(int32_t objectIndex, CInstance* ship, double fore, double starboard, const char* name);
  // The item in the person's hands: added to their inventory and marked carried by its first step.
  void Hold(CInstance* item, CInstance* person);
  // The black box's lines without their time stamps.
  std::vector<std::string> BlackBox() const;

  CInstance* ship_;
  CInstance* box_;
};
