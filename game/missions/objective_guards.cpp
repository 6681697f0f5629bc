// A person who is a mission's objective, checked every step by the guard it is: killed or knocked
// out, and delivered, alive or dead, to a station's agent drop once the player has put it down
// there. And the count of conscious guards aboard a ship.
#include "game/missions/missions.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace objective_guards_local {

// The distance must be strictly less: a body 63 pixels from the drop is delivered, one at exactly
// 64 is not.
constexpr double kDeliveryReach = 64;

// The outcome of a person put down at the agent drop.
void Deliver(const Value& label, bool personal) {
  // ObjectiveType is read afresh here, not passed in, so a type the caller cleared earlier in the
  // same step matches no branch and the mission is not settled twice.
  Value type = Self(iv::ObjectiveType), mission = Self(iv::Mission);
  bool dead = static_cast<bool>(Self(iv::Dead));
  if (type == "Assassinate") {
    if (dead) {
      CompleteMission(mission, "Body delivered.");
    } else {
      // A living target still completes the mission; only the message and the achievement differ
      // from a delivered body.
      CompleteMission(mission, label + " seems to be alive, but we can fix that.");
      UnlockAchievement("ACH_MISSION_CONFLICTED");
    }
  } else if (type == "Rescue") {
    if (dead) {
      FailMission(mission, label + " is dead", 0);
    } else {
      DebugLog("Rescue successful, is personal mission:", personal, "RescueBug");
      if (personal) RestoreCapturedPlayer(Self(iv::Name));
      CompleteMission(mission, label + " delivered to medical.");
    }
  } else if (type == "Capture") {
    if (dead) {
      FailMission(mission, label + " is dead", 0);
    } else if (SelfId() == Global(gv::Objective) && personal &&
               On(Global(gv::Player), iv::LiberatingStation) != oNoone) {
      // Needs a living guard who is the current objective of the player's personal mission while a
      // station is set in LiberatingStation. Only the message differs from the branch below.
      CompleteMission(mission, "Security codes acquired, station liberated!");
    } else {
      CompleteMission(mission, label + " delivered to medical.");
    }
  }
}

}  // namespace objective_guards_local

// Runs as the guard. A conscious guard passes through untouched; otherwise death or a knockout is
// handled first, then delivery, and the removal of the guard comes last.
GAME_SCRIPT(EnemyCheckObjectiveDelivered) {
  using namespace objective_guards_local;
  // These stay false when there is no player, so the guard is then treated as part of an ordinary
  // mission.
  bool personal = false, challenge = false, remove = false;
  if (PlayerExists()) {
    personal = Global(gv::Mission) == On(Global(gv::Player), iv::PersonalMission);
    challenge = static_cast<bool>(On(Global(gv::Player), iv::IsChallengeCharacter));
  }
  Value type = Self(iv::ObjectiveType);
  if (type == "" || !Exists(Self(iv::Mission))) {
    // The mission instance is gone, so the guard stops being an objective and later steps end at
    // the first test.
    if (type != "" && !Exists(Self(iv::Mission))) Self(iv::ObjectiveType) = "";
  } else if (!IsConscious(SelfId())) {
    Value label = personal ? Value(Self(iv::Name)) : Value("Objective");
    if (Self(iv::Dead)) {
      // Happens on death, wherever the body lies. This script fails the mission itself only once
      // the body reaches a drop.
      if (personal && (type == "Rescue" || type == "Capture")) DeleteCapturedPlayer(Self(iv::Name));
      if (type == "Assassinate") {
        // A personal kill completes the mission on the spot. Any other kill, or one by a challenge
        // character or in trailer mode, goes through CompleteAssassination and clears the type so
        // that it is not reported again in the next step.
        if (personal && !challenge && !Global(gv::TrailerMode)) {
          CompleteMission(Self(iv::Mission), label + " killed.");
        } else {
          CompleteAssassination(Self(iv::Mission));
          Self(iv::ObjectiveType) = "";
        }
      }
    } else if (type == "Assassinate" && Self(iv::ShownAssassinationHelpMessage) == 0) {
      // Set with the first showing, so the hint appears once for each guard and not in every step.
      Self(iv::ShownAssassinationHelpMessage) = 1;
      ShowUpdate("Objective unconscious. You can kill them from the pause screen.", 10);
    }
    Value parent = Self(iv::Parent);
    // Over is read after the kill handling, so a mission that ended there is not delivered as
    // well. A carried body must be put down first, and HasParent is tested before the parent's
    // Station is read.
    if (Self(iv::State) != "Carried" && HasParent(SelfId()) && On(Self(iv::Mission), iv::Over) == 0 &&
        On(parent, iv::Station)) {
      Value drop = NearestContentsOfType(Self(bv::x), Self(bv::y), oAgentDrop, parent);
      if (Exists(drop) && point_distance(Self(bv::x), Self(bv::y), On(drop, bv::x), On(drop, bv::y)) < kDeliveryReach) {
        Deliver(label, personal);
        remove = true;
        On(drop, bv::image_speed) = 0.5;
      }
    }
  }
  // Kept to the end because the code above still reads the guard's own fields.
  if (remove) DestroyContents(SelfId());
  return {};
}

// Counts only guards who are conscious: a ship holding three guards, one of them knocked out,
// gives 2. A ship that no longer exists gives 0.
GAME_SCRIPT(EnemyCount) {
  Value ship = Arg(0);
  if (!Exists(ship)) return 0;
  Value count = 0;
  // The counter is the calling instance's own i, which is overwritten, so a caller must not keep a
  // loop of its own in that variable.
  for (Self(iv::i) = 0; Self(iv::i) < Count(On(ship, iv::ContentsCount)); Self(iv::i) += 1) {
    Value member = On(ship, iv::Contents)[Self(iv::i)];
    if (On(member, bv::object_index) == oEnemy && IsConscious(member)) count += 1;
  }
  return count;
}

}  // namespace game
