// A test of ships in flight: the damage test's ships drawn as text (a bridge 'B', thrusters 'E',
// a freight hold 'F', plain modules 'M'), with the sounds they start, stop and fade recorded.
// The ship tests of flight, docking and selling share it; it answers the scripts not written yet.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/ships/damage_fixture.h"

class FlightTest : public DamageTest {
 public:
  static FlightTest* Current();
  // What the sound builtins were asked: "play" (sound, priority, loop), "stop" (voice), "gain"
  // (voice, volume, milliseconds); each play gives a new voice.
  struct Sound {
    std::string what;
    std::vector<double> args;
    double voice;
  };
  std::vector<Sound> soundCalls;
  std::vector<Sound> SoundsOf(const std::string& what) const;
  double nextVoice = 1000;
  // A station's building: a small ship of its own, marked as a station.
  CInstance* StationBuilding();

 protected:
  FlightTest();
  ~FlightTest() override;

  // Makes the ship's staggered checks (every quarter, half and three real seconds) fall in the
  // next step, or not.
  void ChecksDue(CInstance* ship, bool due);
  // One step event of the ship, as the runner runs it.
  void StepShip(CInstance* ship) { RunEvent(ship, 3, 0); }
  // The ship drawn by `rows` at (x, y), facing 0, generated, its frame set.
  CInstance* FlyingShip(const std::vector<std::string>& rows, double x, double y);
  // A station of the faction at (x, y), listed in the galaxy.
  CInstance* Station(double faction, double x, double y);
  // The player character aboard `parent` (its contents), made by its own creation, named "Ash".
  CInstance* PlayerAboard(CInstance* parent);
  // The sound builtins go to the audio engine again instead of the records.
  void HearSoundsForReal();

 private:
  std::vector<std::pair<std::string, void*>> savedSoundBodies_;
};
