// "Galaxy Colours.txt": the colour pairs new galaxies may take, three lines a pair ("ColourA =",
// "ColourB =", "Next"). Developers add the pair of the galaxy in play or remove it; the previous
// file is kept under a dated name before each write.
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/notices/notices.h"

namespace game {

// A pair is counted at its "Next" line, and only when both of its colours were read since the
// last pair: a pair missing a colour is skipped rather than counted with an entry never set.
GAME_SCRIPT(LoadGalaxyColourWhitelist) {
  Value remove = Arg(0);
  for (With w(oGalaxy); w.Next();) {
    DebugLog("ColourAString", ColourToString(Self(iv::ColourA)), "ColourBString", ColourToString(Self(iv::ColourB)),
             "GalaxyColourRemove");
    Self(iv::ColourCount) = 0;
    if (!file_exists(Self(iv::ColoursFilename))) continue;
    Value file = file_text_open_read(Self(iv::ColoursFilename));
    if (file < 0) continue;
    bool haveA = false, haveB = false;
    while (!file_text_eof(file)) {
      Value line = file_text_read_string(file);
      file_text_readln(file);
      Value key = Field(line);
      if (key == "ColourA") {
        Self(iv::ColoursA)[Self(iv::ColourCount)] = ColourData(line);
        haveA = true;
      } else if (key == "ColourB") {
        Self(iv::ColoursB)[Self(iv::ColourCount)] = ColourData(line);
        haveB = true;
      } else if (line == "Next") {
        const bool complete = haveA && haveB;
        haveA = haveB = false;
        if (!complete) continue;
        Value a = Self(iv::ColoursA)[Self(iv::ColourCount)], b = Self(iv::ColoursB)[Self(iv::ColourCount)];
        DebugLog("RemoveCurrentColours", remove, "ColoursA[ColourCount]", a, "ColoursB[ColourCount]", b, "ColourA",
                 Self(iv::ColourA), "ColourB", Self(iv::ColourB), "GalaxyColourRemove");
        if (int64(remove) < 1 || a != Self(iv::ColourA) || b != Self(iv::ColourB)) {
          Self(iv::ColourCount) += 1;
        } else {
          DebugLog("Matched colour to remove, not incrementing colourcount", "GalaxyColourRemove");
        }
      }
    }
    file_text_close(file);
  }
  return {};
}

GAME_SCRIPT(SaveGalaxyColourWhitelist) {
  Value add = Arg(0);
  for (With w(oGalaxy); w.Next();) {
    if (add > 0.5) {
      Self(iv::ColoursA)[Self(iv::ColourCount)] = Self(iv::ColourA);
      Self(iv::ColoursB)[Self(iv::ColourCount)] = Self(iv::ColourB);
      Self(iv::ColourCount) += 1;
    }
    Value name = Self(iv::ColoursFilename);
    file_rename(name, name + string(Self(bv::current_year)) + "-" + string(Self(bv::current_month)) + "-" +
                          string(Self(bv::current_day)) + " " + string(Self(bv::current_hour)) + "-" +
                          string(Self(bv::current_minute)) + "-" + string(Self(bv::current_second)));
    Value file = file_text_open_write(name);
    if (file < 0) {
      SaveNotice_CouldNotOpen(name);
      continue;
    }
    for (Value i = 0; i < Self(iv::ColourCount); i += 1) {
      file_text_write_string(file, "ColourA = " + ColourToString(Self(iv::ColoursA)[i]));
      file_text_writeln(file);
      file_text_write_string(file, "ColourB = " + ColourToString(Self(iv::ColoursB)[i]));
      file_text_writeln(file);
      file_text_write_string(file, "Next");
      file_text_writeln(file);
    }
    file_text_close(file);
  }
  return {};
}

}  // namespace game
