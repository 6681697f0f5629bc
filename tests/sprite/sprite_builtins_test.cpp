// The sprite resource builtins called by name: queries, settings, loading and copying, the
// errors of vector and skeleton sprites, saving strips, texture requests and collision masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"
#include "gamedata/game_data.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/image_decode.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "sprite/builtins_sprite.h"
#include "skeleton/skeleton_fixtures.h"
#include "sprite/sprite_masks.h"
#include "sprite/sprite_runtime.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_table.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/fake_objects.h"
#include "support/image_encode.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "support/temp_folder.h"
#include "value/ref_array.h"

namespace sprite_builtins_test {

constexpr uint32_t kRed = 0xFFFF0000u, kClear = 0x00000000u;

// A 12 by 6 image whose opaque red block covers x 2..4 and y 1..3 of each 6-pixel half.
std::vector<uint32_t> TwoBlocks() {
  std::vector<uint32_t> px(12 * 6, kClear);
  for (int half = 0; half < 2; ++half)
    for (int y = 1; y <= 3; ++y)
      for (int x = 2; x <= 4; ++x) px[size_t(y) * 12 + half * 6 + x] = kRed;
  return px;
}

class SpriteBuiltins : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    g_GameData.formatGeneration = 800;
    EnsureRegistered("sprite_exists", RegisterSpriteBuiltins);
    EnsureRegistered("sprite_set_offset", RegisterSpriteEditBuiltins);
    Video_SetDevice(&device_);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
    SpriteTable_Init();
    savedConsole_ = g_MainConsole;
    g_MainConsole = &log_;
    const Bytes png = TestPng_Rgba(TwoBlocks(), 12, 6);
    ASSERT_TRUE(WriteTestFile(Save("blocks.png"), std::string(png.begin(), png.end())));
  }
  void TearDown() override {
    g_MainConsole = savedConsole_;
    SpriteTable_Shutdown();
    GR_Shutdown();
    Video_SetDevice(nullptr);
    IoFixture::TearDown();
  }
  // sprite_add of the two-frame strip with the origin at (1, 2).
  int AddBlocks() { return int(CallBuiltin("sprite_add", {"blocks.png", 2, 0, 0, 1, 2}).Real()); }
  int AddOfKind(int32_t kind) {
    const int index = Sprite_CreateEmpty();
    SpriteTable_Get(index)->kind = kind;
    return index;
  }
  std::string Log() const { return log_.Text(); }

  RecordingDevice device_;
  TErrStreamConsole log_;
  tagIConsole* savedConsole_ = nullptr;
};

TEST_F(SpriteBuiltins, QueriesAnswerTheLoadedSpriteAndMinusOneOnceDeleted) {
  const int s = AddBlocks();
  ASSERT_GE(s, 0);
  const struct {
    const char* name;
    double loaded;
  } cases[] = {
      {"sprite_exists", 1},         {"sprite_get_number", 2},    {"sprite_get_width", 6},
      {"sprite_get_height", 6},     {"sprite_get_xoffset", 1},   {"sprite_get_yoffset", 2},
      {"sprite_get_precise", 0},    {"sprite_get_smooth", 0},    {"sprite_get_transparent", 0},
      // Without background removal the box is the whole frame.
      {"sprite_get_bbox_left", 0},  {"sprite_get_bbox_top", 0},  {"sprite_get_bbox_right", 5},
      {"sprite_get_bbox_bottom", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(CallBuiltin(c.name, {s}).Real(), c.loaded) << c.name;
  EXPECT_EQ(CallBuiltin("sprite_get_name", {s}).Text(), "__newsprite" + std::to_string(s));

  EXPECT_EQ(CallBuiltin("sprite_delete", {s}).Real(), 1.0);
  for (const auto& c : cases)
    EXPECT_EQ(CallBuiltin(c.name, {s}).Real(), std::string(c.name) == "sprite_exists" ? 0.0 : -1.0) << c.name;
  EXPECT_EQ(CallBuiltin("sprite_name", {s}).Text(), "<undefined>");
  EXPECT_EQ(CallBuiltin("sprite_delete", {s}).Real(), -1.0);
}

TEST_F(SpriteBuiltins, AddAndReplaceOfMissingFilesOrSpritesLoadNothing) {
  const int before = SpriteTable_Count();
  EXPECT_EQ(CallBuiltin("sprite_add", {"missing.png", 1, 0, 0, 0, 0}).Real(), -1.0);
  EXPECT_FALSE(SpriteTable_Exists(before));
  EXPECT_EQ(CallBuiltin("sprite_replace", {before + 5, "blocks.png", 2, 0, 0, 0, 0}).Real(), -1.0);
  EXPECT_FALSE(SpriteTable_Exists(before + 5));

  const int s = AddBlocks();
  EXPECT_EQ(CallBuiltin("sprite_replace", {s, "blocks.png", 1, 0, 0, 3, 4}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("sprite_get_width", {s}).Real(), 12.0);
  EXPECT_EQ(CallBuiltin("sprite_get_number", {s}).Real(), 1.0);
  // The replacing form asks for precise masks and preloading.
  EXPECT_EQ(CallBuiltin("sprite_get_precise", {s}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("sprite_get_preload", {s}).Real(), 1.0);
}

// The older games' replacing form takes each switch from its own place: precise, transparent,
// smooth and preload, then the origin; whatever preload asks, a sprite loaded from an image is
// preloaded.
TEST_F(SpriteBuiltins, TheOlderReplacingFormTakesEachSwitchFromItsOwnPlace) {
  const int s = AddBlocks();
  const int savedGeneration = g_GameData.formatGeneration;
  g_GameData.formatGeneration = 700;
  const char* getters[4] = {"sprite_get_precise", "sprite_get_transparent", "sprite_get_smooth", "sprite_get_preload"};
  for (int on = -1; on < 4; ++on) {
    std::vector<TestValue> args = {s, "blocks.png", 1};
    for (int i = 0; i < 4; ++i) args.push_back(i == on ? 1 : 0);
    args.push_back(3);
    args.push_back(4);
    ASSERT_EQ(CallBuiltin("sprite_replace", args).Real(), 1.0) << on;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i == on ? 1.0 : 0.0, CallBuiltin(getters[i], {s}).Real()) << getters[i] << " " << on;
    EXPECT_EQ(1.0, CallBuiltin(getters[3], {s}).Real()) << "a loaded image is always preloaded, " << on;
    EXPECT_EQ(3.0, CallBuiltin("sprite_get_xoffset", {s}).Real()) << on;
    EXPECT_EQ(4.0, CallBuiltin("sprite_get_yoffset", {s}).Real()) << on;
  }
  g_GameData.formatGeneration = savedGeneration;
}

TEST_F(SpriteBuiltins, AddOfAJsonFileLoadsASkeletonWithItsAtlas) {
  ASSERT_TRUE(WriteTestFile(Save("people.atlas"), skeleton_fixtures::kAtlas));
  ASSERT_TRUE(WriteTestFile(Save("people.json"), skeleton_fixtures::kTwoBones));
  const int man = int(CallBuiltin("sprite_add", {"people.json", 1, 0, 0, 0, 0}).Real());
  ASSERT_GE(man, 0);
  EXPECT_EQ(SpriteTable_Get(man)->kind, SPRITE_KIND_SKELETON);
  EXPECT_EQ(SpriteTable_Get(man)->frameCount, SPRITE_SKELETON_FRAMES);
  EXPECT_EQ(CallBuiltin("sprite_get_xoffset", {man}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("sprite_get_yoffset", {man}).Real(), 0.0);
  EXPECT_NE(Log().find("First region name: box, x: 0, y: 0"), std::string::npos) << Log();
  EXPECT_NE(Log().find("First page name: people.png, size: 64, 32"), std::string::npos);
  EXPECT_NE(Log().find("Default skin name: default"), std::string::npos);
  // Without its atlas a ".json" file is read as an image, which it is not.
  ASSERT_TRUE(WriteTestFile(Save("lonely.json"), skeleton_fixtures::kTwoBones));
  EXPECT_EQ(CallBuiltin("sprite_add", {"lonely.json", 1, 0, 0, 0, 0}).Real(), -1.0);
}

TEST_F(SpriteBuiltins, SettingsChangeTheSpriteAndIgnoreMissingOnes) {
  const int s = AddBlocks();
  CallBuiltin("sprite_set_offset", {s, 5, -3});
  EXPECT_EQ(CallBuiltin("sprite_get_xoffset", {s}).Real(), 5.0);
  EXPECT_EQ(CallBuiltin("sprite_get_yoffset", {s}).Real(), -3.0);
  CallBuiltin("sprite_set_bbox_mode", {s, 2});
  CallBuiltin("sprite_set_bbox", {s, 0, 1, 5, 4});
  EXPECT_EQ(CallBuiltin("sprite_get_bbox_mode", {s}).Real(), 2.0);
  EXPECT_EQ(CallBuiltin("sprite_get_bbox_right", {s}).Real(), 5.0);
  EXPECT_EQ(CallBuiltin("sprite_get_bbox_bottom", {s}).Real(), 4.0);
  RunErrorCapture errors;
  CallBuiltin("sprite_set_offset", {s + 40, 1, 1});
  CallBuiltin("sprite_set_precise", {s + 40, 1});
  EXPECT_TRUE(errors.Empty());
  for (const char* cache : {"sprite_set_cache_size", "sprite_set_cache_size_ext", "sprite_get_tpe"})
    EXPECT_EQ(CallBuiltin(cache, {s, 1, 1}).Real(), 0.0) << cache;
}

// Each change of a sprite's origin, box or masks marks the boxes of the room's instances that show
// it, active or deactivated, to be worked out again, and of no instance that shows another.
TEST_F(SpriteBuiltins, EachChangeOfASpriteMarksTheBoxesOfItsInstances) {
  const int s = AddBlocks(), other = AddBlocks();
  FakeObjectWorld world;
  CGameRoom room;
  Run_SetCurrentRoom(&room);
  // Instances of no object, whose boxes start unmarked, moved from the world's list to the room's.
  auto place = [&](int sprite, CInstanceDepthList* list) {
    CInstance* in = world.Create(7);
    world.room.Remove(in);
    in->depth_next = in->depth_prev = nullptr;
    in->sprite_index = sprite;
    list->Append(in);
    return in;
  };
  CInstance* shown = place(s, &room.active);
  CInstance* resting = place(s, &room.deactivated);
  CInstance* elsewhere = place(other, &room.active);
  const struct {
    const char* name;
    std::vector<TestValue> args;
  } rows[] = {{"sprite_set_offset", {s, 1, 1}},
              {"sprite_set_bbox_mode", {s, 1}},
              {"sprite_set_bbox", {s, 0, 0, 3, 3}},
              {"sprite_set_precise", {s, 1}},
              {"sprite_collision_mask", {s, 0, 0, 0, 0, 0, 0, 0, 0}}};
  for (const auto& r : rows) {
    shown->bbox_dirty = resting->bbox_dirty = elsewhere->bbox_dirty = 0;
    CallBuiltin(r.name, r.args);
    EXPECT_EQ(shown->bbox_dirty, 1) << r.name;
    EXPECT_EQ(resting->bbox_dirty, 1) << r.name;
    EXPECT_EQ(elsewhere->bbox_dirty, 0) << r.name;
  }
  Run_SetCurrentRoom(nullptr);
  for (CInstance* in : {shown, elsewhere}) room.active.Remove(in);
  room.deactivated.Remove(resting);
  for (CInstance* in : {shown, resting, elsewhere}) {
    in->depth_next = in->depth_prev = nullptr;
    world.room.Append(in);
  }
}

// A replacement that leaves no frames (an image narrower than its frame count) fails, and the box
// the sprite had before is not kept: it is all zeros.
TEST_F(SpriteBuiltins, AReplacementThatLeavesNoFramesZeroesTheBox) {
  const int s = AddBlocks();
  ASSERT_GT(CallBuiltin("sprite_get_bbox_right", {s}).Real(), 0.0);
  const Bytes narrow = TestPng_Rgba(std::vector<uint32_t>(2, kRed), 1, 2);
  ASSERT_TRUE(WriteTestFile(Save("narrow.png"), std::string(narrow.begin(), narrow.end())));
  EXPECT_NE(CallBuiltin("sprite_replace", {s, "narrow.png", 2, 0, 0, 0, 0}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("sprite_get_number", {s}).Real(), 0.0);
  for (const char* side : {"sprite_get_bbox_left", "sprite_get_bbox_top", "sprite_get_bbox_right", "sprite_get_bbox_bottom"})
    EXPECT_EQ(CallBuiltin(side, {s}).Real(), 0.0) << side;
}

TEST_F(SpriteBuiltins, PreciseOnAVectorSpriteWithoutMasksIsRefused) {
  const int v = AddOfKind(SPRITE_KIND_VECTOR);
  SpriteTable_Get(v)->precise = false;
  RunErrorCapture errors;
  CallBuiltin("sprite_set_precise", {v, 1});
  EXPECT_EQ(errors.Last(),
            "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated");
  EXPECT_FALSE(errors.Fatal().back());
  EXPECT_FALSE(SpriteTable_Get(v)->precise);
  errors.Clear();
  SpriteTable_Get(v)->precise = true;
  CallBuiltin("sprite_set_precise", {v, 0});
  EXPECT_TRUE(errors.Empty());
  EXPECT_FALSE(SpriteTable_Get(v)->precise);
}

TEST_F(SpriteBuiltins, AssignAndMergeReportEachRefusalInOrder) {
  const int bitmap = AddBlocks(), vector = AddOfKind(SPRITE_KIND_VECTOR), skeleton = AddOfKind(SPRITE_KIND_SKELETON);
  const int missing = 300;
  const struct {
    int destination, source;
    const char* what;
  } cases[] = {
      {missing, bitmap, nullptr},
      {bitmap, missing, nullptr},
      {vector, skeleton, "not supported for vector sprites - destination sprite is a vector sprite"},
      {skeleton, vector, "not supported for vector sprites - source sprite is a vector sprite"},
      {skeleton, bitmap, "not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
      {bitmap, skeleton, "not supported for skeleton based sprites - source sprite is a skeleton sprite"},
  };
  for (const char* verb : {"sprite_assign", "sprite_merge"}) {
    for (const auto& c : cases) {
      RunErrorCapture errors;
      CallBuiltin(verb, {c.destination, c.source});
      std::string expected = c.what ? std::string(verb) + ": " + c.what
                             : std::string(verb) == "sprite_assign" ? "Cannot assign to or from non-existing sprite"
                                                                    : "Cannot merge to or from non-existing sprite";
      ASSERT_EQ(errors.Messages().size(), 1u) << verb << " " << c.destination << "," << c.source;
      EXPECT_EQ(errors.Last(), expected);
    }
  }
  EXPECT_EQ(SpriteTable_Get(bitmap)->frameCount, 2);
}

TEST_F(SpriteBuiltins, AssignCopiesAndMergeAppendsFrames) {
  const int a = AddBlocks(), b = AddBlocks();
  const int empty = Sprite_CreateEmpty();
  RunErrorCapture errors;
  CallBuiltin("sprite_assign", {empty, a});
  EXPECT_EQ(CallBuiltin("sprite_get_number", {empty}).Real(), 2.0);
  EXPECT_EQ(CallBuiltin("sprite_get_xoffset", {empty}).Real(), 1.0);
  CallBuiltin("sprite_merge", {a, b});
  EXPECT_EQ(CallBuiltin("sprite_get_number", {a}).Real(), 4.0);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

// Every figure and switch of the source is read back from the sprite assigned to and from a
// duplicate, each set to a value of its own first so that a figure left at its default shows.
TEST_F(SpriteBuiltins, AssignAndDuplicateCarryEveryFigureOfTheSource) {
  const int source = AddBlocks();
  CSprite* s = SpriteTable_Get(source);
  s->transparent = true, s->smooth = true, s->preload = true, s->precise = true;
  s->bboxMode = 2;
  s->bboxLeft = 1, s->bboxTop = 2, s->bboxRight = 3, s->bboxBottom = 4;
  s->cullRadius = 77;
  const struct {
    const char* query;
    double want;
  } rows[] = {
      {"sprite_get_number", 2},      {"sprite_get_width", 12 / 2},   {"sprite_get_height", 6},
      {"sprite_get_xoffset", 1},     {"sprite_get_yoffset", 2},      {"sprite_get_bbox_mode", 2},
      {"sprite_get_bbox_left", 1},   {"sprite_get_bbox_top", 2},     {"sprite_get_bbox_right", 3},
      {"sprite_get_bbox_bottom", 4}, {"sprite_get_transparent", 1},  {"sprite_get_smooth", 1},
      {"sprite_get_preload", 1},     {"sprite_get_precise", 1},
  };
  RunErrorCapture errors;
  const int assigned = Sprite_CreateEmpty();
  CallBuiltin("sprite_assign", {assigned, source});
  const int duplicate = int(CallBuiltin("sprite_duplicate", {source}).Real());
  ASSERT_TRUE(SpriteTable_Exists(duplicate));
  EXPECT_TRUE(SpriteTable_Get(source)->smooth) << "the source keeps its own";
  for (const int copy : {assigned, duplicate}) {
    for (const auto& row : rows) EXPECT_EQ(row.want, CallBuiltin(row.query, {copy}).Real()) << row.query << " of " << copy;
    EXPECT_EQ(77, SpriteTable_Get(copy)->cullRadius) << copy;
    // The copy is a sprite of its own: it keeps its own slot and name, not the source's.
    EXPECT_EQ(copy, SpriteTable_Get(copy)->index);
    EXPECT_EQ(source, SpriteTable_Get(source)->index);
    EXPECT_STRNE(SpriteTable_Get(source)->name, SpriteTable_Get(copy)->name);
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

// Below generation 800 the alpha-keeping names are entered: adding answers the new sprite's index,
// a missing file -1; replacing answers -1 whether or not it replaced.
TEST_F(SpriteBuiltins, TheOlderGenerationsAlphaNamesAnswerTheNewIndexAndMinusOne) {
  g_GameData.formatGeneration = 799;
  if (BuiltinTable_Find("sprite_add_alpha") < 0) RegisterSpriteEditBuiltins();
  g_GameData.formatGeneration = 800;
  const int before = SpriteTable_Count();
  const TestValue added = CallBuiltin("sprite_add_alpha", {"blocks.png", 2, 0, 0, 1, 2});
  ASSERT_EQ(KIND_REAL, added.Kind());
  EXPECT_EQ(before, int(added.Real()));
  EXPECT_TRUE(SpriteTable_Exists(int(added.Real())));
  EXPECT_EQ(2, CallBuiltin("sprite_get_number", {added}).Real());
  EXPECT_EQ(-1, CallBuiltin("sprite_add_alpha", {"missing.png", 1, 0, 0, 0, 0}).Real());
  EXPECT_EQ(-1, CallBuiltin("sprite_replace_alpha", {added, "blocks.png", 1, 0, 0, 0, 0}).Real());
}

TEST_F(SpriteBuiltins, DuplicateRefusesVectorAndSkeletonSpritesLeavingTheResultUndefined) {
  RunErrorCapture errors;
  EXPECT_TRUE(CallBuiltin("sprite_duplicate", {AddOfKind(SPRITE_KIND_VECTOR)}).IsUndefined());
  EXPECT_EQ(errors.Last(), "sprite_duplicate: not supported for vector sprites");
  EXPECT_TRUE(CallBuiltin("sprite_duplicate", {AddOfKind(SPRITE_KIND_SKELETON)}).IsUndefined());
  EXPECT_EQ(errors.Last(), "sprite_duplicate: not supported for skeleton based sprites");
  EXPECT_EQ(CallBuiltin("sprite_duplicate", {400}).Real(), -1.0);
  const int s = AddBlocks();
  const int copy = int(CallBuiltin("sprite_duplicate", {s}).Real());
  EXPECT_NE(copy, s);
  EXPECT_EQ(CallBuiltin("sprite_get_number", {copy}).Real(), 2.0);
}

// A skeleton from files fails at each of its reads once, each told as it happens and loading nothing; the
// page images beside the atlas give the pages their textures and their sizes.
TEST_F(SpriteBuiltins, SkeletonFilesFailAtEachReadAndPagesTakeTheirImages) {
  struct Row {
    const char* what;
    const char* atlas;  // null: no atlas file
    const char* json;   // null: no skeleton file
    std::vector<const char*> logged, notLogged;
    const char* error;  // the start of the reason kept
  } rows[] = {
      {"no atlas", nullptr, skeleton_fixtures::kTwoBones, {}, {"First region name", "Error: "}, "no atlas file"},
      {"a damaged atlas", "people.png\nsize: 0,0\n", skeleton_fixtures::kTwoBones, {},
       {"First page name", "Error: ", "Default skin name"}, "atlas line 2"},
      {"no skeleton file", skeleton_fixtures::kAtlas, nullptr,
       {"First region name: box", "Error: no skeleton file\n"}, {"Default skin name"}, "no skeleton file"},
      {"a damaged skeleton file", skeleton_fixtures::kAtlas, "{\"bones\": [", {"First page name", "Error: "},
       {"Default skin name"}, ""},
  };
  int n = 0;
  for (const Row& r : rows) {
    const std::string name = "broken" + std::to_string(n++);
    if (r.atlas) {
      ASSERT_TRUE(WriteTestFile(Save(name + ".atlas"), r.atlas));
    }
    if (r.json) {
      ASSERT_TRUE(WriteTestFile(Save(name + ".json"), r.json));
    }
    const size_t from = Log().size();
    CSpineSprite spine;
    EXPECT_FALSE(spine.LoadFromFiles(name, "")) << r.what;
    EXPECT_FALSE(spine.Loaded()) << r.what;
    EXPECT_EQ(spine.error.rfind(r.error, 0), 0u) << r.what << ": " << spine.error;
    EXPECT_FALSE(spine.error.empty()) << r.what;
    const std::string told = Log().substr(from);
    for (const char* line : r.logged) EXPECT_NE(told.find(line), std::string::npos) << r.what << ": " << line;
    for (const char* line : r.notLogged) EXPECT_EQ(told.find(line), std::string::npos) << r.what << ": " << line;
    if (r.json && std::string(r.what) == "a damaged skeleton file") {
      EXPECT_NE(told.find("Error: " + spine.error + "\n"), std::string::npos) << "the reader's own words";
    }
  }

  ASSERT_TRUE(WriteTestFile(Save("people.atlas"), skeleton_fixtures::kAtlas));
  ASSERT_TRUE(WriteTestFile(Save("people.json"), skeleton_fixtures::kTwoBones));
  CSpineSprite bare;
  ASSERT_TRUE(bare.LoadFromFiles("people", ""));
  ASSERT_EQ(bare.atlas->pages.size(), 1u);
  EXPECT_LT(bare.atlas->pages[0].texture, 0) << "no image beside the atlas";
  EXPECT_EQ(bare.atlas->pages[0].width, 64);
  // The image's own size wins over the atlas's.
  const Bytes png = TestPng_Rgba(std::vector<uint32_t>(16 * 8, kRed), 16, 8);
  ASSERT_TRUE(WriteTestFile(Save("people.png"), std::string(png.begin(), png.end())));
  CSpineSprite pictured;
  ASSERT_TRUE(pictured.LoadFromFiles("people", ""));
  EXPECT_GE(pictured.atlas->pages[0].texture, 0);
  EXPECT_EQ(pictured.atlas->pages[0].width, 16);
  EXPECT_EQ(pictured.atlas->pages[0].height, 8);
  // A damaged image leaves its page without a texture, the rest loaded.
  ASSERT_TRUE(WriteTestFile(Save("people.png"), std::string(png.begin(), png.begin() + 20)));
  CSpineSprite damaged;
  ASSERT_TRUE(damaged.LoadFromFiles("people", ""));
  EXPECT_LT(damaged.atlas->pages[0].texture, 0);
  EXPECT_EQ(damaged.atlas->pages[0].width, 64);
}

TEST_F(SpriteBuiltins, CreateFromScreenAnswersAnEmptySpriteWhenTheGrabGivesNothing) {
  const int count = SpriteTable_Count();
  const TestValue r = CallBuiltin("sprite_create_from_screen", {500, 500, 10, 10, 0, 0, 0, 0});
  EXPECT_EQ(r.Real(), double(count));
  EXPECT_EQ(CallBuiltin("sprite_exists", {r}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("sprite_get_number", {r}).Real(), 0.0);
}

// Sprites made from a surface's or the screen's rectangle: its size, the origin given, precise on, the
// surface's copy not preloaded, the screen's preloaded, the alpha kept unless the background is removed;
// frames added from either, stretched to the sprite's size.
TEST_F(SpriteBuiltins, SpritesAndFramesFromSurfacesAndTheScreenTakeTheirRectangles) {
  ASSERT_TRUE(Start_Frame());
  // The back buffer one colour, a surface another, both half transparent.
  GR_D3D_Clear(0x80112233u, 1, 0, 1);
  const int32_t surface = GR_Surface_Create(8, 6, -1);
  ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
  GR_D3D_Clear(0x80996633u, 1, 0, 1);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  const uint32_t surfacePixel = 0x80336699u, screenPixel = 0x80332211u;
  struct Query {
    const char* name;
    double value;
  };
  // `mask`: the bits of the pixel compared.
  auto expectSprite = [&](const char* what, int s, std::vector<Query> queries, uint32_t pixel,
                          uint32_t mask = 0xFFFFFFFFu) {
    ASSERT_EQ(CallBuiltin("sprite_exists", {s}).Real(), 1.0) << what;
    for (const Query& q : queries) EXPECT_EQ(CallBuiltin(q.name, {s}).Real(), q.value) << what << " " << q.name;
    const CBitmap32* frame = Sprite_FrameBitmap(*SpriteTable_Get(s), 0);
    ASSERT_NE(frame, nullptr) << what;
    EXPECT_EQ(frame->At(0, 0) & mask, pixel) << what << std::hex << " got " << frame->At(0, 0);
    EXPECT_EQ(frame->At(frame->GetWidth() - 1, frame->GetHeight() - 1) & mask, pixel) << what;
  };
  const int fromSurface =
      int(CallBuiltin("sprite_create_from_surface", {surface, 1, 2, 3, 4, 0, 0, 2, 1}).Real());
  expectSprite("from the surface", fromSurface,
               {{"sprite_get_number", 1}, {"sprite_get_width", 3}, {"sprite_get_height", 4},
                {"sprite_get_xoffset", 2}, {"sprite_get_yoffset", 1}, {"sprite_get_precise", 1},
                {"sprite_get_preload", 0}, {"sprite_get_transparent", 0}, {"sprite_get_smooth", 0}},
               surfacePixel);
  const int removed = int(CallBuiltin("sprite_create_from_surface", {surface, 0, 0, 5, 2, 1, 0, 0, 0}).Real());
  expectSprite("from the surface, background removed", removed,
               {{"sprite_get_width", 5}, {"sprite_get_height", 2}, {"sprite_get_transparent", 1}}, 0u, 0xFF000000u);
  const int fromScreen = int(CallBuiltin("sprite_create_from_screen", {3, 4, 6, 2, 0, 0, 1, 2}).Real());
  expectSprite("from the screen", fromScreen,
               {{"sprite_get_number", 1}, {"sprite_get_width", 6}, {"sprite_get_height", 2},
                {"sprite_get_xoffset", 1}, {"sprite_get_yoffset", 2}, {"sprite_get_precise", 1},
                {"sprite_get_preload", 1}, {"sprite_get_transparent", 0}},
               screenPixel);

  // Frames added: a 7 × 5 rectangle of the surface, then a 2 × 2 one of the screen, each stretched to 3 × 4.
  CallBuiltin("sprite_add_from_surface", {fromSurface, surface, 1, 1, 7, 5, 0, 0});
  CallBuiltin("sprite_add_from_screen", {fromSurface, 0, 0, 2, 2, 0, 0});
  EXPECT_EQ(CallBuiltin("sprite_get_number", {fromSurface}).Real(), 3.0);
  EXPECT_EQ(CallBuiltin("sprite_get_width", {fromSurface}).Real(), 3.0);
  const CSprite* grown = SpriteTable_Get(fromSurface);
  ASSERT_NE(Sprite_FrameBitmap(*grown, 2), nullptr);
  EXPECT_EQ(Sprite_FrameBitmap(*grown, 1)->At(2, 3), surfacePixel);
  EXPECT_EQ(Sprite_FrameBitmap(*grown, 2)->At(2, 3), screenPixel);
  EXPECT_EQ(Sprite_FrameBitmap(*grown, 2)->GetHeight(), 4);
  // With the background removed the added frame's own corner colour goes.
  CallBuiltin("sprite_add_from_surface", {fromScreen, surface, 0, 0, 2, 2, 1, 0});
  CallBuiltin("sprite_add_from_screen", {fromScreen, 0, 0, 2, 2, 1, 0});
  ASSERT_EQ(CallBuiltin("sprite_get_number", {fromScreen}).Real(), 3.0);
  EXPECT_EQ(Sprite_FrameBitmap(*SpriteTable_Get(fromScreen), 1)->At(1, 1) >> 24, 0u);
  EXPECT_EQ(Sprite_FrameBitmap(*SpriteTable_Get(fromScreen), 2)->At(1, 1) >> 24, 0u);

  // A sprite without frames takes the size of the first one added, and of a sprite merged into it.
  const int empty = int(CallBuiltin("sprite_create_from_screen", {500, 500, 10, 10, 0, 0, 0, 0}).Real());
  ASSERT_EQ(CallBuiltin("sprite_get_number", {empty}).Real(), 0.0);
  CallBuiltin("sprite_add_from_surface", {empty, surface, 0, 0, 5, 3, 0, 0});
  EXPECT_EQ(CallBuiltin("sprite_get_number", {empty}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("sprite_get_width", {empty}).Real(), 5.0);
  EXPECT_EQ(CallBuiltin("sprite_get_height", {empty}).Real(), 3.0);
  EXPECT_EQ(CallBuiltin("sprite_get_bbox_right", {empty}).Real(), 4.0);
  const int merged = int(CallBuiltin("sprite_create_from_screen", {500, 500, 10, 10, 0, 0, 0, 0}).Real());
  CallBuiltin("sprite_merge", {merged, fromSurface});
  EXPECT_EQ(CallBuiltin("sprite_get_number", {merged}).Real(), 3.0);
  EXPECT_EQ(CallBuiltin("sprite_get_width", {merged}).Real(), 3.0);
  EXPECT_EQ(CallBuiltin("sprite_get_height", {merged}).Real(), 4.0);

  RunErrorCapture errors;
  const int vector = AddOfKind(SPRITE_KIND_VECTOR);
  CallBuiltin("sprite_add_from_surface", {vector, surface, 0, 0, 2, 2, 0, 0});
  EXPECT_EQ(errors.Last(), "sprite_add_from_surface: not supported with vector sprites");
  CallBuiltin("sprite_add_from_screen", {vector, 0, 0, 2, 2, 0, 0});
  EXPECT_EQ(errors.Last(), "sprite_add_from_screen: not supported with vector sprites");
  EXPECT_EQ(errors.Messages().size(), 2u);
  EXPECT_EQ(SpriteTable_Get(vector)->frameCount, 0);
  GR_Surface_FreeAll();
}

TEST_F(SpriteBuiltins, UnsupportedCopiesLogAndAnswerMinusOne) {
  EXPECT_EQ(CallBuiltin("sprite_add_sprite", {0}).Real(), -1.0);
  EXPECT_EQ(CallBuiltin("sprite_replace_sprite", {0, 0}).Real(), -1.0);
  EXPECT_NE(Log().find("unsupported function"), std::string::npos);
}

TEST_F(SpriteBuiltins, SaveStripWritesFramesSideBySideOnOpaqueBlack) {
  const int s = AddBlocks();
  CallBuiltin("sprite_save_strip", {s, "strip.png"});
  const std::string bytes = ReadTestFile(Save("strip.png"));
  DecodedImage image;
  ASSERT_TRUE(PNG_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &image));
  ASSERT_EQ(image.width, 12);
  ASSERT_EQ(image.height, 6);
  EXPECT_EQ(image.pixels[1 * 12 + 2] >> 24, 0xFFu);
  EXPECT_EQ(image.pixels[1 * 12 + 8] & 0xFFFFFFu, kRed & 0xFFFFFFu);
  EXPECT_EQ(image.pixels[0], 0u) << "a frame's transparent pixels are copied as they are";
}

TEST_F(SpriteBuiltins, SaveStripOfTexturePageFramesLogsAndWritesNothing) {
  static TexturePageEntry entry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0};
  const int s = Sprite_CreateEmpty();
  CSprite* sprite = SpriteTable_Get(s);
  sprite->frameCount = 1;
  sprite->width = sprite->height = 4;
  sprite->entries = {&entry};
  CallBuiltin("sprite_save_strip", {s, "pages.png"});
  EXPECT_NE(Log().find("sprite_save_strip() failed - Missing bitmap data\n"), std::string::npos);
  EXPECT_EQ(ReadTestFile(Save("pages.png")), "<missing>");
}

TEST_F(SpriteBuiltins, PrefetchMultiStopsAtTheFirstVectorSprite) {
  const int a = AddBlocks(), b = AddBlocks(), v = AddOfKind(SPRITE_KIND_VECTOR);
  TestValue list;
  const int ids[] = {a, b, v, 77};
  for (int i = 0; i < 4; ++i) {
    TestValue item(ids[i]);
    ScriptValue_WriteElement(list.get(), item.get(), i);
  }
  ASSERT_EQ(list.Kind(), uint32_t(KIND_ARRAY));
  EXPECT_EQ(CallBuiltin("sprite_prefetch_multi", {list}).Real(), -1.0);
  const std::string vectorLine =
      "sprite_prefetch_multi: not supported for vector sprites (sprite id " + std::to_string(v) + ")\n";
  EXPECT_NE(Log().find(vectorLine), std::string::npos);
  EXPECT_EQ(Log().find("Sprite id 77 not found"), std::string::npos) << "the walk ends at the vector sprite";
}

TEST_F(SpriteBuiltins, TextureRequestsCheckTheirArguments) {
  const int s = AddBlocks();
  EXPECT_EQ(CallBuiltin("sprite_prefetch", {s}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("sprite_flush", {s}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("sprite_flush", {99}).Real(), 0.0);
  EXPECT_NE(Log().find("sprite_flush: Sprite id 99 not found\n"), std::string::npos);
  EXPECT_EQ(CallBuiltin("sprite_prefetch", {AddOfKind(SPRITE_KIND_VECTOR)}).Real(), -1.0);
  EXPECT_EQ(CallBuiltin("sprite_flush_multi", {5}).Real(), -1.0);
  EXPECT_NE(Log().find("sprite_flush_multi: parameter should be array of sprite indices\n"), std::string::npos);
  TestValue mixed;
  TestValue text("x"), id(s);
  ScriptValue_WriteElement(mixed.get(), text.get(), 0);
  ScriptValue_WriteElement(mixed.get(), id.get(), 1);
  EXPECT_EQ(CallBuiltin("sprite_flush_multi", {mixed}).Real(), 0.0);
  EXPECT_NE(Log().find("sprite_flush_multi: array entry 0 has wrong type\n"), std::string::npos);
}

TEST_F(SpriteBuiltins, CollisionMaskBuildsTheBoxAndThePixelsOfEachKind) {
  const int s = AddBlocks();
  // Automatic box, precise pixels, one mask for both frames.
  CallBuiltin("sprite_collision_mask", {s, 0, 0, 0, 0, 0, 0, 0, 0});
  const CSprite* sprite = SpriteTable_Get(s);
  EXPECT_TRUE(sprite->precise);
  EXPECT_EQ(sprite->bboxLeft, 2);
  EXPECT_EQ(sprite->bboxTop, 1);
  EXPECT_EQ(sprite->bboxRight, 4);
  EXPECT_EQ(sprite->bboxBottom, 3);
  const uint8_t* mask = sprite->GetMask(1);
  ASSERT_TRUE(mask);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(mask[y * 6 + x], (x >= 2 && x <= 4 && y >= 1 && y <= 3) ? 1 : 0) << x << "," << y;

  // A manual rectangle fills its box whatever the pixels; edges are clamped to the frame.
  CallBuiltin("sprite_collision_mask", {s, 1, 2, 0, 0, 9, 1, 1, 0});
  mask = sprite->GetMask(0);
  ASSERT_TRUE(mask);
  EXPECT_EQ(sprite->bboxRight, 5);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(mask[y * 6 + x], y <= 1 ? 1 : 0) << x << "," << y;

  RunErrorCapture errors;
  const int v = AddOfKind(SPRITE_KIND_VECTOR);
  SpriteTable_Get(v)->frameCount = 1;
  CallBuiltin("sprite_collision_mask", {v, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(errors.Last(), "sprite_collision_mask: not supported for vector sprites");
}

// An ellipse or a diamond mask is the shape inscribed in its box, pixel by pixel, whatever the
// frame's pixels: a box of the whole 6 by 6 frame and one off its corner.
TEST_F(SpriteBuiltins, EllipseAndDiamondMasksFillTheShapeInTheirBox) {
  const int s = AddBlocks();
  struct Case {
    int kind, left, top, right, bottom;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {MASK_KIND_ELLIPSE, 0, 0, 5, 5, {".XXXX.", "XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", ".XXXX."}},
      {MASK_KIND_ELLIPSE, 1, 0, 5, 3, {"..XXX.", ".XXXXX", ".XXXXX", "..XXX.", "......", "......"}},
      // Three wide and four high: half a pixel more than the box's half on each side, no more.
      {MASK_KIND_ELLIPSE, 0, 0, 2, 3, {".X....", "XXX...", "XXX...", ".X....", "......", "......"}},
      {MASK_KIND_DIAMOND, 0, 0, 5, 5, {"..XX..", ".XXXX.", "XXXXXX", "XXXXXX", ".XXXX.", "..XX.."}},
      {MASK_KIND_DIAMOND, 1, 0, 5, 3, {"...X..", "..XXX.", "..XXX.", "...X..", "......", "......"}},
  };
  for (const Case& c : cases) {
    CallBuiltin("sprite_collision_mask", {s, 0, 2, c.left, c.top, c.right, c.bottom, c.kind, 0});
    CSprite* sprite = SpriteTable_Get(s);
    Sprite_BuildPendingMasks(sprite);
    const uint8_t* mask = sprite->GetMask(0);
    ASSERT_TRUE(mask) << c.kind;
    std::vector<std::string> got(6, std::string(6, '.'));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x)
        if (mask[y * 6 + x]) got[size_t(y)][size_t(x)] = 'X';
    EXPECT_EQ(c.picture, got) << c.kind << " " << c.left << "," << c.top << " " << c.right << "," << c.bottom;
  }
}

// Each side of a given box is clamped into the 6 by 6 frame on its own: below 0 and past the far
// edge alike, the mask's rectangle following the clamped box.
TEST_F(SpriteBuiltins, CollisionMaskClampsEachSideOfAGivenBoxIntoTheFrame) {
  const int s = AddBlocks();
  struct Case {
    int left, top, right, bottom;
    int wantLeft, wantTop, wantRight, wantBottom;
  };
  const Case cases[] = {
      {-3, -4, 99, 77, 0, 0, 5, 5},
      {99, 88, -1, -2, 5, 5, 0, 0},
      {1, 2, 3, 4, 1, 2, 3, 4},
      {6, 6, 6, 6, 5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    CallBuiltin("sprite_collision_mask", {s, 1, 2, c.left, c.top, c.right, c.bottom, 1, 0});
    CSprite* sprite = SpriteTable_Get(s);
    // The frames are still in their file: the mask is made at the first collision.
    Sprite_BuildPendingMasks(sprite);
    const std::string tag = std::to_string(c.left) + "," + std::to_string(c.top) + " " + std::to_string(c.right) +
                            "," + std::to_string(c.bottom);
    EXPECT_EQ(c.wantLeft, sprite->bboxLeft) << tag;
    EXPECT_EQ(c.wantTop, sprite->bboxTop) << tag;
    EXPECT_EQ(c.wantRight, sprite->bboxRight) << tag;
    EXPECT_EQ(c.wantBottom, sprite->bboxBottom) << tag;
    EXPECT_EQ(2, sprite->bboxMode) << tag;
    const uint8_t* mask = sprite->GetMask(0);
    ASSERT_TRUE(mask) << tag;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(mask[y * 6 + x], (x >= c.wantLeft && x <= c.wantRight && y >= c.wantTop && y <= c.wantBottom) ? 1 : 0)
            << tag << " at " << x << "," << y;
  }
}

// Alpha from another sprite: each pixel's alpha becomes the lower of its own and the mean of the
// source pixel's red, green and blue, the colours kept; frame i takes the source's frame i, or
// its last when it has fewer, wrapping round.
TEST_F(SpriteBuiltins, AlphaFromAnotherSpriteIsTheLowerOfItsOwnAndTheSourcesBrightness) {
  // A 12 by 6 strip: in its left half the grey rises by 40 a column with a blue tint on the last
  // row; its right half is a flat grey of 30.
  auto mean = [](int frame, int x, int y) -> uint32_t {
    if (frame == 1) return 30;
    const uint32_t g = uint32_t(40 * x + 10);
    return y == 5 ? g / 3 : g;
  };
  std::vector<uint32_t> grey(12 * 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      const uint32_t g = x < 6 ? uint32_t(40 * x + 10) : 30;
      grey[size_t(y) * 12 + x] = x < 6 && y == 5 ? 0xFF000000u | g : 0xFF000000u | g << 16 | g << 8 | g;
    }
  const Bytes png = TestPng_Rgba(grey, 12, 6);
  ASSERT_TRUE(WriteTestFile(Save("grey.png"), std::string(png.begin(), png.end())));
  // The source as two frames, then as one frame of the whole strip.
  for (int sourceFrames : {2, 1}) {
    const int dest = AddBlocks();
    const int source = int(CallBuiltin("sprite_add", {"grey.png", sourceFrames, 0, 0, 0, 0}).Real());
    ASSERT_GE(dest, 0);
    ASSERT_GE(source, 0);
    std::vector<CBitmap32> before = SpriteTable_Get(dest)->runtime->Bitmaps();
    CallBuiltin("sprite_set_alpha_from_sprite", {dest, source});
    const std::vector<CBitmap32>& after = SpriteTable_Get(dest)->runtime->Bitmaps();
    ASSERT_EQ(2u, after.size());
    for (int f = 0; f < 2; ++f)
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          const uint32_t was = before[size_t(f)].At(x, y), now = after[size_t(f)].At(x, y);
          // With one source frame of the whole strip, both frames take its left six columns.
          const uint32_t m = sourceFrames == 2 ? mean(f, x, y) : mean(0, x, y);
          EXPECT_EQ(was & 0xFFFFFFu, now & 0xFFFFFFu) << sourceFrames << " " << f << ": " << x << "," << y;
          EXPECT_EQ(std::min(was >> 24, m), now >> 24) << sourceFrames << " " << f << ": " << x << "," << y;
        }
  }
}

// Only sprites with frames of their own take part: a game's sprite or one whose frames are not
// its own pictures is refused as either side, with the side named, and nothing changes; a source
// without frames changes nothing and says nothing.
TEST_F(SpriteBuiltins, AlphaFromAnotherSpriteNeedsPicturesOfTheirOwnOnBothSides) {
  const int blocks = AddBlocks(), other = AddBlocks();
  ASSERT_GE(other, 0);
  static TexturePageEntry entry{};
  const int game = Sprite_CreateEmpty();
  SpriteTable_Get(game)->entries = {&entry};
  SpriteTable_Get(game)->frameCount = 1;
  const int bare = Sprite_CreateEmpty();
  SpriteTable_Get(bare)->frameCount = 1;  // frames without pictures
  const int empty = Sprite_CreateEmpty();
  const std::string destination =
      "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated";
  const std::string sourceWords = "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated";
  const struct {
    int dest, source;
    std::string said;
  } rows[] = {{game, blocks, destination}, {bare, blocks, destination}, {blocks, game, sourceWords},
              {blocks, bare, sourceWords}, {blocks, empty, ""}};
  const std::vector<CBitmap32> kept = SpriteTable_Get(blocks)->runtime->Bitmaps();
  for (const auto& row : rows) {
    RunErrorCapture errors;
    CallBuiltin("sprite_set_alpha_from_sprite", {row.dest, row.source});
    EXPECT_EQ(row.said, errors.Last()) << row.dest << " from " << row.source;
    const std::vector<CBitmap32>& now = SpriteTable_Get(blocks)->runtime->Bitmaps();
    ASSERT_EQ(kept.size(), now.size());
    for (size_t f = 0; f < kept.size(); ++f)
      EXPECT_TRUE(std::equal(kept[f].Data(), kept[f].Data() + 36, now[f].Data())) << row.dest << " from " << row.source;
  }
}

// A frame narrower or shorter than its sprite gives a mask only where the frame has pixels: the
// columns past its right edge are not read from the start of its next row.
TEST_F(SpriteBuiltins, APreciseMaskReadsNoPixelPastAFramesOwnEdge) {
  const int blocks = AddBlocks();
  ASSERT_GE(blocks, 0);
  CSprite* s = SpriteTable_Get(blocks);
  ASSERT_EQ(6, s->width);
  ASSERT_EQ(6, s->height);
  // Five columns and five rows, clear but for the first pixel of each row.
  std::vector<uint32_t> pixels(5 * 5, 0);
  for (int y = 0; y < 5; ++y) pixels[size_t(y) * 5] = 0xFF0000FFu;
  for (CBitmap32& frame : s->runtime->Bitmaps()) frame = CBitmap32::FromPixels(pixels, 5, 5);
  Sprite_BuildCollisionMasks(s, false, 1, 0, 0, 0, 0, MASK_KIND_PRECISE, 0);
  const uint8_t* mask = s->GetMask(0);
  ASSERT_NE(nullptr, mask);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(x == 0 && y < 5 ? 1 : 0, mask[size_t(y) * 6 + x]) << x << "," << y;
}

}  // namespace sprite_builtins_test
