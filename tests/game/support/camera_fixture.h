// A test of the camera: the game test host with view 0, the window and the instance commands the
// camera uses standing in for the runner's (the host has no room, window or device), the camera
// and the controllers it reads, and frames run as the runner runs them: the begin-step, step and
// end-step passes over every instance, objects in ascending index, each running its own handler
// or its nearest ancestor's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "game_fixture.h"

struct CameraView {
  double xview = 0, yview = 0, wview = 1920, hview = 1080, wport = 1920, hport = 1080, angle = 0;
};

// What the drawing, surface and shader builtins answer without a device.
struct CameraDevice {
  double nextSurface = 7;  // surface_create
  bool surfaceExists = true;
  double surfaceWidth = 1920, surfaceHeight = 1080;
};
// One recorded call of those builtins: its name and its arguments as printed text.
struct CameraCall {
  std::string name;
  std::vector<std::string> args;
};

class CameraTest : public GameTest {
 public:
  // A new instance of the object whose create event runs, as instance_create makes it.
  CInstance* Spawn(int32_t objectIndex, double x = 0, double y = 0);
  // Marks self destroyed, as instance_destroy does; it is removed after the running pass.
  void Doom(CInstance* instance);
  static CameraTest* Current();
  // The game's handler of the event for the object, its own or inherited; null for none.
  static ScriptFunction HandlerFor(int32_t objectIndex, int type, int subtype);

 protected:
  CameraTest();
  ~CameraTest() override;

  // View 0, as the game reads and writes it.
  static CameraView& View();
  // The window the resolution scripts read, and whether it is full screen.
  static void SetWindow(int width, int height, bool fullScreen = false);
  static bool FullScreen();
  // The device's answers, and the drawing, surface and shader calls made (all, or of one name).
  static CameraDevice& Device();
  static std::vector<CameraCall>& DeviceCalls();
  static std::vector<CameraCall> DeviceCalls(const std::string& name);

  // Runs `frames` frames: the begin-step, step and end-step passes.
  void Frame(int frames = 1);
  // One event pass (type 3 step: subtype 1 begin, 0 normal, 2 end; type 8 draw: 0, 64 GUI).
  void RunPass(int type, int subtype);
  // Live instances of exactly this object, in creation order.
  std::vector<CInstance*> InstancesOf(int32_t objectIndex) const;
  static std::vector<CInstance*> LiveInstances();
  // Frees the instances destroyed since the last pass, as the end of a pass does.
  void RemoveDoomed();

  // A variable of the camera.
  game::Var Cam(game::InstanceSlot slot) const;
  double CamReal(game::InstanceSlot slot) const;

  CInstance* camera_;
  CInstance* time_;
  CInstance* menu_;
  CInstance* tips_;
  CInstance* controls_;
  CInstance* galaxy_;

 private:
  std::vector<std::pair<int32_t, void*>> savedGetters_, savedSetters_;
  std::vector<std::pair<std::string, BuiltinFunction>> savedBodies_;
  std::vector<CInstance*> made_;
  std::vector<CInstance*> doomed_;
};
