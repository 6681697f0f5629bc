// The bodies compiled game code calls to draw sprites: a sprite that does not exist is told as an
// error the game goes on after and draws nothing; one that does is drawn with the frame asked for,
// or with the instance's image index for a negative one (truncated toward zero), or, drawing the
// instance itself, floor(image_index) with every field of the instance, the instance marked as
// being drawn around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/draw_assets.h"
#include "graphics/draw_forwarders.h"
#include "support/run_error_capture.h"

namespace draw_forwarders_test {

struct Seen {
  std::vector<std::string> calls;
  InstanceDrawFields fields;
  bool hasFields = true;
};
Seen* g_Seen = nullptr;

class DrawForwarders : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_DrawAssets;
    g_Seen = &seen_;
    g_DrawAssets.spriteExists = [](int sprite) { return sprite == 3; };
    g_DrawAssets.spriteDrawSimple = [](int sprite, int frame, float x, float y) {
      g_Seen->calls.push_back("simple " + std::to_string(sprite) + " " + std::to_string(frame) + " " +
                              std::to_string(int(x)) + " " + std::to_string(int(y)));
    };
    g_DrawAssets.spriteDraw = [](int sprite, int frame, float x, float y, float xs, float ys, float angle, uint32_t c,
                                 float alpha) {
      char text[160];
      std::snprintf(text, sizeof text, "ext %d %d %g %g %g %g %g %06X %g", sprite, frame, x, y, xs, ys, angle, c, alpha);
      g_Seen->calls.push_back(text);
    };
    g_DrawAssets.instanceFields = [](CInstance* instance, InstanceDrawFields* out) {
      if (!instance || !g_Seen->hasFields) return false;
      *out = g_Seen->fields;
      return true;
    };
    g_DrawAssets.setInstanceBeingDrawn = [](void* instance) {
      g_Seen->calls.push_back(instance ? "being drawn" : "no longer drawn");
    };
  }
  void TearDown() override {
    g_DrawAssets = saved_;
    g_Seen = nullptr;
  }
  CInstance* Instance() { return reinterpret_cast<CInstance*>(&storage_); }

  Seen seen_;
  DrawAssetHooks saved_;
  long storage_ = 0;  // stands for an instance the hooks above never look into
};

TEST_F(DrawForwarders, ASpriteThatDoesNotExistIsToldAndNothingIsDrawn) {
  RunErrorCapture errors;
  seen_.fields.sprite = 9;
  F_DrawSprite(Instance(), 9, 0, 1, 2);
  F_DrawSpriteExt(Instance(), 9, 0, 1, 2, 1, 1, 0, 0xFFFFFF, 1);
  F_DrawSelf(Instance());
  EXPECT_TRUE(seen_.calls.empty());
  EXPECT_EQ(errors.Messages(), std::vector<std::string>(3, "Trying to draw non-existing sprite."));
  EXPECT_EQ(errors.Fatal(), std::vector<bool>(3, false));
  EXPECT_FALSE(Sprite_CheckDrawable(-1));
  EXPECT_TRUE(Sprite_CheckDrawable(3));
  EXPECT_EQ(errors.Messages().size(), 4u);
}

TEST_F(DrawForwarders, EachDrawTakesTheFrameAskedForOrTheInstancesImageIndex) {
  RunErrorCapture errors;
  const struct {
    const char* name;
    int subimage;
    float imageIndex;
    bool hasFields;
    int frame;
  } rows[] = {
      {"a frame given", 2, 5.5f, true, 2},
      {"frame 0 given", 0, 5.5f, true, 0},
      {"a negative frame takes the image index", -1, 3.7f, true, 3},
      {"a negative image index is truncated toward zero", -1, -1.5f, true, -1},
      {"without the instance's fields, frame 0", -1, 3.7f, false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    seen_.calls.clear();
    seen_.fields.imageIndex = r.imageIndex;
    seen_.hasFields = r.hasFields;
    F_DrawSprite(Instance(), 3, r.subimage, 10, 20);
    F_DrawSpriteExt(Instance(), 3, r.subimage, 10, 20, 2, 3, 45, 0x123456, 0.5f);
    EXPECT_EQ(seen_.calls, (std::vector<std::string>{"simple 3 " + std::to_string(r.frame) + " 10 20",
                                                     "ext 3 " + std::to_string(r.frame) + " 10 20 2 3 45 123456 0.5"}));
  }
  EXPECT_TRUE(errors.Empty());
}

TEST_F(DrawForwarders, AnInstanceDrawsItsOwnFieldsAtTheFloorOfItsImageIndex) {
  RunErrorCapture errors;
  seen_.fields = InstanceDrawFields{3, -1.5f, 11, 22, 2, 0.5f, 30, 0x0000FF, 0.25f};
  F_DrawSelf(Instance());
  seen_.fields.imageIndex = 4.9f;
  F_DrawSelf(Instance());
  EXPECT_EQ(seen_.calls, (std::vector<std::string>{"being drawn", "ext 3 -2 11 22 2 0.5 30 0000FF 0.25", "no longer drawn",
                                                   "being drawn", "ext 3 4 11 22 2 0.5 30 0000FF 0.25",
                                                   "no longer drawn"}));
  seen_.calls.clear();
  F_DrawSelf(nullptr);
  seen_.hasFields = false;
  F_DrawSelf(Instance());
  EXPECT_TRUE(seen_.calls.empty());
  EXPECT_TRUE(errors.Empty());
}

}  // namespace draw_forwarders_test
