// Recorded ship drawing replayed on a real device: the factions' own art (drawn by the art tool)
// given to the sprite numbers a faction holds on the game test host, a room's sprites made from the
// sprite numbers a recording draws, and the recorded calls made again with their surfaces made on
// the device. Shared by the ship pictures and the ship benchmark's frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/script/script.h"
#include "ship_draw_record.h"
#include "support/test_host.h"

namespace ships_drawing_local {

// Every art slot of the faction instance gets its own sprite number, as loading its art would.
void GiveFactionArt(const game::Value& faction);
// The sprite number the art of one of those slots has (ModuleRoofA, RoomSprite1, ...).
int FactionArtNumber(game::InstanceSlot slot);
// Whether the number is one GiveFactionArt gives: a sprite number of the game's own is drawn from
// the manifest instead, so a faction slot left out of the art would be drawn as another sprite.
bool IsFactionArtNumber(double number);

// Adds to the game a sprite for each sprite number the calls draw: the faction's art for a number
// GiveFactionArt gave, the manifest's sprite for one of the game's. Returns number -> the game's
// sprite index; numbers with neither go to `unknown`.
std::map<int, int32_t> AddShipSprites(TestGame* game, int faction, const std::vector<Drawn>& calls,
                                      std::vector<int>* unknown);

// Makes recorded calls again on the device, from inside a draw event. Surfaces persist from one
// replayed span to the next as they did in the recording.
class ShipReplay {
 public:
  // `lazySurfaces`: a surface is made when first used rather than when the recording made it (a
  // pool makes many it never lends).
  ShipReplay(std::map<int, int32_t> sprites, bool lazySurfaces) : sprites_(std::move(sprites)), lazy_(lazySurfaces) {}
  ~ShipReplay();
  ShipReplay(const ShipReplay&) = delete;
  ShipReplay& operator=(const ShipReplay&) = delete;
  // Replays calls [begin, end). Drawing into the room (no surface target) is left out unless
  // `drawRoom`; when drawn, room positions become (p - left, p - top) * scale and sizes * scale.
  void Play(const std::vector<Drawn>& calls, size_t begin, size_t end, bool drawRoom, double scale = 1,
            double left = 0, double top = 0);

 private:
  double Surface(double recorded);
  std::map<int, int32_t> sprites_;
  bool lazy_;
  double created_ = 0;
  std::map<double, std::pair<double, double>> sizes_;  // recorded number -> its size
  std::map<double, double> surfaces_;                  // recorded number -> the device's surface
};

}  // namespace ships_drawing_local
