// Backgrounds with pixels of their own: made from colours, gradients, grabbed rectangles and
// image files, copied, given alpha from another and saved. After every change of its bitmap a
// background makes its own texture again (preloaded when asked).
#pragma once
#include <cstdint>

#include "gamedata/game_background.h"
#include "graphics/bitmap.h"

// Frees the own texture and bitmap and zeroes size, switches and page entry.
void Background_Clear(CGameBackground* background);
// From a decoded or grabbed image. An image larger than the device's texture limit becomes an
// opaque blue bitmap of the limit's size, after a log line.
void Background_CreateFromImage(CGameBackground* background, const TBitmap& image, bool transparent, bool smooth,
                                bool preload, bool keepAlpha);
// A bitmap of at least 1 by 1 filled with the opaque colour; width and height read as given.
void Background_CreateColour(CGameBackground* background, int32_t width, int32_t height, uint32_t colour,
                             bool preload);
void Background_CreateGradient(CGameBackground* background, int32_t width, int32_t height, uint32_t colour1,
                               uint32_t colour2, int32_t kind, bool preload);
// Reads the file (save area first, then the bundle) and decodes it; a file that does not decode
// logs "Failed to decode background data in %s" and leaves the background without an image.
void Background_LoadFromFile(CGameBackground* background, const char* name, bool transparent, bool smooth,
                             bool preload, bool keepAlpha);
// Copies size, switches, page entry and tile-set fields, and the bitmap when the source has one.
void Background_CopyFrom(CGameBackground* background, const CGameBackground& source);
// Reads the page region into a bitmap of its own; false when it had one or nothing could be read.
bool Background_MakeOwnBitmap(CGameBackground* background);
void Background_SetAlphaFrom(CGameBackground* background, const CGameBackground& other);
// The slot that draws the background: its page's texture, else its own; -1 for none.
int32_t Background_TextureSlot(const CGameBackground& background);

// Through the background table: a file (an address on the web is not fetched: -1 or false);
// the index or -1; true when a file was loaded into the slot.
int BackgroundTable_AddFromFile(const char* name, bool transparent, bool smooth, bool preload);
int BackgroundTable_AddAlpha(const char* name, bool preload);
bool BackgroundTable_Replace(int index, const char* name, bool transparent, bool smooth, bool preload);
bool BackgroundTable_ReplaceAlpha(int index, const char* name, bool preload);
int BackgroundTable_Duplicate(int index);
bool BackgroundTable_Assign(int destination, int source);
// Frees the background's texture before the table destroys it.
bool BackgroundTable_DeleteWithTexture(int index);
// Empties the table, giving back each made background's texture (the table itself knows no textures).
void BackgroundTable_DeleteAllWithTextures();
// Writes the bitmap as a PNG in the save area; false (after "background_save() failed - no
// bitmap data available") without a bitmap.
bool Background_Save(const CGameBackground& background, const char* name);
