/*
 * Turns recorded ship drawing into real drawing on a test game. GiveFactionArt hands a faction's
 * sprite variables numbers from a reserved range before anything is recorded; AddShipSprites then
 * finds the numbers that the recorded sprite calls used and adds an image for each to the game's
 * data. ShipReplay::Play walks a span of the calls and issues them again through the builtins,
 * translating recorded sprite and surface numbers to the real ones. Surfaces and their sizes are
 * remembered from one Play to the next, so spans depend on the creations played before them.
 */
#include "ship_draw_replay.h"

#include <algorithm>
#include <string>

#include "game/generated/instance_variables.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "tools/container/container_writer.h"
#include "tools/packgame/art.h"
#include "tools/packgame/faction_art.h"
#include "tools/packgame/manifest.h"

namespace ships_drawing_local {

namespace {

using game::InstanceSlot;
namespace iv = game::iv;

// The sprite numbers the factions' art is given on the test host.
constexpr int kArtBase = 3000;

// Where the game puts a faction sprite's origin when it loads it: the middle, a fixed point, or a
// point measured from the far edge (x from the right, y from the bottom).
enum class Origin { kCentred, kAt, kFromRight, kFromBottom };
// An entry's position in kArt plus kArtBase is its sprite number, so numbers are only comparable
// while the table's order stays the same. x and y are not read for kCentred. For kFromRight x is
// added to the image's width, and for kFromBottom y is added to its height: with x -128, an image
// 512 wide gets its origin at 384.
struct ArtSlot {
  InstanceSlot slot;
  const char* file;
  Origin origin;
  int x = 0, y = 0;
};
// The art of a faction that a ship's drawing reaches: roofs, floors, exits, windows and fringes.
const ArtSlot kArt[] = {
    {iv::ModuleRoofA, "ModuleRoofA", Origin::kCentred},
    {iv::ModuleRoofB, "ModuleRoofB", Origin::kCentred},
    {iv::BridgeRoof, "BridgeRoof", Origin::kCentred},
    {iv::ThrusterRoof, "ThrusterRoof", Origin::kCentred},
    {iv::TurretRoof, "TurretRoof", Origin::kCentred},
    {iv::SensorRoof, "SensorRoof", Origin::kCentred},
    {iv::ThrusterSprite, "ThrusterSprite", Origin::kCentred},
    {iv::TurretSprite, "TurretSprite", Origin::kCentred},
    {iv::CorridorSprite2, "CorridorSprite2", Origin::kCentred},
    {iv::CorridorSprite2Corner, "CorridorSprite2Corner", Origin::kCentred},
    {iv::CorridorSprite3, "CorridorSprite3", Origin::kCentred},
    {iv::CorridorSprite4, "CorridorSprite4", Origin::kCentred},
    {iv::RoomSprite1, "RoomSprite1", Origin::kCentred},
    {iv::RoomSprite2, "RoomSprite2", Origin::kCentred},
    {iv::RoomSprite2Corner, "RoomSprite2Corner", Origin::kCentred},
    {iv::RoomSprite3, "RoomSprite3", Origin::kCentred},
    {iv::RoomSprite4, "RoomSprite4", Origin::kCentred},
    {iv::BigRoomSprite1, "BigRoomSprite1", Origin::kCentred},
    {iv::DoorwaySprite, "DoorwaySprite", Origin::kAt, -64, 64},
    {iv::BridgeRoom, "BridgeRoom", Origin::kCentred},
    {iv::ThrusterRoom, "ThrusterRoom", Origin::kCentred},
    {iv::TurretRoom, "TurretRoom", Origin::kCentred},
    {iv::SensorRoom, "SensorRoom", Origin::kCentred},
    {iv::SensorRoomOff, "SensorRoomOff", Origin::kCentred},
    {iv::WindowSprite, "WindowSprite", Origin::kAt, 256, 256},
    {iv::WindowSpriteBroken, "WindowSpriteBroken", Origin::kAt, 256, 256},
    {iv::LootRoom, "LootRoom", Origin::kCentred},
    {iv::Airlock, "Airlock", Origin::kAt, -128, 128},
    {iv::AirlockRoof, "AirlockRoof", Origin::kAt, -128, 128},
    {iv::FringeStraight, "FringeStraight", Origin::kAt, -128, 128},
    {iv::FringeCorner, "FringeCorner", Origin::kAt, -128, -128},
    {iv::FringeInnerCornerLeft, "FringeInnerCornerLeft", Origin::kFromRight, -128, -128},
    {iv::FringeInnerCornerRight, "FringeInnerCornerRight", Origin::kFromBottom, -128, -128},
    {iv::FringeStraightInterior, "FringeStraightInterior", Origin::kAt, -128, 128},
    {iv::FringeCornerInterior, "FringeCornerInterior", Origin::kAt, -128, -128},
    {iv::FringeInnerCornerLeftInterior, "FringeInnerCornerLeftInterior", Origin::kFromRight, -128, -128},
    {iv::FringeInnerCornerRightInterior, "FringeInnerCornerRightInterior", Origin::kFromBottom, -128, -128},
    {iv::FringeWindow, "FringeWindow", Origin::kAt, -128, 128},
    {iv::FringeDestroyed, "FringeDestroyed", Origin::kAt, -128, 128},
    {iv::FringeInteriorDestroyed, "FringeInteriorDestroyed", Origin::kAt, -128, 128},
    {iv::FringeInteriorDestroyedBigRoom, "FringeInteriorDestroyedBigRoom", Origin::kAt, -128, 128},
    {iv::FringeInteriorDestroyedDoorway, "FringeInteriorDestroyedDoorway", Origin::kAt, -128, 128},
    // The floors of the pieces of a big room after its first.
    {iv::BigRoomSprite2, "BigRoomSprite2", Origin::kCentred},
    {iv::BigRoomSprite2Corner, "BigRoomSprite2Corner", Origin::kCentred},
    {iv::BigRoomSprite3, "BigRoomSprite3", Origin::kCentred},
    {iv::BigRoomSprite4, "BigRoomSprite4", Origin::kCentred},
    // Where guards gather; sentry posts are marked the same way.
    {iv::ClusterPoint, "ClusterPoint", Origin::kCentred},
};

// A sprite for the replay: its frame 0 as straight RGBA and its origin.
struct ReplaySprite {
  // Rows are packed without padding, four bytes a pixel. SpriteFor appends to the pixels for
  // faction art, so it must be given a fresh ReplaySprite.
  packgame::Image image;
  int originX = 0, originY = 0;
};

// The faction's art for a number GiveFactionArt gave, the manifest's sprite for a game sprite.
bool SpriteFor(int faction, int number, const manifest::Manifest& m, ReplaySprite* out) {
  // A number in the reserved range is settled here and never falls through to the manifest, even
  // when no art file has the slot's name.
  if (number >= kArtBase && number < kArtBase + static_cast<int>(std::size(kArt))) {
    const ArtSlot& art = kArt[number - kArtBase];
    for (const packgame::FactionArtFile& file : packgame::FactionArtFiles()) {
      if (file.name != art.file) continue;
      const packgame::Image strip = packgame::DrawFactionArt(faction, file);
      out->image.width = file.width;
      out->image.height = file.height;
      // The strip can be wider than one frame, so each row is copied separately: the strip's width
      // steps from row to row, while the file's width limits what is taken. With a frame of 256 in
      // a strip of 768, row 2 starts at byte 2 * 768 * 4 = 6144 and gives 1024 bytes.
      for (int y = 0; y < file.height; ++y)
        out->image.rgba.insert(out->image.rgba.end(), strip.rgba.begin() + (size_t(y) * strip.width) * 4,
                               strip.rgba.begin() + (size_t(y) * strip.width + file.width) * 4);
      switch (art.origin) {
        case Origin::kCentred: out->originX = file.width / 2, out->originY = file.height / 2; break;
        case Origin::kAt: out->originX = art.x, out->originY = art.y; break;
        case Origin::kFromRight: out->originX = file.width + art.x, out->originY = art.y; break;
        case Origin::kFromBottom: out->originX = art.x, out->originY = file.height + art.y; break;
      }
      return true;
    }
    return false;
  }
  // Outside the reserved range a sprite number is used directly as an index into the manifest's
  // sprites.
  if (number < 0 || number >= static_cast<int>(m.sprites.size())) return false;
  out->image = packgame::DrawSpriteFrame(m.sprites[number], 0);
  out->originX = m.sprites[number].originX;
  out->originY = m.sprites[number].originY;
  return true;
}

// An argument missing from the recorded call reads as 0 instead of running past the end.
double Arg(const Drawn& d, size_t i) { return i < d.args.size() ? d.args[i] : 0; }

}  // namespace

// The first slot gets 3000, the second 3001 and so on. SentryDeco has no row of its own in kArt:
// it shares ClusterPoint's number, and asking FactionArtNumber for it gives -1.
void GiveFactionArt(const game::Value& faction) {
  for (size_t k = 0; k < std::size(kArt); ++k) game::On(faction, kArt[k].slot) = kArtBase + static_cast<int>(k);
  // As loading the art leaves it: the sentry posts' mark is the guards' gathering point.
  game::On(faction, iv::SentryDeco) = game::On(faction, iv::ClusterPoint);
}

int FactionArtNumber(InstanceSlot slot) {
  for (size_t k = 0; k < std::size(kArt); ++k)
    if (kArt[k].slot == slot) return kArtBase + static_cast<int>(k);
  return -1;
}

// The range is tested before the last cast, which keeps that cast within an int. A fraction such
// as 3000.5 is refused.
bool IsFactionArtNumber(double number) {
  return number >= kArtBase && number < kArtBase + static_cast<int>(std::size(kArt)) && number == static_cast<int>(number);
}

// Returns a map from recorded sprite number to the index of the sprite added for it. Numbers
// without art go to unknown, each listed once, and are left out of the map; a manifest that fails
// to load adds -1 there, and faction art can still be resolved.
std::map<int, int32_t> AddShipSprites(TestGame* game, int faction, const std::vector<Drawn>& calls,
                                      std::vector<int>* unknown) {
  std::string error;
  manifest::Manifest m;
  // Four steps up lead from this source file through ships, game and tests to the root that holds
  // assets, so moving the file changes the count.
  const std::string root = TestSourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
  if (!manifest::Load(root + "/assets/manifest", &m, &error)) unknown->push_back(-1);
  std::map<int, int32_t> sprites;
  for (const Drawn& d : calls) {
    if (d.name != "draw_sprite_ext") continue;
    const int number = static_cast<int>(Arg(d, 0));
    // A sprite drawn many times is added once.
    if (sprites.count(number)) continue;
    ReplaySprite s;
    if (!SpriteFor(faction, number, m, &s)) {
      if (std::find(unknown->begin(), unknown->end(), number) == unknown->end()) unknown->push_back(number);
      continue;
    }
    // Taken before the sprite is appended, so it is the place the sprite will have. Below, the
    // page, its entry and the sprite are appended in that order, because each refers to the one
    // before by its last index. Sizes are narrowed to 16 bits, so an image side must stay below
    // 32768.
    const auto index = static_cast<int32_t>(game->desc.sprites.size());
    const auto w = static_cast<int16_t>(s.image.width), h = static_cast<int16_t>(s.image.height);
    game->desc.pages.push_back({0, container::EncodePng(s.image.width, s.image.height, s.image.rgba)});
    game->desc.pageEntries.push_back({0, 0, w, h, 0, 0, w, h, w, h, static_cast<int16_t>(game->desc.pages.size() - 1)});
    container::SpriteDesc desc;
    desc.name = "sReplay" + std::to_string(index);
    desc.width = s.image.width;
    desc.height = s.image.height;
    // The box's right and bottom edges are inclusive: a width of 256 gives 255.
    desc.bboxRight = s.image.width - 1;
    desc.bboxBottom = s.image.height - 1;
    desc.originX = s.originX;
    desc.originY = s.originY;
    // One frame is enough, since Play always draws frame 0.
    desc.frames = {static_cast<int32_t>(game->desc.pageEntries.size() - 1)};
    game->desc.sprites.push_back(desc);
    sprites[number] = index;
  }
  return sprites;
}

// Frees what the replay made and the recording never freed, so the device must still be usable
// when a replay goes.
ShipReplay::~ShipReplay() {
  for (const auto& [recorded, made] : surfaces_) CallBuiltin("surface_free", {made});
}

// Finds the real surface for a recorded number, making it on first use. The size comes from the
// surface_create that Play has already passed, so that call must lie in this span or an earlier
// one.
double ShipReplay::Surface(double recorded) {
  auto made = surfaces_.find(recorded);
  if (made != surfaces_.end()) return made->second;
  const auto& [w, h] = sizes_[recorded];
  return surfaces_[recorded] = CallBuiltin("surface_create", {w, h}).v.real;
}

// Replays calls from begin up to but not including end. Drawing outside any surface target goes to
// the room and is moved and scaled to the view: with left 1000 and scale 0.5, x 1200 lands at 100.
// Drawing into a surface keeps its recorded coordinates and scales, so surfaces have the contents
// they had in the game. With drawRoom false, surfaces are still created and filled while room
// drawing is skipped, which lets earlier calls prepare a later span.
void ShipReplay::Play(const std::vector<Drawn>& calls, size_t begin, size_t end, bool drawRoom, double scale,
                      double left, double top) {
  auto x = [&](double v) { return (v - left) * scale; };
  auto y = [&](double v) { return (v - top) * scale; };
  int depth = 0;  // surface targets set in this span
  for (size_t i = begin; i < end && i < calls.size(); ++i) {
    const Drawn& d = calls[i];
    const bool room = depth == 0;
    const bool shown = !room || drawRoom;
    const double k = room ? scale : 1;
    if (d.name == "surface_create") {
      // The count must follow the recorder's numbering, so no surface_create may be skipped
      // between spans: leaving one out would give later surfaces the wrong number and size. When
      // lazy_ is set, the real surface waits until something draws to it or from it.
      sizes_[++created_] = {Arg(d, 0), Arg(d, 1)};
      if (!lazy_) Surface(created_);
    } else if (d.name == "surface_free") {
      // A lazy surface that was never used has nothing to free.
      if (surfaces_.count(Arg(d, 0))) CallBuiltin("surface_free", {surfaces_[Arg(d, 0)]});
      surfaces_.erase(Arg(d, 0));
    } else if (d.name == "surface_set_target") {
      CallBuiltin("surface_set_target", {Surface(Arg(d, 0))});
      ++depth;
    } else if (d.name == "surface_reset_target") {
      // A span may begin inside a surface target. Its reset then has no matching set here and is
      // dropped, so that it can't undo a target set by the caller.
      if (depth > 0) {
        CallBuiltin("surface_reset_target", {});
        --depth;
      }
    } else if (d.name == "draw_clear_alpha") {
      // A clear aimed at the room is left out, so it can't wipe what the caller has already drawn
      // on its target.
      if (!room) CallBuiltin("draw_clear_alpha", {Arg(d, 0), Arg(d, 1)});
    } else if (d.name == "draw_set_colour_write_enable") {
      CallBuiltin("draw_set_colour_write_enable", {Arg(d, 0), Arg(d, 1), Arg(d, 2), Arg(d, 3)});
    } else if (d.name == "draw_set_blend_mode") {
      CallBuiltin("draw_set_blend_mode", {Arg(d, 0)});
    } else if (d.name == "draw_sprite_ext" && shown) {
      const auto sprite = sprites_.find(static_cast<int>(Arg(d, 0)));
      // Sprites that AddShipSprites could not supply are passed over, and the rest of the span
      // still plays.
      if (sprite == sprites_.end()) continue;
      // The recorded frame, argument 1, is replaced by 0 because that is the one frame packed.
      // Position and scale follow the view; angle, colour and alpha pass through as recorded.
      CallBuiltin("draw_sprite_ext", {sprite->second, 0, room ? x(Arg(d, 2)) : Arg(d, 2), room ? y(Arg(d, 3)) : Arg(d, 3),
                                      Arg(d, 4) * k, Arg(d, 5) * k, Arg(d, 6), Arg(d, 7), Arg(d, 8)});
    } else if (d.name == "draw_surface_general" && shown) {
      // Arguments 1 to 4 choose the part of the source surface and are in its own pixels, so the
      // view doesn't touch them. Only the position and the two scales after it are converted.
      CallBuiltin("draw_surface_general",
                  {Surface(Arg(d, 0)), Arg(d, 1), Arg(d, 2), Arg(d, 3), Arg(d, 4), room ? x(Arg(d, 5)) : Arg(d, 5),
                   room ? y(Arg(d, 6)) : Arg(d, 6), Arg(d, 7) * k, Arg(d, 8) * k, Arg(d, 9), Arg(d, 10), Arg(d, 11),
                   Arg(d, 12), Arg(d, 13), Arg(d, 14)});
    } else if (d.name == "draw_surface_ext" && shown) {
      CallBuiltin("draw_surface_ext", {Surface(Arg(d, 0)), room ? x(Arg(d, 1)) : Arg(d, 1),
                                       room ? y(Arg(d, 2)) : Arg(d, 2), Arg(d, 3) * k, Arg(d, 4) * k, Arg(d, 5),
                                       Arg(d, 6), Arg(d, 7)});
    }
  }
  while (depth-- > 0) CallBuiltin("surface_reset_target", {});
  // Whatever the span left set is put back after its open targets are closed, so a span cut off
  // midway doesn't affect the next drawing.
  CallBuiltin("draw_set_blend_mode", {0});
  CallBuiltin("draw_set_colour_write_enable", {1, 1, 1, 1});
}

}  // namespace ships_drawing_local
