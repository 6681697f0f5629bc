// Script builtins: queries on the script table and running a script by index.
#pragma once

void RegisterScriptBuiltins();
