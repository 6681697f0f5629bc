#include "person_fixture.h"

#include "game/support/person_skeletons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/startup/startup.h"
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

// The word lists the start sets, which a station's name is drawn from.
GAME_CODE_(PersonFixtureWordLists) {
  SetWordLists();
  return {};
}

namespace {

PersonTest* g_PersonTest = nullptr;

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

void PersonDrawSelf(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  ScriptValue_SetReal(r, 0);
  if (!g_PersonTest || !self) return;
  g_PersonTest->drawn.push_back({self->id, self->sprite_index, self->image_index, self->x, self->y, self->image_angle,
                                 self->image_alpha});
}

}  // namespace

PersonTest::PersonTest() {
  g_PersonTest = this;
  // As at the game's start, before any item is made: items take their text colour from these.
  Run(qsl_Script_SetUpColours);
  MakeStartControllers();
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

void PersonTest::MakeStartControllers() {
  // The room's middle, where the start makes its controllers (the galaxy's backdrop layers stand
  // there), set inline by the start from the room's size.
  Global(gv::CenterX) = std::round(Value(On(menu_->id, bv::room_width)).Real() / 2);
  Global(gv::CenterY) = std::round(Value(On(menu_->id, bv::room_height)).Real() / 2);
  // Set inline by the start: the extension of every saved character's file, and no conversation
  // open.
  Global(gv::SaveFileExtension) = ".dat";
  Global(gv::DialogData) = -1;
  Global(gv::DialogHistory) = -1;
  Global(gv::DialogName) = "";
  Global(gv::DialogHeader) = "";
  Run(PersonFixtureWordLists);
  // The galaxy controller as the start makes it, by its creation: a character's file is named
  // from its galaxy's folder.
  galaxy_ = Spawn(oGalaxy, Global(gv::CenterX).Real(), Global(gv::CenterY).Real());
  // The tips, whose progress a character's moves and seats count, and the time controller, whose
  // step count paces a character's timers, as the start makes them.
  tips_ = Spawn(oTips, Global(gv::CenterX).Real(), Global(gv::CenterY).Real());
  time_ = Spawn(oTime, Global(gv::CenterX).Real(), Global(gv::CenterY).Real());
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

int PersonTest::ToldContaining(const std::string& text) const {
  int n = 0;
  for (const std::string& line : host_.MainLines())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

int PersonTest::ReportsContaining(const std::string& text) const {
  int n = 0;
  for (const std::string& line : Reports())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}
