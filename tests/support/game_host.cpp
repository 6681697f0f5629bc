#include "main/builtin_variables.h"
#include "input/gamepad.h"
#include "input/input_state.h"
#include "support/game_host.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <cstdint>
#include <utility>
#include <cstdio>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "code/script_entry.h"
#include "gamedata/game_data.h"
#include "main/builtin_registry.h"
#include "io/load_save.h"
#include "core/console.h"
#include "core/run_error.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/object_resource_fwd.h"
#include "particle/particle.h"
#include "room/event_dispatch.h"
#include "room/game_object.h"
#include "room/instance_commands.h"
#include "room/object_table.h"
#include "room/run_state.h"
#include "platform/fs/fs.h"
#include "value/random.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_names.h"

// Stores a stand-in's call on the host (the host's record is private to it and its access helper).
void GameHost_AddCall(GameHost* host, HostCall&& call);

namespace {

GameHost* g_Host = nullptr;

std::string Printed(ScriptValue* v) {
  if (v->Kind() == KIND_STRING) return ScriptValue_GetText(v) ? ScriptValue_GetText(v) : "";
  return ScriptValue_ToStdString(v);
}

// Every stand-in records its call; the ones that answer something set the result afterwards.
void Record(const char* name, int argc, ScriptValue* args) {
  if (!g_Host) return;
  HostCall call{name, {}};
  for (int i = 0; i < argc; ++i) call.args.push_back(Printed(&args[i]));
  GameHost_AddCall(g_Host, std::move(call));
}

// Live instances whose object is the index or descends from it, in room order.
bool AnyLiveOf(int32_t objectIndex) {
  CGameObject* object = ObjectResource_Lookup(objectIndex);
  if (!object) return false;
  size_t count = 0;
  CInstance* const* list = g_ObjectResourceOps.instances(object, &count);
  for (size_t i = 0; i < count && list[i]; ++i)
    if (list[i]->IsLive()) return true;
  return false;
}

void F_InstanceExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t target = Arg_GetInt32(args, 0);
  bool exists = false;
  if (target == -1) exists = self && self->IsLive();
  else if (target == -2) exists = other && other->IsLive();
  else if (target >= 100000) {
    CInstance* in = InstanceTable_Lookup(target);
    exists = in && in->IsLive();
  } else if (target >= 0) {
    exists = AnyLiveOf(target);
  }
  ScriptValue_SetReal(result, exists ? 1.0 : 0.0);
}

void F_ObjectIsAncestor(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  int32_t child = Arg_GetInt32(args, 0), ancestor = Arg_GetInt32(args, 1);
  CGameObject* object = ObjectResource_Lookup(child);
  bool is = false;
  for (CGameObject* p = object ? g_ObjectResourceOps.parent(object) : nullptr; p; p = g_ObjectResourceOps.parent(p))
    if (g_ObjectResourceOps.index(p) == ancestor) is = true;
  ScriptValue_SetReal(result, is ? 1.0 : 0.0);
}

// The direct parent only, -1 for none.
void F_ObjectGetParent(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  CGameObject* object = ObjectResource_Lookup(Arg_GetInt32(args, 0));
  CGameObject* parent = object ? g_ObjectResourceOps.parent(object) : nullptr;
  ScriptValue_SetReal(result, parent ? double(g_ObjectResourceOps.index(parent)) : -1.0);
}

void F_ObjectGetName(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, ObjectResource_Name(Arg_GetInt32(args, 0)));
}

}  // namespace

struct HostAccess {
  static int64_t Timer() { return g_Host ? g_Host->timer_ : 0; }
  static double RoomSpeed() { return g_Host ? g_Host->roomSpeed_ : 60.0; }
  static void SetRoomSpeed(double speed) {
    if (g_Host) g_Host->roomSpeed_ = speed;
  }
  static int Clock(int i) { return g_Host ? g_Host->clock_[i] : 0; }
  static bool Held(int32_t key) {
    return g_Host && std::find(g_Host->heldKeys_.begin(), g_Host->heldKeys_.end(), key) != g_Host->heldKeys_.end();
  }
  static void Add(GameHost* host, HostCall&& call) { host->calls_.push_back(std::move(call)); }
};

void GameHost_AddCall(GameHost* host, HostCall&& call) { HostAccess::Add(host, std::move(call)); }

namespace {

void F_GetTimer(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
  ScriptValue_SetReal(result, static_cast<double>(HostAccess::Timer()));
}

void F_KeyboardCheck(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, HostAccess::Held(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

#define RECORDING_STAND_IN(Body, Name)                                                      \
  void Body(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {     \
    Record(Name, argc, args);                                                               \
  }
RECORDING_STAND_IN(F_ShowMessage, "show_message")
RECORDING_STAND_IN(F_ClipboardSetText, "clipboard_set_text")
RECORDING_STAND_IN(F_DrawSetAlpha, "draw_set_alpha")
RECORDING_STAND_IN(F_DrawSetColour, "draw_set_colour")
RECORDING_STAND_IN(F_DrawSetFont, "draw_set_font")
RECORDING_STAND_IN(F_DrawSetHalign, "draw_set_halign")
RECORDING_STAND_IN(F_DrawSetValign, "draw_set_valign")
RECORDING_STAND_IN(F_DrawText, "draw_text")
RECORDING_STAND_IN(F_DrawTextExt, "draw_text_ext")
RECORDING_STAND_IN(F_DrawSpriteExt, "draw_sprite_ext")
RECORDING_STAND_IN(F_DrawRectangle, "draw_rectangle")
RECORDING_STAND_IN(F_GameEnd, "game_end")

// The height of one line of the given separation: the host lays out no text.
void F_StringHeightExt(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  Record("string_height_ext", argc, args);
  ScriptValue_SetReal(result, Arg_GetReal(args, 1));
}

// The host's GUI layer is the window's client area, pixel for pixel.
void F_DeviceMouseXToGui(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(result, Input_MouseX(Arg_GetInt32(args, 0)));
}
void F_DeviceMouseYToGui(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(result, Input_MouseY(Arg_GetInt32(args, 0)));
}

// The runner's instance_destroy, whose destroy event reads what the instance's creation set: an
// instance a test put together by hand, its creation never run, is only marked destroyed.
void F_InstanceDestroy(ScriptValue*, CInstance* self, CInstance*, int, ScriptValue*) {
  if (!self || self->destroy_begun) return;
  if (self->created) return Instance_Destroy(self);
  self->destroy_begun = 1;
  self->marked = 1;
  ++g_DestroyedInstanceCount;
}

struct StandIn {
  const char* name;
  BuiltinFunction body;
  int argc;
  bool alwaysRecord;  // the host's body while it lives (drawing, the clock, the host's own objects), whether or not the runner has it
};
const StandIn kStandIns[] = {
    {"instance_exists", F_InstanceExists, 1, false},
    {"instance_destroy", F_InstanceDestroy, 0, true},
    // The host's objects are fake ones the object table does not hold: the host answers these.
    {"object_is_ancestor", F_ObjectIsAncestor, 2, true},
    {"object_get_name", F_ObjectGetName, 1, true},
    {"object_get_parent", F_ObjectGetParent, 1, true},
    {"get_timer", F_GetTimer, 0, true},
    {"keyboard_check", F_KeyboardCheck, 1, false},
    {"show_message", F_ShowMessage, 1, true},
    {"clipboard_set_text", F_ClipboardSetText, 1, true},
    {"draw_set_alpha", F_DrawSetAlpha, 1, true},
    {"draw_set_colour", F_DrawSetColour, 1, true},
    {"draw_set_font", F_DrawSetFont, 1, true},
    {"draw_set_halign", F_DrawSetHalign, 1, true},
    {"draw_set_valign", F_DrawSetValign, 1, true},
    {"draw_text", F_DrawText, 3, true},
    {"draw_text_ext", F_DrawTextExt, 5, true},
    {"draw_sprite_ext", F_DrawSpriteExt, 9, true},
    {"draw_rectangle", F_DrawRectangle, 5, true},
    {"string_height_ext", F_StringHeightExt, 3, true},
    {"game_end", F_GameEnd, 0, true},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGui, 1, true},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGui, 1, true},
};

bool Real(ScriptValue* out, double d) {
  ScriptValue_InitReal(out, d);
  return true;
}

// Built-in variables of the room, the view and the clock while their subsystems are missing.
const std::map<std::string, BuiltinVariableGetter>& VariableStandIns() {
  static const std::map<std::string, BuiltinVariableGetter> m = {
      {"room_speed", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, HostAccess::RoomSpeed()); }},
      {"room_width", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 50000); }},
      {"room_height", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 50000); }},
      {"current_year", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, HostAccess::Clock(0)); }},
      {"current_month", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, HostAccess::Clock(1)); }},
      {"current_day", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, HostAccess::Clock(2)); }},
      {"current_hour", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, HostAccess::Clock(3)); }},
      {"current_minute", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, HostAccess::Clock(4)); }},
      {"current_second", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, HostAccess::Clock(5)); }},
      // View 0 shows 1280 by 720 room units at the room's origin in a port of the same size.
      {"view_xview", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 0); }},
      {"view_yview", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 0); }},
      {"view_wview", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 1280); }},
      {"view_hview", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 720); }},
      {"view_xport", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 0); }},
      {"view_yport", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 0); }},
      {"view_wport", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 1280); }},
      {"view_hport", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 720); }},
      {"view_angle", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, 0); }},
      // The room position of the mouse through that view: its client position.
      {"mouse_x", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, Input_MouseX(0)); }},
      {"mouse_y", [](CInstance*, int32_t, ScriptValue* o) { return Real(o, Input_MouseY(0)); }},
  };
  return m;
}

}  // namespace

GameHost* GameHost::Current() { return g_Host; }

GameHost::GameHost(FillLink fill, const std::vector<HostObject>& objects, const ScriptEntry* scriptTable,
                   int32_t scriptTableSize)
    : world_(1), temp_("game_host"), objects_(objects), savedHead_(g_CallStackHead), outer_(g_Host) {
  g_Host = this;
  fill(&link_);
  if (scriptTable) {
    link_.scriptTable = scriptTable;
    link_.scriptTableSize = scriptTableSize;
  }
  Random_SetSeed(1);
  // The runner's particle systems and types outlive instances: a host starts and leaves without
  // any, so no test reads another's (a burst's system number once named one a test before left).
  if (!outer_) Particles_Init();
  Console_SetHeadless(true);
  Console_SetCaptureHook([](bool mainConsole, const char* line) {
    if (g_Host) (mainConsole ? g_Host->mainLines_ : g_Host->scriptLines_).push_back(line);
  });

  // The save area and the program's folder; the program's folder is the working directory.
  saveArea_ = temp_ / "save";
  bundle_ = temp_ / "bundle";
  Fs_CreateDirectories(saveArea_.c_str());
  Fs_CreateDirectories(bundle_.c_str());
  savedCwd_ = Fs_CurrentDirectory();
  (void)!chdir(bundle_.c_str());
  LoadSave_SetFolders(saveArea_.c_str(), bundle_.c_str());

  Input_ResetKeyMap();  // keys as the window gives them, unmapped
  // The game calls the builtins in the forms of its container's generation (sprite_add with six
  // arguments); those forms are registered and read while a host lives.
  savedGeneration_ = g_GameData.formatGeneration;
  g_GameData.formatGeneration = 800;
  if (BuiltinTable_Count() == 0) InitQSLFunctions();
  if (Variable_BuiltIn_Count() == 0) Variable_BuiltIn_Init();
  InstallStandIns();

  // Objects join after their parents, whatever their indexes.
  std::vector<HostObject> pending = objects;
  std::vector<int32_t> added;
  while (!pending.empty()) {
    size_t before = pending.size();
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->parent < 0 || std::find(added.begin(), added.end(), it->parent) != added.end()) {
        world_.AddObject(it->index, it->name.c_str(), it->parent);
        added.push_back(it->index);
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    if (pending.size() == before) break;  // a parent that is not listed: the rest stay out
  }
  g_InstanceVariableCount = std::max(link_.instanceVariableCount, 1);
  GlobalObject_Create(std::max(link_.globalVariableCount, link_.instanceVariableCount));

  g_CallStackHead = link_.callStackHead;
  GameData_SetLink(&link_);
  GameData_ResolveLinkSlots();
  // No room is being left: the dispatch runs every event (a change pending lets only some through).
  savedPendingRoom_ = g_Run.pendingRoom;
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  savedScripts_ = g_CompiledScripts;
  savedScriptCount_ = g_CompiledScriptCount;
  GiveObjectsToRunner();
}

namespace {
// The event names of the game's handlers, by event type.
const char* const kEventNames[EVENT_TYPE_COUNT] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard",
                                                   "Mouse",  "Other",   "Draw",  "KeyPress", "KeyRelease", "Trigger"};

// The runner's object table is its own resource: filling or emptying it leaves the host's fake
// objects as the instances' resources.
template <class Change>
void KeepingObjectOps(Change change) {
  const ObjectResourceOps ops = g_ObjectResourceOps;
  change();
  g_ObjectResourceOps = ops;
}
}  // namespace

void GameHost::GiveObjectsToRunner() {
  CompiledScripts_Set(link_.scriptTable, link_.scriptTableSize);
  handlerOf_.clear();
  KeepingObjectOps([this] {
    ObjectTable_Init();
    int32_t highest = -1;
    std::map<std::string, int32_t> byName;
    for (const HostObject& o : objects_) {
      highest = std::max(highest, o.index);
      byName[o.name] = o.index;
    }
    while (ObjectTable_Count() <= highest) ObjectTable_AddNew();
    std::vector<bool> listed(static_cast<size_t>(highest + 1), false);
    for (const HostObject& o : objects_) {
      if (o.index < 0) continue;
      listed[static_cast<size_t>(o.index)] = true;
      CGameObject* object = ObjectTable_Get(o.index);
      object->SetName(o.name.c_str());
      object->parentIndex = o.parent;
    }
    for (int32_t i = 0; i <= highest; ++i)
      if (!listed[static_cast<size_t>(i)]) ObjectTable_Delete(i);
    ObjectTable_LinkParents();
    // Each handler's name ends in _<event>_<subtype>; what comes before, after the prefix, is its
    // object's name (which may hold underscores of its own).
    const std::string prefix = "qsl_Object_";
    for (int32_t code = 0; code < link_.scriptTableSize; ++code) {
      const char* raw = link_.scriptTable[code].name;
      if (!raw || std::strncmp(raw, prefix.c_str(), prefix.size()) != 0) continue;
      const std::string name = raw + prefix.size();
      const size_t last = name.rfind('_');
      if (last == std::string::npos || last + 1 >= name.size() || last == 0) continue;
      const std::string digits = name.substr(last + 1);
      if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
      const size_t before = name.rfind('_', last - 1);
      if (before == std::string::npos) continue;
      const std::string event = name.substr(before + 1, last - before - 1);
      const auto object = byName.find(name.substr(0, before));
      if (object == byName.end()) continue;
      for (int type = 0; type < EVENT_TYPE_COUNT; ++type) {
        if (event != kEventNames[type]) continue;
        auto handler = std::make_unique<CEvent>();
        handler->codeIndex = code;
        handler->hasName = true;
        const int32_t subtype = std::stoi(digits);
        ObjectTable_Get(object->second)->SetEvent(type, subtype, std::move(handler));
        if (link_.scriptTable[code].function)
          handlerOf_[link_.scriptTable[code].function] = {object->second, type, subtype};
      }
    }
  });
}

ScriptFunction GameHost::Handler(int32_t objectIndex, int type, int subtype, int32_t* owner) {
  int32_t found = objectIndex;
  CEvent* event = type >= 0 && type < EVENT_TYPE_COUNT && subtype >= 0 && ObjectTable_Exists(objectIndex)
                      ? Event_FindHandler(objectIndex, type, subtype, &found)
                      : nullptr;
  if (owner) *owner = found;
  const ScriptEntry* entry = event ? CompiledScripts_Get(event->codeIndex) : nullptr;
  return entry ? entry->function : nullptr;
}

CInstance* GameHost::Spawn(int32_t objectIndex, float x, float y) { return Spawn(objectIndex, x, y, nullptr); }

CInstance* GameHost::Spawn(int32_t objectIndex, float x, float y, const std::function<void(CInstance*)>& defaults) {
  CInstance* in = Create(objectIndex, x, y);
  if (defaults) defaults(in);
  PerformEventInstance(in, in, EV_CREATE, 0);
  in->created = 1;
  return in;
}

void GameHost::EndInstances() {
  // The last made first, as what a thing made later leans on (the galaxy a character saves to, the
  // tips an objective advances) was made before it and in play outlives it. By position: a destroy
  // event may make instances, which join the end of the list and go next.
  for (size_t i = world_.Made().size(); i > 0;) {
    CInstance* in = world_.Made()[--i];
    if (!in->created || in->destroy_begun || in->marked) continue;
    const size_t before = world_.Made().size();
    Instance_Destroy(in);
    if (world_.Made().size() != before) i = world_.Made().size();
  }
}

GameHost::~GameHost() {
  EndInstances();
  for (int32_t key : std::vector<int32_t>(heldKeys_)) HoldKey(key, false);
  // The input this host's tests gave, and its gamepad, go with it.
  Input_Clear();
  g_Input.pendingMouse = g_Input.mouse[0] = InputMouseState{};
  if (gamepadAttached_ && !g_Gamepads.empty()) {
    delete g_Gamepads[0];
    g_Gamepads[0] = nullptr;
    if (std::all_of(g_Gamepads.begin(), g_Gamepads.end(), [](CGamepadDevice* pad) { return pad == nullptr; }))
      g_Gamepads.clear();
  }
  if (outer_) {
    outer_->GiveObjectsToRunner();
  } else {
    KeepingObjectOps([] { ObjectTable_Free(); });
    CompiledScripts_Set(savedScripts_, savedScriptCount_);
  }
  g_Run.pendingRoom = savedPendingRoom_;
  GameData_SetLink(nullptr);
  g_CallStackHead = savedHead_;
  RestoreStandIns();
  Console_SetCaptureHook(nullptr);
  PathList_ClearAll();
  if (!outer_) Particles_Init();
  // The globals the host's game set go with it, as a run's end frees them: what a test's steps
  // left beyond them is still counted after it (support/alive_check.h).
  if (!outer_) GlobalObject_Free();
  (void)!chdir(savedCwd_.c_str());
  g_GameData.formatGeneration = savedGeneration_;
  g_Host = outer_;
}

void GameHost::InstallStandIns() {
  for (const StandIn& s : kStandIns) {
    int32_t index = BuiltinTable_Find(s.name);
    if (index < 0) {
      BuiltinTable_Add(s.name, s.body, s.argc, false);
    } else if (s.alwaysRecord && BuiltinTable_Entry(index)->body != s.body) {
      replacedBodies_.push_back({s.name, BuiltinTable_Entry(index)->body});
      BuiltinTable_ReplaceBody(s.name, s.body);
    }
  }
  // The host has no room and a fixed clock: these variables read its values whether or not the
  // runner has their real getters.
  for (const auto& [name, getter] : VariableStandIns()) {
    int32_t id = Variable_BuiltIn_Find(name.c_str());
    if (id < 0) continue;
    replacedGetters_.push_back({id, reinterpret_cast<void*>(g_BuiltinVariables[id].getter)});
    g_BuiltinVariables[id].getter = getter;
  }
  // With no room the runner's setter of the speed has nowhere to keep it: the host keeps what the
  // game sets (the options' half speed, the menu's frame rate button), as the room would.
  if (int32_t id = Variable_BuiltIn_Find("room_speed"); id >= 0) {
    replacedSetters_.push_back({id, reinterpret_cast<void*>(g_BuiltinVariables[id].setter)});
    g_BuiltinVariables[id].setter = [](CInstance*, int32_t, ScriptValue* value) {
      const double speed = ScriptValue_ToReal(value);
      if (!(std::nearbyint(speed) > 0)) return false;
      HostAccess::SetRoomSpeed(speed);
      return true;
    };
  }
}

void GameHost::RestoreStandIns() {
  for (const auto& [id, getter] : replacedGetters_)
    g_BuiltinVariables[id].getter = reinterpret_cast<BuiltinVariableGetter>(getter);
  replacedGetters_.clear();
  for (const auto& [id, setter] : replacedSetters_)
    g_BuiltinVariables[id].setter = reinterpret_cast<BuiltinVariableSetter>(setter);
  replacedSetters_.clear();
  for (const auto& [name, body] : replacedBodies_) BuiltinTable_ReplaceBody(name.c_str(), body);
  replacedBodies_.clear();
}

CInstance* GameHost::Create(int32_t objectIndex, float x, float y) { return world_.Create(objectIndex, x, y); }
void GameHost::Destroy(CInstance* instance) { world_.Destroy(instance); }

ScriptValue GameHost::Run(ScriptFunction f, CInstance* self, std::vector<ScriptValue> args) {
  std::vector<ScriptValue*> pointers;
  for (ScriptValue& a : args) pointers.push_back(&a);
  // A handler of the instance's object (or an ancestor's) that a test runs itself runs as the
  // dispatch runs it, so that its event_inherited reaches the parent's; its create event makes it
  // as instance_create does.
  const auto handler = self && f ? handlerOf_.find(f) : handlerOf_.end();
  const bool asEvent = handler != handlerOf_.end() &&
                       (self->object_index == handler->second.object ||
                        ObjectResource_IsOrDescendsFrom(self->object, handler->second.object));
  const CurrentEventInfo running = g_CurrentEvent;
  if (asEvent) {
    if (handler->second.type == EV_CREATE) self->created = 1;
    g_CurrentEvent.objectIndex = handler->second.object;
    g_CurrentEvent.type = handler->second.type;
    g_CurrentEvent.subtype = handler->second.subtype;
  }
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(self, self, &result, static_cast<int>(pointers.size()), pointers.data());
  if (asEvent) g_CurrentEvent = running;
  for (ScriptValue& a : args) ScriptValue_Release(&a);
  return result;
}

std::vector<HostCall> GameHost::Calls(const std::string& name) const {
  std::vector<HostCall> out;
  for (const HostCall& c : calls_)
    if (c.name == name) out.push_back(c);
  return out;
}

void GameHost::HoldKey(int32_t key, bool held) {
  heldKeys_.erase(std::remove(heldKeys_.begin(), heldKeys_.end(), key), heldKeys_.end());
  if (held) heldKeys_.push_back(key);
  // The runner's own keyboard builtins read the input state; no step hands it over here.
  if (key >= 0 && key < INPUT_KEY_COUNT) g_Input.keyboard.down[key] = g_Input.pendingKeyboard.down[key] = held ? 1 : 0;
}

void GameHost::SetClock(int year, int month, int day, int hour, int minute, int second) {
  int c[6] = {year, month, day, hour, minute, second};
  std::copy(c, c + 6, clock_);
}

void GameHost::KeyDown(int32_t key) { Input_OnKeyDown(key, false); }
void GameHost::KeyUp(int32_t key) { Input_OnKeyUp(key); }
void GameHost::MouseDown(int32_t button) { Input_OnMouseDown(button, g_Input.pendingMouse.x, g_Input.pendingMouse.y); }
void GameHost::MouseUp(int32_t button) { Input_OnMouseUp(button, g_Input.pendingMouse.x, g_Input.pendingMouse.y); }
void GameHost::Wheel(bool up) { up ? Input_OnWheelUp() : Input_OnWheelDown(); }
void GameHost::MouseMove(int32_t x, int32_t y) { Input_OnMouseMove(x, y); }

void GameHost::AttachGamepad() {
  if (gamepadAttached_) return;
  if (g_Gamepads.empty()) g_Gamepads.resize(GAMEPAD_STANDARD_SLOTS, nullptr);
  delete g_Gamepads[0];
  g_Gamepads[0] = new CGamepadDevice(GAMEPAD_STANDARD_BUTTONS, GAMEPAD_STANDARD_AXES);
  g_Gamepads[0]->connected = true;
  gamepadAttached_ = true;
}

void GameHost::GamepadButton(int32_t code, bool down) {
  // The standard pad's button position of each gamepad code, from 32769 on.
  static const int kPosition[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
  const int32_t i = code - 32769;
  if (i >= 0 && i < 16) gamepadButtons_[kPosition[i]] = down ? 1.0f : 0.0f;
}

void GameHost::StartInputStep() {
  Input_StartStep();
  if (gamepadAttached_ && !g_Gamepads.empty() && g_Gamepads[0]) {
    const float axes[GAMEPAD_STANDARD_AXES] = {};
    g_Gamepads[0]->StorePoll(gamepadButtons_, axes);
  }
}
