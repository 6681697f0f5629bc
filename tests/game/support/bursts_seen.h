// The particle bursts that game code made, read back from the instances: where each sits (its
// ship, point, angle, the instance it follows) and which effect it shows, told by building every
// effect type on a burst at the same angle and parent and comparing their particle types setting
// by setting (types 8 and 9 look alike and read as 8).
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "object/instance.h"

struct SeenBurst {
  CInstance* burst;
  int effect;  // 1 to 23; 0 when it matches none
  double parent, fore, starboard, angle, follow;
};

class BurstWatch {
 public:
  BurstWatch() { Mark(); }
  // Bursts alive now are left out of Made from here on.
  void Mark();
  // The bursts alive now and not at the mark, oldest first.
  std::vector<SeenBurst> Made() const;
  std::vector<int> Effects() const;

 private:
  std::set<int32_t> before_;
};

// Every live instance of the object, oldest first.
std::vector<CInstance*> LiveInstancesOf(int32_t objectIndex);
// The effect type the burst's particle types show, 0 when none.
int EffectOfBurst(CInstance* burst);

// For a host that has no creation of its own: while it lives, instance_create makes the instance
// on the test host and runs a burst's create event (with its parent's), as the runner would.
class BurstCreation {
 public:
  BurstCreation();
  ~BurstCreation();
  BurstCreation(const BurstCreation&) = delete;
  BurstCreation& operator=(const BurstCreation&) = delete;

 private:
  void* savedCreate_;
  void* savedInherited_;
};
