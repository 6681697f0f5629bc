#include "open_board.h"

#include <string>
#include <vector>

#include "game/generated/awaited_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "object/instance.h"

using namespace game;

namespace {

const char* const kOpenBoardAnswered[] = {"LiberationProgressMultiplierForCharacter", "GetLiberationProgressFromPay"};

}  // namespace

OpenBoardTest::~OpenBoardTest() { AnswerAwaitedScripts(kOpenBoardAnswered, nullptr); }

void OpenBoardTest::OpenBoard() {
  MakeGalaxy(11);
  SetLiberated(6);
  OnComputer(qsl_Script_GenerateMissions);
  Run(qsl_Script_SetUpColours);
  AnswerAwaitedScripts(kOpenBoardAnswered, [](const char* name, const std::vector<Value>&) -> Value {
    const std::string n = name;
    if (n == "LiberationProgressMultiplierForCharacter") return 0.5;
    if (n == "GetLiberationProgressFromPay") return 0.08;
    return Value();
  });
  CInstance* cursor = Make(oCursor);
  On(cursor->id, iv::GUIx) = -100;
  On(cursor->id, iv::GUIy) = -100;
  const Value c = computer_->id;
  On(c, iv::SelectedMission) = Value(On(c, iv::Missions)[On(c, iv::MissionCount) - 1]);
  On(c, iv::Mode) = "Mission Details";
  On(c, iv::DetailsScrollY) = 0;
  On(c, iv::GuardA) = oNoone;
  On(c, iv::GuardB) = oNoone;
  On(player_->id, iv::Controlling) = c;
}
