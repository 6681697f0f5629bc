// From initialised modules to the first room: find and load the game data, read options.ini
// and the debug information beside it, open the window and the graphics device, prepare every
// resource and enter the first room. Every stage writes one line to the main log.
// PrepareGame: a second copy on a save folder whose .running.lock another holds ends there with
// code 3, writing nothing; the save folder and its lock are made the player's alone, and a lock
// held by a process of another account is told as such.
#pragma once
#include <cstdint>
#include <string>

struct CompiledGameLink;
class CIniFile;

// The record a program that carries its game hands the runner (null: read a data file).
void Runner_SetProgramLink(CompiledGameLink* link);
CompiledGameLink* Runner_ProgramLink();

// The stages, in order; stops early when the graphics device cannot be made.
void Runner_Startup();
// Finds and loads the game data; without any, "Unable to find game!!: %s" and exit code 1.
bool RunnerLoadGame();
// The "DEFAULT" and "Windows" keys of options.ini.
void Options_ReadDefaultSection(const CIniFile* ini);
// The section "Windows": textures made on demand, the vertex-buffer method (unless -novb or
// -multivb), alternate sync (unless -manualvsync) and the sleep margin (unless -sleepmargin,
// never below 0).
void Options_ReadWindowsSection(const CIniFile* ini);
// Asks the user for a game-data file; "" when cancelled or when no dialog can be shown.
std::string RunnerLoadGame_AskForGameFile();
// The graphics device and the resources' textures; false when no device can be made.
bool InitGraphics_Start();
// Seeds the random generator, loads every chunk, prepares the resources and starts the run.
bool PrepareGame();
bool PrepareGame_Steps();
// Sets the run flag (starting the game when it was clear) and enters the main loop.
void Run_Start();
// Resets the run state, rebuilds the event lists and enters the first room.
void StartGame();
void Run_EnterMainLoop();
// Frees the container read from a file and what the load kept.
void GameData_Free();
// The container in use and its size (null before a load).
uint8_t* Runner_Container();
uint32_t Runner_ContainerSize();
