/*
 * Builds binary records of allocator calls piece by piece in a scratch area, copies each finished
 * one into a large buffer and appends that buffer to the log file when it fills, on a flush or on
 * close. A record is a four-byte tag, the payload length in four little-endian bytes, then the
 * payload. All state sits in one LogState behind its mutex, and a per-thread flag keeps the log
 * from recording its own work. Nothing is recorded until MemLog_Open has succeeded.
 */
#include "core/memory_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/call_context.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/murmur3.h"

namespace {

constexpr std::size_t kBufferCapacity = 1048576;
constexpr std::size_t kScratchCapacity = 16384;

// Open-addressing name table with displacement (Robin Hood) ordering; lookups compare hashes only.
// Its storage comes from the C heap so that naming never re-enters the allocator it describes.
struct NameEntry {
  // A strdup copy owned by the table; the pointer moves along when entries are displaced or the
  // table grows, and Clear frees it.
  char* text;
  int32_t id;
  uint32_t hash;  // 0: empty
};

// The slot count starts at 8 and doubles, so it stays a power of two, as the index masks need.
// Single names are never removed, so probing needs no markers for deleted slots.
class NameTable {
 public:
  ~NameTable() { Clear(); }

  // Id of the name and whether it was registered just now.
  int32_t Lookup(const char* name, bool* added) {
    *added = false;
    if (entries_.empty()) entries_.assign(8, NameEntry{nullptr, 0, 0});
    uint32_t hash = Hash_Murmur3String(name) & 0x7FFFFFFFu;
    if (hash == 0) hash = 1;  // 0 marks an empty slot
    std::size_t mask = entries_.size() - 1;
    for (std::size_t pos = hash & mask, dist = 0;; pos = (pos + 1) & mask, ++dist) {
      const NameEntry& e = entries_[pos];
      // Insert never leaves an entry closer to its home slot than one it has passed over, so
      // meeting such an entry proves the name is absent.
      if (e.hash == 0 || Distance(e.hash, pos) < dist) break;
      if (e.hash == hash) return e.id;
    }
    // Growing comes before the insertion and keeps free slots in the table, without which the
    // probe loops would not end. With 8 slots the limit is 6.4, so the seventh name doubles the
    // table.
    if (static_cast<double>(count_ + 1) > 0.8 * static_cast<double>(entries_.size())) Grow();
    NameEntry entry{strdup(name), nextId_++, hash};
    Insert(entry);
    ++count_;
    *added = true;
    return entry.id;
  }

  void Clear() {
    for (NameEntry& e : entries_) std::free(e.text);
    entries_.clear();
    count_ = 0;
    nextId_ = 0;
  }

 private:
  // Steps from the entry's home slot to pos, allowing for wrap-around: with 8 slots, home 6 and
  // pos 1, (8 + 1 - 6) & 7 = 3.
  std::size_t Distance(uint32_t hash, std::size_t pos) const {
    std::size_t mask = entries_.size() - 1;
    return (entries_.size() + pos - (hash & mask)) & mask;
  }

  void Insert(NameEntry entry) {
    std::size_t mask = entries_.size() - 1;
    std::size_t dist = 0;
    for (std::size_t pos = entry.hash & mask;; pos = (pos + 1) & mask, ++dist) {
      NameEntry& slot = entries_[pos];
      if (slot.hash == 0) {
        slot = entry;
        return;
      }
      std::size_t slotDist = Distance(slot.hash, pos);
      // The entry farther from home takes the slot; the one it displaces is carried on from here
      // with its own distance.
      if (slotDist < dist) {
        std::swap(slot, entry);
        dist = slotDist;
      }
    }
  }

  void Grow() {
    std::vector<NameEntry> old;
    old.swap(entries_);
    entries_.assign(old.size() * 2, NameEntry{nullptr, 0, 0});
    for (const NameEntry& e : old)
      if (e.hash != 0) Insert(e);
  }

  std::vector<NameEntry> entries_;
  std::size_t count_ = 0;
  int32_t nextId_ = 0;
};

struct LogState {
  // Recursive, so that a thread already holding it can call back into the log without blocking
  // itself.
  std::recursive_mutex mutex;
  bool on = false;
  std::string fileName;
  unsigned char* buffer = nullptr;  // kBufferCapacity bytes
  std::size_t used = 0;
  unsigned char scratch[kScratchCapacity];
  std::size_t scratchUsed = 0;
  NameTable names;
};

LogState& State() {
  static LogState* state = new LogState();  // lives to the very end: allocations happen in static destructors
  return *state;
}

thread_local bool t_Writing = false;  // suppresses logging of what the log itself does
std::atomic<bool> g_On{false};         // read without the lock so that allocation stays cheap when off

// The caller holds the lock. The buffer is emptied even if the file cannot be opened, so that
// EndRecord has room again.
void FlushLocked(LogState& s) {
  if (s.used == 0) return;
  if (FILE* f = std::fopen(s.fileName.c_str(), "ab")) {
    std::fwrite(s.buffer, 1, s.used, f);
    std::fclose(f);
  }
  s.used = 0;
}

// A piece that does not fit is left out whole; the pieces already in the scratch area stay.
void Piece(LogState& s, const void* bytes, std::size_t n) {
  if (s.scratchUsed + n > kScratchCapacity) {
    MainLog("block too big (> 16384 bytes)\n");
    return;
  }
  std::memcpy(s.scratch + s.scratchUsed, bytes, n);
  s.scratchUsed += n;
}

void PieceU32(LogState& s, uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  Piece(s, b, 4);
}

// Addresses take two words, the high half first (0 on a 32-bit process).
void PieceAddress(LogState& s, const void* address) {
  auto a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
  PieceU32(s, static_cast<uint32_t>(a >> 32));
  PieceU32(s, static_cast<uint32_t>(a));
}

// Low half first, the reverse of PieceAddress: a size of 5 is written as the words 5, 0.
void PieceSize(LogState& s, std::size_t size) {
  auto v = static_cast<uint64_t>(size);
  PieceU32(s, static_cast<uint32_t>(v));
  PieceU32(s, static_cast<uint32_t>(v >> 32));
}

void BeginRecord(LogState& s) { s.scratchUsed = 0; }

void EndRecord(LogState& s, const char* tag) {
  std::size_t total = 8 + s.scratchUsed;
  // Flushing before the copy keeps each record whole within one buffer. A FREE record takes 8 + 8
  // = 16 bytes, an ALLC record 8 + 24 = 32.
  if (s.used + total > kBufferCapacity) FlushLocked(s);
  if (total > kBufferCapacity) return;
  std::memcpy(s.buffer + s.used, tag, 4);
  unsigned char len[4] = {static_cast<unsigned char>(s.scratchUsed), static_cast<unsigned char>(s.scratchUsed >> 8),
                          static_cast<unsigned char>(s.scratchUsed >> 16),
                          static_cast<unsigned char>(s.scratchUsed >> 24)};
  std::memcpy(s.buffer + s.used + 4, len, 4);
  std::memcpy(s.buffer + s.used + 8, s.scratch, s.scratchUsed);
  s.used += total;
}

// A new name overwrites the scratch area with its own record, so callers must get their ids before
// they call BeginRecord.
int32_t NameIdLocked(LogState& s, const char* name) {
  if (name == nullptr) return -1;
  bool added;
  int32_t id = s.names.Lookup(name, &added);
  if (added) {
    // A name's record precedes the first record that uses its id.
    BeginRecord(s);
    Piece(s, name, std::strlen(name));
    EndRecord(s, "NAME");
  }
  return id;
}

// A running builtin takes precedence over the context label. No context gives -1, which the
// records hold as 0xFFFFFFFF.
int32_t ContextIdLocked(LogState& s) {
  if (!CallContext_LabelsOn()) return -1;
  if (const char* name = CallContext_BuiltinName()) return NameIdLocked(s, name);
  return NameIdLocked(s, CallContext_Top());
}

// Runs `write` with the lock held and the re-entrancy flag set, when logging is on.
template <typename F>
void WithLog(F write) {
  // The relaxed read is only a quick way out; s.on, read again under the lock, decides.
  if (t_Writing || !g_On.load(std::memory_order_relaxed)) return;
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.mutex);
  if (!s.on) return;
  t_Writing = true;
  write(s);
  t_Writing = false;
}

}  // namespace

bool MemLog_Open(const char* fileName) {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.mutex);
  // What is buffered belongs to the old file, so it is written out before fileName changes.
  if (s.on) FlushLocked(s);
  s.on = false;
  g_On = false;
  if (fileName == nullptr || *fileName == '\0') return false;
  std::string name(fileName, strnlen(fileName, 2047));
  // Creates or empties the file once; later flushes append to it.
  FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) return false;
  std::fclose(f);
  if (s.buffer == nullptr) s.buffer = static_cast<unsigned char*>(std::malloc(kBufferCapacity));
  if (s.buffer == nullptr) return false;
  s.fileName = name;
  s.used = 0;
  s.on = true;
  g_On = true;
  return true;
}

bool MemLog_IsOn() {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.mutex);
  return s.on;
}

void MemLog_Alloc(const void* address, std::size_t size) {
  WithLog([&](LogState& s) {
    int32_t context = ContextIdLocked(s);
    BeginRecord(s);
    PieceAddress(s, address);
    PieceSize(s, size);
    PieceU32(s, static_cast<uint32_t>(context));
    PieceU32(s, 0);  // no bytecode frames: the game's code is compiled
    EndRecord(s, "ALLC");
  });
}

void MemLog_Realloc(const void* newAddress, const void* oldAddress, std::size_t size) {
  WithLog([&](LogState& s) {
    int32_t context = ContextIdLocked(s);
    BeginRecord(s);
    PieceAddress(s, newAddress);
    PieceAddress(s, oldAddress);
    PieceSize(s, size);
    PieceU32(s, static_cast<uint32_t>(context));
    PieceU32(s, 0);
    EndRecord(s, "REAL");
  });
}

// MemoryManager_Free calls this under its own lock before giving the block back, so the FREE
// record comes ahead of the ALLC of a later owner of the address.
void MemLog_Free(const void* address) {
  WithLog([&](LogState& s) {
    BeginRecord(s);
    PieceAddress(s, address);
    EndRecord(s, "FREE");
  });
}

void MemLog_Event(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  if (n < 0) return;
  // Measured from the text because vsnprintf returns the uncut length: for a 600-character event n
  // is 600, but text holds 511.
  std::size_t length = std::strlen(text);
  WithLog([&](LogState& s) {
    BeginRecord(s);
    Piece(s, text, length);
    EndRecord(s, "EVNT");
  });
}

// Goes around WithLog, so it sets the flag itself and then restores the earlier value, in case
// this thread was already writing. Also gives -1 while logging is off.
int32_t MemLog_NameId(const char* name) {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.mutex);
  bool wasWriting = t_Writing;
  t_Writing = true;
  int32_t id = s.on ? NameIdLocked(s, name) : -1;
  t_Writing = wasWriting;
  return id;
}

void MemLog_Flush() {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.mutex);
  if (s.on) FlushLocked(s);
}

void MemLog_Close() {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.mutex);
  if (s.on) FlushLocked(s);
  s.on = false;
  g_On = false;
  // Ids start at 0 again, and names get fresh NAME records in the next log.
  s.names.Clear();
}
