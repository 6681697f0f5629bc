// Lives on a friendly station: the character files' host (the "Characters" folder, items, pods,
// enemy factions) with a friendly station of the player's faction, founded by the Foundry, whose
// interior the game builds as it does for a player coming aboard (its residential lift moved to a
// place whose fore and starboard differ, the characters it seated gone), a galaxy of activated
// stations, the menu controller, the camera's focus and the cursor; the seat table and the
// factions' interior art as the game start leaves them, so the seats and a station interior built
// for a new life are the real ones; and answers for what is built elsewhere: strongholds, the
// workshop and the inventory's primary and secondary slots.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/save/character_fixture.h"

class LivesTest : public CharacterFileTest {
 protected:
  LivesTest();
  ~LivesTest() override;

  // A character seated nowhere yet, with a status and a saved file when asked.
  CInstance* Saved(const char* forename, const char* surname, const char* status, bool file = true);
  // Places a character aboard the station's interior at (fore, starboard), listed in its contents.
  void Aboard(CInstance* character, double fore, double starboard);
  // Destroys every character with its contents.
  void ClearRoster();
  // Live characters whose status is one of the chooseable ones.
  std::vector<CInstance*> Chooseable() const;
  // Seat n of the home station's layout in the real seat table: fore, starboard and look angle.
  std::vector<double> SeatOfHome(int n) const;
  // Where the use handles ("Choose a New Character") stand aboard: fore and starboard, in order.
  std::vector<std::pair<double, double>> EmptySeatHandles() const;
  void Forget();
  // Gives each enemy faction a stronghold (at the first call); those of these faction indexes
  // become the player's, the others their factions' again.
  void Beat(const std::set<double>& factions);
  // Whether a character's file is in the save area.
  bool FileOf(const std::string& name) const { return There(PathOf(name)); }

  // The captured characters' files in the workshop folder's slots.
  int SentToWorkshop() const;

  CInstance* home_ = nullptr;      // the friendly station
  CInstance* interior_ = nullptr;  // its building
  CInstance* lift_ = nullptr;
  CInstance* cursor_ = nullptr;
  std::vector<CInstance*> strongholds_;  // of factions 0 to 3, in that order
};
