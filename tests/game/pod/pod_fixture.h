// A test of the player's pod: the people's test world (a generated ship of any faction, the game's
// skeletons) with the pod skeletons of the five kinds loaded, the game's clock, the controls built from the shipped
// binding file and read from the host's keys, mouse and gamepad, the cursor, the tips, the camera
// following the pod, view 0 with a settable size, and the debug log kept for the channels the
// tests read; the achievements raised are recorded.
// The five pods are drawn flying (flame, match ring) and docked (interior) by their draw events and
// replayed with their skeleton art on the off-screen device for a golden picture
// (tests/game/pod/golden/pods.png, written also to pod_pictures/ in the build folder); the hull
// tests build small ships by hand with masks filling their cells and sweep generated ships of every
// faction.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/characters/person_fixture.h"

// The keys of the shipped bindings that the pod's tests press: thrust, brake and pan.
inline constexpr int kThrustKey = 32;
inline constexpr int kBrakeKey = 17;
inline constexpr int kPanKey = 86;

class PodTest : public PersonTest {

 public:
  static PodTest* Current();
  // An achievement raised, as a call of "UnlockAchievement" (its self not known).
  struct Call {
    std::string name;
    double self;
    std::vector<game::Value> args;
  };
  // The achievements raised, the one call recorded ("UnlockAchievement").
  std::vector<Call> CallsOf(const std::string& name) const;
  // Forgets the achievements raised so far.
  void ForgetCalls();
  // The player (made when the game has none) practising, as practice mode leaves it, or not.
  void Practising(bool on);

 protected:
  PodTest();
  ~PodTest() override;

  // A generated ship (as the modules' fixture makes it) whose station of origin, 2000 away, is a
  // hostile one of radius 1000.
  CInstance* Ship(int faction, int32_t seed);
  // A pod made as instance_create makes it (its create event runs).
  CInstance* NewPod(double x = 0, double y = 0);
  // The player character in space piloting the pod (the camera on the pod), named in Player.
  CInstance* Pilot(CInstance* pod);
  // One step of the pod: the clock's step count moved on, the pod's step, then its end step.
  void PodStep(CInstance* pod, int steps = 1);
  // Puts the clock one step before a step on which both of the pod's scans (of stations and of
  // ships) are due, or neither is.
  void ClockBeforeScans(CInstance* pod, bool due);
  // The start of a step's input: the host's input taken over, the controls' begin step run.
  void InputStep();
  // View 0's width and port height (the host's view answers 1280 by 720 otherwise).
  void SetView(double width, double portHeight);
  // Lines of a watched channel written since the test began, each without its time stamp.
  std::vector<std::string> LogLines(const std::string& channel) const;
  // Airlocks aboard the ship, in the order of their ids.
  std::vector<CInstance*> AirlocksOf(CInstance* ship) const;

  CInstance* controls_ = nullptr;
  CInstance* cursor_ = nullptr;

 private:
  std::vector<std::pair<int32_t, void*>> savedGetters_;
};
