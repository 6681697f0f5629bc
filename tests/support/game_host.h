// The game test host: runs the compiled game's scripts and event handlers headless. It fills
// the game's link record, registers the builtins and built-in variables, resolves the game's
// slots, gives the game its objects (from the manifest) and a save area in a temporary folder,
// captures both consoles and run-time errors, and stands in, while the runner lacks them, for
// the few builtins and built-in variables whose subsystems are not built yet (instance and object
// queries, input, the timer, the room and the view). Drawing, dialogs and the clipboard are
// recorded instead of performed while a host lives: a headless test has no screen. The builtins
// take the forms of the game data's generation the game's own container gives.
// The host's objects and the event handlers the game's code names for them (qsl_Object_<object>_
// <event>_<subtype>) are the runner's object table while a host lives, so the runner's own event
// dispatch runs them: instance_destroy runs the destroy event, event_inherited the parent's, and
// every fixture finds a handler through the same lookup (Handler). A test ends as the game leaves
// its instances: each one whose creation ran is destroyed through its destroy event (EndInstances),
// letting go of what its creation made; one a test put together by hand never had that.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <utility>

#include "code/builtin_call.h"
#include "gamedata/compiled_game_link.h"
#include "support/fake_objects.h"
#include "support/run_error_capture.h"
#include "support/temp_folder.h"

class CInstance;

struct HostObject {
  int32_t index;
  std::string name;
  int32_t parent;  // -1 for none
};

// One recorded call of a stand-in builtin: its name and its arguments as printed text.
struct HostCall {
  std::string name;
  std::vector<std::string> args;
};

class GameHost {
 public:
  using FillLink = CompiledGameLink* (*)(CompiledGameLink*);
  // `scriptTable` replaces the game's own table in the link when given (tests of the room start).
  GameHost(FillLink fill, const std::vector<HostObject>& objects, const ScriptEntry* scriptTable = nullptr,
           int32_t scriptTableSize = 0);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // A new instance of the object; no event runs.
  CInstance* Create(int32_t objectIndex, float x = 0.0f, float y = 0.0f);
  // A new instance with its create event run, as instance_create makes it.
  CInstance* Spawn(int32_t objectIndex, float x = 0.0f, float y = 0.0f);
  // The same, with `defaults` giving the new instance the values its object's variables give it
  // before its create event runs (a fixture whose objects carry those outside their events).
  CInstance* Spawn(int32_t objectIndex, float x, float y, const std::function<void(CInstance*)>& defaults);
  // Deletes the instance at once (no event runs).
  void Destroy(CInstance* instance);
  // The game's handler of the event for the object, its own or its nearest ancestor's (null for
  // none), as the runner finds it; *owner, when given, is the object whose handler it is.
  static ScriptFunction Handler(int32_t objectIndex, int type, int subtype, int32_t* owner = nullptr);
  // Destroys, through the runner's instance_destroy, every instance whose creation ran and that is
  // not destroyed yet, the last made first (those the destroy events make meanwhile too). A fixture
  // whose end lets go of what the game's start made calls it first; the host's end calls it again.
  void EndInstances();
  // Runs a compiled piece with self and other the given instance (null: none) and returns its result.
  ScriptValue Run(ScriptFunction f, CInstance* self, std::vector<ScriptValue> args = {});

  // Console lines of the script console, run-time errors, and the stand-ins' recorded calls.
  const std::vector<std::string>& ScriptLines() const { return scriptLines_; }
  void ClearScriptLines() { scriptLines_.clear(); }
  // Lines of the main (runner) console.
  const std::vector<std::string>& MainLines() const { return mainLines_; }
  RunErrorCapture& Errors() { return errors_; }
  std::vector<HostCall> Calls(const std::string& name) const;
  // Every recorded call, in the order made.
  const std::vector<HostCall>& AllCalls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // The injected clock of get_timer (microseconds), the room's speed, the keys held, and the
  // date and time the date variables read (UTC fields).
  void SetTimerMicroseconds(int64_t us) { timer_ = us; }
  void SetRoomSpeed(double speed) { roomSpeed_ = speed; }
  void HoldKey(int32_t key, bool held);
  // Input as the window's events give it (Windows key codes, mouse buttons 1 to 3, the wheel,
  // the mouse's client position, which the host's GUI layer shows one to one), taken over by
  // the next StartInputStep, which clears the previous step's pressed and released flags first.
  void KeyDown(int32_t key);
  void KeyUp(int32_t key);
  void MouseDown(int32_t button);
  void MouseUp(int32_t button);
  void Wheel(bool up);
  void MouseMove(int32_t x, int32_t y);
  // A standard gamepad in slot 0 and its buttons by gamepad code (32769 to 32784), read by the
  // next StartInputStep.
  void AttachGamepad();
  void GamepadButton(int32_t code, bool down);
  void StartInputStep();
  void SetClock(int year, int month, int day, int hour, int minute, int second);
  // The save area (a fresh temporary folder) and the program's folder.
  const std::string& SaveArea() const { return saveArea_; }
  // The id of the instance made last (100000 before any).
  int32_t LastId() const { return world_.lastId; }

  // The link record the game filled.
  CompiledGameLink& Link() { return link_; }

  static GameHost* Current();

 private:
  friend struct HostAccess;
  void InstallStandIns();
  void RestoreStandIns();

  RunErrorCapture errors_;
  FakeObjectWorld world_;
  TempFolder temp_;
  std::string saveArea_, bundle_, savedCwd_;
  CompiledGameLink link_{};
  std::vector<std::string> scriptLines_, mainLines_;
  std::vector<HostCall> calls_;
  std::vector<int32_t> heldKeys_;
  bool gamepadAttached_ = false;
  float gamepadButtons_[16] = {};
  void GiveObjectsToRunner();
  std::vector<HostObject> objects_;
  // Each event handler of the game's code: its object and event.
  struct HandlerOf {
    int32_t object;
    int type, subtype;
  };
  std::unordered_map<ScriptFunction, HandlerOf> handlerOf_;
  const ScriptEntry* savedScripts_ = nullptr;
  int32_t savedScriptCount_ = 0;
  int32_t savedPendingRoom_ = 0;
  std::vector<std::pair<int32_t, void*>> replacedGetters_;
  std::vector<std::pair<int32_t, void*>> replacedSetters_;
  std::vector<std::pair<std::string, BuiltinFunction>> replacedBodies_;
  CallStackFrame** savedHead_;
  int32_t savedGeneration_ = 0;
  int64_t timer_ = 0;
  double roomSpeed_ = 60.0;
  int clock_[6] = {2017, 9, 21, 8, 5, 3};
  GameHost* outer_;
};
