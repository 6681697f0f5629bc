// The running test again, in a new process of this program with nothing an earlier test left.
// A fork alone copies the whole process with only its calling thread: the locks the other threads
// held (the software GL renderer's, the audio engine's, the allocator's) stay held in the copy with
// no thread left to free them, so a child that draws or allocates after a test of the same program
// started those threads waits forever. The new process runs this program from its start, filtered
// to the one test, which finds its argument and does the child's part.
#pragma once
#include <sys/types.h>

#include <string>

// In the parent: starts the copy for the running test, handing it the text; its standard output is
// discarded (it prints the test framework's lines), its standard error kept; the pid, or -1.
pid_t StartTestInFreshProcess(const std::string& argument);
// The same, the copy run from a program folder of its own made at `programFolder` (which must not
// exist yet): this program and the data files shipped beside it linked there, none of the other
// programs. A game the copy starts on its own link has that folder as its program's: what the game
// reads beside its program, and what the test puts there, lie in it, not in the build's folder
// that every test run shares.
pid_t StartTestInFreshProcessInItsOwnFolder(const std::string& argument, const std::string& programFolder);
// The program's folder as it is shipped, linked (copied where a link cannot be made) into `to`,
// its sub-folders made anew: the data files and the one program named, none of the other programs
// beside them. False when a file could not be put there.
bool LinkShippedFolder(const std::string& from, const std::string& to, const std::string& program);
// The exit code by which a copy tells that its test cannot be done here (no window, no device).
constexpr int kFreshProcessCannotRunHere = 3;
// In the parent: starts the copy for the running test and waits for its end; its exit code. A copy
// that could not be started, or that ended by a signal, is a failure of the running test, told
// here, and gives -1.
int RunTestInFreshProcess(const std::string& argument);
// In the copy started for the running test: the text it was handed; null anywhere else.
const char* FreshProcessArgument();
