// The current room's legacy tiles at run time, for the tile builtins (builtins_tile.cpp, in the
// "Graphic.." group).
#include <algorithm>
#include <utility>

#include "room/game_room.h"
#include "room/room_table.h"

namespace {

// Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
void FreeTiles(std::vector<RoomTile>* tiles) { std::vector<RoomTile>().swap(*tiles); }

}  // namespace

int32_t CGameRoom::AddTile(const RoomTile& tile) {
  // A full array gets space for ten more tiles: 20 tiles in 20 places grow to at least 30.
  if (runTiles.size() == runTiles.capacity()) runTiles.reserve(runTiles.size() + 10);
  runTiles.push_back(tile);
  // Whatever id the caller put in the tile is replaced by the next counter value.
  runTiles.back().id = Room_NextTileId();
  lastFoundTile = TileCount() - 1;
  return lastFoundTile;
}

int32_t CGameRoom::FindTile(int32_t id) {
  // The remembered index can be stale after a delete or a sort, so its range and the id found
  // there are both checked before it is used.
  if (lastFoundTile >= 0 && lastFoundTile < TileCount() && runTiles[static_cast<size_t>(lastFoundTile)].id == id)
    return lastFoundTile;
  for (int32_t i = 0; i < TileCount(); ++i)
    if (runTiles[static_cast<size_t>(i)].id == id) return lastFoundTile = i;
  return -1;
}

void CGameRoom::DeleteTile(int32_t index) {
  if (index < 0 || index >= TileCount()) return;
  runTiles.erase(runTiles.begin() + index);
  if (runTiles.empty()) FreeTiles(&runTiles);
}

template <typename Drop>
void CGameRoom::RemoveTilesIf(Drop drop) {
  // remove_if keeps the remaining tiles in their order, so an array sorted by depth stays sorted.
  runTiles.erase(std::remove_if(runTiles.begin(), runTiles.end(), drop), runTiles.end());
  if (runTiles.empty()) FreeTiles(&runTiles);
}

void CGameRoom::DeleteTileLayer(float depth) {
  RemoveTilesIf([depth](const RoomTile& t) { return t.depth == depth; });
}

void CGameRoom::DeleteTilesAt(float depth, float x, float y) {
  RemoveTilesIf([=](const RoomTile& t) { return t.depth == depth && t.Contains(x, y); });
}

void CGameRoom::HideTileLayer(float depth) {
  for (RoomTile& t : runTiles)
    if (t.depth == depth) t.visible = 0;
}

void CGameRoom::ShowTileLayer(float depth) {
  for (RoomTile& t : runTiles)
    if (t.depth == depth) t.visible = 1;
}

void CGameRoom::ShiftTileLayer(float depth, float dx, float dy) {
  for (RoomTile& t : runTiles)
    if (t.depth == depth) {
      t.x += dx;
      t.y += dy;
    }
}

void CGameRoom::SetTileLayerDepth(float depth, float newDepth) {
  for (RoomTile& t : runTiles)
    if (t.depth == depth) t.depth = newDepth;
}

int32_t CGameRoom::FindTileAt(float depth, float x, float y) const {
  int32_t best = -1;
  float bestDistance = 0;
  for (int32_t i = 0; i < TileCount(); ++i) {
    const RoomTile& t = runTiles[static_cast<size_t>(i)];
    if (t.depth != depth || !t.Contains(x, y)) continue;
    // Among the tiles covering the point the one with the nearest centre wins, and on a tie the
    // lower index. A 16 by 16 tile at 0, 0 with scale 1 has its centre at 8, 8, so the point 10, 8
    // gives a squared distance of 4.
    const float dx = t.x + t.width * t.scaleX / 2 - x, dy = t.y + t.height * t.scaleY / 2 - y;
    const float distance = dx * dx + dy * dy;
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Puts larger depths first: 5, 10, 10 becomes 10, 10, 5, with the two tens in their former order.
void CGameRoom::SortTiles() {
  // Insertion sort: the common case is an array that is already in order, and equal depths
  // must keep their order.
  for (size_t i = 1; i < runTiles.size(); ++i)
    for (size_t j = i; j > 0 && runTiles[j].depth > runTiles[j - 1].depth; --j) std::swap(runTiles[j], runTiles[j - 1]);
}

void CGameRoom::FillTilesFromData() {
  FreeTiles(&runTiles);
  lastFoundTile = -1;
  runTiles.reserve(tiles.size());
  for (const TileData& d : tiles) {
    RoomTile t;
    t.x = static_cast<float>(d.x);
    t.y = static_cast<float>(d.y);
    t.background = d.background;
    t.left = d.left;
    t.top = d.top;
    t.width = d.width;
    t.height = d.height;
    t.depth = static_cast<float>(d.depth);
    t.id = d.id;
    t.scaleX = d.scaleX;
    t.scaleY = d.scaleY;
    // The low 24 bits are the blend colour and the top byte is the alpha: 0x80FFFFFF gives
    // 0xFFFFFF and 128 / 255, about 0.5.
    t.blend = d.colour & 0xFFFFFFu;
    t.alpha = static_cast<float>(d.colour >> 24) / 255.0f;
    t.visible = 1;
    runTiles.push_back(t);
  }
}
