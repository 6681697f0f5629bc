// Ship drawing recorded on the game test host: the builtins a ship's drawing calls are replaced,
// while a recording lives, by a small model device of their own. Surfaces are numbers that exist
// until freed (a reset of the device frees them all); every surface and drawing call is kept with
// its arguments as reals, in order, for a test to read or to replay on a real device.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"

namespace ships_drawing_local {

struct Drawn {
  std::string name;
  std::vector<double> args;
};

// The model device's surfaces, the next number it hands out, and the calls recorded.
extern std::set<double> g_Surfaces;
extern double g_NextSurface;
extern std::vector<Drawn> g_Drawn;

// The surface pools' settings as the start script leaves them: 16 ship surfaces of 2048 pixels and
// 16 icons of 128, filled one module a frame.
void SetSurfacePoolGlobals();

// Installs the recording builtins on an empty device; the builtins come back when it goes.
class DrawRecording {
 public:
  DrawRecording();
  ~DrawRecording();
  DrawRecording(const DrawRecording&) = delete;
  DrawRecording& operator=(const DrawRecording&) = delete;
  // The device lost every surface, as a reset does.
  static void LoseSurfaces() { g_Surfaces.clear(); }
  // The calls of one name, in order.
  static std::vector<Drawn> Calls(const std::string& name);

 private:
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
};

}  // namespace ships_drawing_local
