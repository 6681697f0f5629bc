// Registration of the builtins of open files (group "File..").
#pragma once

// Clears the file slots and adds the binary, text and older single-file builtins in order.
void RegisterFileBuiltins();
