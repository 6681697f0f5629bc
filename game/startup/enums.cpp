// The tables that give the game's enumerations their names, descriptions, costs and unlock
// counts, and the reverse look-ups from a role or kit name to its number.
#include "game/startup/startup.h"
#include "game/generated/globals.h"

namespace game {

// Fills global tables in which an entry's position is its enumeration number, so the order of the
// lists below is part of their meaning. The two look-ups after it scan the name tables it fills
// and turn a text back into that position, which makes this script a precondition for both.
// GameStart runs it before it creates the singleton controllers.
GAME_SCRIPT(InitialiseEnums) {
  // Names repeat, so one can't be turned back into a single level: "Easy" stands at both 0 and 8.
  const char* difficulties[] = {"Easy", "Medium", "Hard", "Audacious", "Mistake", "Personal Mission",
                                "Personal Mission", "Personal Mission", "Easy", "Hard", "Random", "Defaults"};
  for (int i = 0; i < 12; ++i) Global(gv::DifficultyLevelNames)[i] = difficulties[i];

  // Only levels 3 and 4 get a count here; the other levels are left unset by this script.
  Global(gv::StationsNeededForDifficulty)[kDifficultyAudacious] = 3;
  Global(gv::StationsNeededForDifficulty)[4] = 6;
  Global(gv::StationsNeededForMissionType)[1] = 5;
  Global(gv::StationsNeededForMissionType)[2] = 2;
  Global(gv::StationsNeededForMissionType)[3] = 9;
  Global(gv::StationsNeededForMissionType)[4] = 4;
  Global(gv::StationsNeededForMissionType)[5] = 11;

  Global(gv::GuardRoleNames)[0] = "A";
  Global(gv::GuardRoleNames)[1] = "B";
  Global(gv::GuardRoleNames)[2] = "Boss";
  Global(gv::GuardRoleNames)[3] = "";

  struct Kit {
    const char* name;
    int cost;
    const char* description;
  };
  // Keep the order, and add new kits at the end: kGuardKitArmour is 5 because "Armour" is the
  // sixth row.
  const Kit kits[] = {
      {"Gun", 1, "Guns are typically used to shoot people."},
      {"Shotgun", 4, "Firearm with a wide spread of shots, hard to dodge."},
      {"Concussive Gun", 1, "Knocks you out but won't make you bleed."},
      {"Concussive Shotgun", 4, "Non-lethal firearm with a wide spread of shots, hard to dodge."},
      {"Shield", 6,
       "Reflects all incoming damage. Crashbeams disable shields, and Subverters turn them against their owner: they "
       "let "
       "damage in but reflect the guard's own shots."},
      {"Armour", 6,
       "Immune to attacks from any weapons that don't have the Ignores Armour trait. Explosive grenades and sentry "
       "guns "
       "ignore armour, so do the highest tier of guns and blades."},
      {"Explosive", 5, "Rigged with explosives that detonate if hit with lethal damage. Non-lethal attacks are safe."},
      {"Heat Sensor", 3,
       "Can detect you within sensor range without line of sight. Will investigate but not sound the alarm unless they "
       "see you."},
      {"Numerous", 999, "This ship has large groups of this guard type."},
      {"Emergency Shield", 4,
       "When alerted, puts up a temporary shield that reflects all damage. Turns it off when they can't see an "
       "immediate "
       "threat."},
      {"Soft Shield", 999, "Reflects incoming damage but only once - then it's broken. Hit them twice."},
      {"Glitch Dash", 4, "Teleports instantly to suspicious sounds or sights, eg you."},
      {"Fast Reactions", 999, "Attacks the instant they see you. Don't let them see you."},
      {"Death Glitch", 999,
       "If they see you attack, they'll automatically teleport to a random nearby location to dodge. Don't let them "
       "see "
       "you attack."},
  };
  // Each row is split over three arrays sharing one index, so "Heat Sensor" gives name, cost 3 and
  // description at 7. The bound must match the rows and kGuardKitTypeCount, which the look-up
  // uses.
  for (int i = 0; i < 14; ++i) {
    Global(gv::KitNames)[i] = kits[i].name;
    Global(gv::KitCosts)[i] = kits[i].cost;
    Global(gv::KitDescriptions)[i] = kits[i].description;
  }
  return {};
}

// Among equal names the highest number wins; a text that names none gives -1.
GAME_SCRIPT(GuardRoleFromString) {
  Value role = -1;
  // Stops at 2, so role 3 is never returned.
  for (int i = 0; i <= 2; ++i)
    if (Arg(0) == Global(gv::GuardRoleNames)[i]) role = i;
  return role;
}

// Compares the whole text with each kit name: "Glitch Dash" gives 11, while "Glitch" alone gives
// -1, which a caller must rule out before indexing the kit tables.
GAME_SCRIPT(GuardKitFromString) {
  Value kit = -1;
  for (int i = 0; i < kGuardKitTypeCount; ++i)
    if (Arg(0) == Global(gv::KitNames)[i]) kit = i;
  return kit;
}

}  // namespace game
