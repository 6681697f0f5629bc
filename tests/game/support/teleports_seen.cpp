/*
 * Rebuilds teleports from live effect instances by comparing ship and coordinates. Mark stores the
 * ids already present, and Made goes over trails, then scorches, then bursts. Trails must come
 * first, since the later passes attach to the records they made.
 */
#include "teleports_seen.h"

#include <cmath>
#include <limits>

#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"

using namespace game;

namespace {

std::vector<CInstance*> Scorches() {
  std::vector<CInstance*> found;
  // Blood splatters share this object, so the sprite tells a scorch apart.
  for (CInstance* s : LiveInstancesOf(oBloodSplatter))
    if (On(s->id, bv::sprite_index).Real() == sTeleporterScorch) found.push_back(s);
  return found;
}

double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }

}  // namespace

void TeleportWatch::Mark() {
  before_.clear();
  for (int32_t object : {oTeleportTrail, oBloodSplatter, oParticleBurst})
    for (CInstance* in : LiveInstancesOf(object)) before_.insert(in->id);
}

std::vector<SeenTeleport> TeleportWatch::Made() const {
  const double none = std::numeric_limits<double>::quiet_NaN();
  std::vector<SeenTeleport> seen;
  for (CInstance* t : LiveInstancesOf(oTeleportTrail)) {
    if (before_.count(t->id)) continue;
    seen.push_back({Get(t, iv::Parent), Get(t, iv::OriginFore), Get(t, iv::OriginStarboard), Get(t, iv::Fore),
                    Get(t, iv::Starboard), true, false, 0});
  }
  for (CInstance* s : Scorches()) {
    if (before_.count(s->id)) continue;
    bool matched = false;
    // Coordinates must be exactly equal. A record that has its scorch is passed over, so two
    // trails with the same ship and arrival take one scorch each.
    for (SeenTeleport& t : seen)
      if (!t.scorch && t.ship == Get(s, iv::Parent) && t.toFore == Get(s, iv::Fore) &&
          t.toStarboard == Get(s, iv::Starboard)) {
        t.scorch = matched = true;
        break;
      }
    if (!matched)
      seen.push_back({Get(s, iv::Parent), none, none, Get(s, iv::Fore), Get(s, iv::Starboard), false, true, 0});
  }
  for (CInstance* b : LiveInstancesOf(oParticleBurst)) {
    if (before_.count(b->id)) continue;
    const int effect = EffectOfBurst(b);
    if (effect != 22 && effect != 23) continue;
    // Sparks match on the departure point, which only a trail gives. Each burst fills one record,
    // and a burst without a matching trail is ignored.
    for (SeenTeleport& t : seen)
      if (t.trail && t.sparks == 0 && t.ship == Get(b, iv::Parent) && t.fromFore == Get(b, iv::Fore) &&
          t.fromStarboard == Get(b, iv::Starboard)) {
        t.sparks = effect;
        break;
      }
  }
  return seen;
}
