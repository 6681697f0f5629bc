// A character's personal mission: its set-up and price, whether the player can afford it, its
// type, target and offer text from the character's story, the problem text told in the first
// person, and the chance of intel about it after each mission.
#include "game/missions/missions.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace personal_local {

// Stored in PersonalMissionState when no mission can be set up; a successful set-up stores 0.
constexpr int kNoPersonalMission = 3;
constexpr int kOffworldObject = oFactionOffworld;

// Runs as the mission. The rescued character's name is joined to LovedOne first, so "friend" and a
// character named Ana become "friend Ana" in the offer and later in the problem text.
void RescueText(const Value& rescued) {
  if (rescued != oNoone) Self(iv::LovedOne) = Self(iv::LovedOne) + " " + On(rescued, iv::Name);
  Value lovedOne = Self(iv::LovedOne);
  bool partnerWord = lovedOne == "husband" || lovedOne == "wife" || lovedOne == "boyfriend" || lovedOne == "girlfriend";
  // One offer in five gets the joking form, except for the four words listed above. "partner" is
  // not among them, so it can be joked about.
  if (random(1) < 0.2 && !partnerWord) {
    Self(iv::Description) = "Rescue my idiot " + lovedOne + ", who got captured by " + Self(iv::EnemyFactionName) + ".";
  } else {
    Self(iv::Description) = "Rescue my " + lovedOne + " from " + Self(iv::EnemyFactionName) + ".";
  }
  // With no real character to free, a random name serves as the target and no unlock note is
  // added.
  if (rescued == oNoone) {
    Self(iv::Target) = RandomName();
    return;
  }
  // The note depends on whose character it is: a local one can be played again, any other is
  // unlocked, with the owner's name added when the persona cache has it.
  if (PlayerOrItemIsLocal(rescued)) {
    Self(iv::Description) = Self(iv::Description) + " [You'll be able to play as them again]";
  } else {
    Value owner = GetNameFromPersonaCache(On(rescued, iv::OriginalOwner));
    if (owner == "") {
      Self(iv::Description) = Self(iv::Description) + " [You'll unlock " + On(rescued, iv::Name) + "]";
    } else {
      Self(iv::Description) =
          Self(iv::Description) + " [You'll unlock " + owner + "'s character " + On(rescued, iv::Name) + " to play as]";
    }
  }
  Self(iv::Target) = On(rescued, iv::Name);
}

}  // namespace personal_local

// The second and third arguments are optional: without them there is nobody to rescue and the
// difficulty is 5.
GAME_SCRIPT(SetupPersonalMissionFor) {
  using namespace personal_local;
  Value agent = ArgCount() > 1 ? Arg(1) : Value(oNoone);
  Value difficulty = ArgCount() > 2 ? Arg(2) : Value(5);
  for (With c(Arg(0)); c.Next();) {
    // Two conditions must hold: some station is left to liberate and, when an agent is to be
    // rescued, the faction holding that agent still has a station.
    bool ok = static_cast<bool>(AnyStationsLeftToLiberate());
    if (ok && agent != oNoone) {
      // Only a test that the captors hold a station; the mission chooses its own.
      if (GetRandomStationOfFaction(On(agent, iv::CapturedByFactionIndex)) == oNoone) ok = false;
    }
    if (!ok) {
      Self(iv::PersonalMissionState) = kNoPersonalMission;
      // Moves on to the next character, leaving PersonalMission and its cost as they were.
      continue;
    }
    Self(iv::PersonalMission) = SetUpMissionFor(SelfId(), difficulty, 1, agent);
    Self(iv::PersonalMissionState) = 0;
    // The name is kept, not the instance.
    if (Exists(agent)) Self(iv::PersonalMissionRescueAgent) = On(agent, iv::Name);
    // With a currency multiplier of 1, difficulty 6 costs 75 and difficulty 7 costs 200. Every
    // other difficulty costs 160, 170, 180 or 190, as irandom_range includes both ends.
    if (difficulty == 6) Self(iv::PersonalMissionCost) = Global(gv::CurrencyMultiplier) * 75;
    else if (difficulty == 7) Self(iv::PersonalMissionCost) = Global(gv::CurrencyMultiplier) * 200;
    else Self(iv::PersonalMissionCost) = Global(gv::CurrencyMultiplier) * (Value(10) * irandom_range(16, 19));
  }
  return {};
}

GAME_SCRIPT(PlayerCanAffordPersonalMission) {
  Value player = Global(gv::Player);
  // Having exactly the price is enough: 170 in money against a cost of 170 passes.
  return !(On(player, iv::Money) < On(player, iv::PersonalMissionCost));
}

// Builds its text from the mission's Type, Target, LovedOne and EnemyFactionObject, so those must
// be set before the call.
GAME_SCRIPT(SetProblemDescriptionForPersonalMission) {
  for (With m(Arg(0)); m.Next();) {
    DebugLog("SetProblemDescriptionForPersonalMission", "SetProblemDescriptionForPersonalMission");
    Value type = Self(iv::Type), target = Self(iv::Target);
    if (type == "Assassinate" || type == "Capture") {
      Self(iv::ProblemDescription) = "I have a score to settle with " + target + ". Can you help?";
    } else if (type == "Rescue") {
      Self(iv::ProblemDescription) =
          On(Self(iv::EnemyFactionObject), iv::Name) + " took my " + Self(iv::LovedOne) + ", heard you can help.";
    } else if (type == "Steal") {
      Self(iv::ProblemDescription) = "I want to steal the " + target + ". Can you help me steal the " + target + "?";
    } else if (type == "Hijack" || type == "Practice") {
      // These types carry no problem text, so whatever was there is cleared.
      Self(iv::ProblemDescription) = "";
    } else {
      // An unknown type is reported, and ProblemDescription keeps its earlier value.
      Crash("Personal mission type not recognised:", type);
    }
  }
  return {};
}

// Intel does not last through two calls in a row: from 0 it appears with a chance of one half, and
// from 1 it always returns to 0. Over many calls it is present after about a third of them.
GAME_SCRIPT(UpdatePersonalMissionIntelChance) {
  for (With p(Global(gv::Player)); p.Next();) {
    if (Self(iv::PersonalMissionIntel) == 0 && random(1) < 0.5) {
      Self(iv::PersonalMissionIntel) = 1;
      // The listings are flagged for a reset only when intel appears, not when it goes.
      On(oMissionComputer, iv::ResetListings) = 1;
    } else {
      Self(iv::PersonalMissionIntel) = 0;
    }
  }
  return {};
}

GAME_SCRIPT(RestorePersonalMissionFor) {
  Crash("RestorePersonalMissionFor is unused");
  return {};
}

// Runs as the mission, whose MissionTaker, EnemyFactionObject and EnemyFactionName must already be
// set. The argument is the character to rescue, or oNoone for a mission about invented people.
GAME_SCRIPT(GeneratePersonalMissionTargetAndDescription) {
  using namespace personal_local;
  Value rescued = Arg(0);
  // Stays 0 for all types but Steal, which sets its own pay further down.
  Self(iv::Pay) = 0;
  Self(iv::LovedOne) = choose("brother", "sister", "husband", "wife", "boyfriend", "girlfriend", "partner", "son",
                              "daughter", "kid", "friend", "mum", "mom", "dad");
  Self(iv::CrimeVerb) = "murdered";
  if (Self(iv::EnemyFactionObject) == kOffworldObject) Self(iv::CrimeVerb) = "tortured";
  Self(iv::Type) = choose("Rescue", "Assassinate", "Capture", "Steal");
  // A real character to rescue overrides both random picks above. A different surname gives
  // "friend" two times in three, because the word is listed twice, and otherwise "partner"; a
  // shared surname gives "partner" or "kid".
  if (rescued != oNoone) {
    Self(iv::Type) = "Rescue";
    if (On(Self(iv::MissionTaker), iv::Surname) != On(rescued, iv::Surname))
      Self(iv::LovedOne) = choose("friend", "friend", "partner");
    else
      Self(iv::LovedOne) = choose("partner", "kid");
  }
  // Read only now, after a rescue may have replaced the random type.
  Value type = Self(iv::Type);
  Value factionName = On(Self(iv::EnemyFactionObject), iv::Name);
  if (type == "Assassinate") {
    Self(iv::Description) =
        "Kill the " + factionName + " officer who " + Self(iv::CrimeVerb) + " my " + Self(iv::LovedOne) + ".";
    Self(iv::Target) = RandomName();
  } else if (type == "Capture") {
    Self(iv::Description) =
        "Bring in the " + factionName + " officer who " + Self(iv::CrimeVerb) + " my " + Self(iv::LovedOne) + ".";
    Self(iv::Target) = RandomName();
  } else if (type == "Rescue") {
    RescueText(rescued);
  } else if (type == "Steal") {
    Self(iv::Target) = RandomDeviceName();
    // The leading space joins the motive to the device name, so the offer ends like "to make
    // enough money to retire."
    Self(iv::Motive) = " to make enough money to ";
    Value reason = choose("keep my family safe", "pay off a debt", "pay off my " + Self(iv::LovedOne) + "'s debt", "retire");
    Self(iv::Pay) = irandom_range(900, 1500);
    Self(iv::Motive) = Self(iv::Motive) + reason;
    Self(iv::Description) = "Steal the " + Self(iv::Target) + Self(iv::Motive) + ".";
  }
  // Comes last because the problem text repeats the type, target and loved one settled above,
  // including the name RescueText may have added.
  SetProblemDescriptionForPersonalMission(SelfId());
  return {};
}

}  // namespace game
