// Registration of the JSON, CSV, zip and HTTP builtins (in the "File.." group).
#pragma once

void RegisterJsonHttpBuiltins();
