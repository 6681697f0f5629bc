// The interface: the immediate-mode widgets (containers, boxes, buttons, sliders, scrolling), the
// HUD (text boxes, tips, annotations, status messages, use prompts, progress displays, the
// cursor's picture and colours) and the menu controller with its pages. Scripts are reached
// through the generated declarations (ui_scripts.h).
#pragma once
#include "game/generated/ui_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

// The music director's volume before anything has set one: its create event is not written yet,
// and a first start has no options file to read one from. The slider shows it and the options
// file writes it.
constexpr double kDefaultMusicVolume = 0.1;

// Where a box or slider stands in the current container, in GUI pixels.
struct UiRow {
  Value left, right, top, bottom, height, textX, textY, textWidth;
};
// Lays out the next row of the drawing instance's container and moves its row cursor below it:
// offsets and sizes in pixels, the text wrapped at the row's width less the margins. Sets the
// horizontal text alignment; the caller has set the font.
UiRow LayOutRow(const Value& dx, const Value& dy, const Value& width, const Value& leastHeight, const Value& text,
                double lineSeparation, const Value& centred, const Value& leftTextInCentred,
                const Value& centredTextInLeft);

// The interface's panels mark the rectangles they fill on the GUI layer as they draw; a label of the
// world (a name tag, a map marker), drawn before them, is left out where the last frame's panels
// met its box, rather than being cut by them or showing through them (gui_cover.cpp).
void CoverGui(const Value& left, const Value& top, const Value& right, const Value& bottom);
bool GuiWasCovered(const Value& left, const Value& top, const Value& right, const Value& bottom);

// A prompt stays whole inside the window: its box's left edge kept between the window's left edge
// and the window's width less the box's (a box wider than the window starts at the left edge). The
// prompts that hang under a point (a use handle's, the pointer's tip) and the use prompts that come
// in at the right edge all place their boxes so.
Value PromptLeftInside(const Value& left, const Value& width);

// The remote-control row's text of the inventory panel ends in the pod's fuel capacity, " (70%)",
// while that is below full.
void AppendRemoteControlFuelSuffix(Value& text);

}  // namespace game
