// A personal mission as three sections of save lines: "<Mission>" with its terms, "<Ship>" with
// the settings the target ship is generated from, and "<GuardKit>" with what each guard role
// carries. The reader builds a new mission with a new ship from them and waits the ship near a
// station of the enemy faction, as far out as the ship can fly in its alarm time (or its time
// limit); a mission whose faction has no station is given up.
#include "game/save/character_lines.h"

#include "game/notices/notices.h"
#include "game/save/save.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/missions_scripts.h"

namespace game {

namespace mission_blocks_local {

constexpr int kGuardRoles = 3;
constexpr int kGuardKits = 14;
constexpr double kHighestDifficulty = 12;
constexpr double kFewestSegments = 1, kMostSegments = 20;
constexpr double kSecondsWithoutLimit = 60;
// The generators never go past these; a file asking for more is damaged, and a guard count or time
// from it would place guards, or the ship, without end.
constexpr double kMostGuardsPerCluster = 8, kLongestLimit = 3600;
// A time limit or alarm time: -1 (none), or a number of seconds.
Value LimitFromFile(const Value& v) {
  const Value seconds = ReadBound(v, -1, kLongestLimit, -1);
  return seconds < 0 ? Value(-1) : seconds;
}

// The ship's sections, in the ship's context.
void WriteShip(const Value& file) {
  auto line = [&](const Value& text) { FileWriteEncryptedString(file, text); };
  file_text_writeln(file);
  line("<Ship>");
  line("MinGuardsPerCluster = " + string(Self(iv::MinGuardsPerCluster)));
  line("AlarmTime = " + string(Self(iv::AlarmTime)));
  line("TimeLimit = " + string(Self(iv::TimeLimit)));
  line("SentriesPerSegment = " + string(Self(iv::SentriesPerSegment)));
  line("HasHeatSensors = " + string(Self(iv::HasHeatSensors)));
  line("DesiredSegmentCount = " + string(Self(iv::DesiredSegmentCount)));
  line("PracticeTutorialShip = " + string(Self(iv::PracticeTutorialShip)));
  if (Self(iv::Practice)) line("PracticeLayout = 1");
  // A role outside the table has no name to write; the reader then keeps its default role.
  Value role = Self(iv::KeycardGuardRole);
  Value roleName = role.IsNumber() && role >= 0 && role < kGuardRoles ? Value(Global(gv::GuardRoleNames)[role]) : Value("");
  line("KeycardGuardRole = " + string(roleName));
  file_text_writeln(file);
  line("<GuardKit>");
  for (Value r = 0; r < kGuardRoles; r += 1) {
    line("Role = " + string(Global(gv::GuardRoleNames)[r]));
    for (Value k = 0; k < kGuardKits; k += 1)
      if (Value(Self(iv::GuardKit)(r, k)) > 0.5) line("Kit = " + string(Global(gv::KitNames)[k]));
  }
}

// One key line of the "<Ship>" section, in the ship's context.
// The kinds of personal mission the game describes and builds a ship for.
bool KnownMissionType(const Value& type) {
  for (const char* known : {"Assassinate", "Capture", "Rescue", "Steal", "Hijack", "Practice"})
    if (type.IsString() && type == known) return true;
  return false;
}

void ReadShipLine(const Value& line) {
  Value key = Field(line);
  static const struct {
    const char* key;
    InstanceSlot slot;
  } kNumbers[] = {{"MinGuardsPerCluster", iv::MinGuardsPerCluster}, {"AlarmTime", iv::AlarmTime},
                  {"TimeLimit", iv::TimeLimit},
                  {"SentriesPerSegment", iv::SentriesPerSegment},
                  {"HasHeatSensors", iv::HasHeatSensors},
                  {"DesiredSegmentCount", iv::DesiredSegmentCount},
                  {"Warzone", iv::Warzone},
                  {"PracticeTutorialShip", iv::PracticeTutorialShip}};
  for (const auto& n : kNumbers) {
    if (TextIs(key, n.key)) {
      Self(n.slot) = NumberData(line);
      return;
    }
  }
  if (TextIs(key, "DesiredModuleCount")) {
    // Halves go to the even neighbour: 25 modules make 2 segments, 35 make 4.
    Value tenths = NumberData(line) / 10;
    Value down = floor(tenths);
    Value rounded = round(tenths);
    if (tenths - down == 0.5) rounded = Mod(down, 2) == 0 ? down : down + 1;
    Self(iv::DesiredSegmentCount) = rounded;
  } else if (TextIs(key, "PracticeLayout")) {
    Self(iv::Practice) = NumberData(line);
  } else if (TextIs(key, "KeycardGuardRole")) {
    Value role = GuardRoleFromString(StringData(line));
    if (role != -1) Self(iv::KeycardGuardRole) = role;
  }
}

}  // namespace mission_blocks_local

GAME_SCRIPT(SaveMissionToFile) {
  Value mission = Arg(0), file = Arg(1);
  if (!Exists(mission)) return mission;
  for (With w(mission); w.Next();) {
    auto line = [&](const Value& text) { FileWriteEncryptedString(file, text); };
    file_text_writeln(file);
    line("<Mission>");
    line("Type = " + string(Self(iv::Type)));
    line("Context = " + string(Self(iv::Context)));
    line("FactionIndex = " + string(Self(iv::EnemyFactionIndex)));
    line("Bonus = " + string(Self(iv::Bonus)));
    line("Pay = " + string(Self(iv::Pay)));
    line("Target = " + string(Self(iv::Target)));
    line("LovedOne = " + string(Self(iv::LovedOne)));
    line("Description = " + string(Self(iv::Description)));
    line("Difficulty = " + string(Self(iv::Difficulty)));
    Value ship = Self(iv::Ship);
    if (Exists(ship))
      for (With s(ship); s.Next();) mission_blocks_local::WriteShip(file);
  }
  return mission;
}

// A file that is there but cannot be opened is told like a missing one, in the game and the main
// log, and left as it is: reading on from an unopened file would never reach its end.
GAME_SCRIPT(LoadMissionFromFile) {
  using namespace mission_blocks_local;
  Value path = Arg(0), character = Arg(1);
  Value defection = ArgCount() > 2 ? Arg(2) : Value(false);
  if (!file_exists(path)) {
    SaveNotice_TellOnce("The mission saved in \"" + SaveNotice_Shown(path) + "\" could not be read: the file is gone.");
    return {};
  }
  Value file = file_text_open_read(path);
  if (file < 0) {
    SaveNotice_KeepUnread(path);
    return {};
  }
  SaveNotice_Reading reading(path);
  Value mission = instance_create(0, 0, oMission);
  On(mission, iv::ReadMode) = "";
  for (With w(mission); w.Next();) {
    Self(iv::IsPersonalMission) = true;
    Value ship = instance_create(Self(bv::x), Self(bv::y), oShip);
    Self(iv::Ship) = ship;
    On(ship, iv::ReadMode) = "";
    Self(iv::Type) = "Assassinate";
    for (With s(ship); s.Next();) {
      Self(iv::MinGuardsPerCluster) = 2;
      Self(iv::AlarmTime) = 30;
      Self(iv::TimeLimit) = -1;
      Self(iv::SentriesPerSegment) = 0;
      Self(iv::HasHeatSensors) = 0;
      Self(iv::DesiredSegmentCount) = 10;
      Self(iv::Warzone) = 0;
      Self(iv::KeycardGuardRole) = 0;
    }
    Value role = -1;
    // The file's own header decides how its body is read: a save reads the old file back before
    // it replaces it, possibly under another encoding than the file was written with.
    CharacterFileLines lines(static_cast<bool>(Global(gv::EncodeSaves)));
    // A guard kit section lists every role's kits, the whole table: the ship's table starts empty
    // at it, as the kits its creation drew (for a ship of no purpose yet) are none the mission was
    // saved with, and would be saved with it the next time, more of them at every start. (A file
    // with a second such section is read by its last.)
    while (!file_text_eof(file)) {
      Value line = lines.Next(file);
      if (LineSetsReadMode(line)) {
        if (TextIs(Self(iv::ReadMode), "GuardKit") && Exists(Self(iv::Ship))) {
          for (int r = 0; r < kGuardRoles; ++r)
            for (int k = 0; k < kGuardKits; ++k) On(Self(iv::Ship), iv::GuardKit)(r, k) = false;
        }
        continue;
      }
      // Most lines of the file are the character's and its items', whose keys this reader never
      // looks at: a line's key is taken only in the sections read here (the ship's lines take theirs).
      Value mode = Self(iv::ReadMode);
      const bool keyed = TextIs(mode, "Header") || TextIs(mode, "Mission") || TextIs(mode, "GuardKit");
      Value key = keyed ? Field(line) : Value();
      if (TextIs(mode, "Header")) {
        if (TextIs(key, "Encoded")) lines.SetEncoded(static_cast<bool>(NumberData(line)));
      } else if (TextIs(mode, "Mission")) {
        if (TextIs(key, "Context")) Self(iv::Context) = StringData(line);
        else if (TextIs(key, "FactionIndex")) Self(iv::EnemyFactionIndex) = NumberData(line);
        else if (TextIs(key, "Pay")) Self(iv::Pay) = NumberData(line);
        else if (TextIs(key, "Bonus")) Self(iv::Bonus) = NumberData(line);
        else if (TextIs(key, "Target")) Self(iv::Target) = StringData(line);
        else if (TextIs(key, "LovedOne")) Self(iv::LovedOne) = StringData(line);
        else if (TextIs(key, "Type")) Self(iv::Type) = StringData(line);
        else if (TextIs(key, "Description")) Self(iv::Description) = StringData(line);
        else if (TextIs(key, "Difficulty")) Self(iv::Difficulty) = ReadBound(NumberData(line), 0, kHighestDifficulty, 0);
      } else if (TextIs(mode, "Ship") && Exists(Self(iv::Ship))) {
        for (With s(Self(iv::Ship)); s.Next();) ReadShipLine(line);
      } else if (TextIs(mode, "GuardKit") && Exists(Self(iv::Ship))) {
        if (TextIs(key, "Role")) {
          Value named = GuardRoleFromString(StringData(line));
          if (named != -1) role = named;
        } else if (TextIs(key, "Kit") && role != -1) {
          Value kit = GuardKitFromString(StringData(line));
          if (kit != -1) On(Self(iv::Ship), iv::GuardKit)(role, kit) = true;
        }
      }
    }
    // A kind of mission the game does not know could be neither described nor given its ship's
    // objective: it is read as a file without the line reads, an assassination.
    if (!KnownMissionType(Self(iv::Type))) {
      SaveNotice_Refused("its mission is of a kind the game does not know (\"" + string(Self(iv::Type)).Text() +
                         "\"), so it is played as an assassination");
      Self(iv::Type) = "Assassinate";
    }
    Self(iv::EnemyFactionIndex) = ReadBound(Self(iv::EnemyFactionIndex), 0, Global(gv::EnemyFactionCount).Real() - 1, 0);
    Self(iv::EnemyFactionObject) = FactionObjectFromIndex(Self(iv::EnemyFactionIndex));
    Self(iv::EnemyFactionName) = GetFactionName(Self(iv::EnemyFactionIndex));
    Self(iv::Station) = GetRandomStationOfFaction(Self(iv::EnemyFactionIndex));
    // A station counts while the galaxy lists it, parked or awake: only a faction without one
    // leaves the mission nowhere to wait.
    if (defection >= 1 && Self(iv::Station) == oNoone) {
      Self(iv::Station) = GetRandomStation();
      if (On(ship, iv::AlarmTime) != -1 || On(ship, iv::TimeLimit) != -1)
        ShowUpdate("Defection difficulty reduced.#No " + string(On(Self(iv::EnemyFactionObject), iv::Name)) +
                       " stations for this ship to flee to.",
                   3);
      On(ship, iv::AlarmTime) = -1;
      On(ship, iv::TimeLimit) = -1;
    }
    if (Self(iv::Station) == oNoone) {
      On(character, iv::PersonalMissionState) = 3;
      DestroyShip(ship);
      DestroyInstance();
      break;
    }
    Self(iv::Pay) = ReadBound(Self(iv::Pay), 0, kNoUpperBound, 0);
    Self(iv::Bonus) = ReadBound(Self(iv::Bonus), 0, kNoUpperBound, 0);
    On(ship, iv::FactionIndex) = Self(iv::EnemyFactionIndex);
    On(ship, iv::FactionObject) = Self(iv::EnemyFactionObject);
    On(ship, iv::DesiredSegmentCount) = ReadBound(On(ship, iv::DesiredSegmentCount), kFewestSegments, kMostSegments, kFewestSegments);
    On(ship, iv::MinGuardsPerCluster) = ReadBound(On(ship, iv::MinGuardsPerCluster), 0, kMostGuardsPerCluster, 0);
    On(ship, iv::SentriesPerSegment) = ReadBound(On(ship, iv::SentriesPerSegment), 0, 1, 0);
    On(ship, iv::AlarmTime) = LimitFromFile(On(ship, iv::AlarmTime));
    On(ship, iv::TimeLimit) = LimitFromFile(On(ship, iv::TimeLimit));
    SetProblemDescriptionForPersonalMission(SelfId());
    Value time = On(ship, iv::AlarmTime), speed = Global(gv::BigShipSpeedLimit);
    if (On(ship, iv::TimeLimit) != -1) {
      time = On(ship, iv::TimeLimit);
      speed = Global(gv::BigShipCruiseSpeed);
    }
    if (time == -1) time = kSecondsWithoutLimit;
    Self(iv::DistanceToNearestStation) = time * speed;
    Value station = Self(iv::Station);
    Value direction = point_direction(On(station, bv::x), On(station, bv::y), Self(bv::x), Self(bv::y));
    Self(bv::x) = On(station, bv::x) + lengthdir_x(Self(iv::DistanceToNearestStation), direction);
    Self(bv::y) = On(station, bv::y) + lengthdir_y(Self(iv::DistanceToNearestStation), direction);
    On(ship, iv::xReal) = Self(bv::x);
    On(ship, iv::yReal) = Self(bv::y);
    On(ship, bv::x) = Self(bv::x);
    On(ship, bv::y) = Self(bv::y);
  }
  file_text_close(file);
  return mission;
}

}  // namespace game
