// The small rules the roster asks of a character (an oPlayer instance): whether it may be chosen,
// finding it by name, setting its status and save flag, whether it is liberating a station; and
// random names drawn from "Forenames.txt" and "Surnames.txt", avoiding saved characters' names.
#include "game/characters/characters.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/notices/notices.h"

namespace game {

namespace roster_names_local {

// A name list left empty (its file missing or blank) is reported once, naming the file, and
// gives a fixed name instead of a draw from nothing.
Value DrawName(GlobalSlot list, GlobalSlot count, const char* file, const char* fallback) {
  if (!(Global(count) >= 1)) {
    SaveNotice_TellOnce(std::string("The name list ") + file + " is missing or empty: using the name " + fallback + ".");
    return fallback;
  }
  return Global(list)[irandom(Global(count) - 1)];
}

}  // namespace roster_names_local

GAME_SCRIPT(CharacterIsChooseable) {
  Value result = false;
  for (With w(Arg(0)); w.Next();) {
    Value status = Self(iv::Status);
    if (status.IsString() && (status == "Active" || status == "Available")) result = true;
  }
  return result;
}

// The last character of that name; oNoone for none.
GAME_SCRIPT(FindPlayerByName) {
  Value name = Arg(0);
  Value result = oNoone;
  for (With w(oPlayer); w.Next();) {
    if (Self(iv::Name) == name) result = SelfId();
  }
  return result;
}

GAME_SCRIPT(SetAgentStatus) {
  Value status = Arg(1);
  Value save = Arg(2);
  for (With w(Arg(0)); w.Next();) {
    Self(iv::Status) = status;
    Self(iv::Save) = save;
  }
  return {};
}

GAME_SCRIPT(LiberatingAStation) { return On(Arg(0), iv::LiberatingStation) != oNoone; }

GAME_SCRIPT(RandomForename) {
  return roster_names_local::DrawName(gv::Forenames, gv::ForenameCount, "Forenames.txt", "Alex");
}

// One redraw when the surname equals the forename to avoid, kept whatever it is.
GAME_SCRIPT(RandomSurname) {
  Value avoid = ArgCount() > 0 ? Arg(0) : Value("");
  Value surname = roster_names_local::DrawName(gv::Surnames, gv::SurnameCount, "Surnames.txt", "Smith");
  if (surname == avoid) surname = roster_names_local::DrawName(gv::Surnames, gv::SurnameCount, "Surnames.txt", "Smith");
  return surname;
}

bool CharacterNameTaken(const Value& name, const Value& except) {
  const Value file = FilenameFromCharacterName(name);
  if (file_exists(file)) return true;
  const Value wanted = string_lower(file);
  for (With w(oPlayer); w.Next();)
    if (SelfId() != except && string_lower(FilenameFromCharacterName(Self(iv::Name))) == wanted) return true;
  return false;
}

// At most six names are tried; the sixth is kept even when a saved character has it. The name is
// a mission's person's, for whom no file is made, so only saved names are avoided.
GAME_SCRIPT(RandomName) {
  Value forename = RandomForename();
  Value surname = RandomSurname(forename);
  Value attempts = 1;
  while (file_exists(FilenameFromCharacterName(forename + " " + surname)) && attempts < 6) {
    forename = RandomForename();
    surname = RandomSurname();
    attempts += 1;
  }
  return forename + " " + surname;
}

}  // namespace game
