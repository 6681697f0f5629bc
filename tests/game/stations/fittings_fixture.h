// A test of a station interior's fittings (shops, stash, lifts, bar, jukebox, agent drop, practice
// terminal): the modules' test world, where creation, inheritance and destruction run as the runner
// runs them, with a station building (a ship flagged as a station, its interior revealed) to stand
// them on, the player character in the game mode with the HUD on, and the scripts not written yet
// that the fittings call recorded in order, each answering what the test sets.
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
  // The awaited scripts called since the fixture began, in order (only those it records).
  std::vector<std::string> Called() const { return called_; }
  size_t CallsOf(const std::string& name) const;
  // The arguments of the last call of that name.
  std::vector<game::Value> LastArgs(const std::string& name) const;
  // What an awaited script answers (undefined unless set), or a function run in its place (with
  // the caller as self) whose result it answers.
  void Answer(const std::string& name, const game::Value& v) { answers_[name] = v; }
  void OnCall(const std::string& name, std::function<game::Value(const std::vector<game::Value>&)> f) {
    hooks_[name] = std::move(f);
  }

  CInstance* station_;
  CInstance* building_;
  CInstance* player_;

 private:
  std::vector<std::string> called_;
  std::map<std::string, std::vector<game::Value>> lastArgs_;
  std::map<std::string, game::Value> answers_;
  std::map<std::string, std::function<game::Value(const std::vector<game::Value>&)>> hooks_;
  void* savedDrawSelf_ = nullptr;
};
