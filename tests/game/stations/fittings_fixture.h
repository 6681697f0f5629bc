// A test of a station interior's fittings (shops, stash, lifts, bar, jukebox, agent drop, practice
// terminal): the modules' test world, where creation, inheritance and destruction run as the runner
// runs them, with a station building (a ship flagged as a station, its interior revealed) to stand
// them on, the player character in the game mode with the HUD on, and what the fittings do that
// the tests read (achievements, drawing) recorded in order.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/script/value.h"
#include "modules_fixture.h"

class FittingsTest : public ModulesTest {
 public:
  // The instances drawn with draw_self, with their angle and depth at the time.
  struct Drawn {
    double id, angle, depth;
  };
  std::vector<Drawn> drawnSelves;

 protected:
  FittingsTest();
  ~FittingsTest() override;

  // A fitting of the object aboard the building at its centre; its Create event runs.
  CInstance* Fitting(int32_t objectIndex);
  // The player's use of a fitting, then one step of it.
  void Use(CInstance* fitting);
  void Step(CInstance* fitting) { RunEvent(fitting, 3, 0); }
  // The message on the HUD's update line and its seconds.
  std::string Update() const;
  double UpdateSeconds() const;
  // The calls the modules' fixture records, the achievements raised among them.
  size_t CallsOf(const std::string& name) const;
  // The arguments of the last call of that name.
  std::vector<game::Value> LastArgs(const std::string& name) const;

  CInstance* station_;
  CInstance* building_;
  CInstance* player_;

 private:
  void* savedDrawSelf_ = nullptr;
};
