// Throws aboard a generated ship: the globals a throw reads as the start script leaves them, one
// guard moved to open floor a short way from another and throwing an item at them through the
// real inventory and throw, and the item's begin, step and end-step events run as the runner
// runs them.
// A picture of a thrown wrench with its trail is written to items_pictures/ in the build folder.
#pragma once
#include "game/shipgen/contents_generated.h"

class ThrownAboardTest : public ContentsGeneratedTest {
 public:
  struct Throw {
    CInstance* item = nullptr;
    CInstance* thrower = nullptr;
    double target = -1;
  };

 protected:
  ThrownAboardTest();
  ~ThrownAboardTest() override;
  // A guard of the ship throws a new item of the object and weight at another guard from open
  // floor `distance` away with a clear line between them; no item when the ship has no such pair.
  Throw ThrowAcrossShip(CInstance* ship, int32_t object, double weight, double distance = 96);
  // One step of the item aboard a ship at rest: its begin step, its step, its end step.
  void StepItem(CInstance* item);
};
