#include "person_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "sprite/sprite.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/skeletons.h"
#include "value/value_convert.h"

using namespace game;

namespace {

PersonTest* g_PersonTest = nullptr;

// Texts kept scrambled, as the container keeps them, for as long as the program runs: the sprite
// table points into them.
struct StoredSkeleton {
  std::vector<uint8_t> json, atlas;
};

std::vector<uint8_t> PersonScrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  SpriteSkeleton_Scramble(bytes.data(), bytes.size());
  return bytes;
}

// Taken when the program starts: the game host later works in its own save area, and a build
// may name this file relative to where the program was started.
const std::string g_PersonManifestFolder = [] {
  std::string here = __FILE__;
  return std::filesystem::absolute(here.substr(0, here.rfind("/tests/")) + "/assets/manifest").string();
}();

std::string PersonManifestFolder() { return g_PersonManifestFolder; }

const manifest::Manifest& PersonManifest() {
  static manifest::Manifest m = [] {
    manifest::Manifest out;
    std::string error;
    if (!manifest::Load(PersonManifestFolder(), &out, &error)) ADD_FAILURE() << error;
    return out;
  }();
  return m;
}

// The game's skeleton of a sprite, without its page: the tests read poses, not pixels.
const StoredSkeleton& GameSkeleton(const char* name) {
  static std::map<std::string, StoredSkeleton> built;
  auto it = built.find(name);
  if (it == built.end()) {
    const manifest::Manifest& m = PersonManifest();
    const int32_t i = m.SpriteIndex(name);
    StoredSkeleton s;
    if (i >= 0) {
      packgame::SkeletonAsset asset = packgame::BuildSkeleton(m.sprites[size_t(i)]);
      s.json = PersonScrambled(asset.json);
      s.atlas = PersonScrambled(asset.atlas);
    }
    it = built.emplace(name, std::move(s)).first;
  }
  return it->second;
}

// One bone turning through animations of exact frame counts at 60 frames a second.
const StoredSkeleton& FramesSkeleton() {
  static const StoredSkeleton s = [] {
    std::string animations;
    for (int frames : {10, 25, 31, 40}) {
      if (!animations.empty()) animations += ", ";
      animations += "\"F" + std::to_string(frames) + "\": {\"bones\": {\"root\": {\"rotate\": [{\"time\": 0, " +
                    "\"angle\": 0}, {\"time\": " + std::to_string(frames / 60.0) + ", \"angle\": 30}]}}}";
    }
    const std::string json = "{\"bones\": [{\"name\": \"root\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"root\", "
                             "\"attachment\": \"r\"}], \"skins\": {\"default\": {\"s\": {\"r\": {\"width\": 8, "
                             "\"height\": 8}}}}, \"animations\": {" +
                             animations + "}}";
    return StoredSkeleton{PersonScrambled(json), PersonScrambled("page.png\nsize: 16,16\nr\n  xy: 0, 0\n  size: 16, 16\n")};
  }();
  return s;
}

void FillSkeletonSprite(int32_t index, const StoredSkeleton& stored, int32_t width, int32_t height, int32_t originX,
                        int32_t originY) {
  CSprite* s = SpriteTable_Get(index);
  s->kind = SPRITE_KIND_SKELETON;
  s->frameCount = 1;
  s->width = width, s->height = height, s->originX = originX, s->originY = originY;
  s->bboxLeft = 0, s->bboxTop = 0, s->bboxRight = width - 1, s->bboxBottom = height - 1;
  s->skeleton.json = reinterpret_cast<const char*>(stored.json.data());
  s->skeleton.jsonLength = uint32_t(stored.json.size());
  s->skeleton.atlas = reinterpret_cast<const char*>(stored.atlas.data());
  s->skeleton.atlasLength = uint32_t(stored.atlas.size());
}

void PersonDrawSelf(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  ScriptValue_SetReal(r, 0);
  if (!g_PersonTest || !self) return;
  g_PersonTest->drawn.push_back({self->id, self->sprite_index, self->image_index, self->x, self->y, self->image_angle,
                                 self->image_alpha});
}

}  // namespace

PersonTest::PersonTest() {
  g_PersonTest = this;
  savedSpeed_ = g_SkeletonGameSpeed;
  g_SkeletonGameSpeed = [] { return 60.0f; };
  // A fresh table with the sprites' instance services installed: an instance's pose follows its
  // sprite and its frame count comes from its skeleton only through them.
  SpriteTable_Init();
  while (SpriteTable_Count() <= sTorsoSpine) madeSprites_.push_back(Sprite_CreateEmpty());
  FillSkeletonSprite(sTorsoSpine, GameSkeleton("sTorsoSpine"), 256, 172, 127, 85);
  FillSkeletonSprite(sLegsSpine, GameSkeleton("sLegsSpine"), 246, 357, 122, 177);
  framesSprite_ = Sprite_CreateEmpty();
  otherFramesSprite_ = Sprite_CreateEmpty();
  madeSprites_.push_back(framesSprite_);
  madeSprites_.push_back(otherFramesSprite_);
  FillSkeletonSprite(framesSprite_, FramesSkeleton(), 16, 16, 8, 8);
  FillSkeletonSprite(otherFramesSprite_, FramesSkeleton(), 16, 16, 8, 8);
  const int32_t drawSelf = BuiltinTable_Find("draw_self");
  if (drawSelf >= 0) {
    savedDrawSelf_ = reinterpret_cast<void*>(BuiltinTable_Entry(drawSelf)->body);
    BuiltinTable_ReplaceBody("draw_self", PersonDrawSelf);
  }
}

PersonTest::~PersonTest() {
  if (savedDrawSelf_) BuiltinTable_ReplaceBody("draw_self", reinterpret_cast<BuiltinFunction>(savedDrawSelf_));
  // Poses keep their skeleton data alive; the table forgets the sprites this test made.
  SpriteTable_Shutdown();
  g_SkeletonGameSpeed = savedSpeed_;
  g_PersonTest = nullptr;
}

CInstance* PersonTest::NewPerson(int32_t objectIndex, double x, double y) { return Spawn(objectIndex, x, y); }

CInstance* PersonTest::DressedPerson(int32_t objectIndex, const char* skin, const char* head) {
  CInstance* person = NewPerson(objectIndex ? objectIndex : oPerson, 400, 300);
  Run(qsl_Script_InitialiseSpineAnimation, {skin, head}, person);
  return person;
}

CInstance* PersonTest::Lookup(const Value& id) {
  if (!id.IsNumber()) return nullptr;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return in && !in->marked ? in : nullptr;
}

std::string PersonTest::Animation(CInstance* in) {
  CSpinePose* pose = in ? Instance_GetSkeleton(in) : nullptr;
  return pose ? pose->GetAnimationName(0) : "(no skeleton)";
}
std::string PersonTest::Animation(const Value& id) { return Animation(Lookup(id)); }

std::string PersonTest::SkinOf(const Value& id) {
  CInstance* in = Lookup(id);
  CSpinePose* pose = in ? Instance_GetSkeleton(in) : nullptr;
  return pose ? pose->GetSkinName() : "(no skeleton)";
}

std::string PersonTest::AttachmentOf(const Value& id, const char* slot) {
  CInstance* in = Lookup(id);
  CSpinePose* pose = in ? Instance_GetSkeleton(in) : nullptr;
  return pose ? pose->GetAttachmentName(slot) : "(no skeleton)";
}

void PersonTest::LoadGameSkeleton(const char* name) {
  const manifest::Manifest& m = PersonManifest();
  const int32_t index = m.SpriteIndex(name);
  ASSERT_GE(index, 0) << name;
  const manifest::Sprite& sprite = m.sprites[size_t(index)];
  while (SpriteTable_Count() <= index) madeSprites_.push_back(Sprite_CreateEmpty());
  FillSkeletonSprite(index, GameSkeleton(name), sprite.width, sprite.height, sprite.originX, sprite.originY);
}

int PersonTest::ReportsContaining(const std::string& text) const {
  int n = 0;
  for (const std::string& line : Reports())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}
