// The right column's "Things you can do here", shown while nothing is browsed: the thing under the
// use prompt (and a downed guard to finish off), the usable things within reach, then the action
// rows: practice mode's restart and leave, remote control of the pod, detonating remote grenades
// and the collision sensor. The section's header goes in last, over the gap kept for it, and only
// when something that counts was listed.
// The things in reach are listed down to the column's limit.
#include "game/ui/inventory/inventory_panel.h"
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game::inventory_panel {

namespace {

constexpr double kRemoteControlTutorialStep = 31;
constexpr double kUndockSpeed = 500;

struct Section {
  const RightColumn& column;
  Value headerY;
  bool nearbyThingListed = false;
  bool actionRowShown = false;
};

void DrawRowFor(const RightColumn& column, const Value& thing, bool kill = false) {
  if (kill)
    DrawInventoryListingForUseableObject(thing, column.iconX, Self(iv::InteractiblesTextX), Self(iv::InteractiblesY),
                                         column.descriptionY, 1);
  else
    DrawInventoryListingForUseableObject(thing, column.iconX, Self(iv::InteractiblesTextX), Self(iv::InteractiblesY),
                                         column.descriptionY);
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

// A capture or rescue needs its target alive, so the panel offers no kill of it.
bool MissionNeedsAlive(const Value& person) {
  if (!Exists(Global(gv::Mission)) || person != Global(gv::Objective)) return false;
  Value type = On(Global(gv::Mission), iv::Type);
  return type.IsString() && (type == "Capture" || type == "Rescue");
}

void DrawUseAndKillRows(const RightColumn& column) {
  Value useObject = Self(iv::UseObject);
  if (!(Value(Self(iv::ShowUsePrompt)).Int() > 0) || !Exists(useObject)) return;
  DrawRowFor(column, useObject);
  if (!IsInstanceOf(useObject, oEnemy)) return;
  Value state = On(useObject, iv::State);
  if (state.IsString() && state == "Down" && On(useObject, iv::Dead) == 0 && !MissionNeedsAlive(useObject))
    DrawRowFor(column, useObject, true);
}

void DrawNearbyRows(Section& section) {
  for (Value i = 0; i < Self(iv::NearbyHandleCount); i += 1) {
    Value handle = Self(iv::NearbyHandles)[i.Int()];
    Value thing = Exists(handle) ? Value(On(handle, iv::MyObject)) : Value(oNoone);
    if (!Exists(thing) || !PlayerCanTouchThisObject(thing)) continue;
    if (Self(iv::ShowUsePrompt) != 0 && thing == Self(iv::UseObject)) continue;
    if (!(Self(iv::InteractiblesY) < section.column.bottomY)) continue;
    section.nearbyThingListed = true;
    DrawRowFor(section.column, thing);
  }
}

// One row of the action pattern: the box, a click on it that runs the action and leaves the
// screen, the text over the box whether or not it was clicked, and the cursor a row on.
template <typename Action>
void DrawActionRow(const Value& text, Action action) {
  if (DrawInventoryListBox(Self(iv::RightPanelX), Self(iv::InteractiblesY), Self(iv::PanelWidth),
                           Self(iv::InventoryListItemSeparation)) &&
      ControlPressed(On(oControls, iv::MenuClick), 1)) {
    CatchControl(On(oControls, iv::MenuClick));
    action();
    CloseInventoryMenu();
  }
  DrawInventoryListText(text, Self(iv::InteractiblesTextX), Self(iv::InteractiblesY));
}

void DrawPracticeRows(Section& section) {
  if (!PlayerInPracticeMode(SelfId())) return;
  DrawActionRow("Restart practice mode", [] { RestartPracticeMode(); });
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
  DrawActionRow("Leave practice mode", [] { EndPracticeMode(); });
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
  section.actionRowShown = true;
}

}  // namespace

// The remote-control row's text: taking control of the pod (named, with its reduced capacity), a
// pod that is gone, or handing control back; empty when no row is offered.
Value RemoteControlText() {
  Value text = "";
  Value camera = On(oCamera, iv::Object);
  if (camera == Global(gv::Player) && PlayerCanControlPod()) {
    if (Exists(Global(gv::PlayerShip))) {
      text = "Remote control your " + PlayerShipName();
      AppendRemoteControlFuelSuffix(text);
    } else {
      text = "Pod destroyed";
    }
  } else if (camera == oPlayerShip && PlayerIsInPod() == 0) {
    text = "Stop remote controlling your " + PlayerShipName();
  }
  return text;
}

namespace {

void DrawRemoteControlRow(Section& section) {
  if (InTutorial() && On(oTutorial, iv::State) < kRemoteControlTutorialStep) return;
  Value text = RemoteControlText();
  if (text == "") return;
  // The tutorial's remote-control step points its tip at this row.
  On(oTutorial, iv::RemoteControlY) = Self(iv::InteractiblesY);
  DrawActionRow(text, [] {
    for (With w(Global(gv::PlayerShip)); w.Next();)
      if (Self(iv::State) == 1) UndockAtSpeedAndAngle(kUndockSpeed, 0);
    SwitchControl();
  });
  if (PlayerShipExists())
    DrawPodIcon(Global(gv::PlayerShip), Self(iv::IconSize), section.column.iconX, Self(iv::InteractiblesY));
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
  section.actionRowShown = true;
}

void DrawRemoteGrenadesRow(Section& section) {
  Value count = GetRemoteGrenadeCount();
  if (!(count > 0)) return;
  DrawActionRow("Detonate Remote Grenades (" + string(count) + ")", [] { DetonateRemoteGrenades(); });
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
  section.actionRowShown = true;
}

// Aboard a ship (not a station's building), resting the cursor on the row fades the ship's
// collision grid in over the view; the camera fades it out again. The row takes no click and
// keeps the cursor where it is.
void DrawCollisionSensorRow() {
  if (!HasParent(SelfId()) || On(Self(iv::Parent), iv::Station) != 0) return;
  Value text = "Collision Sensor";
  if (DrawInventoryListBox(Self(iv::RightPanelX), Self(iv::InteractiblesY), Self(iv::PanelWidth),
                           Self(iv::InventoryListItemSeparation))) {
    Value shown = On(oCamera, iv::SecondsToShowCollisionGrid) + 2 * RealSecondsPassed();
    On(oCamera, iv::SecondsToShowCollisionGrid) = shown;
    On(oCamera, iv::SecondsToShowCollisionGrid) = min(1, On(oCamera, iv::SecondsToShowCollisionGrid));
    text = "Collision Sensor: on";
  }
  DrawInventoryListText(text, Self(iv::InteractiblesTextX), Self(iv::InteractiblesY));
}

}  // namespace

void DrawThingsToDoHere(const RightColumn& column) {
  Self(iv::InteractiblesY) += Self(iv::Margin);
  Section section{column, Self(iv::InteractiblesY)};
  Self(iv::InteractiblesY) += Self(iv::HeaderHeight);
  DrawUseAndKillRows(column);
  DrawNearbyRows(section);
  DrawPracticeRows(section);
  DrawRemoteControlRow(section);
  DrawRemoteGrenadesRow(section);
  DrawCollisionSensorRow();
  if (section.nearbyThingListed || section.actionRowShown) {
    InventoryHeader(Self(iv::RightPanelX), section.headerY);
    draw_text(column.headerTextX, section.headerY, "Things you can do here");
    Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
  }
}

}  // namespace game::inventory_panel
