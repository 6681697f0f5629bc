// Generated C++ of the game, split so that a change to one table or one folder's scripts rebuilds
// only the game files that use it: resource indexes, one header per slot table, the builtin
// wrappers, one header per game folder with its pieces' declarations and script wrappers, and the
// slot lists and script table in one source file.
// code.txt names each piece's folder; each file is rewritten only when its text changes.
#pragma once
#include <string>
#include <vector>

#include "tools/packgame/manifest.h"

namespace packgame {

// The files WriteGeneratedCode writes for this manifest, by name within its output folder:
// resources.h, globals.h, instance_variables.h, builtin_variables.h, builtins.h, one
// <folder>_scripts.h per game folder that code.txt names (in first-use order) and game_tables.cpp.
std::vector<std::string> GeneratedCodeFiles(const manifest::Manifest& m);

// Writes the generated files into `folder`, each only when its text changed (so an unchanged
// table leaves its header's modification time, and the files that include it, alone), and
// removes <folder>_scripts.h headers of folders the manifest no longer names, so no game file
// compiles against a stale one. False with a message on a write failure.
bool WriteGeneratedCode(const manifest::Manifest& m, const std::string& folder, std::string* error);

}  // namespace packgame
