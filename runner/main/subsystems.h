// The runner's subsystems in the order they start; they shut down in the reverse order.
#pragma once

struct RunnerSubsystem {
  const char* name;
  void (*init)();      // null: nothing to start
  void (*shutdown)();  // null: nothing to stop
};

// The list, ended by an entry with a null name.
extern const RunnerSubsystem g_RunnerSubsystems[];

// Starts every subsystem, first to last.
void Subsystems_InitAll();
// Stops every subsystem, last to first.
void Subsystems_ShutdownAll();
