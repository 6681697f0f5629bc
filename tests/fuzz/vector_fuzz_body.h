// Untrusted vector sprite data through the reader. What it accepts is walked the way drawing walks it
// (every triangle and fringe index against its points, every fill's bitmap), and its masks are decoded,
// so an unchecked count or index shows up as a sanitizer report.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sprite/sprite_vector.h"

namespace vector_fuzz {

// Answers whether the data was read.
inline bool FuzzOne(const uint8_t* data, size_t size) {
  VectorData d;
  if (!VectorData_Read(data, size, &d)) {
    if (!d.items.empty() || !d.frames.empty()) __builtin_trap();
    return false;
  }
  float sum = 0;
  for (const VectorItem& item : d.items) {
    for (const VectorSubShape& sub : item.subShapes) {
      for (const VectorMesh& m : sub.meshes) {
        for (uint16_t i : m.fillTriangles) sum += m.fillPoints.at(size_t(i) * 2 + 1);
        for (uint16_t i : m.lineTriangles) sum += m.linePoints.at(size_t(i) * 2 + 1);
        for (uint16_t i : m.fillFringeEdges) sum += m.fillFringeOffsets.at(size_t(i) * 2 + 1);
        for (uint16_t i : m.lineFringeEdges) sum += m.lineFringeOffsets.at(size_t(i) * 2 + 1);
      }
      for (const auto& fill : sub.fills)
        if (fill && fill->kind == VECTOR_FILL_BITMAP && fill->bitmapItem >= 0)
          sum += float(d.items.at(size_t(fill->bitmapItem)).width);
    }
    if (item.kind == VECTOR_ITEM_BITMAP && !item.pixels.empty() &&
        item.pixels.size() != size_t(item.width) * size_t(item.height))
      __builtin_trap();
  }
  for (const VectorFrame& f : d.frames)
    for (const VectorDisplayItem& di : f.items)
      if (di.flag && (di.item < 0 || size_t(di.item) >= d.items.size())) __builtin_trap();
  for (const std::vector<uint8_t>& code : d.maskCode) {
    const std::vector<uint8_t> mask = VectorMask_Decode(code.data(), code.size(), d.maskWidth, d.maskHeight);
    if (mask.size() != size_t(d.maskWidth) * size_t(d.maskHeight)) __builtin_trap();
  }
  volatile float sink = sum;
  (void)sink;
  return true;
}

}  // namespace vector_fuzz
