#include "activation_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"

using namespace game;

namespace activation_fixture {

BuiltinFunction g_ActivateById = nullptr;

bool IsOrDescends(int32_t object, int32_t ancestor) {
  const std::vector<HostObject>& objects = ManifestObjects();
  for (int32_t o = object; o >= 0;) {
    if (o == ancestor) return true;
    int32_t parent = -1;
    for (const HostObject& h : objects)
      if (h.index == o) parent = h.parent;
    o = parent;
  }
  return false;
}

// The runner wakes an object's instances from the room's lists, which the host has not: here
// every instance the host made is in the one list it keeps.
void ActivateObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t target = Arg_GetInt32(args, 0);
  if (target < 0 || target >= 100000) {
    g_ActivateById(result, self, other, argc, args);
    return;
  }
  for (CInstance* in = g_RoomInstances ? g_RoomInstances->first : nullptr; in; in = in->depth_next)
    if (!in->marked && in->deactivated && IsOrDescends(in->object_index, target)) in->deactivated = 0;
}

}  // namespace activation_fixture

GalaxyWorldTest::GalaxyWorldTest() {
  activation_fixture::g_ActivateById = BuiltinTable_Entry(BuiltinTable_Find("instance_activate_object"))->body;
  BuiltinTable_ReplaceBody("instance_activate_object", activation_fixture::ActivateObject);
  RemakeStartSet(gv::DeactivatedInstances);
  On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
  On(galaxy_->id, iv::ForceActivateNearbyGalaxyElements) = 0;
  On(galaxy_->id, iv::CameraSectorChecks) = 0;
  On(galaxy_->id, iv::Surface) = 7;
  // Sectors of the controller's size, the shape of a 1280 by 720 screen.
  On(galaxy_->id, iv::SectorHeight) = 1000000;
  On(galaxy_->id, iv::SectorWidth) = Value(1000000) / 720 * 1280;
  SetCameraWindow(0, 1, 0, 1);
}

GalaxyWorldTest::~GalaxyWorldTest() {
  BuiltinTable_ReplaceBody("instance_activate_object", activation_fixture::g_ActivateById);
}

GalaxyWorldTest::Station GalaxyWorldTest::MakeStation(double sx, double sy, double gx, double gy) {
  Station s{Make(oStation), Make(oAsteroidExterior), Make(oHeatRadius), Make(oSentryGun), Make(oDoor)};
  const double id = s.station->id;
  On(id, iv::SectorX) = sx;
  On(id, iv::SectorY) = sy;
  On(id, iv::GalacticX) = gx;
  On(id, iv::GalacticY) = gy;
  On(id, iv::Deactivated) = 0;
  On(id, iv::HasRocks) = 1;
  On(id, iv::MyExterior) = s.exterior->id;
  On(id, iv::MyRadius) = s.radius->id;
  On(id, iv::MyTurret) = s.turret->id;
  On(id, iv::MyDoor) = s.door->id;
  On(s.radius->id, iv::Enabled) = 1;
  On(s.turret->id, iv::Enabled) = 1;
  return s;
}

CInstance* GalaxyWorldTest::MakeRock(CInstance* station) {
  CInstance* rock = Make(oStationRock);
  On(rock->id, iv::MyStation) = station->id;
  return rock;
}

// The check works the window out from where the camera stands, half a sector and a little to
// each side: standing just right of and above the window's middle (or on its middle sector, for a
// window of one sector) gives exactly the window asked for, or for one sector the three around it.
void GalaxyWorldTest::SetCameraWindow(double minX, double maxX, double minY, double maxY) {
  const double width = On(galaxy_->id, iv::SectorWidth).Real(), height = On(galaxy_->id, iv::SectorHeight).Real();
  const double cx = (minX + maxX) / 2 + (maxX > minX ? 0.005 : 0), cy = (minY + maxY) / 2 - (maxY > minY ? 0.005 : 0);
  camera_->x = static_cast<float>(On(galaxy_->id, bv::x).Real() + cx * width);
  camera_->y = static_cast<float>(On(galaxy_->id, bv::y).Real() + cy * height);
  // The window as the check will work it out, so that only WindowMoves makes it a move.
  On(camera_->id, iv::CameraMinSectorX) = maxX > minX ? minX : minX - 1;
  On(camera_->id, iv::CameraMaxSectorX) = maxX > minX ? maxX : maxX + 1;
  On(camera_->id, iv::CameraMinSectorY) = maxY > minY ? minY : minY - 1;
  On(camera_->id, iv::CameraMaxSectorY) = maxY > minY ? maxY : maxY + 1;
}

void GalaxyWorldTest::WindowMoves(bool moved) {
  // The check compares the lower corner it works out with the one the camera held before.
  if (moved) On(camera_->id, iv::CameraMinSectorX) = On(camera_->id, iv::CameraMinSectorX) - 1000;
}

bool GalaxyWorldTest::Parked(CInstance* in) { return in->deactivated != 0; }

bool GalaxyWorldTest::Registered(CInstance* in) {
  return Run(qsl_Script_SetContains, {Global(gv::DeactivatedInstances), in->id}).Real() == 1;
}

int GalaxyWorldTest::ListCount() { return static_cast<int>(On(galaxy_->id, iv::DeactivatedObjectCount).Real()); }

std::vector<double> GalaxyWorldTest::ListIds() {
  std::vector<double> ids;
  for (int i = 0; i < ListCount(); ++i) ids.push_back(On(galaxy_->id, iv::DeactivatedObjects)[i].Real());
  return ids;
}

bool GalaxyWorldTest::Listed(CInstance* in) {
  for (double id : ListIds())
    if (id == in->id) return true;
  return false;
}

bool GalaxyWorldTest::ScriptSaid(const std::string& text) const {
  for (const std::string& line : host_.ScriptLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Putting a thing back at its galactic coordinates also sets its exact position, which nothing
// else here writes.
std::vector<double> GalaxyWorldTest::Moved() const {
  std::vector<double> moved;
  for (CInstance* in = g_RoomInstances ? g_RoomInstances->first : nullptr; in; in = in->depth_next)
    if (!in->marked && (in->object_index == oStation || in->object_index == oBlob) &&
        !Value(On(in->id, iv::xReal)).IsUndefined())
      moved.push_back(in->id);
  std::sort(moved.begin(), moved.end());
  return moved;
}
