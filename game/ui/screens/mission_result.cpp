// The screen that settles a finished mission: on its first step it records the result on the
// character, unlocks achievements and adds liberation progress; the money itself is paid only when
// the player clicks to continue, so a mission is paid once however long the screen stays up.
// The money is paid only by the click after its first second, a held click too; the earlier mode is
// given back when its mission vanishes.
#include "game/ui/ui.h"

#include <initializer_list>

#include "game/generated/sharing_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace mission_result_local {

constexpr const char* kMode = "Mission End Screen";
constexpr const char* kChannel = "LiberationProgress";
// Clicks in the first second are ignored, so a click meant for the game does not skip the result.
constexpr double kSecondsBeforeClick = 1;
// BonusPay doubles as the mark that settling is still due. SettleBonus replaces it with 0 or the
// mission's bonus, and from then on Step does not settle again.
constexpr double kNotSettled = -1;
// The personal mission is done and can never be taken up again.
constexpr double kPersonalMissionOver = 3;

// Clause number n is found at index n - 1, so the order of the table is part of its meaning. The
// label heads the pay line and the achievement is unlocked when the bonus is earned.
struct Clause {
  const char* label;
  const char* achievement;
};

// By the mission's clause number, 1 to 5.
constexpr Clause kClauses[] = {
    {"No alarms bonus: ", "ACH_MISSION_SILENCE"},
    {"No kills bonus: ", "ACH_MISSION_BLOODLESS"},
    {"No crew harmed bonus: ", "ACH_MISSION_PACIFIST"},
    {"No living witnesses bonus: ", "ACH_MISSION_ENIGMA"},
    {"Ghost bonus: ", "ACH_MISSION_GHOST"},
};

bool IsZero(const Value& v) { return v == 0; }

// The clauses overlap: no harm includes no kills, and the fifth needs both no harm and no
// witnesses but ignores alarms. With no kills, one knockout and no witnesses, clauses 2 and 4 are
// kept while 3 and 5 are broken. Kills and knockouts count only non-targets.
bool ClauseKept(int clause, const Value& mission) {
  bool noKills = IsZero(On(mission, iv::NonTargetKills));
  bool noHarm = noKills && IsZero(On(mission, iv::NonTargetKnockouts));
  bool noWitnesses = IsZero(On(mission, iv::LivingWitnesses));
  switch (clause) {
    case 1: return IsZero(On(mission, iv::Alarms));
    case 2: return noKills;
    case 3: return noHarm;
    case 4: return noWitnesses;
    case 5: return noHarm && noWitnesses;
    default: return false;
  }
}

// The clause number, or 0 when the mission has none of the five.
int ClauseOf(const Value& mission) {
  // Compared by equality with 1 to 5, so a mission type outside that range counts as having no
  // clause and can never index kClauses.
  Value type = On(mission, iv::SpecialMissionType);
  for (int c = 1; c <= 5; ++c)
    if (type == c) return c;
  return 0;
}

// The string check comes first, so a type that holds something other than text simply does not
// match.
bool TypeIs(const Value& mission, const char* name) {
  Value type = On(mission, iv::Type);
  return type.IsString() && type == name;
}

// The achievements are cumulative: difficulty 4 unlocks all three, 3 the last two, 2 only the
// last, and lower ones none.
void UnlockDifficultyAchievements(const Value& difficulty) {
  if (difficulty == 4) UnlockAchievement("ACH_MISSION_MISTAKE");
  if (difficulty == 4 || difficulty == 3) UnlockAchievement("ACH_MISSION_AUDACIOUS");
  if (difficulty == 4 || difficulty == 3 || difficulty == 2) UnlockAchievement("ACH_MISSION_HARD");
}

void SettleCompleted(const Value& mission, const Value& player) {
  // Flags are numbers here, and above 0.5 is GameMaker's own rule for true.
  bool personal = On(mission, iv::IsPersonalMission) > 0.5;
  bool defector = On(player, iv::IsChallengeCharacter) > 0.5;
  if (personal) {
    if (defector) {
      On(player, iv::ChallengeCompleted) = 1;
      On(On(player, iv::ChallengeStation), iv::ChallengeCompleted) = 1;
      // The sentence is appended, so the message has to hold its text before the first step.
      // Settling once keeps it from being added twice.
      Self(iv::Message) += " You retire in peace.";
      SaveGalaxy();
    } else {
      Self(iv::Message) += " When you retire, you can pass on one of your items for future characters to find.";
    }
    On(player, iv::PersonalMissionState) = kPersonalMissionOver;
  }
  SaveGalaxy();
  if (personal) AddPersonalMissionToAccolades(mission);
  // A defector gets neither the personal nor the difficulty achievements. Those in
  // RecordOnCharacter do not look at this and can still be unlocked.
  if (!defector) {
    if (personal) UnlockAchievement("ACH_MISSION_PERSONAL");
    else UnlockDifficultyAchievements(On(mission, iv::Difficulty));
  }
}

// Runs for failed missions too, because writing BonusPay is what stops Step from settling again.
// The label is set even for a broken clause, so the pay box can show that bonus as 0.
void SettleBonus(const Value& mission) {
  Self(iv::BonusPay) = 0;
  int clause = ClauseOf(mission);
  if (clause == 0) return;
  Self(iv::BonusText) = kClauses[clause - 1].label;
  if (ClauseKept(clause, mission)) Self(iv::BonusPay) = On(mission, iv::Bonus);
}

// Must follow SettleBonus, or the -1 mark would be counted as pay. The average is turned back into
// a sum before the mission count goes up: an average of 100 over 4 missions is 400, a pay of 150
// with a bonus of 50 makes 600, and the new average over 5 is 120. The 600 is returned as the
// career total.
Value RecordOnCharacter(const Value& mission, const Value& player) {
  Value total = On(player, iv::AveragePay) * On(player, iv::MissionsCompleted);
  On(player, iv::MissionsCompleted) += 1;
  Value difficulty = On(mission, iv::Difficulty);
  if (difficulty == 0) On(player, iv::EasyMissionsCompleted) += 1;
  if (difficulty == 1) On(player, iv::MediumMissionsCompleted) += 1;
  total += On(mission, iv::Pay) + Self(iv::BonusPay);
  On(player, iv::AveragePay) = total / On(player, iv::MissionsCompleted);
  // A positive bonus proves that ClauseOf found a clause, so the index below cannot be -1.
  if (Self(iv::BonusPay) > 0) {
    On(player, iv::ClausesCompleted) += 1;
    UnlockAchievement(kClauses[ClauseOf(mission) - 1].achievement);
  }
  // The achievements from here on go by mission type and conduct, not by clause, so they can be
  // earned on a mission that carries no bonus.
  bool noHarm = IsZero(On(mission, iv::NonTargetKnockouts)) && IsZero(On(mission, iv::NonTargetKills));
  if (TypeIs(mission, "Assassinate") && noHarm) UnlockAchievement("ACH_MISSION_ONLY_GUILTY");
  if (TypeIs(mission, "Steal") && noHarm && IsZero(On(mission, iv::LivingWitnesses)))
    UnlockAchievement("ACH_MISSION_GHOST_THIEF");
  if (TypeIs(mission, "Hijack") && On(mission, iv::WarzoneMission) > 0.5) UnlockAchievement("ACH_MISSION_CAREFUL_OWNER");
  if (TypeIs(mission, "Assassinate") && IsZero(On(mission, iv::PlayerBoardedShip)))
    UnlockAchievement("ACH_MISSION_OUTSIDE_BOX");
  return total;
}

void AddLiberationProgress(const Value& mission, const Value& player, const Value& totalCareerPay) {
  DebugLog("TotalCareerPay", totalCareerPay, kChannel);
  // A personal mission is measured by what it cost the player, any other by its pay and earned
  // bonus.
  Value earned = On(mission, iv::IsPersonalMission) > 0.5
                     ? GetLiberationProgressFromPay(On(player, iv::PersonalMissionCost))
                     : GetLiberationProgressFromPay(On(mission, iv::Pay) + Self(iv::BonusPay));
  Self(iv::ThisMissionsLiberationProgress) = earned;
  DebugLog("ThisMissionsLiberationProgress", earned, kChannel);
  // Kept before the increase below, since LiberationBox draws the old part of the bar up to this
  // value and the new part after it.
  Self(iv::PreviousLiberationProgress) = On(oGalaxy, iv::LiberationProgress);
  DebugLog("oGalaxy.LiberationProgress", Self(iv::PreviousLiberationProgress), kChannel);
  IncreaseLiberationProgress(earned);
  DebugLog("oGalaxy.LiberationProgress", On(oGalaxy, iv::LiberationProgress), kChannel);
}

// The order matters: SettleBonus fixes BonusPay, which the character's record and the liberation
// progress both read. The intel chance, the special item and the shops are dealt with after a
// failure as well. A failed mission stops after its bonus, so its liberation progress stays at 0
// and no bar is drawn.
void Settle() {
  Value mission = Self(iv::Mission);
  Value player = Global(gv::Player);
  UpdatePersonalMissionIntelChance();
  Global(gv::SpecialItemDue) = 1;
  RestockAllShops();
  bool completed = On(mission, iv::Completed) > 0.5;
  if (completed) SettleCompleted(mission, player);
  SettleBonus(mission);
  if (!completed) return;
  Value total = RecordOnCharacter(mission, player);
  AddLiberationProgress(mission, player, total);
}

// Reached after a click or after the mission has vanished. On a click, Step has already added the
// money, so the player is saved with it.
void Close() {
  CancelMission();
  SavePlayerIfOnStation();
  // Self is each mission computer within this loop and the screen again after it, which is why
  // Mission can be read next.
  for (With w(oMissionComputer); w.Next();) Self(iv::ResetListings) = 1;
  Value mission = Self(iv::Mission);
  Value player = Global(gv::Player);
  // A defector who fails has no second try: the contents go and a new life starts. The existence
  // checks come before the fields they protect, and a vanished mission does not count as a failure
  // here.
  if (Exists(player) && On(player, iv::IsChallengeCharacter) > 0.5 && Exists(mission) &&
      !(On(mission, iv::Completed) > 0.5)) {
    DestroyContents(player);
    StartANewLife();
  }
  DestroyInstance();
}

}  // namespace mission_result_local

GAME_EVENT(oMissionEndScreen, Create, 0) {
  using namespace mission_result_local;
  Self(iv::SecondsShown) = 0;
  // Read before the mode is replaced, because Step gives this value back when the screen ends.
  Self(iv::PreviousMenuMode) = On(oMenu, iv::Mode);
  Self(iv::MyMenuMode) = kMode;
  On(oMenu, iv::Mode) = Self(iv::MyMenuMode);
  Self(iv::BonusPay) = kNotSettled;
  Self(iv::BonusText) = "";
  Self(iv::ThisMissionsLiberationProgress) = 0;
  // A second clock, advanced by Draw for the pay symbols and the bar. SecondsShown is advanced by
  // Step and times the slide and the first click.
  Self(iv::SecondsSinceAppearing) = 0;
  Self(iv::LiberationBarStartTime) = 0;
  Self(iv::SecondsToSlideIn) = 0.4;
  return {};
}

GAME_EVENT(oMissionEndScreen, Step, 0) {
  using namespace mission_result_local;
  bool close = false;
  Value mission = Self(iv::Mission);
  if (!Exists(mission)) {
    // Nothing in the game leaves this screen's mode, so a screen that loses its mission hands
    // back the mode it took; a mode another screen set meanwhile is left alone.
    if (On(oMenu, iv::Mode) == Self(iv::MyMenuMode)) On(oMenu, iv::Mode) = Self(iv::PreviousMenuMode);
    close = true;
  } else {
    // Settling comes before the click is looked at, so BonusPay holds a real amount by the time it
    // is paid.
    if (Self(iv::BonusPay) == kNotSettled) Settle();
    Value click = On(oControls, iv::MenuClick);
    // Held rather than newly pressed: a button kept down from play closes the screen once it may.
    if (Self(iv::SecondsShown) > kSecondsBeforeClick && On(oMenu, iv::Mode) == Self(iv::MyMenuMode) &&
        ControlDown(click, true) > 0.5) {
      CatchControl(click);
      On(oMenu, iv::Mode) = Self(iv::PreviousMenuMode);
      // A pay of 300 with a kept bonus of 60 adds 360. A broken clause adds 0 on top of the pay,
      // and a failed mission pays nothing at all.
      if (On(mission, iv::Completed) > 0.5)
        On(Global(gv::Player), iv::Money) += On(mission, iv::Pay) + Self(iv::BonusPay);
      // Marked over before Close runs CancelMission.
      On(mission, iv::Over) = 1;
      close = true;
    }
  }
  Self(iv::SecondsShown) += RealSecondsPassed();
  if (close) Close();
  return {};
}

}  // namespace game

namespace game {

namespace mission_result_draw_local {

constexpr double kWhite = 16777215;
constexpr double kBlack = 0;
// GameMaker keeps red in the lowest byte of a colour, so 255 is full red.
constexpr double kPureRed = 255;
// The pay's "$" row counts up at this many symbols a second, one symbol for every 5 of money.
constexpr double kSymbolsPerSecond = 20;
constexpr double kMoneyPerSymbol = 5;
// Taken off the budget at the start of each frame, which delays the row: at 20 a second the first
// symbol is due after 6 / 20 = 0.3 seconds.
constexpr double kSymbolsAlreadyAccounted = 5;
// A whole liberation's worth of the bar takes this long to grow.
constexpr double kSecondsPerLiberation = 3;

// Returns the height without moving y, so the caller has to add it before drawing the next box.
Value Box(const Value& text, const Value& colour) {
  return DrawTextInABox(Self(bv::x), Self(bv::y), text, colour, Self(iv::Width), true, true);
}

bool TypeIsAny(const Value& mission, std::initializer_list<const char*> names) {
  Value type = On(mission, iv::Type);
  if (!type.IsString()) return false;
  for (const char* n : names)
    if (type == n) return true;
  return false;
}

// Each badge is drawn before its rating because DrawRating moves y on to the next row. Badges go
// by the full counts while rows may leave targets out: an assassination with one kill, the target,
// shows 0 non-target kills but earns no BLOODLESS badge.
void Ratings(const Value& mission) {
  Value kills = On(mission, iv::Kills), knockouts = On(mission, iv::Knockouts);
  Value witnesses = On(mission, iv::LivingWitnesses);
  // Ghost takes the place of the first three badges. Alarms are not part of it, so SILENT is
  // judged separately.
  bool ghost = kills + knockouts + witnesses == 0;
  bool assassination = TypeIsAny(mission, {"Assassinate"});
  // The harm row leaves targets out for three mission types, the kill row only for assassinations.
  bool targetHarmed = TypeIsAny(mission, {"Assassinate", "Capture", "Hijack"});

  if (ghost) DrawBadge("GHOST", kBlack, kWhite);
  else if (kills == 0) DrawBadge("BLOODLESS", kPureRed);
  DrawRating(assassination ? "Non-target crew killed:" : "Crew killed:",
             assassination ? On(mission, iv::NonTargetKills) : kills, On(mission, iv::NoKillsClause));

  if (ghost) DrawBadge("GHOST", kBlack, kWhite);
  else if (knockouts + kills == 0) DrawBadge("PACIFIST", Global(gv::FriendlyBlue));
  // Harm is knockouts and kills together, so two knockouts and one kill read as 3.
  DrawRating(targetHarmed ? "Non-target crew harmed:" : "Crew harmed:",
             targetHarmed ? On(mission, iv::NonTargetKnockouts) + On(mission, iv::NonTargetKills) : knockouts + kills,
             On(mission, iv::NoKnockoutsClause));

  if (ghost) DrawBadge("GHOST", kBlack, kWhite);
  else if (witnesses == 0) DrawBadge("ENIGMA", Global(gv::ElectricYellow));
  DrawRating("Living witnesses:", witnesses, On(mission, iv::NoLivingWitnessesClause));

  Value alarms = On(mission, iv::Alarms);
  if (alarms == 0) DrawBadge("SILENT", Global(gv::AppealingGreen));
  DrawRating("Alarms:", alarms, On(mission, iv::NoAlarmsClause));

  Value injuries = On(mission, iv::TimesInjured);
  if (injuries == 0) DrawBadge("UNSCATHED", kWhite);
  DrawRating("Injuries suffered:", injuries, 0);
}

void PayBox(const Value& mission) {
  // With lines of 20 and a ratings row of 30, a lone pay line takes 15 + 20 + 15 = 50, which is
  // 2.5 lines. A bonus line makes it 70.
  Value height = 2.5 * Self(iv::PayLineSeparation);
  bool bonusLine = Self(iv::BonusText) != "";
  if (bonusLine) height += Self(iv::PayLineSeparation);
  draw_set_colour(kBlack);
  draw_set_alpha(1);
  draw_rectangle(Self(iv::RatingsBoxLeft), Self(bv::y), Self(iv::RatingsBoxRight), Self(bv::y) + height, false);
  Self(bv::y) += Self(iv::RatingsLineSeparation) / 2;
  // Reset on each frame before the first DrawPay, which counts it up. Without the reset, symbols
  // drawn in earlier frames would eat up the budget.
  Self(iv::SymbolsDrawnSoFar) = kSymbolsAlreadyAccounted;
  DrawPay("Pay:", On(mission, iv::Pay), kWhite);
  if (bonusLine) DrawPay(Self(iv::BonusText), Self(iv::BonusPay), Global(gv::Gold));
  // The total appears only if the bonus added something; otherwise it would repeat the pay.
  if (Self(iv::BonusPay) > 0) DrawPay("Total:", On(mission, iv::Pay) + Self(iv::BonusPay), kWhite);
  Self(bv::y) += Self(iv::RatingsLineSeparation) / 2;
  Self(bv::y) += Self(iv::PanelMargin);
}

// Only the way to the next liberation shows: a gain that completes one fills the bar to its end.
void LiberationBox() {
  const double barHeight = 5;
  Value boxHeight = 2 * Self(iv::PayLineSeparation) + barHeight + 1;
  // While symbols are still to come, the start time is moved along with the clock and the bar
  // stands still. Once they are done it stops moving and growth begins. PayBox therefore has to
  // run first in the frame, as its DrawPay calls clear the flag.
  if (!(Self(iv::PaySymbolsFinished) > 0.5)) Self(iv::LiberationBarStartTime) = Self(iv::SecondsSinceAppearing);
  Value left = Self(iv::RatingsBoxLeft) + 1, right = Self(iv::RatingsBoxRight) - 1;
  Value width = right - left;
  draw_set_alpha(1);
  draw_set_colour(kBlack);
  draw_rectangle(Self(iv::RatingsBoxLeft), Self(bv::y), Self(iv::RatingsBoxRight), Self(bv::y) + boxHeight, false);
  Value previous = Self(iv::PreviousLiberationProgress);
  Value oldRight = left + previous * width;
  Value total = previous + Self(iv::ThisMissionsLiberationProgress);
  // From 0.9 a mission worth 0.3 would reach 1.2, so the gain is cut to 0.1. On a bar 528 wide
  // that is 52.8 pixels, grown in 3 * 0.1 = 0.3 seconds.
  Value gain = min(total, 1) - previous;
  Value duration = kSecondsPerLiberation * gain;
  Value p = FractionalProgress(Self(iv::SecondsSinceAppearing) - Self(iv::LiberationBarStartTime), 0, duration, true);
  Value eased = SpeedRampsDownLinearly(p);
  Value newRight = oldRight + gain * width * eased;
  Self(bv::y) += Self(iv::PayLineSeparation);
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  // The announcement waits until the bar has finished growing, not just until the total is known
  // to be enough.
  bool full = total >= 1 && eased >= 1;
  draw_set_colour(full ? Global(gv::LiberationColour) : Value(kWhite));
  draw_text(Self(iv::RatingsTextLeft), Self(bv::y), full ? "New liberation available!" : "Liberation progress:");
  Self(bv::y) += Self(iv::PayLineSeparation);
  Value top = Self(bv::y), bottom = Self(bv::y) + barHeight;
  draw_set_alpha(1);
  draw_set_colour(make_colour_rgb(24, 110, 152));
  // The old progress is drawn whole at once; only the part after it grows.
  draw_rectangle(left, top, oldRight, bottom, false);
  draw_set_colour(Global(gv::LiberationColour));
  draw_rectangle(oldRight, top, newRight, bottom, false);
  Self(bv::y) += Self(iv::PanelMargin);
}

}  // namespace mission_result_draw_local

GAME_EVENT(oMissionEndScreen, Draw, 64) {
  using namespace mission_result_draw_local;
  Value portWidth = Value(Self(bv::view_wport)[0]), portHeight = Value(Self(bv::view_hport)[0]);
  Self(bv::x) = portWidth / 2;
  Self(bv::y) = portHeight / 2 - 200;
  // Runs from 1 down to 0, lifting the screen by a full port height at first, so it comes in from
  // above. On a port 1080 high, y goes from 340 - 1080 = -740 to 340.
  Value s = FractionalProgress(Self(iv::SecondsShown), Self(iv::SecondsToSlideIn), 0, true);
  Self(bv::y) -= portHeight * s;
  Self(iv::PanelMargin) = 10;
  Self(iv::BoxSpacing) = 20;
  Self(iv::Width) = 500;
  Self(iv::SecondsSinceAppearing) += RealSecondsPassed();
  Value mission = Self(iv::Mission);
  // Draw can run after the mission is gone and before Step has closed the screen, and the code
  // below reads the mission throughout.
  if (!Exists(mission)) {
    Box("No mission", Global(gv::ExcitingOrange));
    return {};
  }
  bool completed = On(mission, iv::Completed) > 0.5;
  bool personal = On(mission, iv::IsPersonalMission) > 0.5;
  if (personal && completed) {
    draw_set_colour(kBlack);
    // The backdrop darkens as the panel arrives: clear at the start of the slide, solid black at
    // its end.
    draw_set_alpha(1 - s);
    draw_rectangle(-100, -100, portWidth + 100, portHeight + 100, false);
  }
  Value title = "FAILED";
  Value colour = Global(gv::BadRed);
  if (completed) {
    title = "COMPLETE";
    colour = personal ? Global(gv::Gold) : Global(gv::AppealingGreen);
  }
  Value kind = "MISSION";
  // Joined with the title further down, so a defector's finished personal mission reads "DEFECTION
  // COMPLETE" and a failed ordinary one "MISSION FAILED".
  if (personal) kind = On(Global(gv::Player), iv::IsChallengeCharacter) > 0.5 ? "DEFECTION" : "PERSONAL MISSION";
  Self(bv::y) += Box(kind + " " + title, colour);
  Self(bv::y) -= 10;
  Self(bv::y) += Box(On(mission, iv::Description), kWhite);
  Self(bv::y) += Self(iv::BoxSpacing);
  Self(bv::y) += Box(Self(iv::Message), colour);

  Self(iv::RatingsLineSeparation) = 30;
  Self(iv::RatingsBoxWidth) = Self(iv::Width) + 30;
  Self(iv::RatingsBoxLeft) = Self(bv::x) - Self(iv::RatingsBoxWidth) / 2;
  Self(iv::RatingsBoxRight) = Self(iv::RatingsBoxLeft) + Self(iv::RatingsBoxWidth);
  // The 5 stands for the five DrawRating calls in Ratings: 10 + 5 * 30 + 10 = 170. Adding a row
  // there means changing it here too.
  Self(iv::RatingsBoxHeight) = Self(iv::PanelMargin) + 5 * Self(iv::RatingsLineSeparation) + Self(iv::PanelMargin);
  Self(iv::RatingsBoxBottom) = Self(bv::y) + Self(iv::RatingsBoxHeight);
  Self(iv::RatingsTextLeft) = Self(iv::RatingsBoxLeft) + Self(iv::PanelMargin);
  Self(iv::RatingsTextRight) = Self(iv::RatingsBoxRight) - Self(iv::PanelMargin);
  draw_set_colour(kBlack);
  draw_set_alpha(0.7);
  draw_rectangle(Self(iv::RatingsBoxLeft), Self(bv::y), Self(iv::RatingsBoxRight), Self(iv::RatingsBoxBottom), false);
  // The half row puts y on the middle of the first row, which suits the middle alignment set
  // below.
  Self(bv::y) += Self(iv::PanelMargin) + Self(iv::RatingsLineSeparation) / 2;
  draw_set_font(fInventory);
  draw_set_alpha(1);
  // DrawRating and DrawPay set only the horizontal alignment and depend on this one.
  draw_set_valign(fa_middle);
  Ratings(mission);

  Self(bv::y) += Self(iv::PanelMargin);
  // Assumed finished until a DrawPay call finds symbols still missing. If there is no pay to draw,
  // the liberation bar need not wait.
  Self(iv::PaySymbolsFinished) = 1;
  if (completed) {
    // PayBox, DrawPay and LiberationBox all read this spacing, so it is set before any of them
    // runs.
    Self(iv::PayLineSeparation) = 20;
    if (On(mission, iv::Pay) > 0) PayBox(mission);
    if (Self(iv::ThisMissionsLiberationProgress) > 0) LiberationBox();
  }
  Self(bv::y) += 3 * Self(iv::BoxSpacing);
  DrawControlTip(On(oControls, iv::MenuClick), "Continue", Self(bv::x), Self(bv::y), kWhite);
  return {};
}

// A zero is always gold; under a clause the whole line is gold when kept and red when broken.
GAME_SCRIPT(DrawRating) {
  // Arguments are the label, the value and whether a clause covers the row. Draws at the current y
  // and then moves it down one row, so the calls must follow the order on screen.
  Value label = Arg(0), value = Arg(1);
  bool clause = Arg(2) > 0.5;
  Value colour = 16777215;
  if (clause) colour = value == 0 ? Global(gv::Gold) : Global(gv::BadRed);
  draw_set_colour(colour);
  draw_set_halign(fa_left);
  draw_set_font(fInventory);
  draw_text(Self(iv::RatingsTextLeft), Self(bv::y), label);
  // The label is already drawn by now, so without a clause only the number turns gold.
  if (value == 0 && !clause) draw_set_colour(Global(gv::Gold));
  draw_set_halign(fa_right);
  draw_text(Self(iv::RatingsTextRight), Self(bv::y), string(value));
  Self(bv::y) += Self(iv::RatingsLineSeparation);
  return {};
}

// Badges belong to a completed mission only; they sit right of the ratings box, on the row.
GAME_SCRIPT(DrawBadge) {
  if (!(On(Self(iv::Mission), iv::Completed) > 0.5)) return {};
  Value text = Arg(0), textColour = Arg(1);
  // The box colour is optional; without a third argument it is black.
  Value boxColour = ArgCount() > 2 ? Arg(2) : Value(0);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  draw_set_font(fBadges);
  draw_set_alpha(1);
  draw_set_colour(boxColour);
  // Measured only after the badge font is set, since the size depends on the current font.
  Value h = string_height(text), w = string_width(text);
  // Three pixels of margin above and below: text 14 high gives a half height of 10 around y.
  Value half = (h + 3 + 3) / 2;
  Value left = Self(iv::RatingsBoxRight) + 10;
  Value right = left + 5 + w + 5;
  draw_rectangle(left, Self(bv::y) - half, right, Self(bv::y) + half, false);
  draw_set_colour(textColour);
  draw_text(left + 5, Self(bv::y), text);
  return {};
}

// The "$" of all pay lines of a frame share one budget that grows with the drawing clock, so the
// lines fill one after another.
GAME_SCRIPT(DrawPay) {
  using namespace mission_result_draw_local;
  Value label = Arg(0), amount = Arg(1), colour = Arg(2);
  // An amount of 0, such as the bonus of a broken clause, turns its whole line red whatever colour
  // was asked for.
  Value lineColour = amount == 0 ? Global(gv::BadRed) : colour;
  draw_set_font(fInventory);
  draw_set_colour(lineColour);
  draw_set_halign(fa_left);
  draw_text(Self(iv::RatingsTextLeft), Self(bv::y), label);
  Value first = Self(iv::RatingsTextLeft) + string_width(label) + 5;
  Value amountText = string(amount);
  // Room for four digits and a gap is kept free at the right, where the amount is written in full
  // from the first frame.
  Value limit = Self(iv::RatingsTextRight) - (string_width("0000") + 5);
  Value symbolWidth = string_width("$");
  // After one second the budget is 20 - 5 = 15. A pay of 50 uses ten symbols, which leaves five of
  // the eight that a bonus of 40 needs. The lower limit of 0 covers the first quarter of a second,
  // when the difference is negative.
  Value available = max(0, Self(iv::SecondsSinceAppearing) * kSymbolsPerSecond - Self(iv::SymbolsDrawnSoFar));
  Value room = floor((limit - first) / symbolWidth);
  // One symbol for each full 5, so 23 gives four, but no more than fit between the label and the
  // limit.
  Value count = min(room, floor(amount / kMoneyPerSymbol));
  Value now = min(available, count);
  // Placed for the full count, so the row fills from the left and its last symbol ends at the
  // limit.
  Value symbolX = limit - symbolWidth * count;
  draw_set_colour(Global(gv::Gold));
  if (now < count) Self(iv::PaySymbolsFinished) = 0;
  for (int i = 0; i < static_cast<int>(now.Real()); ++i) {
    draw_text(round(symbolX), Self(bv::y), "$");
    symbolX += symbolWidth;
    // Uses up the shared budget, so the next line of this frame starts only with what is left.
    Self(iv::SymbolsDrawnSoFar) += 1;
  }
  draw_set_colour(lineColour);
  draw_set_halign(fa_right);
  draw_text(Self(iv::RatingsTextRight), Self(bv::y), amountText);
  Self(bv::y) += Self(iv::PayLineSeparation);
  return {};
}

}  // namespace game
