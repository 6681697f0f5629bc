// Tests of the controls: the game host with a menu object in the "Game" mode, the shipped
// "DefaultControls.txt" beside the program, and helpers to create the controls object, run a
// step's input refresh and ask its queries.
#pragma once
#include <string>

#include "game/generated/instance_variables.h"
#include "game_fixture.h"

class ControlsTest : public GameTest {
 protected:
  ControlsTest();

  // The default binding file as the build ships it (from the manifest).
  static std::string ShippedDefaults() { return ShippedDefaultsText(); }

 public:
  static std::string ShippedDefaultsText();

 protected:
  // Files of the program's folder and of the save area.
  void WriteDefaults(const std::string& text);
  void WriteSaveFile(const std::string& name, const std::string& text);
  std::string ReadSaveFile(const std::string& name);

  // Creates oControls and runs its Create event (the table is built from the files).
  CInstance* CreateControls();
  // The start of a step: the input is taken over and oControls' begin step runs.
  void Step();
  // A variable of the controls object, and an element of one of its arrays.
  game::Value Controls(game::InstanceSlot slot);
  game::Value Controls(game::InstanceSlot slot, int index);
  void SetControls(game::InstanceSlot slot, const game::Value& v);
  void SetControls(game::InstanceSlot slot, int index, const game::Value& v);
  // The queries, asked from the runner instance.
  bool Pressed(const game::Value& control, int worksInMenus = 0);
  bool Down(const game::Value& control, int worksInMenus = 0);
  bool Released(const game::Value& control, int worksInMenus = 0);
  // Crash reports written to the script console.
  int CrashLines(const std::string& containing) const;
  // The main log's lines holding the text: what the player was told in the game.
  int ToldLines(const std::string& containing) const;

  CInstance* controls_ = nullptr;
  CInstance* menu_ = nullptr;
};
