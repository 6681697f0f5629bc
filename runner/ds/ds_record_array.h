// The record block a list, stack or queue keeps its values in, with the container's own marks of
// where its live records lie (a count; a tail and a head). Copying one container onto another and
// swapping two are the same for all three: the block and the marks go together.
#pragma once
#include <cstdint>
#include <utility>

#include "ds/ds_record.h"
#include "value/script_value.h"

// Marks of a container whose records [0, count) are live.
struct DSCountMarks {
  int32_t count_ = 0;
};
// Marks of a queue: records [head, tail) are live.
struct DSQueueMarks {
  int32_t tail_ = 0;
  int32_t head_ = 0;
};

template <typename Self, typename Marks>
class DSRecordArray : protected Marks {
 public:
  int32_t Capacity() const { return capacity_; }
  ScriptValue* Items() { return items_; }
  const ScriptValue* Items() const { return items_; }

  // Takes the other's marks, capacity and every record (nested marks included); null clears, as
  // the container's Clear does. Copying onto itself does nothing.
  void CopyFrom(const Self* other);
  // Exchanges contents with another container of the kind (the text reader's fresh one).
  void Swap(Self* other);

 protected:
  DSRecordArray() = default;
  ~DSRecordArray() = default;

  int32_t capacity_ = 0;
  ScriptValue* items_ = nullptr;
  int32_t allocated_ = 0;  // records in the block (capacity counts the ones in use)
};

// Each container's own file instantiates these once (its header declares that it does): the many
// files that only include a container's header make no copy of their own.
template <typename Self, typename Marks>
void DSRecordArray<Self, Marks>::CopyFrom(const Self* other) {
  if (other == static_cast<const Self*>(this)) return;
  if (other == nullptr) {
    static_cast<Self*>(this)->Clear();
    return;
  }
  DSRecords_CopyBlock(&items_, &allocated_, &capacity_, other->items_, other->capacity_);
  static_cast<Marks&>(*this) = static_cast<const Marks&>(*other);
}

template <typename Self, typename Marks>
void DSRecordArray<Self, Marks>::Swap(Self* other) {
  std::swap(static_cast<Marks&>(*this), static_cast<Marks&>(*other));
  std::swap(capacity_, other->capacity_);
  std::swap(items_, other->items_);
  std::swap(allocated_, other->allocated_);
}
