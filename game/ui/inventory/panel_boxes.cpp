// The inventory panel's building blocks: the box every row, button and information area is drawn
// as (with the panel's hover test), the row text and its measure, and the strip behind a section
// heading. They run as the character whose panel is shown and read its layout variables. And the
// keeping of an item's details for drawing in front of the panel's columns, raised where they would
// end past a short window's bottom.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/ui/ui.h"
#include "game/ui/inventory/inventory_panel.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace {

constexpr double kPanelRowLineSeparation = 20;
constexpr int kBoxBlack = 0, kBoxRed = 255;

// On a window under 1,400 pixels wide the station's shop counters, with the goods on their displays,
// stand under the columns (the right one most), and through a translucent box their sprites cross
// the rows' words: there the boxes hide the room under them.
constexpr double kBoxesHideTheRoomBelowWidth = 1400;

Value BoxAlpha(const Value& alpha) {
  if (Self(bv::view_wport)[0] < kBoxesHideTheRoomBelowWidth) return 1;
  return alpha;
}

// The wrap width of a row text: the list's own, or the panel's less a margin on each side.
Value PanelRowTextWidth(const Value& fullWidth) {
  if (fullWidth > 0.5) return Self(iv::PanelWidth) - 2 * Self(iv::Margin);
  return Self(iv::InventoryTextWidth);
}

// The details kept while a DetailsInFront is open; one panel draws at a time. Each kept drawing
// that rises with the details gives the rows it takes, so that the details can be kept inside the
// window as one.
struct KeptDraw {
  std::function<void(const Value& rise)> draw;
  bool rises = false;
  double top = 0, bottom = 0;
};
struct KeptDetails {
  bool open = false;
  std::vector<KeptDraw> draws;
};
KeptDetails& Kept() {
  static KeptDetails kept;
  return kept;
}

}  // namespace

namespace inventory_panel {

DetailsInFront::DetailsInFront() {
  Kept().open = true;
  Kept().draws.clear();
}

DetailsInFront::~DetailsInFront() {
  Kept().open = false;
  Kept().draws.clear();
}

// The details are placed as their lines lay them out, below the hovered row and moved up only to
// keep room for two action lines; an item offering more (four at a station) would end past the
// window's bottom on a short window. There the details, and nothing else that was kept, are drawn
// as much higher as they run past it, though never higher than puts their top at the window's top.
void DetailsInFront::Draw() {
  Kept().open = false;
  std::vector<KeptDraw> draws = std::move(Kept().draws);
  Kept().draws.clear();
  double top = 0, bottom = 0;
  bool any = false;
  for (const KeptDraw& d : draws) {
    if (!d.rises) continue;
    top = any ? std::min(top, d.top) : d.top;
    bottom = any ? std::max(bottom, d.bottom) : d.bottom;
    any = true;
  }
  const double windowBottom = Value(Self(bv::view_hport)[0]).Real();
  const double rise = any ? std::max(0.0, std::min(bottom - windowBottom, top)) : 0.0;
  for (const KeptDraw& d : draws) d.draw(d.rises ? rise : 0.0);
}

void DrawDetails(std::function<void()> draw) {
  if (Kept().open) Kept().draws.push_back({[draw = std::move(draw)](const Value&) { draw(); }});
  else draw();
}

void DrawDetails(const Value& top, const Value& bottom, std::function<void(const Value& rise)> draw) {
  if (Kept().open) Kept().draws.push_back({std::move(draw), true, top.Real(), bottom.Real()});
  else draw(0.0);
}

}  // namespace inventory_panel

// A box never counts as hovered while an item is held on the cursor, so the held item's tags are
// what the pointer works. The hover test takes the unrounded left edge; the fill starts rounded.
GAME_SCRIPT(DrawInventoryListBox) {
  Value x = Arg(0), y = Arg(1), width = Arg(2), height = Arg(3);
  Value style = ArgCount() > 4 ? Arg(4) : Value("");
  Value centred = ArgCount() > 5 ? Arg(5) : Value(1);
  Value progress = ArgCount() > 6 ? Arg(6) : Value(0);
  const bool styled = style.IsString();
  auto isStyle = [&](const char* name) { return styled && style == name; };

  Value hoverColour = kBoxBlack, baseColour = make_colour_rgb(20, 20, 20);
  Value fill = baseColour, hoverAlpha = 1;
  Value half = height / 2;
  Value left = round(x), top = round(y - half), bottom = round(y + half), right = round(x + width);
  if (isStyle("Info")) {
    hoverAlpha = 0.7;
    hoverColour = baseColour;
  } else if (isStyle("Center Button")) {
    hoverAlpha = 0.7;
    fill = Global(gv::InventoryBackgroundHighlighted);
  }
  if (centred == 0) {
    top = y;
    bottom = y + height;
  }
  bool hovered = static_cast<bool>(CursorWithinGUICoordinates(x, top, right, bottom));
  if (hovered && Self(iv::CursorItem) != oNoone) hovered = false;
  if (hovered) {
    Self(iv::CursorIsOverAnyInventoryButtonsSignal) = 1;
    fill = hoverColour;
    draw_set_alpha(BoxAlpha(hoverAlpha));
    if (isStyle("Inventory")) right += Self(iv::Margin);
    if (isStyle("Item On Ground")) left -= Self(iv::Margin);
  } else {
    draw_set_alpha(BoxAlpha(0.7));
  }
  if (isStyle("Black")) {
    draw_set_alpha(1);
    fill = kBoxBlack;
  } else if (isStyle("Cursor Tag")) {
    fill = Global(gv::InventoryBackgroundHighlighted);
  }
  draw_set_colour(fill);
  draw_rectangle(left, top, right, bottom, false);
  CoverGui(left, top, right, bottom);
  if (progress > 0) {
    draw_set_colour(kBoxRed);
    draw_set_alpha(0.3);
    draw_rectangle(x, top, x + width * progress, bottom, false);
  }
  draw_set_alpha(1);
  draw_set_colour(kBoxBlack);
  draw_rectangle(x, top, right, bottom, true);
  return hovered;
}

GAME_SCRIPT(DrawInventoryListText) {
  Value text = Arg(0), x = Arg(1), y = Arg(2);
  Value colour = ArgCount() > 3 ? Arg(3) : Value(c_white);
  Value fullWidth = ArgCount() > 4 ? Arg(4) : Value(0);
  Value valign = ArgCount() > 5 ? Arg(5) : Value(fa_middle);
  Value width = PanelRowTextWidth(fullWidth);
  draw_set_colour(colour);
  draw_set_valign(valign.Int());
  draw_set_halign(fa_left);
  draw_set_font(fInventory);
  draw_set_alpha(1);
  draw_text_ext(x, y, text, kPanelRowLineSeparation, width);
  return {};
}

GAME_SCRIPT(InventoryListTextHeight) {
  Value text = Arg(0);
  Value fullWidth = ArgCount() > 1 ? Arg(1) : Value(0);
  Value width = PanelRowTextWidth(fullWidth);
  draw_set_valign(fa_middle);
  draw_set_halign(fa_left);
  draw_set_font(fInventory);
  return string_height_ext(text, kPanelRowLineSeparation, width);
}

// The strip is 24 pixels high on the heading's rounded centre line; the caller writes the heading.
GAME_SCRIPT(InventoryHeader) {
  Value x = Arg(0), y = round(Arg(1));
  draw_set_alpha(1);
  draw_set_colour(kBoxBlack);
  draw_rectangle(x, y - 12, x + Self(iv::PanelWidth), y + 12, false);
  CoverGui(x, y - 12, x + Self(iv::PanelWidth), y + 12);
  draw_set_colour(Global(gv::Gold));
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  return {};
}

// Retired rows of an older panel: nothing calls them; reaching one is a fault worth a report.
GAME_SCRIPT(InventoryListCount) {
  Crash("Obsolete");
  return {};
}
GAME_SCRIPT(InventoryListHighlight) {
  Crash("Obsolete");
  return {};
}
GAME_SCRIPT(InventoryListName) {
  Crash("Obsolete");
  return {};
}
GAME_SCRIPT(NonInteractiveInventoryScreenBox) { return {}; }

}  // namespace game
