// Sprites written in the versioned form (frame count -1, then a version and a kind): a bitmap of
// either format generation, a skeleton whose three blocks the record points into, and the kinds
// the loader refuses. Every field the load sets is read back, each block by its own bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/container_fixture.h"
#include "gamedata/container_view.h"
#include "gamedata/game_data.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "sprite/sprite_vector.h"

using container::GameDataDesc;
using container::SpriteDesc;
using testdata::LoadedContainer;
using testdata::MinimalGame;

namespace {

SpriteDesc PlainFields(const char* name) {
  SpriteDesc s;
  s.name = name;
  s.width = 12, s.height = 7;
  s.bboxLeft = 1, s.bboxRight = 10, s.bboxBottom = 6, s.bboxTop = 2;
  s.transparent = false, s.smooth = true, s.preload = false;
  s.bboxMode = 2, s.precise = true;
  s.originX = 3, s.originY = 4;
  s.versioned = true;
  return s;
}

GameDataDesc WithPages(int majorVersion) {
  GameDataDesc d = MinimalGame();
  d.header.majorVersion = majorVersion;
  d.pages = {{0, container::ColourPng(32, 16, 0x3060C0FF)}};
  d.pageEntries = {{0, 0, 12, 7, 0, 0, 12, 7, 12, 7, 0}, {12, 0, 12, 7, 0, 0, 12, 7, 12, 7, 0}};
  return d;
}

void ExpectPlainFields(const CSprite* s) {
  EXPECT_EQ(12, s->width);
  EXPECT_EQ(7, s->height);
  EXPECT_EQ(1, s->bboxLeft);
  EXPECT_EQ(10, s->bboxRight);
  EXPECT_EQ(6, s->bboxBottom);
  EXPECT_EQ(2, s->bboxTop);
  EXPECT_FALSE(s->transparent);
  EXPECT_TRUE(s->smooth);
  EXPECT_FALSE(s->preload);
  EXPECT_EQ(2, s->bboxMode);
  EXPECT_TRUE(s->precise);
  EXPECT_EQ(3, s->originX);
  EXPECT_EQ(4, s->originY);
}

TEST(VersionedSprite, ANewFormatBitmapKeepsItsSpeedAndFrames) {
  GameDataDesc d = WithPages(2);
  SpriteDesc s = PlainFields("sTwoFrames");
  s.playbackSpeed = 12.5f;
  s.frames = {1, 0, -1};
  d.sprites = {s};
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  const CSprite* got = SpriteTable_Get(0);
  ASSERT_NE(nullptr, got);
  ExpectPlainFields(got);
  EXPECT_EQ(SPRITE_KIND_BITMAP, got->kind);
  EXPECT_FLOAT_EQ(12.5f, got->playbackSpeed);
  EXPECT_FALSE(got->dataDefinedVector);
  ASSERT_EQ(3, got->frameCount);
  ASSERT_NE(nullptr, got->GetTexturePageEntry(0));
  ASSERT_NE(nullptr, got->GetTexturePageEntry(1));
  EXPECT_EQ(12, got->GetTexturePageEntry(0)->sourceX);
  EXPECT_EQ(0, got->GetTexturePageEntry(1)->sourceX);
  EXPECT_EQ(nullptr, got->GetTexturePageEntry(2));
  EXPECT_EQ(10, got->cullRadius);  // ceil(sqrt(9 * 9 + 4 * 4)) from the far corner
}

// The older generation writes neither a speed nor a frame count after the kind: the sprite has
// the usual speed and no frames.
TEST(VersionedSprite, AnOldFormatBitmapHasTheUsualSpeedAndNoFrames) {
  GameDataDesc d = WithPages(1);
  SpriteDesc s = PlainFields("sOld");
  s.playbackSpeed = 99.0f;  // not written in this generation
  d.sprites = {s};
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  const CSprite* got = SpriteTable_Get(0);
  ASSERT_NE(nullptr, got);
  ExpectPlainFields(got);
  EXPECT_EQ(SPRITE_KIND_BITMAP, got->kind);
  EXPECT_FLOAT_EQ(30.0f, got->playbackSpeed);
  EXPECT_EQ(0, got->frameCount);
}

// Each block of a skeleton sprite is its own length, so a record pointing one byte off any of
// them reads another block's bytes.
// Vector data of one 10 × 15 pixel square (200 × 300 twentieths), one frame showing it; `maskWords`
// run-length masks of 4 × 2 when given. `itemCount` is the data's first count (-1 damages it).
std::vector<uint8_t> VectorSquare(bool withMask, int32_t itemCount = 1) {
  std::vector<uint8_t> b;
  auto word = [&](int32_t v) {
    uint8_t w[4];
    std::memcpy(w, &v, 4);
    b.insert(b.end(), w, w + 4);
  };
  auto real = [&](float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    word(v);
  };
  word(0);  // no JPEG tables: the oldest version
  word(itemCount);
  for (int32_t v : {1, 7, 0, 0, 0, 0, 1, 1, 0, 1, 1}) word(v);  // a shape, one solid fill, one mesh
  b.insert(b.end(), {200, 0, 0, 255});
  for (int32_t v : {0, 0, -1, 4, 0, 2, 0, 0}) word(v);
  for (float f : {0.0f, 0.0f, 200.0f, 0.0f, 200.0f, 300.0f, 0.0f, 300.0f}) real(f);
  for (int32_t v : {0, 1, 2, 0, 2, 3}) word(v);
  word(0);
  word(1);
  for (float f : {0.0f, 200.0f, 0.0f, 300.0f}) real(f);
  word(withMask ? 1 : 0);
  word(4);
  word(2);
  word(1);
  for (float f : {0.0f, 200.0f, 0.0f, 300.0f}) real(f);
  for (int32_t v : {1, 0, 1, 0, 256, 256, 256, 256, 0, 0, 0, 0}) word(v);
  for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) real(f);
  for (int32_t v : {0, 0, 0}) word(v);
  if (withMask) {
    word(2);
    b.insert(b.end(), {0x85, 0x01, 0, 0});  // six solid pixels, then two empty
  }
  return b;
}

// A vector sprite of the game data: the data after the kind (and a skipped word) is read with the
// entry's origin. A precise entry takes the data's box and the masks' size; one that is not keeps its
// entry's box. Damaged data leaves a sprite that draws nothing.
TEST(VersionedSprite, AVectorSpriteReadsItsDataWithTheEntrysOrigin) {
  for (int major : {1, 2}) {
    GameDataDesc d = WithPages(major);
    SpriteDesc plain = PlainFields("sShape");
    plain.kind = SPRITE_KIND_VECTOR;
    plain.precise = false;
    plain.vectorData = VectorSquare(false);
    SpriteDesc precise = PlainFields("sMasked");
    precise.kind = SPRITE_KIND_VECTOR;
    precise.vectorData = VectorSquare(true);
    SpriteDesc damaged = PlainFields("sDamaged");
    damaged.kind = SPRITE_KIND_VECTOR;
    damaged.vectorData = VectorSquare(false, -1);
    d.sprites = {plain, precise, damaged};
    LoadedContainer loaded;
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();

    const CSprite* a = SpriteTable_Get(0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(SPRITE_KIND_VECTOR, a->kind) << major;
    EXPECT_TRUE(a->dataDefinedVector);
    EXPECT_EQ(1, a->frameCount);
    EXPECT_EQ(10, a->width);
    EXPECT_EQ(15, a->height);
    EXPECT_FALSE(a->precise);
    EXPECT_EQ(1, a->bboxLeft) << "the entry's own box";
    EXPECT_EQ(10, a->bboxRight);
    EXPECT_EQ(3, a->originX);
    EXPECT_EQ(2, a->bboxMode) << "game data keeps its mode";
    ASSERT_NE(nullptr, a->vector);
    EXPECT_EQ(7, a->vector->items.at(0).id);
    // The data is read where it lies: the offset points at its first word.
    const std::vector<uint8_t> bytes = loaded.Bytes();
    ASSERT_LT(a->vectorData + plain.vectorData.size(), bytes.size() + 1);
    EXPECT_EQ(0, std::memcmp(bytes.data() + a->vectorData, plain.vectorData.data(), plain.vectorData.size()));

    const CSprite* m = SpriteTable_Get(1);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(SPRITE_KIND_VECTOR, m->kind);
    EXPECT_TRUE(m->precise);
    EXPECT_EQ(4, m->width) << "the masks' size";
    EXPECT_EQ(2, m->height);
    EXPECT_EQ(0, m->bboxLeft) << "the data's box";
    EXPECT_EQ(10, m->bboxRight);
    EXPECT_EQ(15, m->bboxBottom);
    EXPECT_EQ(3, m->originX);
    EXPECT_EQ(4, m->originY);
    ASSERT_NE(nullptr, m->GetMask(0));
    EXPECT_EQ(1, m->GetMask(0)[5]);
    EXPECT_EQ(0, m->GetMask(0)[6]);

    const CSprite* bad = SpriteTable_Get(2);
    ASSERT_NE(nullptr, bad);
    EXPECT_EQ(SPRITE_KIND_VECTOR, bad->kind);
    EXPECT_EQ(0, bad->frameCount) << "nothing to draw";
  }
}

TEST(VersionedSprite, ASkeletonPointsAtEachOfItsThreeBlocks) {
  for (int major : {1, 2}) {
    GameDataDesc d = WithPages(major);
    SpriteDesc s = PlainFields("sBones");
    s.kind = SPRITE_KIND_SKELETON;
    s.playbackSpeed = 7.25f;
    s.skeletonJson = "{\"skeleton\":{}}";
    s.skeletonAtlas = "atlas page\nsize: 4,2\n";
    s.skeletonTexture = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07};
    s.skeletonTextureWidth = 4, s.skeletonTextureHeight = 2;
    d.sprites = {s};
    LoadedContainer loaded;
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
    const CSprite* got = SpriteTable_Get(0);
    ASSERT_NE(nullptr, got);
    ExpectPlainFields(got);
    EXPECT_EQ(SPRITE_KIND_SKELETON, got->kind) << major;
    EXPECT_FLOAT_EQ(major >= 2 ? 7.25f : 30.0f, got->playbackSpeed) << major;
    EXPECT_EQ(SPRITE_SKELETON_FRAMES, got->frameCount);
    const SpriteSkeletonData& k = got->skeleton;
    ASSERT_EQ(s.skeletonJson.size(), k.jsonLength);
    ASSERT_EQ(s.skeletonAtlas.size(), k.atlasLength);
    ASSERT_EQ(s.skeletonTexture.size(), k.textureLength);
    EXPECT_EQ(4, k.textureWidth);
    EXPECT_EQ(2, k.textureHeight);
    ASSERT_NE(nullptr, k.json);
    ASSERT_NE(nullptr, k.atlas);
    ASSERT_NE(nullptr, k.texture);
    EXPECT_EQ(s.skeletonJson, std::string(k.json, k.jsonLength)) << major;
    EXPECT_EQ(s.skeletonAtlas, std::string(k.atlas, k.atlasLength)) << major;
    EXPECT_EQ(s.skeletonTexture, std::vector<uint8_t>(k.texture, k.texture + k.textureLength)) << major;
  }
}

// The skeleton's stated lengths are checked against what the file holds: one byte past the end
// of it fails the load with its reason; the file's own lengths load.
TEST(VersionedSprite, ASkeletonWhoseBlocksRunPastTheFileFails) {
  GameDataDesc d = WithPages(2);
  SpriteDesc s = PlainFields("sBones");
  s.kind = SPRITE_KIND_SKELETON;
  s.skeletonJson = "{}";
  s.skeletonAtlas = "a";
  s.skeletonTexture = {1, 2, 3};
  d.sprites = {s};
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  const std::vector<uint8_t> good = loaded.Bytes();
  const uint32_t list = loaded.Written().payloadOffsets.at("SPRT");
  const uint32_t entry = ReadU32At(good.data() + list + 4);
  // Entry: 14 words of fields, -1, version, kind, speed, then the skeleton's version and lengths.
  const uint32_t lengths = entry + 72 + 4;
  ASSERT_EQ(2u, ReadU32At(good.data() + lengths));
  const uint32_t after = static_cast<uint32_t>(good.size()) - (lengths + 20);  // bytes from the first block on
  for (int field = 0; field < 3; ++field) {
    const uint32_t at = lengths + 4 * field;
    const uint32_t fits = ReadU32At(good.data() + at) + (after - 6);  // the three blocks end at the file's end
    std::vector<uint8_t> bytes = good;
    WriteU32At(bytes.data() + at, fits);
    {
      LoadedContainer exactly;
      EXPECT_TRUE(exactly.LoadBytes(bytes)) << field << ": " << GameData_LastError();
    }
    WriteU32At(bytes.data() + at, fits + 1);
    LoadedContainer again;
    EXPECT_FALSE(again.LoadBytes(bytes)) << field;
    EXPECT_NE(std::string::npos, std::string(GameData_LastError()).find("SPRT: skeleton data of sprite 0"))
        << field << ": " << GameData_LastError();
    EXPECT_EQ(0, SpriteTable_Count()) << field;
  }
}

TEST(VersionedSprite, AnUnknownKindIsRefusedWithItsFigure) {
  for (int kind : {3, -1}) {
    GameDataDesc d = WithPages(2);
    SpriteDesc s = PlainFields("sOdd");
    s.kind = kind;
    d.sprites = {s};
    LoadedContainer loaded;
    EXPECT_FALSE(loaded.Load(d)) << kind;
    EXPECT_NE(std::string::npos,
              std::string(GameData_LastError()).find("SPRT: sprite 0 has the unknown kind " + std::to_string(kind)))
        << GameData_LastError();
    EXPECT_EQ(0, SpriteTable_Count());
  }
}

}  // namespace
