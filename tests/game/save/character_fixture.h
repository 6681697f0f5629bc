// Character files on the people's test host: the item registry and tables the start builds, a
// galaxy controller whose slot folder holds the "Characters" folder, enemy factions with a station
// each, a live pod, and sprite names from the manifest (a load finds the gun's sprite again by name).
// Its tests save a full character, load it and save it again to the same bytes, cover every
// encoding pairing and the roster scan, and feed it cut, mutated and badly encoded files; the
// character file's fuzz target runs on its host, seeded from its files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/characters/person_fixture.h"
#include "code/builtin_table.h"

// The raw lines of a file's bytes, each with its line end (the last may have none).
inline std::vector<std::string> RawLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return lines;
}

class CharacterFileTest : public PersonTest {
 protected:
  CharacterFileTest();
  ~CharacterFileTest() override;

  // A new character as the game makes one (its create event runs), named Ada Lovelace, armed to save.
  CInstance* Character(const char* forename = "Ada", const char* surname = "Lovelace");
  // A new item of the object with its create events run, lying loose.
  CInstance* NewItem(int32_t objectIndex);
  // Gives the character a personal mission against faction 1 with a ship and a guard kit.
  CInstance* GiveMission(CInstance* character);
  // The full character of the round trip: a gun with traits and limited uses in the primary slot,
  // a mysterious gadget in the secondary slot, a stashed sword, money, statistics, pod settings and
  // a personal mission.
  CInstance* FullCharacter();
  // A full character of that surname and status saved before this run: its file is written, and
  // the character, its personal mission's ship and everything it owns are gone from the world.
  void SavedAndGone(const char* surname, const char* status);
  // The names of the live characters (oPlayer), in instance order.
  std::vector<std::string> CharacterNames() const;

  // Saves the character (its Save flag armed first), optionally to a path and with an encoding.
  void Save(CInstance* character);
  void SaveAs(CInstance* character, const std::string& path, double encoded);
  // A fresh oPlayer filled from the file (the loader's arguments: the path, and the encoding when given).
  CInstance* Load(const std::string& path);
  CInstance* Load(const std::string& path, double encoded);

  // The save-area path of a character's file, and its bytes.
  std::string PathOf(const std::string& name) const { return "Galaxy 1\\Characters\\" + name + ".dat"; }
  std::string Bytes(const std::string& path) const;
  void Put(const std::string& path, const std::string& bytes);
  bool There(const std::string& path) const;
  // The file's lines, base64 body lines decoded (the header says which), without the time lines.
  std::vector<std::string> Lines(const std::string& path) const;

  // Live instances of an object (instances being destroyed are not counted).
  int Count(int32_t objectIndex) const;
  std::vector<CInstance*> LiveOf(int32_t objectIndex) const;
  // Replaces a builtin's body until the test ends.
  void ReplaceBuiltin(const char* name, BuiltinFunction body);
  // As the ship generator's fixture's: its surname list set again.
  void ForgetCalls();

  CInstance* pod_ = nullptr;
  std::vector<CInstance*> stations_;

 private:
  std::vector<std::pair<std::string, BuiltinFunction>> replaced_;
};
