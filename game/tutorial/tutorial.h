// The opening tutorial: its controller's queries and step moves, the hand-built first ship, the
// prompts drawn over the game and the director that runs one step block a frame. The blocks live
// in one file per stretch of the tutorial; the director's step event picks the block by `State`.
// Each script is compiled game code, called through its generated wrapper (tutorial_scripts.h).
#pragma once
#include "game/generated/tutorial_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/script.h"
#include "game/script/value.h"

namespace game {

// The step blocks, each run on the controller as self while `State` holds its number. Each answers
// whether it ran a block for that step.
bool TutorialFirstSteps(int step);        // 1 to 7: the burst window, the pod, docking, walking, pausing
bool TutorialAboardFirstShip(int step);   // 8 to 25: inventory, guards, alarms, the bridge, leaving
bool TutorialWayHome(int step);           // 26 to 37: the galaxy zoom home and the character select
bool TutorialPracticeAndEnd(int step);    // 38 to 41: the practice lessons and the end

// What the step blocks share: a tip of the frame's list, with or without a control.
void Tip(const Value& text, const Value& x);
void Tip(const Value& text, const Value& x, const Value& control);
// A control number held by the controls controller.
Value ControlNumber(InstanceSlot control);
// Whether the menu is in its inventory mode: in this game the inventory screen is the pause.
bool TutorialPaused();
// The text itself when it is a text, the empty text otherwise.
Value TextOrEmpty(const Value& v);
// One key prompt under a dialogue box: a line moves on for each press of the control after `wait`
// seconds of the step, restarting the box's typewriter reveal.
void AdvanceDialogueOnPress(const Value& wait, bool alsoInventory);

}  // namespace game
