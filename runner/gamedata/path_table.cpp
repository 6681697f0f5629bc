/*
 * Keeps the path resources in one file-local array that the PATH reader fills by index and the
 * PathTable functions extend, copy and empty at run time. Unlike a table built aside and swapped
 * in, the array is reset once the entry list is accepted, so a later failure leaves the paths read
 * up to that point.
 */
#include "gamedata/path_table.h"

#include "gamedata/game_data.h"
#include "gamedata/resource_array.h"
#include "core/run_error.h"

namespace {
CResourceArray<CGamePath> g_Paths;
}

bool PATH_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("PATH: entry list does not fit the chunk");
  g_Paths.Reset(static_cast<int>(count));
  std::vector<PathPoint> points;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i));
    if (entry == 0) continue;
    if (!c.Has(entry, 20)) return GameData_Fail("PATH: entry %u lies outside the container", i);
    const uint8_t* e = c.At(entry);
    const char* name;
    if (!c.String(ReadU32At(e), &name)) return GameData_Fail("PATH: name of path %u outside the container", i);
    int32_t n = ReadI32At(e + 16);
    // The sign is tested first because a negative count would become a huge unsigned one. With n =
    // 3 the points take 36 bytes after the 20-byte header.
    if (n < 0 || !c.Has(uint64_t(entry) + 20, uint64_t(n) * 12))
      return GameData_Fail("PATH: %d points of path %u run past the container", n, i);
    points.resize(n);
    for (int32_t k = 0; k < n; ++k) {
      const uint8_t* p = e + 20 + 12 * k;
      points[k] = {ReadF32At(p), ReadF32At(p + 4), ReadF32At(p + 8)};
    }
    auto path = std::make_unique<CGamePath>();
    path->Load(ReadI32At(e + 4), ReadU32At(e + 8) != 0, ReadI32At(e + 12), points.data(), n);
    g_Paths.Set(static_cast<int>(i), std::move(path), name);
  }
  return true;
}

int PathTable_Count() { return g_Paths.Count(); }
CGamePath* PathTable_Get(int index) { return g_Paths.Get(index); }
bool PathTable_Exists(int index) { return g_Paths.Exists(index); }
const char* PathTable_GetName(int index) { return g_Paths.GetName(index); }
int PathTable_FindByName(const char* name) { return g_Paths.FindByName(name); }
int PathTable_Add() { return g_Paths.Append(std::make_unique<CGamePath>(), "path"); }

// The source is tested before anything is added, so a bad index leaves no stray slot behind.
int PathTable_Duplicate(int index) {
  CGamePath* source = g_Paths.Get(index);
  if (!source) return -1;
  int copy = PathTable_Add();
  g_Paths.Get(copy)->Assign(*g_Paths.Get(index));
  return copy;
}

bool PathTable_Assign(int destination, int source) {
  // An empty or bad source fails silently here, even when both indices are equal; the message is
  // only for an existing path.
  if (!g_Paths.Exists(source) || !g_Paths.InRange(destination)) return false;
  if (destination == source) {
    RunError_Report("ERROR: Can not assign a path to itself!", false);
    return false;
  }
  // An empty slot gets a record but no name, so GetName still gives "<undefined>" and FindByName
  // passes it over.
  if (!g_Paths.Exists(destination)) g_Paths.Replace(destination, std::make_unique<CGamePath>());
  g_Paths.Get(destination)->Assign(*g_Paths.Get(source));
  return true;
}

bool PathTable_Delete(int index) { return g_Paths.Delete(index); }
void Path_FreeAll() { g_Paths.Clear(); }
