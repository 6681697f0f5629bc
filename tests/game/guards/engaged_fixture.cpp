/*
 * Sets up time scale, slow-motion settings and an emptied black box before each test, then
 * supplies armed guards, a frame loop and a second ship. Arm records its guns in a list that Frame
 * walks after stepping the guards, so a trigger pulled in one frame is answered in that frame, but
 * its holder can react only in the next. BlackBoxLines reads back what was logged since
 * construction.
 */
#include "engaged_fixture.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/script/script.h"

using namespace game;

EngagedTest::EngagedTest() {
  Global(gv::GodMode) = 0;
  Global(gv::TimeScale) = 1;
  On(oTime, iv::SlowMoScale) = 0.3;
  On(oTime, iv::EnemyTargetPriority) = 0;
  On(oTime, iv::CurrentTimeScalePriority) = -1;
  On(oTime, iv::TargetTimeScale) = 1;
  blackBox_ = Make(oBlackBox);
  Run(qsl_Object_oBlackBox_Create_0, {}, blackBox_);
  // Has to follow the creation script. BlackBoxLines stops at this count, so zeroing it is enough
  // to hide any earlier text.
  On(blackBox_->id, iv::BlackBoxCount) = 0;  // without its own opening line
}

CInstance* EngagedTest::OnDuty(double fore, double starboard, const char* state, double facing) {
  CInstance* g = Guard(open_, fore, starboard, facing);
  On(g->id, iv::NewState) = state;
  // Step, not Frame, so these two steps leave frame_ alone and fire no gun.
  Step({g});
  Step({g});
  return g;
}

CInstance* EngagedTest::Arm(CInstance* guard) {
  CInstance* gun = Make(oGun);
  On(gun->id, iv::Type) = "Gun";
  On(gun->id, iv::Activate) = 0;
  On(gun->id, iv::Owner) = guard->id;
  // Held as a rifle, as a gun's creation gives it.
  On(gun->id, iv::TorsoIdleAnim) = "RifleIdle";
  On(gun->id, iv::TorsoRunAnim) = "RifleIdle";
  On(gun->id, iv::TorsoAimAnim) = "RifleIdle";
  On(gun->id, iv::TorsoAttackAnim) = "RifleShoot";
  On(gun->id, iv::TorsoRecoveryAnim) = "";
  On(guard->id, iv::Inventory)[0] = gun->id;
  On(guard->id, iv::InventoryCount) = 1;
  On(guard->id, iv::InventorySelection) = 0;
  // Only guns listed here are fired by Frame. Nothing is ever taken off the list, so a gun must
  // last as long as the test calls Frame.
  guns_.push_back(gun);
  return gun;
}

CInstance* EngagedTest::Wrench(CInstance* guard) {
  CInstance* wrench = Create(oWrench);
  On(wrench->id, iv::Owner) = guard->id;
  On(guard->id, iv::Inventory)[0] = wrench->id;
  On(guard->id, iv::InventoryCount) = 1;
  On(guard->id, iv::InventorySelection) = 0;
  return wrench;
}

bool EngagedTest::Struck(CInstance* person) { return On(person->id, iv::DamageSignal).Real() > 0.5; }

std::vector<std::string> EngagedTest::BlackBoxLines() const {
  std::vector<std::string> lines;
  const double n = On(blackBox_->id, iv::BlackBoxCount).Real();
  for (int i = 0; i < n; ++i) {
    const std::string line = Value(On(blackBox_->id, iv::BlackBoxText)[i]).Text();
    // Cuts through the first space: "A B C" becomes "B C". Without a space, npos + 1 wraps to 0
    // and the whole line is kept.
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  return lines;
}

void EngagedTest::Frame(std::initializer_list<CInstance*> guards) {
  // Counted before the step, so the first frame is 1 in shots_.
  ++frame_;
  Step(guards);
  for (CInstance* gun : guns_) {
    if (!(On(gun->id, iv::Activate).Real() > 0.5)) continue;
    On(gun->id, iv::Activate) = 0;
    On(On(gun->id, iv::Owner), iv::FiredGun) = 1;
    shots_.push_back(frame_);
  }
}

CInstance* EngagedTest::Square() {
  std::vector<std::string> picture(16, std::string(16, '.'));
  for (int v = 0; v < 16; ++v)
    for (int h = 0; h < 16; ++h)
      if (v == 0 || v == 15 || h == 0 || h == 15) picture[v][h] = '#';
  // Sixteen cells over two modules gives each module 8 by 8 cells.
  square_ = ShipFromPicture(picture, 2, 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      CInstance* m = AddModule(square_, oStandardModule, r, c);
      squareModules_[r][c] = m;
      for (InstanceSlot s : {iv::ForeDoor, iv::PortDoor, iv::AftDoor, iv::StarboardDoor}) On(m->id, s) = oNoone;
      for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway}) On(m->id, s) = 0;
      for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) On(m->id, s) = 1;
      On(m->id, iv::Corridor) = 0;
    }
  // Rows toward the fore, columns toward starboard.
  for (int c = 0; c < 2; ++c) {
    // Row 1 lies fore of row 0, so each opening is set from both sides. The wall flags stay 1 even
    // where there is a doorway.
    On(squareModules_[0][c]->id, iv::ForeDoorway) = 1;
    On(squareModules_[1][c]->id, iv::AftDoorway) = 1;
  }
  for (int r = 0; r < 2; ++r) {
    On(squareModules_[r][0]->id, iv::StarboardDoorway) = 1;
    On(squareModules_[r][1]->id, iv::PortDoorway) = 1;
  }
  Run(qsl_Script_InitialiseContentsGrid, {}, square_);
  return square_;
}
