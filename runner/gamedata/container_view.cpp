#include "gamedata/container_view.h"

bool ContainerView::U32(uint64_t offset, uint32_t* out) const {
  if (!Has(offset, 4)) return false;
  *out = ReadU32At(base + offset);
  return true;
}

bool ContainerView::I32(uint64_t offset, int32_t* out) const {
  if (!Has(offset, 4)) return false;
  *out = ReadI32At(base + offset);
  return true;
}

bool ContainerView::F32(uint64_t offset, float* out) const {
  if (!Has(offset, 4)) return false;
  *out = ReadF32At(base + offset);
  return true;
}

bool ContainerView::I64(uint64_t offset, int64_t* out) const {
  if (!Has(offset, 8)) return false;
  uint64_t lo = ReadU32At(base + offset), hi = ReadU32At(base + offset + 4);
  *out = static_cast<int64_t>(lo | hi << 32);
  return true;
}

bool ContainerView::U16(uint64_t offset, uint16_t* out) const {
  if (!Has(offset, 2)) return false;
  *out = static_cast<uint16_t>(base[offset] | base[offset + 1] << 8);
  return true;
}

bool ContainerView::String(uint32_t offset, const char** out) const {
  if (offset == 0) {
    *out = nullptr;
    return true;
  }
  uint32_t length;
  if (offset < 4 || !U32(offset - 4, &length)) return false;
  // The text and its NUL must both lie inside the container.
  if (!Has(offset, uint64_t(length) + 1) || base[uint64_t(offset) + length] != 0) return false;
  *out = reinterpret_cast<const char*>(base + offset);
  return true;
}

bool ContainerView::List(uint64_t offset, uint64_t limit, uint32_t* count) const {
  if (limit < 4 || !U32(offset, count)) return false;
  return uint64_t(*count) <= (limit - 4) / 4 && Has(offset, 4 + uint64_t(*count) * 4);
}
