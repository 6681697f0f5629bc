// The one place that installs the hooks through which lower layers reach higher ones.
#pragma once

// Hooks every program of the runner needs, whether or not it runs a game: script and object
// names, result maps, named-variable lists, the files flushed before a fatal exit, surfaces
// freed on a device reset. Safe to call again.
void Runner_InstallHooks();
// Hooks of a running game: how run-time errors end the game and clear input, the message
// pump, the asynchronous event pass and the room as the drawing's source.
void Runner_InstallRunHooks();
