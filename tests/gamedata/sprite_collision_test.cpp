// Per-pixel collision of placed sprite frames, on hand-drawn masks ('X' solid, '.' clear).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sprite/sprite.h"
#include "sprite/sprite_collision.h"

namespace {

CSprite AsciiSprite(const std::vector<std::string>& rows, int32_t originX = 0, int32_t originY = 0) {
  CSprite s;
  s.width = static_cast<int32_t>(rows[0].size());
  s.height = static_cast<int32_t>(rows.size());
  s.originX = originX;
  s.originY = originY;
  s.frameCount = 1;
  s.precise = true;
  std::vector<uint8_t> mask;
  for (const std::string& row : rows)
    for (char c : row) mask.push_back(c == 'X' ? 1 : 0);
  s.masks = {mask};
  s.masksReady = true;
  return s;
}

TEST(SpriteCollision, PointOnPlacedFramesTranslatedScaledMirroredAndTurned) {
  CSprite s = AsciiSprite({"XX..", "X...", "...."}, 1, 1);
  struct Case {
    const char* what;
    SpritePlacement p;
    int32_t px, py;
    bool hit;
  };
  const Case cases[] = {
      {"the origin pixel is clear", {0, 10, 20, 1, 1, 0}, 10, 20, false},
      {"top left", {0, 10, 20, 1, 1, 0}, 9, 19, true},
      {"second of the top row", {0, 10, 20, 1, 1, 0}, 10, 19, true},
      {"third of the top row is clear", {0, 10, 20, 1, 1, 0}, 11, 19, false},
      {"left of the frame", {0, 10, 20, 1, 1, 0}, 8, 19, false},
      {"scaled 2: second of the top row", {0, 10, 20, 2, 2, 0}, 11, 18, true},
      {"scaled 2: third of the top row", {0, 10, 20, 2, 2, 0}, 12, 18, false},
      {"mirrored: top left lands right of the origin", {0, 10, 20, -1, 1, 0}, 11, 19, true},
      {"mirrored: left of the origin is clear", {0, 10, 20, -1, 1, 0}, 9, 19, false},
      // A quarter turn counter-clockwise: the frame's rows run right, its columns up.
      {"turned: top left goes below left", {0, 10, 20, 1, 1, 90}, 9, 21, true},
      {"turned: second of the top row", {0, 10, 20, 1, 1, 90}, 9, 20, true},
      {"turned: second row's first pixel", {0, 10, 20, 1, 1, 90}, 10, 21, true},
      {"turned: third of the top row is clear", {0, 10, 20, 1, 1, 90}, 9, 19, false},
      {"turned: outside", {0, 10, 20, 1, 1, 90}, 8, 20, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hit, Sprite_CollisionPoint(&s, c.p, c.px, c.py)) << c.what;
}

TEST(SpriteCollision, PointOnASpriteScaledTenThousandTimesIsExactPerPixel) {
  CSprite s = AsciiSprite({"X.", ".X"});
  struct Case {
    SpritePlacement p;
    int32_t px, py;
    bool hit;
  };
  const SpritePlacement big{0, -5000, 7, 10000, 10000, 0};
  const SpritePlacement half{0, 0, 0, 10000, 10000, 180};
  const Case cases[] = {
      {big, -5000, 7, true},     {big, 4999, 10006, true},    // both ends of the solid top-left cell
      {big, 5000, 7, false},     {big, -5000, 10007, false},  // first pixels of the clear cells
      {big, 5000, 10007, true},  {big, 14999, 20006, true},   // the solid bottom-right cell
      {big, 15000, 20006, false}, {big, -5001, 7, false},     // just outside the frame
      // Half a turn about the origin: the frame extends up and left, exactly to the pixel.
      {half, 0, 0, true},        {half, -1, -1, true},        {half, 1, 0, false},
      {half, -10001, -1, false}, {half, -19999, -19999, true}, {half, -20000, -19999, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.hit, Sprite_CollisionPoint(&s, c.p, c.px, c.py)) << c.p.angle << ": " << c.px << "," << c.py;
}

TEST(SpriteCollision, TwoFramesMeetOnlyWhereBothHaveASolidPixel) {
  CSprite diagonal = AsciiSprite({"X..", ".X.", "..X"});
  CSprite corners = AsciiSprite({"..X", "...", "X.."});
  const SpritePlacement pa{0, 0, 0, 1, 1, 0};
  const SpriteRect boxA{0, 0, 2, 2};
  struct Case {
    const char* what;
    SpritePlacement pb;
    SpriteRect boxB;
    bool hit;
  };
  const Case cases[] = {
      {"same place: boxes overlap, pixels do not", {0, 0, 0, 1, 1, 0}, {0, 0, 2, 2}, false},
      {"one right: still apart", {0, 1, 0, 1, 1, 0}, {1, 0, 3, 2}, false},
      {"two right: lower left meets the last pixel", {0, 2, 0, 1, 1, 0}, {2, 0, 4, 2}, true},
      {"two up: lower left meets the first pixel", {0, 0, -2, 1, 1, 0}, {0, -2, 2, 0}, true},
      {"scaled 3: the lower left cell covers (2,2)", {0, 0, -4, 3, 3, 0}, {0, -4, 8, 4}, true},
      {"scaled 2: cells fall beside the diagonal", {0, 0, 0, 2, 2, 0}, {0, 0, 5, 5}, false},
      {"turned a quarter at (2,2): nothing shared", {0, 2, 2, 1, 1, 90}, {2, 0, 4, 2}, false},
      {"turned a quarter at (0,2): lower left meets (2,2)", {0, 0, 2, 1, 1, 90}, {0, 0, 2, 2}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.hit, Sprite_PreciseCollision(&diagonal, pa, boxA, &corners, c.pb, c.boxB)) << c.what;
}

TEST(SpriteCollision, FramesWithoutMasksOrFramesAndMissingSprites) {
  CSprite solid = AsciiSprite({"..", ".."});
  solid.masks.clear();
  solid.masksReady = false;  // no masks: solid everywhere inside the frame
  CSprite dot = AsciiSprite({"...", ".X.", "..."});
  const SpritePlacement p{0, 0, 0, 1, 1, 0};
  EXPECT_TRUE(Sprite_CollisionPoint(&solid, p, 1, 1));
  EXPECT_TRUE(Sprite_PreciseCollision(&solid, p, {0, 0, 1, 1}, &dot, p, {0, 0, 2, 2}));
  EXPECT_FALSE(Sprite_PreciseCollision(&solid, {0, 2, 2, 1, 1, 0}, {2, 2, 3, 3}, &dot, p, {0, 0, 2, 2}));
  EXPECT_FALSE(Sprite_PreciseCollision(&dot, p, {0, 0, 2, 2}, nullptr, p, {0, 0, 2, 2}));
  CSprite empty = AsciiSprite({"X"});
  empty.frameCount = 0;
  EXPECT_FALSE(Sprite_PreciseCollision(&dot, p, {0, 0, 2, 2}, &empty, p, {0, 0, 0, 0}));
  EXPECT_FALSE(Sprite_CollisionPoint(&empty, p, 0, 0));
  // A sprite of no frames meets no shape either, though its box holds the shape whole.
  EXPECT_FALSE(Sprite_CollisionRectangle(&empty, p, {0, 0, 0, 0}, {-1, -1, 1, 1}));
  EXPECT_FALSE(Sprite_CollisionEllipse(&empty, p, {0, 0, 0, 0}, {-1, -1, 1, 1}));
  EXPECT_FALSE(Sprite_CollisionLine(&empty, p, {0, 0, 0, 0}, -1, -1, 1, 1));
  EXPECT_FALSE(Sprite_CollisionLine(&empty, p, {0, 0, 0, 0}, -1, 0, 1, 0));
}

TEST(SpriteCollision, RectangleEllipseAndLineOnARing) {
  CSprite ring = AsciiSprite({".....", ".XXX.", ".X.X.", ".XXX.", "....."});
  const SpritePlacement p{0, 0, 0, 1, 1, 0};
  const SpriteRect box{0, 0, 4, 4};
  struct Case {
    const char* what;
    char shape;  // r rectangle, e ellipse, l line
    SpriteRect r;  // the rectangle, or the line's two ends
    bool hit;
  };
  const Case cases[] = {
      {"the hole alone", 'r', {2, 2, 2, 2}, false},
      {"hole and a corner of the ring", 'r', {2, 2, 3, 3}, true},
      {"the clear left column", 'r', {0, 0, 0, 4}, false},
      {"small circle around the hole reaches the ring", 'e', {1, 1, 3, 3}, true},
      {"a one-pixel ellipse in the hole", 'e', {2, 2, 2, 2}, false},
      {"an ellipse whose corners alone would touch", 'e', {0, 0, 1, 1}, false},
      {"the diagonal", 'l', {0, 0, 4, 4}, true},
      {"horizontal through the middle", 'l', {0, 2, 4, 2}, true},
      {"horizontal along the clear top, reversed", 'l', {4, 0, 0, 0}, false},
      {"steep, staying in the clear column", 'l', {0, 0, 1, 4}, false},
      {"steep, crossing the ring", 'l', {0, 0, 2, 4}, true},
  };
  for (const Case& c : cases) {
    bool hit = false;
    if (c.shape == 'r') hit = Sprite_CollisionRectangle(&ring, p, box, c.r);
    if (c.shape == 'e') hit = Sprite_CollisionEllipse(&ring, p, box, c.r);
    if (c.shape == 'l') hit = Sprite_CollisionLine(&ring, p, box, c.r.left, c.r.top, c.r.right, c.r.bottom);
    EXPECT_EQ(c.hit, hit) << c.what;
  }
}

// A line is the same drawn from either end, steep or shallow: on a frame with one solid pixel at
// (1, 1), a line that passes by the pixel and the same line mirrored across its own middle, which
// meets it, each from both ends.
// A rectangle on a frame drawn twice its size or turned meets the ring and not the hole it holds.
TEST(SpriteCollision, ARectangleOnAScaledOrTurnedRingMeetsOnlyItsSolidPixels) {
  CSprite ring = AsciiSprite({".....", ".XXX.", ".X.X.", ".XXX.", "....."});
  const struct {
    const char* what;
    SpritePlacement p;
    SpriteRect box, r;
    bool hit;
  } cases[] = {
      {"the hole, twice the size", {0, 0, 0, 2, 2, 0}, {0, 0, 9, 9}, {4, 4, 5, 5}, false},
      {"the hole and the ring below it, twice the size", {0, 0, 0, 2, 2, 0}, {0, 0, 9, 9}, {4, 4, 5, 6}, true},
      {"the clear border, twice the size", {0, 0, 0, 2, 2, 0}, {0, 0, 9, 9}, {0, 0, 1, 9}, false},
      {"the hole, turned half a circle", {0, 4, 4, 1, 1, 180}, {0, 0, 4, 4}, {2, 2, 2, 2}, false},
      {"the ring, turned half a circle", {0, 4, 4, 1, 1, 180}, {0, 0, 4, 4}, {1, 1, 1, 1}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hit, Sprite_CollisionRectangle(&ring, c.p, c.box, c.r)) << c.what;
}

TEST(SpriteCollision, ALineMeetsTheSamePixelsDrawnFromEitherEnd) {
  CSprite dot = AsciiSprite({".....", ".X...", ".....", ".....", "....."});
  const SpritePlacement p{0, 0, 0, 1, 1, 0};
  const SpriteRect box{0, 0, 4, 4};
  struct Case {
    const char* what;
    int32_t x1, y1, x2, y2;
    bool hit;
  };
  const Case cases[] = {
      {"steep, down and right, passing left of the pixel", 0, 0, 2, 4, false},
      {"steep, down and left, through the pixel", 2, 0, 0, 4, true},
      {"shallow, right and down, passing above the pixel", 0, 0, 4, 2, false},
      {"shallow, right and up, through the pixel", 0, 2, 4, 0, true},
      // Neither end on an edge of the frame: steep or shallow is told by the ends' differences.
      {"shallow, from (0, 1) to (3, 3), through the pixel", 0, 1, 3, 3, true},
      {"steep, from (1, 0) to (2, 2), through the pixel", 1, 0, 2, 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.hit, Sprite_CollisionLine(&dot, p, box, c.x1, c.y1, c.x2, c.y2)) << c.what;
    EXPECT_EQ(c.hit, Sprite_CollisionLine(&dot, p, box, c.x2, c.y2, c.x1, c.y1)) << c.what << ", from its other end";
  }
}

// The ellipse inscribed in an integer rectangle, pixel by pixel: a frame with one solid pixel is
// tried at every place of a 9 x 9 frame, and the places it is met at draw the ellipse. Its centre
// and semi-axes are whole (the divisions truncate), so an odd width leaves its right column out.
TEST(SpriteCollision, AnEllipseMeetsExactlyThePixelsInsideIt) {
  struct Case {
    SpriteRect r;
    std::vector<std::string> inside;
  };
  const Case cases[] = {
      {{0, 0, 8, 4},
       {"....X....", ".XXXXXXX.", "XXXXXXXXX", ".XXXXXXX.", "....X....", ".........", ".........", ".........",
        "........."}},
      {{1, 1, 6, 8},
       {".........", "...X.....", "..XXX....", "..XXX....", ".XXXXX...", "..XXX....", "..XXX....", "...X.....",
        "........."}},
  };
  const SpritePlacement p{0, 0, 0, 1, 1, 0};
  const SpriteRect box{0, 0, 8, 8};
  for (const Case& c : cases) {
    std::vector<std::string> met(9, std::string(9, '.'));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        std::vector<std::string> rows(9, std::string(9, '.'));
        rows[y][x] = 'X';
        CSprite dot = AsciiSprite(rows);
        if (Sprite_CollisionEllipse(&dot, p, box, c.r)) met[y][x] = 'X';
      }
    EXPECT_EQ(c.inside, met) << c.r.left << "," << c.r.top << " " << c.r.right << "," << c.r.bottom;
  }
}

}  // namespace
