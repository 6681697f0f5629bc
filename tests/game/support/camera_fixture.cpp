#include "camera_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "code/script_entry.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"

using namespace game;

namespace {

CameraView g_CameraView;
int g_CameraWindowWidth = 1920, g_CameraWindowHeight = 1080;
bool g_CameraFullScreen = false;
// The replaced builtins are plain functions without a fixture argument, so they reach the running
// test through this pointer. While it is null, instance_create answers -1 and instance_destroy
// does nothing.
CameraTest* g_CameraTest = nullptr;

// View 0's variables; the camera uses no other view, so other indexes read 0 and keep nothing.
template <double CameraView::*Field>
bool CameraViewGet(CInstance*, int32_t index, ScriptValue* out) {
  // Negative indexes count as view 0 too, so only an index of 1 or more reads 0.
  ScriptValue_SetReal(out, index <= 0 ? g_CameraView.*Field : 0.0);
  return true;
}
template <double CameraView::*Field>
bool CameraViewSet(CInstance*, int32_t index, ScriptValue* value) {
  if (index <= 0) g_CameraView.*Field = ScriptValue_ToReal(value);
  return true;
}
bool CameraZeroGet(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, 0);
  return true;
}
bool CameraFpsGet(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, 60);
  return true;
}

// A null setter leaves the variable's existing setter in place, as for application_surface and
// fps_real.
struct CameraVariableHook {
  const char* name;
  BuiltinVariableGetter get;
  BuiltinVariableSetter set;
};
const CameraVariableHook kCameraVariableHooks[] = {
    {"view_xview", CameraViewGet<&CameraView::xview>, CameraViewSet<&CameraView::xview>},
    {"view_yview", CameraViewGet<&CameraView::yview>, CameraViewSet<&CameraView::yview>},
    {"view_wview", CameraViewGet<&CameraView::wview>, CameraViewSet<&CameraView::wview>},
    {"view_hview", CameraViewGet<&CameraView::hview>, CameraViewSet<&CameraView::hview>},
    {"view_wport", CameraViewGet<&CameraView::wport>, CameraViewSet<&CameraView::wport>},
    {"view_hport", CameraViewGet<&CameraView::hport>, CameraViewSet<&CameraView::hport>},
    {"view_angle", CameraViewGet<&CameraView::angle>, CameraViewSet<&CameraView::angle>},
    // The application surface of a run without a device, and a steady frame rate.
    {"application_surface", CameraZeroGet, nullptr},
    {"fps_real", CameraFpsGet, nullptr},
};

void CameraAnswer(ScriptValue* result, double v) { ScriptValue_SetReal(result, v); }
void CameraWindowWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { CameraAnswer(r, g_CameraWindowWidth); }
void CameraWindowHeight(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  CameraAnswer(r, g_CameraWindowHeight);
}
void CameraGetFullScreen(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  CameraAnswer(r, g_CameraFullScreen ? 1 : 0);
}
void CameraSetFullScreen(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  // Only the flag changes; the window keeps its width and height until SetWindow gives others.
  g_CameraFullScreen = Arg_GetBool(args, 0);
  CameraAnswer(r, 0);
}
// The arguments arrive as x, y, object. Spawn runs the create event before the id is returned, so
// the calling script can at once read the variables that event sets.
void CameraInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  CInstance* made = g_CameraTest ? g_CameraTest->Spawn(Arg_GetInt32(args, 2), ScriptValue_ToReal(&args[0]),
                                                       ScriptValue_ToReal(&args[1]))
                                 : nullptr;
  CameraAnswer(r, made ? made->id : -1);
}
// Marks the instance and leaves it in memory, because the script that made this call is still
// running on it.
void CameraInstanceDestroy(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  if (g_CameraTest && self) g_CameraTest->Doom(self);
  CameraAnswer(r, 0);
}
// The parent's handler of the running event: the passes below record which one runs.
int g_CameraEventType = -1, g_CameraEventSubtype = -1;
// The object whose handler is running, which can be an ancestor of the instance's own object; -1
// outside events.
int32_t g_CameraEventObject = -1;
// Climbs from the object whose handler is running, not from the instance's own object. If C has
// parent B and B has parent A, C's handler leads to B's, and a call made inside B's leads to A's.
// Starting from the instance each time would run B's handler again without end.
void CameraEventInherited(ScriptValue* r, CInstance* self, CInstance* other, int, ScriptValue*) {
  CameraAnswer(r, 0);
  if (g_CameraEventObject < 0) return;
  int32_t parent = -1;
  for (const HostObject& o : ManifestObjects())
    if (o.index == g_CameraEventObject) parent = o.parent;
  if (parent < 0) return;
  ScriptFunction f = CameraTest::HandlerFor(parent, g_CameraEventType, g_CameraEventSubtype);
  if (!f) return;
  const int32_t saved = g_CameraEventObject;
  g_CameraEventObject = parent;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(self, other, &result, 0, nullptr);
  ScriptValue_Release(&result);
  // Back to the child, so that a second event_inherited in the same handler finds the same parent
  // again.
  g_CameraEventObject = saved;
}

// Drawing, surfaces and shaders without a device: each call is recorded, and those that answer
// give the answers a test would get from a device.
const char* const kCameraRecorded[] = {
    "draw_sprite_ext", "draw_line",        "draw_surface",   "draw_set_blend_mode", "surface_create",
    "surface_exists",  "surface_set_target", "surface_reset_target", "surface_resize", "surface_get_width",
    "surface_get_height", "shader_set",    "shader_reset",   "shader_get_uniform", "shader_set_uniform_f",
    "display_set_gui_size", "sprite_get_width", "draw_sprite", "draw_surface_ext",
};
std::vector<CameraCall> g_CameraCalls;
CameraDevice g_CameraDevice;

// Recorded arguments are kept as text whatever their kind, so tests compare strings. A string
// value without text is recorded as an empty one.
std::string CameraPrinted(ScriptValue* v) {
  if (v->Kind() == KIND_STRING) return ScriptValue_GetText(v) ? ScriptValue_GetText(v) : "";
  return ScriptValue_ToStdString(v);
}

double CameraAnswerOf(const std::string& name, int argc, ScriptValue* args) {
  if (name == "surface_create") return g_CameraDevice.nextSurface;
  if (name == "surface_exists") return g_CameraDevice.surfaceExists ? 1 : 0;
  if (name == "surface_get_width") return g_CameraDevice.surfaceWidth;
  if (name == "surface_get_height") return g_CameraDevice.surfaceHeight;
  if (name == "sprite_get_width") return 512;  // the range ring, the one sprite measured here
  // Each of the three uniforms has its own handle, so a recorded shader_set_uniform_f can be
  // traced back to the name that was looked up. Other names answer -1.
  if (name == "shader_get_uniform" && argc > 1) {
    const std::string uniform = CameraPrinted(&args[1]);
    return uniform == "resolution" ? 21 : uniform == "horizontal" ? 22 : uniform == "strength" ? 23 : -1;
  }
  return 0;
}

// A builtin is not told the name it was called by, so each recorded one gets its own instance of
// this template, with N its position in kCameraRecorded. The numbers in kCameraBuiltinHooks have
// to follow that order: a name inserted in the middle shifts those after it.
template <int N>
void CameraRecording(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  CameraCall call{kCameraRecorded[N], {}};
  for (int i = 0; i < argc; ++i) call.args.push_back(CameraPrinted(&args[i]));
  g_CameraCalls.push_back(call);
  CameraAnswer(result, CameraAnswerOf(call.name, argc, args));
}

struct CameraBuiltinHook {
  const char* name;
  BuiltinFunction body;
};
const CameraBuiltinHook kCameraBuiltinHooks[] = {
    {"window_get_width", CameraWindowWidth},
    {"window_get_height", CameraWindowHeight},
    {"window_get_fullscreen", CameraGetFullScreen},
    {"window_set_fullscreen", CameraSetFullScreen},
    {"draw_sprite_ext", CameraRecording<0>},
    {"draw_line", CameraRecording<1>},
    {"draw_surface", CameraRecording<2>},
    {"draw_set_blend_mode", CameraRecording<3>},
    {"surface_create", CameraRecording<4>},
    {"surface_exists", CameraRecording<5>},
    {"surface_set_target", CameraRecording<6>},
    {"surface_reset_target", CameraRecording<7>},
    {"surface_resize", CameraRecording<8>},
    {"surface_get_width", CameraRecording<9>},
    {"surface_get_height", CameraRecording<10>},
    {"shader_set", CameraRecording<11>},
    {"shader_reset", CameraRecording<12>},
    {"shader_get_uniform", CameraRecording<13>},
    {"shader_set_uniform_f", CameraRecording<14>},
    {"display_set_gui_size", CameraRecording<15>},
    {"sprite_get_width", CameraRecording<16>},
    {"draw_sprite", CameraRecording<17>},
    {"draw_surface_ext", CameraRecording<18>},
    {"instance_create", CameraInstanceCreate},
    {"instance_destroy", CameraInstanceDestroy},
    {"event_inherited", CameraEventInherited},
};

const char* const kCameraEventNames[] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard",
                                         "Mouse",  "Other",   "Draw",  "KeyPress", "KeyRelease", "Trigger"};

}  // namespace

CameraTest::CameraTest() {
  g_CameraTest = this;
  // The globals outlive a test, so they are reset here; otherwise a window size or a recorded call
  // of the previous test would carry over.
  g_CameraView = CameraView{};
  g_CameraCalls.clear();
  g_CameraDevice = CameraDevice{};
  g_CameraWindowWidth = 1920;
  g_CameraWindowHeight = 1080;
  g_CameraFullScreen = false;
  // The registry of parked instances, empty as the game start makes it: the camera's reports ask it.
  RemakeStartSet(gv::DeactivatedInstances);
  // The hooks go in before the first instance is made below, because the create events run in this
  // constructor already use them.
  for (const CameraVariableHook& h : kCameraVariableHooks) {
    int32_t id = Variable_BuiltIn_Find(h.name);
    if (id < 0) continue;
    // Getter and setter are both saved, even where the hook has no setter, so the destructor can
    // restore them without telling the cases apart.
    savedGetters_.push_back({id, reinterpret_cast<void*>(g_BuiltinVariables[id].getter)});
    savedSetters_.push_back({id, reinterpret_cast<void*>(g_BuiltinVariables[id].setter)});
    g_BuiltinVariables[id].getter = h.get;
    if (h.set) g_BuiltinVariables[id].setter = h.set;
  }
  for (const CameraBuiltinHook& h : kCameraBuiltinHooks) {
    int32_t index = BuiltinTable_Find(h.name);
    if (index < 0) {
      ADD_FAILURE() << "no builtin " << h.name;
      continue;
    }
    // The body is saved before it is replaced. An unknown builtin fails the test above, whereas an
    // unknown variable is just passed over.
    savedBodies_.push_back({h.name, BuiltinTable_Entry(index)->body});
    BuiltinTable_ReplaceBody(h.name, h.body);
  }

  // The controllers the camera reads, as the game's start leaves them.
  Global(gv::CameraDepth) = 100;
  Global(gv::CursorDepth) = -10;
  Global(gv::ReticuleDepth) = -6;
  Global(gv::TrailerMode) = 0;
  Global(gv::AutoZoomEnabled) = 1;
  Global(gv::Difficulty) = 1;
  Global(gv::ScreenWidth) = 1920;
  Global(gv::ScreenHeight) = 1080;
  Global(gv::GameWidth) = 1920;
  Global(gv::GameHeight) = 1080;
  time_ = Make(oTime);
  On(time_->id, iv::Step) = 1;  // checks of the window every 0.1 seconds fall elsewhere
  // The menu as its create event makes it, so its step reads only variables it has.
  menu_ = Make(oMenu);
  {
    // Run directly and not through Spawn, so no event is recorded and an event_inherited inside it
    // does nothing. The menu's values below are set afterwards so that they win over those of the
    // event.
    ScriptValue created = host_.Run(game::qsl_Object_oMenu_Create_0, menu_);
    ScriptValue_Release(&created);
  }
  On(menu_->id, iv::GameRunning) = 1;
  On(menu_->id, iv::InventoryScrollLock) = 0;
  On(menu_->id, iv::Mode) = "Game";
  // The time controller runs its steps with the rest, so it starts as the game starts it.
  {
    ScriptValue created = host_.Run(game::qsl_Object_oTime_Create_0, time_);
    ScriptValue_Release(&created);
    // Set again after the create event, so the 1 chosen above stands whatever the event wrote.
    On(time_->id, iv::Step) = 1;
  }
  tips_ = Make(oTips);
  On(tips_->id, iv::ZoomTipIndex) = 0;
  On(tips_->id, iv::PanTipIndex) = 1;
  // Every tip of the table unlearned, as the tips' table is built at the start.
  for (int tip = 0; tip < 37; ++tip) On(tips_->id, iv::TipProgress)[tip] = 0;
  controls_ = Make(oControls);
  On(controls_->id, iv::GamepadMode) = 0;
  On(controls_->id, iv::LeftStickDistance) = 0;
  On(controls_->id, iv::LeftStickDirection) = 0;
  // The cursor rests in the middle of the 1920 by 1080 window: 1920 ÷ 2 = 960 and 1080 ÷ 2 = 540.
  On(controls_->id, iv::MouseGUIx) = 960;
  On(controls_->id, iv::MouseGUIy) = 540;
  // No control is bound: every control query answers "not pressed".
  On(controls_->id, iv::ControlCount) = 0;
  for (game::InstanceSlot control : {iv::Pan, iv::Thrust, iv::ZoomIn, iv::ZoomOut, iv::GradualZoomIn,
                                     iv::GradualZoomOut, iv::FastMo, iv::TimeGroup})
    On(controls_->id, control) = -1;
  galaxy_ = Make(oGalaxy);
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";  // as its creation names the first slot
  On(galaxy_->id, iv::MaxColourSectorX) = 0;
  On(galaxy_->id, iv::MaxColourSectorY) = 0;
  On(galaxy_->id, iv::ColourGrid)(0, 0) = 0;
  // The camera comes last, as Spawn runs its create event at once and by now the hooks, globals
  // and controllers are in place.
  camera_ = Spawn(oCamera);
}

CameraTest::~CameraTest() {
  // Instances marked since the last pass are still waiting, for example when a test called Doom
  // itself.
  RemoveDoomed();
  // Each name was hooked once, so the order in which the bodies go back does not matter.
  for (const auto& [name, body] : savedBodies_) BuiltinTable_ReplaceBody(name.c_str(), body);
  for (const auto& [id, getter] : savedGetters_)
    g_BuiltinVariables[id].getter = reinterpret_cast<BuiltinVariableGetter>(getter);
  for (const auto& [id, setter] : savedSetters_)
    g_BuiltinVariables[id].setter = reinterpret_cast<BuiltinVariableSetter>(setter);
  g_CameraTest = nullptr;
}

CameraTest* CameraTest::Current() { return g_CameraTest; }
CameraView& CameraTest::View() { return g_CameraView; }
CameraDevice& CameraTest::Device() { return g_CameraDevice; }
std::vector<CameraCall>& CameraTest::DeviceCalls() { return g_CameraCalls; }
// Gives a copy in call order. Clearing it leaves the record alone, while clearing the list of the
// overload above empties the record itself.
std::vector<CameraCall> CameraTest::DeviceCalls(const std::string& name) {
  std::vector<CameraCall> found;
  for (const CameraCall& c : g_CameraCalls)
    if (c.name == name) found.push_back(c);
  return found;
}

// Changes what the window builtins answer from now on; the game's own screen size globals keep
// their values.
void CameraTest::SetWindow(int width, int height, bool fullScreen) {
  g_CameraWindowWidth = width;
  g_CameraWindowHeight = height;
  g_CameraFullScreen = fullScreen;
}

bool CameraTest::FullScreen() { return g_CameraFullScreen; }

ScriptFunction CameraTest::HandlerFor(int32_t objectIndex, int type, int subtype) {
  return GameHost::Handler(objectIndex, type, subtype);
}

CInstance* CameraTest::Spawn(int32_t objectIndex, double x, double y) {
  CInstance* in = Make(objectIndex, static_cast<float>(x), static_cast<float>(y));
  made_.push_back(in);
  if (ScriptFunction create = HandlerFor(objectIndex, 0, 0)) {
    // Creation can happen in the middle of another event, when a script calls instance_create. The
    // outer event is saved and put back, so that an event_inherited later in the outer handler
    // still finds the right parent.
    const int savedType = g_CameraEventType, savedSubtype = g_CameraEventSubtype;
    const int32_t savedObject = g_CameraEventObject;
    g_CameraEventType = 0, g_CameraEventSubtype = 0, g_CameraEventObject = objectIndex;
    ScriptValue result = host_.Run(create, in);
    ScriptValue_Release(&result);
    g_CameraEventType = savedType, g_CameraEventSubtype = savedSubtype, g_CameraEventObject = savedObject;
  }
  return in;
}

void CameraTest::Doom(CInstance* instance) {
  // A second destroy before the removal is ignored; without this the instance would be queued
  // twice and handed to the host's Destroy twice.
  if (instance->marked) return;
  instance->marked = 1;
  doomed_.push_back(instance);
}

void CameraTest::RemoveDoomed() {
  for (CInstance* in : doomed_) host_.Destroy(in);
  doomed_.clear();
}

std::vector<CInstance*> CameraTest::InstancesOf(int32_t objectIndex) const {
  std::vector<CInstance*> found;
  for (CInstance* in : LiveInstances())
    if (in->object_index == objectIndex) found.push_back(in);
  return found;
}

// Ids are handed out in order from 100001; a run of unused ids ends the list.
std::vector<CInstance*> CameraTest::LiveInstances() {
  std::vector<CInstance*> found;
  // Counts unused ids in a row, and any id that is found sets the count back to 0. A gap of up to
  // 63 removed instances is therefore crossed, and the 64th miss ends the walk.
  for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (in && in->IsLive()) found.push_back(in);
  }
  return found;
}

void CameraTest::RunPass(int type, int subtype) {
  // Worked out from the manifest on the first pass and kept for later ones, across fixtures too.
  static int32_t highest = -1;
  if (highest < 0)
    for (const HostObject& o : ManifestObjects()) highest = std::max(highest, o.index);
  // The list is taken once, so an instance made during this pass gets no handler in it. One made
  // in the begin step has its first turn in the step pass of the same frame.
  const std::vector<CInstance*> live = LiveInstances();
  // Objects take their turns by index, and the instances of one object by id, so the order is the
  // same on each run.
  for (int32_t object = 0; object <= highest; ++object) {
    // The galaxy controller is here only as what the camera reads (sector colours); its own step
    // (waking galaxy objects by sector, generating on request) is tested with the galaxy.
    if (object == oGalaxy) continue;
    ScriptFunction f = nullptr;
    for (CInstance* in : live) {
      // Asked again although the list held live instances only, because an earlier handler of this
      // pass may have destroyed this one.
      if (in->object_index != object || !in->IsLive()) continue;
      // Looked up once per object, at its first live instance; an object without a handler for the
      // event is left straight away.
      if (!f) f = HandlerFor(object, type, subtype);
      if (!f) break;
      g_CameraEventType = type, g_CameraEventSubtype = subtype, g_CameraEventObject = object;
      ScriptValue result = host_.Run(f, in);
      ScriptValue_Release(&result);
    }
  }
  g_CameraEventType = g_CameraEventSubtype = g_CameraEventObject = -1;
  // Only now is the list of pointers done with, so the marked instances can be removed.
  RemoveDoomed();
}

void CameraTest::Frame(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Event type 3 is the step, and the subtypes run in the order begin step (1), step (0), end
    // step (2). Each pass removes its destroyed instances, so the next one no longer meets them.
    RunPass(3, 1);
    RunPass(3, 0);
    RunPass(3, 2);
  }
}

Var CameraTest::Cam(InstanceSlot slot) const { return On(camera_->id, slot); }
double CameraTest::CamReal(InstanceSlot slot) const { return Cam(slot).Real(); }
