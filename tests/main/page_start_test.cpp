// A headless start makes no device texture for the game's pages and keeps none of their pixels
// decoded; the first frame that draws from a page makes that page's texture alone, straight
// from its image, and still keeps no decoded copy beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gamedata/game_data.h"
#include "graphics/device_texture.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "platform/video/recording/recording_device.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

bool g_DrawFromPage = false;

TEST(PageStart, PagesBecomeTexturesWhenFirstDrawnAndKeepNoDecodedPixels) {
  TestGame game;
  constexpr int kSmallPage = 32;
  game.desc.pages = {{0, container::ColourPng(64, 64, 0xFF0000FF)},
                     {0, container::ColourPng(kSmallPage, kSmallPage, 0x00FF00FF)}};
  game.desc.pageEntries = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}, {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 1}};
  const int32_t draw = game.AddCode("gml_Draw", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_DrawFromPage) GR_Texture_DrawSimple(g_GameData.textureIds[0], 10, 10);
    return r;
  });
  const int32_t object = game.AddObject("oPainter");
  game.On(object, 8, 0, draw);
  game.AddRoom("rRoom");
  game.Place(0, object);
  g_DrawFromPage = false;
  TestHost host;
  ASSERT_TRUE(host.Start(game));

  ASSERT_EQ(g_GameData.textureIds.size(), 2u);
  CTexture* drawn = GR_Texture_Get(g_GameData.textureIds[0]);
  CTexture* unused = GR_Texture_Get(g_GameData.textureIds[1]);
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(unused, nullptr);
  for (const CTexture* page : {drawn, unused}) {
    EXPECT_EQ(page->texture, nullptr) << "a page was made before anything drew from it";
    EXPECT_EQ(page->pixels, nullptr);
  }
  // Made at once, the pages alone would hold (64 × 64 + 32 × 32) × 4 bytes of pixel copies.
  EXPECT_LT(GR_D3D_PixelCopyBytes(), kSmallPage * kSmallPage * 4);

  // A frame that draws nothing from the pages makes none of them (its own targets appear).
  ASSERT_EQ(host.Step(1), 1);
  EXPECT_EQ(drawn->texture, nullptr);
  const int64_t held = GR_D3D_PixelCopyBytes();

  g_DrawFromPage = true;
  ASSERT_EQ(host.Step(1), 1);
  g_DrawFromPage = false;
  ASSERT_NE(drawn->texture, nullptr) << "the drawn page has no texture";
  EXPECT_EQ(unused->texture, nullptr);
  EXPECT_EQ(drawn->pixels, nullptr);
  EXPECT_EQ(GR_D3D_PixelCopyBytes(), held) << "decoded pixels were kept beside the page's texture";
  std::vector<uint8_t> texel(4);
  ASSERT_TRUE(host.Device().ReadPixels(drawn->texture, 63, 63, 1, 1, texel.data(), 4));
  EXPECT_EQ(texel, (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF}));  // red, as blue-green-red-alpha
}

}  // namespace
