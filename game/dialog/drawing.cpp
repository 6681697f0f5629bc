// The open conversation on the GUI layer: the speaker box with its portrait and the page revealed
// by a typewriter, then a column of numbered buttons, each drawn and tested for a click in the
// same call and acted on at once.
#include "game/dialog/dialog.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace dialog_drawing_local {

// Rates in characters a second: a plain character holds the reveal for 0.02 seconds, a comma for
// 0.2 and a sentence end for about 0.67.
constexpr double kCharactersPerSecond = 50;
constexpr double kAfterSentenceCharactersPerSecond = 1.5;
constexpr double kAfterCommaCharactersPerSecond = 5;
constexpr double kSpeakerBoxHeight = 137;
constexpr double kPortraitRoom = 180;

// Negative, so that they can share DrawDialogResponse's argument with the response indexes, which
// start at 0.
enum DialogButton { kLeaveButton = -1, kContinueButton = -2, kBackButton = -3 };

bool MenuControlPressed(InstanceSlot control) { return ControlPressed(On(oControls, control), 1) > 0.5; }

}  // namespace dialog_drawing_local

// Moving the left edge and narrowing by the same amount keeps left plus width where it was. The
// number boxes also use the freed strip, reaching 50 left of the new edge.
GAME_SCRIPT(SetupDialogContainer) {
  using namespace dialog_drawing_local;
  CreateContainer(15, 20, 70, 90, 15, 10);
  Self(iv::ContainerLeft) += kPortraitRoom;
  Self(iv::ContainerWidth) -= kPortraitRoom;
  return {};
}

// Each call advances the typewriter as well as drawing, so a second call in a frame would speed up
// the text. The count is fractional, and NewDialogLine sets it back to 0 for a new page.
GAME_SCRIPT(DrawDialogTextBox) {
  using namespace dialog_drawing_local;
  Value name = Arg(0), portrait = Arg(1), text = Arg(2);
  Value before = On(oMenu, iv::CharactersToDraw);
  Value p = before;
  Value at = floor(p);
  // String positions start at 1 but a new page's count at 0, so the first character sets the speed
  // until it is shown.
  if (at < 1) at = 1;
  Value c = string_char_at(text, at);
  Value speed = kCharactersPerSecond;
  // The last revealed character sets the speed, so the pause follows the punctuation. With the
  // count at 12 on a comma, a 0.02 second frame adds 0.1 instead of 1.
  if (c == "." || c == "?" || c == "!") speed = kAfterSentenceCharactersPerSecond;
  else if (c == ",") speed = kAfterCommaCharactersPerSecond;
  p += RealSecondsPassed() * speed;
  On(oMenu, iv::CharactersToDraw) = p;
  Value shown = string_copy(text, 1, floor(p));
  // The count runs on past the end of the text, while the shown part stops growing. On a
  // 10-character page, going from 9.5 to 10.5 sounds, and from 10.5 to 11.5 is silent.
  if (floor(p) > floor(before) && before < string_length(shown)) PlaySound(aTextType);

  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_font(fInventory);
  draw_set_alpha(1);
  Value left = Self(iv::ContainerLeft);
  Value top = Self(iv::NextTop);
  Value bottom = top + kSpeakerBoxHeight;
  Value textWidth = Self(iv::ContainerWidth) - 2 * Self(iv::ContainerMargin);
  draw_set_colour(0);
  draw_rectangle(left - 10, top, Self(iv::ContainerRight), bottom, false);
  draw_sprite(portrait, 0, left, top);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  Self(iv::NextTop) += 10;
  draw_text_ext(left + 10, Self(iv::NextTop), name, -1, textWidth);
  Self(iv::NextTop) += string_height_ext(name, -1, textWidth) + 5;
  draw_text_ext(left + 10, Self(iv::NextTop), shown, 25, textWidth);
  // Taken from the fixed box height, not the text's, so the buttons below stay put while the page
  // is revealed.
  Self(iv::NextTop) = bottom + Self(iv::ContainerMargin);
  return {};
}

// Draws one button at NextTop, moves NextTop below it and returns 1 if it was chosen; the caller
// acts on that. The order of calls is therefore the order on the screen.
GAME_SCRIPT(DrawDialogResponse) {
  using namespace dialog_drawing_local;
  Value index = Arg(0);
  Value label, number = "";
  // Hovering tests the cursor's height alone. The first choice also takes everything above it and
  // Leave everything below it.
  bool topLimit = true, bottomLimit = true;
  if (index == kLeaveButton) {
    label = "[Leave]";
    bottomLimit = false;
  } else if (index == kContinueButton) {
    label = "[Continue]";
    number = "1";
    topLimit = false;
  } else if (index == kBackButton) {
    label = "[Back]";
  } else {
    label = GetDialogResponseText(index);
    // Matches the item controls DialogMenu reads, which stop at 9: a tenth response shows 10 but
    // needs the mouse.
    number = string(index + 1);
    if (number == "1") topLimit = false;
  }
  Value left = Self(iv::ContainerLeft);
  Value margin = Self(iv::ContainerMargin);
  Value w = string_width_ext(label, -1, Self(iv::ContainerWidth)) + 2 * margin;
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_colour(0);
  draw_set_font(fInventory);
  Value h = string_height_ext(label, -1, w);
  Value top = Self(iv::NextTop);
  Value bottom = top + h + 2 * margin;
  Value cursorY = On(oCursor, iv::GUIy);
  const bool hovered = (cursorY > top || !topLimit) && (cursorY < bottom || !bottomLimit);
  Value boxColour = hovered ? Global(gv::AppealingGreen) : Global(gv::DialogOptionColour);
  Value labelColour = hovered ? Global(gv::AppealingGreen) : Value(c_white);
  draw_set_alpha(1);
  draw_set_colour(boxColour);
  draw_rectangle(left - 50, top, left, bottom, false);
  draw_set_colour(0);
  draw_rectangle(left, top, left + w, bottom, false);
  draw_set_colour(c_white);
  draw_text_ext(left - 30, top + margin, number, -1, w);
  draw_set_colour(labelColour);
  draw_text_ext(left + margin, top + margin, label, -1, w);
  // One margin more than the box height, which leaves a gap where neither neighbour is hovered.
  Self(iv::NextTop) += h + 3 * margin;

  Value menuClick = On(oControls, iv::MenuClick);
  if (hovered && MenuControlPressed(iv::MenuClick)) {
    CatchControl(menuClick);
    return 1;
  }
  // These controls leave wherever the cursor is.
  if (index == kLeaveButton &&
      (MenuControlPressed(iv::MenuBack) || MenuControlPressed(iv::Menu) || MenuControlPressed(iv::Use)))
    return 1;
  return 0;
}

// A response chosen by the mouse whose target is empty changes nothing.
GAME_SCRIPT(DialogDrawGUI) {
  using namespace dialog_drawing_local;
  // DialogMenu closes a conversation standing on this header.
  if (Global(gv::DialogHeader) == kDialogEnd) return {};
  DrawWhiteOut(0.1);
  SetupDialogContainer();
  DebugLog("Drawing dialog menu", "Dialog");
  DrawDialogTextBox(Global(gv::DialogSpeakerName), Global(gv::DialogPortrait),
                    GetDialogTextBlock(Global(gv::DialogHeaderBlock)));
  if (Global(gv::DialogHeaderBlock) < GetDialogTextBlockCount() - 1) {
    if (DrawDialogResponse(kContinueButton)) NextDialogTextBlock();
  } else {
    Value count = GetDialogResponseCount();
    if (count > 0) {
      // Kept until the loop ends: labels and targets are read from the current header, so moving
      // it midway would draw the remaining buttons from another block.
      Value chosen = "";
      for (Value i = 0; i < count; i += 1)
        if (DrawDialogResponse(i)) chosen = GetDialogResponseHeader(i);
      if (chosen != "") ChangeDialogHeader(chosen);
    }
  }
  // Continue adds no history, so Back returns to the first page of the previous header, not to the
  // previous page.
  if (!ds_stack_empty(Global(gv::DialogHistory))) {
    if (DrawDialogResponse(kBackButton)) DialogBack();
  }
  // Last, because StopDialog destroys the history tested above.
  if (DrawDialogResponse(kLeaveButton)) StopDialog();
  return {};
}

}  // namespace game
