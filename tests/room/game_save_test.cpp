// The runner's saved games: every part written, read back into staging and swapped in whole.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "io/value_save.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/game_save.h"
#include "room/instance_commands.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "input/virtual_buttons.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "support/set_get_pairs.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

std::vector<unsigned char> SaveBytes() {
  IBuffer buffer(1024, BUFFER_GROW, 1);
  GameSave_Write(&buffer);
  return std::vector<unsigned char>(buffer.data, buffer.data + buffer.position);
}

bool LoadBytes(const std::vector<unsigned char>& bytes) {
  IBuffer buffer(static_cast<int>(bytes.size()) + 1, BUFFER_GROW, 1);
  if (!bytes.empty()) std::memcpy(buffer.data, bytes.data(), bytes.size());
  buffer.size = static_cast<int>(bytes.size());
  return GameLoad_Read(&buffer);
}

class GameSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    keep_ = game_.AddObject("oKeep", -1, 0, true);
    plain_ = game_.AddObject("oPlain");
    roomA_ = game_.AddRoom("rA", 60, true);
    roomB_ = game_.AddRoom("rB");
    game_.Place(roomA_, keep_, 10, 20);
    game_.Place(roomA_, plain_, 30, 40);
    game_.Place(roomB_, plain_, 50, 60);
    ASSERT_TRUE(host_.Start(game_));
  }
  // The buffers the saves and loads went through, which outlive the game as a script's do.
  void TearDown() override { Buffer_DeleteAll(); }
  // Puts globals, instance variables, a tile and a view into the running game, then moves to rB.
  void Populate() {
    ScriptValue_SetReal(g_pGlobal->GetSlot(0), 5);
    ScriptValue_SetString(g_pGlobal->GetSlot(1), "global text");
    ScriptValue element;
    ScriptValue_InitReal(&element, 9);
    ScriptValue_WriteElement(g_pGlobal->GetSlot(2), &element, 3);
    CInstance* plain = InstanceTable_Lookup(100002);
    ScriptValue_SetString(plain->GetSlot(4), "mine");
    plain->SetAlarm(2, 17);
    CGameRoom* room = Run_CurrentRoom();
    RoomTile tile;
    tile.x = 4;
    tile.depth = 7;
    room->AddTile(tile);
    room->views[0].viewX = 10.75f;
    g_Run.score = 1234;
    Room_Goto(roomB_);
    host_.Step(1);
    ASSERT_EQ(roomB_, g_Run.currentRoomIndex);
  }
  TestGame game_;
  TestHost host_;
  int32_t keep_, plain_, roomA_, roomB_;
};

TEST_F(GameSaveTest, SaveLoadSaveGivesTheSameBytesAndTheSameState) {
  Populate();
  const std::vector<unsigned char> first = SaveBytes();
  // Change everything, then load.
  g_Run.score = 1;
  ScriptValue_SetReal(g_pGlobal->GetSlot(0), 99);
  Room_Goto(roomA_);
  host_.Step(1);
  ASSERT_TRUE(LoadBytes(first));
  EXPECT_EQ(first, SaveBytes());
  EXPECT_EQ(roomB_, g_Run.currentRoomIndex);
  EXPECT_EQ(1234, g_Run.score);
  EXPECT_EQ(5, g_pGlobal->GetSlot(0)->real);
  EXPECT_STREQ("global text", ScriptValue_GetText(g_pGlobal->GetSlot(1)));
  ScriptValue read;
  ScriptValue_InitUndefined(&read);
  ASSERT_TRUE(ScriptValue_ReadElement(&read, g_pGlobal->GetSlot(2), 3));
  EXPECT_EQ(9, read.real);
  // The persistent room kept its instances, tile and view.
  CGameRoom* saved = g_Run.roomStates[static_cast<std::size_t>(roomA_)];
  ASSERT_NE(nullptr, saved);
  EXPECT_EQ(1, saved->TileCount());
  EXPECT_EQ(7, saved->Tile(0)->depth);
  EXPECT_EQ(10.0f, saved->views[0].viewX);  // 10.75 saved as 10
  bool found = false;
  for (CInstance* in = saved->active.first; in; in = in->depth_next) {
    if (in->id != 100002) continue;
    found = true;
    EXPECT_STREQ("mine", ScriptValue_GetText(in->GetSlot(4)));
    EXPECT_EQ(17, in->GetAlarm(2));
    EXPECT_EQ(30, in->x);
  }
  EXPECT_TRUE(found);
  // The current room's instances are in the id map and their object's lists.
  CInstance* here = InstanceTable_Lookup(100003);
  ASSERT_NE(nullptr, here);
  const auto& list = ObjectTable_Get(plain_)->OwnInstances();
  EXPECT_NE(list.end(), std::find(list.begin(), list.end(), here));
  host_.Step(2);  // the game runs on
}

// Every variable of an instance a script may write, taken from the built-in variable table, set
// away from what it holds on an instance of the current room, comes back from a save after each
// was put back as it was: a field the save leaves out, or reads into another, fails its row.
TEST_F(GameSaveTest, EveryWritableInstanceVariableComesBackFromTheSave) {
  CInstance* in = InstanceTable_Lookup(100002);
  ASSERT_NE(nullptr, in);
  std::vector<int32_t> ids;
  for (int32_t id = 0; id < Variable_BuiltIn_Count(); ++id) {
    const BuiltinVariableEntry* e = Variable_BuiltIn_Entry(id);
    if (!e || !e->settable || !e->name || BuiltinVariable_IsGlobalName(e->name)) continue;
    // A body's variables need a physics world, which this room has not.
    if (std::string(e->name).rfind("phy_", 0) == 0) continue;
    ids.push_back(id);
  }
  ASSERT_GT(ids.size(), 20u);
  auto read = [&](CInstance* self) {
    std::vector<TestValue> out;
    for (int32_t id : ids) {
      TestValue v;
      Variable_GetValue(self, id, ARRAY_INDEX_NONE, &v.v);
      out.push_back(v);
    }
    return out;
  };
  const std::vector<TestValue> before = read(in);
  for (size_t i = 0; i < ids.size(); ++i) {
    TestValue away = SetGetAway(before[i]);
    Variable_SetValue(in, ids[i], ARRAY_INDEX_NONE, &away.v);
  }
  const std::vector<TestValue> saved = read(in);
  const std::vector<unsigned char> bytes = SaveBytes();
  for (size_t i = 0; i < ids.size(); ++i) {
    TestValue back = before[i];
    Variable_SetValue(in, ids[i], ARRAY_INDEX_NONE, &back.v);
  }
  ASSERT_TRUE(LoadBytes(bytes));
  CInstance* loaded = InstanceTable_Lookup(100002);
  ASSERT_NE(nullptr, loaded);
  const std::vector<TestValue> after = read(loaded);
  int moved = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    moved += !SetGetSame(saved[i], before[i]);
    EXPECT_TRUE(SetGetSame(after[i], saved[i]))
        << Variable_BuiltIn_GetName(ids[i]) << " saved as " << SetGetShow(saved[i]) << " loads as " << SetGetShow(after[i]);
  }
  EXPECT_GT(moved, 20);
}

// A view's position and size beyond what 32 bits hold (a script's, or a saved game's largest
// whole number, read back as the float above it) are kept as the nearest whole number that fits,
// not a number as 0; a save loaded and saved again gives the same bytes.
namespace {
std::string Caption(const RefString* r) { return r && r->text ? r->text : "<none>"; }
void SetRunCaption(RefString** slot, const char* text) {
  if (*slot) RefString_Release(*slot);
  *slot = new RefString(text);
}
}  // namespace

// Every figure and text of the run a save writes, each set away from its default and from the
// others, is what a load gives back after each was changed again; the virtual buttons too, and
// the screen is sized to the room the load entered.
TEST_F(GameSaveTest, EveryRunFigureAndCaptionComesBackFromTheSave) {
  g_Run.transitionKind = 3;
  g_Run.score = 41;
  g_Run.showScore = false;
  g_Run.captionChanged = true;
  SetRunCaption(&g_Run.captionScore, "Points: ");
  g_Run.lives = 7;
  g_Run.showLives = true;
  SetRunCaption(&g_Run.captionLives, "Ships: ");
  g_Run.health = 62.5;
  g_Run.showHealth = true;
  SetRunCaption(&g_Run.captionHealth, "Hull: ");
  g_Run.cursorSprite = 2;
  g_Run.stepCounter = 909;
  g_Run.autoDraw = false;
  const int button = VirtualButtons_FindFree();
  ASSERT_GE(button, 0);
  VirtualButton* b = VirtualButtons_Get(button);
  ASSERT_NE(nullptr, b);
  b->flags = VIRTUAL_BUTTON_IN_USE | VIRTUAL_BUTTON_VISIBLE;
  b->x = 11, b->y = 12, b->right = 13, b->bottom = 14, b->key = 65;
  const std::vector<unsigned char> saved = SaveBytes();

  g_Run.transitionKind = 0;
  g_Run.score = 0;
  g_Run.showScore = true;
  g_Run.captionChanged = false;
  SetRunCaption(&g_Run.captionScore, "");
  g_Run.lives = -1;
  g_Run.showLives = false;
  SetRunCaption(&g_Run.captionLives, "");
  g_Run.health = 100;
  g_Run.showHealth = false;
  SetRunCaption(&g_Run.captionHealth, "");
  g_Run.cursorSprite = -1;
  g_Run.stepCounter = 0;
  g_Run.autoDraw = true;
  VirtualButtons_Clear(button);
  // A window and screen of another size than the room's, as after a resize.
  const int windowedWidth = g_Display.windowedWidth, windowedHeight = g_Display.windowedHeight;
  g_Display.windowedWidth = g_Display.windowedHeight = 100;
  GR_SetScreenSize(100, 100);

  ASSERT_TRUE(LoadBytes(saved));
  EXPECT_EQ(3, g_Run.transitionKind);
  EXPECT_EQ(41, g_Run.score);
  EXPECT_FALSE(g_Run.showScore);
  EXPECT_TRUE(g_Run.captionChanged);
  EXPECT_EQ("Points: ", Caption(g_Run.captionScore));
  EXPECT_EQ(7, g_Run.lives);
  EXPECT_TRUE(g_Run.showLives);
  EXPECT_EQ("Ships: ", Caption(g_Run.captionLives));
  EXPECT_EQ(62.5, g_Run.health);
  EXPECT_TRUE(g_Run.showHealth);
  EXPECT_EQ("Hull: ", Caption(g_Run.captionHealth));
  EXPECT_EQ(2, g_Run.cursorSprite);
  EXPECT_EQ(909, g_Run.stepCounter);
  EXPECT_FALSE(g_Run.autoDraw);
  b = VirtualButtons_Get(button);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(VIRTUAL_BUTTON_IN_USE | VIRTUAL_BUTTON_VISIBLE, b->flags);
  EXPECT_EQ(11, b->x);
  EXPECT_EQ(14, b->bottom);
  EXPECT_EQ(65, b->key);
  int w = 0, h = 0;
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(640, w);  // room rA as it was entered
  EXPECT_EQ(480, h);
  g_Display.windowedWidth = windowedWidth, g_Display.windowedHeight = windowedHeight;
}

TEST_F(GameSaveTest, AViewBeyondThirtyTwoBitsIsSavedAsTheNearestWholeNumber) {
  const struct {
    float given;
    float kept;
  } rows[] = {{3e9f, 2147483648.0f},           {-3e9f, -2147483648.0f},
              {2147483648.0f, 2147483648.0f},   {1e38f, 2147483648.0f},
              {std::numeric_limits<float>::infinity(), 2147483648.0f},
              {-std::numeric_limits<float>::infinity(), -2147483648.0f},
              {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {-12.5f, -12.0f}};
  Populate();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.given);
    CGameRoom* saved = g_Run.roomStates[static_cast<std::size_t>(roomA_)];
    ASSERT_NE(nullptr, saved);
    for (float* f : {&saved->views[1].viewX, &saved->views[1].viewY, &saved->views[1].viewWidth,
                     &saved->views[1].viewHeight})
      *f = row.given;
    const std::vector<unsigned char> bytes = SaveBytes();
    ASSERT_TRUE(LoadBytes(bytes));
    CGameRoom* loaded = g_Run.roomStates[static_cast<std::size_t>(roomA_)];
    for (float f : {loaded->views[1].viewX, loaded->views[1].viewY, loaded->views[1].viewWidth,
                    loaded->views[1].viewHeight})
      EXPECT_EQ(row.kept, f);
    EXPECT_EQ(bytes, SaveBytes());
  }
}

TEST_F(GameSaveTest, DamagedSavesLeaveTheGameUntouched) {
  Populate();
  const std::vector<unsigned char> good = SaveBytes();
  g_Run.score = 77;
  ScriptValue_SetReal(g_pGlobal->GetSlot(0), 42);
  const std::vector<unsigned char> before = SaveBytes();
  std::vector<std::vector<unsigned char>> damaged;
  damaged.push_back({});
  std::vector<unsigned char> badTag = good;
  badTag[0] = 0x52;
  damaged.push_back(badTag);
  for (std::size_t cut : {std::size_t{3}, std::size_t{40}, good.size() / 3, good.size() / 2, good.size() - 1})
    damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  for (const auto& bytes : damaged) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(LoadBytes(bytes));
    EXPECT_EQ(before, SaveBytes());
  }
  EXPECT_TRUE(host_.MainLogHas("Game load failed"));
  EXPECT_EQ(77, g_Run.score);
  EXPECT_EQ(42, g_pGlobal->GetSlot(0)->real);
}

TEST_F(GameSaveTest, ACountBeyondTheBytesLeftIsRefusedBeforeAnythingIsMade) {
  const std::vector<unsigned char> bytes = SaveBytes();
  // The room-state count is followed by the two id counters.
  const int32_t triple[3] = {static_cast<int32_t>(g_Run.roomStates.size()), Room_GetInstanceIdCounter(),
                             Room_GetTileIdCounter()};
  std::size_t at = 0;
  while (at + 12 <= bytes.size() && std::memcmp(&bytes[at], triple, 12) != 0) ++at;
  ASSERT_LE(at + 12, bytes.size());
  for (int32_t huge : {0x7FFFFFF0, 1 << 20, -1}) {
    std::vector<unsigned char> changed = bytes;
    std::memcpy(&changed[at], &huge, 4);
    EXPECT_FALSE(LoadBytes(changed));
    EXPECT_EQ(bytes, SaveBytes());
  }
}

TEST_F(GameSaveTest, ASlotCountOtherThanTheGamesIsLoggedAndLoadingGoesOn) {
  CInstance* in = InstanceTable_Lookup(100002);
  ScriptValue_SetString(in->GetSlot(game_.instanceVariables - 1), "last");
  for (int32_t delta : {-1, +1, +5}) {
    SCOPED_TRACE(delta);
    IBuffer buffer(1024, BUFFER_GROW, 1);
    InstanceState_Save(in, &buffer);
    // The count is the s32 right after the 63 fields; more values than slots follow it when raised.
    int32_t count;
    std::memcpy(&count, buffer.data + 63 * 4, 4);
    EXPECT_EQ(game_.instanceVariables, count);
    const int32_t changed = count + delta;
    std::memcpy(buffer.data + 63 * 4, &changed, 4);
    ScriptValue extra;
    ScriptValue_InitReal(&extra, 8);
    for (int32_t i = 0; i < delta; ++i) ScriptValue_Save(&extra, &buffer);
    buffer.size = buffer.position;
    buffer.position = 0;
    CInstance copy(0, 0, 0, 0, false);
    EXPECT_TRUE(InstanceState_Load(&copy, &buffer, false));
    EXPECT_EQ(in->x, copy.x);
    if (delta > 0) {
      EXPECT_EQ(buffer.size, buffer.position);  // every saved value was read
      EXPECT_STREQ("last", ScriptValue_GetText(copy.GetSlot(count - 1)));
    }
  }
  int warnings = 0;
  for (const std::string& line : host_.ScriptLines())
    warnings += line.find("WARNING! game_load variable mismatch - unpredictable results!") != std::string::npos;
  EXPECT_EQ(3, warnings);
}

TEST_F(GameSaveTest, ADeactivatedInstanceLoadsOutsideItsObjectsLists) {
  CInstance* in = InstanceTable_Lookup(100002);
  in->deactivated = 1;
  IBuffer buffer(1024, BUFFER_GROW, 1);
  InstanceState_Save(in, &buffer);
  in->deactivated = 0;
  buffer.size = buffer.position;
  buffer.position = 0;
  auto* copy = new CInstance(0, 0, 0, 0, false);
  EXPECT_TRUE(InstanceState_Load(copy, &buffer, true));
  const auto& list = ObjectTable_Get(plain_)->OwnInstances();
  EXPECT_EQ(list.end(), std::find(list.begin(), list.end(), copy));
  delete copy;
}

TEST_F(GameSaveTest, APendingRoomChangeSavedWithTheGameHappensAfterTheLoad) {
  Room_Goto(roomB_);
  const std::vector<unsigned char> bytes = SaveBytes();
  host_.Step(1);
  Room_Goto(roomA_);
  host_.Step(1);
  ASSERT_EQ(roomA_, g_Run.currentRoomIndex);
  const int index = Buffer_Create(static_cast<int>(bytes.size()), BUFFER_GROW, 1);
  std::memcpy(Buffer_Get(index)->data, bytes.data(), bytes.size());
  EXPECT_TRUE(Game_QueueLoad(index));
  host_.Step(1);
  EXPECT_EQ(roomB_, g_Run.currentRoomIndex);
  Buffer_Delete(index);
}

// A saved game whose pending room code is -300 (load the saved game last named).
std::vector<unsigned char> SaveAskingForTheLoad() {
  const int32_t pending = g_Run.pendingRoom;
  g_Run.pendingRoom = ROOM_LOAD_GAME;
  std::vector<unsigned char> bytes = SaveBytes();
  g_Run.pendingRoom = pending;
  return bytes;
}

void QueueBytes(const std::vector<unsigned char>& bytes) {
  const int index = Buffer_Create(static_cast<int>(bytes.size()), BUFFER_GROW, 1);
  std::memcpy(Buffer_Get(index)->data, bytes.data(), bytes.size());
  ASSERT_TRUE(Game_QueueLoad(index));
}

TEST_F(GameSaveTest, ThePendingLoadCodeLoadsTheGameLastNamedByGameLoad) {
  // No game_load yet: the code is dropped with a line and the game goes on as loaded.
  g_Run.score = 7;
  QueueBytes(SaveAskingForTheLoad());
  g_Run.score = 0;
  host_.Step(1);
  EXPECT_EQ(7, g_Run.score);
  EXPECT_EQ(ROOM_NO_CHANGE, g_Run.pendingRoom);
  EXPECT_TRUE(host_.MainLogHas("WARNING: Game load failed, no saved game has been named"));
  // After a game_load, the code loads that file at the start of the next step.
  g_Run.score = 11;
  GameSave_ToFile("named.sav");
  Game_Load("named.sav");
  host_.Step(1);
  EXPECT_EQ(11, g_Run.score);
  g_Run.score = 22;
  QueueBytes(SaveAskingForTheLoad());
  g_Run.score = 0;
  host_.Step(1);
  EXPECT_EQ(22, g_Run.score);  // the asking game ran its step
  host_.Step(1);
  EXPECT_EQ(11, g_Run.score);
  EXPECT_EQ(ROOM_NO_CHANGE, g_Run.pendingRoom);
}

TEST_F(GameSaveTest, AGameLoadedByThePendingCodeThatAsksAgainIsNotReloadedEveryStep) {
  g_Run.score = 33;
  g_Run.pendingRoom = ROOM_LOAD_GAME;
  GameSave_ToFile("self.sav");
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  Game_Load("self.sav");
  host_.Step(2);  // loaded, then loaded again by its own code
  EXPECT_TRUE(host_.MainLogHas("WARNING: the loaded game asks to load a saved game again; ignored"));
  EXPECT_EQ(ROOM_NO_CHANGE, g_Run.pendingRoom);
  g_Run.score = 44;
  host_.Step(3);
  EXPECT_EQ(44, g_Run.score);
}

TEST_F(GameSaveTest, LoadedTilesKeepTheirIdsAndTheCounterComesBackToo) {
  CGameRoom* room = Run_CurrentRoom();
  RoomTile tile;
  const int32_t first = room->Tile(room->AddTile(tile))->id;
  const std::vector<unsigned char> bytes = SaveBytes();
  room->AddTile(tile);
  room->AddTile(tile);
  ASSERT_TRUE(LoadBytes(bytes));
  room = Run_CurrentRoom();
  EXPECT_EQ(first, room->Tile(room->TileCount() - 1)->id);
  EXPECT_EQ(first + 1, room->Tile(room->AddTile(tile))->id);
}

TEST_F(GameSaveTest, QueueRulesAndMissingFiles) {
  Game_Load("nowhere.sav");
  EXPECT_TRUE(host_.MainLogHas("WARNING: Game load failed,  not found"));
  EXPECT_FALSE(Game_DoQueuedLoad());
  GameSave_ToFile("slot.sav");
  Game_Load("slot.sav");
  const int other = Buffer_Create(16, BUFFER_GROW, 1);
  EXPECT_FALSE(Game_QueueLoad(other));
  EXPECT_TRUE(host_.MainLogHas("WARNING: Load game being ignored due to load game already queued"));
  EXPECT_TRUE(Game_DoQueuedLoad());
  EXPECT_FALSE(Game_QueueLoad(9999));
  EXPECT_TRUE(host_.MainLogHas("WARNING: No buffer available for 9999"));
  // Two buffers in one step: the second one is loaded.
  g_Run.score = 5;
  const std::vector<unsigned char> five = SaveBytes();
  g_Run.score = 6;
  const std::vector<unsigned char> six = SaveBytes();
  int ids[2];
  const std::vector<unsigned char>* sources[2] = {&five, &six};
  for (int i = 0; i < 2; ++i) {
    ids[i] = Buffer_Create(static_cast<int>(sources[i]->size()), BUFFER_GROW, 1);
    std::memcpy(Buffer_Get(ids[i])->data, sources[i]->data(), sources[i]->size());
    EXPECT_TRUE(Game_QueueLoad(ids[i]));
  }
  g_Run.score = 0;
  EXPECT_TRUE(Game_DoQueuedLoad());
  EXPECT_EQ(6, g_Run.score);
}

// A load refused because another is queued must not keep the copy of the file it read.
TEST_F(GameSaveTest, ALoadRefusedWhileAnotherIsQueuedLeavesNoBufferBehind) {
  GameSave_ToFile("slot.sav");
  Game_Load("slot.sav");
  const int next = Buffer_FindFreeSlot();
  Game_Load("slot.sav");
  EXPECT_TRUE(host_.MainLogHas("WARNING: Load game being ignored due to load game already queued"));
  EXPECT_EQ(nullptr, Buffer_Get(next));
  EXPECT_EQ(next, Buffer_FindFreeSlot());
  EXPECT_TRUE(Game_DoQueuedLoad());
}

// The two buffer builtins as a script calls them: a save into a buffer, the game changed, the
// load from it at the next step gives the saved game back; a buffer that does not exist takes
// nothing and loads nothing.
TEST_F(GameSaveTest, TheBufferBuiltinsSaveAndLoadTheGameThroughABuffer) {
  const double buffer = CallBuiltin("buffer_create", {16.0, 1.0, 1.0}).Real();
  ASSERT_GE(buffer, 0);
  g_Run.score = 321;
  CallBuiltin("game_save_buffer", {buffer});
  EXPECT_GT(Buffer_Get(static_cast<int>(buffer))->position, 16);
  CallBuiltin("game_save_buffer", {9999.0});  // no such buffer: nothing happens
  g_Run.score = 4;
  CallBuiltin("game_load_buffer", {9999.0});
  EXPECT_TRUE(host_.MainLogHas("WARNING: No buffer available for 9999"));
  host_.Step(1);
  EXPECT_EQ(4, g_Run.score);
  Buffer_Get(static_cast<int>(buffer))->Seek(0, 0);
  CallBuiltin("game_load_buffer", {buffer});
  host_.Step(1);
  EXPECT_EQ(321, g_Run.score);
}

// The two file builtins as a script calls them: a save to a file, the game changed, and the load
// named by game_load at the next step gives the saved game back.
TEST_F(GameSaveTest, TheFileBuiltinsSaveAndLoadTheGameThroughAFile) {
  g_Run.score = 654;
  CallBuiltin("game_save", {"builtin.sav"});
  g_Run.score = 3;
  CallBuiltin("game_load", {"builtin.sav"});
  EXPECT_FALSE(host_.MainLogHas("WARNING: Game load failed"));
  host_.Step(1);
  EXPECT_EQ(654, g_Run.score);
}

}  // namespace
