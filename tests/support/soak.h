// Sweeps over many seeds keep the test run short: `make test` runs the first few seeds of each,
// and the soak run (`make soak`, which sets DW_SOAK) runs every seed the sweep names. A change to
// the game runs the soak before it lands.
#pragma once
#include <cstdlib>

inline bool SoakRun() {
  const char* soak = std::getenv("DW_SOAK");
  return soak != nullptr && *soak != '\0' && *soak != '0';
}

// How many of a sweep's `all` seeds (or batches of seeds) this run goes through: all of them in the
// soak, `few` otherwise. `few` is chosen by the sweep so the short run still reaches each branch
// its table of cases names (both parities of a seed, each faction).
inline int SweepCount(int all, int few) { return SoakRun() || few > all ? all : few; }
