// The galaxy's look: faction regions as chains of tinted nebula blobs, one cosmetic nebula feature
// at the centre of all blobs, and the colour map, one colour per galaxy sector sampled from the
// nearest blob, from which the space around the camera takes its colour.
#include "game/script/runner_seam.h"
#include "game/galaxy/galaxy.h"
#include "game/startup/startup.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// The blob count argument is not read: the region aims for its own random count. Blobs form one
// chain, each half a blob width from the one before; only blobs of other regions block a spot.
GAME_SCRIPT(CreateRegion) {
  Value x = Arg(0), y = Arg(1), direction = Arg(2), firstHue = Arg(4), secondHue = Arg(5);
  Value region = instance_create(x, y, oRegion);
  On(region, iv::Direction) = direction;
  Value spread = 25;
  Value lightness = random_range(80 + spread, 255 - spread);
  On(region, iv::Lightness) = lightness;
  On(region, iv::Hue) = Self(iv::BlobHue)[firstHue];
  On(region, iv::Saturation) = Self(iv::BlobSaturation)[firstHue];
  On(region, iv::Hue2) = Self(iv::BlobHue)[secondHue];
  On(region, iv::Saturation2) = Self(iv::BlobSaturation)[secondHue];
  DebugLog(On(region, iv::Hue), On(region, iv::Hue2), "RegionHues");
  Value px = x, py = y, sumX = 0, sumY = 0;
  Value turn = random_range(-30, 30);
  Self(iv::BlobsPerFaction) = irandom_range(2, 5);
  Value n = 0;
  bool blocked = false;
  Self(iv::FactionsNowInThisRegion) = 0;
  DebugLog("Creating a region", "OneBigBlob");
  while (n < Self(iv::BlobsPerFaction) && !blocked) {
    Value blob = instance_create(px, py, oBlob);
    DebugLog("Creating a blob", "OneBigBlob");
    On(region, iv::Blob)[n] = blob;
    n += 1;
    sumX += px;
    sumY += py;
    On(blob, iv::Region) = region;
    On(blob, iv::FactionIndex) = Self(iv::CurrentBlobFaction);
    DebugLog("Creating a blob of faction", On(blob, iv::FactionIndex), "StationFactions");
    On(blob, iv::Size) = Self(iv::NormalBlobSize);
    On(blob, iv::Hue) = On(region, iv::Hue);
    On(blob, iv::Saturation) = On(region, iv::Saturation);
    Value shade = random_range(-spread, spread);
    On(blob, iv::Lightness) = lightness + shade;
    for (With w(blob); w.Next();) {
      Self(bv::image_blend) = make_colour_hsv(Self(iv::Hue), Self(iv::Saturation), Self(iv::Lightness));
      SetScaleAndRadiusToFitWidth(Self(iv::Size));
    }
    On(region, iv::Direction) = On(region, iv::Direction) + turn;
    Value step = Value(Self(iv::NormalBlobSize)) / 2;
    Value cx = px, cy = py;
    Self(iv::TriesLeftToFindAFreeSpot) = 10;
    while (Self(iv::TriesLeftToFindAFreeSpot) > 0) {
      cx = px + lengthdir_x(step, On(region, iv::Direction));
      cy = py + lengthdir_y(step, On(region, iv::Direction));
      blocked = false;
      Value separation = Self(iv::RegionSeparation);
      for (With w(oBlob); w.Next();)
        if (Self(iv::Region) != region && point_distance(Self(bv::x), Self(bv::y), cx, cy) < separation)
          blocked = true;
      if (!blocked) {
        Self(iv::TriesLeftToFindAFreeSpot) = 0;
      } else {
        On(region, iv::Direction) = On(region, iv::Direction) + 30;
        Self(iv::TriesLeftToFindAFreeSpot) -= 1;
      }
    }
    px = cx;
    py = cy;
  }
  On(region, bv::x) = sumX / n;
  On(region, bv::y) = sumY / n;
  On(region, iv::Radius) = 0;
  for (Value i = 0; i < n; i += 1) {
    Value blob = On(region, iv::Blob)[i];
    On(blob, iv::Extremity) = point_distance(On(blob, bv::x), On(blob, bv::y), On(region, bv::x), On(region, bv::y)) +
                              On(blob, iv::Radius);
    On(region, iv::Radius) = max(On(region, iv::Radius), On(blob, iv::Extremity));
  }
  Self(iv::GalaxyRadius) =
      max(Self(iv::GalaxyRadius), On(region, iv::Radius) + point_distance(On(region, bv::x), On(region, bv::y),
                                                                         Global(gv::CenterX), Global(gv::CenterY)));
  return region;
}

GAME_SCRIPT(CreateCosmeticFeatureSprite) {
  Value sumX = 0, sumY = 0, n = 0;
  for (With w(oBlob); w.Next();) {
    sumX += Self(bv::x);
    sumY += Self(bv::y);
    n += 1;
  }
  if (n == 0) return {};
  Value feature = instance_create(sumX / n, sumY / n, oBlob);
  On(feature, iv::Hue) = Self(iv::BlobHue)[1];
  On(feature, iv::Saturation) = Self(iv::BlobSaturation)[1];
  On(feature, iv::Lightness) = random_range(80, 255);
  Value sprite = NebulaFeatureSprite();
  for (With w(feature); w.Next();) {
    Self(bv::image_blend) = make_colour_hsv(Self(iv::Hue), Self(iv::Saturation), Self(iv::Lightness));
    Self(iv::Parent) = feature;
    Self(bv::sprite_index) = sprite;
    Self(iv::Feature) = 1;
    Self(iv::Size) = 200 * Value(On(oGalaxy, iv::GalaxyScale));
    if (sprite == sCloud1) Self(iv::Size) = Self(iv::Size) * 1.3;
    bool faint = sprite == sNebula7 || sprite == sNebula6 || sprite == sCloud1;
    Self(iv::InitialAlpha) = faint ? Value(0.5) / 3 : Value(0.7) / 3;
    SetScaleAndRadius(1);
    Self(iv::Scale) = Self(iv::Size) / Self(bv::sprite_width);
    SetScaleAndRadius(Self(iv::Scale));
  }
  return {};
}

// A sector takes the nearest blob's hue and saturation, at full value within a sixth of the
// blob's width, fading to black at a third, scaled by 0.7. The grid is as large as the galaxy's
// extent, which the galaxy file sets: a galaxy of more sectors a side than any made here (a few
// dozen) by far, or of an extent that is no finite number, gets no more of a map than the first
// kMostColourSectors a side, said once in the main log, instead of a walk without end.
GAME_SCRIPT(CreateGalaxyColourMap) {
  constexpr int kMostColourSectors = 512;
  for (With galaxy(oGalaxy); galaxy.Next();) {
    Self(iv::ColourGrid)(0, 0) = 0;
    Self(iv::MaxColourSectorX) = 0;
    Self(iv::MaxColourSectorY) = 0;
    const double across = (Self(iv::xMax) - Self(iv::xMin)).Real() / Self(iv::SectorWidth).Real();
    const double down = (Self(iv::yMax) - Self(iv::yMin)).Real() / Self(iv::SectorHeight).Real();
    if (!(across <= kMostColourSectors) || !(down <= kMostColourSectors))
      MainLog("The galaxy spans %g by %g sectors: its colour map covers %d by %d of them.\n", across, down,
              kMostColourSectors, kMostColourSectors);
    Value i = 0;
    for (Value sx = Self(iv::xMin) + Self(iv::SectorWidth) / 2; sx < Self(iv::xMax) && i < kMostColourSectors;
         sx += Self(iv::SectorWidth)) {
      Value j = 0;
      for (Value sy = Self(iv::yMin) + Self(iv::SectorHeight) / 2; sy < Self(iv::yMax) && j < kMostColourSectors;
           sy += Self(iv::SectorHeight)) {
        Self(iv::ColourGrid)(i, j) = 0;
        Value nearest = NearestInstance(sx, sy, oBlob, oNoone);
        if (Exists(nearest)) {
          Value blend = On(nearest, bv::image_blend);
          Value h = colour_get_hue(blend), s = colour_get_saturation(blend);
          Value d = point_distance(sx, sy, On(nearest, bv::x), On(nearest, bv::y));
          Value width = On(nearest, bv::sprite_width);
          Value f = FractionalProgress(d, width / 3, width / 6, 1);
          Value v = (f * colour_get_value(blend)) * 0.7;
          Self(iv::ColourGrid)(i, j) = make_colour_hsv(h, s, v);
          Self(iv::MaxColourSectorX) = i;
          Self(iv::MaxColourSectorY) = j;
        }
        // A line a sector, up to a quarter of a million of them: built only when the channel is watched.
        if (DebugLogWanted("ColourSectors")) DebugLog(i, j, Self(iv::ColourGrid)(i, j), "ColourSectors");
        j += 1;
      }
      i += 1;
    }
  }
  return {};
}

}  // namespace game
