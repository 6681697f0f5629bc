/*
 * Builds each CCode on its first request; later requests find it in g_Pieces, which owns it, so
 * callers must not delete it.
 */
#include "room/room_code.h"

#include <memory>
#include <unordered_map>

#include "code/code_piece.h"

namespace {
std::unordered_map<int32_t, std::unique_ptr<CCode>> g_Pieces;
}  // namespace

CCode* RoomCode_Get(int32_t index) {
  if (index < 0 || !CompiledScripts_Get(index)) return nullptr;
  std::unique_ptr<CCode>& piece = g_Pieces[index];
  if (!piece) piece = std::make_unique<CCode>(index, 0);
  return piece.get();
}

void RoomCode_Free() { g_Pieces.clear(); }
