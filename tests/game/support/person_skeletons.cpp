#include "game/support/person_skeletons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>

#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "sprite/sprite.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/skeletons.h"

std::vector<uint8_t> PersonScrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  SpriteSkeleton_Scramble(bytes.data(), bytes.size());
  return bytes;
}

namespace {

// Taken when the program starts: the game host later works in its own save area, and a build
// may name this file relative to where the program was started.
const std::string g_PersonManifestFolder = [] {
  std::string here = __FILE__;
  return std::filesystem::absolute(here.substr(0, here.rfind("/tests/")) + "/assets/manifest").string();
}();

std::string PersonManifestFolder() { return g_PersonManifestFolder; }

}  // namespace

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


void InstallPersonSkeletons() {
  using game::sLegsSpine;
  using game::sTorsoSpine;
  // Poses follow their sprites only through the skeleton services of instances.
  // A sprite an earlier test of the process deleted (the decoration fuzzer's session forgets the
  // sprites it loaded) leaves a hole at its index that no new sprite fills: the table starts afresh.
  const int32_t highest = std::max<int32_t>(sTorsoSpine, sLegsSpine);
  bool hole = false;
  for (int32_t i = 0; i < std::min<int32_t>(SpriteTable_Count(), highest + 1); ++i) hole = hole || !SpriteTable_Exists(i);
  if (hole) SpriteTable_Init();
  SkeletonInstance_InstallServices();
  while (SpriteTable_Count() <= highest) Sprite_CreateEmpty();
  FillSkeletonSprite(sTorsoSpine, GameSkeleton("sTorsoSpine"), 256, 172, 127, 85);
  FillSkeletonSprite(sLegsSpine, GameSkeleton("sLegsSpine"), 246, 357, 122, 177);
}

void InstallPeopleNames() {
  using namespace game;
  const char* const forenames[] = {"Ada", "Bram", "Cora"};
  const char* const surnames[] = {"Okafor", "Lindqvist", "Moreau"};
  for (int i = 0; i < 3; ++i) {
    Global(gv::Forenames)[Value(i)] = forenames[i];
    Global(gv::Surnames)[Value(i)] = surnames[i];
  }
  Global(gv::ForenameCount) = 3;
  Global(gv::SurnameCount) = 3;
}
