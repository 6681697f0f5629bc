// The process: finds the game data and runs it.
#pragma once

// Returns the process exit code.
int Runner_Main(int argc, char** argv);
