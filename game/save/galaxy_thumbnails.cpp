// The pictures of the galaxy slots for the galaxy-select page, and the list of nebula sprites a
// galaxy file may name.
#include "game/save/save.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {

// A picture loaded earlier for a slot, which its new one replaces; sNull when there is none. The
// list is not there at all until a thumbnail was first taken or loaded (a start that loads its
// galaxy takes none), and a slot not yet reached reads as the list's gap filler 0, the game's own
// first sprite: neither is a picture of ours to free.
Value EarlierGalaxyThumbnail(const Value& n) {
  Value sprites = Self(iv::GalaxySprites);
  if (!sprites.IsArray() || !(n < sprites.Length())) return sNull;
  Value previous = sprites[n];
  if (!previous.IsNumber() || !(previous > 0) || !sprite_exists(previous)) return sNull;
  return previous;
}

// A slot without a picture shows sNull, one pixel wide. A picture loaded earlier is freed when
// the slot's new one takes its place, so opening the page again and again holds no more sprites.
GAME_SCRIPT(LoadGalaxyThumbnails) {
  for (With w(oGalaxy); w.Next();) {
    for (Value n = 1; n <= Self(iv::GalaxySlots); n += 1) {
      Value file = "Galaxy " + string(n) + "\\" + "Galaxy.png";
      DebugLog("ThumbnailFilename: " + file, "GalaxyThumbs");
      Value previous = EarlierGalaxyThumbnail(n);
      if (previous != sNull) sprite_delete(previous);
      if (file_exists(file)) {
        Self(iv::GalaxySprites)[n] = sprite_add(file, 1, false, false, 0, 0);
        Self(iv::GalaxySpriteWidths)[n] = sprite_get_width(Self(iv::GalaxySprites)[n]);
        DebugLog("Exists, sprite index is now " + string(Self(iv::GalaxySprites)[n]), "GalaxyThumbs");
      } else {
        Self(iv::GalaxySprites)[n] = sNull;
        Self(iv::GalaxySpriteWidths)[n] = 1;
      }
    }
  }
  return {};
}

GAME_SCRIPT(SetupSpriteArray) {
  const int32_t sprites[] = {sBlob1,  sBlob2,  sBlob3,  sBlob4,  sBlob5,   sBlob6,   sBlob7,   sBlob8,
                             sCloud1, sCloud2, sCloud3, sCloud4, sNebula5, sNebula6, sNebula7, sNebula8};
  Value count = 0;
  for (int32_t sprite : sprites) {
    Global(gv::SpriteIndexes)[count] = sprite;
    count += 1;
  }
  Global(gv::SpriteIndexCount) = count;
  return {};
}

}  // namespace game
