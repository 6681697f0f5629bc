// The global table of script objects, by which the collector finds every live object.
#pragma once
#include <cstdint>

class LMObjectBase;

// Stores the object in the first free entry from the search hint on (growing the table by half
// when full); its index, or -1 when none was found.
int32_t ObjectTable_Add(LMObjectBase* object);
// Clears the object's entry and its table index.
void ObjectTable_Remove(LMObjectBase* object);
// Entry `index`, or null.
LMObjectBase* ObjectTable_At(int32_t index);
int32_t ObjectTable_Capacity();
int32_t ObjectTable_Registered();
// The runner's heap blocks the table holds for the process (its entries, once any is added).
int64_t ObjectTable_HeldBlocks();
