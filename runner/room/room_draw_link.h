// The current room as the room drawing reads it: settings, views, backgrounds, the active
// instances deepest first and their draw events.
#pragma once

// Installs the current room as the drawing's source.
void RoomDrawLink_Install();
