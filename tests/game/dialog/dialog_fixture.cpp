/*
 * Gives each test a player with a started mission and no open conversation, then runs the game's
 * dialog scripts on small files. WriteDialog puts a file under Dialog, Load makes its data the
 * current conversation at Start, and StandOn moves to another header. TextBlocks and Responses
 * pass at most an index, since the query scripts find the data and the header in the globals set
 * here. Reports reads the host's main log from reportsFrom_ on, so ClearReports has to come before
 * the action whose notices are wanted alone.
 */
#include "game/dialog/dialog_fixture.h"

#include <filesystem>
#include <fstream>

#include "ds/ds_tables.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/notices/notices.h"
#include "game/startup/crash.h"

using namespace game;

DialogTest::DialogTest() {
  Crash_ForgetReportedMessages();
  std::filesystem::create_directories("Dialog");
  player_ = Make(oPlayer);
  // The PlayerName tag shows Forename, not Name, so the tests expect Tessa alone.
  On(player_->id, iv::Forename) = "Tessa";
  On(player_->id, iv::State) = "Free";
  On(player_->id, iv::EndScriptedSignal) = 0;
  On(player_->id, iv::Name) = "Tessa Vale";
  On(player_->id, iv::PersonalMissionCost) = 500;
  // A started personal mission whose ship is out of reach, for the mission tags.
  CInstance* mission = Make(oMission);
  On(mission->id, iv::Started) = 1;
  On(mission->id, iv::Ship) = oNoone;
  On(mission->id, iv::Target) = "the Warden";
  On(mission->id, iv::ProblemDescription) = "They took the crew.";
  On(player_->id, iv::PersonalMission) = mission->id;
  On(player_->id, iv::PersonalMissionState) = 1;
  Global(gv::Player) = player_->id;
  // The closed conversation, as the start script leaves it.
  Global(gv::DialogData) = -1;
  Global(gv::DialogHistory) = -1;
  Global(gv::DialogName) = "";
  Global(gv::DialogHeader) = "";
  host_.ClearScriptLines();
}

void DialogTest::WriteDialog(const std::string& name, const std::string& text) {
  std::ofstream out("Dialog/" + name + ".txt", std::ios::binary);
  out << text;
}

Value DialogTest::Load(const std::string& name) {
  // As a conversation started replaces the one open: the data loaded before goes.
  Run(qsl_Script_FreeDialogData, {Global(gv::DialogData)});
  // The old map is freed before this point because DialogData still names it; once overwritten,
  // its id would be lost.
  Value map = Run(qsl_Script_LoadDialogFile, {name});
  Global(gv::DialogData) = map;
  StandOn("Start");
  return map;
}

void DialogTest::StandOn(const std::string& header) {
  Global(gv::DialogHeader) = header;
  Global(gv::DialogHeaderBlock) = 0;
}

std::vector<std::string> DialogTest::TextBlocks() {
  std::vector<std::string> out;
  const int n = static_cast<int>(Run(qsl_Script_GetDialogTextBlockCount).Real());
  for (int i = 0; i < n; ++i) out.push_back(Run(qsl_Script_GetDialogTextBlock, {i}).Text());
  return out;
}

std::vector<std::pair<std::string, std::string>> DialogTest::Responses() {
  std::vector<std::pair<std::string, std::string>> out;
  const int n = static_cast<int>(Run(qsl_Script_GetDialogResponseCount).Real());
  for (int i = 0; i < n; ++i)
    out.push_back({Run(qsl_Script_GetDialogResponseText, {i}).Text(), Run(qsl_Script_GetDialogResponseHeader, {i}).Text()});
  return out;
}

std::vector<std::string> DialogTest::Reports() const {
  std::vector<std::string> out;
  const std::string damaged = " is damaged: ";
  // A line ending "is damaged: it has no [Start] block." comes out as "it has no [Start] block";
  // damage notices that do not mention a dialog are passed over.
  for (size_t i = reportsFrom_; i < host_.MainLines().size(); ++i) {
    std::string line = host_.MainLines()[i];
    const size_t at = line.find(damaged);
    if (at == std::string::npos || (line.find("dialog") == std::string::npos && line.find("Dialog") == std::string::npos))
      continue;
    line = line.substr(at + damaged.size());
    while (!line.empty() && (line.back() == '\n' || line.back() == '.')) line.pop_back();
    out.push_back(line);
  }
  return out;
}

void DialogTest::ClearReports() {
  // Only the mark moves; the older lines stay in the host's log.
  reportsFrom_ = host_.MainLines().size();
  SaveNotice_Forget();
}

void DialogTest::PressKey(int key) {
  InputStep();
  host_.KeyDown(key);
  InputStep();
  // Released after the step, so the release counts from the next InputStep on.
  host_.KeyUp(key);
}

bool DialogTest::DataExists(const Value& id, int kind) const {
  return DSTable_Exists(kind, static_cast<int32_t>(id.Real()));
}
