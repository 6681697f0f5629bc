/*
 * Sets up a galaxy world in which tests can watch instances being put to sleep and woken. The
 * constructor swaps the body of one built-in and answers two scripts with local functions; the
 * destructor undoes this. Those functions have no access to the fixture object, so they share
 * their state with it through namespace globals, which each construction resets. The remaining
 * methods build stations and rocks, set the camera's sector window and read back what the scripts
 * did.
 */
#include "activation_fixture.h"

#include <gtest/gtest.h>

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

std::vector<double> g_Moved;
bool g_WindowMoved = false;
BuiltinFunction g_ActivateById = nullptr;

// Climbs from the object through its parents, the object itself included. An index missing from
// the manifest leaves the parent at -1, which ends the climb with false.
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
  // Targets from 0 to 99999 are matched as object indexes below; any other value, such as 100001,
  // goes to the built-in's own body.
  if (target < 0 || target >= 100000) {
    g_ActivateById(result, self, other, argc, args);
    return;
  }
  for (CInstance* in = g_RoomInstances ? g_RoomInstances->first : nullptr; in; in = in->depth_next)
    if (!in->marked && in->deactivated && IsOrDescends(in->object_index, target)) in->deactivated = 0;
}

Value RecordMove(const std::vector<Value>& args) {
  g_Moved.push_back(args.empty() ? -1 : args[0].Real());
  return {};
}

Value AnswerWindowMoved(const std::vector<Value>&) { return g_WindowMoved ? 1 : 0; }

}  // namespace activation_fixture

GalaxyWorldTest::GalaxyWorldTest() {
  activation_fixture::g_Moved.clear();
  activation_fixture::g_WindowMoved = false;
  // The body must be saved before it is replaced: otherwise ActivateObject would be saved as its
  // own fallback and call itself without end for an instance id.
  activation_fixture::g_ActivateById = BuiltinTable_Entry(BuiltinTable_Find("instance_activate_object"))->body;
  BuiltinTable_ReplaceBody("instance_activate_object", activation_fixture::ActivateObject);
  AnswerAwaitedScript("MoveToGalacticCoordinates", activation_fixture::RecordMove);
  AnswerAwaitedScript("SetCameraSectorAndCheckIfChanged", activation_fixture::AnswerWindowMoved);
  Global(gv::DeactivatedInstances) = Run(qsl_Script_CreateSet);
  On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
  On(galaxy_->id, iv::ForceActivateNearbyGalaxyElements) = 0;
  On(galaxy_->id, iv::CameraSectorChecks) = 0;
  On(galaxy_->id, iv::Surface) = 7;
  SetCameraWindow(0, 1, 0, 1);
}

GalaxyWorldTest::~GalaxyWorldTest() {
  AnswerAwaitedScript("MoveToGalacticCoordinates", nullptr);
  AnswerAwaitedScript("SetCameraSectorAndCheckIfChanged", nullptr);
  BuiltinTable_ReplaceBody("instance_activate_object", activation_fixture::g_ActivateById);
}

// The links run from the station to its parts by id. No rocks are made here although HasRocks is
// set; MakeRock adds them, linked from rock to station.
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

void GalaxyWorldTest::SetCameraWindow(double minX, double maxX, double minY, double maxY) {
  On(camera_->id, iv::CameraMinSectorX) = minX;
  On(camera_->id, iv::CameraMaxSectorX) = maxX;
  On(camera_->id, iv::CameraMinSectorY) = minY;
  On(camera_->id, iv::CameraMaxSectorY) = maxY;
}

// Reads the flag on the instance itself, which ActivateObject clears, not the Deactivated variable
// that MakeStation sets.
bool GalaxyWorldTest::Parked(CInstance* in) { return in->deactivated != 0; }

bool GalaxyWorldTest::Registered(CInstance* in) {
  return Run(qsl_Script_SetContains, {Global(gv::DeactivatedInstances), in->id}).Real() == 1;
}

int GalaxyWorldTest::ListCount() { return static_cast<int>(On(galaxy_->id, iv::DeactivatedObjectCount).Real()); }

// Only the entries below the galaxy's count are read: with a count of 2, slots 0 and 1, whatever
// the array holds beyond them.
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

std::vector<double>& GalaxyWorldTest::Moved() { return activation_fixture::g_Moved; }
// A reference, so a test can assign true and have the camera sector script answer 1 until it is
// changed again.
bool& GalaxyWorldTest::WindowMoved() { return activation_fixture::g_WindowMoved; }
