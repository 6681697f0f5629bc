// packgame's pieces: the art at its exact sizes, texture pages, sounds, fonts, and a container
// the runner's reader accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <cstdint>

#include "gamedata/game_data.h"
#include "support/temp_folder.h"
#include "tools/packgame/art.h"
#include "tools/packgame/audio.h"
#include "tools/packgame/fonts.h"
#include "tools/packgame/pack_assets.h"
#include "tools/packgame/pages.h"

namespace {

std::string ManifestFolder() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/")) + "/assets/manifest";
}

TEST(PackgameArt, FramesHaveTheSpritesSizeAndRepeat) {
  const manifest::Sprite sprites[] = {
      {0, "sProgressRing", 35, 34, 17, 17, 60, false, "ring"},
      {1, "sKeyControls", 50, 50, 25, 25, 76, false, "keycap"},
      {2, "sPistol", 64, 32, 32, 16, 1, false, "gun"},
      {3, "sUpArrow15", 20, 15, 10, 15, 1, false, "arrow"},
  };
  for (const auto& s : sprites) {
    packgame::Image a = packgame::DrawSpriteFrame(s, 0);
    packgame::Image b = packgame::DrawSpriteFrame(s, 0);
    EXPECT_EQ(a.width, s.width);
    EXPECT_EQ(a.height, s.height);
    EXPECT_EQ(a.rgba, b.rgba) << s.name;
    int drawn = 0;
    for (size_t p = 3; p < a.rgba.size(); p += 4) drawn += a.rgba[p] != 0;
    EXPECT_GT(drawn, 0) << s.name;
  }
  // Frames of an animation differ.
  EXPECT_NE(packgame::DrawSpriteFrame(sprites[0], 0).rgba, packgame::DrawSpriteFrame(sprites[0], 30).rgba);
  EXPECT_NE(packgame::DrawSpriteFrame(sprites[1], 50).rgba, packgame::DrawSpriteFrame(sprites[1], 51).rgba);
  // The empty sprite stays empty.
  packgame::Image blank = packgame::DrawSpriteFrame({0, "sNull", 1, 1, 0, 0, 1, false, "blank"}, 0);
  EXPECT_EQ(blank.rgba, std::vector<uint8_t>(4, 0));
  packgame::ReleaseDrawingCaches();
}

// Each key the key table names carries its own name, every other frame the question sign, and
// no key cap shows a frame number; the pad's buttons carry theirs and the mouse is a picture.
TEST(PackgameArt, ControlIconsNameTheirKeysAndButtons) {
  struct Case {
    const char* sprite;
    int frame;
    const char* label;
  };
  const Case cases[] = {
      {"sKeyControls", 0, "0"},        {"sKeyControls", 9, "9"},      {"sKeyControls", 50, "A"},
      {"sKeyControls", 75, "Z"},       {"sKeyControls", 46, "Space"}, {"sKeyControls", 47, "Tab"},
      {"sKeyControls", 22, "Ctrl"},    {"sKeyControls", 44, "Shift"}, {"sKeyControls", 10, "Alt"},
      {"sKeyControls", 26, "Enter"},   {"sKeyControls", 28, "Esc"},   {"sKeyControls", 17, "Bksp"},
      {"sKeyControls", 12, "\u2190"}, {"sKeyControls", 13, "\u2192"}, {"sKeyControls", 14, "\u2191"},
      {"sKeyControls", 11, "\u2193"}, {"sKeyControls", 36, "PgUp"},  {"sKeyControls", 35, "PgDn"},
      {"sKeyControls", 15, "*"},       {"sKeyControls", 45, "/"},     {"sKeyControls", 38, "+"},
      {"sKeyControls", 33, "-"},       {"sKeyControls", 40, "?"},     {"sKeyControls", 41, "?"},
      {"sKeyControls", 20, "?"},       {"sKeyControls", 49, "?"},     {"sXboxControls", 0, "A"},
      {"sXboxControls", 7, "RB"},      {"sXboxControls", 15, "START"}, {"sMouseControls", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(packgame::ControlIconLabel(c.sprite, c.frame), c.label) << c.sprite << " " << c.frame;
  // No frame of the keys shows a number other than its digit.
  for (int frame = 10; frame < 76; ++frame) {
    const std::string label = packgame::ControlIconLabel("sKeyControls", frame);
    EXPECT_EQ(label.find_first_of("0123456789"), std::string::npos) << frame << ": " << label;
  }
  // The pictures differ where the names do, and the mouse's five parts are five pictures.
  const manifest::Sprite keys{1, "sKeyControls", 50, 50, 25, 25, 76, false, "keycap"};
  const manifest::Sprite mouse{2, "sMouseControls", 50, 50, 25, 25, 5, false, "keycap"};
  EXPECT_NE(packgame::DrawSpriteFrame(keys, 46).rgba, packgame::DrawSpriteFrame(keys, 40).rgba);
  EXPECT_EQ(packgame::DrawSpriteFrame(keys, 41).rgba, packgame::DrawSpriteFrame(keys, 40).rgba);
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b)
      EXPECT_NE(packgame::DrawSpriteFrame(mouse, a).rgba, packgame::DrawSpriteFrame(mouse, b).rgba) << a << " " << b;
  packgame::ReleaseDrawingCaches();
}

// The tracking arrow, the thrust cursor and the pod's thrust dots are turned by the direction they
// show and drawn at the point they name: each must point right at rotation 0 with its tip at the
// origin, so every drawn pixel lies at or left of the origin's column, and it narrows toward the tip.
TEST(PackgameArt, ThePointersPointRightWithTheirTipAtTheOrigin) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  for (const char* name : {"sThinArrow", "sCursorThrustSmall"}) {
    SCOPED_TRACE(name);
    manifest::Sprite thin;
    for (const manifest::Sprite& s : m.sprites)
      if (s.name == name) thin = s;
    ASSERT_EQ(thin.name, name);
    packgame::Image image = packgame::DrawSpriteFrame(thin, 0);
    auto alpha = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3]; };
    int rightmost = -1;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (alpha(x, y) > 0) rightmost = std::max(rightmost, x);
    // The tip's stroke may spill a few pixels beyond the point, never to the far edge.
    EXPECT_GE(rightmost, thin.originX - 1);
    EXPECT_LE(rightmost, thin.originX + 4);
    // Drawn rows: the column at the left edge spans nearly the whole height, the tip's column
    // under a third of that.
    auto rowsDrawnIn = [&](int x) {
      int n = 0;
      for (int y = 0; y < image.height; ++y) n += alpha(x, y) > 0;
      return n;
    };
    int lastRow = -1, firstRow = image.height;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < 4; ++x)
        if (alpha(x, y) > 0) firstRow = std::min(firstRow, y), lastRow = std::max(lastRow, y);
    EXPECT_GT(lastRow - firstRow, image.height * 3 / 4);
    EXPECT_LT(rowsDrawnIn(thin.originX) * 3, lastRow - firstRow);
    // The tip is at the origin's row.
    EXPECT_GT(alpha(thin.originX - 1, thin.originY), 0);
  }
  packgame::ReleaseDrawingCaches();
}

// The stealth shield's arc is turned by the wearer's facing: at rotation 0 it covers the half in
// front of the origin (90 degrees either side of +x) and leaves the half behind empty, so the
// picture shows who the shield hides the wearer from.
TEST(PackgameArt, TheStealthArcCoversOnlyTheHalfInFrontOfItsOrigin) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  manifest::Sprite arc;
  for (const manifest::Sprite& s : m.sprites)
    if (s.name == "sStealthShieldArc") arc = s;
  ASSERT_EQ(arc.name, "sStealthShieldArc");
  packgame::Image image = packgame::DrawSpriteFrame(arc, 0);
  auto alpha = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3]; };
  int behind = 0, inFront = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (alpha(x, y) == 0) continue;
      if (x < arc.originX - 1) ++behind;
      else ++inFront;
    }
  EXPECT_EQ(behind, 0);
  EXPECT_GT(inFront, image.width * image.height / 4);
  // The rim reaches the sides (straight up and down from the origin) and the front.
  const int r = image.width / 2 - 4;
  EXPECT_GT(alpha(arc.originX + 1, arc.originY - r), 128);
  EXPECT_GT(alpha(arc.originX + 1, arc.originY + r), 128);
  EXPECT_GT(alpha(arc.originX + r, arc.originY), 128);
}

// A character's name box is drawn in the world from its top left corner to its right end, and its
// corner sprite from the box's top right corner, scaled to the box's height taken as 40 pixels of
// the sprite: the corner must lie wholly right of the box and within its height, where the name's
// text (inside the box) never is, and be as dark as the box.
TEST(PackgameArt, TheNameBoxCornerEndsTheBoxWithinItsHeightAndRightOfIt) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  manifest::Sprite corner;
  for (const manifest::Sprite& s : m.sprites)
    if (s.name == "sCharSelectCorner") corner = s;
  ASSERT_EQ(corner.name, "sCharSelectCorner");
  // The drawing scales the sprite's height by the box's height over 40.
  EXPECT_EQ(corner.height, 40);
  packgame::Image image = packgame::DrawSpriteFrame(corner, 0);
  int drawn = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      if (p[3] == 0) continue;
      ++drawn;
      EXPECT_GE(x, corner.originX) << "left of the box's end at " << x << ", " << y;
      EXPECT_GE(y, corner.originY) << "above the box's top at " << x << ", " << y;
      EXPECT_LT(y - corner.originY, 40) << "below the box's bottom at " << x << ", " << y;
      EXPECT_LT(std::max({p[0], p[1], p[2]}), 32) << "not dark at " << x << ", " << y;
    }
  EXPECT_GT(drawn, image.width * image.height / 4);
}

// A cargo crate is its base under a lid that the game plays through once when the crate opens:
// the first frame is the closed crate and must hide the base whole, each later frame opens more,
// and the last leaves the middle of the hold, where the crate's item lies, in view.
TEST(PackgameArt, TheCrateLidHidesTheBaseClosedAndShowsTheHoldOpen) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  manifest::Sprite base, lid;
  for (const manifest::Sprite& s : m.sprites) {
    if (s.name == "sLootBoxBase") base = s;
    if (s.name == "sLootBoxLid") lid = s;
  }
  ASSERT_EQ(base.name, "sLootBoxBase");
  ASSERT_EQ(lid.name, "sLootBoxLid");
  ASSERT_GT(lid.frames, 2);
  ASSERT_EQ(base.width, lid.width);
  ASSERT_EQ(base.height, lid.height);
  auto alpha = [](const packgame::Image& i, int x, int y) { return i.rgba[(static_cast<size_t>(y) * i.width + x) * 4 + 3]; };
  auto drawn = [&](const packgame::Image& i) {
    int n = 0;
    for (int y = 0; y < i.height; ++y)
      for (int x = 0; x < i.width; ++x) n += alpha(i, x, y) > 0;
    return n;
  };
  packgame::Image hold = packgame::DrawSpriteFrame(base, 0);
  packgame::Image closed = packgame::DrawSpriteFrame(lid, 0);
  int uncovered = 0;
  for (int y = 0; y < hold.height; ++y)
    for (int x = 0; x < hold.width; ++x) uncovered += alpha(hold, x, y) > 0 && alpha(closed, x, y) < alpha(hold, x, y);
  EXPECT_EQ(uncovered, 0);
  int cx = lid.width / 2, cy = lid.height / 2;
  EXPECT_EQ(alpha(closed, cx, cy), 255);
  EXPECT_EQ(alpha(hold, cx, cy), 255);
  int previous = drawn(closed);
  for (int f = 1; f < lid.frames; ++f) {
    int now = drawn(packgame::DrawSpriteFrame(lid, f));
    EXPECT_LT(now, previous) << "frame " << f;
    previous = now;
  }
  packgame::Image open = packgame::DrawSpriteFrame(lid, lid.frames - 1);
  EXPECT_EQ(alpha(open, cx, cy), 0);
  EXPECT_EQ(alpha(open, cx, cy + lid.height / 6), 0);
  packgame::ReleaseDrawingCaches();
}

// The airlock's entrance marker is what a pilot steers the pod to. The game tints it green, adds it
// to what lies below and scales it by 0.25 / zoom, held between 1 and 7, so across the zooms a pod
// flies at it shows at a quarter of its size: its drawn part must still be a sign a pilot finds
// on a ship's hull (two dozen pixels or more on screen), bright where it is drawn (tinted and added,
// a dark pixel adds nothing), and it points back at the airlock (rotation 0 faces out along +x).
TEST(PackgameArt, TheAirlockMarkerIsASignThePilotSeesAtTheZoomsThePodFliesAt) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  manifest::Sprite marker;
  for (const manifest::Sprite& s : m.sprites)
    if (s.name == "sAirlockEntranceMarker") marker = s;
  ASSERT_EQ(marker.name, "sAirlockEntranceMarker");
  packgame::Image image = packgame::DrawSpriteFrame(marker, 0);
  auto at = [&](int x, int y, int channel) { return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + channel]; };
  int left = image.width, right = -1, top = image.height, bottom = -1;
  double brightness = 0;
  int drawn = 0, nearSide = 0, farSide = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (at(x, y, 3) < 128) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      brightness += (at(x, y, 0) + at(x, y, 1) + at(x, y, 2)) / 3.0;
      ++drawn;
      // Inside the ring, the middle row band: the chevrons' points lie toward -x.
      const int dx = x - marker.originX, dy = y - marker.originY;
      if (dx * dx + dy * dy < (image.width / 3) * (image.width / 3) && std::abs(dy) < image.height / 10)
        (dx < 0 ? nearSide : farSide) += 1;
    }
  ASSERT_GT(drawn, 0);
  EXPECT_GT(brightness / drawn, 200);
  EXPECT_GT(nearSide, farSide);
  const int across = std::min(right - left + 1, bottom - top + 1);
  for (double zoom : {1.0, 0.5, 0.25, 0.15, 0.1, 0.05, 0.036}) {
    const double scale = std::max(1.0, std::min(0.25 / zoom, 7.0));
    EXPECT_GE(across * scale * zoom, 24) << "zoom " << zoom;
  }
  packgame::ReleaseDrawingCaches();
}

TEST(PackgamePages, EntriesNeverOverlapAndStayOnTheirPage) {
  std::vector<packgame::Image> images;
  for (int i = 0; i < 60; ++i) images.push_back({40 + (i * 37) % 900, 30 + (i * 53) % 700, {}});
  images.push_back({2048, 2048, {}});
  for (auto& im : images) im.rgba.assign(size_t(im.width) * im.height * 4, 255);
  std::vector<const packgame::Image*> pointers;
  for (auto& im : images) pointers.push_back(&im);
  std::vector<packgame::Image> pages;
  auto entries = packgame::PackPages(pointers, &pages);
  ASSERT_EQ(entries.size(), images.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& a = entries[i];
    EXPECT_EQ(a.sourceWidth, images[i].width);
    EXPECT_LE(a.sourceX + a.sourceWidth, packgame::kPageSize);
    EXPECT_LE(a.sourceY + a.sourceHeight, pages[a.page].height);
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const auto& b = entries[j];
      bool apart = a.page != b.page || a.sourceX + a.sourceWidth <= b.sourceX ||
                   b.sourceX + b.sourceWidth <= a.sourceX || a.sourceY + a.sourceHeight <= b.sourceY ||
                   b.sourceY + b.sourceHeight <= a.sourceY;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
}

TEST(PackgameAudio, WaveAndOgg) {
  manifest::Sound beep{0, "aHackBeep", false, 1.0f, "beep"};
  std::vector<int16_t> samples = packgame::SynthesiseSound(beep);
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples, packgame::SynthesiseSound(beep));
  std::vector<uint8_t> wav = packgame::WaveFile(samples);
  ASSERT_EQ(wav.size(), 44 + samples.size() * 2);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(wav[22], 1);                           // mono
  EXPECT_EQ(wav[24] | (wav[25] << 8), 44100 & 0xFFFF);
  EXPECT_EQ(wav[34], 16);                          // bits a sample
  std::vector<uint8_t> ogg;
  std::string error;
  ASSERT_TRUE(packgame::EncodeOgg(packgame::SynthesiseSound({1, "mSilence", true, 1.0f, "music"}), &ogg, &error))
      << error;
  ASSERT_GT(ogg.size(), 64u);
  EXPECT_EQ(std::memcmp(ogg.data(), "OggS", 4), 0);
  EXPECT_NE(std::string(ogg.begin(), ogg.begin() + 64).find("vorbis"), std::string::npos);
}

// A sound's peak, and its loudness as the root mean square of its loudest 10 ms, in dB of full scale.
struct Levels {
  double peakDb, loudestDb;
};

Levels LevelsOf(const std::vector<int16_t>& samples) {
  const size_t window = 441;
  double peak = 0, loudest = 0, sum = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    double x = samples[i] / 32768.0;
    peak = std::max(peak, std::abs(x));
    sum += x * x;
    if (i >= window) sum -= std::pow(samples[i - window] / 32768.0, 2);
    if (i + 1 >= window) loudest = std::max(loudest, sum / window);
  }
  return {20 * std::log10(std::max(peak, 1e-9)), 10 * std::log10(std::max(loudest, 1e-18))};
}

// The share of a one-second loop's power held by its strongest whole-hertz component below 1 kHz.
double StrongestToneShare(const std::vector<int16_t>& samples) {
  double total = 0;
  for (int16_t s : samples) total += double(s) * s;
  double strongest = 0;
  const double n = samples.size();
  for (int hertz = 1; hertz < 1000; ++hertz) {
    double re = 0, im = 0, w = 2 * M_PI * hertz / 44100.0;
    for (size_t i = 0; i < samples.size(); ++i) {
      re += samples[i] * std::cos(w * i);
      im += samples[i] * std::sin(w * i);
    }
    strongest = std::max(strongest, 2 * (re * re + im * im) / n);
  }
  return strongest / total;
}

// What a player hears of the stand-in sounds: effects loud but short of clipping, the alarm under
// them, and the engine bed that plays whenever the player is aboard far under both, a spread of
// tones rather than one low sine, looping without a click.
TEST(PackgameAudio, EveryStandInSoundSitsAtItsLevel) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  double quietestEffect = 0;
  std::vector<std::pair<std::string, Levels>> hums;
  for (const manifest::Sound& sound : m.sounds) {
    if (sound.recipe == "music" || sound.recipe == "station" || sound.recipe == "intro") continue;
    std::vector<int16_t> samples = packgame::SynthesiseSound(sound);
    Levels l = LevelsOf(samples);
    if (sound.recipe == "hum") {
      hums.push_back({sound.name, l});
      continue;
    }
    const double most = sound.recipe == "siren" ? -6 : -3;
    EXPECT_LE(l.peakDb, most) << sound.name;
    EXPECT_GE(l.peakDb, most - 6) << sound.name << " is too quiet to hear";
    if (sound.recipe != "siren") quietestEffect = std::min(quietestEffect, l.loudestDb);
  }
  ASSERT_EQ(hums.size(), 2u);  // the two factions' engines
  for (const auto& [name, l] : hums) {
    EXPECT_LE(l.peakDb, -20) << name;
    EXPECT_LE(l.loudestDb, quietestEffect - 12) << name << " against the quietest effect";
    EXPECT_GE(l.loudestDb, -45) << name << " is too quiet to hear";
  }
  for (const manifest::Sound& sound : m.sounds) {
    if (sound.recipe != "hum") continue;
    std::vector<int16_t> samples = packgame::SynthesiseSound(sound);
    ASSERT_EQ(samples.size(), 44100u) << sound.name;
    EXPECT_LT(StrongestToneShare(samples), 0.4) << sound.name << " is one tone";
    int largestStep = 0;
    for (size_t i = 1; i < samples.size(); ++i) largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep) << sound.name << " clicks where it loops";
  }
}

// A music track's samples, made once for the tests that listen to it: a minute of music takes a
// while to make under the sanitizers.
const std::vector<int16_t>& MusicOf(const manifest::Sound& sound) {
  static std::map<std::string, std::vector<int16_t>> made;
  auto found = made.find(sound.name);
  if (found == made.end()) found = made.emplace(sound.name, packgame::SynthesiseSound(sound)).first;
  return found->second;
}

// Mood tracks follow one another, so half a minute does; a station track loops for as long as the
// player stays aboard, so it lasts a minute; the intro plays once and alone over the whole fly-over
// and credit roll that ask for it (some eighty seconds), so it must last that long. Every track ends
// on a bar, so a looping one joins without a click.
TEST(PackgameAudio, MusicTracksLastAndLoop) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  int tracks = 0, stations = 0;
  for (const manifest::Sound& sound : m.sounds) {
    if (sound.recipe != "music" && sound.recipe != "station" && sound.recipe != "intro") continue;
    ++tracks;
    const std::vector<int16_t>& samples = MusicOf(sound);
    double seconds = samples.size() / 44100.0;
    if (sound.name == "mIntroMusic") {
      EXPECT_GE(seconds, 90) << sound.name;
    } else if (sound.name.rfind("mStation", 0) == 0) {
      ++stations;
      EXPECT_EQ(sound.recipe, "station");
      EXPECT_GE(seconds, 60) << sound.name;
    } else {
      EXPECT_GE(seconds, 30) << sound.name;
    }
    EXPECT_LE(LevelsOf(samples).peakDb, -3) << sound.name;
    EXPECT_LE(std::abs(samples.front()) + std::abs(samples.back()), 64) << sound.name;
  }
  EXPECT_EQ(tracks, 18);
  EXPECT_EQ(stations, 2);
}

// What a bar is heard as: the notes sounding in it, on the twelve-tone grid the stand-in music is
// tuned to (49 Hz up to about 1.6 kHz), each note whose power is within a thirtieth of the bar's
// strongest. Measured on the bar averaged down to an eighth of the rate, which keeps those notes.
std::set<int> NotesOf(const std::vector<int16_t>& samples, size_t from, size_t count) {
  std::vector<double> low;
  for (size_t i = from; i + 8 <= from + count; i += 8) {
    double sum = 0;
    for (size_t k = 0; k < 8; ++k) sum += samples[i + k];
    low.push_back(sum / 8);
  }
  const double rate = 44100.0 / 8;
  std::vector<double> power;
  for (int n = -12; n < 48; ++n) {
    double hertz = 98 * std::pow(2.0, n / 12.0), w = 2 * M_PI * hertz / rate, s1 = 0, s2 = 0;
    for (double x : low) {
      double s0 = x + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    power.push_back(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2);
  }
  double most = *std::max_element(power.begin(), power.end());
  std::set<int> notes;
  for (size_t n = 0; n < power.size(); ++n)
    if (power[n] > most / 30) notes.insert(static_cast<int>(n) - 12);
  return notes;
}

// A track that is a few bars heard over and over, or another track's copy, is what a player hears as
// one unchanging loop: in every eight bars in a row (sixteen seconds) at least five sound different,
// and no two tracks open on the same notes in the same order.
TEST(PackgameAudio, MusicTracksChangeFromBarToBarAndDifferFromEachOther) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  const size_t bar = 2 * 44100;
  std::map<std::vector<std::set<int>>, std::string> openings;
  for (const manifest::Sound& sound : m.sounds) {
    if (sound.recipe != "music" && sound.recipe != "station") continue;
    const std::vector<int16_t>& samples = MusicOf(sound);
    std::vector<std::set<int>> bars;
    for (size_t at = 0; at + bar <= samples.size(); at += bar) bars.push_back(NotesOf(samples, at, bar));
    ASSERT_GE(bars.size(), 8u) << sound.name;
    for (size_t from = 0; from + 8 <= bars.size(); ++from) {
      std::set<std::set<int>> distinct(bars.begin() + from, bars.begin() + from + 8);
      EXPECT_GE(distinct.size(), 5u) << sound.name << " from bar " << from;
    }
    std::vector<std::set<int>> opening(bars.begin(), bars.begin() + 4);
    auto [at, fresh] = openings.emplace(opening, sound.name);
    EXPECT_TRUE(fresh) << sound.name << " opens as " << at->second << " does";
  }
}

TEST(PackgameFonts, EveryCharacterHasAGlyphInsideTheImage) {
  packgame::BakedFont font;
  std::string error;
  ASSERT_TRUE(
      packgame::BakeFont({2, "fInventory", 12, false, 32, 127}, "/usr/share/fonts/truetype/dejavu", &font, &error))
      << error;
  ASSERT_EQ(font.desc.glyphs.size(), 96u);
  for (const auto& g : font.desc.glyphs) {
    EXPECT_LE(g.x + g.width, font.image.width);
    EXPECT_LE(g.y + g.height, font.image.height);
    if (g.character != ' ') {
      EXPECT_GT(g.shift, 0) << g.character;
    }
  }
  EXPECT_EQ(font.desc.glyphs[0].character, 32);
  EXPECT_FALSE(packgame::BakeFont({0, "fMissing", 12, false, 32, 127}, "/nonexistent", &font, &error));
}

TEST(PackgameContainer, TheRunnerReadsTheGamesContainer) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(ManifestFolder(), &m, &error)) << error;
  TempFolder out("packgame");
  bool packed = packgame::PackAssets(m, ManifestFolder(), out.Path(), out.Path(), &error);
  packgame::ReleaseDrawingCaches();
  ASSERT_TRUE(packed) << error;
  std::ifstream in(out / "data.win", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(std::memcmp(bytes.data(), "FORM", 4), 0);
  EXPECT_TRUE(GameData_LooksLikeContainer(bytes.data(), static_cast<uint32_t>(bytes.size())));
  std::ifstream music(out / "mIntroMusic.ogg", std::ios::binary);
  EXPECT_TRUE(music.good());
  std::ifstream embedded(out / "aHackBeep.ogg", std::ios::binary);
  EXPECT_FALSE(embedded.good());  // effects travel inside the container
  std::ifstream controls(out / "DefaultControls.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(controls)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, manifest::DefaultControlsText(m));
}

}  // namespace
