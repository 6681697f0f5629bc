// The achievements a test's game raises, read where the game writes them: every raise of an
// achievement while the store is switched on leaves one "Steam" line in the debug log (unlocking,
// already unlocked, or the store unavailable), so the lines give every raise, in order (those the
// log has flushed to its file as well as those it still holds).
#pragma once
#include <string>
#include <vector>

class GameHost;

class AchievementLog {
 public:
  // Switches the store on for the game (it stays down unless a test starts one), with no
  // achievement unlocked this run, and the log keeping its "Steam" lines (a debug object is made
  // when the host has none).
  explicit AchievementLog(GameHost& host);
  // The ids raised since the last Forget, in order.
  std::vector<std::string> Raised() const;
  size_t Count() const { return Raised().size(); }
  // Forgets the raises so far, and that any was unlocked, so the next raise of an id counts anew.
  void Forget();

 private:
  // Every raise the log holds: the lines flushed to its file, then those still in memory.
  std::vector<std::string> AllRaised() const;
  GameHost* host_;
  size_t skip_ = 0;
};
