// The player's pod: the oPlayerShip object and its four states (flying, docked at a ship's
// airlock, docked in a station's bay, damaged), the queries the rest of the game asks about it,
// its thrust and fuel, docking with an airlock and leaving it, and the blocks of its flying step.
// Scripts are reached through their generated wrappers (pod_scripts.h); each file includes the
// slot tables and the other folders' script headers it uses.
#pragma once
#include "game/generated/pod_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

// The pod's State numbers.
inline constexpr int kPodFlying = 0;
inline constexpr int kPodDocked = 1;
inline constexpr int kPodStationDocked = 2;
inline constexpr int kPodDamaged = 3;

// The pod's State as the dispatch reads it: the empty text of a new pod reads as 0; any other
// text is no state (-1).
Value PodStateNumber(const Value& state);

// Blocks of the flying step that have no script of their own, run on the pod in the step's order:
// the match distances (every step of a live pod), and, while the camera follows the pod, the
// friendly-station flag, the match target kept, chosen and offered, and the brake.
void PodMatchDistances();
bool PodNearestIsFriendlyStation();
void PodChooseMatchTarget(bool nearestIsFriendlyStation);
void PodBrake();
// The travel zoom (piloted steps), the scan of stations, ships and airlocks with the approach to a
// friendly station, and the airlock choice and approach, which answers whether the pod docked by
// itself in this step.
void PodTravelZoom();
void PodScan();
bool PodAirlockApproach();

}  // namespace game
