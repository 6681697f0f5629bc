// The test host: builds a container with the writer library from a small game whose scripts and
// event handlers are C++ functions, starts the runner headless on a recording device with a
// fixed random seed and an injected clock, steps frames without pacing, feeds input, captures
// both log consoles and run-time errors (a fatal error fails the test instead of ending the
// process) and reads pixels back.
// Options: realDevice draws on the off-screen OpenGL device instead, displayWidth and displayHeight
// give that run a display of the test's size, which a full-screen window covers, and
// drawOnlyWhatIsRead puts the test host's stack of devices in front of it, asWindow the window's,
// drawEverything none; with none of the three, the run draws through what a run without a window
// draws through (the lazy device in front of it, platform/video/device_stack.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "code/script_entry.h"
#include "gamedata/compiled_game_link.h"
#include "platform/dialog/dialog.h"
#include "support/run_error_capture.h"
#include "tools/container/game_data_desc.h"

class RecordingDevice;

// A game described for the host: the container description and the compiled script table
// (code index = position).
class TestGame {
 public:
  TestGame();
  // A script or event handler; its code index.
  int32_t AddCode(const char* name, ScriptFunction function);
  // An object resource (parent -1 for none); its index.
  int32_t AddObject(const char* name, int32_t parent = -1, int32_t depth = 0, bool persistent = false);
  // Gives the object a handler running code index `code` for (type, subtype).
  void On(int32_t object, int type, int subtype, int32_t code);
  // A room (speed, size); its index. The first room added comes first in the room order.
  int32_t AddRoom(const char* name, int32_t speed = 60, bool persistent = false, int32_t creationCode = -1);
  // Places an instance of the object in the room; its id (100001 upwards in placing order).
  int32_t Place(int32_t room, int32_t object, int32_t x = 0, int32_t y = 0, int32_t creationCode = -1);

  container::GameDataDesc desc;
  std::vector<ScriptEntry> scripts;
  std::vector<std::string> names;  // storage of the script names
  int32_t globalVariables = 8;
  int32_t instanceVariables = 16;

 private:
  int32_t placed_ = 0;
};

class TestHost {
 public:
  struct Options {
    int64_t frameMicroseconds = 16667;  // the injected clock advances this much per frame
    int64_t wallClockSeconds = 1700000000;  // calendar time of the run
    std::vector<std::string> arguments;  // extra command-line switches
    bool allowFatal = false;             // a fatal error is expected: not a test failure
    bool realDevice = false;             // draw on the platform's device (off-screen) instead of recording
    // With the real device: the size of the one display the run sees, which a full-screen window
    // covers (0, 0: the platform's own display). A game whose resolution follows its window then
    // draws every frame at this size.
    int displayWidth = 0, displayHeight = 0;
    // With the real device: the test host's stack of devices (platform/video/device_stack.h), so
    // draws whose pixels nothing reads back are left out and a still picture is drawn once and
    // copied; what the run reads back is what it would be had everything been drawn.
    bool drawOnlyWhatIsRead = false;
    // With the real device: the window's stack of devices in front of it instead, which draws
    // every frame whole at its present, as a player's window shows it.
    bool asWindow = false;
    // With the real device: no device in front of it, so every call the run makes reaches the
    // renderer as made: the pictures the stacks' pictures are compared with.
    bool drawEverything = false;
  };

  TestHost();
  explicit TestHost(Options options);
  // Ends the run if it still goes, restores every hook; a fatal error not allowed fails the test.
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Writes the game's container and starts the runner with it; true when frames will run.
  bool Start(const TestGame& game);
  // Starts the runner on a compiled game's own link (its container and script table), as the
  // game's program does; the link's container must outlive the run.
  bool Start(const CompiledGameLink& link);
  // Runs up to `frames` frames; returns how many ran (fewer when the run ended).
  int Step(int frames = 1);
  // Ends the game and shuts the runner down (also done by the destructor).
  void End();
  bool Running() const;

  // Input, as the window's events would deliver it before the next frame (Windows key codes).
  void KeyDown(int32_t key, bool repeat = false);
  void KeyUp(int32_t key);
  void Char(uint16_t unit);
  void MouseMove(int32_t x, int32_t y);
  void MouseDown(int32_t button);
  void MouseUp(int32_t button);
  void Wheel(bool up);

  // Dialogs the run opens are answered in turn from these answers instead of being shown; with
  // none left a dialog cannot open (as under -headless). Every dialog asked for is recorded.
  struct AskedDialog {
    DialogKind kind;
    std::string caption, text, defaultText, password, folder;
  };
  void AnswerDialogs(std::vector<DialogAnswer> answers);
  const std::vector<AskedDialog>& DialogsAsked() const { return asked_; }

  // Lines written to the main (start-up) and script consoles, one entry per Output call.
  const std::vector<std::string>& MainLines() const { return main_; }
  const std::vector<std::string>& ScriptLines() const { return script_; }
  bool MainLogHas(const std::string& text) const;
  // Run-time errors of the run.
  const RunErrorCapture& Errors() const { return *errors_; }
  bool HadFatal() const;
  // The back buffer pixel in script colour order with alpha on top.
  uint32_t Pixel(int x, int y) const;
  RecordingDevice& Device() { return *device_; }
  // The injected clock (microseconds since start-up), and moving it by hand.
  static int64_t Now();
  static void Advance(int64_t microseconds);
  // Exit code the run asked for (start-up without game data: 1); -1 when none.
  int32_t ExitCode() const;

 private:
  static void Capture(bool mainConsole, const char* line);
  bool BeginRun();

  Options options_;
  std::unique_ptr<RecordingDevice> device_;
  std::unique_ptr<RunErrorCapture> errors_;
  std::vector<uint8_t> container_;
  std::vector<ScriptEntry> scripts_;
  CompiledGameLink link_{};
  CallStackFrame* callStackCell_ = nullptr;
  CallStackFrame** savedCallStackHead_ = nullptr;
  std::vector<std::string> main_, script_;
  std::vector<DialogAnswer> answers_;
  size_t nextAnswer_ = 0;
  std::vector<AskedDialog> asked_;
  static bool PresentDialog(const DialogQuery& query, DialogAnswer* answer);
  bool started_ = false, ended_ = false;
};
