// A timeline resource: moments sorted by step, each running an event or a script.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "gamedata/container_view.h"
#include "room/event.h"

struct TimeLineMoment {
  int32_t time = 0;
  std::unique_ptr<CEvent> event;  // the moment's handler, or null when it runs a script
  int32_t script = -1;            // script index of a moment added by script, else -1
};

class CTimeLine {
 public:
  virtual ~CTimeLine() = default;
  // Reads {name, moment count, moments of {time, event entry offset}}.
  bool LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t index);
  void Clear() { moments_.clear(); }
  int32_t GetMomentCount() const { return static_cast<int32_t>(moments_.size()); }
  // The moment's event, null outside 0..count-1 or for a script moment.
  CEvent* GetMomentEvent(int32_t index) const;
  // The moment's script, -1 outside 0..count-1 or for an event moment.
  int32_t GetMomentScript(int32_t index) const;
  // The time, 0 outside 0..count-1.
  int32_t GetMomentTime(int32_t index) const;
  int32_t FindMoment(int32_t time) const;
  // First moment whose time >= t; the count when none.
  int32_t FirstMomentFrom(double t) const;
  // Last moment whose time <= t; -1 when none.
  int32_t LastMomentUpTo(double t) const;
  // Inserts a script moment keeping the times ascending; nothing when the time exists.
  void AddMomentScript(int32_t time, int32_t script);
  void DeleteMoment(int32_t time);
  bool Compile();

 private:
  std::vector<TimeLineMoment> moments_;
};

bool TMLN_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
int TimeLine_Count();
CTimeLine* TimeLine_Get(int index);
bool TimeLine_Exists(int index);
const char* TimeLine_GetName(int index);
int TimeLine_Find(const char* name);
// A new empty timeline "__newtimeline<index>"; its index.
int TimeLine_Add();
// Destroys timeline `index` and moves the later ones down; the last slot becomes empty.
bool TimeLine_Delete(int index);
void TimeLine_InitTable();
