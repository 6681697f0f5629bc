// Staffing a generated ship, segment by segment: guards posted at the segment's terminals or a
// cluster around the middle of one plain room, a keycard for the next level up on one of them (or
// on the floor when clusters are empty), at most one boss, the segment's candidate mission target,
// a terminal in the entrance sector and, by chance, a sentry gun. Random draws happen exactly where
// the steps below make them, so a seed gives the same crew.
#include "game/shipgen/contents.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace contents_guards_local {

// What one segment's staffing has decided so far.
struct SegmentCrew {
  Value segment;
  Value index;
  bool noKeycardHolder = false;
  bool bossPlaced = false;
};

void NoteTarget(SegmentCrew& crew, const Value& guard) {
  if (On(guard, iv::Role) == Self(iv::TargetRole)) On(crew.segment, iv::TargetCandidate) = guard;
}

// The keycard holder's role may be the boss's, which then counts as the segment's boss.
void MakeKeycardHolder(SegmentCrew& crew, const Value& guard) {
  GiveThisPersonAKeycard(guard, On(crew.segment, iv::Security) + 1);
  On(guard, iv::Role) = Self(iv::KeycardGuardRole);
  if (On(guard, iv::Role) == Self(iv::BossGuardRole)) crew.bossPlaced = true;
}

void PostGuardsAtTerminals(SegmentCrew& crew, const Value& guards) {
  for (Value j = 0; j < guards; j += 1) {
    DebugLog("Creating guard at terminal", j, "GuardsAtTerminals");
    Value terminal = On(crew.segment, iv::Terminals)[j];
    Value facing = On(terminal, iv::MyImageAngle);
    Value fore = On(terminal, iv::Fore) + lengthdir_x(8, facing);
    Value starboard = On(terminal, iv::Starboard) + lengthdir_y(8, facing);
    Value guard = CreateEnemyOnShip(On(terminal, iv::Parent), fore, starboard);
    On(guard, iv::MyImageAngle) = facing + 180;
    On(guard, iv::DesiredImageAngle) = facing + 180;
    On(guard, iv::Role) = Self(iv::NormalGuardRole);
    On(guard, iv::SentryAtTerminal) = true;
    if (j == 0 && !crew.noKeycardHolder) {
      MakeKeycardHolder(crew, guard);
    } else if (!crew.bossPlaced) {
      On(guard, iv::Role) = Self(iv::BossGuardRole);
      crew.bossPlaced = true;
    }
    for (With w(guard); w.Next();) InitialiseStateMachine("Sentry");
    NoteTarget(crew, guard);
  }
}

// A random plain room of the segment that is not its entrance, walking round the list one way from
// a random start; with none, the walk ends where it began.
Value ChooseClusterRoom(const Value& segment) {
  Value count = On(segment, iv::ModuleCount);
  Value k = RandomIntRangeClamp(0, count - 1);
  Value room = On(segment, iv::ModuleList)[k];
  Value direction = choose(1, -1);
  Value tries = 0;
  while ((room == On(segment, iv::EntranceModule) || On(room, bv::object_index) != oStandardModule) &&
         tries < count) {
    k = Modulo(k + direction, count);
    room = On(segment, iv::ModuleList)[k];
    tries += 1;
  }
  return room;
}

// Guards on a ring around the room's middle, spaced by 80 to 100 % of an equal share of the circle.
void GatherCluster(SegmentCrew& crew, const Value& room, const Value& guards) {
  Value angle = random(360);
  Value share = Value(360) / guards;
  Value placed = 0;
  if (!crew.noKeycardHolder) {
    Value guard = AddEnemyToClusterModule(room, angle);
    GiveThisPersonAKeycard(guard, On(crew.segment, iv::Security) + 1);
    On(guard, iv::Segment) = crew.index;
    On(guard, iv::Role) = Self(iv::KeycardGuardRole);
    if (On(guard, iv::Role) == Self(iv::BossGuardRole)) crew.bossPlaced = true;
    placed = 1;
    NoteTarget(crew, guard);
  }
  for (Value n = placed; n < guards; n += 1) {
    Value spread = random_range(0.8, 1);
    angle = Mod(angle + share * spread, 360);
    Value guard = AddEnemyToClusterModule(room, angle);
    On(guard, iv::Segment) = crew.index;
    if (!crew.bossPlaced) {
      On(guard, iv::Role) = Self(iv::BossGuardRole);
      crew.bossPlaced = true;
    } else {
      On(guard, iv::Role) = Self(iv::NormalGuardRole);
    }
    NoteTarget(crew, guard);
  }
}

// With empty clusters the next level's keycard lies on the cluster room's floor.
void LayFloorKeycard(const SegmentCrew& crew, const Value& room) {
  Value keycard = CreateContentsOnTopOf(oKeycard, room);
  On(keycard, iv::Security) = max(1, On(crew.segment, iv::Security) + 1);
  On(keycard, iv::OriginalShip) = SelfId();
  for (With w(keycard); w.Next();) UpdateKeycardUseHandle();
  DebugLog("Keycard created, Security:", On(keycard, iv::Security), "Parent", On(keycard, iv::Parent), "Level1Keycards");
}

// A sentry gun goes into a plain room with more than one exit that is not the most secure module.
void MaybeMountSentry(const Value& segment) {
  if (!(random(1) < Self(iv::SentriesPerSegment))) return;
  Value n = 0;
  for (Value u = 0; u < On(segment, iv::ModuleCount); u += 1) {
    Value module = On(segment, iv::ModuleList)[u];
    if (NumberOfExits(module) > 1 && !On(module, iv::Corridor) && On(module, bv::object_index) == oStandardModule &&
        module != Self(iv::HighestSecurityModule)) {
      Self(iv::SentryPositions)[n] = module;
      n += 1;
    }
  }
  if (n > 0) {
    Value r = irandom_range(0, n - 1);
    Value faction = Self(iv::FactionObject);
    CreateContentsOnTopOf(On(faction, iv::SentryObject), Self(iv::SentryPositions)[r]);
    On(Self(iv::SentryPositions)[r], iv::DecoSprite) = On(faction, iv::SentryDeco);
  }
}

}  // namespace contents_guards_local

// A ship whose generation settings were never given has no number of guards per cluster: counting
// up to it would never end, so it is reported and the ship gets no guards.
GAME_SCRIPT(AddGuardsToShip) {
  using namespace contents_guards_local;
  if (!Value(Self(iv::MinGuardsPerCluster)).IsNumber()) {
    Crash("AddGuardsToShip: the ship has no MinGuardsPerCluster setting");
    return {};
  }
  Self(iv::NormalGuardRole) = 0;
  Self(iv::BossGuardRole) = 2;
  for (Value i = 0; i < Self(iv::SegmentCount); i += 1) {
    SegmentCrew crew;
    crew.segment = Self(iv::Segments)[i];
    crew.index = i;
    const Value& segment = crew.segment;
    if (!On(segment, iv::HasSecurity) || !On(segment, iv::HasGuards)) continue;
    DebugLog("ThisSegment.TerminalCount in addclusters", On(segment, iv::TerminalCount), "GuardsAtTerminals");
    Value guards = Self(iv::MinGuardsPerCluster);

    // Now and then one terminal opens the next level up, and then the segment may keep no keycard.
    if (On(segment, iv::TerminalCount) > 0 && RandomBoolean(0.2)) {
      Value terminal = On(segment, iv::Terminals)[irandom_range(0, On(segment, iv::TerminalCount) - 1)];
      On(terminal, iv::Security) = On(segment, iv::Security) + 1;
      if (RandomBoolean(0.3)) crew.noKeycardHolder = true;
    }
    if (RandomBoolean(0.2)) crew.bossPlaced = true;

    if (On(segment, iv::TerminalCount) > guards && RandomBoolean(0.2)) {
      PostGuardsAtTerminals(crew, guards);
      continue;
    }
    Value room = ChooseClusterRoom(segment);
    On(room, iv::Corridor) = false;
    On(room, iv::DecoSprite) = On(Global(gv::Factions)[Self(iv::FactionIndex)], iv::ClusterPoint);
    if (guards > 0) GatherCluster(crew, room, guards);
    else LayFloorKeycard(crew, room);

    Value entrance = On(segment, iv::EntranceModule);
    if (entrance == oNoone) {
      Crash("Segment ", On(segment, iv::SegmentIndex), " has no entrance module set");
    } else {
      AddTerminalsToSector(On(entrance, iv::Sector));
      On(entrance, iv::Corridor) = false;
    }
    MaybeMountSentry(segment);
  }
  return {};
}

}  // namespace game
