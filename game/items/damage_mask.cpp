// Damage masks: 64-bit sets of damage flags. Every operation reads its mask as a 64-bit integer
// (a real is cut toward zero), so the real 0 and the integer 0 are the same empty mask; a mask
// that has had a flag set or cleared is an integer value.
// Flags outside the 64 bits name nothing.
#include "game/items/items.h"

namespace game {

namespace {

// A flag outside the 64 bits names no bit: it is never set, and setting or clearing it leaves
// the mask's bits as they are.
bool IsBit(int64_t flag) { return flag >= 0 && flag < 64; }

uint64_t Bits(const Value& mask) { return static_cast<uint64_t>(mask.Int()); }

Value WithFlag(const Value& mask, const Value& flag, bool on) {
  uint64_t bits = Bits(mask);
  const int64_t f = flag.Int();
  if (IsBit(f)) bits = on ? (bits | (uint64_t{1} << f)) : (bits & ~(uint64_t{1} << f));
  return Value::Int64(static_cast<int64_t>(bits));
}

}  // namespace

GAME_SCRIPT(GetDamageFlag) {
  const int64_t f = Arg(1).Int();
  if (!IsBit(f)) return 0;
  return ((Bits(Arg(0)) & (uint64_t{1} << f)) >> f) == 1;
}

GAME_SCRIPT(SetDamageFlag) { return WithFlag(Arg(0), Arg(1), static_cast<bool>(Arg(2))); }

GAME_SCRIPT(DamageMaskFromFlags) {
  Value mask = 0;
  for (int32_t i = 0; i < ArgCount(); ++i) mask = SetDamageFlag(mask, Arg(i), true);
  return mask;
}

GAME_SCRIPT(DamageMaskFromBooleans) {
  Value mask = 0;
  for (int k = 0; k < 6; ++k) mask = SetDamageFlag(mask, k, Arg(k));
  return mask;
}

GAME_SCRIPT(AddDamageFlagsFromBooleans) {
  Value mask = Arg(0);
  for (int k = 0; k < 6; ++k)
    if (Arg(k + 1)) mask = SetDamageFlag(mask, k, true);
  return mask;
}

GAME_SCRIPT(HasAnyOfDamageFlags) {
  for (int32_t i = 1; i < ArgCount(); ++i)
    if (GetDamageFlag(Arg(0), Arg(i)) == 1) return 1;
  return 0;
}

GAME_SCRIPT(HasAllDamageFlags) {
  for (int32_t i = 1; i < ArgCount(); ++i)
    if (GetDamageFlag(Arg(0), Arg(i)) == 0) return 0;
  return 1;
}

// Stands with the flag enumeration; the game calls it for nothing.
GAME_SCRIPT(DamageFlags) { return {}; }

}  // namespace game
