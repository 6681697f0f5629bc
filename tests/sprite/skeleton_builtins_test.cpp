// The skeleton builtins called by name on instances whose sprite is (or is not) a skeleton sprite: the pose
// kept with the instance, bone values through maps, the list builtins and their errors, drawing, and the
// instance's collision by the skeleton's bounding polygons.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "core/console.h"
#include "ds/builtins_ds_group.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_tables.h"
#include "graphics/display_device.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/texture_slots.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "graphics/shapes.h"
#include "object/instance.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "room/instance_collision.h"
#include "skeleton/skeleton_data.h"
#include "skeleton/skeleton_fixtures.h"
#include "sprite/builtins_skeleton.h"
#include "sprite/sprite.h"
#include "sprite/sprite_runtime.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"
#include "support/builtin_harness.h"
#include "support/fake_objects.h"
#include "support/run_error_capture.h"

namespace skeleton_builtins_test {

std::vector<uint8_t> SkbScrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  SpriteSkeleton_Scramble(bytes.data(), bytes.size());
  return bytes;
}

class SkeletonBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    Video_SetDevice(&device_);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 256, 256, 0));
    SpriteTable_Init();
    EnsureRegistered("skeleton_animation_set", InitSkeletonFunctions);
    EnsureRegistered("ds_list_create", InitDSFunctions);
    savedSpeed_ = g_SkeletonGameSpeed;
    g_SkeletonGameSpeed = [] { return 30.0f; };
    world_.AddObject(0, "oPerson");
  }
  void TearDown() override {
    for (CInstance* in : made_) world_.Destroy(in);
    g_SkeletonGameSpeed = savedSpeed_;
    SpriteTable_Shutdown();
    GR_Shutdown();
    Video_SetDevice(nullptr);
  }

  // A skeleton sprite of the two-bone fixture (or other JSON), stored scrambled as the container keeps it.
  int AddSkeleton(const std::string& json = skeleton_fixtures::kTwoBones) {
    json_.push_back(SkbScrambled(json));
    atlas_.push_back(SkbScrambled(skeleton_fixtures::kAtlas));
    const int index = Sprite_CreateEmpty();
    CSprite* s = SpriteTable_Get(index);
    s->kind = SPRITE_KIND_SKELETON;
    s->frameCount = SPRITE_SKELETON_FRAMES;
    s->precise = true;
    s->skeleton.json = reinterpret_cast<const char*>(json_.back().data());
    s->skeleton.jsonLength = uint32_t(json_.back().size());
    s->skeleton.atlas = reinterpret_cast<const char*>(atlas_.back().data());
    s->skeleton.atlasLength = uint32_t(atlas_.back().size());
    return index;
  }
  // A plain sprite with one 4 × 4 frame of its own.
  int AddBitmap() {
    const int index = Sprite_CreateEmpty();
    std::vector<uint32_t> pixels(16, 0xFFFFFFFFu);
    SpriteLoadRecord r;
    EXPECT_TRUE(Sprite_LoadFromPixels(SpriteTable_Get(index), pixels.data(), 4, 4, r));
    return index;
  }
  CInstance* Make(int sprite, float x = 100, float y = 100) {
    CInstance* in = world_.Create(0, x, y);
    in->SetSpriteIndex(sprite);
    made_.push_back(in);
    return in;
  }
  TestValue Call(CInstance* self, const char* name, std::vector<TestValue> args) {
    return CallBuiltin(self, self, name, std::move(args));
  }
  static int32_t NewMap() { return DS_Map_CreateFromPairs(0, nullptr); }
  static CDS_KeyMap* MapOf(int32_t map) {
    return static_cast<CDS_KeyMap*>(DSTable_Lookup(DSTable_Of(DS_TYPE_MAP), map));
  }
  static double MapReal(int32_t map, const char* key) {
    TestValue k(key);
    CDS_KeyMapEntry* e = MapOf(map)->Find(k.get());
    if (!e) return std::nan("");
    TestValue v;
    ScriptValue_Assign(v.get(), &e->value);
    return v.Real();
  }
  static std::string MapText(int32_t map, const char* key) {
    TestValue k(key);
    CDS_KeyMapEntry* e = MapOf(map)->Find(k.get());
    if (!e) return "(absent)";
    const char* t = ScriptValue_GetText(&e->value);
    return t ? t : "";
  }
  std::vector<std::string> ListTexts(int32_t list) {
    CDS_List* l = static_cast<CDS_List*>(DSTable_Lookup(DSTable_Of(DS_TYPE_LIST), list));
    std::vector<std::string> out;
    for (int32_t i = 0; l && i < l->GetSize(); ++i) {
      const char* t = ScriptValue_GetText(l->GetItem(i));
      out.push_back(t ? t : "");
    }
    return out;
  }

  RecordingDevice device_;
  FakeObjectWorld world_;
  std::vector<CInstance*> made_;
  std::vector<std::vector<uint8_t>> json_, atlas_;
  float (*savedSpeed_)() = nullptr;
};

TEST_F(SkeletonBuiltins, AnimationSetOnPlainAndSkeletonInstances) {
  CInstance* plain = Make(AddBitmap());
  plain->image_index = 3;
  EXPECT_EQ(Call(plain, "skeleton_animation_set", {"lift"}).Real(), 0);
  EXPECT_FLOAT_EQ(plain->image_index, 3);
  EXPECT_EQ(Call(plain, "skeleton_animation_get", {}).Text(), "");

  CInstance* person = Make(AddSkeleton());
  EXPECT_EQ(Call(person, "skeleton_animation_get", {}).Text(), "swing");
  person->image_index = 5;
  EXPECT_EQ(Call(person, "skeleton_animation_set", {"lift"}).Real(), 1);
  EXPECT_FLOAT_EQ(person->image_index, 0);
  EXPECT_EQ(Call(person, "skeleton_animation_get", {}).Text(), "lift");
  // An unknown name changes nothing.
  EXPECT_EQ(Call(person, "skeleton_animation_set", {"fly"}).Real(), 1);
  EXPECT_EQ(Call(person, "skeleton_animation_get", {}).Text(), "lift");
}

TEST_F(SkeletonBuiltins, PoseBuiltinsWithoutAPoseAnswerAsTheirTable) {
  CInstance* plain = Make(AddBitmap());
  const int32_t map = NewMap();
  const struct {
    const char* name;
    std::vector<TestValue> args;
    double result;
  } cases[] = {
      {"skeleton_animation_set_ext", {"lift", 1}, -1},
      {"skeleton_animation_get_duration", {"swing"}, 0},
      {"skeleton_animation_clear", {0}, 0},
      {"skeleton_animation_mix", {"swing", "lift", 0.5}, -1},
      {"skeleton_skin_set", {"red"}, -1},
      {"skeleton_attachment_set", {"hand", "ball"}, -1},
      {"skeleton_attachment_create", {"made", 0, 0, 0, 0, 1, 1, 0}, -1},
      {"skeleton_collision_draw_set", {1}, -1},
      {"skeleton_bone_data_get", {"root", map}, -1},
      {"skeleton_bone_data_set", {"root", map}, -1},
      {"skeleton_bone_state_get", {"root", map}, -1},
      {"skeleton_bone_state_set", {"root", map}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Call(plain, c.name, c.args).Real(), c.result) << c.name;
  for (const char* text : {"skeleton_skin_get", "skeleton_animation_get_ext"})
    EXPECT_EQ(Call(plain, text, {}).Text(), "") << text;
  EXPECT_EQ(Call(plain, "skeleton_attachment_get", {"hand"}).Text(), "");
  EXPECT_EQ(MapOf(map)->GetSize(), 0);
  DS_Map_Destroy(map);
}

// Every placing of an instance's pose raises its animation update, whether the pose moved or stood
// where it was; a pose placed for no instance raises nothing.
TEST_F(SkeletonBuiltins, EachPlacingOfAnInstancesPoseRaisesItsAnimationUpdate) {
  CInstance* person = Make(AddSkeleton());
  ASSERT_NE(nullptr, person->skeleton);
  static std::vector<CInstance*>* raised = nullptr;
  std::vector<CInstance*> seen;
  raised = &seen;
  auto* saved = g_SkeletonAnimationUpdate;
  g_SkeletonAnimationUpdate = [](CInstance* in) { raised->push_back(in); };
  CSpinePose* pose = person->skeleton;
  pose->Apply(1, 40, 50, 1, 1, 0, person);  // moved
  pose->Apply(1, 40, 50, 1, 1, 0, person);  // stood still
  pose->Apply(2, 40, 50, 1, 1, 0, person);  // moved on a frame
  EXPECT_EQ((std::vector<CInstance*>{person, person, person}), seen);
  pose->Apply(2, 40, 50, 1, 1, 0, nullptr);
  pose->Apply(3, 41, 50, 1, 1, 0, nullptr);
  EXPECT_EQ(3u, seen.size());
  g_SkeletonAnimationUpdate = saved;
  raised = nullptr;
}

TEST_F(SkeletonBuiltins, TracksSkinsAndAttachments) {
  CInstance* person = Make(AddSkeleton());
  EXPECT_EQ(Call(person, "skeleton_animation_set_ext", {"ease", 1}).Real(), 1);
  EXPECT_EQ(Call(person, "skeleton_animation_get_ext", {1}).Text(), "ease");
  // Without its argument the track is 0.
  EXPECT_EQ(Call(person, "skeleton_animation_get_ext", {}).Text(), "swing");
  EXPECT_EQ(Call(person, "skeleton_animation_clear", {1}).Real(), 0);
  EXPECT_EQ(Call(person, "skeleton_animation_get_ext", {1}).Text(), "");
  EXPECT_EQ(Call(person, "skeleton_animation_get_duration", {"swing"}).Real(), 2);
  EXPECT_EQ(Call(person, "skeleton_animation_mix", {"swing", "lift", 0.25}).Real(), 1);
  EXPECT_FLOAT_EQ(person->skeleton->stateData.GetMix(person->skeleton->data->FindAnimation("swing"),
                                                      person->skeleton->data->FindAnimation("lift")),
                  0.25f);

  EXPECT_EQ(Call(person, "skeleton_skin_get", {}).Text(), "default");
  EXPECT_EQ(Call(person, "skeleton_skin_set", {"red"}).Real(), 1);
  EXPECT_EQ(Call(person, "skeleton_skin_get", {}).Text(), "red");

  EXPECT_EQ(Call(person, "skeleton_attachment_get", {"hand"}).Text(), "box");
  EXPECT_EQ(Call(person, "skeleton_attachment_set", {"hand", "ball"}).Real(), 1);
  EXPECT_EQ(Call(person, "skeleton_attachment_get", {"hand"}).Text(), "ball");
  // A missing sprite index names no attachment: the slot shows none.
  EXPECT_EQ(Call(person, "skeleton_attachment_set", {"hand", 999}).Real(), 1);
  EXPECT_EQ(Call(person, "skeleton_attachment_get", {"hand"}).Text(), "");
}

TEST_F(SkeletonBuiltins, AttachmentSetWithASpriteIndexUsesTheSpritesName) {
  // The skeleton has an attachment named after a sprite made first.
  const int named = AddBitmap();
  const std::string spriteName = SpriteTable_GetName(named);
  std::string json = skeleton_fixtures::kTwoBones;
  const std::string ball = R"("ball": {"width": 2, "height": 2})";
  json.replace(json.find(ball), ball.size(), ball + R"(, ")" + spriteName + R"(": {"path": "ball", "width": 3, "height": 3})");
  CInstance* person = Make(AddSkeleton(json));
  EXPECT_EQ(Call(person, "skeleton_attachment_set", {"hand", named}).Real(), 1);
  EXPECT_EQ(Call(person, "skeleton_attachment_get", {"hand"}).Text(), spriteName);
}

TEST_F(SkeletonBuiltins, AttachmentsMadeFromSpriteFrames) {
  CInstance* person = Make(AddSkeleton());
  const int frame = AddBitmap();
  EXPECT_EQ(Call(person, "skeleton_attachment_create", {"made", frame, 0, 1, 2, 1, 1, 0}).Real(), 1);
  EXPECT_EQ(Call(person, "skeleton_attachment_set", {"hand", "made"}).Real(), 1);
  EXPECT_EQ(Call(person, "skeleton_attachment_get", {"hand"}).Text(), "made");
  // Bad sprite, negative subimage, and a sprite without frames of its own.
  EXPECT_EQ(Call(person, "skeleton_attachment_create", {"none", 999, 0, 0, 0, 1, 1, 0}).Real(), -1);
  EXPECT_EQ(Call(person, "skeleton_attachment_create", {"none", frame, -1, 0, 0, 1, 1, 0}).Real(), -1);
  EXPECT_EQ(Call(person, "skeleton_attachment_create", {"none", Sprite_CreateEmpty(), 0, 0, 0, 1, 1, 0}).Real(), -1);
  // The made attachment draws on its sprite's texture.
  device_.ClearCalls();
  CSprite* s = SpriteTable_Get(person->sprite_index);
  SkeletonInstance_SetBeingDrawn(person);
  s->Draw(0, person->x, person->y, 1, 1, 0, 0xFFFFFF, 1);
  SkeletonInstance_SetBeingDrawn(nullptr);
  GraphicsFlush();
  EXPECT_EQ(device_.Count("DrawUser"), 1);
  // A copied instance takes its own copy of the pose, made attachment included.
  CInstance* twin = Make(-1);
  const int32_t twinId = twin->id;
  twin->CopyFrom(person, false);
  twin->id = twinId;
  ASSERT_NE(twin->skeleton, nullptr);
  EXPECT_NE(twin->skeleton, person->skeleton);
  EXPECT_EQ(twin->skeleton->GetAttachmentName("hand"), "made");
  EXPECT_NE(twin->skeleton->skeleton.slots[0].attachment, person->skeleton->skeleton.slots[0].attachment);
}

// Each figure given to a made attachment lands in its own field: place, scale, turn, and the
// sprite's size.
TEST_F(SkeletonBuiltins, AMadeAttachmentKeepsEachFigureItWasGiven) {
  CInstance* person = Make(AddSkeleton());
  const int frame = AddBitmap();
  ASSERT_EQ(Call(person, "skeleton_attachment_create", {"made", frame, 0, 1, 2, 3, 0.5, 30}).Real(), 1);
  ASSERT_EQ(Call(person, "skeleton_attachment_set", {"hand", "made"}).Real(), 1);
  const auto* att = person->skeleton->skeleton.slots[0].attachment;
  ASSERT_NE(att, nullptr);
  EXPECT_EQ(att->x, 1);
  EXPECT_EQ(att->y, 2);
  EXPECT_EQ(att->scale_x, 3);
  EXPECT_EQ(att->scale_y, 0.5);
  EXPECT_EQ(att->rotation, 30);
  EXPECT_EQ(att->width, 4);
  EXPECT_EQ(att->height, 4);
}

// An attachment made from a trimmed frame covers, of the attachment the whole frame would make,
// just the part its entry holds, and maps it to that entry's texels.
TEST_F(SkeletonBuiltins, AnAttachmentOfATrimmedFrameCoversItsPartOfTheWholeOne) {
  CInstance* person = Make(AddSkeleton());
  const int page = GR_Texture_CreateTarget(32, 16, false, false, 4);
  // An 8 × 8 box; its opaque part, 5 by 4 at (1, 1), lies alone at (16, 0) on the page.
  TexturePageEntry whole{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, static_cast<int16_t>(page)};
  TexturePageEntry trimmed{16, 0, 5, 4, 1, 1, 5, 4, 8, 8, static_cast<int16_t>(page)};
  CSprite* sprites[2];
  TexturePageEntry* entries[2] = {&whole, &trimmed};
  for (int i = 0; i < 2; ++i) {
    sprites[i] = SpriteTable_Get(Sprite_CreateEmpty());
    sprites[i]->kind = SPRITE_KIND_BITMAP;
    sprites[i]->width = sprites[i]->height = 8;
    sprites[i]->frameCount = 1;
    sprites[i]->entries = {entries[i]};
  }
  CSpinePose& pose = *person->skeleton;
  ASSERT_TRUE(pose.CreateSpriteAttachment("whole", *sprites[0], 0, 3, -2, 2, 1.5f, 30));
  ASSERT_TRUE(pose.CreateSpriteAttachment("trimmed", *sprites[1], 0, 3, -2, 2, 1.5f, 30));
  const skel::Attachment& w = *pose.runtimeAttachments[0].attachment;
  const skel::Attachment& t = *pose.runtimeAttachments[1].attachment;
  // The whole one's corners: bottom-left, upper-left, upper-right, bottom-right (y up). A point
  // of the box at (fx, fy) of its width and height from the top left:
  auto at = [&](float fx, float fy, int axis) {
    const float ul = w.offset[2 + axis], ur = w.offset[4 + axis], bl = w.offset[axis];
    return ul + (ur - ul) * fx + (bl - ul) * fy;
  };
  const float fx0 = 1 / 8.0f, fx1 = 6 / 8.0f, fy0 = 1 / 8.0f, fy1 = 5 / 8.0f;
  const float want[4][2] = {{fx0, fy1}, {fx0, fy0}, {fx1, fy0}, {fx1, fy1}};
  for (int c = 0; c < 4; ++c)
    for (int axis = 0; axis < 2; ++axis)
      EXPECT_NEAR(t.offset[c * 2 + axis], at(want[c][0], want[c][1], axis), 1e-4) << c << "," << axis;
  // Bottom-left shows the source's bottom-left texel corner, upper-right its top-right.
  EXPECT_FLOAT_EQ(t.uvs4[0], 16 / 32.0f);
  EXPECT_FLOAT_EQ(t.uvs4[1], 4 / 16.0f);
  EXPECT_FLOAT_EQ(t.uvs4[4], 21 / 32.0f);
  EXPECT_FLOAT_EQ(t.uvs4[5], 0);
  GR_Texture_Free(page);
}

TEST_F(SkeletonBuiltins, BoneDataAndStateThroughMaps) {
  CInstance* person = Make(AddSkeleton());
  const int32_t root = NewMap(), arm = NewMap(), change = NewMap();
  EXPECT_EQ(Call(person, "skeleton_bone_data_get", {"root", root}).Real(), 1);
  EXPECT_EQ(MapText(root, "parent"), "(absent)");
  EXPECT_EQ(Call(person, "skeleton_bone_data_get", {"arm", arm}).Real(), 1);
  EXPECT_EQ(MapReal(arm, "length"), 10);
  EXPECT_EQ(MapReal(arm, "x"), 10);
  EXPECT_EQ(MapReal(arm, "angle"), 90);
  EXPECT_EQ(MapReal(arm, "xscale"), 1);
  EXPECT_EQ(MapText(arm, "parent"), "root");
  EXPECT_EQ(Call(person, "skeleton_bone_data_get", {"leg", arm}).Real(), 0);
  EXPECT_EQ(Call(person, "skeleton_bone_data_get", {"arm", 9999}).Real(), 0);

  // Setting takes only the keys the map holds.
  DS_Map_AddReal(change, "x", 20);
  EXPECT_EQ(Call(person, "skeleton_bone_data_set", {"arm", change}).Real(), 1);
  EXPECT_FLOAT_EQ(person->skeleton->data->bones[1].x, 20);
  EXPECT_FLOAT_EQ(person->skeleton->data->bones[1].rotation, 90);

  // The current state after posing at (100, 100) at frame 0: the arm sits 20 along the root, turned 90
  // degrees.
  int32_t l, t, r, b;
  person->skeleton->GetBoundingBox(&l, &t, &r, &b, 0, 100, 100, 1, 1, 0);
  const int32_t state = NewMap();
  EXPECT_EQ(Call(person, "skeleton_bone_state_get", {"arm", state}).Real(), 1);
  EXPECT_NEAR(MapReal(state, "x"), 20, 1e-3);
  EXPECT_NEAR(MapReal(state, "worldX"), 120, 1e-3);
  EXPECT_NEAR(MapReal(state, "worldY"), 100, 1e-3);
  EXPECT_NEAR(MapReal(state, "angle"), 90, 1e-3);
  EXPECT_NEAR(MapReal(state, "worldScaleX"), 1, 1e-3);
  EXPECT_EQ(MapText(state, "parent"), "root");
  const int32_t move = NewMap();
  DS_Map_AddReal(move, "y", 7);
  EXPECT_EQ(Call(person, "skeleton_bone_state_set", {"arm", move}).Real(), 1);
  EXPECT_FLOAT_EQ(person->skeleton->skeleton.bones[1].y, 7);
  EXPECT_FLOAT_EQ(person->skeleton->skeleton.bones[1].x, 20);
  // The first bone is set and read like any other; a bone the skeleton lacks, or a map that does not
  // exist, is refused by each of the four and leaves the map as it was.
  const int32_t rootChange = NewMap(), rootState = NewMap(), untouched = NewMap();
  DS_Map_AddReal(rootChange, "y", 3);
  EXPECT_EQ(Call(person, "skeleton_bone_data_set", {"root", rootChange}).Real(), 1);
  EXPECT_FLOAT_EQ(person->skeleton->data->bones[0].y, 3);
  EXPECT_EQ(Call(person, "skeleton_bone_state_set", {"root", rootChange}).Real(), 1);
  EXPECT_FLOAT_EQ(person->skeleton->skeleton.bones[0].y, 3);
  EXPECT_EQ(Call(person, "skeleton_bone_state_get", {"root", rootState}).Real(), 1);
  EXPECT_NEAR(MapReal(rootState, "y"), 3, 1e-3);
  for (const char* name : {"skeleton_bone_data_get", "skeleton_bone_data_set", "skeleton_bone_state_get",
                           "skeleton_bone_state_set"}) {
    EXPECT_EQ(Call(person, name, {"leg", untouched}).Real(), 0) << name;
    EXPECT_EQ(Call(person, name, {"arm", 9999}).Real(), 0) << name;
    EXPECT_EQ(DS_Map_Get(untouched)->GetSize(), 0) << name;
  }
  for (int32_t m : {root, arm, change, state, move, rootChange, rootState, untouched}) DS_Map_Destroy(m);
}

TEST_F(SkeletonBuiltins, ListBuiltinsAndTheirErrors) {
  RunErrorCapture errors;
  const int sprite = AddSkeleton();
  const int32_t list = int32_t(CallBuiltin("ds_list_create", {}).Real());
  EXPECT_EQ(CallBuiltin("skeleton_animation_list", {sprite, list}).Real(), -1);
  EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"swing", "lift", "ease"}));
  CallBuiltin("ds_list_clear", {list});
  CallBuiltin("skeleton_skin_list", {sprite, list});
  EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"default", "red"}));
  CallBuiltin("ds_list_clear", {list});
  CallBuiltin("skeleton_slot_data", {sprite, list});
  CDS_List* l = static_cast<CDS_List*>(DSTable_Lookup(DSTable_Of(DS_TYPE_LIST), list));
  ASSERT_EQ(l->GetSize(), 2);
  TestValue first;
  ScriptValue_Assign(first.get(), l->GetItem(0));
  const int32_t hand = int32_t(first.Real());
  EXPECT_EQ(MapText(hand, "name"), "hand");
  EXPECT_EQ(MapText(hand, "bone"), "arm");
  EXPECT_EQ(MapText(hand, "attachment"), "box");
  EXPECT_TRUE(errors.Empty());

  const int plain = AddBitmap();
  const struct {
    const char* name;
    int sprite;
    int32_t list;
    const char* message;
  } failures[] = {
      {"skeleton_animation_list", plain, list, "skeleton_animation_list: Sprite is not a Skeleton"},
      {"skeleton_skin_list", 999, list, "skeleton_skin_list: Sprite is not a Skeleton"},
      {"skeleton_slot_data", plain, list, "skeleton_slot_map: Sprite is not a Skeleton"},
      {"skeleton_animation_list", sprite, -1, "Data structure with index does not exist."},
      {"skeleton_skin_list", sprite, 4096, "Data structure with index does not exist."},
  };
  for (const auto& f : failures) {
    errors.Clear();
    EXPECT_EQ(CallBuiltin(f.name, {f.sprite, f.list}).Real(), -1) << f.name;
    EXPECT_EQ(errors.Last(), f.message) << f.name;
  }
  // The slots' maps are the script's to destroy, as is the list.
  for (int i = 0; i < l->GetSize(); ++i) {
    TestValue slot;
    ScriptValue_Assign(slot.get(), l->GetItem(i));
    CallBuiltin("ds_map_destroy", {slot});
  }
  // A destroyed list is an empty slot of the table.
  CallBuiltin("ds_list_destroy", {list});
  errors.Clear();
  CallBuiltin("skeleton_slot_data", {sprite, list});
  EXPECT_EQ(errors.Last(), "Data structure with index does not exist.");
}

TEST_F(SkeletonBuiltins, DrawSkeletonBuiltinsDrawThroughTheBatch) {
  const int sprite = AddSkeleton();
  device_.ClearCalls();
  // "lift" at frame 0 shows the 4 × 2 box: two triangles. A missing or plain sprite draws nothing.
  EXPECT_EQ(CallBuiltin("draw_skeleton", {sprite, "lift", "", 0, 50, 50, 1, 1, 0, 0xFFFFFF, 1}).Real(), -1);
  EXPECT_EQ(CallBuiltin("draw_skeleton", {AddBitmap(), "lift", "", 0, 50, 50, 1, 1, 0, 0xFFFFFF, 1}).Real(), -1);
  EXPECT_EQ(CallBuiltin("draw_skeleton_time", {999, "", "", 0.5, 50, 50, 1, 1, 0, 0xFFFFFF, 1}).Real(), -1);
  GraphicsFlush();
  auto draws = device_.Find("DrawUser");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->args[3], 6);
  // "lift" lies along x: the box is 4 × 16 / 20 wide on its trimmed region; 1.5 s in, the hand shows the
  // 2-wide ball.
  auto width = [](const RecordedCall* c) {
    float lo = 1e9f, hi = -1e9f;
    for (size_t at = 0; at + 24 <= c->data.size(); at += 24) {
      float x;
      std::memcpy(&x, c->data.data() + at, 4);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    return hi - lo;
  };
  EXPECT_NEAR(width(draws[0]), 3.2f, 1e-3);
  device_.ClearCalls();
  CallBuiltin("draw_skeleton_time", {sprite, "lift", "", 1.5, 50, 50, 1, 1, 0, 0xFFFFFF, 1});
  GraphicsFlush();
  draws = device_.Find("DrawUser");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_NEAR(width(draws[0]), 2.0f, 1e-3);

  // The collision shapes: the box's four sides and the polygon's four edges, each drawn as one line is.
  device_.ClearCalls();
  GR_Draw_Line(0, 0, 10, 10);
  GraphicsFlush();
  int perLine = 0;
  for (const RecordedCall* c : device_.Find("DrawUser")) perLine += int(c->args[3]);
  ASSERT_GT(perLine, 0);
  device_.ClearCalls();
  CallBuiltin("draw_skeleton_collision", {sprite, "swing", 0, 100, 100, 1, 1, 0, 0xFFFFFF});
  GraphicsFlush();
  int vertices = 0;
  for (const RecordedCall* c : device_.Find("DrawUser")) vertices += int(c->args[3]);
  EXPECT_EQ(vertices, 8 * perLine);
}

// The collision shapes are drawn in the pose the named animation gives at the frame asked: in the
// first animation (which an instance plays unless told), their lines' extent keeps to the box the
// instance collides by at that frame; another animation, asked by name, draws its own pose.
TEST_F(SkeletonBuiltins, CollisionShapesAreDrawnInTheAnimationsPoseAtTheFrame) {
  const int sprite = AddSkeleton();
  CInstance* person = Make(sprite);
  const int32_t list = int32_t(CallBuiltin("ds_list_create", {}).Real());
  CallBuiltin("skeleton_animation_list", {sprite, list});
  const std::vector<std::string> animations = ListTexts(list);
  CallBuiltin("ds_list_destroy", {list});
  ASSERT_GE(animations.size(), 2u);
  const auto extent = [&](const std::string& animation, int frame) {
    device_.ClearCalls();
    CallBuiltin("draw_skeleton_collision", {sprite, animation, frame, 100, 100, 1, 1, 0, 0xFFFFFF});
    GraphicsFlush();
    std::array<float, 4> e = {1e9f, 1e9f, -1e9f, -1e9f};
    for (const RecordedCall* c : device_.Find("DrawUser"))
      for (size_t at = 0; at + 8 <= c->data.size(); at += size_t(c->args[2])) {
        float p[2];
        std::memcpy(p, c->data.data() + at, sizeof p);
        e[0] = std::min(e[0], p[0]), e[1] = std::min(e[1], p[1]), e[2] = std::max(e[2], p[0]), e[3] = std::max(e[3], p[1]);
      }
    return e;
  };
  std::array<float, 4> first{};
  for (const int frame : {0, 15, 30, 45}) {
    SCOPED_TRACE(frame);
    person->image_index = float(frame);
    person->bbox_dirty = 1;
    Compute_BoundingBox(person, false);
    const std::array<float, 4> e = extent(animations[0], frame);
    // Lines a pixel wide around the box: each side of their extent a like way from the box's.
    const std::array<float, 4> sides = {e[0] - float(person->bbox_left), e[1] - float(person->bbox_top),
                                        e[2] - float(person->bbox_right), e[3] - float(person->bbox_bottom)};
    if (frame == 0) first = sides;
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(sides[k], first[k], 0.5f) << "side " << k;
      EXPECT_LE(std::abs(sides[k]), 2.0f) << "side " << k;
    }
  }
  const std::array<float, 4> firstPose = extent(animations[0], 15);
  for (size_t a = 1; a < animations.size(); ++a) EXPECT_NE(extent(animations[a], 15), firstPose) << animations[a];
  EXPECT_EQ(extent(animations[0], 15), firstPose) << "each drawing poses afresh";
}

TEST_F(SkeletonBuiltins, InstancesCollideByTheBoundingPolygons) {
  CInstance* person = Make(AddSkeleton());
  // Frames per loop of the 2-second "swing" at 30 frames a second.
  EXPECT_EQ(person->GetImageNumber(), 60);
  Compute_BoundingBox(person, false);
  EXPECT_EQ(person->bbox_left, 109);
  EXPECT_EQ(person->bbox_top, 90);
  EXPECT_EQ(person->bbox_right, 111);
  EXPECT_EQ(person->bbox_bottom, 100);
  EXPECT_EQ(person->precise, 1);
  EXPECT_TRUE(Instance_CollisionPoint(person, 110.5f, 95, true));
  EXPECT_FALSE(Instance_CollisionPoint(person, 105, 95, true));
  EXPECT_TRUE(Instance_CollisionLine(person, 100, 95, 120, 95, true));
  EXPECT_FALSE(Instance_CollisionLine(person, 100, 80, 120, 85, true));
  EXPECT_TRUE(Instance_CollisionRectangle(person, 105, 92, 115, 98, true));

  // Another skeleton turned a quarter: its arm lies across this one's, x 105..115 at y 94..96.
  CInstance* other = Make(person->sprite_index, 115, 105);
  other->image_angle = 90;
  EXPECT_TRUE(Collision_Instance(person, other, true));
  other->x = 300;
  other->bbox_dirty = 1;
  EXPECT_FALSE(Collision_Instance(person, other, true));
  // The turned arm over this one's lower end, then over its upper end: each time only one of the
  // arm's long edges crosses this polygon, so every edge of the other polygon is looked at.
  for (const float y : {110.0f, 100.0f}) {
    other->x = 115, other->y = y;
    other->bbox_dirty = 1;
    EXPECT_TRUE(Collision_Instance(person, other, true)) << y;
  }

  // A plain sprite's solid frame over the polygon.
  CInstance* block = Make(AddBitmap(), 109, 94);
  EXPECT_TRUE(Collision_Instance(block, person, true));
  block->x = 130;
  block->bbox_dirty = 1;
  EXPECT_FALSE(Collision_Instance(block, person, true));
}

// An ellipse meets the polygons only where a point inside the ellipse, not merely inside its bounding
// rectangle, lies in one.
TEST_F(SkeletonBuiltins, EllipsesCollideByTheirInsideNotTheirRectangle) {
  CInstance* person = Make(AddSkeleton());
  Compute_BoundingBox(person, false);
  ASSERT_EQ(person->bbox_left, 109);
  ASSERT_EQ(person->bbox_top, 90);
  struct Row {
    float l, t, r, b;
    bool rectangle, ellipse;
  } rows[] = {
      {100, 85, 120, 105, true, true},
      // The rectangle's lower right corner reaches the arm's top; the ellipse's curve stays clear of it.
      {103, 80, 111, 91, true, false},
      // The same corner, the ellipse stretched down to reach it.
      {103, 80, 111, 101, true, true},
      // Left of the arm, within the instance's box but outside the polygon.
      {100, 94, 108, 96, false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Instance_CollisionRectangle(person, r.l, r.t, r.r, r.b, true), r.rectangle) << r.l << "," << r.t;
    EXPECT_EQ(Instance_CollisionEllipse(person, r.l, r.t, r.r, r.b, true), r.ellipse) << r.l << "," << r.t;
  }
}

TEST_F(SkeletonBuiltins, APoseIsReplacedWithTheSpriteAndFreedWithTheInstance) {
  const int sprite = AddSkeleton();
  CInstance* person = Make(sprite);
  ASSERT_NE(person->skeleton, nullptr);
  Call(person, "skeleton_animation_set", {"lift"});
  person->SetSpriteIndex(AddBitmap());
  EXPECT_EQ(person->skeleton, nullptr);
  person->SetSpriteIndex(sprite);
  ASSERT_NE(person->skeleton, nullptr);
  EXPECT_EQ(person->skeleton->GetAnimationName(0), "swing");
  // Deleting the sprite first leaves the pose's data alive until the instance goes.
  SpriteTable_Delete(sprite);
  EXPECT_EQ(person->skeleton->GetAnimationName(0), "swing");
}

}  // namespace skeleton_builtins_test
