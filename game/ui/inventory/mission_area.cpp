// The mission area at the top of the inventory screen's right column: the current mission's
// heading and rating lines (a gap in its place during practice), or else the personal mission's
// box: its description, what its intel costs and how far the money goes towards it.
#include "game/ui/inventory/inventory_panel.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game::inventory_panel {

namespace {

// Practice draws no heading and no ratings; the running y only moves down by this much, so what
// follows in the column starts lower.
constexpr double kPracticeGap = 300;
// Colours here keep red in the lowest byte, so 255 is full red with no green or blue.
constexpr int kRed = 255;

// Starts at the column's running y and leaves it one row separation below the last rating line,
// ready for the next section.
void DrawMissionHeading(const Value& headerTextX) {
  InventoryHeader(Self(iv::RightPanelX), Self(iv::InteractiblesY));
  if (Value(Global(gv::DeveloperMode)).Int() > 0 &&
      On(Global(gv::Player), iv::PersonalMission) == Global(gv::Mission)) {
    draw_text_colour(headerTextX, Self(iv::InteractiblesY), "!On Personal Mission!", kRed, kRed, kRed, kRed, 1);
    shader_reset();
  } else {
    draw_text(headerTextX, Self(iv::InteractiblesY), "Mission");
  }
  Self(iv::InteractiblesY) += Self(iv::HeaderHeight);
  Self(iv::InteractiblesY) -= Self(iv::InventoryListItemSeparation) / 2;
  // Placed one panel width left of the right panel, so it stands beside the ratings and not over
  // them.
  if (Global(gv::Debug) > 0.5)
    DrawMissionDebugInfo(Global(gv::Mission), Self(iv::RightPanelX) - Self(iv::PanelWidth), Self(iv::InteractiblesY));
  // Taking off half a row can leave a fraction; the ratings start on a whole pixel.
  Self(iv::InteractiblesY) = round(Self(iv::InteractiblesY));
  // The ratings keep their own running y and hand back where they ended; without storing it, the
  // next section would be drawn over them.
  Self(iv::InteractiblesY) = DrawMissionRatingsText(Self(iv::RightPanelX), Self(iv::InteractiblesY));
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

// PersonalMissionState decides the look: at 2 the cost reads "Paid" and no progress is shown,
// below 2 the percent and a bar appear. One percent feeds the text, its colour and the bar, so the
// three agree.
void DrawPersonalMissionBox(const Value& headerTextX) {
  draw_set_valign(fa_top);
  InventoryHeader(Self(iv::RightPanelX), Self(iv::InteractiblesY) + 6);
  draw_text(headerTextX, Self(iv::InteractiblesY), "Personal mission");

  Self(iv::InteractiblesY) += Self(iv::HeaderHeight) / 2;
  Value boxHeight = Self(iv::InventoryListItemSeparation) * 2;
  // Taken before the running y moves on, because the cost and progress line is placed up from this
  // value and not from where the description ends.
  Value boxBottomY = Self(iv::InteractiblesY) + boxHeight;
  Value description = On(Self(iv::PersonalMission), iv::Description);
  Value percent = PersonalMissionPercent(Self(iv::Money), Self(iv::PersonalMissionCost));
  DrawInventoryListBox(Self(iv::RightPanelX), Self(iv::InteractiblesY), Self(iv::PanelWidth), boxHeight, "Info", 0);

  Self(iv::InteractiblesY) += Self(iv::Margin);
  draw_set_colour(c_white);
  draw_set_halign(fa_left);
  draw_set_font(fInventory);
  draw_set_alpha(1);
  Self(iv::InteractiblesY) = round(Self(iv::InteractiblesY));
  draw_text_ext(Self(iv::RightPanelFullWidthTextX), Self(iv::InteractiblesY), description, 20,
                Self(iv::PanelWidth) - Self(iv::Margin) * 2);
  // A fixed step of one row separation, since boxHeight is two; the length of the description does
  // not change it.
  Self(iv::InteractiblesY) += boxHeight / 2;
  Value progressColour = c_white;
  if (percent == 100) progressColour = Global(gv::ExcitingGreen);

  Value progressText = "Progress: " + string(percent) + "%";
  Value costText = NumberToCurrency(Self(iv::PersonalMissionCost));
  if (Self(iv::PersonalMissionState) == 2) {
    progressText = "";
    costText = "Paid";
  }

  Self(iv::PersonalMissionProgressText) = "Intel Cost: " + costText + "    ";
  // Measures one line in the font set above, so it has to come after draw_set_font.
  Value bottomTextY = round(boxBottomY - (string_height("Normal") + Self(iv::Margin)));
  draw_set_colour(c_white);
  draw_text_ext(Self(iv::RightPanelFullWidthTextX), bottomTextY, Self(iv::PersonalMissionProgressText), 20,
                Self(iv::PanelWidth));
  draw_set_halign(fa_right);
  draw_set_colour(progressColour);
  // Right-aligned text ends at the given x, here a margin in from the screen's right edge, while
  // the cost starts from the left on the same line.
  draw_text_ext(Self(bv::view_wport)[0] - Self(iv::Margin), bottomTextY, progressText, 20, Self(iv::PanelWidth));

  // The bar is a black track with the filled part drawn over it, so the track must come first. Its
  // four margins are added only here, so a paid mission takes up less of the column.
  if (Self(iv::PersonalMissionState) < 2) {
    draw_set_alpha(1);
    draw_set_colour(0);
    Self(iv::InteractiblesY) += Self(iv::Margin) * 4;
    Value barY = Self(iv::InteractiblesY), barHeight = 2;
    draw_rectangle(Self(iv::RightPanelX), barY, Self(iv::RightPanelX) + Self(iv::PanelWidth), barY + barHeight, false);
    // At 40 percent of a panel 300 wide the fill is 120; the percent's limit of 100 keeps it
    // within the track.
    Value fillWidth = Self(iv::PanelWidth) * percent / 100;
    draw_set_colour(Global(gv::PersonalMissionColour));
    draw_rectangle(Self(iv::RightPanelX), barY, Self(iv::RightPanelX) + fillWidth, barY + barHeight, false);
  }
  Self(iv::InteractiblesY) += Self(iv::InventoryListItemSeparation);
}

}  // namespace

// The box's percent is of the money against the cost, product first; a cost of nothing gives 0.
Value PersonalMissionPercent(const Value& money, const Value& cost) {
  // 300 held against a cost of 400 gives 75. Money beyond the cost stays at 100 and a debt at 0.
  // Rounding comes before the limits, so 996 of 1000 already reads 100.
  return clamp(round(money * 100 / cost), 0, 100);
}

// A rating line judged by a clause: green while kept, red once broken; white when no clause
// governs it.
Value ClauseColour(bool governed, bool kept) {
  if (!governed) return c_white;
  return kept ? Value(Global(gv::AppealingGreen)) : Value(kRed);
}

// A current mission, practice included, takes the place of the personal mission's box. With
// neither present nothing is drawn and the running y stays put.
void DrawMissionArea(const Value& headerTextX) {
  if (Exists(Global(gv::Mission))) {
    Value practice = Self(iv::PracticeScenarioName);
    // The type is tested before the text, so a name that is not a string also counts as practice
    // and takes the gap.
    if (!(practice.IsString() && practice == "")) Self(iv::InteractiblesY) += kPracticeGap;
    else DrawMissionHeading(headerTextX);
    return;
  }
  if (Exists(Self(iv::PersonalMission))) DrawPersonalMissionBox(headerTextX);
}

}  // namespace game::inventory_panel

namespace game {

// Takes the starting y as its second argument and returns the y below the last line; with no
// mission that y comes back unchanged.
GAME_SCRIPT(DrawMissionRatingsText) {
  using inventory_panel::ClauseColour;
  Self(iv::RatingsY) = Arg(1);
  Value mission = Global(gv::Mission);
  if (!Exists(mission)) return Self(iv::RatingsY);
  // Each line moves RatingsY on by the height DrawMissionRating returns, so the order of these
  // calls is the order on screen.
  auto line = [&](const Value& text, const Value& colour) { Self(iv::RatingsY) += DrawMissionRating(text, colour); };
  line(On(mission, iv::Description), c_white);
  Value ship = On(mission, iv::Ship);
  // When the ship is gone its alarm and warzone lines are left out, and the lines after them move
  // up.
  if (Exists(ship)) {
    Value alarmTime = On(ship, iv::AlarmTime);
    if (alarmTime == -1) line("No alarm response", Global(gv::AppealingGreen));
    else line("Alarm response time: " + string(alarmTime) + "s", c_white);
    if (On(ship, iv::Warzone)) {
      Value text = "Warzone";
      Value attack = On(mission, iv::SecondsUntilAttack);
      // An attack time of -1 leaves the plain word; 41.6 reads "Warzone: attack incoming in 42s".
      if (attack != -1) text += ": attack incoming in " + string(round(attack)) + "s";
      line(text, Global(gv::WarningOrange));
    }
  }
  struct Clause {
    Value text;
    bool governed, kept;
  };
  // The number shown is not always the one judged. Kills of 1 with NonTargetKills of 0 reads "Crew
  // killed: 1" and stays green under a clause. A no-knockouts clause governs the kills line as
  // well, while witnesses and alarms are judged by the count they show.
  const Clause clauses[] = {
      {"Crew killed: " + string(On(mission, iv::Kills)),
       On(mission, iv::NoKillsClause) > 0.5 || On(mission, iv::NoKnockoutsClause) > 0.5,
       On(mission, iv::NonTargetKills) == 0},
      {"Crew unconscious: " + string(On(mission, iv::Knockouts)), On(mission, iv::NoKnockoutsClause) > 0.5,
       On(mission, iv::NonTargetKnockouts) == 0},
      {"Living witnesses: " + string(On(mission, iv::LivingWitnesses)),
       On(mission, iv::NoLivingWitnessesClause) > 0.5, On(mission, iv::LivingWitnesses) == 0},
      {"Alarms: " + string(On(mission, iv::Alarms)), On(mission, iv::NoAlarmsClause) > 0.5,
       On(mission, iv::Alarms) == 0},
  };
  for (const Clause& c : clauses) {
    Self(iv::MissionRatingsText) = c.text;
    Self(iv::MissionRatingColour) = ClauseColour(c.governed, c.kept);
    line(Self(iv::MissionRatingsText), Self(iv::MissionRatingColour));
  }
  // The loop leaves the last clause's colour here, perhaps red or green; the two closing lines are
  // judged by no clause, so it goes back to white.
  Self(iv::MissionRatingColour) = c_white;
  line("Injuries suffered: " + string(On(mission, iv::TimesInjured)), Self(iv::MissionRatingColour));
  // Pay and bonus are shown as one sum: 500 and 150 appear as 650.
  line("Pay: " + NumberToCurrency(On(mission, iv::Pay) + On(mission, iv::Bonus)), Self(iv::MissionRatingColour));
  return Self(iv::RatingsY);
}

}  // namespace game
