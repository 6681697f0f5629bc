// The row a box or a slider takes in the current container: placed from the container's centre
// or left edge, grown to its wrapped text, at the row cursor, which moves below it.
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"

namespace game {

// Text positions use the left edge before it is rounded; the caller has set the font.
UiRow LayOutRow(const Value& dx, const Value& dy, const Value& width, const Value& leastHeight, const Value& text,
                double lineSeparation, const Value& centred, const Value& leftTextInCentred,
                const Value& centredTextInLeft) {
  UiRow row;
  Value left;
  if (centred) {
    left = Self(iv::ContainerCenter) + dx - width / 2;
    if (leftTextInCentred) {
      draw_set_halign(fa_left);
      row.textX = left + Self(iv::ContainerMargin);
    } else {
      draw_set_halign(fa_center);
      row.textX = round(left + width / 2);
    }
  } else {
    left = Self(iv::ContainerLeft) + dx;
    if (centredTextInLeft) {
      draw_set_halign(fa_center);
      row.textX = round(left + width / 2);
    } else {
      draw_set_halign(fa_left);
      row.textX = left + Self(iv::ContainerMargin);
    }
  }
  row.left = round(left);
  row.right = round(row.left + width);
  row.textWidth = width - 2 * Self(iv::ContainerMargin);
  row.height = max(leastHeight, string_height_ext(text, lineSeparation, row.textWidth) + 2 * Self(iv::ContainerMargin));
  row.top = round(Self(iv::NextTop) + dy);
  row.bottom = round(row.top + row.height);
  row.textY = round(row.top + row.height / 2);
  Self(iv::NextTop) = row.bottom + Self(iv::ContainerMinimumVerticalSeparation);
  return row;
}

}  // namespace game
