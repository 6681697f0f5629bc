// One mission offer: the mission and its ship, the enemy station it belongs to, its type, clause,
// target, pay, bonus, difficulty and one-line description, and where it lies in space. The ship is
// only created here, carrying the settings its generation uses once the offer is accepted. The
// steps run in one fixed order, which fixes the order of the random draws.
// With no station the offer is reported, the half-made offer destroyed and oNoone returned.
#include "game/missions/missions.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/notices/notices.h"

namespace game {
namespace setup_local {

// The arguments of SetUpMissionFor, unpacked. A character of oNoone or a maxDifficulty of -1
// stands for one left out. The other three optional values carry a flag instead: left out, the
// mission's own variable stays as it is; passed, even as 0 or oNoone, it is overwritten.
struct Request {
  Value taker, difficulty, character = oNoone, maxDifficulty = -1;
  bool personalGiven = false, clauseGiven = false, strongholdGiven = false;
  Value personal, clause, stronghold;
};

// The station the mission belongs to, by the first rule that applies.
Value ChooseStation(const Value& character) {
  // Self is the mission. SetUp must already have stored Stronghold and IsPersonalMission and
  // placed the mission, since the choice reads all of these.
  if (Self(iv::Stronghold) != oNoone) return Self(iv::Stronghold);
  if (character != oNoone) {
    Value captors = On(character, iv::CapturedByFactionIndex);
    if (captors != -1) return NearestStationOfFaction(Self(bv::x), Self(bv::y), captors);
    return NearestStationNotOfFaction(Self(bv::x), Self(bv::y), Global(gv::IndependentFactionIndex));
  }
  // Without a character, a personal mission may get a station anywhere, while an ordinary one
  // takes the nearest to the point drawn in SetUp.
  if (Self(iv::IsPersonalMission) > 0.5) return GetRandomStationNotOfFaction(Global(gv::IndependentFactionIndex));
  return NearestStationNotOfFaction(Self(bv::x), Self(bv::y), Global(gv::IndependentFactionIndex));
}

// Clause table: the type, the pay factor and floor, the flags and the description's clause text.
void ApplyClause(const Value& clause, Value& clauseSuffix) {
  // Pay is multiplied in place, and SetUp then splits the raised figure into base pay and bonus.
  // RandomMissionType reads the mission's ship, so the ship has to exist by now.
  if (clause == 1) {
    Self(iv::Type) = RandomMissionType();
    Self(iv::Pay) = Self(iv::Pay) * 1.6;
    Self(iv::NoAlarmsClause) = 1;
    clauseSuffix = " without triggering an alarm";
  } else if (clause == 2) {
    Self(iv::Type) = RandomMissionType();
    Self(iv::Pay) = Self(iv::Pay) * 1.4;
    Self(iv::NoKillsClause) = 1;
    clauseSuffix = ", kill no-one";
  } else if (clause == 3) {
    Self(iv::Type) = choose("Steal", "Rescue", "Capture", "Assassinate");
    // The floor matters when Pay is under 10: 9 would give 16.2 and is lifted to 18. Clause 5 has
    // the same threshold, 23 being 2.3 times 10.
    Self(iv::Pay) = max(Self(iv::Pay) * 1.8, 18);
    Self(iv::NoKnockoutsClause) = 1;
    clauseSuffix = ", harm no-one";
  } else if (clause == 4) {
    Self(iv::Type) = RandomMissionType();
    Self(iv::Pay) = Self(iv::Pay) * 1.2;
    Self(iv::NoLivingWitnessesClause) = 1;
    // The wording depends on the type, so the type has to be drawn first.
    clauseSuffix = Self(iv::Type) == "Capture" ? " with no other living witnesses" : " with no living witnesses";
  } else if (clause == 5) {
    Self(iv::Type) = choose("Steal", "Rescue", "Capture");
    Self(iv::Pay) = max(Self(iv::Pay) * 2.3, 23);
    Self(iv::NoLivingWitnessesClause) = 1;
    Self(iv::NoKnockoutsClause) = 1;
    clauseSuffix = " without being seen or harming anyone";
  }
}

// Everything after the mission is made, with the mission as self. Returns false when no station
// could be found, and the half-made offer is then to be destroyed.
bool SetUp(const Request& r) {
  Self(iv::MissionTaker) = r.taker;
  Self(iv::Difficulty) = r.difficulty;
  Self(iv::ElseText) = "";
  if (r.personalGiven) Self(iv::IsPersonalMission) = r.personal;
  if (r.clauseGiven) Self(iv::SpecialMissionType) = r.clause;
  if (r.strongholdGiven) Self(iv::Stronghold) = r.stronghold;

  // A first position, two to six station separations from the taker: with a separation of 1000 and
  // a draw of 3 it lies 3000 away. It decides which station is nearest and, later, on which side
  // of that station the mission ends up.
  Value distance = On(oGalaxy, iv::StationSeparation) * random_range(2, 6);
  Value direction = random(360);
  Self(bv::x) = On(r.taker, bv::x) + lengthdir_x(distance, direction);
  Self(bv::y) = On(r.taker, bv::y) + lengthdir_y(distance, direction);

  Self(iv::Station) = ChooseStation(r.character);
  // This exit comes before the ship is created, so the caller has just the mission itself to
  // destroy.
  if (Self(iv::Station) == oNoone) {
    SaveNotice_TellOnce("A mission found no station of its faction in this galaxy, and is not offered.");
    return false;
  }
  Value station = Self(iv::Station);

  Self(iv::DistanceToNearestStation) = point_distance(Self(bv::x), Self(bv::y), On(station, bv::x), On(station, bv::y));
  Self(iv::EnemyFactionIndex) = On(station, iv::FactionIndex);
  Self(iv::EnemyFactionObject) = FactionObjectFromIndex(Self(iv::EnemyFactionIndex));
  Self(iv::EnemyFactionName) =
      On(Self(iv::EnemyFactionObject), iv::DefiniteArticle) + On(Self(iv::EnemyFactionObject), iv::Name);

  Value ship = instance_create(Self(bv::x), Self(bv::y), oShip);
  Self(iv::Ship) = ship;
  On(ship, iv::FactionIndex) = Self(iv::EnemyFactionIndex);
  On(ship, iv::FactionObject) = Self(iv::EnemyFactionObject);
  On(ship, iv::SpecialMissionType) = Self(iv::SpecialMissionType);

  // Difficulty 4 gives 50 with -2 to 3 added, so 48 to 53. The figure is kept in initialPay as a
  // lower limit for the base pay further down.
  Self(iv::Pay) = (Self(iv::Difficulty) + 1) * 10 + irandom_range(-2, 3);
  Value initialPay = Self(iv::Pay);
  On(ship, iv::Pay) = Self(iv::Pay);

  // Inside the loop self is the ship, so the mission's difficulty is read beforehand. Pay makes a
  // round trip: copied to the ship, open to change there, then read back.
  Value difficulty = Self(iv::Difficulty);
  for (With s(ship); s.Next();) SetVariablesForDifficulty(difficulty);
  Self(iv::Pay) = On(ship, iv::Pay);
  Value basePay = Self(iv::Pay);

  if (Self(iv::IsPersonalMission) > 0.5) {
    // A personal offer skips the whole else branch, with its clause, type, rounding, currency
    // multiplier and new difficulty.
    GeneratePersonalMissionTargetAndDescription(r.character);
  } else {
    Value clauseSuffix = "";
    Value clause = Self(iv::SpecialMissionType);
    if (clause == 1 && (On(ship, iv::AlarmTime) == -1 || On(ship, iv::Warzone) > 0.5)) Self(iv::SpecialMissionType) = 0;
    // A war-zone ship keeps only the Enigma clause.
    if (On(ship, iv::Warzone) > 0.5 && (clause == 2 || clause == 3 || clause == 5)) Self(iv::SpecialMissionType) = 0;
    // Read again because either test above may have cleared it. A cleared clause takes the
    // ordinary path, with no bonus.
    clause = Self(iv::SpecialMissionType);

    if (clause == 0) {
      if (Self(iv::Stronghold) != oNoone) {
        Self(iv::Type) = "Hijack";
        On(ship, iv::DesiredSegmentCount) = 6;
        On(ship, iv::Warzone) = 0;
        On(ship, iv::Siege) = 1;
      } else {
        Self(iv::Type) = RandomMissionType();
        if (Self(iv::Difficulty) == 10 && Self(iv::Type) == "Capture") Self(iv::Type) = "Assassinate";
      }
      Self(iv::Bonus) = 0;
    } else {
      MissionGenerationLogToShip(GetNameForSpecialMissionType(clause));
      // The base is taken before ApplyClause raises Pay, and the rest of the raised pay becomes
      // the bonus. With Pay 51 and clause 1, the base is floor(35.7) = 35, Pay rises to 81.6, the
      // bonus is 46.6 and Pay goes back to 35. Breaking the clause later costs the bonus and
      // leaves the base.
      basePay = floor(Self(iv::Pay) * 0.7);
      ApplyClause(clause, clauseSuffix);
      Self(iv::Bonus) = Self(iv::Pay) - basePay;
      Self(iv::Pay) = basePay;
    }

    Value type = Self(iv::Type);
    bool assassination = type == "Assassinate";
    bool person = type == "Capture" || type == "Hijack" || type == "Assassinate";
    // The job itself harms or takes a person, so the text exempts the target, as in "Assassinate
    // X, kill no-one else". This must follow ApplyClause, which writes the suffix it extends.
    if ((assassination && clause == 2) || (person && (clause == 3 || clause == 5))) Self(iv::ElseText) = " else";
    clauseSuffix = clauseSuffix + Self(iv::ElseText);

    Value plainFactionName = On(Global(gv::Factions)[Self(iv::EnemyFactionIndex)], iv::Name);
    if (type == "Steal") {
      Self(iv::Target) = Value("The ") + RandomDeviceName();
    } else if (type == "Hijack") {
      if (Self(iv::Stronghold) == oNoone) Self(iv::Target) = Value("The ") + RandomSurname();
      else Self(iv::Target) = "The " + plainFactionName + " Siege Ship";
      On(ship, iv::Name) = Self(iv::Target);
      Self(iv::NoKnockoutsClause) = 0;
      Self(iv::NoKnockoutsBonus) = 0;
      MissionGenerationLogToShip(Self(iv::Type));
      Self(iv::Pay) = Self(iv::Pay) * 1.3;
    } else {
      Self(iv::Target) = RandomName();
    }

    // The clause tests above have already read the flag, so a clause dropped for the war zone
    // stays dropped.
    if (Self(iv::Type) == "Assassinate") On(ship, iv::Warzone) = 0;

    if (Self(iv::Stronghold) == oNoone) {
      Self(iv::Description) = Self(iv::Type) + " " + Self(iv::Target) + clauseSuffix;
    } else {
      Self(iv::Description) = "Liberate the " + plainFactionName + " Stronghold";
    }

    // Lifts the base back to the first figure if the 0.7 share fell below it. In the example
    // above, 35 returns to 51 when initialPay was also 51.
    Self(iv::Pay) = max(Self(iv::Pay), initialPay);
    Value newDifficulty = GetDifficultyFromPay(Self(iv::Pay) + Self(iv::Bonus));
    // Pay can raise the difficulty but not lower it. The cap comes last and can: 5 requested with
    // a cap of 3 ends at 3.
    newDifficulty = max(Self(iv::Difficulty), newDifficulty);
    if (r.maxDifficulty != -1) newDifficulty = min(newDifficulty, r.maxDifficulty);
    Self(iv::Difficulty) = newDifficulty;
    Self(iv::Pay) = round(Self(iv::Pay)) * Global(gv::CurrencyMultiplier);
    Self(iv::Bonus) = round(Self(iv::Bonus)) * Global(gv::CurrencyMultiplier);
    // Cleared last, so a stronghold's difficulty still follows from the pay computed for it.
    if (Self(iv::Stronghold) != oNoone) {
      Self(iv::Pay) = 0;
      Self(iv::Bonus) = 0;
    }
  }

  // A time of 100 becomes 80 to 120, while -1 means none and uses no draw. The stronghold's 60 is
  // filled in after this scatter and so stays exact.
  if (On(ship, iv::AlarmTime) != -1) On(ship, iv::AlarmTime) = round(On(ship, iv::AlarmTime) * random_range(0.8, 1.2));
  if (On(ship, iv::TimeLimit) != -1) On(ship, iv::TimeLimit) = round(On(ship, iv::TimeLimit) * random_range(0.8, 1.2));
  if (Self(iv::Stronghold) != oNoone && On(ship, iv::AlarmTime) == -1) On(ship, iv::AlarmTime) = 60;

  Value time = On(ship, iv::AlarmTime);
  Value speed = Global(gv::BigShipSpeedLimit);
  if (On(ship, iv::TimeLimit) != -1) {
    time = On(ship, iv::TimeLimit);
    speed = Global(gv::BigShipCruiseSpeed);
  }
  if (time != -1) {
    // The mission is put as far from the station as the chosen speed covers in the chosen time:
    // 100 at speed 8 gives 800. The direction must be read before x and y change, as it comes from
    // the first position. With neither time set, that position stands.
    Self(iv::DistanceToNearestStation) = time * speed;
    Value away = DirectionFromAndTo(station, SelfId());
    Self(bv::x) = On(station, bv::x) + lengthdir_x(Self(iv::DistanceToNearestStation), away);
    Self(bv::y) = On(station, bv::y) + lengthdir_y(Self(iv::DistanceToNearestStation), away);
  }

  // The ship was created at the first position, so the final one has to be copied to it.
  On(ship, iv::xReal) = Self(bv::x);
  On(ship, iv::yReal) = Self(bv::y);
  On(ship, bv::x) = Self(bv::x);
  On(ship, bv::y) = Self(bv::y);
  MissionGenerationLogToShip("Done");
  return true;
}

}  // namespace setup_local

// With no station to be found the half-made offer is destroyed and no mission is returned, so no
// caller reads the variables of a station that is not there.
GAME_SCRIPT(SetUpMissionFor) {
  using namespace setup_local;
  Request r;
  r.taker = Arg(0);
  r.difficulty = Arg(1);
  // The optional arguments go by position, and next advances whether or not one was passed. Giving
  // a later one means giving those before it, which then count as given.
  int next = 2;
  if (ArgCount() > next) { r.personalGiven = true; r.personal = Arg(next); }
  next += 1;
  if (ArgCount() > next) r.character = Arg(next);
  next += 1;
  if (ArgCount() > next) { r.clauseGiven = true; r.clause = Arg(next); }
  next += 1;
  if (ArgCount() > next) { r.strongholdGiven = true; r.stronghold = Arg(next); }
  next += 1;
  if (ArgCount() > next) r.maxDifficulty = Arg(next);

  Value mission = instance_create(0, 0, oMission);
  bool made = false;
  // SetUp and DestroyInstance both act on self, hence the loop. The outcome is kept in a local
  // because a destroyed mission can no longer be asked.
  for (With w(mission); w.Next();) {
    made = SetUp(r);
    if (!made) DestroyInstance();
  }
  return made ? mission : Value(oNoone);
}

GAME_SCRIPT(MissionGenerationLogToShip) {
  // Taken before the loop, where self becomes the ship, which has a Pay of its own.
  Value total = Self(iv::Pay) + Self(iv::Bonus);
  Value line = string(Arg(0));
  for (With s(Self(iv::Ship)); s.Next();) {
    for (const Value& entry : {Value("Pay: ") + string(total), Value(""), line}) {
      Self(iv::DifficultyLog)[Self(iv::DifficultyLogCount)] = entry;
      Self(iv::DifficultyLogCount) += 1;
    }
  }
  return {};
}

}  // namespace game
