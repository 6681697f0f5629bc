// The slots' pictures for the galaxy-select page, loaded over a temporary save area: every slot
// gets its picture or sNull, also on a start that loaded its galaxy and so never took a picture,
// and a picture replaced by a new load is freed, never one of the game's own sprites.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "code/arg_getters.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "galaxy_save_fixture.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "support/image_encode.h"

using namespace game;

namespace {

// Pictures the stand-in sprite_add made (index to file), what was freed; every picture is 512 wide.
std::map<int32_t, std::string> g_Added;
std::set<int32_t> g_Deleted;
int32_t g_NextSprite = 0;

void SpriteAdd(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Added[g_NextSprite] = Arg_GetString(args, 0);
  ScriptValue_SetReal(r, g_NextSprite++);
}
void SpriteExists(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  const int32_t sprite = Arg_GetInt32(args, 0);
  // The game's own sprites all exist.
  const bool own = sprite >= 0 && sprite <= sNull;
  ScriptValue_SetReal(r, own || (g_Added.count(sprite) && !g_Deleted.count(sprite)) ? 1 : 0);
}
void SpriteDelete(ScriptValue*, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Deleted.insert(Arg_GetInt32(args, 0));
}
void SpriteWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, g_Added.count(Arg_GetInt32(args, 0)) ? 512 : 1);
}

class GalaxyThumbnailsTest : public GalaxySaveTest {
 protected:
  GalaxyThumbnailsTest() {
    g_Added.clear();
    g_Deleted.clear();
    g_NextSprite = 900;
    ReplaceBuiltin("sprite_add", SpriteAdd);
    ReplaceBuiltin("sprite_exists", SpriteExists);
    ReplaceBuiltin("sprite_delete", SpriteDelete);
    ReplaceBuiltin("sprite_get_width", SpriteWidth);
    On(galaxy_->id, iv::GalaxySlots) = 3;
    Put("Galaxy 2/Galaxy.png", "picture");
  }

  void Expect(int slot, double sprite, double width) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    EXPECT_EQ(On(galaxy_->id, iv::GalaxySprites)[slot].Real(), sprite);
    EXPECT_EQ(On(galaxy_->id, iv::GalaxySpriteWidths)[slot].Real(), width);
  }
};

TEST_F(GalaxyThumbnailsTest, AStartThatTookNoPictureLoadsEverySlot) {
  // A start that loads its galaxy takes no picture: the lists are not there yet.
  On(galaxy_->id, iv::GalaxySprites) = Value();
  On(galaxy_->id, iv::GalaxySpriteWidths) = Value();
  Run(qsl_Script_LoadGalaxyThumbnails);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  Expect(1, sNull, 1);
  Expect(2, 900, 512);
  Expect(3, sNull, 1);
  EXPECT_EQ(g_Added.at(900), "Galaxy 2\\Galaxy.png");
  EXPECT_TRUE(g_Deleted.empty());
}

TEST_F(GalaxyThumbnailsTest, AReplacedPictureIsFreedAndTheGamesOwnSpritesNever) {
  // A picture just taken of slot 2 (the capture's sprite_add) leaves slot 1 as the list's filler.
  On(galaxy_->id, iv::GalaxySprites) = Value();
  On(galaxy_->id, iv::GalaxySprites)[2] = 777;
  g_Added[777] = "Galaxy 2\\Galaxy.png";
  Run(qsl_Script_LoadGalaxyThumbnails);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  EXPECT_EQ(g_Deleted, (std::set<int32_t>{777}));
  Expect(2, 900, 512);

  // Opening the page again frees the picture of the first opening; sNull is never freed.
  Run(qsl_Script_LoadGalaxyThumbnails);
  EXPECT_EQ(g_Deleted, (std::set<int32_t>{777, 900}));
  Expect(1, sNull, 1);
  Expect(2, 901, 512);
}

// The host's own sprite_add, as the game's container registers it: the file, the image count,
// background removal and smoothing, then the origin. A real picture becomes a sprite of its size,
// one image, its origin at the corner.
class GalaxyThumbnailsRealSpriteTest : public GalaxySaveTest {};

TEST_F(GalaxyThumbnailsRealSpriteTest, ASlotsPictureIsLoadedByTheRealSpriteAdd) {
  const Bytes png = TestPng_Rgba(TestTagged(6, 4), 6, 4);
  Put("Galaxy 2/Galaxy.png", std::string(png.begin(), png.end()));
  On(galaxy_->id, iv::GalaxySlots) = 2;
  Run(qsl_Script_LoadGalaxyThumbnails);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  const Value sprite = On(galaxy_->id, iv::GalaxySprites)[2];
  ASSERT_TRUE(SpriteTable_Exists(static_cast<int32_t>(sprite.Int()))) << sprite.Real();
  // (The galaxy host answers sprite_get_width from the manifest: the sprite itself is read.)
  const CSprite* made = SpriteTable_Get(static_cast<int32_t>(sprite.Int()));
  EXPECT_EQ(made->width, 6);
  EXPECT_EQ(made->frameCount, 1);
  EXPECT_EQ(made->height, 4);
  EXPECT_EQ(made->originX, 0);
  EXPECT_EQ(made->originY, 0);
  sprite_delete(sprite);
}

}  // namespace
