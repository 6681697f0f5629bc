// The sprite record, its masks and bounding box, and the sprite name hash.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "sprite/sprite.h"
#include "sprite/sprite_name_hash.h"

namespace {

TEST(Sprite, CullingRadiusReachesTheFarthestCorner) {
  struct Case {
    int w, h, ox, oy, radius;
  };
  for (Case c : {Case{10, 10, 5, 5, 8}, Case{10, 10, 0, 0, 15}, Case{3, 4, 0, 0, 5}, Case{1, 1, -10, 0, 12}}) {
    CSprite s;
    s.width = c.w;
    s.height = c.h;
    s.originX = c.ox;
    s.originY = c.oy;
    // The radius is the distance from the origin to the farthest corner, rounded up. A 10 by 10
    // sprite with its origin in a corner gives sqrt(200) = 14.1, so 15; 3 by 4 gives exactly 5 and
    // is not raised. An origin 10 left of a 1 by 1 sprite is 11 from the far edge: sqrt(121 + 1) =
    // 11.05, so 12.
    s.ComputeCullingRadius();
    EXPECT_EQ(c.radius, s.cullRadius) << c.w << "x" << c.h << " @" << c.ox << "," << c.oy;
  }
}

TEST(Sprite, BoundingBoxModes) {
  CSprite s;
  s.width = 8;
  s.height = 6;
  s.SetBoundingBoxMode(3);  // not a mode
  EXPECT_EQ(0, s.bboxMode);
  s.SetBoundingBox(1, 1, 2, 2);  // only in manual mode
  EXPECT_EQ(0, s.bboxRight);
  s.SetBoundingBoxMode(1);
  // Mode 1 covers the whole sprite. The edges are inclusive, so they are width - 1 = 7 and height
  // - 1 = 5.
  EXPECT_EQ(7, s.bboxRight);
  EXPECT_EQ(5, s.bboxBottom);
  s.SetBoundingBoxMode(2);
  // The arguments run left, top, right, bottom.
  s.SetBoundingBox(1, 2, 3, 4);
  EXPECT_EQ(2, s.bboxTop);
  EXPECT_EQ(3, s.bboxRight);
}

TEST(Sprite, PackedMasksUnpackRowByRow) {
  // Width 9: two bytes a row; pixel 8 is the top bit of the second byte.
  const uint8_t packed[] = {0x80, 0x80, 0x01, 0x00};
  CSprite s;
  s.width = 9;
  s.height = 2;
  s.storedMaskCount = 1;
  s.storedMasks = packed;
  s.UnpackMasks();
  ASSERT_TRUE(s.masksReady);
  // With a single stored mask, a frame number past it still gets that mask.
  const uint8_t* m = s.GetMask(5);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(1, m[0]);
  EXPECT_EQ(1, m[8]);
  EXPECT_EQ(0, m[1]);
  // Row 1 starts at index 9. Its first byte is 0x01, whose lowest bit is pixel 7.
  EXPECT_EQ(1, m[9 + 7]);
  EXPECT_EQ(0, m[9 + 8]);
  s.FreeMasks();
  EXPECT_EQ(nullptr, s.GetMask(0));
}

TEST(SpriteNameHash, GrowsAtItsThreshold) {
  SpriteNameHash h;
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("name" + std::to_string(i));
  for (int i = 0; i < 103; ++i) h.Insert(names[i].c_str(), i);
  EXPECT_EQ(128, h.Capacity());
  h.Insert(names[103].c_str(), 103);  // the count exceeds 102 before this insert
  EXPECT_EQ(256, h.Capacity());
  for (int i = 104; i < 200; ++i) h.Insert(names[i].c_str(), i);
  // Growing moves the entries to new places, so each name is looked up again, including those
  // stored before it.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(i, h.Find(names[i].c_str())) << names[i];
}

// A name stored again is overwritten wherever it sits, the first and the last place of the table too.
TEST(SpriteNameHash, ANameStoredAgainIsOverwrittenAtEitherEndOfTheTable) {
  // The table starts with 128 places, so the hash's low seven bits give a name's home; 0 and 127
  // are the two ends.
  for (uint32_t home : {0u, 127u}) {
    std::string name;
    for (int i = 0; name.empty() && i < 100000; ++i) {
      const std::string candidate = "n" + std::to_string(i);
      if ((SpriteNameHash::HashOf(candidate.c_str()) & 127u) == home) name = candidate;
    }
    ASSERT_FALSE(name.empty()) << home;
    SpriteNameHash h;
    h.Insert(name.c_str(), 1);
    h.Insert(name.c_str(), 2);
    EXPECT_EQ(1, h.Count()) << name;
    EXPECT_EQ(2, h.Find(name.c_str())) << name;
    // A second copy would come to light once the first is gone.
    h.Remove(name.c_str());
    EXPECT_EQ(-1, h.Find(name.c_str())) << name << ": no older copy left behind";
  }
}

TEST(SpriteNameHash, RemoveKeepsTheOthersReachable) {
  SpriteNameHash h;
  std::vector<std::string> names;
  for (int i = 0; i < 90; ++i) names.push_back("s" + std::to_string(i * 7));
  // Ninety names stay below the growth threshold, so the removals work on a well-filled table of
  // 128 places.
  for (int i = 0; i < 90; ++i) h.Insert(names[i].c_str(), i);
  for (int i = 0; i < 90; i += 3) h.Remove(names[i].c_str());
  for (int i = 0; i < 90; ++i) EXPECT_EQ(i % 3 == 0 ? -1 : i, h.Find(names[i].c_str())) << names[i];
  EXPECT_EQ(60, h.Count());
  h.Insert(names[0].c_str(), 500);
  h.Insert(names[1].c_str(), 501);  // overwrites
  EXPECT_EQ(500, h.Find("s0"));
  EXPECT_EQ(501, h.Find("s7"));
  EXPECT_EQ(-1, h.Find(nullptr));
}

}  // namespace
