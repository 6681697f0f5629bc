// An item's words in the inventory panel: wrapped text blocks that report their height so that the
// next block can go below, the description box with its heading, notes, quotation and traits (drawn
// in front of the panel's columns), and the labels of the stash and sell actions.
#include <utility>
#include <vector>

#include "game/ui/ui.h"
#include "game/ui/inventory/inventory_panel.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace {

constexpr double kItemTextSeparation = 20;
constexpr double kItemBlockGap = 15;
constexpr int kItemTextGrey = 8421504;

// A text that is not a string is drawn as printed, so it is measured as printed too.
Value ItemTextHeight(const Value& text) {
  return string_height_ext(text.IsString() ? text : string(text), kItemTextSeparation, Self(iv::DescriptionTextWidth));
}

Value DrawItemTextBlock(int halign) {
  Value text = Arg(0), x = Arg(1), y = Arg(2);
  Value colour = ArgCount() > 3 ? Arg(3) : Value(c_white);
  draw_set_colour(colour);
  draw_set_valign(fa_top);
  draw_set_halign(halign);
  draw_set_font(fInventory);
  draw_set_alpha(1);
  draw_text_ext(x, y, text, kItemTextSeparation, Self(iv::DescriptionTextWidth));
  return ItemTextHeight(text);
}

}  // namespace

GAME_SCRIPT(DrawDescriptionText) { return DrawItemTextBlock(fa_left); }

GAME_SCRIPT(DrawInventoryItemTitle) { return DrawItemTextBlock(fa_center); }

// Measured first, then drawn: the box is laid down at the measured height and the blocks go over
// it, so the box always fits. With its heading the box is kept clear of the screen's bottom (room
// for two action lines and a margin stays below it); without, it stays where y puts it. The running
// y is left below the box at once; the drawing itself, from the texts as they read now, may wait to
// go in front of the panel's columns.
GAME_SCRIPT(DrawDescriptionAndTraitsForItem) {
  Value item = Arg(0), x = Arg(1), y = Arg(2);
  Value showHeading = ArgCount() > 3 ? Arg(3) : Value(1);
  Self(iv::DescriptionY) = y - Self(iv::InventoryListItemSeparation) / 2;
  Value textX = x + Self(iv::DescriptionTextIndent);
  Value height = Self(iv::Margin);
  Value ownerLine = GetItemOwnerInfo(item);
  Value useText = "";
  if (!(On(item, iv::TimesUsed) < 1)) useText = "Used: " + string(On(item, iv::TimesUsed));
  Value note = "", noteColour = c_white;
  if (On(item, iv::StashOnExit)) {
    note = "This item will be sent to your stash when you exit this ship.";
    noteColour = make_colour_rgb(88, 132, 204);
  } else if (On(item, iv::SellOnExit)) {
    note = "This item will be sold when you exit this ship.";
    noteColour = Global(gv::Gold);
  }
  Value name = On(item, iv::Name), description = On(item, iv::Description);
  Value quote = On(item, iv::Quote), credit = On(item, iv::QuoteCredit);
  const bool mysterious = Truth(On(item, iv::Mysterious));
  const bool heading = Truth(showHeading);
  const bool showQuote = quote != "" && !mysterious;
  const bool showCredit = credit != "";
  Value textColour = On(item, iv::TextColour);
  Value rarity = !heading ? Value("") : mysterious ? Value("Unknown") : Value(Global(gv::RarityNames)[On(item, iv::Rarity)]);
  std::vector<std::pair<Value, Value>> traits;  // each trait's name and what it does

  draw_set_font(fInventory);
  draw_set_valign(fa_top);
  draw_set_halign(fa_left);
  if (heading) height += 10 + ItemTextHeight(name) + kItemBlockGap;
  if (note != "") height += ItemTextHeight(note) + kItemBlockGap;
  if (description != "") height += ItemTextHeight(description) + kItemBlockGap;
  if (ownerLine != "") height += ItemTextHeight(ownerLine) + kItemBlockGap;
  if (showQuote) {
    height += ItemTextHeight(quote);
    if (showCredit) height += 7 + 5;
    height += kItemBlockGap;
  }
  if (!mysterious)
    for (Value i = 0; i < Count(On(item, iv::TraitCount)); i += 1) {
      Value trait = On(item, iv::Traits)[i];
      traits.emplace_back(trait, DescriptionOfTrait(trait));
      height += ItemTextHeight(traits.back().first) + ItemTextHeight(traits.back().second) + kItemBlockGap;
    }

  Value reserve = height + Self(iv::Margin) + 2 * Self(iv::AssignTipHeight);
  Value screenBottom = Self(bv::view_hport)[0];
  if (Self(iv::DescriptionY) + reserve > screenBottom && heading) Self(iv::DescriptionY) = screenBottom - reserve;
  // The blocks fill the box from a gap below its top to the margin above its bottom; a gap more
  // follows the box.
  const Value top = Self(iv::DescriptionY);
  Self(iv::DescriptionY) = top + (height - Self(iv::Margin)) + 2 * kItemBlockGap;
  // As wide as the text's wrap with its indent on each side: the panel's width, or narrower on a
  // window where the columns leave less room (the panel's layout).
  const Value indent = Self(iv::DescriptionTextIndent), panelWidth = Self(iv::DescriptionTextWidth) + 2 * indent;

  // Where the gap between the columns cannot hold them, the details stand in the other column's
  // place: the column is put out of sight, the window's height down, so that none of its lines shows
  // cut at the details' edges.
  if (heading && inventory_panel::DetailsTakeTheOtherColumn())
    inventory_panel::DrawDetails([=] {
      Value bottom = Self(bv::view_hport)[0];
      draw_set_alpha(1);
      draw_set_colour(0);
      draw_rectangle(x, 0, x + panelWidth, bottom, false);
      CoverGui(x, 0, x + panelWidth, bottom);
    });
  inventory_panel::DrawDetails(top, top + height, [=](const Value& rise) {
    const Value boxTop = top - rise;
    DrawInventoryListBox(x, boxTop + height / 2, panelWidth, height, "Black");
    Value at = boxTop + kItemBlockGap;
    draw_set_valign(fa_middle);
    draw_set_font(fRarity);
    draw_set_alpha(1);
    if (heading) {
      draw_set_halign(fa_right);
      draw_set_colour(kItemTextGrey);
      draw_text(x + panelWidth - indent, at, useText);
    }
    draw_set_colour(textColour);
    draw_set_halign(fa_left);
    if (heading) {
      draw_text(textX, at, rarity);
      at += 10;
      at += DrawDescriptionText(name, textX, at, textColour);
      at += kItemBlockGap;
    }
    if (note != "") {
      at += DrawDescriptionText(note, textX, at, noteColour);
      at += kItemBlockGap;
    }
    if (description != "") {
      at += DrawDescriptionText(description, textX, at);
      at += kItemBlockGap;
    }
    if (ownerLine != "") {
      at += DrawDescriptionText(ownerLine, textX, at);
      at += kItemBlockGap;
    }
    if (showQuote) {
      at += DrawDescriptionText(quote, textX, at, kItemTextGrey);
      if (showCredit) {
        draw_set_colour(kItemTextGrey);
        draw_set_valign(fa_middle);
        draw_set_halign(fa_right);
        draw_set_font(fRarity);
        draw_set_alpha(1);
        at += 7;
        draw_text(x + panelWidth - 10, at, credit);
        at += 5;
      }
      at += kItemBlockGap;
    }
    Value traitColour = textColour == c_white ? Value(Global(gv::CoolBlue)) : textColour;
    for (const auto& [trait, what] : traits) {
      at += DrawDescriptionText(trait, textX, at, traitColour);
      at += DrawDescriptionText(what, textX, at);
      at += kItemBlockGap;
    }
  });
  return {};
}

// A carried item is never marked, so its label reads "Stash later"; an item lying nearby can have
// its mark taken off by the same action.
GAME_SCRIPT(MarkForStashText) {
  Value item = Arg(0), allowUnmark = Arg(1);
  if (!Exists(item)) return "";
  if (On(item, iv::StashOnExit) && allowUnmark.Int() > 0) return "Don't stash";
  return "Stash later";
}

GAME_SCRIPT(MarkForSellText) {
  Value item = Arg(0), allowUnmark = Arg(1);
  if (!Exists(item)) return "";
  if (allowUnmark.Int() > 0 && On(item, iv::SellOnExit)) return "Don't sell";
  return "Sell later " + NumberToCurrency(SellValueOf(item));
}

GAME_SCRIPT(SellText) {
  Value item = Arg(0);
  if (!Exists(item)) return "";
  return "Sell for " + NumberToCurrency(SellValueOf(item));
}

}  // namespace game
