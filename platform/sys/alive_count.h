// A count of the things of one kind alive now, kept by a member of each: made, copied or moved in
// adds one, destroyed takes one away. A thing its owner forgot to destroy stays reachable through
// some table or list, so the process's leak check never sees it; this count does (the test
// programs compare it before and after every test). A relaxed atomic: some kinds are made on a
// loader or audio thread, and one increment beside a construction costs nothing measurable.
#pragma once
#include <atomic>
#include <cstdint>

template <typename Kind>
class AliveCount {
 public:
  AliveCount() noexcept { alive_.fetch_add(1, std::memory_order_relaxed); }
  AliveCount(const AliveCount&) noexcept : AliveCount() {}
  // An assignment leaves as many alive as there were.
  AliveCount& operator=(const AliveCount&) noexcept { return *this; }
  ~AliveCount() { alive_.fetch_sub(1, std::memory_order_relaxed); }
  static int64_t Alive() { return alive_.load(std::memory_order_relaxed); }

 private:
  inline static std::atomic<int64_t> alive_{0};
};
