// The process: runs the game data (or the game the program carries) once, or again for each
// queued game change, and returns the exit code.
#pragma once

struct CompiledGameLink;

// The runner program: game data from -game or data.win beside the program.
int Runner_Main(int argc, char** argv);
// A program that carries its game: the link record it filled (container, variable counts,
// slot lists, script table, call-stack cell). The record must outlive the call.
int Runner_MainWithLink(int argc, char** argv, CompiledGameLink* link);
// The same, with the record allocated by the runner and written by `fill` (the compiled game's
// CompiledGame_FillLink) before anything is loaded.
int Runner_MainCompiled(int argc, char** argv, CompiledGameLink* (*fill)(CompiledGameLink*));

// The pieces of one run, for hosts that drive the frames themselves. BeginRun parses
// g_Runner.commandLine, initialises the modules and starts the game; true when frames should
// run. RunFrame runs one frame and pumps messages; false once the run flag is clear. EndRun
// ends the game, shuts everything down and decides on a relaunch (g_Runner.relaunch).
bool Runner_BeginRun();
bool Runner_RunFrame();
void Runner_EndRun();

// The initialisation list that runs before every start of a game; true.
bool Runner_InitModules();
// What runs once the frame loop has stopped (before the shutdown).
void Runner_EndRunHooks();
// The shutdown list: frees every table, instance, room, texture and the window.
void Runner_Shutdown();
// The sleep margin on this platform when neither -sleepmargin nor options.ini set one.
constexpr int RUNNER_DEFAULT_SLEEP_MARGIN_MS = 1;
