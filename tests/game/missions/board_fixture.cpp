#include "board_fixture.h"

#include "code/builtin_table.h"
#include "object/instance.h"
#include "value/value_convert.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"

using namespace game;

namespace {
constexpr double kColumnX = 1440 - 500;

// Instances made by the board's scripts (the guard previews and their weapons) are bare: their
// create events are not run here, so a person gets the few fields its drawing and kit read: awake,
// unhacked, a man (the faction's male look), and the heat sensor's reach and sprite scale a guard's
// creation gives it.
void BoardInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  CInstance* made = GameHost::Current()->Create(static_cast<int32_t>(ScriptValue_ToReal(&args[2])),
                                               static_cast<float>(ScriptValue_ToReal(&args[0])),
                                               static_cast<float>(ScriptValue_ToReal(&args[1])));
  const Value id = made->id;
  On(id, iv::Parent) = id;
  On(id, iv::InventoryCount) = 0;
  On(id, iv::InventorySelection) = 0;
  On(id, iv::MyLegs) = oNoone;
  On(id, iv::TorsoFrame) = 0;
  On(id, iv::LegFrame) = 0;
  On(id, iv::FactionIndex) = 0;
  for (int k = 0; k < 14; ++k) On(id, iv::Kit)[k] = 0;
  On(id, iv::AttachmentSlot) = "";
  On(id, iv::AttachmentName) = "";
  On(id, iv::State) = "Patrolling";
  On(id, iv::Hacked) = 0;
  On(id, iv::Female) = 0;
  On(id, iv::HeatSensorRange) = 130;
  On(id, iv::HeatSensorSpriteScale) = 130.0 * 2 / 509;
  ScriptValue_SetReal(r, made->id);
}
}  // namespace

BoardTest::BoardTest() {
  Run(qsl_Script_InitialiseEnums);
  SetMenu(iv::Mode, "Game");
  Global(gv::Debug) = 0;
  Global(gv::Mission) = oNoone;
  Global(gv::Objective) = oNoone;
  Global(gv::HomeStation) = oNoone;
  Global(gv::PersonalMissionIntelCostReduction) = 40;
  RemakeStartSet(gv::DeactivatedInstances);
  On(time_->id, iv::MenuPriority) = 5;
  On(time_->id, iv::CurrentTimeScalePriority) = -1;
  On(galaxy_->id, iv::LiberationProgress) = 0.25;

  faction_ = Make(oFactionFoundry);
  On(faction_->id, iv::Name) = "Foundry";
  // The look the Foundry's people are dressed in (the guard previews wear it).
  On(faction_->id, iv::Legs) = "Legs01";
  On(faction_->id, iv::FemaleSkin) = "Female_SkinC_1";
  On(faction_->id, iv::MaleSkin) = "Male_SkinC_1";
  On(faction_->id, iv::ArmourSkin) = "Male_SkinC_2";
  On(faction_->id, iv::ArmourHead) = "Head_HelmetB_1";
  On(faction_->id, iv::ArmourLegs) = "Legs04";
  // The table of factions holds their objects, as the game's does, so that the heads drawn for the
  // guard previews are the Foundry's.
  On(faction_->id, iv::FactionIndex) = 0;
  Global(gv::Factions)[0] = oFactionFoundry;
  Global(gv::FactionCount) = 1;

  station_ = Make(oStation);
  building_ = Make(oMarker);
  On(building_->id, iv::Parent) = building_->id;
  On(building_->id, iv::MyStation) = station_->id;
  // A station's building, as the game makes it: the guard previews stand in it, which draws their
  // kit at the station's scale.
  On(building_->id, iv::Station) = 1;
  computer_ = Make(oMissionComputer, 300, 300);
  const Value c = computer_->id;
  On(c, iv::Parent) = building_->id;
  On(c, iv::MissionCount) = 0;
  On(c, iv::SelectedMission) = oNoone;
  On(c, iv::ResetListings) = 0;
  On(c, iv::GuardA) = oNoone;
  On(c, iv::GuardB) = oNoone;
  On(c, iv::DetailsScrollY) = 0;
  On(c, iv::Mode) = "Mission Details";

  player_ = Make(oPlayer);
  const Value p = player_->id;
  On(p, iv::Parent) = building_->id;
  On(p, iv::Controlling) = c;
  On(p, iv::PersonalMission) = oNoone;
  On(p, iv::PersonalMissionState) = 0;
  On(p, iv::PersonalMissionIntel) = 0;
  On(p, iv::LeavingSeat) = 0;
  On(p, iv::MissionsTaken) = 0;
  On(p, iv::ClausesTaken) = 0;
  Global(gv::Player) = p;
  // A new character, at the full rate of the game's pay for one liberation.
  On(p, iv::TotalLiberationProgress) = 0;
  Global(gv::PayForOneLiberation) = 125;

  savedCreate_ = BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body;
  BuiltinTable_ReplaceBody("instance_create", BoardInstanceCreate);
}

BoardTest::~BoardTest() {
  BuiltinTable_ReplaceBody("instance_create", savedCreate_);
}

CInstance* BoardTest::Offer(const std::string& description, double pay, double bonus, double difficulty,
                            double clause) {
  CInstance* ship = Make(oShip, 900, 700);
  const Value s = ship->id;
  On(s, iv::Parent) = s;
  On(s, iv::Generated) = 1;
  On(s, iv::DesiredSegmentCount) = 5;
  On(s, iv::ModuleCount) = 7;
  On(s, iv::TimeLimit) = -1;
  On(s, iv::AlarmTime) = 60;
  On(s, iv::SentriesPerSegment) = 0.1;
  On(s, iv::HasHeatSensors) = 0;
  On(s, iv::Warzone) = 0;
  On(s, iv::MinGuardsPerCluster) = 3;
  for (int role = 0; role < 4; ++role)
    for (int k = 0; k < 14; ++k) On(s, iv::GuardKit)(role, k) = 0;
  On(s, iv::KeycardGuardRole) = 1;
  On(s, iv::TargetRole) = 2;
  On(s, iv::HasIntel) = 0;
  On(s, iv::FactionObject) = oFactionFoundry;
  On(s, iv::DifficultyLogCount) = 0;
  On(s, iv::Objective) = Make(oMarker)->id;

  CInstance* m = Make(oMission, 600, 500);
  const Value id = m->id;
  On(id, iv::Description) = description;
  On(id, iv::Pay) = pay;
  On(id, iv::Bonus) = bonus;
  On(id, iv::Difficulty) = difficulty;
  On(id, iv::SpecialMissionType) = clause;
  On(id, iv::IsPersonalMission) = 0;
  On(id, iv::Highlighted) = 0;
  On(id, iv::Stronghold) = oNoone;
  On(id, iv::Ship) = s;
  On(id, iv::Station) = station_->id;
  On(id, iv::Type) = "Steal";
  On(id, iv::Target) = "Black box";
  On(id, iv::EnemyFactionIndex) = 0;
  On(id, iv::ElseText) = "";
  On(id, iv::GuardDetailsSeen) = 0;
  On(id, iv::BossDetailsSeen) = 0;
  On(id, iv::Over) = 0;
  On(id, iv::Started) = 0;
  const Value c = computer_->id;
  On(c, iv::Missions)[On(c, iv::MissionCount)] = id;
  On(c, iv::MissionCount) += 1;
  return m;
}

void BoardTest::GivePreviews() {
  const Value ship = On(On(computer_->id, iv::SelectedMission), iv::Ship);
  for (int role : {0, 2}) {
    CInstance* g = Make(oEnemy);
    const Value id = g->id;
    On(id, iv::Parent) = building_->id;
    On(id, iv::Role) = role;
    On(id, iv::MyImageAngle) = 0;
    On(id, iv::MyLegs) = oNoone;
    On(id, iv::TorsoFrame) = 0;
    On(id, iv::LegFrame) = 0;
    On(id, iv::InventoryCount) = 0;
    On(id, iv::InventorySelection) = 0;
    On(id, iv::State) = "Patrolling";
    On(id, iv::Hacked) = 0;
    On(id, iv::HeatSensorRange) = 130;
    On(id, iv::HeatSensorSpriteScale) = 130.0 * 2 / 509;
    for (int k = 0; k < 14; ++k) On(id, iv::Kit)[k] = Value(On(ship, iv::GuardKit)(role, k));
    On(computer_->id, role == 0 ? iv::GuardA : iv::GuardB) = id;
  }
}

// A frame that stops on a run-time error draws only part of the board: that fails the test.
void BoardTest::Frame() {
  board_scene::Recording::Clear();
  const size_t before = host_.Errors().Messages().size();
  Run(qsl_Object_oMissionComputer_Draw_64, {}, computer_);
  for (size_t i = before; i < host_.Errors().Messages().size(); ++i)
    ADD_FAILURE() << "run-time error in the board's frame: " << host_.Errors().Messages()[i];
}

void BoardTest::ClickFrame(double x, double y) {
  ClickAt(x, y);
  Frame();
}

void BoardTest::Select(CInstance* mission) { On(computer_->id, iv::SelectedMission) = mission->id; }

std::vector<std::string> BoardTest::NoteTitles() const {
  std::vector<std::string> titles;
  bool title = true;
  for (const board_scene::Drawn& d : board_scene::Recording::Texts()) {
    if (d.width != 450 || d.x1 != kColumnX || d.text.rfind("Pay: ", 0) == 0) continue;
    if (title) titles.push_back(d.text);
    title = !title;
  }
  return titles;
}

bool BoardTest::HasBox(double x1, double y1, double x2, double y2, bool outline) {
  for (const board_scene::Drawn& d : Boxes(outline))
    if (d.x1 == x1 && d.y1 == y1 && d.x2 == x2 && d.y2 == y2) return true;
  return false;
}
