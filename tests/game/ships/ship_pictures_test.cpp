// A small seeded ship of each faction drawn on the off-screen OpenGL device: with its hull, with
// its interior, and as an icon. The ship is generated and drawn frame by frame on the game test
// host as the runner would draw it (the pools' manager, every module's draw event, the ship's),
// with the drawing recorded; the recording is then replayed in a room on the real device, the
// ship's surfaces made there as the recording made them and the faction's own art standing in for
// the sprites it names. The room's part of the last frame is drawn shrunk into a square picture
// around the ship, compared with the golden image in golden/ beside this file and written to
// ship_pictures/ in the build folder; DW_UPDATE_GOLDEN=1 rewrites the golden images from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"
#include "graphics/surfaces.h"
#include "ship_draw_record.h"
#include "ship_draw_replay.h"
#include "shipgen_fixture.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "object/instance_id_map.h"
#include "value/random.h"
#include "camera_fixture.h"

namespace ship_pictures_local {

using namespace game;
using ships_drawing_local::Drawn;
using ships_drawing_local::ShipReplay;
using ships_drawing_local::AddShipSprites;
using ships_drawing_local::GiveFactionArt;

constexpr int kPicture = 256;  // the picture's side in pixels

enum class Look { kHull, kInterior, kIcon };
const char* LookName(Look look) { return look == Look::kHull ? "hull" : look == Look::kInterior ? "interior" : "icon"; }

// What a recording holds: the calls in order, where its last frame begins, and the square of the
// room the picture shows (its centre and side in room pixels).
struct Recording {
  std::vector<Drawn> calls;
  size_t lastFrame = 0;
  double centreX = 0, centreY = 0, side = 1;
  std::vector<std::string> reports;
};

// The object whose draw handler runs, for event_inherited.
int32_t g_DrawingObject = -1;

int32_t ParentOf(int32_t object) {
  for (const HostObject& o : ManifestObjects())
    if (o.index == object) return o.parent;
  return -1;
}

void RunDrawHandler(CInstance* self, int32_t object);

// The parent's draw handler, as the runner runs it from a child's: the nearest ancestor with one.
void DrawInherited(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  ScriptValue_SetReal(r, 0);
  if (g_DrawingObject < 0 || !self) return;
  for (int32_t object = ParentOf(g_DrawingObject); object >= 0; object = ParentOf(object)) {
    const ScriptFunction own = CameraTest::HandlerFor(object, 8, 0);
    if (own && own != CameraTest::HandlerFor(ParentOf(object), 8, 0)) return RunDrawHandler(self, object);
    if (own && ParentOf(object) < 0) return RunDrawHandler(self, object);
  }
}

// Runs the draw handler the object has, its own or inherited, with the object as the one running.
void RunDrawHandler(CInstance* self, int32_t object) {
  int32_t owner = object;
  const ScriptFunction f = CameraTest::HandlerFor(object, 8, 0);
  if (!f) return;
  while (ParentOf(owner) >= 0 && CameraTest::HandlerFor(ParentOf(owner), 8, 0) == f) owner = ParentOf(owner);
  const int32_t saved = g_DrawingObject;
  g_DrawingObject = owner;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(self, self, &result, 0, nullptr);
  ScriptValue_Release(&result);
  g_DrawingObject = saved;
}

// Generates the faction's ship from the seed and draws it on the game test host in the look asked
// for, recording every call.
class ShipPictureRecorder : public ShipgenTest {
 public:
  void TestBody() override {}
  ShipPictureRecorder() {
    saved_ = BuiltinTable_Entry(BuiltinTable_Find("event_inherited"))->body;
    ships_drawing_local::SetSurfacePoolGlobals();
    Global(gv::Fringes) = 1;
    Global(gv::DeveloperMode) = 0;
    for (int f = 0; f < 4; ++f) GiveFactionArt(Value(Global(gv::Factions))[f]);
    camera_ = Make(oCamera);
  }
  ~ShipPictureRecorder() override { BuiltinTable_ReplaceBody("event_inherited", saved_); }

  Recording Record(int faction, int32_t seed, Look look) {
    Random_SetSeed(seed);
    CInstance* ship = NewShip(faction);
    GenerateAtOnce(ship);
    EndFrame();
    const Value id = ship->id;
    // What the ship's create event gives its drawing, in surface range and awake.
    On(id, iv::InSurfaceRange) = 1;
    On(id, iv::Alpha) = 1;
    On(id, iv::UseSurfaces) = 1;
    On(id, iv::ShipSurfaceCount) = 0;
    On(id, iv::ShipSurfaces)[0] = oNoone;
    On(id, iv::ModulesOnSurface) = 0;
    On(id, iv::SurfaceScale) = 1;
    On(id, iv::SurfaceMode) = "Exterior";
    On(id, iv::ExteriorAlpha) = look == Look::kInterior ? 0 : 1;
    On(id, iv::ExteriorAlphaDesired) = look == Look::kInterior ? 0 : 1;
    On(id, iv::ExteriorAlphaFadeInTime) = 1;
    On(id, iv::ExteriorAlphaFadeOutTime) = 0.6;
    On(id, iv::Icon) = kRunnerNoInstance;
    for (InstanceSlot s : {iv::IconScale, iv::CurrentIconScale})
      On(id, s) = 1;
    On(id, iv::ModuleIconSize) = 32;
    On(id, iv::IconSize) = 48;
    for (InstanceSlot s : {iv::IconAlpha, iv::IconDistanceAlpha, iv::IconPulseTimer, iv::Step})
      On(id, s) = 0;
    On(id, iv::Intent) = "";
    On(id, iv::ObjectiveType) = "";
    Global(gv::DeveloperMode) = look == Look::kIcon ? 1 : 0;
    // The icon shows when the view is zoomed far out; the hull and interior close in.
    On(camera_->id, iv::CurrentZoom) = look == Look::kIcon ? 0.01 : 1;
    // Every module where the ship's movement puts it: at its fore and starboard in the room.
    for (int i = 0; i < static_cast<int>(On(id, iv::ModuleCount).Int()); ++i)
      Run(qsl_Script_SetXYFromForeStarboard, {On(id, iv::ModuleList)[i]});

    ships_drawing_local::DrawRecording recording;
    CInstance* manager = Spawn(oShipSurfaceManager);
    BuiltinTable_ReplaceBody("event_inherited", DrawInherited);
    RunDrawHandler(manager, oShipSurfaceManager);
    const int modules = static_cast<int>(On(id, iv::ModuleCount).Int());
    Recording out;
    for (int frame = 0; frame < modules + 4; ++frame) {
      if (frame == modules + 3) out.lastFrame = ships_drawing_local::g_Drawn.size();
      for (int i = 0; i < modules; ++i) {
        CInstance* m = InstanceTable_Lookup(static_cast<int32_t>(Value(On(id, iv::ModuleList)[i]).Int()));
        if (m && !m->marked) RunDrawHandler(m, m->object_index);
      }
      RunDrawHandler(ship, oShip);
    }
    out.calls = ships_drawing_local::g_Drawn;
    // The square around the ship's middle that holds it in every direction, with a margin.
    const double length = (On(id, iv::ModulesLong) * On(id, iv::ModuleLength)).Real();
    const double width = (On(id, iv::ModulesWide) * On(id, iv::ModuleWidth)).Real();
    out.centreX = (On(id, iv::AnchorX) + Value(length / 2) * On(id, iv::ForeUnitX) +
                   Value(width / 2) * On(id, iv::StarboardUnitX)).Real();
    out.centreY = (On(id, iv::AnchorY) + Value(length / 2) * On(id, iv::ForeUnitY) +
                   Value(width / 2) * On(id, iv::StarboardUnitY)).Real();
    out.side = std::max(length, width) * 1.25;
    // The icon is drawn square about the ship's middle.
    if (look == Look::kIcon) out.side = (Global(gv::IconSurfaceSize) * On(id, iv::CurrentIconScale)).Real() * 1.05;
    return out;
  }

 private:
  BuiltinFunction saved_;
  CInstance* camera_;
};

// The recording replayed in the draw event, and the sprites of its game.
const Recording* g_Replaying = nullptr;
std::map<int, int32_t> g_ReplaySprites;
std::vector<uint32_t> g_Picture;

// Replays every call into the picture; the room's part only from the last frame on, shrunk.
void Replay(const Recording& r) {
  const double picture = ::CallBuiltin("surface_create", {kPicture, kPicture}).v.real;
  ::CallBuiltin("surface_set_target", {picture});
  ::CallBuiltin("draw_clear_alpha", {0, 1});
  {
    ShipReplay replay(g_ReplaySprites, true);
    replay.Play(r.calls, 0, r.lastFrame, false);
    replay.Play(r.calls, r.lastFrame, r.calls.size(), true, kPicture / r.side, r.centreX - r.side / 2,
                r.centreY - r.side / 2);
  }
  ::CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(picture), 0, 0, kPicture, kPicture);
  g_Picture.assign(px, px + kPicture * kPicture);
  MemoryManager_Free(px);
  ::CallBuiltin("surface_free", {picture});
}

// A room whose one instance replays the recording in its draw event, with the sprites it draws.
TestGame ReplayGame(int faction, const Recording& r, std::vector<int>* unknown) {
  TestGame game;
  g_ReplaySprites = AddShipSprites(&game, faction, r.calls, unknown);
  const int32_t draw = game.AddCode("gml_Draw", [](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    if (g_Replaying) Replay(*g_Replaying);
    g_Replaying = nullptr;
    return result;
  });
  const int32_t object = game.AddObject("oShipReplay");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rShipPicture"), object);
  return game;
}


// Records, replays and compares one picture; returns it (empty when there is no device).
std::vector<uint32_t> Picture(int faction, int32_t seed, Look look, const char* factionName) {
  Recording recording;
  {
    ShipPictureRecorder recorder;
    recording = recorder.Record(faction, seed, look);
  }
  EXPECT_GT(recording.lastFrame, 0u);
  std::vector<int> unknown;
  TestGame game = ReplayGame(faction, recording, &unknown);
  EXPECT_TRUE(unknown.empty()) << "a sprite with no art: " << unknown.front();
  g_Replaying = &recording;
  g_Picture.clear();
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(std::move(game))) {
    g_Replaying = nullptr;
    return {};
  }
  host->Step(1);
  host.reset();
  g_Replaying = nullptr;
  if (g_Picture.size() != static_cast<size_t>(kPicture * kPicture)) {
    ADD_FAILURE() << "nothing was read back";
    return {};
  }
  const std::string name = std::string(factionName) + "_" + LookName(look);
  const std::string out = WriteBuildPicture("ship_pictures", name, g_Picture, kPicture, kPicture, false);
  EXPECT_FALSE(out.empty());
  // Another software renderer may round a filtered edge differently; a module out of place, a
  // wrong look or a missing surface changes far more.
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / (name + ".png"), out, g_Picture, kPicture,
                       kPicture, 16, kPicture * kPicture / 500);
  return g_Picture;
}

int Lit(const std::vector<uint32_t>& picture) {
  return static_cast<int>(std::count_if(picture.begin(), picture.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
}

struct FactionCase {
  int faction;
  const char* name;
  int32_t seed;
};
const FactionCase kFactions[] = {{0, "glitchers", 5}, {1, "foundry", 5}, {2, "offworld", 5}, {3, "sovereign", 5}};

class ShipPictureTest : public testing::TestWithParam<FactionCase> {};

TEST_P(ShipPictureTest, HullInteriorAndIcon) {
  const FactionCase& c = GetParam();
  const std::vector<uint32_t> hull = Picture(c.faction, c.seed, Look::kHull, c.name);
  if (hull.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  const std::vector<uint32_t> interior = Picture(c.faction, c.seed, Look::kInterior, c.name);
  const std::vector<uint32_t> icon = Picture(c.faction, c.seed, Look::kIcon, c.name);
  // Each look shows a ship, and the three differ.
  EXPECT_GT(Lit(hull), kPicture * kPicture / 20);
  EXPECT_GT(Lit(interior), kPicture * kPicture / 20);
  EXPECT_GT(Lit(icon), 0);
  EXPECT_NE(hull, interior);
  EXPECT_NE(hull, icon);
}

INSTANTIATE_TEST_SUITE_P(EveryFaction, ShipPictureTest, testing::ValuesIn(kFactions),
                         [](const testing::TestParamInfo<FactionCase>& info) { return std::string(info.param.name); });

}  // namespace ship_pictures_local
