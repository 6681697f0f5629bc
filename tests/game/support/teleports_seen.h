// The teleport effects that game code made aboard ships, read back from what they left: each trail
// names its ship, the point of departure and the point of arrival; each teleporter scorch (a
// splatter showing the scorch sprite) its ship and the point of arrival; the sparks are the bursts
// of the teleport effects at the point of departure. A scorch at the arrival of a trail is the same
// teleport; a scorch alone is a teleport made without a trail, its departure unknown (NaN).
#pragma once
#include <cstdint>
#include <set>
#include <vector>

struct SeenTeleport {
  double ship, fromFore, fromStarboard, toFore, toStarboard;
  bool trail, scorch;
  int sparks;  // the sparks' effect type (22, or 23 for the small ones), 0 for none
};

class TeleportWatch {
 public:
  TeleportWatch() { Mark(); }
  // Trails, scorches and bursts alive now are left out of Made from here on.
  void Mark();
  // The teleports whose effects appeared since the mark, oldest first.
  std::vector<SeenTeleport> Made() const;

 private:
  std::set<int32_t> before_;
};
