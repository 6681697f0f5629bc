// The script face of sync groups: create, add, start, pause, resume, stop, position, debug view,
// destroy.
#pragma once

void RegisterSyncGroupBuiltins();
