// Builtins of services that only other platforms have, registered within the platform group.
#pragma once

// The live-tile builtins.
void RegisterPhoneTileBuiltins();
// The console stores' builtins, which all answer -1.
void RegisterConsolePlatformBuiltins();
