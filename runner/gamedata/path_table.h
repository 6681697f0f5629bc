// The table of path resources: the PATH chunk and paths made at run time.
#pragma once
#include <cstdint>
#include "gamedata/container_view.h"
#include "gamedata/game_path.h"

bool PATH_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
int PathTable_Count();
CGamePath* PathTable_Get(int index);
bool PathTable_Exists(int index);
const char* PathTable_GetName(int index);
int PathTable_FindByName(const char* name);
// A new empty path named "__newpath<index>"; its index.
int PathTable_Add();
// A copy of path `index` at the end; -1 when it is not a path.
int PathTable_Duplicate(int index);
// Path `destination` becomes a copy of `source`; reports assigning a path to itself.
bool PathTable_Assign(int destination, int source);
bool PathTable_Delete(int index);
void Path_FreeAll();
