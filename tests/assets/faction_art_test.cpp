// The factions' art folders and the galaxy colour whitelist that packgame writes beside the program:
// the files the game loads by name, their sizes, strips and origins, walkable-space masks that
// leave every doorway open, nebula art with soft edges, and a colour file the game's reader takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/png_pixels.h"
#include "support/image_encode.h"
#include "support/temp_folder.h"
#include "tools/packgame/art.h"
#include "tools/packgame/faction_art.h"

namespace faction_art_test {

using packgame::FactionArtFile;

const FactionArtFile* Find(const std::string& name) {
  for (const FactionArtFile& f : packgame::FactionArtFiles())
    if (f.name == name) return &f;
  return nullptr;
}

struct Pixel {
  uint8_t r, g, b, a;
  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

Pixel At(const packgame::Image& im, int x, int y) {
  const uint8_t* p = &im.rgba[(size_t(y) * im.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The files the game loads by name, in its load order, with the frames and origin it asks for.
TEST(FactionArt, EveryNamedFileInLoadOrderWithItsFramesAndOrigin) {
  struct Row {
    const char* name;
    int frames;
    bool centred;
    int ox, oy;
  };
  const Row rows[] = {
      {"StationInterior", 1, true, 0, 0},
      {"StationInterior_c", 1, true, 0, 0},
      {"StationDockLift", 1, true, 0, 0},
      {"StationResidentialLift", 1, true, 0, 0},
      {"ModuleRoofA", 1, true, 0, 0},
      {"ModuleRoofB", 1, true, 0, 0},
      {"ThrusterRoof", 1, true, 0, 0},
      {"ThrusterSprite", 1, true, 0, 0},
      {"TurretRoof", 1, true, 0, 0},
      {"TurretSprite", 1, true, 0, 0},
      {"SensorRoof", 1, true, 0, 0},
      {"BridgeRoof", 1, true, 0, 0},
      {"CorridorSprite2", 1, true, 0, 0},
      {"CorridorSprite2Corner", 1, true, 0, 0},
      {"CorridorSprite3", 1, true, 0, 0},
      {"CorridorSprite4", 1, true, 0, 0},
      {"RoomSprite1", 1, true, 0, 0},
      {"RoomSprite2", 1, true, 0, 0},
      {"RoomSprite2Corner", 1, true, 0, 0},
      {"RoomSprite3", 1, true, 0, 0},
      {"RoomSprite4", 1, true, 0, 0},
      {"BigRoomSprite1", 1, true, 0, 0},
      {"BigRoomSprite2", 1, true, 0, 0},
      {"BigRoomSprite2Corner", 1, true, 0, 0},
      {"BigRoomSprite3", 1, true, 0, 0},
      {"BigRoomSprite4", 1, true, 0, 0},
      {"DoorwaySprite", 1, false, -64, 64},
      {"DoorSprite", 18, true, 0, 0},
      {"BridgeRoom", 1, true, 0, 0},
      {"ThrusterRoom", 1, true, 0, 0},
      {"TurretRoom", 1, true, 0, 0},
      {"SensorRoom", 1, true, 0, 0},
      {"SensorRoomOff", 1, true, 0, 0},
      {"WindowSprite", 1, false, 256, 256},
      {"WindowSpriteBroken", 1, false, 256, 256},
      {"LootRoom", 1, true, 0, 0},
      {"TerminalSprite", 1, true, 0, 0},
      {"Airlock", 1, false, -128, 128},
      {"AirlockRoof", 1, false, -128, 128},
      {"FringeStraight", 1, false, -128, 128},
      {"FringeCorner", 1, false, -128, -128},
      {"FringeInnerCornerLeft", 1, true, 0, 0},
      {"FringeInnerCornerRight", 1, true, 0, 0},
      {"FringeStraightInterior", 1, false, -128, 128},
      {"FringeCornerInterior", 1, false, -128, -128},
      {"FringeInnerCornerLeftInterior", 1, true, 0, 0},
      {"FringeInnerCornerRightInterior", 1, true, 0, 0},
      {"FringeWindow", 1, false, -128, 128},
      {"FringeDestroyed", 1, false, -128, 128},
      {"FringeInteriorDestroyed", 1, false, -128, 128},
      {"FringeInteriorDestroyedBigRoom", 1, false, -128, 128},
      {"FringeInteriorDestroyedDoorway", 1, false, -128, 128},
      {"ClusterPoint", 1, true, 0, 0},
      {"Sentry", 1, true, 0, 0},
      {"SentryOff", 1, true, 0, 0},
      {"SentryBase", 1, true, 0, 0},
  };
  const std::vector<FactionArtFile>& files = packgame::FactionArtFiles();
  ASSERT_GT(files.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(files[i].name, rows[i].name);
    EXPECT_EQ(files[i].frames, rows[i].frames);
    EXPECT_EQ(files[i].centred, rows[i].centred);
    if (!rows[i].centred) {
      EXPECT_EQ(files[i].originX, rows[i].ox);
      EXPECT_EQ(files[i].originY, rows[i].oy);
    }
  }
  // After the named art come only decorations and their masks.
  for (size_t i = std::size(rows); i < files.size(); ++i)
    EXPECT_EQ(files[i].name.rfind("Deco", 0), 0u) << files[i].name;
}

// Sizes follow the ship's 32-pixel cells: what is drawn at scale 1 spans the module (256) or part
// of it; what the ship draws at half scale is twice that; a collision mask is stamped 16/3 times
// its size, so it is 3/16 of what it covers. A piece whose origin the game sets sits where it
// should: a side piece spans the module's side starting at its edge.
TEST(FactionArt, SizesFitTheCellGridAndTheWayEachPieceIsDrawn) {
  struct Row {
    const char* name;
    int width, height;
  };
  const Row rows[] = {
      {"RoomSprite1", 256, 256},       {"CorridorSprite4", 256, 256},   {"BigRoomSprite2Corner", 256, 256},
      {"ModuleRoofA", 256, 256},       {"BridgeRoof", 256, 256},        {"BridgeRoom", 512, 512},
      {"LootRoom", 512, 512},          {"ClusterPoint", 512, 512},      {"WindowSprite", 512, 512},
      {"DoorSprite", 64, 128},         {"DoorwaySprite", 64, 128},      {"Airlock", 64, 256},
      {"FringeStraight", 32, 256},     {"FringeCorner", 32, 32},        {"FringeInnerCornerLeft", 32, 32},
      {"StationInterior", 1664, 1664}, {"StationInterior_c", 156, 156}, {"DecoMedical", 512, 512},
      {"DecoMedical_c", 48, 48},
  };
  for (const Row& r : rows) {
    const FactionArtFile* f = Find(r.name);
    ASSERT_NE(f, nullptr) << r.name;
    EXPECT_EQ(f->width, r.width) << r.name;
    EXPECT_EQ(f->height, r.height) << r.name;
  }
  for (const FactionArtFile& f : packgame::FactionArtFiles()) {
    SCOPED_TRACE(f.name);
    if (f.recipe == "mask") {
      EXPECT_EQ(f.width, f.cells * 6);
      EXPECT_EQ(f.height, f.cells * 6);
    } else {
      EXPECT_EQ(f.width % 32, 0);
      EXPECT_EQ(f.height % 32, 0);
    }
    // Pieces placed from the module's fore edge outward (origin x -128) span the side's 256 px
    // centred on the middle, or hang off a corner.
    if (!f.centred && f.originX == -128) {
      if (f.originY == 128) {
        EXPECT_EQ(f.height, 256);
      } else {
        EXPECT_EQ(f.originY, -128);
        EXPECT_EQ(f.height, f.width);
      }
    }
  }
}

TEST(FactionArt, DecorationNamesReadAsTheLoaderReadsThem) {
  std::set<std::string> names;
  for (const FactionArtFile& f : packgame::FactionArtFiles())
    if (f.name.rfind("Deco", 0) == 0) names.insert(f.name);
  for (const char* exact :
       {"DecoMedical", "DecoOtherFan", "DecoLivingBunks", "DecoOtherSorting", "DecoLivingMess", "DecoBigCargo"})
    EXPECT_TRUE(names.count(exact)) << exact;
  std::map<std::string, int> types;
  const std::map<std::string, std::string> codes = {
      {"Liv", "Living"}, {"Bri", "Brig"}, {"Med", "Medical"}, {"Sec", "Security"}, {"Big", "Big"}};
  for (const std::string& n : names) {
    bool mask = n.size() > 2 && n.compare(n.size() - 2, 2, "_c") == 0;
    if (mask) {
      // A mask belongs to a decoration of the same name.
      EXPECT_TRUE(names.count(n.substr(0, n.size() - 2))) << n;
      continue;
    }
    auto code = codes.find(n.substr(4, 3));
    ++types[code == codes.end() ? "Other" : code->second];
  }
  // A room of every kind the sectors ask for finds a decoration.
  for (const char* kind : {"Living", "Brig", "Medical", "Security", "Big", "Other"}) EXPECT_GT(types[kind], 0) << kind;
  // Some are limited per ship by their last digit.
  EXPECT_TRUE(names.count("DecoLivingBunks2"));
}

// Every decoration mask, and the station's, is solid only in whole cells and leaves the middle
// cross clear: the two middle cells of each side, where the doorways are, lead to the centre.
TEST(FactionArt, MasksAreWalkableWhereTheExitsAre) {
  int masks = 0;
  for (const FactionArtFile& f : packgame::FactionArtFiles()) {
    if (f.recipe != "mask") continue;
    ++masks;
    SCOPED_TRACE(f.name);
    packgame::Image im = packgame::DrawFactionArt(0, f);
    ASSERT_EQ(im.width, f.cells * 6);
    // Cell by cell: all clear or all solid, nothing half-transparent.
    std::vector<std::vector<bool>> solid(f.cells, std::vector<bool>(f.cells));
    int solidCells = 0;
    for (int cy = 0; cy < f.cells; ++cy)
      for (int cx = 0; cx < f.cells; ++cx) {
        uint8_t first = At(im, cx * 6, cy * 6).a;
        EXPECT_TRUE(first == 0 || first == 255);
        for (int y = 0; y < 6; ++y)
          for (int x = 0; x < 6; ++x) ASSERT_EQ(At(im, cx * 6 + x, cy * 6 + y).a, first) << cx << "," << cy;
        solid[cy][cx] = first != 0;
        solidCells += solid[cy][cx];
      }
    EXPECT_GT(solidCells, 0);
    // The doorway cells of each side, and everything from them to the middle, are clear.
    const int m = f.cells / 2;
    for (int i = 0; i < f.cells; ++i)
      for (int k : {m - 1, m}) {
        EXPECT_FALSE(solid[k][i]) << "row " << k << " cell " << i;
        EXPECT_FALSE(solid[i][k]) << "column " << k << " cell " << i;
      }
    // And every clear cell can be walked to from the middle, so nothing is walled off.
    std::vector<std::vector<bool>> seen(f.cells, std::vector<bool>(f.cells));
    std::vector<std::pair<int, int>> todo = {{m, m}};
    seen[m][m] = true;
    int reached = 0;
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      ++reached;
      const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      for (int d = 0; d < 4; ++d) {
        int nx = x + dx[d], ny = y + dy[d];
        if (nx < 0 || ny < 0 || nx >= f.cells || ny >= f.cells || seen[ny][nx] || solid[ny][nx]) continue;
        seen[ny][nx] = true;
        todo.push_back({nx, ny});
      }
    }
    EXPECT_EQ(reached, f.cells * f.cells - solidCells);
  }
  EXPECT_GT(masks, 1);
  // The station's hull ring is solid but for the openings in the middle of its sides.
  const FactionArtFile* station = Find("StationInterior_c");
  ASSERT_NE(station, nullptr);
  packgame::Image im = packgame::DrawFactionArt(1, *station);
  EXPECT_EQ(At(im, 3, 3).a, 255);
  EXPECT_EQ(At(im, 156 - 3, 3).a, 255);
  EXPECT_EQ(At(im, 78, 3).a, 0);
  EXPECT_EQ(At(im, 3, 78).a, 0);
}

// A decoration's furniture is drawn on the cells its mask blocks, so what people bump into is
// what they see.
TEST(FactionArt, DecorationArtMatchesItsMask) {
  const FactionArtFile* art = Find("DecoBrigCells");
  const FactionArtFile* mask = Find("DecoBrigCells_c");
  ASSERT_NE(art, nullptr);
  ASSERT_NE(mask, nullptr);
  packgame::Image a = packgame::DrawFactionArt(3, *art);
  packgame::Image m = packgame::DrawFactionArt(3, *mask);
  for (int cy = 0; cy < 8; ++cy)
    for (int cx = 0; cx < 8; ++cx) {
      bool blocked = At(m, cx * 6 + 3, cy * 6 + 3).a != 0;
      bool drawn = At(a, cx * 64 + 32, cy * 64 + 32).a != 0;
      EXPECT_EQ(blocked, drawn) << cx << "," << cy;
    }
}

// Floors show a doorway in the middle of every open side and a wall on every closed one.
TEST(FactionArt, FloorsOpenOnTheirExitSides) {
  struct Side {
    uint32_t bit;
    int x, y;  // a pixel inside the doorway gap of that side's wall cell
  };
  const Side sides[] = {{packgame::kExitFore, 240, 112},
                        {packgame::kExitPort, 112, 16},
                        {packgame::kExitAft, 16, 112},
                        {packgame::kExitStarboard, 112, 240}};
  int floors = 0;
  for (const FactionArtFile& f : packgame::FactionArtFiles()) {
    if (f.recipe != "room" && f.recipe != "corridor") continue;
    ++floors;
    SCOPED_TRACE(f.name);
    packgame::Image im = packgame::DrawFactionArt(2, f);
    const Pixel wall = At(im, 16, 16);  // a corner cell is wall in every room and corridor
    for (const Side& s : sides) {
      bool open = (f.exits & s.bit) != 0;
      EXPECT_EQ(!(At(im, s.x, s.y) == wall), open) << "side " << s.bit;
    }
  }
  EXPECT_EQ(floors, 9);
}

TEST(FactionArt, TheDoorStripShutsOnItsLastFrameAndIsOpenFromFrameSevenDown) {
  const FactionArtFile* door = Find("DoorSprite");
  ASSERT_NE(door, nullptr);
  packgame::Image strip = packgame::DrawFactionArt(1, *door);
  ASSERT_EQ(strip.width, door->width * 18);
  auto frame = [&](int f) {
    std::vector<uint8_t> out;
    for (int y = 0; y < strip.height; ++y)
      for (int x = 0; x < door->width; ++x) {
        Pixel p = At(strip, f * door->width + x, y);
        out.insert(out.end(), {p.r, p.g, p.b, p.a});
      }
    return out;
  };
  EXPECT_EQ(frame(0), frame(7));
  EXPECT_NE(frame(7), frame(17));
  EXPECT_NE(frame(12), frame(17));
  // Shut, the middle of the doorway is covered by a leaf; open, it is not.
  auto middle = [&](int f) { return At(strip, f * door->width + door->width / 2, door->height / 2 - 8); };
  EXPECT_FALSE(middle(17) == middle(7));
}

TEST(FactionArt, EachFactionHasItsOwnLook) {
  const FactionArtFile* roof = Find("ModuleRoofA");
  ASSERT_NE(roof, nullptr);
  std::set<std::vector<uint8_t>> looks;
  for (int faction = 0; faction < 4; ++faction) looks.insert(packgame::DrawFactionArt(faction, *roof).rgba);
  EXPECT_EQ(looks.size(), 4u);
  EXPECT_EQ(packgame::DrawFactionArt(2, *roof).rgba, packgame::DrawFactionArt(2, *roof).rgba);
}

// The galaxy colour whitelist, read the way the game reads it: the key before " = ", the three
// numbers at characters 1-3, 5-7 and 9-11 of the value, a pair counted at each "Next".
TEST(GalaxyColours, TheFileParsesIntoPairs) {
  const std::string text = packgame::GalaxyColoursText();
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  struct Hsv {
    int h = -1, s = -1, v = -1;
  };
  std::vector<std::pair<Hsv, Hsv>> pairs;
  Hsv a, b;
  for (const std::string& line : lines) {
    if (line == "Next") {
      pairs.push_back({a, b});
      a = b = Hsv{};
      continue;
    }
    size_t eq = line.find(" = ");
    ASSERT_NE(eq, std::string::npos) << line;
    std::string key = line.substr(0, eq), value = line.substr(eq + 3);
    ASSERT_EQ(value.size(), 11u) << line;
    EXPECT_EQ(value[3], ',');
    EXPECT_EQ(value[7], ',');
    Hsv c{std::stoi(value.substr(0, 3)), std::stoi(value.substr(4, 3)), std::stoi(value.substr(8, 3))};
    if (key == "ColourA") {
      a = c;
    } else if (key == "ColourB") {
      b = c;
    } else {
      ADD_FAILURE() << "unknown key " << key;
    }
  }
  EXPECT_GE(pairs.size(), 3u);
  for (const auto& [first, second] : pairs)
    for (const Hsv& c : {first, second}) {
      EXPECT_GE(c.h, 0);
      EXPECT_LE(c.h, 255);
      EXPECT_GE(c.s, 0);
      EXPECT_LE(c.s, 255);
      EXPECT_GE(c.v, 0);
      EXPECT_LE(c.v, 255);
    }
}

// Written to disk: one folder per faction, every file a PNG of its strip's size, and the colours
// file beside them.
TEST(FactionArt, WrittenFoldersHoldEveryFileAtItsSize) {
  TempFolder out("faction-art");
  std::string error;
  ASSERT_TRUE(packgame::WriteFactionArt(out.Path(), &error)) << error;
  for (const std::string& folder : packgame::FactionFolderNames())
    for (const FactionArtFile& f : packgame::FactionArtFiles()) {
      std::string bytes = ReadTestFile(out / (folder + "/" + f.name + ".png"));
      ASSERT_NE(bytes, "<missing>") << folder << "/" << f.name;
      int w = 0, h = 0;
      ASSERT_TRUE(
          Png_ReadSize(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &w, &h));
      EXPECT_EQ(w, f.width * f.frames) << f.name;
      EXPECT_EQ(h, f.height) << f.name;
    }
  EXPECT_EQ(ReadTestFile(out / "Galaxy Colours.txt"), packgame::GalaxyColoursText());
  // The pixels survive the round trip: a mask decodes with its solid cells.
  std::string mask = ReadTestFile(out / "Sovereign/DecoMedical_c.png");
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(mask.data()), static_cast<uint32_t>(mask.size()), &pixels,
                             &w, &h));
  packgame::Image drawn = packgame::DrawFactionArt(3, *Find("DecoMedical_c"));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(pixels[size_t(y) * w + x] >> 24, At(drawn, x, y).a) << x << "," << y;
  packgame::ReleaseDrawingCaches();
}

// Nebula art is white (the galaxy tints it), never fully opaque, and fades out before its edge.
TEST(NebulaArt, SoftWhiteWithClearEdges) {
  const manifest::Sprite sprites[] = {
      {0, "sBlob1", 512, 512, 256, 256, 1, true, "blob"},
      {1, "sCloud1", 1028, 1414, 514, 707, 1, false, "cloud"},
      {2, "sNebula6", 1024, 1024, 512, 512, 1, false, "nebula"},
  };
  for (const manifest::Sprite& s : sprites) {
    SCOPED_TRACE(s.name);
    packgame::Image im = packgame::DrawSpriteFrame(s, 0);
    int peak = 0;
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) {
        Pixel p = At(im, x, y);
        peak = std::max<int>(peak, p.a);
        if (x == 0 || y == 0 || x == im.width - 1 || y == im.height - 1) {
          ASSERT_EQ(p.a, 0) << x << "," << y;
        }
        if (p.a > 16) {
          ASSERT_EQ(p.r, p.g);
          ASSERT_EQ(p.g, p.b);
          ASSERT_GE(p.r, 250);
        }
      }
    EXPECT_GT(peak, 255 * 0.25);
    EXPECT_LE(peak, 255 * 0.62);
    // The middle is the densest part.
    EXPECT_GT(At(im, im.width / 2, im.height / 2).a, 255 * 0.2);
  }
  packgame::ReleaseDrawingCaches();
}

}  // namespace faction_art_test

namespace faction_art_golden {

using faction_art_test::Find;
using packgame::FactionArtFile;

// A mask as one character per ship cell: '#' solid, '.' walkable.
std::string CellPicture(const FactionArtFile& f) {
  packgame::Image im = packgame::DrawFactionArt(0, f);
  std::string out;
  for (int cy = 0; cy < f.cells; ++cy) {
    for (int cx = 0; cx < f.cells; ++cx)
      out += im.rgba[(size_t(cy * 6 + 3) * im.width + cx * 6 + 3) * 4 + 3] ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(FactionArtGolden, MasksInCells) {
  EXPECT_EQ(CellPicture(*Find("DecoBrigCells_c")),
            "........\n"
            ".##..##.\n"
            ".##..##.\n"
            "........\n"
            "........\n"
            ".##..##.\n"
            ".##..##.\n"
            "........\n");
  EXPECT_EQ(CellPicture(*Find("DecoOtherSorting_c")),
            "........\n"
            ".#...##.\n"
            "........\n"
            "........\n"
            "........\n"
            "..#.....\n"
            "..#...#.\n"
            "........\n");
  EXPECT_EQ(CellPicture(*Find("StationInterior_c")),
            "############..############\n"
            "#........................#\n"
            "#........................#\n"
            "#..#######......#######..#\n"
            "#..#######......#######..#\n"
            "#..#######......#######..#\n"
            "#........................#\n"
            "#........................#\n"
            "#..##..............##....#\n"
            "#..##..............##....#\n"
            "#........................#\n"
            "#........................#\n"
            "..........................\n"
            "..........................\n"
            "#........................#\n"
            "#........................#\n"
            "#..##..............##....#\n"
            "#..##..............##....#\n"
            "#........................#\n"
            "#........................#\n"
            "#..#######......#######..#\n"
            "#..#######......#######..#\n"
            "#..#######......#######..#\n"
            "#........................#\n"
            "#........................#\n"
            "############..############\n");
}

}  // namespace faction_art_golden

namespace faction_art_layout {

using faction_art_test::Find;
using packgame::FactionArtFile;

// A picture of one module with the pieces placed as the ship places them at angle 0: each sprite's
// origin on the module's centre. Pixels as 0xAARRGGBB, alpha kept.
struct Canvas {
  static constexpr int kSize = 512, kCentre = 256;
  std::vector<uint32_t> argb = std::vector<uint32_t>(size_t(kSize) * kSize, 0);

  // Draws frame 0 of a file at the given scale with its origin (centred or the set one) on the
  // module's centre, alpha over.
  void Place(const FactionArtFile& f, int faction, double scale = 1.0) {
    packgame::Image im = packgame::DrawFactionArt(faction, f);
    const double ox = f.centred ? f.width / 2.0 : f.originX, oy = f.centred ? f.height / 2.0 : f.originY;
    const int w = int(f.width * scale), h = int(f.height * scale);
    const int left = int(kCentre - ox * scale), top = int(kCentre - oy * scale);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int cx = left + x, cy = top + y;
        if (cx < 0 || cy < 0 || cx >= kSize || cy >= kSize) continue;
        const uint8_t* p = &im.rgba[(size_t(y / scale) * im.width + size_t(x / scale)) * 4];
        if (p[3] == 0) continue;
        uint32_t& d = argb[size_t(cy) * kSize + cx];
        const double a = p[3] / 255.0;
        auto mix = [&](int shift, uint8_t s) {
          return uint32_t(std::lround(s * a + ((d >> shift) & 255) * (1 - a))) << shift;
        };
        const uint32_t alpha = std::max<uint32_t>(d >> 24, p[3]);
        d = alpha << 24 | mix(16, p[0]) | mix(8, p[1]) | mix(0, p[2]);
      }
  }
  bool Opaque(int x, int y) const { return (argb[size_t(y) * kSize + x] >> 24) != 0; }
};

// The module's floor reaches its edge and the pieces placed by their origins begin right there:
// the fore fringe and the airlock outside the fore edge, the corner piece beyond the fore-starboard
// corner, the doorway frame over the room's fore wall cell; the decoration sits inside the room.
TEST(FactionArtLayout, PiecesMeetTheModulesEdges) {
  const int c = Canvas::kCentre;
  Canvas room;
  room.Place(*Find("RoomSprite1"), 1);
  Canvas fringe;
  fringe.Place(*Find("FringeStraight"), 1);
  fringe.Place(*Find("FringeCorner"), 1);
  Canvas airlock;
  airlock.Place(*Find("Airlock"), 1);
  Canvas doorway;
  doorway.Place(*Find("DoorwaySprite"), 1);
  Canvas deco;
  deco.Place(*Find("DecoLivingMess"), 1, 0.5);
  // The room spans exactly the module: x and y from centre - 128 to centre + 127.
  EXPECT_TRUE(room.Opaque(c + 127, c - 100));
  EXPECT_FALSE(room.Opaque(c + 128, c - 100));
  EXPECT_TRUE(room.Opaque(c - 128, c + 127));
  // The fringe starts on the first pixel outside the fore edge and runs the side's length.
  EXPECT_FALSE(fringe.Opaque(c + 127, c - 100));
  EXPECT_TRUE(fringe.Opaque(c + 128, c - 100));
  EXPECT_TRUE(fringe.Opaque(c + 128, c - 128));
  EXPECT_TRUE(fringe.Opaque(c + 128, c + 127));
  // The corner piece lies beyond the fore-starboard corner.
  EXPECT_TRUE(fringe.Opaque(c + 129, c + 129));
  EXPECT_FALSE(fringe.Opaque(c + 150, c + 150));
  // The airlock reaches outward from the fore edge through the side's middle.
  EXPECT_FALSE(airlock.Opaque(c + 127, c));
  EXPECT_TRUE(airlock.Opaque(c + 140, c + 10));
  // The doorway frame covers the fore wall cell beside the opening and leaves the opening clear.
  EXPECT_TRUE(doorway.Opaque(c + 112, c - 48));
  EXPECT_TRUE(doorway.Opaque(c + 112, c + 48));
  EXPECT_FALSE(doorway.Opaque(c + 112, c));
  EXPECT_FALSE(doorway.Opaque(c + 128, c));
  // The decoration, drawn at half scale, stays inside the room's walls.
  for (int y = 0; y < Canvas::kSize; ++y)
    for (int x = 0; x < Canvas::kSize; ++x)
      if (deco.Opaque(x, y)) {
        ASSERT_GE(x, c - 96);
        ASSERT_LT(x, c + 96);
        ASSERT_GE(y, c - 96);
        ASSERT_LT(y, c + 96);
      }
  // The whole module for a look, in the build folder.
  Canvas all;
  for (const char* name : {"RoomSprite1", "DecoLivingMess", "DoorwaySprite", "FringeStraight", "FringeCorner"})
    all.Place(*Find(name), 1, std::string(name).rfind("Deco", 0) == 0 ? 0.5 : 1.0);
  EXPECT_TRUE(WriteFramePng(TestPictureFolder() + "/faction_art_module.png", all.argb, Canvas::kSize, Canvas::kSize, true));
}

}  // namespace faction_art_layout
