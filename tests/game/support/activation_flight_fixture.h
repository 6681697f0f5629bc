// A camera flying across a generated galaxy: the galaxy test's world with a galaxy generated from a
// seed, every station standing as the game keeps it (an exterior, a heat radius, a turret and a
// door, and six rocks while it is awake), the galaxy drawn once to its surface (which parks the
// whole galaxy, as the game's first draw does), and the controllers the galaxy controller's step
// reads. Each step runs the controller's own step event and then the runner's update of its
// lists of active instances; between steps the fixture does, outside the step, what the rest of
// the game would do for the stations (their rocks) and the runner for destroyed instances.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "galaxy_fixture.h"

class GalaxyFlightTest : public GalaxyTest {
 protected:
  GalaxyFlightTest();

  // Generates the galaxy, gives its stations their satellites and rocks, and draws it to its
  // surface; the camera stands at the galaxy's origin.
  void BuildGalaxy(uint32_t seed);
  // The galaxy's extent in world units (galactic coordinates run from 0 to these).
  double GalaxyWidth() const;
  double GalaxyHeight() const;
  double SectorWidth() const;
  double SectorHeight() const;
  // Puts the camera at galactic (gx, gy).
  void PlaceCamera(double gx, double gy);
  // One step of the galaxy controller as the game runs it: its step event, then the runner's
  // update of the active lists at the end of the step.
  void Step();
  // What happens between two of the controller's steps: the time controller counts the step;
  // an awake station without rocks builds its six (its own step does so); destroyed instances
  // are removed; the recording device forgets its calls.
  void BetweenSteps();
  // How many sector checks the camera's moves have caused so far.
  int64_t SectorChecks() const;
  // "" when every station and its satellites are awake exactly when the station lies in the
  // camera's sector window, the parked ones are listed and registered, and every listed entry
  // sits at its own slot; otherwise what is wrong first.
  std::string Inconsistency();
  // Stations awake now.
  int AwakeStations() const;

  CInstance* time_ = nullptr;

 private:
  // Removes destroyed instances and forgets the recorded device calls.
  void Sweep();
  int64_t step_ = 0;
  std::vector<int32_t> rocks_;  // ids of the rocks made so far that have not been removed
};
