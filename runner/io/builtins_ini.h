// Registration of the ini builtins (group "File..").
#pragma once

// Adds the ini builtins in order.
void RegisterIniBuiltins();
// Writes (when modified) and closes the open document, if any (shutdown, tests).
void Ini_CloseOpenDocument();
