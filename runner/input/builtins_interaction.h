// Script builtins of the "Interaction.." group that talk to the player: splash settings, message,
// question and text boxes, logins, file names, the high-score table; and the clipboard and the
// program's priority of the "Misc.." group.
#pragma once

void InitInteractionFunctions();
void RegisterClipboardBuiltins();
