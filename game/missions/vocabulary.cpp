// What mission offers are made of: the type of an ordinary offer, the clause drawn among those the
// liberated stations have unlocked, a clause's title and reminder, and the name of a device to steal.
#include "game/missions/missions.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(RandomMissionType) {
  Value type = choose("Steal", "Rescue", "Assassinate", "Capture");
  if (On(Self(iv::Ship), iv::DesiredSegmentCount) < 8) {
    // Drawn whatever the difficulty, so an easy offer uses the same draws as a harder one.
    if (RandomBoolean(0.1) && Self(iv::Difficulty) > 0) type = "Hijack";
  }
  return type;
}

GAME_SCRIPT(GetRandomSpecialMissionType) {
  Value result = 0;
  Value liberated = StationsLiberated();
  Value count = 0;
  for (int clause = 1; clause <= 5; clause += 1) {
    if (liberated >= Global(gv::StationsNeededForMissionType)[clause]) {
      Self(iv::ClausesAvailable)[count] = clause;
      count += 1;
    }
  }
  if (count > 0) {
    result = Self(iv::ClausesAvailable)[irandom_range(0, count - 1)];
    // The two hardest clauses are drawn again, and the second draw stands whatever it is.
    if (result == 3 || result == 5) result = Self(iv::ClausesAvailable)[irandom_range(0, count - 1)];
  }
  return result;
}

GAME_SCRIPT(GetNameForSpecialMissionType) {
  Value clause = Arg(0);
  if (clause == 1) return "Silence Clause";
  if (clause == 2) return "Bloodless Clause";
  if (clause == 3) return "Pacifist Clause";
  if (clause == 4) return "Enigma Clause";
  if (clause == 5) return "Ghost Clause";
  return "";
}

GAME_SCRIPT(GetReminderForSpecialMissionType) {
  Value clause = Arg(0);
  if (clause == 1) return string_upper("No alarms");
  if (clause == 2) return string_upper("Kill no-one");
  if (clause == 3) return string_upper("Harm no-one");
  if (clause == 4) return string_upper("No witnesses");
  if (clause == 5) return string_upper("Remain unseen");
  return "";
}

GAME_SCRIPT(RandomDeviceName) {
  Value name = RandomSurname();
  if (random(1) < 0.2) name = name + "-" + RandomSurname();
  // Both numerals are drawn whichever word is chosen.
  Value versionA = Value("Mark ") + choose("I", "II", "III", "IV");
  Value versionB = Value("Mark ") + choose("I", "II", "III", "IV");
  Value word = choose("Prototype", "Device", "Experiment", "Project", versionA, versionB, "Object", "Contraption");
  return name + " " + word;
}

}  // namespace game
