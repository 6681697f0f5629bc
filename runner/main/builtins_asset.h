// The two lookups of any resource by name.
#pragma once

void RegisterAssetBuiltins();
