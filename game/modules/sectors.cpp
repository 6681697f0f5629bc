// The sector templates: each kind of room group fills in its size, room label, decoration theme
// and the module kind its modules become; the base template holds the defaults.
#include "game/modules/modules.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

// Gives a new sector its defaults through InitialiseSector. The other templates call
// event_inherited first and then overwrite only what makes them different, so whatever a template
// does not assign keeps its inherited value. That order has to stay: defaults applied last would
// wipe out the template's own choices.
GAME_EVENT(oSector, Create, 0) {
  InitialiseSector();
  return {};
}

GAME_EVENT(oSector1x1Bridge, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::ModuleType) = oBridgeModule;
  return {};
}

// Differs from a plain room only in its decoration; ModuleType is not assigned, so the inherited
// module kind stands.
GAME_EVENT(oSector1x1Cell, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::DecoType) = "Brig";
  return {};
}

GAME_EVENT(oSector1x1Corridor, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Corridor";
  return {};
}

GAME_EVENT(oSector1x1HeatSensor, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::ModuleType) = oSensorModule;
  return {};
}

GAME_EVENT(oSector1x1Office, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::DecoType) = "Security Office";
  return {};
}

GAME_EVENT(oSector1x1PracticeTerminal, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::ModuleType) = oPracticeTerminalModule;
  return {};
}

GAME_EVENT(oSector1x1Thruster, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::ModuleType) = oThrusterModule;
  return {};
}

GAME_EVENT(oSector1x1Turret, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::ModuleType) = oTurretModule;
  return {};
}

GAME_EVENT(oSector1x1Window, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::ModuleType) = oWindowModule;
  return {};
}

// The same as the plain window sector but turned to 270 degrees. The angle is set after
// event_inherited so that the inherited event cannot reset it.
GAME_EVENT(oSector1x1Window270, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::ModuleType) = oWindowModule;
  Self(iv::MyImageAngle) = 270;
  return {};
}

GAME_EVENT(oSector1x1Window90, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 1;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Room";
  Self(iv::ModuleType) = oWindowModule;
  Self(iv::MyImageAngle) = 90;
  return {};
}

// The name gives the short side first, while LongSide holds the 3. Keep LongSide the larger of the
// two when adding a template.
GAME_EVENT(oSector1x3Corridor, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 3;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Corridor";
  return {};
}

// Room templates larger than one module use "Big Room" instead of "Room"; corridors keep one label
// at either length.
GAME_EVENT(oSector1x3Room, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 3;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Big Room";
  return {};
}

// One ModuleType covers the whole group, so all 3 x 1 = 3 modules become turrets.
GAME_EVENT(oSector1x3Turrets, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 3;
  Self(iv::ShortSide) = 1;
  Self(iv::InteriorType) = "Big Room";
  Self(iv::ModuleType) = oTurretModule;
  return {};
}

GAME_EVENT(oSector2x3Room, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 3;
  Self(iv::ShortSide) = 2;
  Self(iv::InteriorType) = "Big Room";
  return {};
}

// Nine modules, set apart by the special decoration and not by a ModuleType: oFreightModule is not
// named here.
GAME_EVENT(oSector3x3Freight, Create, 0) {
  event_inherited();
  Self(iv::LongSide) = 3;
  Self(iv::ShortSide) = 3;
  Self(iv::InteriorType) = "Big Room";
  Self(iv::SpecialDecoType) = "Big";
  // Counting from 0, an inset of 1 both fore and starboard points at the middle cell of the 3 by 3
  // block. Changing the sides without the insets would move it off centre.
  Self(iv::SpecialModuleForeInset) = 1;
  Self(iv::SpecialModuleStarboardInset) = 1;
  return {};
}

}  // namespace game
