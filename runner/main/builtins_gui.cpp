// The builtins of the GUI size, the application surface and the launcher, in the platform group.
#include "main/builtins_gui.h"

#include <cmath>
#include <string>

#include "code/arg_getters.h"
#include "ds/ds_calls.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_support.h"
#include "graphics/display_device.h"
#include "graphics/gui_space.h"
#include "graphics/room_draw.h"
#include "graphics/window_screen.h"
#include "input/input_state.h"
#include "io/load_save.h"
#include "main/command_line.h"
#include "main/os_services.h"
#include "main/platform_group.h"
#include "value/script_value.h"

namespace {

// One more than the largest 32-bit integer, and exact in a double. It marks an offset that the
// script did not give, so it cannot be used as a real offset.
constexpr double kNoOffset = 2147483648.0;

// Ten pointer devices, numbered 0 to 9.
bool DeviceInRange(int32_t device) { return device >= 0 && device <= 9; }

// A change made while the GUI events draw takes effect at once; otherwise the next GUI pass
// picks it up.
void ApplyGuiChange() {
  if (g_InGUI) GUI_UpdateTransform();
}

// floor(p × scale − start × scale) in single precision, where scale maps the drawn part of the
// window (between the letterbox bars) onto the GUI size; without a GUI size the scale is 1.
double ToGui(int32_t windowPosition, float guiSize, int start, double windowSize) {
  // Example: a window of 1600 with bars of 160 leaves 1280 drawn, and a GUI size of 640 makes the
  // scale 0.5. Position 480 becomes 240 - 80 = 160. Without a GUI size it would be 480 - 160 =
  // 320. The far bar is taken to be as wide as the near one.
  float scale = 1.0f;
  if (guiSize >= 0) scale = guiSize / static_cast<float>(windowSize - 2.0 * start);
  // Nothing is clamped: in the same example, position 100 lies on the bar and gives 50 - 80 = -30.
  // Callers must expect values below 0 or beyond the GUI size.
  const float p = static_cast<float>(windowPosition) * scale - static_cast<float>(start) * scale;
  return std::floor(p);
}

}  // namespace

// A fixed size and the maximised mode exclude each other, so this also resets the scales and
// offsets that display_set_gui_maximise may have left. The transform is updated last, once all the
// fields agree.
void F_DisplaySetGuiSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_GUI.width = static_cast<float>(Arg_GetInt32(args, 0));
  g_GUI.height = static_cast<float>(Arg_GetInt32(args, 1));
  g_GUI.maximised = false;
  g_GUI.maxOffsetX = g_GUI.maxOffsetY = kNoOffset;
  g_GUI.maxScaleX = g_GUI.maxScaleY = 1;
  ApplyGuiChange();
  ScriptValue_SetReal(result, 0);
}

void F_DisplaySetGuiMaximise(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_GUI.maximised = true;
  // A negative size means that no fixed size is set: the size getters then answer with the
  // window's size, and ToGui uses a scale of 1.
  g_GUI.width = g_GUI.height = -1;
  // The four arguments are optional from the end: a script can give the scales without the
  // offsets, but not the offsets alone.
  g_GUI.maxScaleX = argc > 0 ? Arg_GetFloat(args, 0) : 1.0f;
  g_GUI.maxScaleY = argc > 1 ? Arg_GetFloat(args, 1) : 1.0f;
  g_GUI.maxOffsetX = argc > 2 ? Arg_GetReal(args, 2) : kNoOffset;
  g_GUI.maxOffsetY = argc > 3 ? Arg_GetReal(args, 3) : kNoOffset;
  ApplyGuiChange();
}

// Zero counts as a set size and is returned as 0; only a negative width falls back to the window's
// width.
void F_DisplayGetGuiWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result,
                      g_GUI.width >= 0 ? static_cast<double>(static_cast<int>(g_GUI.width)) : Browser_GetWidth());
}

void F_DisplayGetGuiHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result,
                      g_GUI.height >= 0 ? static_cast<double>(static_cast<int>(g_GUI.height)) : Browser_GetHeight());
}

// The position that ToGui starts from, before the letterbox bar is taken off and the GUI scale
// applied.
void F_DeviceMouseRawX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Input_MouseX(Arg_GetInt32(args, 0)));
}

void F_DeviceMouseRawY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Input_MouseY(Arg_GetInt32(args, 0)));
}

void F_DeviceMouseXToGui(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t device = Arg_GetInt32(args, 0);
  // For a device outside the range the result is left as the caller prepared it.
  if (!DeviceInRange(device)) return;
  int left, top, right, bottom;
  Window_GetLetterboxRect(&left, &top, &right, &bottom);
  ScriptValue_SetReal(result, ToGui(Input_MouseX(device), g_GUI.width, left, Browser_GetWidth()));
}

// Uses the top bar and the heights, so the vertical scale may differ from the horizontal one.
void F_DeviceMouseYToGui(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t device = Arg_GetInt32(args, 0);
  if (!DeviceInRange(device)) return;
  int left, top, right, bottom;
  Window_GetLetterboxRect(&left, &top, &right, &bottom);
  ScriptValue_SetReal(result, ToGui(Input_MouseY(device), g_GUI.height, top, Browser_GetHeight()));
}

void F_ApplicationGetPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int left, top, right, bottom;
  Window_GetLetterboxRect(&left, &top, &right, &bottom);
  // Scripts rely on this order of the four elements: left, top, right, bottom, as edges and not as
  // a size.
  const double rect[4] = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                          static_cast<double>(bottom)};
  ScriptValue_SetRealArray(result, 4, rect);
}

void F_ApplicationSurfaceDrawEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  // Changes only whether the surface is drawn; whether it is in use at all is a separate setting,
  // changed by the next function. A value of exactly 0.5 counts as off.
  g_RoomDraw.appSurfaceDrawEnabled = Arg_GetReal(args, 0) > 0.5;
}

void F_ApplicationSurfaceEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Room_SetApplicationSurfaceEnabled(Arg_GetReal(args, 0) > 0.5);
}

void F_ApplicationSurfaceIsEnabled(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args) {
  ScriptValue_SetBool(result, g_RoomDraw.appSurfaceEnabled);
}

// Release mode drops the argument checks of the builtins that have a faster variant.
void F_QslReleaseMode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The argument is turned round: 1 gives checks = false and releaseMode = true. The two calls
  // below receive checks, so they get the opposite of the stored flag.
  const bool checks = Arg_GetReal(args, 0) < 0.5;
  g_Platform.releaseMode = !checks;
  DS_Grid_SetReleaseMode(checks);
  Function_Vertex_Rebind(checks);
}

void F_LmgPlayerLaunchArgs(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, g_Runner.launchArguments.c_str());
}

void F_LmgPlayerRestarted(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Runner.changedGame);
}

void F_LmgPlayerRun(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* game = Arg_GetString(args, 0);
  const char* folder = Arg_GetString(args, 1);
  // Zeroed so that the test for an empty path below also holds if the mapping writes nothing.
  char mapped[1024] = {};
  // The save area wins: the bundle is used only when the file is missing from the save area and
  // present in the bundle. A name found in neither is mapped to the save area.
  if (game && !LoadSave_SaveFileExists(game) && LoadSave_BundleFileExists(game))
    LoadSave_MapToBundle(mapped, sizeof mapped, game);
  else
    LoadSave_MapToSave(mapped, sizeof mapped, game ? game : "");
  char save[1024] = {};
  LoadSave_MapToSave(save, sizeof save, folder ? folder : "");
  // A name the save area refuses maps to nothing; there is then no game to change to.
  if (mapped[0] == '\0') return;
  // The change is only queued here and the running game continues after this call. The current
  // game's path is stored with it as the game to return to.
  g_QueuedGameChange.gamePath = mapped;
  g_QueuedGameChange.saveFolder = save;
  g_QueuedGameChange.returnGame = g_Runner.gamePath;
}
