// A guard on screen: the pulsing warm-body trace (under the body up close, over it far out, alone
// when very far out), the kit worn under and over the body, the body itself or the split-colour
// ghosts after a teleport; then the guard's own draw events: laser sight, blood pool and debug
// overlays in the room, loot or keycard icon and the alert label on the GUI layer.
// The shield bubble's hacked jitter has a random generator of its own, so drawing never moves the
// game's seeded source.
#include <cstdint>
#include <cstring>

#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/runtime_constants.h"

namespace game {

namespace guard_drawing_local {

// Indexes into the guard's Kit array, which GiveGuardEquipment fills in the order of the ship's
// kit columns. They must stay in step with that order, or a guard would be drawn with another
// kit's look.
constexpr int kShieldKit = 4, kExplosiveKit = 6, kHeatSensorKit = 7, kEmergencyShieldKit = 9, kGlitchDashKit = 11;
// Colours are whole numbers with red in the lowest byte, then green, then blue. So 16711680 is 255
// * 65536, pure blue, and adding 255 for red gives the magenta 16711935.
constexpr int c_red = 255, c_green = 32768, c_blue = 16711680, c_magenta = 16711935, c_orange = 4235519;
constexpr double kPi = 3.14159265358979323846;
// Far enough that only the HUD switch decides whether a trace is drawn.
constexpr double kTraceViewLimit = 100000000;
// The kit is drawn at the scale of a person drawn at a quarter size.
constexpr double kPersonScale = 0.25;

// Tests the value's integer form, so zero and negative numbers count as false.
bool Whole(const Value& v) { return Value(v.Int()) > 0; }
// v == text for a text v, compared as the runtime compares two texts (their bytes), without making
// a script value of the text: the label tries a guard's state against several names every frame.
bool IsText(const Value& v, const char* text) {
  // A value that is not text equals no name, not even the empty one. The null test below keeps
  // strcmp from being handed a null pointer.
  if (!v.IsString()) return false;
  const char* own = ScriptValue_GetText(v.Raw());
  return own && std::strcmp(own, text) == 0;
}
// The height of view 0 serves as the zoom measure throughout: the larger it is, the further out
// the camera.
Value ViewHeight() { return Self(bv::view_hview)[0]; }
Value ViewAngle() { return Self(bv::view_angle)[0]; }
bool Conscious() { return Truth(IsConscious(SelfId())); }

// The jitter of a hacked shield comes from a generator of its own, so that whether a frame is drawn
// never moves the game's one seeded source (a run that draws and one that does not play the same
// game). SplitMix64, reseeded only by tests.
uint64_t g_JitterState = 0x5EED5111E1DULL;
// Each call moves the state on by a fixed step and mixes it into 64 bits. The top 53 bits divided
// by 2 to the 53rd give a fraction from 0 up to but not including 1, which is stretched over low
// to high: a fraction of 0.5 between -5 and 5 gives 0.
double JitterRange(double low, double high) {
  uint64_t z = (g_JitterState += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return low + (high - low) * (static_cast<double>(z >> 11) / 9007199254740992.0);
}

// Needs a remaining time above zero, as DrawEnemy checks. f falls from 1 to 0 as the effect runs
// out, and the cube in p keeps the body faint for long: halfway through, f is 0.5 and p is 0.125,
// so the red ghost still has 0.875 of the strength.
void TeleportEffect() {
  Value f = Self(iv::TeleportEffectTimeRemaining) / Self(iv::TeleportEffectTime);
  Value p = power(1 - f, 3);
  Value dx = lengthdir_x(1, Self(iv::TeleportEffectDirection));
  Value dy = lengthdir_y(1, Self(iv::TeleportEffectDirection));
  Self(bv::image_alpha) = p;
  DrawSpineAnimation();
  // With additive blending the red, green and blue passes sum where they overlap, so the colours
  // merge as the ghosts close in on the body.
  draw_set_blend_mode(bm_add);
  Self(bv::image_blend) = c_red;
  Self(bv::image_alpha) = 1 - p;
  DrawSpineAnimation();
  // The green ghost starts at 0.7 of the distance and the blue one at 0.9. Subtracting 0.3 or 0.1
  // and stopping at 0 brings them home before the end: with an effect of 1.5 seconds, green
  // arrives with about 1.0 second left and blue with about 0.7.
  Value d = Self(iv::TeleportEffectDistance) * max(0, power(f, 3) - 0.3);
  Self(bv::image_blend) = c_green;
  // Measured from xReal and yReal, not from the current x and y, so the blue offset later does not
  // add to the green one.
  Self(bv::x) = Self(iv::xReal) + dx * d;
  Self(bv::y) = Self(iv::yReal) + dy * d;
  DrawSpineAnimation();
  d = Self(iv::TeleportEffectDistance) * max(0, power(f, 3) - 0.1);
  Self(bv::image_blend) = c_blue;
  Self(bv::x) = Self(iv::xReal) + dx * d;
  Self(bv::y) = Self(iv::yReal) + dy * d;
  DrawSpineAnimation();
  draw_set_blend_mode(bm_normal);
  // The position must be put back because the kit over the body is drawn at x and y next. The tint
  // and alpha stay changed until DrawEnemy sets them again on its next draw.
  Self(bv::x) = Self(iv::xReal);
  Self(bv::y) = Self(iv::yReal);
}

// The label above a guard: a sign or a text, its frame, colour and whether the text sits in a box.
struct Label {
  // sNull means a text label; with the text left empty as well, AlertLabel draws nothing.
  int32_t sprite = sNull;
  Value frame = 0;
  Value text = "";
  int colour = c_red;
  bool box = false;
};

// The first match wins: a running alarm hides the reaction sign, and either of them hides the sign
// for the state. States without a branch here get an empty label.
Label ChooseLabel() {
  Label l;
  Value state = Self(iv::State);
  Value frames = sprite_get_number(sAlertExclam);
  // The label lasts twice the alarm time. With SecondsToSoundAlarm at 1, the word is spelled out
  // in white during the first second and stands complete in red during the next.
  if (Self(iv::SecondsSinceAlarmed) != -1 && Self(iv::SecondsSinceAlarmed) < 2 * Self(iv::SecondsToSoundAlarm)) {
    Value progress = min(Self(iv::SecondsSinceAlarmed) / Self(iv::SecondsToSoundAlarm), 1);
    Value word = "INTRUDER!";
    // Progress 0.33 of nine letters rounds to 3 and shows "INT".
    l.text = string_copy(word, 1, round(progress * string_length(word)));
    l.colour = progress < 1 ? c_white : c_red;
    l.box = true;
  } else if (Self(iv::SecondsUntilReaction) > 0 && Self(iv::SecondsUntilReaction) < Self(iv::ReactionTime)) {
    l.sprite = sAlertExclam;
    // Plays the sign's frames as the countdown runs: with 0.25 of 0.5 seconds left it is halfway
    // through. The clamp holds the result within the first and last frame, and the strict test
    // above rules out a ReactionTime of zero.
    l.frame = clamp(frames * (1 - Self(iv::SecondsUntilReaction) / Self(iv::ReactionTime)), 0, frames - 1);
  } else if (IsText(state, "Panicking")) {
    l.sprite = sAlertQuestion, l.colour = c_blue;
  } else if (IsText(state, "Searching")) {
    l.sprite = sAlertQuestion, l.colour = c_magenta;
  } else if (IsText(state, "Investigating")) {
    l.sprite = sAlertQuestion, l.colour = c_orange;
  } else if (IsText(state, "Distracted")) {
    l.sprite = sAlertQuestion, l.colour = c_green;
  } else if (IsText(state, "Responding")) {
    l.sprite = sAlertQuestion, l.colour = c_red;
  } else if (IsText(state, "Chasing") || IsText(state, "Confronting")) {
    l.sprite = sAlertExclam, l.frame = frames - 1, l.colour = c_red;
  }
  return l;
}

void AlertLabel() {
  // Called ahead of the zoom and trailer tests, so it also runs on frames that show no label.
  EnemySetObjectiveText();
  Value alpha = FractionalProgress(ViewHeight(), 4000, 2500, true);
  if (!(ViewHeight() < 4000)) return;
  const Label l = ChooseLabel();
  SetGUIxGUIy();
  // SetGUIxGUIy has just placed the point, so the shift of 10 does not build up from frame to
  // frame. The label ends up 50 above that point, since 60 is then taken off.
  Self(iv::GUIy) = Self(iv::GUIy) + 10;
  Value lx = Self(iv::GUIx), ly = Self(iv::GUIy) - 60;
  if (Global(gv::TrailerMode) != 0) return;
  if (l.sprite == sNull) {
    if (IsText(l.text, "")) return;
    draw_set_font(fInventory);
    draw_set_alpha(alpha);
    // The box goes first so that the text lies on top of it.
    if (l.box) DrawABlackBoxAround(lx, ly, l.text, 10);
    draw_set_halign(fa_center);
    draw_set_valign(fa_top);
    draw_set_colour(l.colour);
    draw_set_blend_mode(bm_add);
    draw_text(lx, ly, l.text);
    draw_set_blend_mode(bm_normal);
  } else {
    draw_sprite_ext(l.sprite, l.frame, lx, ly, 1, 1, 0, l.colour, alpha);
  }
}

// The caller makes sure there is a parent, which is needed here because path points and the last
// known player position are in ship coordinates and GetX and GetY turn them into room positions.
void DebugOverlays() {
  Value parent = Self(iv::Parent);
  if (IsText(Self(iv::State), "Responding") && (IsText(Self(iv::RespondingText), "Going after player from chasing") ||
                                                IsText(Self(iv::RespondingText), "Going after player from confronting"))) {
    Value fore = Self(iv::LastKnownPlayerFore), starboard = Self(iv::LastKnownPlayerStarboard);
    draw_sprite_ext(sThinArrow, 0, GetX(fore, starboard, parent), GetY(fore, starboard, parent),
                    2 * Self(bv::image_xscale), 2 * Self(bv::image_yscale),
                    Self(iv::DirectionToHunt) + On(parent, bv::image_angle), c_white, 1);
  }
  Value path = Self(iv::MyPath);
  // The path is checked before any of its points are read; a guard without a route gets no cross
  // and no line.
  if (!Truth(path_exists(path))) return;
  Value last = path_get_number(path) - 1;
  Value endFore = path_get_point_x(path, last), endStarboard = path_get_point_y(path, last);
  draw_sprite_ext(sWhiteCross, 0, GetX(endFore, endStarboard, parent), GetY(endFore, endStarboard, parent), 1, 1, 0,
                  c_white, 1);
  Value px = Self(bv::x), py = Self(bv::y);
  draw_set_colour(c_orange);
  // Starts at PathProgress, so the line runs from the guard through the points still ahead and
  // leaves out those already passed.
  for (Value i = Self(iv::PathProgress); i <= last; i += 1) {
    Value fore = path_get_point_x(path, i), starboard = path_get_point_y(path, i);
    Value nx = GetX(fore, starboard, parent), ny = GetY(fore, starboard, parent);
    draw_line(px, py, nx, ny);
    px = nx;
    py = ny;
  }
}

}  // namespace guard_drawing_local

void SeedShieldJitter(uint64_t seed) { guard_drawing_local::g_JitterState = seed; }

GAME_SCRIPT(DrawEnemy) {
  using namespace guard_drawing_local;
  for (With w(Arg(0)); w.Next();) {
    Self(bv::image_alpha) = 1;
    Self(bv::image_blend) = c_white;
    // The pulse drops from 1 to 0 over TimeForIconToDecay, 3 game seconds as created, then jumps
    // back to 1. It moves on when the guard is drawn, so it stands still while drawing is skipped.
    Self(iv::IconPulseFraction) -= GameSecondsPassed() / Self(iv::TimeForIconToDecay);
    if (Self(iv::IconPulseFraction) < 0) Self(iv::IconPulseFraction) = 1;
    // Runs from 0 at a view height of 1500 to 1 at 2000 and shares the trace between its two
    // places. At 1750 it is 0.5: the trace under the body has at most 0.25 alpha and the one over
    // it between 0.25 and 0.5.
    Value n = FractionalProgress(ViewHeight(), 1500, 2000, true);
    const bool conscious = Conscious();
    if (n < 1 && conscious)
      DrawHumanThermalTrace(sHumanThermalTrace, 10000, kTraceViewLimit, Self(bv::image_angle), c_white,
                            (1 - n) * 0.5 * Self(iv::IconPulseFraction), 0);
    // A conscious guard's body vanishes at a view height of 3000, leaving the trace alone; an
    // unconscious one has no trace, so its body is drawn at any zoom. The sensor range serves as
    // the radius so that a sensor ring still shows when the guard stands just off screen.
    if ((ViewHeight() < 3000 || !conscious) && Truth(IsOnScreenWithRadius(SelfId(), Self(iv::HeatSensorRange)))) {
      DrawKitUnderEnemy(SelfId());
      if (Self(iv::TeleportEffectTimeRemaining) > 0) TeleportEffect();
      else DrawSpineAnimation();
      DrawKitOverEnemy(SelfId());
    }
    if (n > 0 && conscious)
      DrawHumanThermalTrace(sHumanThermalTrace, 10000, kTraceViewLimit, Self(bv::image_angle), c_white,
                            n * (0.5 + 0.5 * Self(iv::IconPulseFraction)), 0);
  }
  return {};
}

GAME_SCRIPT(DrawKitUnderEnemy) {
  using namespace guard_drawing_local;
  for (With w(Arg(0)); w.Next();) {
    if (!Conscious()) continue;
    // A person at scale 0.25 gives k = 1, so the kit grows and shrinks with the body.
    Value k = Self(bv::image_xscale) / kPersonScale;
    Value sensorScale = Self(iv::HeatSensorSpriteScale) * k;
    Value clock = On(oTime, iv::GameSeconds);
    // Aboard a station the sensor sprite no longer follows the body's scale, and the dash
    // animation runs on real time. The sensor's rotation below keeps to game time in both cases.
    if (Truth(HasParent(SelfId())) && Truth(On(Self(iv::Parent), iv::Station))) {
      sensorScale = Self(iv::HeatSensorSpriteScale) / 3;
      clock = On(oTime, iv::RealSeconds);
    }
    if (Truth(Self(iv::Kit)[kGlitchDashKit])) {
      draw_set_blend_mode(bm_add);
      // Thirty frames a second over a loop of 25: at 1.5 seconds, 45 modulo 25 gives frame 20.
      draw_sprite_ext(sGlitchDash, floor(Mod(clock * 30, 25)), Self(bv::x), Self(bv::y), k, k, Self(bv::image_angle),
                      c_green, 0.6);
      draw_set_blend_mode(bm_normal);
    }
    if (Truth(Self(iv::Kit)[kHeatSensorKit])) {
      DebugLog("SensorScale", sensorScale, "HeatSensorScale");
      draw_set_blend_mode(bm_add);
      draw_sprite_ext(sGuardHeatSensor, 0, Self(bv::x), Self(bv::y), sensorScale, sensorScale,
                      Mod(On(oTime, iv::GameSeconds) * -5, 360) - ViewAngle(), c_white, 1);
      draw_set_blend_mode(bm_normal);
    }
  }
  return {};
}

GAME_SCRIPT(DrawKitOverEnemy) {
  using namespace guard_drawing_local;
  for (With w(Arg(0)); w.Next();) {
    if (!Conscious()) continue;
    Value k = Self(bv::image_xscale) / kPersonScale;
    DebugLog("image_xscale", Self(bv::image_xscale), "KitScale", k, "KitScale");
    // The full shield takes precedence, so a guard with both kits shows the bubble and not the
    // switched-off emergency shield.
    if (Truth(Self(iv::Kit)[kShieldKit])) {
      DrawMyShield(k, Self(iv::Hacked));
    } else if (Truth(Self(iv::Kit)[kEmergencyShieldKit])) {
      draw_sprite_ext(sShieldOff, 0, Self(bv::x), Self(bv::y), k / 2, k / 2, ViewAngle(), c_white, 1);
    }
    if (Truth(Self(iv::Kit)[kExplosiveKit])) {
      // The sine is mapped to 0.5 to 1 and completes three beats every two real seconds. The same
      // value sets both size and alpha, and the steady half-strength sprite after it keeps the
      // glow from fading away.
      Value glow = lerp(0.5, 1, (1 + sin(On(oTime, iv::RealSeconds) * 3 * kPi)) / 2);
      draw_set_blend_mode(bm_add);
      draw_sprite_ext(sExplosiveGlow, 0, Self(bv::x), Self(bv::y), glow * k, glow * k, 0, c_white, glow);
      draw_sprite_ext(sExplosiveGlow, 0, Self(bv::x), Self(bv::y), 0.5 * k, 0.5 * k, 0, c_white, 0.5);
      draw_set_blend_mode(bm_normal);
    }
  }
  return {};
}

// The second argument is not read.
GAME_SCRIPT(DrawHumanThermalTrace) {
  Value sprite = Arg(0), limit = Arg(2), angle = Arg(3), colour = Arg(4), alpha = Arg(5), force = Arg(6);
  // force lifts the zoom limit but not the HUD switch. The result tells the caller whether
  // anything was drawn.
  if (!((Value(force.Int()) > 0 || Value(Self(bv::view_hview)[0]) < limit) && Value(On(oMenu, iv::HUD).Int()) > 0))
    return false;
  // A stronger trace is also larger: alpha 0 gives 1.275, alpha 1 gives 3.
  Value scale = lerp(1.5 * 0.85, 1.5 * 2, alpha);
  draw_set_blend_mode(bm_add);
  draw_sprite_ext(sprite, 0, Self(bv::x), Self(bv::y), scale, scale, angle, colour, alpha);
  draw_set_blend_mode(bm_normal);
  return true;
}

// A hacked bubble jitters from the drawing's own generator (see JitterRange), the y offset drawn
// before the x one.
GAME_SCRIPT(DrawMyShield) {
  using namespace guard_drawing_local;
  Value s = Arg(0) / 2;
  draw_set_blend_mode(bm_add);
  if (Truth(Arg(1))) {
    const double jitterY = JitterRange(-5, 5);
    const double jitterX = JitterRange(-5, 5);
    draw_sprite_ext(sShieldBubble, 0, Self(bv::x) + jitterX, Self(bv::y) + jitterY, s, s, -ViewAngle(), c_green, 0.6);
  } else {
    // Turns 30 degrees per game second, a full turn in 12. Taking off the view angle keeps the
    // spin steady on screen when the camera rotates.
    draw_sprite_ext(sShieldBubble, 0, Self(bv::x), Self(bv::y), s, s, Mod(On(oTime, iv::GameSeconds) * 30, 360) - ViewAngle(),
                    c_white, 1);
  }
  draw_set_blend_mode(bm_normal);
  return {};
}

GAME_EVENT(oEnemy, Draw, 0) {
  using namespace guard_drawing_local;
  Self(iv::Draw) = 1;
  // Worked out afresh on every draw and read again by the GUI event, so a guard in an unrevealed
  // interior loses its alert label along with its body.
  if (Truth(HasParent(SelfId()))) Self(iv::Draw) = On(Self(iv::Parent), iv::InteriorRevealed);
  if (!Truth(Self(iv::Draw))) return {};
  if (Truth(Self(iv::Laser))) {
    draw_set_colour(c_red);
    draw_set_alpha(0.5);
    draw_line(Self(bv::x), Self(bv::y), Self(iv::LaserX), Self(iv::LaserY));
    draw_set_alpha(1);
    // The laser is a request for one drawing: whatever aims it has to set the flag again for the
    // line to stay.
    Self(iv::Laser) = 0;
  }
  if (Whole(Self(iv::Dead)) && IsText(Self(iv::State), "Down") && Truth(HasParent(SelfId()))) {
    Value speed = point_distance(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
    // The pool grows as the body slows down, to half size at speed 250 and full size at rest. The
    // max keeps it from shrinking if the body is pushed again. It is drawn before DrawEnemy so
    // that it lies beneath the body.
    Self(iv::BloodScale) = max(Self(iv::BloodScale), FractionalProgress(speed, 500, 0, true));
    draw_sprite_ext(sBloodSplat, 3, Self(bv::x), Self(bv::y), Self(iv::BloodScale), Self(iv::BloodScale),
                    Self(bv::image_angle) + Self(iv::BloodAngle), c_white, 1);
  }
  DrawEnemy(SelfId());
  if (Whole(Global(gv::Debug)) && Truth(HasParent(SelfId()))) DebugOverlays();
  return {};
}

GAME_EVENT(oEnemy, Draw, 64) {
  using namespace guard_drawing_local;
  if (Truth(HasParent(SelfId()))) {
    // The security mark and the loot icon exclude each other: a guard whose level is above its
    // sector's shows the mark even when it carries loot. Both levels start at 0, which leads to
    // the loot test.
    if (!(Self(iv::Security) > Self(iv::SectorSecurity))) {
      if (Whole(Self(iv::HasLoot)) && Truth(ShouldDrawOnBoardIcons(Self(iv::Parent)))) {
        SetGUIxGUIy();
        draw_set_blend_mode(bm_add);
        draw_sprite_ext(sLootIcon, 0, Self(iv::GUIx), Self(iv::GUIy) + 27, 0.5, 0.5, 0, c_white, 1);
        draw_set_blend_mode(bm_normal);
      }
    } else {
      DrawSecurityLevelBelowMe();
    }
  }
  if (Truth(Global(gv::Debug))) {
    draw_set_alpha(1);
    draw_set_font(fInventory);
    SetGUIxGUIy();
    draw_text(Self(iv::GUIx), Self(iv::GUIy), string(round(Self(iv::SecondsOfOxygenLeft))));
  }
  if (Whole(Self(iv::Draw)) && Whole(On(oMenu, iv::HUD))) AlertLabel();
  if (Truth(Global(gv::TrailerMode)) && !IsText(Self(iv::AnnotationText), "")) {
    SetGUIxGUIy();
    AnnotateObject(SelfId(), Self(iv::AnnotationText), c_white);
    Value followed = On(oCamera, iv::Object);
    Value dx = Self(bv::x) - On(followed, bv::x), dy = Self(bv::y) - On(followed, bv::y);
    Value limit = 1000000 * RealSecondsPassed();
    Value xOffset = On(oCamera, iv::xOffset), yOffset = On(oCamera, iv::yOffset);
    // The camera offset moves towards the guard's distance from the followed object, by at most
    // the limit, and min with the remaining gap stops it from overshooting. At a sixtieth of a
    // second the limit is about 16,667, so most gaps close in one frame.
    On(oCamera, iv::xOffset) = xOffset + sign(dx - xOffset) * min(limit, abs(dx - xOffset));
    On(oCamera, iv::yOffset) = yOffset + sign(dy - yOffset) * min(limit, abs(dy - yOffset));
  }
  return {};
}

}  // namespace game
