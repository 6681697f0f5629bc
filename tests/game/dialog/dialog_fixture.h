// Conversations on the interface's host: dialog files written into the program's "Dialog" folder
// for one test, a conscious player named Tessa, and helpers that stand the conversation on a
// header and read it through the queries.
#pragma once
#include <string>
#include <vector>

#include "game/script/value.h"
#include "game/ui/ui_fixture.h"

class DialogTest : public UiTest {
 protected:
  DialogTest();

  // Writes Dialog/<name>.txt beside the program, byte for byte.
  void WriteDialog(const std::string& name, const std::string& text);
  // Loads a dialog file and stands the conversation state on its "Start" header.
  game::Value Load(const std::string& name);
  // Stands the conversation on a header of the data in DialogData.
  void StandOn(const std::string& header);
  std::vector<std::string> TextBlocks();
  std::vector<std::pair<std::string, std::string>> Responses();
  // What the dialog files' notices said since the test began or the last ClearReports, each
  // distinct notice once: the fault of each, without the file's name.
  std::vector<std::string> Reports() const;
  void ClearReports();
  size_t reportsFrom_ = 0;
  // Keys: a step with the key down, after a step with nothing held.
  void PressKey(int key);
  bool DataExists(const game::Value& id, int kind) const;

  CInstance* player_ = nullptr;
};
