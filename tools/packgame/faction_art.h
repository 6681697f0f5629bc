// The factions' art folders ("Glitchers\", "Foundry\", "Offworld Security\", "Sovereign\") that the
// game loads at run time, one PNG per sprite beside the program, and the galaxy colour whitelist
// "Galaxy Colours.txt". Every faction has the same files in its own colours and trim.
// Written in a step of its own that runs again only when packgame changes: strips for animated
// sprites, decorations "Deco*.png" with "_c" walkable-space masks drawn in whole ship cells at the
// 3/16 scale the collision stamp enlarges.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/packgame/art.h"

namespace packgame {

// The exits of a floor or of a walkable-space mask, as the ship draws a sprite at angle 0: fore is
// the image's right edge, port the top, aft the left, starboard the bottom.
enum ExitSide : uint32_t { kExitFore = 1, kExitPort = 2, kExitAft = 4, kExitStarboard = 8, kExitAll = 15 };

// A rectangle of ship cells (32 px each) that a decoration or the station blocks.
struct CellRect {
  int32_t x, y, w, h;
};

struct FactionArtFile {
  std::string name;                  // file name without ".png"
  int32_t width = 0, height = 0;     // one frame
  int32_t frames = 1;                // frames side by side in the strip
  bool centred = true;               // the game centres the origin when it first loads the file ...
  int32_t originX = 0, originY = 0;  // ... or puts it here
  std::string recipe;                // how it is drawn
  uint32_t exits = 0;                // floors: the open sides; masks: the sides people walk in by
  // Masks: the cell grid's side in cells (a module 8, the station building 26) and the cells that
  // are solid. The mask is stamped 16/3 times its size, so one cell is 6 mask pixels.
  int32_t cells = 0;
  std::vector<CellRect> solid;
};

// The four faction folders without their backslash, in faction-index order.
const std::vector<std::string>& FactionFolderNames();

// The files of one faction folder: the art in the order the game loads it, then the decorations
// ("Deco*.png") with their "_c" collision masks. The same list for every faction.
const std::vector<FactionArtFile>& FactionArtFiles();

// The whole strip of a file (frames side by side) for faction `faction` (0 to 3).
Image DrawFactionArt(int faction, const FactionArtFile& file);

// Writes every faction folder, the colour whitelist and the name lists into `programFolder`.
bool WriteFactionArt(const std::string& programFolder, std::string* error);

// The galaxy colour whitelist: pairs of "ColourA = h,s,v", "ColourB = h,s,v" and "Next" lines, each
// number right-aligned in three characters, every line ending in CR LF.
std::string GalaxyColoursText();

// The name lists characters, stations and ships draw from, "Forenames.txt" (true) and
// "Surnames.txt" (false): one name per line, each line ending in CR LF.
std::string NameListText(bool forenames);

}  // namespace packgame
