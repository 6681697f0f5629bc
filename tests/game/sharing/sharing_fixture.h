// The sharing tests' host (the character files' host, so characters and items save and load as
// in the game): the game's globals the workshop reads, the debug log writing to its
// file, the time controller that paces the manager, a stand-in store signed in as Ada, and the
// workshop manager made by its create event, receiving the store's events.
#pragma once
#include <string>
#include <vector>

#include "game/save/character_fixture.h"
#include "store_stand_in.h"

class SharingTest : public CharacterFileTest {
 protected:
  SharingTest();
  ~SharingTest() override;

  // Makes the manager (its create event runs) with the store as it now is.
  void MakeManager();
  // Steps of the game: the time controller's step count, the manager's step event, then the store
  // pump and the asynchronous pass.
  void Step(int steps = 1);
  // The log file's lines written since the last call (channel prefix kept, "[Workshop] ...").
  std::vector<std::string> NewLog();
  bool Logged(const std::string& piece);
  // A file of the save area, by its path there with forward slashes.
  std::string SavePath(const std::string& path) const { return host_.SaveArea() + "/" + path; }
  void PutFile(const std::string& path, const std::string& text);
  // Text as the game's save-line encoding writes it: each line base64.
  static std::string Encoded(const std::vector<std::string>& lines);
  // An item file as the item sender writes it (plain header, encoded block).
  static std::string ItemFile(const std::string& type, const std::string& name, double timesUsed, double rarity,
                              double timeNumber = 570000000);
  // A character file's first lines (plain header, encoded names).
  static std::string CharacterFile(const std::string& forename, const std::string& surname,
                                   double timeNumber = 570000000);
  // A shared-data file of the owner.
  static std::string SharedData(const std::string& steamId, const std::string& persona);

  StoreStandIn store_;
  CInstance* manager_ = nullptr;
  size_t logRead_ = 0;
};
