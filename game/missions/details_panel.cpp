// The right-hand half of the mission board: the selected mission's two guard previews, its tabs,
// the column of notes about its ship, clause, timers, hazards and guard types, and at the foot the
// accept button, the pay and the liberation progress the pay would earn. Run every frame from the
// board's script with the computer as self; the notes are drawn with the mission as self.
#include "game/missions/missions.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace details_panel_local {

constexpr double kColumnFromRight = 500;
constexpr double kFirstY = 55;
constexpr double kGuardAX = 230;
constexpr double kGuardBX = 386;
constexpr double kPreviewScale = 0.5;
constexpr double kGuardAAngle = 345;
constexpr double kGuardBAngle = 195;
constexpr double kToTabs = 65;
constexpr double kTabsLeft = 15;
constexpr double kToNotes = 55;
constexpr double kToFoot = 30;
constexpr double kFootRise = 100;
// The board's Back button ends at x 320, 80 to 120 above the bottom (board_listings.cpp); a foot
// this high clears it.
constexpr double kBackRight = 320;
constexpr double kFootRiseOverBack = 150;
constexpr double kScrollMargin = 200;
constexpr double kBoxWidth = 450;
constexpr double kLiberationBoxWidth = 180;
constexpr double kBoxMargin = 10;
constexpr int kRed = 255;
constexpr int kKitTypes = 14;
constexpr int kBoss = 2;

Value Red() { return kRed; }

// Guard kit flags of the two roles the notes look at, the ordinary guard A and the boss.
bool GuardOrBossHas(const Value& ship, int kit) {
  return On(ship, iv::GuardKit)(0, kit) || On(ship, iv::GuardKit)(kBoss, kit);
}

Value SizeWord(const Value& segments) {
  if (!(segments < 10)) return "huge";
  if (!(segments < 8)) return "very large";
  if (!(segments < 6)) return "large";
  if (!(segments < 4)) return "medium size";
  return "small";
}

// Keeps a preview of guard A and one of the boss for the selected mission's ship; while the ship is
// gone there are none, and the next frame tries again.
void KeepGuardPreviews(const Value& mission) {
  if (Exists(Self(iv::GuardA)) && Exists(Self(iv::GuardB))) return;
  DestroyContents(Self(iv::GuardA));
  DestroyContents(Self(iv::GuardB));
  Value ship = On(mission, iv::Ship);
  if (!Exists(ship)) return;
  Self(iv::GuardA) = CreateGuardPreview(0, ship, SelfId());
  Self(iv::GuardB) = CreateGuardPreview(kBoss, ship, SelfId());
  On(Self(iv::GuardA), iv::MyImageAngle) = kGuardAAngle;
  On(Self(iv::GuardB), iv::MyImageAngle) = kGuardBAngle;
}

void ClauseNote() {
  Self(iv::ClauseTitle) = "";
  Self(iv::ClauseText) = "";
  Value fail = Value(". If you complete the mission but fail this clause, you'll only be paid ") +
               NumberToCurrency(Self(iv::Pay)) + ".";
  Value type = Self(iv::SpecialMissionType);
  Value otherwise = Self(iv::ElseText);
  if (type == 1) {
    Self(iv::ClauseTitle) = "Silence Clause: No Alarms";
    Self(iv::ClauseText) =
        Value("Don't trigger any alarms. Guards sound the alarm if they see you, find a body or hear a shot") + fail;
  } else if (type == 2) {
    Self(iv::ClauseTitle) = "Bloodless Clause: No Kills";
    Self(iv::ClauseText) = Value("Don't kill anyone") + otherwise + fail;
  } else if (type == 3) {
    Self(iv::ClauseTitle) = "Pacifist Clause: No Harm";
    Self(iv::ClauseText) = Value("Don't kill or knock out anyone") + otherwise + fail;
  } else if (type == 4) {
    Self(iv::ClauseTitle) = "Enigma Clause: No Living Witnesses";
    Self(iv::ClauseText) = Value("Leave no-one") + otherwise + " who saw you alive" + fail;
  } else if (type == 5) {
    Self(iv::ClauseTitle) = "Ghost Clause: No Harm or Witnesses";
    Self(iv::ClauseText) = Value("Don't let anyone") + otherwise + " see you and don't harm anyone" + fail;
  }
  if (Self(iv::ClauseTitle) != "")
    DrawMissionHazard(Self(iv::ClauseTitle), Self(iv::ClauseText), GetColourForSpecialMissionType(type));
}

void TimerNote(const Value& ship) {
  Value limit = On(ship, iv::TimeLimit), alarm = On(ship, iv::AlarmTime);
  if (limit == -1 && alarm == -1) {
    DrawMissionHazard("No Alarm Response",
                      "This ship has gone rogue and cannot flee to a station if the guards sound the alarm, so you'll "
                      "have as long as you like to deal with it.",
                      Global(gv::AppealingGreen));
  } else if (limit == -1) {
    DrawMissionHazard(Value("Alarm Response Time: ") + string(alarm) + "s",
                      Value("If guards sound the alarm, you'll have ") + string(alarm) +
                          " seconds to escape or take out the captain.",
                      Red());
  } else {
    DrawMissionHazard(Value("Time Limit: ") + string(limit) + "s",
                      Value("This ship is already on its way to an enemy station, so you've only got ") +
                          string(limit) +
                          " seconds from the moment you accept. Less if you set off the alarm. Taking out the captain "
                          "cancels the time limit.",
                      Red());
  }
}

void MissionDetailsNotes(const Value& shipExists) {
  Self(iv::DetailsTextY) += kToNotes;
  if (!shipExists) {
    DrawMissionHazard(Self(iv::Description),
                      "The ship for this mission is no longer detected.#If you have the objective, deliver it to the "
                      "drop point.",
                      Global(gv::ElectricYellow));
    return;
  }
  Value ship = Self(iv::Ship);
  Value player = Global(gv::Player);
  Value faction = On(FactionObjectFromIndex(Self(iv::EnemyFactionIndex)), iv::Name);
  Value stronghold = Self(iv::Stronghold);
  if (stronghold.IsNumber() && stronghold != oNoone) {
    Self(iv::ShipText) = Value("We need this ") + faction + " Siege Ship to get close to the " + faction +
                         " Stronghold without being shot down. You don't need to clear it out, just get to the "
                         "bridge, set course for the stronghold, then get out before it blows.";
  } else {
    Self(iv::ShipText) = Value("Aboard a ") + SizeWord(On(ship, iv::DesiredSegmentCount)) + " " + faction + " ship";
  }
  DrawMissionHazard(Self(iv::Description), Self(iv::ShipText), Global(gv::ElectricYellow));

  if (On(ship, iv::HasIntel) && On(player, iv::PersonalMissionState) < 3) {
    DrawMissionHazard("NOTE FROM VEVERE",
                      Value("This ship's been on my radar as a lead on your target ") +
                          Value(On(GetPlayerPersonalMission(), iv::Target)) +
                          ". I don't care if you do the mission, but get on board and check out the terminal I've "
                          "marked. It'll save my people some work and I'll knock " +
                          NumberToCurrency(Global(gv::PersonalMissionIntelCostReduction)) + " off my fee.",
                      Global(gv::PersonalMissionColour));
  }
  if (Self(iv::Type) == "Capture") {
    DrawMissionHazard("Non-Lethal Weapon Required",
                      "You'll need something that can knock your target out without killing them. Look for items "
                      "with the Concussive trait. Also check the Bosses tab to see what kit your target has.",
                      Global(gv::FriendlyBlue));
  }
  if (Self(iv::SpecialMissionType) != 0) ClauseNote();
  TimerNote(ship);
  if (!(On(ship, iv::SentriesPerSegment) < 0.8)) {
    DrawMissionHazard("Many Sentry Guns",
                      "This ship has a number of stationary guns inside that fire immediately if they see you. They "
                      "can be neutralised by Crashbeams, Subverters or explosives.",
                      Red());
  }
  if (On(ship, iv::HasHeatSensors)) {
    DrawMissionHazard("Heat Sensors",
                      "This ship has sensors that will detect your pod's thermal trace if you use your thrusters "
                      "within their radius.",
                      Red());
  }
  if (On(ship, iv::Warzone)) {
    DrawMissionHazard("Warzone",
                      "This ship is flying through hostile territory and will come under heavy missile fire while "
                      "you're aboard. This is a terrible idea, even by your standards.",
                      Red());
  }
  Value cluster = On(ship, iv::MinGuardsPerCluster);
  if (!(cluster < 4)) {
    DrawMissionHazard("Lots of Guards", "This ship just generally has a lot of guards.", Red());
  } else if (!(cluster > 2) && !GuardOrBossHas(ship, 8)) {
    DrawMissionHazard("Few Guards", "This ship is running a skeleton crew. (Few guards, not skeleton guards.)",
                      Global(gv::AppealingGreen));
  }
  if (GuardOrBossHas(ship, 4) || GuardOrBossHas(ship, 6) || GuardOrBossHas(ship, 5)) {
    DrawMissionHazard("Serious Guard Kit",
                      "Some of the guards on this ship require special equipment or tactics to deal with. Read the "
                      "Guards and Bosses tabs and make sure you have what you need - or a very clever idea.",
                      Global(gv::WarningOrange));
  }
  // An answer that is not a number is no multiplier: nothing is said.
  Value multiplier = LiberationProgressMultiplierForCharacter(player);
  if (multiplier.IsNumber() && multiplier < 1) {
    DrawMissionHazard(Value("Your Character Inspires ") + string(floor(multiplier * 100)) +
                          "% Of Normal Liberation Progress",
                      "You're so famous that stories of your success are commonplace, so your missions don't inspire "
                      "as much liberation progress as those of a new character.",
                      Global(gv::LiberationColour));
  }
}

void GuardNotes(const Value& guard) {
  Self(iv::DetailsTextY) += kToNotes;
  Value ship = Self(iv::Ship);
  Value role = On(guard, iv::Role);
  if ((Self(iv::Type) == "Assassinate" || Self(iv::Type) == "Capture") && On(ship, iv::TargetRole) == role)
    DrawMissionHazard("Target", "Your target is this type of guard.", c_white);
  if (On(ship, iv::KeycardGuardRole) == role)
    DrawMissionHazard("Keycard", "The keycards on this ship are carried by this type of guard.", c_white);
  Value inventory = On(guard, iv::Inventory);
  Value held = inventory.IsArray() ? Value(inventory[On(guard, iv::InventorySelection)]) : Value(oNoone);
  if (IsInstanceOf(held, oSword)) DrawMissionHazard("Sword", "Lethal melee weapon.", Global(gv::CoolBlue));
  else if (IsInstanceOf(held, oWrench)) DrawMissionHazard("Wrench", "Non-lethal melee weapon.", Global(gv::CoolBlue));
  for (int k = 0; k < kKitTypes; ++k) {
    Value name = Value(Global(gv::KitNames)[k]);
    if (On(guard, iv::Kit)[k]) {
      DebugLog(name, "True", "GuardUnderCursor");
      DrawMissionHazard(name, Value(Global(gv::KitDescriptions)[k]), Global(gv::CoolBlue));
    } else {
      DebugLog(name, "False", "GuardUnderCursor");
    }
  }
}

// The foot stays near the bottom of the screen unless the notes reach past it or the column is
// scrolled; then it follows the notes and the column scrolls by the part beyond the screen.
void Foot(const Value& computer) {
  Self(iv::DetailsTextY) += kToFoot;
  Value hport = Self(bv::view_hport)[0], wport = Self(bv::view_wport)[0];
  Value foot = hport - kFootRise;
  // On a window too narrow for the column's boxes to start a margin right of the Back button (under
  // 840 pixels), the foot stands above the button instead of beside it.
  if (Self(iv::DetailsTextX) - kBoxMargin < kBackRight + kBoxMargin) foot = hport - kFootRiseOverBack;
  if (Self(iv::DetailsTextY) > foot || On(computer, iv::DetailsScrollY) != 0) {
    foot = Self(iv::DetailsTextY);
    On(computer, iv::DetailsScrollY) =
        ScrollButtons(Self(iv::DetailsTextX) - 15, hport, On(computer, iv::DetailsScrollY),
                      (Self(iv::DetailsTextY) - Self(iv::DetailsTopY)) - hport + kScrollMargin, 1);
  }
  DrawAcceptButtonAt(wport - 100, foot);
  Value earned = Self(iv::Pay) + Self(iv::Bonus);
  DrawTextInABox(Self(iv::DetailsTextX), foot, Value("Pay: ") + NumberToCurrency(earned), c_white,
                 Self(iv::DetailsBoxWidth), 0, 0, 1, kBoxMargin);
  draw_set_font(fInventory);
  Value px = Self(iv::DetailsTextX) + string_width("Pay: $999") + 40;
  DrawTextInABox(px, foot, "Liberation progress:", Global(gv::LiberationColour), kLiberationBoxWidth, 0, 1, 1,
                 kBoxMargin);
  DrawLiberationProgressBar(px - 10, px + 190, foot + 17, GetLiberationProgressFromPay(earned));
}

void DrawPanel(const Value& computer) {
  const bool shipExists = static_cast<bool>(Exists(Self(iv::Ship)));
  Self(iv::DetailsBoxWidth) = kBoxWidth;
  Self(iv::Highlighted) = 1;
  DebugLog("Highlighting mission ", SelfId(), "MissionHighlight");
  draw_set_colour(c_white);
  draw_set_alpha(1);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  Self(iv::DetailsTextX) = Value(Self(bv::view_wport)[0]) - kColumnFromRight;
  Self(iv::DetailsTextY) = kFirstY + On(computer, iv::DetailsScrollY);
  Self(iv::DetailsTopY) = Self(iv::DetailsTextY);
  if (Global(gv::Debug)) DrawMissionDebugInfo(SelfId(), Self(iv::DetailsTextX), Self(iv::DetailsTextY));
  if (shipExists) {
    DrawGuardPreviewAt(On(computer, iv::GuardA), Self(iv::DetailsTextX) + kGuardAX, Self(iv::DetailsTextY),
                       kPreviewScale, 0);
    DrawGuardPreviewAt(On(computer, iv::GuardB), Self(iv::DetailsTextX) + kGuardBX, Self(iv::DetailsTextY),
                       kPreviewScale, 0);
  }
  Self(iv::DetailsTextY) += kToTabs;
  Self(iv::DetailsTabX) = Self(iv::DetailsTextX) - kTabsLeft;
  MissionDetailsTab("Mission Details", 0);
  if (shipExists) {
    if (MissionDetailsTab("Guards", Self(iv::GuardDetailsSeen) == 0 ? 1 : 0)) Self(iv::GuardDetailsSeen) = 1;
    if (MissionDetailsTab("Bosses", Self(iv::BossDetailsSeen) == 0 ? 1 : 0)) Self(iv::BossDetailsSeen) = 1;
  } else {
    On(oMissionComputer, iv::Mode) = "Mission Details";
  }
  Value mode = On(oMissionComputer, iv::Mode);
  if (mode == "Mission Details") MissionDetailsNotes(shipExists);
  else if (mode == "Guards" && Exists(On(computer, iv::GuardA))) GuardNotes(On(computer, iv::GuardA));
  else if (mode == "Bosses" && Exists(On(computer, iv::GuardB))) GuardNotes(On(computer, iv::GuardB));
  Foot(computer);
}

}  // namespace details_panel_local

void DrawMissionDetailsPanel() {
  using namespace details_panel_local;
  Value computer = SelfId();
  Value mission = Self(iv::SelectedMission);
  if (!Exists(mission)) return;
  KeepGuardPreviews(mission);
  for (With w(mission); w.Next();) DrawPanel(computer);
}

}  // namespace game
