// Registration of the CSV, zip and HTTP builtins (in the "File.." group).
#pragma once

void RegisterJsonHttpBuiltins();
