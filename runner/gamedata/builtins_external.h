// Registration of the external_* builtins (group "Misc.."); none while Steam is enabled.
#pragma once

void RegisterExternalBuiltins(bool steamEnabled);
