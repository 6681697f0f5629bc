// Registration of the file-system and process builtins (group "File..").
#pragma once

// Adds the builtins for whole files, folders, the search, file names, programs, parameters
// and the environment, in order.
void RegisterFileSystemBuiltins();

// The program's parameter list, kept by the command-line parser, which plugs itself in here
// (none plugged: no parameters).
using ParameterCountFn = int (*)();
using ParameterAtFn = const char* (*)(int index);
void FileSystem_SetParameterSource(ParameterCountFn count, ParameterAtFn at);
