// The process: finds the game data and runs it.
#pragma once

struct CompiledGameLink;

// Returns the process exit code.
int Runner_Main(int argc, char** argv);
// A program with a compiled game: `fill` writes the game's link record, which the loader reads
// before any game data; the carried container is read from memory, else the data file is found
// as Runner_Main finds it. Returns the process exit code.
int Runner_MainCompiled(int argc, char** argv, CompiledGameLink* (*fill)(CompiledGameLink*));
