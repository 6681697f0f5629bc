/*
 * Sets up a station interior for a test and swaps the draw_self builtin for a recorder until the
 * fixture is destroyed. The constructor builds the station, its building and the player in that
 * order, since each is linked to the one before. Tests then make a fitting, run it through its
 * events, and read the outcome from the menu's update line, the recorded calls or the recorded
 * draws.
 */
#include "game/stations/fittings_fixture.h"

#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "code/builtin_table.h"
#include "game/startup/crash.h"
#include "object/instance.h"

using namespace game;

namespace {

// The replacement builtin is a plain function with no fixture argument, so it finds the current
// test here; null means nothing is recorded.
FittingsTest* g_Fittings = nullptr;

void FittingsDrawSelf(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  ScriptValue_SetReal(r, 0);
  // Copies the values at the moment of the call, so later changes to the instance leave the record
  // alone. The replaced body is not called.
  if (g_Fittings && self) g_Fittings->drawnSelves.push_back({static_cast<double>(self->id), self->image_angle, self->depth});
}

}  // namespace

FittingsTest::FittingsTest() {
  g_Fittings = this;
  RunStartTables();
  Crash_ForgetReportedMessages();
  // Must be read before the replacement below, or the destructor would put the recorder back
  // instead of the earlier body.
  savedDrawSelf_ = reinterpret_cast<void*>(BuiltinTable_Entry(BuiltinTable_Find("draw_self"))->body);
  BuiltinTable_ReplaceBody("draw_self", FittingsDrawSelf);
  // The factions the start sets up, with the map of their art: a character made here takes its
  // look from the player's faction.
  Global(gv::FactionSpriteMap) = Run(qsl_Script_CreateSet);
  Run(qsl_Script_SetUpFactions);
  station_ = Make(oStation, 1000, 1000);
  building_ = Ship();
  On(building_->id, iv::Station) = 1;
  On(building_->id, iv::MyStation) = station_->id;
  On(building_->id, iv::InteriorRevealed) = 1;
  On(station_->id, iv::MyBuilding) = building_->id;
  player_ = Aboard(building_, oPlayer, 0, 0);
  On(player_->id, iv::Controlling) = oNoone;
  On(player_->id, iv::BrowsingShop) = oNoone;
  On(player_->id, iv::Name) = "Tessa Vale";
  Global(gv::Player) = player_->id;
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Mission) = oNoone;
  Global(gv::Objective) = oNoone;
  On(menu_->id, iv::Mode) = "Game";
  On(menu_->id, iv::HUD) = 1;
  On(menu_->id, iv::UpdateText) = "";
  On(menu_->id, iv::SecondsToShowUpdateFor) = 0;
  host_.ClearScriptLines();
}

FittingsTest::~FittingsTest() {
  BuiltinTable_ReplaceBody("draw_self", reinterpret_cast<BuiltinFunction>(savedDrawSelf_));
  g_Fittings = nullptr;
}

CInstance* FittingsTest::Fitting(int32_t objectIndex) { return Aboard(building_, objectIndex, 0, 0, true); }

void FittingsTest::Use(CInstance* fitting) {
  // Raised before the step, which is what responds to it; Step alone is an idle step.
  On(fitting->id, iv::Activate) = 1;
  Step(fitting);
}

std::string FittingsTest::Update() const { return On(menu_->id, iv::UpdateText).Text(); }
double FittingsTest::UpdateSeconds() const { return On(menu_->id, iv::SecondsToShowUpdateFor).Real(); }

size_t FittingsTest::CallsOf(const std::string& name) const { return Answered(name).size(); }

std::vector<Value> FittingsTest::LastArgs(const std::string& name) const {
  const std::vector<Recorded> calls = Answered(name);
  // A name with no calls gives an empty list, as does a call without arguments; CallsOf tells them
  // apart.
  return calls.empty() ? std::vector<Value>{} : calls.back().args;
}
