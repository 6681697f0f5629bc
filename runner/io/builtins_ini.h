// Registration of the ini builtins (group "File..").
#pragma once

// Adds the ini builtins in order.
void RegisterIniBuiltins();
