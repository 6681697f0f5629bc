// A window pane: invisible, hit by bullets and blasts. A lethal or concussive hit (or the
// tutorial's override) breaks it, and breaking makes the whole breach in one step: the glass
// smashes, the window's cells open in both grids, the module shows its broken art, a forcefield and
// an airlock seal the opening, and the pane removes itself.
// Breaking makes the whole breach in one step.
#include "game/interior/interior.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <cmath>

namespace game {

namespace window_glass_local {

constexpr double kLethalFlag = 0, kConcussiveFlag = 1;
constexpr double kGreen = 32768;

bool IntPartAboveZero(const Value& v) { return v.IsNumber() && std::trunc(v.Real()) > 0; }

}  // namespace window_glass_local

GAME_EVENT(oWindowGlass, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::WindowGlassDepth);
  Self(iv::HalfThickness) = 16;
  Self(iv::HalfWidth) = 96;
  Self(iv::Radius) = Self(iv::HalfWidth);
  SetScale(0.5);
  Self(iv::Name) = "Window";
  Self(iv::Suckable) = 0;
  Self(iv::CollisionWidth) = 192;
  Self(iv::CollisionLength) = 32;
  Self(iv::BurstOverride) = 0;
  return {};
}

GAME_EVENT(oWindowGlass, Step, 0) {
  Self(bv::visible) = 1;
  DebugLog("BurstOverride", Self(iv::BurstOverride), "BurstOverride");
  bool hit = window_glass_local::IntPartAboveZero(Self(iv::DamageSignal)) &&
             Truth(HasAnyOfDamageFlags(Self(iv::DamageMask), window_glass_local::kLethalFlag, window_glass_local::kConcussiveFlag));
  if (!hit && !window_glass_local::IntPartAboveZero(Self(iv::BurstOverride))) return {};
  audio_play_sound(aGlassSmash, 1, false);
  WindowChangesCollisionGrid(SelfId(), 0);
  // The path serves the log line only, and is freed again.
  Value path = path_add();
  Value found = mp_grid_path(On(Self(iv::Parent), iv::CollisionGrid), path, Self(iv::AftMost), Self(iv::PortMost),
                             Self(iv::ForeMost), Self(iv::StarboardMost), true);
  DebugLog(Truth(found) ? "Path through broken window is valid" : "Path through broken window is blocked",
           "WindowBreach");
  path_delete(path);
  On(Self(iv::MyModule), iv::Burst) = 1;
  DebugLog("WingowGlass", SelfId(), "sending burst signal", "OverBurst");
  Value field = GiveModuleAForcefieldInDirection(Self(iv::MyModule), DegreesToWords(Self(iv::MyImageAngle)));
  On(field, bv::sprite_index) = sBigRoomForcefield;
  On(field, iv::SecondsToSuck) = 0.5;
  Value airlock = CreateAirlock(Self(iv::MyModule), Self(iv::MyImageAngle), 1);
  On(field, iv::MyAirlock) = airlock;
  DestroyContents(SelfId());
  return {};
}

GAME_EVENT(oWindowGlass, Draw, 0) {
  if (!(Global(gv::Debug) > 0.5)) return {};
  Value ship = Self(iv::Parent);
  Value aft = Self(iv::AftMost), fore = Self(iv::ForeMost), port = Self(iv::PortMost), star = Self(iv::StarboardMost);
  Value x1 = GetX(aft, port, ship), y1 = GetY(aft, port, ship);
  Value x2 = GetX(fore, port, ship), y2 = GetY(fore, port, ship);
  Value x3 = GetX(aft, star, ship), y3 = GetY(aft, star, ship);
  Value x4 = GetX(fore, star, ship), y4 = GetY(fore, star, ship);
  draw_set_colour(window_glass_local::kGreen);
  draw_set_alpha(1);
  draw_line(x1, y1, x2, y2);
  draw_line(x2, y2, x4, y4);
  draw_line(x4, y4, x3, y3);
  draw_line(x3, y3, x1, y1);
  draw_text(Self(bv::x), Self(bv::y),
            Value("AftMost") + string(aft) + "#PortMost" + string(port) + "#ForeMost" + string(fore) + "#StarboardMost" +
                string(star));
  return {};
}

}  // namespace game
