// Liberating a station: it joins the player's faction under a new name, the friendly stations'
// trade routes are rebuilt among themselves, the galaxy is saved and redrawn, the station's
// technology reaches the shops, the next choices are worked out, and the liberation message is
// raised; when the count of the player's stations reaches a client's threshold, the message
// announces that client next. The count of clients still locked is here too.
#include <utility>

#include "game/liberation/liberation.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace liberating_local {

constexpr double kWhite = 16777215;
// Difficulty levels and special mission types whose clients a liberation can unlock.
constexpr int kAudacious = 3, kMistake = 4;
constexpr int kSilence = 1, kBloodless = 2, kPacifist = 3, kEnigma = 4, kGhost = 5;

// The founder of a liberated station's name when no player character is there to lend a surname.
constexpr const char* kFallbackFounder = "Rerodo";

// One client: its threshold (an entry of one of the two global tables), its heading, and its
// colour: a global colour, or the colour of a special mission type.
struct Client {
  bool difficulty;  // the threshold is an entry of StationsNeededForDifficulty, else of ...ForMissionType
  int entry;
  const char* header;
  const char* text;
};

// In the order the announcement tests them; a later match would overwrite an earlier one.
const Client kClients[] = {
    {true, kAudacious, "Audacious Missions",
     "Audacious missions are the kind everyone assumes can't be done. They need specialised equipment, meticulous "
     "planning, and the capacity to come up with a different meticulous plan when your meticulous plan goes "
     "catastrophically wrong. They pay very well."},
    {true, kMistake, "Mistake Missions",
     "This client offers missions so wildly difficult that you need to be brilliant, superbly equipped, and a little "
     "bit stupid to take them on. They pay the kind of money you have to pay a professional for something that will "
     "probably kill them."},
    {false, kBloodless, "Bloodless Missions",
     "This client is looking for contractors who can avoid killing anyone in the course of the mission. Their "
     "missions are marked with the Bloodless Clause: if you fulfill it, you'll be paid significantly more than "
     "regular missions. If you don't, you'll only receive partial pay."},
    {false, kEnigma, "The Enigma",
     "This client is so paranoid about remaining anonymous that they want their contractors to be anonymous too. "
     "They want you to leave no-one who saw you alive. You can either avoid being seen, or kill everyone who sees "
     "you. Mousing over an enemy on the pause screen will tell you if they've seen you. Enigma missions pay more "
     "than regular missions if you fulfill the clause, less if you don't."},
    {false, kSilence, "Silent Missions",
     "This client values stealth above all: their operations are extremely delicate, and it's crucial that the ship "
     "does not sound the alarm until after the mission is complete. If you fulfill a Silence Clause, you'll be paid "
     "significantly more than regular missions. If you don't, you'll only receive partial pay."},
    {false, kPacifist, "The Pacifist",
     "This client requires precision: the crew of the ships you'll be boarding are not her enemies, and should not "
     "be killed or even knocked unconscious. If you fulfill a Pacifist Clause, you'll be paid vastly more than "
     "regular missions. If you don't, you'll only receive partial pay."},
    {false, kGhost, "The Ghost",
     "This client is infamous for asking the apparently impossible. They are zealous about both anonymity and "
     "restraint: you must leave no witnesses and harm no-one. That means if anyone does see you, you can't fix it "
     "by killing them - you can't even knock them out. You have to avoid being seen in the first place. Their "
     "top-tier missions pay spectacularly well if you manage this, but almost no-one does."},
};

Value Threshold(bool difficulty, int entry) {
  return difficulty ? Value(Global(gv::StationsNeededForDifficulty)[entry])
                    : Value(Global(gv::StationsNeededForMissionType)[entry]);
}

Value ColourOf(const Client& c) {
  if (c.difficulty) return c.entry == kAudacious ? Global(gv::WarningOrange) : Global(gv::BadRed);
  return GetColourForSpecialMissionType(c.entry);
}

}  // namespace liberating_local

GAME_SCRIPT(LiberateStation) {
  using namespace liberating_local;
  Value station = Arg(0);
  Value faction = FactionObjectFromIndex(On(station, iv::FactionIndex));
  RemoveAllTradeRoutesToStation(station);
  Value formerName = On(station, iv::Name);
  if (PlayerExists()) {
    Value player = Global(gv::Player);
    On(player, iv::Accolades) = On(player, iv::Accolades) + "Helped liberate " + On(station, iv::Name) + " from " +
                                On(faction, iv::DefiniteArticle) + On(faction, iv::Name) + ".##";
    SavePlayerIfOnStation();
    SetStationName(station, On(player, iv::Surname), On(station, iv::Noun), 0);
  } else {
    SetStationName(station, kFallbackFounder, On(station, iv::Noun), 0);
  }
  On(station, iv::FactionIndex) = Global(gv::IndependentFactionIndex);

  for (With g(oGalaxy); g.Next();) {
    for (Value i = 0; i < Self(iv::StationCount); i += 1) {
      Value other = Self(iv::Stations)[i];
      if (IsFriendly(other)) RemoveAllTradeRoutesToStation(other);
    }
  }
  ActivateAllStations();
  CreateAllTradeRoutes(1);
  SaveGalaxy();
  for (With g(oGalaxy); g.Next();) DrawGalaxyToSurface();
  UnlockTechnologyOfStation(station);
  FindLiberatableStations();

  if (AllStrongholdsLiberated() && Exists(oVevere)) On(oVevere, iv::EndGameConversationReady) = 1;
  const int32_t enemies[] = {oFactionSovereign, oFactionOffworld, oFactionFoundry, oFactionGlitchers};
  for (int32_t enemy : enemies) {
    if (NearestStationOfFaction(On(oCamera, bv::x), On(oCamera, bv::y), On(enemy, iv::FactionIndex)) == oNoone) {
      UnlockAchievement("ACH_VEVERE_RECKONING");
      break;
    }
  }
  On(oMissionComputer, iv::ResetListings) = 1;

  Value message = instance_create(0, 0, oLiberationMessage);
  On(message, iv::Station) = station;
  On(message, iv::OldName) = formerName;

  Value liberated = StationsLiberated();
  DebugLog("StationsLiberated", liberated, "ClientMessage");
  Value header = "", text = "", colour = kWhite;
  DebugLog("global.StationsNeededForDifficulty[DifficultyLevel.Audacious]", Threshold(true, kAudacious),
           "ClientMessage");
  for (const Client& c : kClients) {
    if (liberated != Threshold(c.difficulty, c.entry)) continue;
    header = c.header;
    text = c.text;
    colour = ColourOf(c);
  }
  DebugLog("UnlockHeader", header, "ClientMessage");
  On(message, iv::UnlockHeader) = header;
  On(message, iv::UnlockText) = text;
  On(message, iv::UnlockColour) = colour;
  if (PlayerIsAboardAnyStation()) {
    Global(gv::SpecialItemDue) = true;
    RestockAllShops();
  }
  UnlockAchievement("ACH_LIBERATOR");
  return {};
}

// A client counts as unlocked from the count that equals its threshold on.
GAME_SCRIPT(ClientsLeftToUnlock) {
  using namespace liberating_local;
  Value left = 0;
  Value liberated = StationsLiberated();
  const std::pair<bool, int> order[] = {{true, kAudacious}, {false, kBloodless}, {true, kMistake}, {false, kEnigma},
                                         {false, kSilence},  {false, kPacifist},  {false, kGhost}};
  for (const auto& [difficulty, entry] : order)
    if (liberated < Threshold(difficulty, entry)) left += 1;
  return left;
}

}  // namespace game
