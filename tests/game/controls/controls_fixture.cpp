/*
 * Builds the world the controls tests run in and drives it from outside. The constructor writes
 * the shipped bindings to disk, so they are in place when CreateControls runs the Create event; a
 * test that wants other bindings has to write them before that call. From then on a test queues
 * input on the host, calls Step to take it over, and asks Pressed, Down or Released.
 */
#include "controls_fixture.h"

#include <string>

#include "game/generated/controls_scripts.h"
#include "game/generated/resources.h"
#include "io/load_save.h"
#include "support/temp_folder.h"
#include "tools/packgame/manifest.h"

using game::Value;

ControlsTest::ControlsTest() {
  menu_ = Make(game::oMenu);
  game::On(menu_->id, game::iv::Mode) = "Game";
  game::On(menu_->id, game::iv::HUD) = 1;
  WriteDefaults(ShippedDefaults());
}

std::string ControlsTest::ShippedDefaultsText() {
  // Kept for the whole run, so the manifest is loaded once. After a failed load it stays empty,
  // and the next call tries and reports again.
  static std::string text;
  if (text.empty()) {
    std::string here = __FILE__;
    manifest::Manifest m;
    std::string error;
    // Cuts the source path at its last "/tests/": "/src/tests/game/x.cpp" gives
    // "/src/assets/manifest".
    if (!manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &m, &error)) {
      ADD_FAILURE() << error;
      return text;
    }
    text = manifest::DefaultControlsText(m);
  }
  return text;
}

void ControlsTest::WriteDefaults(const std::string& text) {
  // The working directory is joined without a slash, so it must end in one. A failed assertion
  // leaves this helper, not the calling test.
  ASSERT_TRUE(WriteTestFile(std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt", text));
}

void ControlsTest::WriteSaveFile(const std::string& name, const std::string& text) {
  ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/" + name, text));
}

std::string ControlsTest::ReadSaveFile(const std::string& name) { return ReadTestFile(host_.SaveArea() + "/" + name); }

CInstance* ControlsTest::CreateControls() {
  controls_ = Make(game::oControls);
  Run(game::qsl_Object_oControls_Create_0, {}, controls_);
  return controls_;
}

void ControlsTest::Step() {
  host_.StartInputStep();
  // Before CreateControls there is no instance to run, and a step only takes the input over.
  if (controls_) Run(game::qsl_Object_oControls_Step_1, {}, controls_);
}

Value ControlsTest::Controls(game::InstanceSlot slot) { return game::On(game::oControls, slot); }
Value ControlsTest::Controls(game::InstanceSlot slot, int index) { return game::On(game::oControls, slot)[index]; }
void ControlsTest::SetControls(game::InstanceSlot slot, const Value& v) { game::On(game::oControls, slot) = v; }
void ControlsTest::SetControls(game::InstanceSlot slot, int index, const Value& v) {
  game::On(game::oControls, slot)[index] = v;
}

bool ControlsTest::Pressed(const Value& control, int worksInMenus) {
  return static_cast<bool>(Run(game::qsl_Script_ControlPressed, {control, worksInMenus}));
}
bool ControlsTest::Down(const Value& control, int worksInMenus) {
  return static_cast<bool>(Run(game::qsl_Script_ControlDown, {control, worksInMenus}));
}
bool ControlsTest::Released(const Value& control, int worksInMenus) {
  return static_cast<bool>(Run(game::qsl_Script_ControlReleased, {control, worksInMenus}));
}

int ControlsTest::CrashLines(const std::string& containing) const {
  int n = 0;
  // Searching back from position 0 matches only at the line's start, so "Crash: " further in
  // doesn't count.
  for (const std::string& line : host_.ScriptLines())
    if (line.rfind("Crash: ", 0) == 0 && line.find(containing) != std::string::npos) ++n;
  return n;
}

int ControlsTest::ToldLines(const std::string& containing) const {
  int n = 0;
  for (const std::string& line : host_.MainLines())
    if (line.find(containing) != std::string::npos) ++n;
  return n;
}
