// A test of ship modules and what stands aboard: the camera's test world (view, camera, time and
// menu controllers, recorded drawing) with small ships built by hand, events that run as the
// runner runs them (instance_create runs the Create event, event_inherited the parent's handler,
// instance_destroy the Destroy event), and the forcefield under a point the test's. A ship's module
// grid is real: each module made is entered in it, and the module under a point is looked up there.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "camera_fixture.h"

class ModulesTest : public CameraTest {
 public:
  static ModulesTest* Current();

  // What the answers read: the forcefield under a point.
  int32_t forcefieldUnderPoint = -1;
  // Calls recorded by the answers: name and arguments as reals (or text).
  struct Recorded {
    std::string name;
    std::vector<game::Value> args;
  };
  std::vector<Recorded> recorded;
  // The achievements raised count as answered calls of "UnlockAchievement" once watched.
  std::vector<Recorded> Answered(const std::string& name) const;

  // Runs one event of one instance (its own handler or its nearest ancestor's).
  void RunEvent(CInstance* instance, int type, int subtype);
  // A new instance whose Create event runs.
  CInstance* Create(int32_t objectIndex, double x = 0, double y = 0);
  // Runs the instance's Destroy event and marks it destroyed, as instance_destroy does.
  void Destroy(CInstance* instance);

 protected:
  ModulesTest();
  ~ModulesTest() override;

  // A ship at (x, y) facing 0 with its anchor there: fore runs along x, starboard along y.
  CInstance* Ship(double x = 1000, double y = 1000, double unit = 32);
  // A module of the object in cell (row, column) of the ship, 256 square, its Create run.
  CInstance* Module(CInstance* ship, int32_t objectIndex, int64_t row, int64_t column);
  // An instance of the object aboard the ship at (fore, starboard), listed in its contents; its
  // Create event runs only when asked.
  CInstance* Aboard(CInstance* ship, int32_t objectIndex, double fore, double starboard, bool create = false);
  // The ship's contents list as ids.
  std::vector<double> ContentsOf(CInstance* ship);
  bool Reported(const std::string& message) const;
  // Whether anything at all was reported through Crash.
  bool AnyReport() const;
  bool Asleep(CInstance* in) const { return in->deactivated != 0; }
  double Real(CInstance* in, game::InstanceSlot slot) const { return game::On(in->id, slot).Real(); }
  double Real(CInstance* in, game::BuiltinVar var) const { return game::On(in->id, var).Real(); }

 private:
  std::vector<std::pair<std::string, BuiltinFunction>> savedModuleBodies_;
  std::vector<CInstance*> destroying_;
};
