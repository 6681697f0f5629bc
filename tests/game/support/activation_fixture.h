// A test of the galaxy's parking and waking: the camera test's world (view 0, the instance
// commands, the controllers, frames) with the registry of parked instances started as the game
// starts it, the runner's activation by object index standing in for the room the host lacks,
// and small helpers to place stations with their satellites in known sectors.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "camera_fixture.h"

class GalaxyWorldTest : public CameraTest {
 protected:
  GalaxyWorldTest();
  ~GalaxyWorldTest() override;

  // A station in sector (sx, sy) at galactic (gx, gy), with an exterior, a heat radius, a turret
  // and a door (each enabled where it has a switch); nothing is parked.
  struct Station {
    CInstance* station;
    CInstance* exterior;
    CInstance* radius;
    CInstance* turret;
    CInstance* door;
  };
  Station MakeStation(double sx, double sy, double gx = 0, double gy = 0);
  // A rock of the station.
  CInstance* MakeRock(CInstance* station);
  // The camera's sector window, inclusive on both ends.
  void SetCameraWindow(double minX, double maxX, double minY, double maxY);

  // Whether the runner has the instance parked, whether the registry says so, and whether the
  // galaxy's list holds it (and at which slot).
  static bool Parked(CInstance* in);
  bool Registered(CInstance* in);
  bool Listed(CInstance* in);
  int ListCount();
  // The ids in the galaxy's list, in slot order.
  std::vector<double> ListIds();

  // Whether a line of the script console holds the text (a report of Crash, for instance).
  bool ScriptSaid(const std::string& text) const;

  // The stations and blobs put back at their galactic coordinates so far, by id.
  std::vector<double> Moved() const;
  // Makes the next check see the camera's window as moved (or, with false, leaves it as it is).
  void WindowMoves(bool moved);
};
