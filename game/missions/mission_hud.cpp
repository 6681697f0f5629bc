// The running mission's heads-up display: the clause reminder in the top-right corner, and labels
// over the world that show where the objective is, where to hand it in aboard a station and how
// long the mission ship stays. The mission's own x, y, GUIx and GUIy are the scratch anchor of each
// label; nothing else is changed.
#include "game/missions/missions.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {
namespace mission_hud_local {

constexpr double kReminderWidth = 200;
constexpr double kReminderTop = 100;
constexpr double kReminderMargin = 10;
constexpr double kObjectiveLabelDrop = 10;

// Flags by the truth rule: a parent that never set Station is no station.
bool AboardStation(const Value& instance) {
  return HasParent(instance) && On(On(instance, iv::Parent), iv::Station);
}

void AnchorAt(const Value& x, const Value& y) {
  Self(bv::x) = x;
  Self(bv::y) = y;
  SetGUIxGUIy();
}

void AnchorOn(const Value& instance) { AnchorAt(On(instance, bv::x), On(instance, bv::y)); }

void AnnotateAnchor(const Value& text) {
  Annotate(Self(iv::GUIx), Self(iv::GUIy), text, Global(gv::AppealingGreen));
}

void DrawClauseReminder() {
  Value clause = Self(iv::SpecialMissionType);
  DrawTextInABox(Self(bv::view_wport)[0] - kReminderWidth, kReminderTop, GetReminderForSpecialMissionType(clause),
                 GetColourForSpecialMissionType(clause), kReminderWidth, 0, 1, 1, kReminderMargin);
}

// The label of the ship that carries the objective: the mission type, and how long the ship stays
// on a second line.
Value ShipLabel() {
  Value ship = Exists(Self(iv::ObjectiveShip)) ? Self(iv::ObjectiveShip) : Self(iv::Ship);
  if (!Exists(ship)) return "";
  AnchorAt(GetX(On(ship, iv::AverageFore), On(ship, iv::AverageStarboard), ship),
           GetY(On(ship, iv::AverageFore), On(ship, iv::AverageStarboard), ship));
  Value text = Self(iv::Type);
  DebugLog("Ship.TimeRemaining", On(ship, iv::TimeRemaining), "TimeRemaining");
  // No ship's code starts a departure countdown, so in play the value is never set; only a number
  // above 0 counts down (an unset value compares above every number and cannot be rounded).
  Value departure = On(ship, iv::SecondsUntilDeparture);
  if (departure.IsNumber() && departure > 0)
    text = text + "#Departs in " + string(round(departure)) + " seconds";
  else if (On(ship, iv::TimeRemaining) != -1)
    text = text + "#" + string(round(On(ship, iv::TimeRemaining))) + " seconds left";
  return text;
}

}  // namespace mission_hud_local

GAME_SCRIPT(MissionObjectDrawGUI) {
  using namespace mission_hud_local;
  if (Global(gv::Mission) != SelfId()) return {};
  if (Self(iv::Over) != 0) return {};
  if (!InGameMode()) return {};
  if (!(Value(On(oMenu, iv::HUD)).Int() > 0)) return {};
  DebugLog("global.Mission == id", "TimeRemaining");

  if (PlayerControllingObject() == oMissionComputer) return {};

  if (Self(iv::SpecialMissionType) != 0 && Self(iv::Bonus) > 0 && MenuModeIs("Game")) DrawClauseReminder();

  bool held = static_cast<bool>(ObjectiveIsInPlayersInventory(1));
  bool stashed = held && !ObjectiveIsInPlayersInventory(0);
  Value objective = Global(gv::Objective);
  if (!Exists(objective) && !held) return {};
  DebugLog("Objective exists", "TimeRemaining");
  Value text = "";

  if (held) {
    Value player = Global(gv::Player);
    if (AboardStation(player)) {
      Value station = On(player, iv::Parent);
      AnchorOn(On(station, iv::AgentDrop));
      AnnotateAnchor("Drop point");
      if (stashed) {
        AnchorOn(On(station, iv::Stash));
        AnnotateAnchor("Objective in Stash");
      }
    }
    DebugLog("ObjectiveInInventory", "TimeRemaining");
  } else if (On(objective, iv::Parent) == PlayerParent() || !HasParent(objective)) {
    if (AboardStation(objective)) {
      AnchorOn(On(On(objective, iv::Parent), iv::AgentDrop));
      AnnotateAnchor("Drop point");
    }
    text = On(objective, iv::ObjectiveText);
    AnchorOn(objective);
    Self(iv::GUIy) += kObjectiveLabelDrop;
    DebugLog("Objective parnet bit", "TimeRemaining");
  } else {
    text = ShipLabel();
  }

  if (!(text.IsString() && text == "")) AnnotateAnchor(text);
  return {};
}

}  // namespace game
