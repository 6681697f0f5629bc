// Faction art: sprites read from the faction's folder once per path for the whole run, their
// origins and masks, and the decorations typed and counted by their file names. The sprite table
// stands in for the runner's (the host has no device): it hands out indexes and records what the
// loader asks of each sprite; the files themselves are real files in the save area.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "activation_fixture.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "tools/packgame/faction_art.h"
#include <filesystem>

using game::Value;
using namespace game;

namespace factions_art_test {

// Holds what the loader asked for one sprite, so a test can check the requests without a picture
// being decoded. The path, image count and first origin come from sprite_add, and a later
// sprite_set_offset overwrites the origin.
struct FakeSprite {
  std::string path;
  int images = 0;
  double xOrigin = 0, yOrigin = 0;
  int masks = 0;
};
// Keyed by the index handed out. A std::map does not move its elements on insertion, so a test may
// hold a reference to one sprite while it loads the next.
std::map<int, FakeSprite> g_Sprites;
// Numbering starts well above the 1 that a plain set entry maps to, so an index of 500 or more can
// only have come from SpriteAdd.
int g_NextSprite = 500;

// Gives an empty string for a value that is not a string or has no text, so no std::string is
// built from a null pointer.
std::string Text(ScriptValue* v) { return v->Kind() == KIND_STRING && ScriptValue_GetText(v) ? ScriptValue_GetText(v) : ""; }

// A file whose first line says "broken" does not become a sprite.
void SpriteAdd(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  // The path is kept just as the script passed it, backslashes included, because the tests compare
  // it in that form.
  const std::string path = Text(&args[0]);
  // Only the copy used for opening gets forward slashes: "Foundry\ModuleRoofA.png" is opened as
  // Foundry/ModuleRoofA.png below the save area.
  std::string file = GameHost::Current()->SaveArea() + "/" + path;
  for (char& c : file)
    if (c == '\\') c = '/';
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  if (first == "broken") {
    ScriptValue_SetReal(r, -1);
    return;
  }
  const int index = g_NextSprite++;
  // Arguments 2 and 3 are not recorded. The mask count starts at 0, so a mask shows up only if the
  // loader sets one after adding the sprite.
  g_Sprites[index] = FakeSprite{path, Arg_GetInt32(args, 1), Arg_GetReal(args, 4), Arg_GetReal(args, 5), 0};
  ScriptValue_SetReal(r, index);
}
void SpriteExists(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, g_Sprites.count(Arg_GetInt32(args, 0)) ? 1 : 0);
}
// Lets the loader move the origin after the sprite exists, when its size can be asked for. An
// unknown index changes nothing.
void SpriteSetOffset(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  auto it = g_Sprites.find(Arg_GetInt32(args, 0));
  if (it == g_Sprites.end()) return;
  it->second.xOrigin = Arg_GetReal(args, 1);
  it->second.yOrigin = Arg_GetReal(args, 2);
}
// Counts only calls with exactly the expected settings, so a mask set in another way leaves the
// count at 0 and fails the test. Arguments 3 to 6, the sides of the box, are not compared.
void SpriteCollisionMask(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  auto it = g_Sprites.find(Arg_GetInt32(args, 0));
  // One mask for all frames, the full image, precise, tolerance 0.
  if (it != g_Sprites.end() && Arg_GetReal(args, 1) == 0 && Arg_GetReal(args, 2) == 1 && Arg_GetReal(args, 7) == 0 &&
      Arg_GetReal(args, 8) == 0)
    it->second.masks += 1;
}
// Every image is 512 by 256.
void SpriteWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  // Width and height differ so that swapped axes show: a centred origin is 256, 128. An index not
  // in the table measures 0.
  ScriptValue_SetReal(r, g_Sprites.count(Arg_GetInt32(args, 0)) ? 512 : 0);
}
void SpriteHeight(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, g_Sprites.count(Arg_GetInt32(args, 0)) ? 256 : 0);
}

struct Hook {
  const char* name;
  BuiltinFunction body;
};
// The fixture looks each name up in the builtin table and uses the entry at once, so a name listed
// here must be a registered builtin.
const Hook kHooks[] = {{"sprite_add", SpriteAdd},           {"sprite_exists", SpriteExists},
                       {"sprite_set_offset", SpriteSetOffset}, {"sprite_collision_mask", SpriteCollisionMask},
                       {"sprite_get_width", SpriteWidth},     {"sprite_get_height", SpriteHeight}};

// The loading script's own "no sprite" value, distinct from the -1 with which SpriteAdd reports a
// failure.
constexpr double kNoSprite = -4;

class FactionArtTest : public GalaxyWorldTest {
 protected:
  FactionArtTest() {
    g_Sprites.clear();
    g_NextSprite = 500;
    for (const Hook& h : kHooks) {
      // The old body has to be read before it is replaced, otherwise the fake itself would be
      // saved and restored.
      saved_.push_back({h.name, BuiltinTable_Entry(BuiltinTable_Find(h.name))->body});
      BuiltinTable_ReplaceBody(h.name, h.body);
    }
    // A fresh set for each test, since entries from an earlier one would name indexes that
    // g_Sprites no longer holds.
    Global(gv::FactionSpriteMap) = Run(qsl_Script_CreateSet);
  }
  ~FactionArtTest() override {
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
  }
  // Creates the folder if needed. The line break after the content lets SpriteAdd read "broken" as
  // a whole first line.
  void File(const std::string& folder, const std::string& name, const std::string& content = "png") {
    const std::string dir = host_.SaveArea() + "/" + folder;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/" + name) << content << "\n";
  }
  // A bare faction instance with its folder set, as a faction's creation event leaves it.
  CInstance* FactionWithFolder(const std::string& folder) {
    CInstance* f = Make(oFactionFoundry);
    On(f->id, iv::FactionFolder) = folder;
    return f;
  }
  // Runs the script as the faction, whose folder is put before the name. The arguments after the
  // name are the image count, then the x and y origin; without them the count is 0 and the origin
  // the centre.
  Value Load(CInstance* faction, std::initializer_list<Value> args) {
    return Run(qsl_Script_LoadSpriteFromFactionFolder, args, faction);
  }
  // Throws for an index not in the table, kNoSprite included, so a failed load stops the test
  // instead of adding an empty entry.
  const FakeSprite& Sprite(const Value& v) { return g_Sprites.at(static_cast<int>(v.Real())); }
  Value Var(CInstance* f, InstanceSlot slot) { return On(f->id, slot); }
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
};

TEST_F(FactionArtTest, ASpriteIsLoadedOnceAndReusedByPath) {
  File("Foundry", "ModuleRoofA.png");
  CInstance* foundry = FactionWithFolder("Foundry\\");
  Value first = Load(foundry, {"ModuleRoofA"});
  ASSERT_NE(first.Real(), kNoSprite);
  EXPECT_EQ(Sprite(first).path, "Foundry\\ModuleRoofA.png");
  EXPECT_EQ(Sprite(first).masks, 1);
  EXPECT_EQ(Sprite(first).xOrigin, 256);  // centred
  EXPECT_EQ(Sprite(first).yOrigin, 128);
  // Another faction instance with the same folder, another image count and origin: the same sprite.
  CInstance* again = FactionWithFolder("Foundry\\");
  Value second = Load(again, {"ModuleRoofA", 3, 10, 20});
  EXPECT_EQ(second.Real(), first.Real());
  EXPECT_EQ(Sprite(first).images, 0);
  EXPECT_EQ(Sprite(first).xOrigin, 256);
  EXPECT_EQ(Sprite(first).masks, 1);
  // One entry means sprite_add was not called for the second faction; a second call would have
  // taken index 501.
  EXPECT_EQ(g_Sprites.size(), 1u);
}

TEST_F(FactionArtTest, ImageCountsAndOrigins) {
  File("Foundry", "DoorSprite.png");
  File("Foundry", "Airlock.png");
  CInstance* foundry = FactionWithFolder("Foundry\\");
  const FakeSprite& door = Sprite(Load(foundry, {"DoorSprite", 18}));
  EXPECT_EQ(door.images, 18);
  EXPECT_EQ(door.xOrigin, 256);
  // An origin may lie outside the image: -128 is left of its edge and must arrive unchanged, not
  // be taken as "not given".
  const FakeSprite& airlock = Sprite(Load(foundry, {"Airlock", 0, -128, 128}));
  EXPECT_EQ(airlock.images, 0);
  EXPECT_EQ(airlock.xOrigin, -128);
  EXPECT_EQ(airlock.yOrigin, 128);
}

TEST_F(FactionArtTest, AMissingFileIsNoSpriteWithoutAMessage) {
  CInstance* foundry = FactionWithFolder("Foundry\\");
  EXPECT_EQ(Load(foundry, {"Nothing"}).Real(), kNoSprite);
  EXPECT_FALSE(ScriptSaid("Crash"));
}

TEST_F(FactionArtTest, TheIndependentFolderIsNeverLookedAt) {
  File("Independent", "ModuleRoofA.png");
  CInstance* drift = FactionWithFolder("Independent\\");
  // The file does exist, so the empty table below shows that the folder's name alone kept
  // sprite_add from being called.
  EXPECT_EQ(Load(drift, {"ModuleRoofA"}).Real(), kNoSprite);
  EXPECT_TRUE(g_Sprites.empty());
}

TEST_F(FactionArtTest, AFileThatDoesNotBecomeASpriteIsReportedAndHeldAsNoSprite) {
  File("Sovereign", "Sentry.png", "broken");
  CInstance* sovereign = FactionWithFolder("Sovereign\\");
  EXPECT_EQ(Load(sovereign, {"Sentry"}).Real(), kNoSprite);
  const std::vector<std::string>& lines = host_.MainLines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           // The message writes the path with a forward slash, although the
                           // faction's folder ends in a backslash.
                           return l.find("\"Sovereign/Sentry.png\" is damaged: it holds no picture the game can read") !=
                                  std::string::npos;
                         }),
            lines.end());
}

TEST_F(FactionArtTest, AMapEntryThatIsNoLongerASpriteIsLoadedAgain) {
  File("Foundry", "LootRoom.png");
  CInstance* foundry = FactionWithFolder("Foundry\\");
  // The table is empty at this point, so sprite_exists answers 0 for index 1 and the loader has to
  // read the file again.
  Run(qsl_Script_SetAdd, {Global(gv::FactionSpriteMap), "Foundry\\LootRoom.png"});  // maps to 1, no sprite here
  Value sprite = Load(foundry, {"LootRoom"});
  EXPECT_GE(sprite.Real(), 500);
  EXPECT_EQ(Sprite(sprite).path, "Foundry\\LootRoom.png");
}

TEST_F(FactionArtTest, TheWholeFolderFillsTheFactionsSprites) {
  for (const char* name : {"StationResidentialLift", "FringeInnerCornerLeft", "FringeInnerCornerRightInterior",
                           "DoorwaySprite", "WindowSprite", "ClusterPoint", "FringeCorner"})
    File("Glitchers", std::string(name) + ".png");
  CInstance* f = FactionWithFolder("Glitchers\\");
  Run(qsl_Script_LoadArtForFaction, {f->id});
  EXPECT_EQ(Var(f, iv::ModuleRoofA).Real(), kNoSprite);
  const FakeSprite& lift = Sprite(Var(f, iv::StationResidentialLift));
  EXPECT_EQ(lift.xOrigin, 256);
  // The centre would be 128, so 138 shows that this piece got an origin of its own.
  EXPECT_EQ(lift.yOrigin, 138);
  const FakeSprite& left = Sprite(Var(f, iv::FringeInnerCornerLeft));
  EXPECT_EQ(left.xOrigin, 512 - 128);
  EXPECT_EQ(left.yOrigin, -128);
  const FakeSprite& right = Sprite(Var(f, iv::FringeInnerCornerRightInterior));
  EXPECT_EQ(right.xOrigin, -128);
  // This equals the centred y of 128, so for this piece it is the x of -128 that tells its origin
  // from the default.
  EXPECT_EQ(right.yOrigin, 256 - 128);
  EXPECT_EQ(Sprite(Var(f, iv::DoorwaySprite)).xOrigin, -64);
  EXPECT_EQ(Sprite(Var(f, iv::WindowSprite)).yOrigin, 256);
  EXPECT_EQ(Sprite(Var(f, iv::FringeCorner)).yOrigin, -128);
  // The folder has no file named for SentryDeco; the field holds the ClusterPoint sprite instead.
  EXPECT_EQ(Var(f, iv::SentryDeco).Real(), Var(f, iv::ClusterPoint).Real());
  // No decorations: the folder gets the default entry, there for lookups by index only.
  EXPECT_EQ(Var(f, iv::DecoSpriteCount).Real(), 0);
  EXPECT_EQ(Var(f, iv::BrigRoom).Real(), sNull);
  EXPECT_EQ(Var(f, iv::DecoSprites)[0].Real(), sNull);
  EXPECT_EQ(Var(f, iv::DecoTypes)[0].Text(), "Other");

  // Loaded again (a new galaxy): every sprite from the map, and the size-following origins set again.
  Sprite(Var(f, iv::StationResidentialLift));
  // Spoils the origin by hand. The sprite is not added again, so only a new sprite_set_offset call
  // can bring back the 138 checked below.
  g_Sprites[static_cast<int>(Var(f, iv::StationResidentialLift).Real())].yOrigin = 0;
  const size_t loaded = g_Sprites.size();
  Run(qsl_Script_LoadArtForFaction, {f->id});
  EXPECT_EQ(g_Sprites.size(), loaded);
  EXPECT_EQ(Sprite(Var(f, iv::StationResidentialLift)).yOrigin, 138);
}

// Each piece the art's writer draws for an origin of its own is loaded with that origin: with every
// named file in the folder, the sprite made from each file has the writer's origin.
TEST_F(FactionArtTest, EachPieceIsLoadedWithTheOriginItsWriterDrewItFor) {
  std::vector<const packgame::FactionArtFile*> placed;
  for (const packgame::FactionArtFile& file : packgame::FactionArtFiles()) {
    // Skips names that begin with "Deco". The centred pieces are still written to the folder, but
    // only those with an origin of their own are checked.
    if (file.name.rfind("Deco", 0) == 0) continue;
    File("Foundry", file.name + ".png");
    if (!file.centred) placed.push_back(&file);
  }
  // Keeps the test from passing on an empty or nearly empty list, where the loop below would check
  // little or nothing.
  ASSERT_GT(placed.size(), 10u);
  CInstance* f = FactionWithFolder("Foundry\\");
  Run(qsl_Script_LoadArtForFaction, {f->id});
  for (const packgame::FactionArtFile* file : placed) {
    SCOPED_TRACE(file->name);
    const std::string path = "Foundry\\" + file->name + ".png";
    // Looks the sprite up by its path, so the test needs no table from file names to the faction's
    // fields.
    const auto sprite = std::find_if(g_Sprites.begin(), g_Sprites.end(), [&](const auto& s) { return s.second.path == path; });
    ASSERT_NE(sprite, g_Sprites.end());
    EXPECT_EQ(sprite->second.xOrigin, file->originX);
    EXPECT_EQ(sprite->second.yOrigin, file->originY);
  }
}

TEST_F(FactionArtTest, DecorationsAreTypedAndCountedByTheirNames) {
  // The type follows the word after "Deco", and an unknown word such as Xyz gives Other. A final
  // digit is the limit: Bunks2 gives 2 and Thing9 gives 9, while no digit, or a 0 as in Locker0,
  // gives 999.
  struct Case {
    const char* file;
    const char* type;
    double count;
  } cases[] = {{"DecoLivingBunks2", "Living", 2}, {"DecoMedical", "Medical", 999}, {"DecoBigCargo", "Big", 999},
               {"DecoSecLocker0", "Security", 999}, {"DecoBrigCellA", "Brig", 999}, {"DecoBrigCellB1", "Brig", 1},
               {"DecoOtherFan", "Other", 999}, {"DecoXyzThing9", "Other", 9}};
  for (const Case& c : cases) File("Foundry", std::string(c.file) + ".png");
  File("Foundry", "DecoMedical_c.png");
  File("Foundry", "DecoBrigCellA_c.png");
  File("Foundry", "NotADeco.png");
  CInstance* f = FactionWithFolder("Foundry\\");
  Run(qsl_Script_LoadArtForFaction, {f->id});
  const int count = static_cast<int>(Var(f, iv::DecoSpriteCount).Real());
  ASSERT_EQ(count, 8);  // the two masks are no decorations of their own
  // The order in which the folder search returns files is not assumed, so each decoration's index
  // is found through its path.
  std::map<std::string, int> indexOf;
  for (int i = 0; i < count; ++i) indexOf[Sprite(Var(f, iv::DecoSprites)[i]).path] = i;
  for (const Case& c : cases) {
    const std::string path = std::string("Foundry\\") + c.file + ".png";
    ASSERT_EQ(indexOf.count(path), 1u) << path;
    const int i = indexOf[path];
    EXPECT_EQ(Var(f, iv::DecoTypes)[i].Text(), c.type) << c.file;
    EXPECT_EQ(Var(f, iv::DecoCounts)[i].Real(), c.count) << c.file;
  }
  const int medical = indexOf["Foundry\\DecoMedical.png"];
  EXPECT_EQ(Var(f, iv::DecoMedicalIndex).Real(), medical);
  EXPECT_EQ(Sprite(Var(f, iv::DecoCollisionMasks)[medical]).path, "Foundry\\DecoMedical_c.png");
  EXPECT_EQ(Var(f, iv::DecoOtherFanIndex).Real(), indexOf["Foundry\\DecoOtherFan.png"]);
  // Only the exact name sets the bunks' index.
  EXPECT_TRUE(Var(f, iv::DecoLivingBunksIndex).IsUndefined());
  EXPECT_EQ(Var(f, iv::CargoSprite).Real(), Var(f, iv::DecoSprites)[indexOf["Foundry\\DecoBigCargo.png"]].Real());
  EXPECT_EQ(Var(f, iv::DecoCollisionMasks)[indexOf["Foundry\\DecoOtherFan.png"]].Real(), kNoSprite);
  // The first Brig decoration the search returns is the brig room, with its own mask or none.
  const int cellA = indexOf["Foundry\\DecoBrigCellA.png"], cellB = indexOf["Foundry\\DecoBrigCellB1.png"];
  // The decoration arrays share one index, and the lower of the two belongs to the cell found
  // first.
  const int brig = std::min(cellA, cellB);
  EXPECT_EQ(Var(f, iv::BrigRoom).Real(), Var(f, iv::DecoSprites)[brig].Real());
  EXPECT_EQ(Var(f, iv::BrigRoomCollision).Real(), Var(f, iv::DecoCollisionMasks)[brig].Real());
  // Only cell A has a _c file. If cell B was found first, the room must have no mask rather than
  // borrow that of cell A.
  if (brig == cellB) { EXPECT_EQ(Var(f, iv::BrigRoomCollision).Real(), kNoSprite); }
}

}  // namespace factions_art_test
