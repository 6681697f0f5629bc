// Every test program and tool of the test build runs in a home of its own: HOME and the XDG data,
// config, cache and state folders (so the save area, which lives under the data folder) point into
// a temporary folder made at its start and removed at its end, and the programs it starts inherit
// them. So no test writes into the player's real save folder.
//
// The guard, after every test: HOME and the data folder still point into the private home, the
// data folder the runner finds (Fs_UserDataFolder) is the private one, and the save area the
// runner last set up is not in the real data folder (the one the program was started with, where
// the player's saves are); a test after which any of these points elsewhere fails, and the
// environment is pointed back for the tests after it. The real folder itself is not listed:
// other programs (the player's own game, another checkout's tests) write there while the tests
// run, and no listing could tell their writes from a test's.
#pragma once
#include <string>

// Makes the private home and points the environment at it; removes it when the process that made
// it exits (a forked child that exits does not). Safe to call once per process.
void PrivateHome_Install();
// The private home ("" before PrivateHome_Install), and the real data folder the program was
// started with ("" when it names none).
const std::string& PrivateHome_Folder();
const std::string& PrivateHome_RealDataFolder();
// What points outside the private home and the temporary folders now; "" when nothing does.
// Points HOME and the data folder back at the private home.
std::string PrivateHome_Check();
// Installs the check after every test of a gtest program (PrivateHome_Install first).
void PrivateHome_InstallTestCheck();
