// For each event type and subtype, the objects (ascending index) that have a handler of their
// own or inherited: the step passes walk only these objects' instances.
#pragma once
#include <cstdint>
#include <vector>

// The object indexes listed for (type, subtype); empty for types and subtypes without a list
// (collision, type 11, draw subtypes above 0, subtypes above the type's range).
const std::vector<int32_t>& EventList_Get(int type, int subtype);
// Rebuilds every list (game start, and whenever an object's handlers or parent change).
void Object_RebuildEventLists();
// Empties every list (end of the game).
void EventList_Clear();
