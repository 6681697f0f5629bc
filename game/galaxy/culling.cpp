// Culling the stations placement made beyond the galaxy's keep: two searches from the home station
// over the graph of stations within linking range protect the paths from home to every enemy
// faction; stations home cannot reach go; then the faction with the most stations left loses its
// station of highest culling score, as many times as the surplus counted at the start.
// The walk from home never takes a station whose loss would cut others off from home.
#include "game/galaxy/galaxy.h"

#include <cstdint>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controllers_scripts.h"

namespace game {

bool CutsOffStations(const Value& removed, const Value& home) {
  struct Spot {
    double x, y;
  };
  std::vector<Spot> spots;
  size_t start = SIZE_MAX;
  for (With w(oStation); w.Next();) {
    if (SelfId() == removed) continue;
    if (SelfId() == home) start = spots.size();
    spots.push_back({Self(bv::x).Real(), Self(bv::y).Real()});
  }
  // Without home every other station is cut off; with no home station at all, nothing can be.
  if (removed == home) return !spots.empty();
  if (start == SIZE_MAX) return false;
  const double range = On(oGalaxy, iv::StationConnectRange).Real();
  // The search is quadratic in the stations and runs for every station culling tries: it works on
  // plain arrays of bytes, not a vector of bits, whose every read was a call in the sanitized
  // build's tests and a fifth of a galaxy's generation there.
  const size_t count = spots.size();
  const Spot* spot = spots.data();
  std::vector<unsigned char> seenFlags(count, 0);
  unsigned char* seen = seenFlags.data();
  std::vector<size_t> todo{start};
  seen[start] = 1;
  size_t reached = 1;
  while (!todo.empty()) {
    const Spot at = spot[todo.back()];
    todo.pop_back();
    for (size_t i = 0; i < count; ++i) {
      if (seen[i]) continue;
      const double dx = spot[i].x - at.x, dy = spot[i].y - at.y;
      if (dx * dx + dy * dy < range * range) {
        seen[i] = 1;
        ++reached;
        todo.push_back(i);
      }
    }
  }
  return reached < count;
}

namespace galaxy_culling_local {

// Every station on the list gets culling score 0.
void ProtectPath(const Value& path) {
  if (!ds_exists(path, ds_type_list)) return;
  Value size = ds_list_size(path);
  for (Value i = 0; i < size; i += 1) On(ds_list_find_value(path, i), iv::CullingScore) = 0;
}

void ClearWalkMarks(bool freePaths) {
  for (With w(oStation); w.Next();) {
    Self(iv::CullingQueued) = 0;
    Self(iv::CullingVisited) = 0;
    if (freePaths && Self(iv::PathFromHome) >= 0 && ds_exists(Self(iv::PathFromHome), ds_type_list)) {
      ds_list_destroy(Self(iv::PathFromHome));
      Self(iv::PathFromHome) = -1;
    }
  }
}

// Takes from a faction's queue its station of highest score whose loss leaves every other station
// linked to home; the stations passed over go back into the queue. oNoone when every one of them
// links others to home.
Value TakeRemovableStation(const Value& queue, const Value& home) {
  std::vector<Value> passed;
  Value found = oNoone;
  while (found == oNoone && !ds_priority_empty(queue)) {
    Value s = ds_priority_delete_max(queue);
    if (CutsOffStations(s, home)) passed.push_back(s);
    else found = s;
  }
  for (const Value& s : passed) ds_priority_add(queue, s, On(s, iv::CullingScore));
  return found;
}

// A neighbour's path is its discoverer's path with the discoverer appended.
void ExtendPath(const Value& from, const Value& to) {
  Value path = CloneList(On(from, iv::PathFromHome));
  ds_list_add(path, from);
  On(to, iv::PathFromHome) = path;
}

}  // namespace galaxy_culling_local

GAME_SCRIPT(CullExcessStations) {
  using namespace galaxy_culling_local;
  Value home = Arg(0);
  Value factions = Global(gv::EnemyFactionCount);
  On(home, iv::PathFromHome) = ds_list_create();
  // Counted once, here: the unreachable stations removed below come on top of it.
  Value toCull = instance_number(oStation) - On(oGalaxy, iv::MaxStations);
  if (toCull <= 0) {
    // Nothing reads the home station's path when nothing is culled.
    ds_list_destroy(On(home, iv::PathFromHome));
    On(home, iv::PathFromHome) = -1;
    return {};
  }
  Value reached;

  // First search: best first by distance into the blob, from home.
  Value frontier = ds_priority_create();
  Value nearby = ds_list_create();
  for (Value f = 0; f < factions; f += 1) reached.Set(f, 0);
  Value w = home;
  Value order = 0;
  while (w != oNoone) {
    On(w, iv::CullingVisited) = 1;
    On(w, iv::CullingScore) = order;
    order += 1;
    Value faction = On(w, iv::FactionIndex);
    if (w != home && reached[faction] == 0) {
      reached.Set(faction, 1);
      On(w, iv::CullingScore) = 0;
      ProtectPath(On(w, iv::PathFromHome));
    }
    NearbyCullableStations(w, nearby);
    Value count = ds_list_size(nearby);
    for (Value i = 0; i < count; i += 1) {
      Value b = ds_list_find_value(nearby, i);
      ExtendPath(w, b);
      ds_priority_add(frontier, b, On(b, iv::BlobDistanceFactor));
      On(b, iv::CullingQueued) = 1;
    }
    // Cleared as well, so that a later sweep cannot free a list id that was handed out again.
    ds_list_destroy(On(w, iv::PathFromHome));
    On(w, iv::PathFromHome) = -1;
    if (ds_priority_empty(frontier)) w = oNoone;
    else w = ds_priority_delete_min(frontier);
  }
  ds_priority_destroy(frontier);
  ClearWalkMarks(false);

  // Second search: breadth first from home, until every enemy faction's protected station is met.
  Value queue = ds_queue_create();
  bool unreached = true;
  for (Value f = 0; f < factions; f += 1) reached.Set(f, 0);
  On(home, iv::PathFromHome) = ds_list_create();
  ds_queue_enqueue(queue, home);
  while (!ds_queue_empty(queue) && unreached) {
    Value head = ds_queue_dequeue(queue);
    On(head, iv::CullingVisited) = 1;
    Value faction = On(head, iv::FactionIndex);
    if (On(head, iv::CullingScore) == 0 && reached[faction] == 0) {
      reached.Set(faction, 1);
      ProtectPath(On(head, iv::PathFromHome));
    }
    NearbyCullableStations(head, nearby);
    Value count = ds_list_size(nearby);
    for (Value i = 0; i < count; i += 1) {
      Value b = ds_list_find_value(nearby, i);
      ExtendPath(head, b);
      ds_queue_enqueue(queue, b);
      On(b, iv::CullingQueued) = 1;
    }
    unreached = false;
    for (Value f = 0; f < factions; f += 1)
      if (reached[f] == 0) unreached = true;
  }
  // The home station's path goes with the others'.
  ClearWalkMarks(true);
  ds_queue_destroy(queue);

  // Unreachable stations go; unprotected neighbours of protected ones score 1.
  for (With s(oStation); s.Next();) {
    if (Self(iv::CullingScore) <= -1) {
      DestroyInstance();
    } else if (Self(iv::CullingScore) == 0 && SelfId() != home) {
      NearbyCullableStations(SelfId(), nearby);
      Value count = ds_list_size(nearby);
      for (Value i = 0; i < count; i += 1) {
        Value b = ds_list_find_value(nearby, i);
        if (On(b, iv::CullingScore) > 1) {
          On(b, iv::CullingScore) = 1;
          On(b, iv::CullingVisited) = 1;
        }
      }
    }
  }
  ds_list_destroy(nearby);

  // By faction: the faction with most stations left loses its highest score first.
  Value queues;
  for (Value f = 0; f < factions; f += 1) queues.Set(f, ds_priority_create());
  for (With s(oStation); s.Next();) {
    Value f = Self(iv::FactionIndex);
    if (f >= 0 && f < factions) ds_priority_add(queues[f], SelfId(), Self(iv::CullingScore));
  }
  Value factionOrder = ds_priority_create();
  for (Value f = 0; f < factions; f += 1) {
    ds_priority_add(factionOrder, f, ds_priority_size(queues[f]));
    if (ds_priority_size(queues[f]) == 0) Crash("Failed to generate and connected stations for faction", f);
  }
  // A station whose loss would cut others off from home is passed over (taking it would leave part
  // of the galaxy that no route can ever reach); when every station the largest faction has left
  // links others to home, the largest of the other factions gives one instead.
  for (Value n = 0; n < toCull; n += 1) {
    Value f = ds_priority_find_max(factionOrder);
    if (ds_priority_empty(queues[f])) continue;
    Value s = TakeRemovableStation(queues[f], home);
    std::vector<bool> tried(static_cast<size_t>(factions.Int()), false);
    tried[static_cast<size_t>(f.Int())] = true;
    while (s == oNoone) {
      f = -1;
      for (Value g = 0; g < factions; g += 1)
        if (!tried[static_cast<size_t>(g.Int())] && (f < 0 || ds_priority_size(queues[g]) > ds_priority_size(queues[f])))
          f = g;
      if (f < 0) break;
      tried[static_cast<size_t>(f.Int())] = true;
      s = TakeRemovableStation(queues[f], home);
    }
    if (s == oNoone) break;
    for (With w2(s); w2.Next();) DestroyInstance();
    ds_priority_change_priority(factionOrder, f, ds_priority_size(queues[f]));
  }
  for (Value f = 0; f < factions; f += 1) ds_priority_destroy(queues[f]);
  ds_priority_destroy(factionOrder);
  return {};
}

}  // namespace game
