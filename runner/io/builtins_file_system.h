// Registration of the file-system and process builtins (group "File..").
#pragma once

// Adds the builtins for whole files, folders, the search, file names, programs, parameters
// and the environment, in order.
void RegisterFileSystemBuiltins();
