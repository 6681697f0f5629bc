/*
 * Reads timelines from the TMLN chunk into one file-wide table, which the free functions search,
 * extend and shrink by index. A timeline owns a list of moments, and a moment carries either an
 * event loaded from the chunk or the index of a script added later. The searches by time rely on
 * ascending times: adding a moment keeps that order, while loading takes the chunk's order as it
 * stands. Compiling walks the moments already present, so it has to follow loading.
 */
#include "room/time_line.h"

#include "gamedata/game_data.h"
#include "gamedata/resource_array.h"
#include "core/run_error.h"
#include "gamedata/named_entries.h"

namespace {
CResourceArray<CTimeLine> g_TimeLines;
}

bool CTimeLine::LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t index) {
  Clear();
  uint32_t count;
  if (!c.U32(uint64_t(entry) + 4, &count)) return GameData_Fail("TMLN: entry %u lies outside the container", index);
  // Moments are 8-byte records, so 3 of them need 24 bytes after the 8-byte head. The product is
  // 64-bit because a count of 0x20000000 times 8 would wrap to 0 in 32 bits, and the check must
  // pass before the count sizes the vector.
  if (!c.Has(uint64_t(entry) + 8, uint64_t(count) * 8))
    return GameData_Fail("TMLN: %u moments of timeline %u run past the container", count, index);
  moments_.resize(count);
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* m = c.At(uint64_t(entry) + 8 + 8 * uint64_t(k));
    moments_[k].time = ReadI32At(m);
    moments_[k].event = std::make_unique<CEvent>();
    if (!moments_[k].event->LoadFromChunk(c, ReadU32At(m + 4), "TMLN")) return false;
  }
  return true;
}

CEvent* CTimeLine::GetMomentEvent(int32_t index) const {
  return index >= 0 && index < GetMomentCount() ? moments_[index].event.get() : nullptr;
}

int32_t CTimeLine::GetMomentScript(int32_t index) const {
  return index >= 0 && index < GetMomentCount() ? moments_[index].script : -1;
}

int32_t CTimeLine::GetMomentTime(int32_t index) const {
  return index >= 0 && index < GetMomentCount() ? moments_[index].time : 0;
}

int32_t CTimeLine::FindMoment(int32_t time) const {
  for (int32_t i = 0; i < GetMomentCount(); ++i)
    if (moments_[i].time == time) return i;
  return -1;
}

// For times 0, 10, 20, a t of 10 gives 1 and 20.5 gives 3, one past the end.
int32_t CTimeLine::FirstMomentFrom(double t) const {
  for (int32_t i = 0; i < GetMomentCount(); ++i)
    if (moments_[i].time >= t) return i;
  return GetMomentCount();
}

int32_t CTimeLine::LastMomentUpTo(double t) const {
  for (int32_t i = GetMomentCount() - 1; i >= 0; --i)
    if (moments_[i].time <= t) return i;
  return -1;
}

void CTimeLine::AddMomentScript(int32_t time, int32_t script) {
  if (FindMoment(time) >= 0) return;
  int32_t at = 0;
  while (at < GetMomentCount() && moments_[at].time < time) ++at;
  TimeLineMoment m;
  m.time = time;
  m.script = script;
  // The moment owns its event through a unique_ptr, so it can only be moved in.
  moments_.insert(moments_.begin() + at, std::move(m));
}

void CTimeLine::DeleteMoment(int32_t time) {
  int32_t i = FindMoment(time);
  if (i >= 0) moments_.erase(moments_.begin() + i);
}

bool CTimeLine::Compile() {
  for (TimeLineMoment& m : moments_) {
    // Set before the event compiles, so code reading g_CurrentEvent meanwhile sees this moment's
    // time as the subtype. The values are not restored afterwards.
    g_CurrentEvent.type = 100000;
    g_CurrentEvent.subtype = m.time;
    if (m.event && !m.event->Compile()) return false;
  }
  return true;
}

bool TMLN_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("TMLN: entry list does not fit the chunk");
  g_TimeLines.Reset(static_cast<int>(count));
  return GameData_ForEachNamedEntry(c, payload, count, "TMLN", "timeline",
                                    [&](uint32_t i, uint32_t entry, const char* name) {
                                      auto t = std::make_unique<CTimeLine>();
                                      // A timeline that fails to load is destroyed with t and
                                      // never enters the table.
                                      if (!t->LoadFromChunk(c, entry, i)) return false;
                                      g_TimeLines.Set(static_cast<int>(i), std::move(t), name);
                                      return true;
                                    });
}

int TimeLine_Count() { return g_TimeLines.Count(); }
CTimeLine* TimeLine_Get(int index) { return g_TimeLines.Get(index); }
bool TimeLine_Exists(int index) { return g_TimeLines.Exists(index); }
const char* TimeLine_GetName(int index) { return g_TimeLines.GetName(index); }
int TimeLine_Find(const char* name) { return g_TimeLines.FindByName(name); }
int TimeLine_Add() { return g_TimeLines.Append(std::make_unique<CTimeLine>(), "timeline"); }
bool TimeLine_Delete(int index) { return g_TimeLines.DeleteAndShift(index); }
void TimeLine_InitTable() { g_TimeLines.Clear(); }
