// The galaxy's own frame: every station and nebula blob keeps its position relative to the galaxy
// controller (the galaxy's top-left corner, which the world re-centring moves with everything
// else) and the sector it lies in; the camera keeps the window of sectors around it that the
// sector-based activation keeps active.
#include "game/galaxy/galaxy.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

// Sectors are centred on multiples of the size; halves go to the even neighbour.
GAME_SCRIPT(GalacticToSectorCoords) { return round(Arg(0) / Arg(1)); }

GAME_SCRIPT(SetGalacticAndSectorCoordinates) {
  for (With w(Arg(0)); w.Next();) {
    Self(iv::GalacticX) = Self(bv::x) - On(oGalaxy, bv::x);
    Self(iv::GalacticY) = Self(bv::y) - On(oGalaxy, bv::y);
    Self(iv::SectorX) = GalacticToSectorCoords(Self(iv::GalacticX), On(oGalaxy, iv::SectorWidth));
    Self(iv::SectorY) = GalacticToSectorCoords(Self(iv::GalacticY), On(oGalaxy, iv::SectorHeight));
  }
  return {};
}

GAME_SCRIPT(MoveToGalacticCoordinates) {
  for (With w(Arg(0)); w.Next();) {
    Self(bv::x) = On(oGalaxy, bv::x) + Self(iv::GalacticX);
    Self(bv::y) = On(oGalaxy, bv::y) + Self(iv::GalacticY);
    Self(iv::xReal) = Value(Self(bv::x));
    Self(iv::yReal) = Value(Self(bv::y));
  }
  return {};
}

// Only blobs widen the extent, and it only ever widens: a later galaxy of the same run is fixed
// with the extent the previous one left.
GAME_SCRIPT(FixGalaxyCoordinates) {
  for (With w(oBlob); w.Next();) {
    Value left = Self(bv::x) - Self(iv::Radius), right = Self(bv::x) + Self(iv::Radius);
    Value top = Self(bv::y) - Self(iv::Radius), bottom = Self(bv::y) + Self(iv::Radius);
    On(oGalaxy, iv::xMin) = min(On(oGalaxy, iv::xMin), left);
    On(oGalaxy, iv::xMax) = max(On(oGalaxy, iv::xMax), right);
    On(oGalaxy, iv::yMin) = min(On(oGalaxy, iv::yMin), top);
    On(oGalaxy, iv::yMax) = max(On(oGalaxy, iv::yMax), bottom);
  }
  for (With galaxy(oGalaxy); galaxy.Next();) {
    Self(bv::x) = Value(Self(iv::xMin));
    Self(bv::y) = Value(Self(iv::yMin));
    Self(iv::Width) = Self(iv::xMax) - Self(iv::xMin);
    Self(iv::Height) = Self(iv::yMax) - Self(iv::yMin);
    Self(iv::LargestSide) = max(Self(iv::Width), Self(iv::Height));
    Self(iv::SurfaceSize) = 4096;
    Self(iv::LargestSide) = max(Self(iv::LargestSide), Self(iv::SurfaceSize));
    Self(iv::SurfaceScale) = Value(Self(iv::LargestSide)) / Self(iv::SurfaceSize);
  }
  SetGalacticAndSectorCoordinates(oStation);
  SetGalacticAndSectorCoordinates(oBlob);
  return {};
}

// The window reaches 0.51 of a sector each side of the camera; only a move of its lower corner
// counts as a change.
GAME_SCRIPT(SetCameraSectorAndCheckIfChanged) {
  Value oldMinX = On(oCamera, iv::CameraMinSectorX);
  Value oldMinY = On(oCamera, iv::CameraMinSectorY);
  SetGalacticAndSectorCoordinates(oCamera);
  Value sectorWidth = Self(iv::SectorWidth), sectorHeight = Self(iv::SectorHeight);
  Value halfW = sectorWidth * 0.51, halfH = sectorHeight * 0.51;
  for (With camera(oCamera); camera.Next();) {
    Self(iv::CameraMinSectorX) = GalacticToSectorCoords(Self(iv::GalacticX) - halfW, sectorWidth);
    Self(iv::CameraMaxSectorX) = GalacticToSectorCoords(Self(iv::GalacticX) + halfW, sectorWidth);
    Self(iv::CameraMinSectorY) = GalacticToSectorCoords(Self(iv::GalacticY) - halfH, sectorHeight);
    Self(iv::CameraMaxSectorY) = GalacticToSectorCoords(Self(iv::GalacticY) + halfH, sectorHeight);
  }
  Value newMinX = On(oCamera, iv::CameraMinSectorX), newMinY = On(oCamera, iv::CameraMinSectorY);
  DebugLog("OldMinX:", oldMinX, "NewMinX:", newMinX, "OldMinY:", oldMinY, "NewMinY:", newMinY, "CameraMinSectors");
  DebugLog(newMinX, "-", On(oCamera, iv::CameraMaxSectorX), ",", newMinY, "-", On(oCamera, iv::CameraMaxSectorY), ",",
           "CameraSectors");
  bool changed = newMinX != oldMinX || newMinY != oldMinY;
  if (changed) Self(iv::CameraSectorChecks) += 1;
  return changed;
}

}  // namespace game
