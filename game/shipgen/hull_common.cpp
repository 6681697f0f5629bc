// Placement steps the mirrored hulls (Sovereign, Offworld Security) share.
#include "game/shipgen/hulls.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

Value DesiredSegmentsAtLeastOne(const char* hull) {
  Value desired = Self(iv::DesiredSegmentCount);
  if (!desired.IsNumber() || desired < 1) {
    Crash(Value(hull) + " hull asked for", desired, "segments, laying out one");
    desired = 1;
  }
  return desired;
}

// Each module is tried at most once; a ship where none takes a sensor gets none.
void PlaceMirroredHeatSensors() {
  bool sensorPlaced = false;
  Value sensorTries = Self(iv::ModuleCount);
  Value sensorIndex = RandomIntRangeClamp(0, Self(iv::ModuleCount) - 1);
  while (!sensorPlaced && sensorTries > 0) {
    Value module = Self(iv::ModuleList)[sensorIndex];
    if (ManuallyPlaceSector(oSector1x1HeatSensor, On(module, iv::Row), On(module, iv::Column))) {
      // The placement may have replaced the module in that cell.
      module = Self(iv::ModuleList)[sensorIndex];
      ManuallyPlaceSector(oSector1x1HeatSensor, On(module, iv::Column), On(module, iv::Row));
      sensorPlaced = true;
    } else {
      sensorIndex = Mod(sensorIndex + 1, Self(iv::ModuleCount));
    }
    sensorTries -= 1;
  }
}

}  // namespace game
