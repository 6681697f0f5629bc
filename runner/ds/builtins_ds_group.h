// The "DS.." builtin group: the data-structure families in their fixed order.
#pragma once

// Registers every data-structure builtin in order.
void InitDSFunctions();

void RegisterDSCommonBuiltins();
void RegisterDSStackBuiltins();
void RegisterDSQueueBuiltins();
void RegisterDSListBuiltins();
void RegisterDSMapBuiltins();
void RegisterDSPriorityBuiltins();
void RegisterDSGridBuiltins();
