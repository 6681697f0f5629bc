/*
 * Holds one global generator state that every draw advances, so the order and number of calls
 * decide all later values. Seeding refills the words and resets the index but leaves the mask
 * alone. Real and integer draws each take exactly one step. Randomizing picks a seed from the
 * clock or, while pinned, from a counting series, and then seeds in the usual way.
 */
#include "value/random.h"

#include "core/timing.h"

namespace {

// The two masks differ only in bit 2. They are applied to a value shifted left by 5, whose low
// five bits are zero, so the difference never reaches an output.
constexpr uint32_t kMaskCurrent = 0xDA442D24u;
constexpr uint32_t kMaskOld = 0xDA442D20u;

struct RandomState {
  uint32_t words[16];
  uint32_t index;
  int32_t seed;
  uint32_t mask;
};

constexpr void FillState(RandomState* s, int32_t seed) {
  s->seed = seed;
  uint32_t x = static_cast<uint32_t>(seed);
  for (uint32_t& word : s->words) {
    // Each stored word also feeds the next one. Seed 0 gives 2531011, which shifted by 16 is 38,
    // and then 38 × 214013 + 2531011 gives 162.
    x = x * 214013u + 2531011u;
    // Arithmetic shift of the signed value: the sign bit fills the vacated bits.
    x = static_cast<uint32_t>(static_cast<int32_t>(x) >> 16) & 0x7FFFFFFFu;
    word = x;
  }
  s->index = 0;
}

constexpr RandomState StateAtStart() {
  RandomState s{};
  s.mask = kMaskCurrent;
  FillState(&s, 0);
  return s;
}

// Seeded with 0 from the start, before any constructor of another file can draw.
constinit RandomState g_Random = StateAtStart();

struct PinnedSeeds {
  bool on;
  uint32_t next;
};
constexpr uint32_t kFirstPinnedSeed = 2101988u;
constinit PinnedSeeds g_Pinned = {false, kFirstPinnedSeed};
constinit uint32_t g_PinnedSeriesStart = kFirstPinnedSeed;

}  // namespace

int32_t Random_SetSeed(int32_t seed) {
  FillState(&g_Random, seed);
  return seed;
}

int32_t Random_GetSeed() { return g_Random.seed; }

void Random_UseOldVersion(bool old) { g_Random.mask = old ? kMaskOld : kMaskCurrent; }

uint32_t Random_Next() {
  uint32_t* s = g_Random.words;
  uint32_t i = g_Random.index;
  uint32_t a = s[i];
  uint32_t c = s[(i + 13) & 15];
  uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = s[(i + 9) & 15];
  c ^= c >> 11;
  a = b ^ c;
  s[i] = a;
  uint32_t d = a ^ ((a << 5) & g_Random.mask);
  // Moves the index back by one, wrapping from 0 to 15. A step rewrites two words, the one at the
  // old index and the one at the new index, which is also the output.
  i = (i + 15) & 15;
  a = s[i];
  s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  g_Random.index = i;
  return s[i];
}

double Random_Real(double x) {
  // The largest output is 2^32 - 1, so the quotient stays below 1, and a double holds it exactly.
  double unit = static_cast<double>(Random_Next()) * (1.0 / 4294967296.0);
  return x == 1.0 ? unit : unit * x;
}

uint32_t Random_Int(int32_t n) {
  uint32_t r = Random_Next();
  if (n == 0) return r;
  // Negating as unsigned also covers INT32_MIN, whose magnitude 2^31 does not fit in an int32_t.
  uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  return r % m;
}

uint32_t Random_Randomize() {
  if (g_Pinned.on) {
    uint32_t seed = g_Pinned.next++;
    Random_SetSeed(static_cast<int32_t>(seed));
    return seed;
  }
  // The sum wraps as a signed 64-bit number would; unsigned addition gives the same bits.
  uint64_t t = static_cast<uint64_t>(Timing_GetMicroseconds()) + Timing_StartCopy();
  uint32_t lo = static_cast<uint32_t>(t);
  uint32_t hi = static_cast<uint32_t>(t >> 32);
  // Folds both halves of the time into the seed: with hi = 0 and lo = 0x00010002 the result is
  // 0x00030003.
  uint32_t seed = (hi + lo) ^ ((lo >> 16) & 0xFFFFu) ^ (lo << 16);
  Random_SetSeed(static_cast<int32_t>(seed));
  return seed;
}

void Random_PinRandomize(bool pinned) {
  g_Pinned.on = pinned;
  // Every call rewinds the series, including one that switches pinning off.
  g_Pinned.next = g_PinnedSeriesStart;
}

// Takes effect only at the next Random_PinRandomize, so it has to be called before pinning.
void Random_SetPinnedSeriesStart(uint32_t first) { g_PinnedSeriesStart = first; }

void Random_GetState(uint32_t words[16], int32_t* index) {
  for (int k = 0; k < 16; ++k) words[k] = g_Random.words[k];
  *index = static_cast<int32_t>(g_Random.index);
}
