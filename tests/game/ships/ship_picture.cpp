/*
 * Draws a ship twice: on the game test host, where its draw handlers run and their calls are
 * recorded, and then on a real device, where the calls are made again into a surface that is read
 * back as pixels. PrepareShip sets the ship's fields, RecordShip makes the recording and
 * ReplayPicture runs a one-instance room whose draw event calls Replay. RecordShip needs a living
 * Drawing, whose destructor puts back the event_inherited it replaces. The recording, view, size
 * and picture pass through globals of this file, so one picture is made at a time.
 */
#include "ship_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "core/memory_manager.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"
#include "graphics/surfaces.h"
#include "graphics/transform.h"
#include "object/instance_id_map.h"
#include "ship_draw_replay.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace ship_picture {

using namespace game;
using ships_drawing_local::GiveFactionArt;
using ships_drawing_local::ShipReplay;

namespace {

// The object whose draw handler runs, for event_inherited.
int32_t g_DrawingObject = -1;

// The -1 for an object not in the manifest also ends the walks up the ancestors, which go on while
// the index is not negative.
int32_t ParentOf(int32_t object) {
  for (const HostObject& o : ManifestObjects())
    if (o.index == object) return o.parent;
  return -1;
}

// The parent's draw handler, as the runner runs it from a child's: the nearest ancestor with one.
void DrawInherited(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  // The result is set first, so that the early return and a walk that finds no handler still give
  // the caller a number.
  ScriptValue_SetReal(r, 0);
  if (g_DrawingObject < 0 || !self) return;
  for (int32_t object = ParentOf(g_DrawingObject); object >= 0; object = ParentOf(object)) {
    // HandlerFor also answers with an inherited handler, so an ancestor has one of its own only
    // where its answer differs from its parent's. If B has none and its parent A has one, both
    // give the same answer: the walk passes B and runs A's.
    const ScriptFunction own = CameraTest::HandlerFor(object, 8, 0);
    if (own && own != CameraTest::HandlerFor(ParentOf(object), 8, 0)) return RunDrawHandler(self, object);
    // A topmost object has no parent to inherit from, so a handler found there is its own.
    if (own && ParentOf(object) < 0) return RunDrawHandler(self, object);
  }
}

// The recording replayed in the draw event, its picture's size, and the sprites of its game.
const Recording* g_Replaying = nullptr;
const TurnedView* g_View = nullptr;  // null: the room's part shrunk into the picture
int g_Size = 0;
std::map<int, int32_t> g_ReplaySprites;
std::vector<uint32_t> g_Picture;

// Replays every call into the picture; the room's part only from the last frame on, shrunk.
void Replay(const Recording& r) {
  // Sampled as the game samples every texture from its start script on.
  ::CallBuiltin("texture_set_interpolation", {TestValue(1.0)});
  const double picture = ::CallBuiltin("surface_create", {g_Size, g_Size}).v.real;
  ::CallBuiltin("surface_set_target", {picture});
  ::CallBuiltin("draw_clear_alpha", {0, 1});
  {
    // The block ends the replay, and runs its destructor, before the target is reset and the
    // picture read.
    ShipReplay replay(g_ReplaySprites, true);
    // Earlier frames are replayed for what they draw into the ship's surfaces, which the last
    // frame may use again without redrawing. Their drawing into the room is left out.
    replay.Play(r.calls, 0, r.lastFrame, false);
    if (g_View) {
      const TurnedView& v = *g_View;
      // The view is set by its top left corner: a centre of 500 and a side of 200 start it at 400.
      GR_SetView(static_cast<float>(v.centreX - v.side / 2), static_cast<float>(v.centreY - v.side / 2),
                 static_cast<float>(v.side), static_cast<float>(v.side), static_cast<float>(v.angle));
      replay.Play(r.calls, r.lastFrame, r.calls.size(), true);
      if (r.afterRoom) r.afterRoom(g_ReplaySprites);
    } else {
      // With a picture of 512 and a side of 1024 the scale is 0.5, so a point 100 pixels right of
      // the square's left edge lands at 50.
      replay.Play(r.calls, r.lastFrame, r.calls.size(), true, g_Size / r.side, r.centreX - r.side / 2,
                  r.centreY - r.side / 2);
    }
  }
  ::CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(picture), 0, 0, g_Size, g_Size);
  // The pixels are copied out because the buffer is freed on the next line.
  g_Picture.assign(px, px + g_Size * g_Size);
  MemoryManager_Free(px);
  ::CallBuiltin("surface_free", {picture});
}

// A room whose one instance replays the recording in its draw event, with the sprites it draws.
TestGame ReplayGame(int faction, const Recording& r, std::vector<int>* unknown) {
  TestGame game;
  // AddShipSprites learns the numbers from calls, so each extra sprite is added to this copy as a
  // made-up draw call. Replay works from r.calls, so these are never drawn.
  std::vector<ships_drawing_local::Drawn> named = r.calls;
  for (int sprite : r.sprites) named.push_back({"draw_sprite_ext", {static_cast<double>(sprite)}});
  g_ReplaySprites = ships_drawing_local::AddShipSprites(&game, faction, named, unknown);
  const int32_t draw = game.AddCode("gml_Draw", [](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    if (g_Replaying) Replay(*g_Replaying);
    // Emptied after the first draw event, so a further one does not replay the recording again.
    g_Replaying = nullptr;
    return result;
  });
  const int32_t object = game.AddObject("oShipReplay");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rShipPicture"), object);
  return game;
}

}  // namespace

void RunDrawHandler(CInstance* self, int32_t object) {
  // Climbs to the object the handler really belongs to. If the child were kept as the one drawing,
  // event_inherited would start at its parent, find this same handler and run it a second time.
  int32_t owner = object;
  const ScriptFunction f = CameraTest::HandlerFor(object, 8, 0);
  if (!f) return;
  while (ParentOf(owner) >= 0 && CameraTest::HandlerFor(ParentOf(owner), 8, 0) == f) owner = ParentOf(owner);
  // Handlers nest through event_inherited, so the outer one's object is put back when the inner
  // one returns.
  const int32_t saved = g_DrawingObject;
  g_DrawingObject = owner;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(self, self, &result, 0, nullptr);
  ScriptValue_Release(&result);
  g_DrawingObject = saved;
}

Drawing::Drawing() {
  // Only kept here; RecordShip does the replacing, and the destructor puts this body back.
  saved_ = BuiltinTable_Entry(BuiltinTable_Find("event_inherited"))->body;
  ships_drawing_local::SetSurfacePoolGlobals();
  Global(gv::Fringes) = 1;
  Global(gv::DeveloperMode) = 0;
  for (int f = 0; f < 4; ++f) GiveFactionArt(Value(Global(gv::Factions))[f]);
}

Drawing::~Drawing() { BuiltinTable_ReplaceBody("event_inherited", saved_); }

void PrepareShip(CInstance* ship, CInstance* camera, bool interior, bool icon) {
  const Value id = ship->id;
  On(id, iv::InSurfaceRange) = 1;
  On(id, iv::Alpha) = 1;
  On(id, iv::UseSurfaces) = 1;
  // The ship starts without surfaces, so those it needs are made within the recording and the
  // replay can make them too.
  On(id, iv::ShipSurfaceCount) = 0;
  On(id, iv::ShipSurfaces)[0] = oNoone;
  On(id, iv::ModulesOnSurface) = 0;
  On(id, iv::SurfaceScale) = 1;
  On(id, iv::SurfaceMode) = "Exterior";
  // The alpha and the alpha wanted are equal, so no fade is under way in the recorded frames.
  On(id, iv::ExteriorAlpha) = interior ? 0 : 1;
  On(id, iv::ExteriorAlphaDesired) = interior ? 0 : 1;
  On(id, iv::ExteriorAlphaFadeInTime) = 1;
  On(id, iv::ExteriorAlphaFadeOutTime) = 0.6;
  On(id, iv::Icon) = kRunnerNoInstance;
  for (InstanceSlot s : {iv::IconScale, iv::CurrentIconScale}) On(id, s) = 1;
  On(id, iv::ModuleIconSize) = 32;
  On(id, iv::IconSize) = 48;
  for (InstanceSlot s : {iv::IconAlpha, iv::IconDistanceAlpha, iv::IconPulseTimer, iv::Step}) On(id, s) = 0;
  On(id, iv::Intent) = "";
  On(id, iv::ObjectiveType) = "";
  Global(gv::DeveloperMode) = icon ? 1 : 0;
  // The icon shows when the view is zoomed far out; the hull and interior close in.
  On(camera->id, iv::CurrentZoom) = icon ? 0.01 : 1;
  for (int i = 0; i < static_cast<int>(On(id, iv::ModuleCount).Int()); ++i)
    SetXYFromForeStarboard(On(id, iv::ModuleList)[i]);
}

Recording RecordShip(CInstance* ship, CInstance* manager, int frames, const std::vector<CInstance*>& aboard) {
  const Value id = ship->id;
  ships_drawing_local::DrawRecording recording;
  BuiltinTable_ReplaceBody("event_inherited", DrawInherited);
  RunDrawHandler(manager, oShipSurfaceManager);
  const int modules = static_cast<int>(On(id, iv::ModuleCount).Int());
  Recording out;
  for (int frame = 0; frame < frames; ++frame) {
    // The count of calls so far is the index of the last frame's first call. With one frame it
    // covers just what the manager drew.
    if (frame == frames - 1) out.lastFrame = ships_drawing_local::g_Drawn.size();
    for (int i = 0; i < modules; ++i) {
      CInstance* m = InstanceTable_Lookup(static_cast<int32_t>(Value(On(id, iv::ModuleList)[i]).Int()));
      // Modules no longer there, or marked, are passed over.
      if (m && !m->marked) RunDrawHandler(m, m->object_index);
    }
    RunDrawHandler(ship, oShip);
    for (CInstance* thing : aboard) RunDrawHandler(thing, thing->object_index);
  }
  out.calls = ships_drawing_local::g_Drawn;
  // The square around the ship's middle that holds it in every direction, with a margin.
  const double length = (On(id, iv::ModulesLong) * On(id, iv::ModuleLength)).Real();
  const double width = (On(id, iv::ModulesWide) * On(id, iv::ModuleWidth)).Real();
  // From the anchor, half the length goes along fore and half the width along starboard. Anchor
  // (1000, 1000), length 200 along (1, 0) and width 100 along (0, 1) give the centre (1100, 1050).
  out.centreX = (On(id, iv::AnchorX) + Value(length / 2) * On(id, iv::ForeUnitX) +
                 Value(width / 2) * On(id, iv::StarboardUnitX)).Real();
  out.centreY = (On(id, iv::AnchorY) + Value(length / 2) * On(id, iv::ForeUnitY) +
                 Value(width / 2) * On(id, iv::StarboardUnitY)).Real();
  // A longer side of 200 gives a square of 250, which leaves 25 pixels at each end of an unturned
  // ship.
  out.side = std::max(length, width) * 1.25;
  return out;
}

std::vector<uint32_t> ReplayPicture(int faction, const Recording& r, int size, std::vector<int>* unknown) {
  TestGame game = ReplayGame(faction, r, unknown);
  g_Replaying = &r;
  g_Size = size;
  // Emptied so that a picture from an earlier call cannot pass the size check below.
  g_Picture.clear();
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(std::move(game))) {
    // The globals point at the caller's objects, so they are cleared on this way out too.
    g_Replaying = nullptr;
    g_View = nullptr;
    return {};
  }
  // One step is enough, as the room's draw event replays the whole recording at once.
  host->Step(1);
  host.reset();
  g_Replaying = nullptr;
  g_View = nullptr;
  if (g_Picture.size() != static_cast<size_t>(size * size)) {
    ADD_FAILURE() << "nothing was read back";
    return {};
  }
  return g_Picture;
}

std::vector<uint32_t> ReplayPictureThroughView(int faction, const Recording& r, int size, const TurnedView& view,
                                               std::vector<int>* unknown) {
  // ReplayPicture clears the view on each way out, so a later plain call draws shrunk again.
  g_View = &view;
  return ReplayPicture(faction, r, size, unknown);
}

}  // namespace ship_picture
