#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <cstdint>
#include <utility>

#include "draw_fixture.h"
#include "graphics/draw_assets.h"
#include "graphics/frame.h"
#include "graphics/gui_space.h"
#include "graphics/layout_record.h"
#include "graphics/render_core.h"
#include "graphics/room_draw.h"
#include "graphics/room_draw_source.h"
#include "graphics/shapes.h"
#include "graphics/surfaces.h"
#include "graphics/view_camera.h"
#include "object/instance.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_draw_link.h"
#include "room/run_state.h"

namespace {
std::vector<std::string>* g_Log = nullptr;

struct FakeInstance {
  DrawInstanceState state;
  std::set<int> events;
  std::function<void(int subtype)> onEvent;
};

class FakeRoom : public RoomDrawSource {
 public:
  RoomDrawSettings settings;
  RoomViewState views[8];
  std::vector<FakeInstance> instances;
  std::vector<DrawTileState> tiles;
  std::vector<float> particleDepths;  // highest first
  bool HasRoom() override { return true; }
  RoomDrawSettings Settings() override { return settings; }
  RoomViewState View(int i) override { return views[i]; }
  void SetViewPosition(int i, float x, float y) override { views[i].x = x, views[i].y = y; }
  RoomBackgroundState backgrounds[8];
  RoomBackgroundState Background(int i) override { return backgrounds[i]; }
  int InstanceCount() override { return static_cast<int>(instances.size()); }
  DrawInstanceState Instance(int i) override { return instances[static_cast<size_t>(i)].state; }
  FakeInstance* Find(void* handle) {
    for (FakeInstance& f : instances)
      if (f.state.handle == handle) return &f;
    return nullptr;
  }
  bool HasDrawEvent(void* handle, int subtype) override { return Find(handle)->events.count(subtype) > 0; }
  void PerformDrawEvent(void* handle, int subtype) override {
    FakeInstance* f = Find(handle);
    g_Log->push_back(std::string(static_cast<const char*>(handle)) + ":" + std::to_string(subtype));
    if (f->onEvent) f->onEvent(subtype);
  }
  // The object a view follows stands here once followable is set.
  bool followable = false;
  float targetX = 0, targetY = 0;
  bool FollowTarget(int, float* x, float* y) override {
    if (!followable) return false;
    *x = targetX, *y = targetY;
    return true;
  }
  int TileCount() override { return static_cast<int>(tiles.size()); }
  DrawTileState Tile(int i) override { return tiles[static_cast<size_t>(i)]; }
  float ParticleMaxDepth() override { return particleDepths.empty() ? -1e9f : particleDepths.front(); }
  float ParticleNextDepth(float d) override {
    for (float p : particleDepths)
      if (p < d) return p;
    return -1e9f;
  }
  void ParticleDrawDepth(float d) override {
    g_Log->push_back("particles:" + std::to_string(static_cast<int>(d)));
    particleDrawDepths.push_back(g_Transform.drawDepth);
  }
  std::vector<float> particleDrawDepths;  // the depth drawing stood at as each system drew
  int tileSorts = 0;
  void SortTiles() override { ++tileSorts; }
};

class RoomDrawTest : public DrawTest {
 protected:
  FakeRoom room;
  std::vector<std::string> log;
  DrawAssetHooks savedHooks;
  void SetUp() override {
    DrawTest::SetUp();
    g_Log = &log;
    savedHooks = g_DrawAssets;
    g_DrawAssets.spriteExists = [](int s) { return s >= 0; };
    g_DrawAssets.spriteDrawSimple = [](int s, int f, float, float) {
      g_Log->push_back("simple:" + std::to_string(s) + "/" + std::to_string(f));
    };
    g_DrawAssets.spriteDraw = [](int s, int f, float, float, float, float, float, uint32_t, float) {
      g_Log->push_back("general:" + std::to_string(s) + "/" + std::to_string(f));
    };
    g_DrawAssets.backgroundExists = [](int b) { return b >= 0; };
    g_DrawAssets.backgroundDrawPart = [](int b, float, float, float, float, float, float, float, float, uint32_t,
                                         float) { g_Log->push_back("tile:" + std::to_string(b)); };
    room.settings.width = 640;
    room.settings.height = 480;
    g_RoomDraw = RoomDrawState{};
    RoomDraw_SetSource(&room);
  }
  void TearDown() override {
    RoomDraw_SetSource(nullptr);
    g_DrawAssets = savedHooks;
    g_Log = nullptr;
    GR_Surface_FreeAll();
    DrawTest::TearDown();
  }
  FakeInstance& Add(const char* name, float depth, std::set<int> events) {
    FakeInstance f;
    f.state.handle = const_cast<char*>(name);
    f.state.depth = depth;
    f.events = std::move(events);
    room.instances.push_back(f);
    return room.instances.back();
  }
  void Frame() {
    ASSERT_TRUE(Start_Frame());
    DrawRoom();
    End_Frame(false);
  }
};

TEST_F(RoomDrawTest, TheFramePassesRunInTheirOrder) {
  Add("a", 0, {DRAW_EV_PRE, DRAW_EV_BEGIN, DRAW_EV_DRAW, DRAW_EV_END, DRAW_EV_POST, DRAW_EV_GUI_BEGIN, DRAW_EV_GUI,
               DRAW_EV_GUI_END});
  Frame();
  const std::vector<std::string> want = {"a:76", "a:72", "a:0", "a:73", "a:77", "a:74", "a:64", "a:75"};
  EXPECT_EQ(log, want);
}

TEST_F(RoomDrawTest, InstancesDrawDeepestFirstAndInvisibleOnesNot) {
  Add("far", 10, {DRAW_EV_DRAW});
  Add("hidden", 5, {DRAW_EV_DRAW}).state.visible = false;
  Add("dead", 4, {DRAW_EV_DRAW}).state.live = false;
  Add("near", -10, {DRAW_EV_DRAW});
  Frame();
  const std::vector<std::string> want = {"far:0", "near:0"};
  EXPECT_EQ(log, want);
}

TEST_F(RoomDrawTest, AtEqualDepthAnInstanceComesBeforeParticlesBeforeATile) {
  Add("i", 5, {DRAW_EV_DRAW});
  DrawTileState t;
  t.depth = 5, t.background = 3, t.width = t.height = 16;
  room.tiles.push_back(t);
  room.particleDepths = {5};
  Frame();
  const std::vector<std::string> want = {"i:0", "particles:5", "tile:3"};
  EXPECT_EQ(log, want);
}

TEST_F(RoomDrawTest, ARoomWithoutInstancesOrTilesStillDrawsItsParticles) {
  room.particleDepths = {100, 20, -5};
  Frame();
  const std::vector<std::string> want = {"particles:100", "particles:20", "particles:-5"};
  EXPECT_EQ(log, want);
}

// Particle systems draw at their own depth as instances do: in 3D held below 11000 and inside the
// projection's -16000, each whatever the depth drawing stood at before it.
TEST_F(RoomDrawTest, ParticlesDrawAtTheirDepthCappedIn3D) {
  room.particleDepths = {20000, 500, -20000};
  GR_Set3DMode(true);
  GR_SetDepth(123);
  Frame();
  GR_Set3DMode(false);
  EXPECT_EQ(room.particleDrawDepths, (std::vector<float>{11000, 500, -16000}));
}

// In 3D an instance draws at its depth, held below the backgrounds' 12000 and inside the
// +-16000 the projection sees; in 2D every instance draws flat.
TEST_F(RoomDrawTest, InstanceDepthIsCappedIn3DAndFlatIn2D) {
  std::vector<float> drawn;
  const std::pair<const char*, float> instances[] = {{"deep", 20000}, {"mid", 500}, {"near", -20000}};
  for (auto [name, depth] : instances)
    Add(name, depth, {DRAW_EV_DRAW}).onEvent = [&drawn](int) { drawn.push_back(g_Transform.drawDepth); };
  GR_Set3DMode(true);
  Frame();
  GR_Set3DMode(false);
  EXPECT_EQ(drawn, (std::vector<float>{11000, 500, -16000}));
  drawn.clear();
  Frame();
  EXPECT_EQ(drawn, (std::vector<float>{0, 0, 0}));
}

// A room without layers in 3D: the backgrounds behind everything at 12000, each tile at its depth
// held below 11000, the foregrounds at -12000, and what the end-of-drawing event draws in front
// of them all at -13000. In 2D all of it draws flat.
TEST_F(RoomDrawTest, EachPartOfARoomWithoutLayersDrawsAtItsOwnDepthIn3D) {
  static std::vector<std::pair<std::string, float>>* depths = nullptr;
  std::vector<std::pair<std::string, float>> seen;
  depths = &seen;
  g_DrawAssets.backgroundDrawTiled = [](int b, float, float, float, float, bool, bool, float, float, float, float,
                                        uint32_t, float) {
    depths->push_back({"background:" + std::to_string(b), g_Transform.drawDepth});
  };
  g_DrawAssets.backgroundDrawPart = [](int b, float, float, float, float, float, float, float, float, uint32_t,
                                       float) { depths->push_back({"tile:" + std::to_string(b), g_Transform.drawDepth}); };
  room.backgrounds[0].visible = true, room.backgrounds[0].index = 5;
  room.backgrounds[1].visible = true, room.backgrounds[1].index = 6, room.backgrounds[1].foreground = true;
  for (auto [depth, background] : {std::pair{20000.0f, 200}, std::pair{11000.5f, 110}, std::pair{300.0f, 3}, std::pair{-20000.0f, 9}}) {
    DrawTileState t;
    t.depth = depth, t.background = background, t.width = t.height = 16;
    room.tiles.push_back(t);
  }
  Add("i", 100, {DRAW_EV_DRAW, DRAW_EV_END}).onEvent = [&seen](int subtype) {
    seen.push_back({"instance:" + std::to_string(subtype), g_Transform.drawDepth});
  };
  GR_Set3DMode(true);
  Frame();
  GR_Set3DMode(false);
  const std::vector<std::pair<std::string, float>> want = {
      {"background:5", 12000}, {"tile:200", 11000},       {"tile:110", 11000},     {"tile:3", 300},
      {"instance:0", 100},
      {"tile:9", -16000},   {"background:6", -12000}, {"instance:73", -13000}};
  EXPECT_EQ(want, seen);
  seen.clear();
  Frame();
  for (const auto& [what, depth] : seen) EXPECT_EQ(0, depth) << what;
  EXPECT_EQ(want.size(), seen.size());
  depths = nullptr;
}

// Legacy tiles are sorted by depth each frame only in a room without layers; a room with layers
// draws its tiles through its layers and leaves the legacy list alone.
TEST_F(RoomDrawTest, OnlyARoomWithoutLayersSortsItsLegacyTilesEachFrame) {
  for (const bool layers : {false, true}) {
    room.settings.hasLayers = layers;
    room.tileSorts = 0;
    Frame();
    Frame();
    EXPECT_EQ(room.tileSorts, layers ? 0 : 2) << "layers " << layers;
  }
}

TEST_F(RoomDrawTest, ATileOutsideTheViewIsNotDrawn) {
  DrawTileState t;
  t.x = 700, t.background = 1, t.width = t.height = 16;
  room.tiles.push_back(t);
  Frame();
  EXPECT_TRUE(log.empty());
}

TEST_F(RoomDrawTest, DefaultDrawingTakesTheSimplePathOnlyForAnUntransformedInstance) {
  FakeInstance& plain = Add("p", 1, {});
  plain.state.sprite = 4, plain.state.imageIndex = 2.7f;
  FakeInstance& faded = Add("f", 0, {});
  faded.state.sprite = 4, faded.state.imageIndex = 2.7f, faded.state.alpha = 0.999f;
  Frame();
  const std::vector<std::string> want = {"simple:4/2", "general:4/2"};
  EXPECT_EQ(log, want);
}

// With the layout record on, a default draw runs as the instance whose sprite it draws (no event of its
// own runs), and what ran before is the drawer again afterwards; with it off nothing is swapped.
void LogDrawer() {
  g_Log->push_back(std::to_string(g_LayoutRecord.object) + "/" + std::to_string(g_LayoutRecord.instance) + "/" +
                   std::to_string(g_LayoutRecord.subtype));
}

TEST_F(RoomDrawTest, ADefaultDrawRecordsItsInstanceAsTheDrawer) {
  FakeInstance& plain = Add("p", 1, {});
  plain.state.sprite = 4, plain.state.object = 17, plain.state.id = 100042;
  FakeInstance& faded = Add("f", 0, {});
  faded.state.sprite = 4, faded.state.alpha = 0.5f, faded.state.object = 18, faded.state.id = 100043;
  g_DrawAssets.spriteDrawSimple = [](int, int, float, float) { LogDrawer(); };
  g_DrawAssets.spriteDraw = [](int, int, float, float, float, float, float, uint32_t, float) { LogDrawer(); };
  for (const bool on : {true, false}) {
    log.clear();
    LayoutRecord_SetOn(on);
    LayoutRecord_SwapDrawer({-1, -1, -1});
    Frame();
    LogDrawer();
    LayoutRecord_SetOn(false);
    const std::vector<std::string> want = on ? std::vector<std::string>{"17/100042/0", "18/100043/0", "-1/-1/-1"}
                                             : std::vector<std::string>{"-1/-1/-1", "-1/-1/-1", "-1/-1/-1"};
    EXPECT_EQ(log, want) << (on ? "on" : "off");
  }
}

// The same through the current room's own drawing source: an instance of an object with no draw
// event of its own, drawn by default, is recorded as that instance of that object.
TEST_F(RoomDrawTest, ThroughTheRoomsOwnSourceADefaultDrawRecordsItsInstance) {
  ObjectTable_Init();
  ObjectTable_AddNew();
  const int32_t object = ObjectTable_AddNew();
  CGameRoom current;
  current.width = 640;
  current.height = 480;
  CInstance* in = current.AddInstance(10, 20, object);
  in->sprite_index = 4;
  Run_SetCurrentRoom(&current);
  RoomDrawLink_Install();
  g_DrawAssets.spriteDrawSimple = [](int, int, float, float) { LogDrawer(); };
  LayoutRecord_SetOn(true);
  LayoutRecord_SwapDrawer({-1, -1, -1});
  Frame();
  LayoutRecord_SetOn(false);
  const std::vector<std::string> want = {std::to_string(object) + "/" + std::to_string(in->id) + "/0"};
  EXPECT_EQ(log, want);
  EXPECT_NE(0, in->id);
  RoomDraw_SetSource(nullptr);
  Run_SetCurrentRoom(nullptr);
  current.DeleteAllInstances();
  ObjectTable_Free();
}

TEST_F(RoomDrawTest, WithNoVisibleViewTheRoomIsSkippedButWindowPassesRun) {
  room.settings.viewsEnabled = true;
  Add("a", 0, {DRAW_EV_BEGIN, DRAW_EV_DRAW, DRAW_EV_POST, DRAW_EV_GUI});
  Frame();
  const std::vector<std::string> want = {"a:77", "a:64"};
  EXPECT_EQ(log, want);
}

TEST_F(RoomDrawTest, EachVisibleViewDrawsTheRoomThroughItsPort) {
  room.settings.viewsEnabled = true;
  room.views[0].visible = room.views[2].visible = true;
  room.views[0].portWidth = 320;
  room.views[2].portX = 320, room.views[2].portWidth = 320;
  int seenViews[2] = {-1, -1}, count = 0;
  Add("a", 0, {DRAW_EV_DRAW}).onEvent = [&](int) {
    if (count < 2) seenViews[count] = g_RoomDraw.viewCurrent;
    ++count;
  };
  Frame();
  EXPECT_EQ(count, 2);
  EXPECT_EQ(seenViews[0], 0);
  EXPECT_EQ(seenViews[1], 2);
  EXPECT_EQ(g_RoomDraw.viewCurrent, 0);
  // The ports span 640 pixels of the 640-wide application surface.
  EXPECT_FLOAT_EQ(g_RoomDraw.portScaleX, 1);
}

// With the new data format each visible view draws through its camera, which is the active one
// while the view draws; once the views are drawn no camera is active, so the window's own passes
// (the GUI) and what follows the frame see none.
TEST_F(RoomDrawTest, EachViewsCameraIsActiveWhileItDrawsAndNoneAfter) {
  const bool savedFormat = g_NewFormatData;
  g_NewFormatData = true;
  CViewCamera* first = g_Cameras.Create();
  CViewCamera* second = g_Cameras.Create();
  room.settings.viewsEnabled = true;
  room.views[0].visible = room.views[2].visible = true;
  room.views[0].camera = first->id;
  room.views[2].camera = second->id;
  std::vector<CViewCamera*> seen;
  Add("a", 0, {DRAW_EV_DRAW, DRAW_EV_GUI}).onEvent = [&](int) { seen.push_back(g_Cameras.GetActiveCamera()); };
  Frame();
  EXPECT_EQ(seen, (std::vector<CViewCamera*>{first, second, nullptr}));
  EXPECT_EQ(g_Cameras.GetActiveCamera(), nullptr);
  g_Cameras.Destroy(first->id);
  g_Cameras.Destroy(second->id);
  g_NewFormatData = savedFormat;
}

// The pre-draw and post-draw passes draw over the whole back buffer, whatever the views and the
// application surface: their viewport starts at its corner and spans it, and so does their view.
TEST_F(RoomDrawTest, ThePreAndPostDrawPassesSpanTheWholeBackBuffer) {
  room.settings.viewsEnabled = true;
  room.views[0].visible = true;
  room.views[0].x = 15, room.views[0].y = 25, room.views[0].width = 300, room.views[0].height = 200;
  room.views[0].portX = 40, room.views[0].portY = 30, room.views[0].portWidth = 200, room.views[0].portHeight = 100;
  const bool savedEnabled = g_RoomDraw.appSurfaceEnabled;
  for (const bool surface : {true, false}) {
    SCOPED_TRACE(surface ? "with the application surface" : "straight to the back buffer");
    g_RoomDraw.appSurfaceEnabled = surface;
    std::vector<std::vector<int>> seen;
    room.instances.clear();
    Add("a", 0, {DRAW_EV_PRE, DRAW_EV_POST}).onEvent = [&](int) {
      const int* v = g_Transform.viewport;
      const int* r = g_Transform.viewRect;
      seen.push_back({v[0], v[1], v[2], v[3], r[0], r[1], r[2], r[3]});
    };
    // Whatever viewport the frame began with (a script may have set one).
    ASSERT_TRUE(Start_Frame());
    GR_SetViewportRect(3, 4, 50, 60);
    DrawRoom();
    End_Frame(false);
    const int w = g_Display.backBufferWidth, h = g_Display.backBufferHeight;
    const std::vector<int> whole = {0, 0, w, h, 0, 0, w, h};
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{whole, whole}));
  }
  g_RoomDraw.appSurfaceEnabled = savedEnabled;
}

TEST_F(RoomDrawTest, AViewOnAFreedSurfaceDrawsIntoItsPort) {
  room.settings.viewsEnabled = true;
  room.views[0].visible = true;
  const int32_t s = GR_Surface_Create(32, 32, -1);
  room.views[0].surface = s;
  GR_Surface_Free(s, false);
  int viewportWidth = 0;
  Add("a", 0, {DRAW_EV_DRAW}).onEvent = [&](int) { viewportWidth = g_Transform.viewport[2]; };
  Frame();
  EXPECT_EQ(viewportWidth, 640);
}

TEST_F(RoomDrawTest, AnUnbalancedTargetEveryFrameIsReportedAndSkipsTheGUI) {
  const int32_t s = GR_Surface_Create(16, 16, -1);
  Add("a", 0, {DRAW_EV_DRAW, DRAW_EV_GUI}).onEvent = [&](int subtype) {
    if (subtype == DRAW_EV_DRAW) GR_Surface_SetTarget(0, s);
  };
  for (int frame = 0; frame < 3; ++frame) {
    log.clear();
    RunError_SetLastText("");
    Frame();
    EXPECT_STREQ(RunError_LastText(), "Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
    const std::vector<std::string> want = {"a:0"};
    EXPECT_EQ(log, want) << frame;
    EXPECT_EQ(g_SurfaceStackWords, 0);
  }
}

TEST_F(RoomDrawTest, TheApplicationSurfaceComesBackAtItsSizeWhenReenabled) {
  g_RoomDraw.appWidth = 320, g_RoomDraw.appHeight = 200;
  Frame();
  const int32_t first = g_AppSurface.id;
  ASSERT_TRUE(GR_Surface_Exists(first));
  EXPECT_EQ(GR_Surface_GetWidth(first), 320);
  Room_SetApplicationSurfaceEnabled(false);
  Frame();
  EXPECT_FALSE(GR_Surface_Exists(first));
  EXPECT_EQ(g_AppSurface.id, SURFACE_NONE);
  Room_SetApplicationSurfaceEnabled(true);
  Frame();
  EXPECT_TRUE(GR_Surface_Exists(g_AppSurface.id));
  EXPECT_EQ(GR_Surface_GetWidth(g_AppSurface.id), 320);
  EXPECT_EQ(GR_Surface_GetHeight(g_AppSurface.id), 200);
}

TEST_F(RoomDrawTest, TheApplicationSurfaceIsDrawnToTheBackBufferBeforeTheGUI) {
  Add("a", 0, {DRAW_EV_DRAW, DRAW_EV_GUI}).onEvent = [&](int subtype) {
    GR_Draw_Rectangle(0, 0, 10, 10, false);
    log.push_back(subtype == DRAW_EV_GUI ? "gui target " + std::to_string(device.IdOf(device.GetRenderTarget(0)))
                                         : "draw target " + std::to_string(device.IdOf(device.GetRenderTarget(0))));
  };
  Frame();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_NE(log[1], "draw target 0");  // the room goes into the application surface
  EXPECT_EQ(log[3], "gui target 0");   // the GUI onto the back buffer
}

TEST_F(RoomDrawTest, TheGUISpaceScalesToTheGUISize) {
  g_GUI.width = 320, g_GUI.height = 240;
  float view[16], inverse[16], sx, sy, ox, oy;
  GUI_ComputeTransform(view, inverse, &sx, &sy, &ox, &oy);
  EXPECT_FLOAT_EQ(sx, 2);
  EXPECT_FLOAT_EQ(sy, 2);
  EXPECT_FLOAT_EQ(ox, -320);
  g_GUI = GUISettings{};
}

// The GUI transform for each way a script sizes the GUI: its scales and offsets, the view matrix that
// takes GUI units to the centred back buffer, the inverse that takes window pixels back, and the view
// rectangle the culling uses, read back from what the device was given.
TEST_F(RoomDrawTest, TheGUITransformItsInverseAndItsViewRectangleForEachSizing) {
  ASSERT_EQ(640, g_Display.backBufferWidth);
  ASSERT_EQ(480, g_Display.backBufferHeight);
  const double unset = 2147483648.0;
  const struct {
    const char* name;
    GUISettings gui;
    float sx, sy, ox, oy, inverseX, inverseY;
    int rect[4];
  } cases[] = {
      {"the back buffer's own size", {}, 1, 1, -320, -240, 0, 0, {0, 0, 640, 480}},
      {"a GUI size", {320, 120, false, 1, 1, unset, unset}, 2, 4, -320, -240, 0, 0, {0, 0, 320, 120}},
      {"a width of nothing", {0, 960, false, 1, 1, unset, unset}, 1, 0.5f, -320, -240, 0, 0, {0, 0, 640, 960}},
      {"maximised", {-1, -1, true, 2, 3, unset, unset}, 2, 3, -320, -240, 0, 0, {0, 0, 320, 160}},
      {"maximised with offsets", {-1, -1, true, 2, 3, 10, -20}, 2, 3, -310, -260, -5, 20.0f / 3, {-5, 6, 315, 167}},
      {"maximised at a scale of nothing", {-1, -1, true, 0, 0, 4, unset}, 1, 1, -316, -240, -4, 0, {-4, 0, 636, 480}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_GUI = c.gui;
    float view[16], inverse[16], sx, sy, ox, oy;
    GUI_ComputeTransform(view, inverse, &sx, &sy, &ox, &oy);
    EXPECT_FLOAT_EQ(c.sx, sx);
    EXPECT_FLOAT_EQ(c.sy, sy);
    EXPECT_FLOAT_EQ(c.ox, ox);
    EXPECT_FLOAT_EQ(c.oy, oy);
    const float wantView[16] = {c.sx, 0, 0, 0, 0, c.sy, 0, 0, 0, 0, 1, 0, c.ox, c.oy, 1, 1};
    const float wantInverse[16] = {1 / c.sx, 0, 0, 0, 0, 1 / c.sy, 0, 0, 0, 0, 1, 0, c.inverseX, c.inverseY, -1, 1};
    for (int i = 0; i < 16; ++i) {
      EXPECT_FLOAT_EQ(wantView[i], view[i]) << "view " << i;
      EXPECT_FLOAT_EQ(wantInverse[i], inverse[i]) << "inverse " << i;
    }
    GUI_UpdateTransform();
    float given[16];
    GR_D3D_GetMatrix(MATRIX_VIEW, given);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(wantView[i], given[i]) << "the device's view " << i;
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(wantInverse[i], g_GUIInverse[i]) << "the kept inverse " << i;
    const int* r = g_Transform.viewRect;
    EXPECT_EQ((std::vector<int>{c.rect[0], c.rect[1], c.rect[2], c.rect[3]}), (std::vector<int>{r[0], r[1], r[2], r[3]}));
  }
  g_GUI = GUISettings{};
  GUI_UpdateTransform();
}

// Views follow their object and the ports set the scale onto the application surface only while
// the room has views enabled; a room without views leaves both where they stood. The scale spans
// the visible ports only, from the leftmost and topmost edge to the farthest, and ports that
// enclose no area leave it alone.
TEST_F(RoomDrawTest, ViewsFollowAndPortsScaleOnlyWhenTheRoomHasViewsEnabled) {
  struct Port {
    int slot;
    bool visible;
    int x, y, w, h;
  };
  const struct {
    bool enabled;
    std::vector<Port> ports;
    float wantX, wantY, wantScaleX, wantScaleY;
  } cases[] = {
      {true, {{0, true, 0, 0, 320, 240}}, 432, 232, 2, 2},
      {false, {{0, true, 0, 0, 320, 240}}, 0, 0, 1, 1},
      // Two ports spanning 100..420 by 60..300, and a hidden one that would widen them.
      {true, {{0, true, 100, 60, 160, 120}, {7, true, 260, 180, 160, 120}, {3, false, 0, 0, 2000, 2000}}, 432, 232, 2, 2},
      {true, {{0, true, 0, 0, 0, 240}}, 432, 232, 1, 1},
      {true, {{0, true, 0, 0, 320, 0}}, 432, 232, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", ports " << c.ports.size() << ", first width "
                                    << c.ports[0].w << " height " << c.ports[0].h);
    room.settings.width = room.settings.height = 1000;
    room.settings.viewsEnabled = c.enabled;
    for (RoomViewState& v : room.views) v = RoomViewState{};
    for (const Port& p : c.ports) {
      RoomViewState& v = room.views[p.slot];
      v.visible = p.visible;
      v.portX = p.x, v.portY = p.y, v.portWidth = p.w, v.portHeight = p.h;
    }
    room.views[0].width = room.views[0].height = 100;
    room.views[0].follow = 0;
    room.followable = true;
    room.targetX = 500, room.targetY = 300;
    g_RoomDraw = RoomDrawState{};
    Room_UpdateViews();
    EXPECT_FLOAT_EQ(room.views[0].x, c.wantX);
    EXPECT_FLOAT_EQ(room.views[0].y, c.wantY);
    EXPECT_FLOAT_EQ(g_RoomDraw.portScaleX, c.wantScaleX);
    EXPECT_FLOAT_EQ(g_RoomDraw.portScaleY, c.wantScaleY);
  }
}

TEST(ViewFollow, StopsAtTheRoomEdgesAndHonoursTheSpeed) {
  const struct {
    float border, size, position, target, room, speed, want;
  } cases[] = {
      {32, 100, 0, 50, 1000, -1, 0},       // inside the borders: stays
      {32, 100, 0, 500, 1000, -1, 432},    // jumps to keep the target inside
      {32, 100, 0, 990, 1000, -1, 900},    // clamped to room size minus view size
      {32, 100, 500, 0, 1000, -1, 0},      // clamped at 0
      {32, 1200, 0, 500, 1000, -1, -200},  // a view wider than the room ends negative
      {60, 100, 0, 500, 1000, -1, 450},    // a border over half the size centres
      {32, 100, 0, 500, 1000, 5, 5},       // the speed limits the move
      {32, 100, 0, 500, 1000, 0, 0},       // speed 0 never moves
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(View_FollowAxis(c.border, c.size, c.position, c.target, c.room, c.speed), c.want)
        << c.border << " " << c.size << " " << c.position << " " << c.target << " " << c.speed;
}
}  // namespace
