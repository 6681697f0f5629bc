#include "open_board.h"

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "object/instance.h"
#include "value/random.h"
#include <gtest/gtest.h>

using namespace game;

OpenBoardTest::~OpenBoardTest() = default;

void OpenBoardTest::OpenBoard() {
  MakeGalaxy(11);
  SetLiberated(6);
  // The start's table of gun sprites, which the guards' guns drawn for the listings are given from.
  ConfigureGunSprites();
  // The clock the listings' guards are drawn in step with.
  MakeTimeController(host_);
  Random_SetSeed(11);
  OnComputer(qsl_Script_GenerateMissions);
  Run(qsl_Script_SetUpColours);
  // A character at half the normal rate.
  On(Global(gv::Player), iv::TotalLiberationProgress) = 3;
  Global(gv::PayForOneLiberation) = 125;
  CInstance* cursor = Make(oCursor);
  On(cursor->id, iv::GUIx) = -100;
  On(cursor->id, iv::GUIy) = -100;
  const Value c = computer_->id;
  // The assassination with an Enigma clause.
  Value selected = oNoone;
  for (int i = 0; i < On(c, iv::MissionCount).Int(); ++i) {
    const Value m = On(c, iv::Missions)[i];
    if (On(m, iv::Type) == "Assassinate" && On(On(m, iv::Ship), iv::SpecialMissionType) == 4) selected = m;
  }
  EXPECT_NE(selected, Value(oNoone)) << Board();
  On(c, iv::SelectedMission) = selected;
  On(c, iv::Mode) = "Mission Details";
  On(c, iv::DetailsScrollY) = 0;
  On(c, iv::GuardA) = oNoone;
  On(c, iv::GuardB) = oNoone;
  On(player_->id, iv::Controlling) = c;
}
