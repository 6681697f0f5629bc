// Leaderboards by name: each name's handle is found once and kept; uploads and downloads for a
// name wait in a queue until it is known. A download is a pending asynchronous request whose
// receive buffer holds the entries; its completion turns them into one JSON text.
#include <cstring>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "code/arg_getters.h"
#include "core/base64.h"
#include "core/console.h"
#include "ds/ds_calls.h"
#include "io/async_event.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "main/store_layer.h"
#include "main/store_values.h"
#include "value/script_value.h"

namespace {

// Layout of the receive buffer: board id at 0, name at 8, entry count at 136, 100 entry records of
// 32 bytes from 144, then 100 detail blocks of 260 bytes from 3344. So 144 + 3200 = 3344 and 3344
// + 26000 = 29344; changing one limit means recomputing the offsets and the size.
constexpr int kReceiveSize = 29344;
constexpr int kEntriesAt = 144;
constexpr int kDetailsAt = 3344;
constexpr int kMaxEntries = 100;
constexpr int kMaxDetails = 64;
constexpr std::size_t kNameBytes = 128;


// One known name. While found is false a find is under way and handle means nothing;
// createRequested records that a creating find has been sent, so that it is not sent twice.
struct BoardSlot {
  uint64_t handle = 0;
  std::string name;
  bool found = false;
  bool createRequested = false;
};

// The receive size handed to the base is also the mark by which RequestById tells these requests
// from others on the list.
struct DownloadRequest : HTTP_REQ_CONTEXT {
  DownloadRequest(AsyncCompletion completion) : HTTP_REQ_CONTEXT(nullptr, kReceiveSize, completion, nullptr, nullptr, true) {}
  // 0 while unanswered, 1 once entries are in the buffer, -1 on failure. BuildDownloadEvent tests
  // just for a negative value.
  int32_t status = 0;
};

// Either an upload (score, method, details, uploadId) or a download (download, kind, start, end),
// told apart by the upload flag. The download pointer is borrowed: erasing a queue entry does not
// free the request.
struct QueuedBoardRequest {
  std::string name;
  bool upload = false;
  int32_t score = 0, method = 1, uploadId = 0;
  std::vector<int32_t> details;
  DownloadRequest* download = nullptr;
  int32_t kind = 0, start = 0, end = 0;
};

std::vector<BoardSlot> g_Slots;
std::list<QueuedBoardRequest> g_Queue;  // newest first
// Not reset by Store_Leaderboards_Init, so upload ids do not repeat when the service is restarted
// within a run.
int32_t g_NextUploadId = 1;

// Names are cut both when stored and when looked up, so two names that share their first 128 bytes
// share one slot. The service itself is asked with the uncut name.
std::string Cut(const std::string& name) { return name.substr(0, kNameBytes); }

// The pointer holds until g_Slots next changes: an append may move the whole array, and a failed
// find overwrites a slot with the last one.
BoardSlot* FindSlot(const std::string& name) {
  for (BoardSlot& s : g_Slots)
    if (s.name == Cut(name)) return &s;
  return nullptr;
}

void AppendSlot(const std::string& name, bool createRequested) {
  // Grows in steps of 64, so the 65th name takes the capacity from 64 to 128.
  if (g_Slots.size() == g_Slots.capacity()) g_Slots.reserve(g_Slots.capacity() + 64);
  g_Slots.push_back({0, Cut(name), false, createRequested});
}

void FindAnswered(const std::string& name, bool create, int32_t sort, int32_t display, const store::Event& e);

void SendFind(const std::string& name, bool create, int32_t sort, int32_t display) {
  const store::CallId call = create ? StoreLive()->FindOrCreateLeaderboard(name, sort, display) : StoreLive()->FindLeaderboard(name);
  // Everything is captured by value, since the answer arrives in a later Steam_Update, and
  // FindAnswered needs the same arguments to repeat the find.
  Store_Bind(call, [name, create, sort, display](const store::Event& e) { FindAnswered(name, create, sort, display, e); });
}

// The handle of a found leaderboard, or 0 when a find is (now) under way.
uint64_t Find(const std::string& name) {
  // A slot that exists but is not found yet yields 0 without a second find; the pending one will
  // release the queue.
  if (BoardSlot* s = FindSlot(name)) return s->found ? s->handle : 0;
  AppendSlot(name, false);
  SendFind(name, false, 0, 0);
  return 0;
}

// A slot made by a plain find does not hold back a creating one: the creating find still goes out
// once, and further calls return 0 until an answer comes.
uint64_t FindOrCreate(const std::string& name, int32_t sort, int32_t display) {
  if (BoardSlot* s = FindSlot(name)) {
    if (s->found) return s->handle;
    if (s->createRequested) return 0;
    s->createRequested = true;
  } else {
    AppendSlot(name, true);
  }
  SendFind(name, true, sort, display);
  return 0;
}

void BindUpload(uint64_t handle, int32_t method, int32_t score, const std::vector<int32_t>& details, int32_t uploadId);
void BindDownload(uint64_t handle, DownloadRequest* request, int32_t kind, int32_t start, int32_t end);

void Bind(uint64_t handle, const QueuedBoardRequest& q) {
  if (q.upload) BindUpload(handle, q.method, q.score, q.details, q.uploadId);
  else BindDownload(handle, q.download, q.kind, q.start, q.end);
}

void SendQueued() {
  // Walks the whole queue, not just the entries of the name that was found last. It runs from the
  // front, so of two requests queued as A then B, B is sent first.
  for (auto it = g_Queue.begin(); it != g_Queue.end();) {
    BoardSlot* s = FindSlot(it->name);
    if (!s || !s->found) {
      ++it;
      continue;
    }
    const std::string name = StoreLive()->LeaderboardName(s->handle);
    if (it->upload) MainLog("Sending queued LB post: %s, %d \n", name.c_str(), it->score);
    else MainLog("Sending queued LB get: %s, %d, %d, %d, %d \n", name.c_str(), it->download->id, it->kind, it->start, it->end);
    // Sent before the erase, because Bind reads the queue entry through a reference.
    Bind(s->handle, *it);
    it = g_Queue.erase(it);
  }
}

// A request on a board this run has found goes at once; on one not found yet it waits, newest
// first, for the board's find to send it.
void SendOrQueue(const char* name, QueuedBoardRequest& q) {
  // Handle 0 stands for "not known yet", and in that case Find has made sure that a find is under
  // way, whose answer empties the queue.
  if (const uint64_t handle = Find(name)) return Bind(handle, q);
  q.name = Cut(name);
  g_Queue.push_front(q);
}

void DropQueued(const std::string& name) {
  for (auto it = g_Queue.begin(); it != g_Queue.end();) {
    if (it->name != Cut(name)) {
      ++it;
      continue;
    }
    // A download has a request record that must end, so it is finished with status -1 and
    // BuildDownloadEvent reports the failure. An upload has no such record and is just taken out.
    if (!it->upload) {
      it->download->status = -1;
      it->download->state = ASYNC_STATE_FINISHED;
    }
    it = g_Queue.erase(it);
  }
}

void FindAnswered(const std::string& name, bool create, int32_t sort, int32_t display, const store::Event& e) {
  BoardSlot* s = FindSlot(name);
  if (!s) {
    MainLog("ERROR: failed to find entry for leaderboard: %s\n", name.c_str());
    return;
  }
  // An I/O failure says nothing about the board, so the same find is sent again, and the slot and
  // the queued requests stay as they are.
  if (e.ioFailure) {
    MainLog("IO Error finding leaderboard \"%s\" - retrying\n", name.c_str());
    SendFind(name, create, sort, display);
    return;
  }
  if (e.flag) {
    MainLog("found leaderboard: %s\n", name.c_str());
    // Handle and found have to be set before SendQueued, which looks the slot up again and skips
    // names that are not found.
    s->handle = e.id;
    s->found = true;
    SendQueued();
    return;
  }
  MainLog("Failed to find leaderboard \"%s\"\n", name.c_str());
  DropQueued(name);
  *s = g_Slots.back();
  // The last slot has just been copied over the failed one, so dropping the tail removes the name
  // without shifting the rest; lookups go by name, so order does not matter. The next request for
  // the name starts a new find.
  g_Slots.pop_back();
}

void BindUpload(uint64_t handle, int32_t method, int32_t score, const std::vector<int32_t>& details, int32_t uploadId) {
  const store::CallId call =
      StoreLive()->UploadScore(handle, method, score, details.data(), static_cast<int32_t>(details.size()));
  // Just the upload id needs capturing; the board and the score come back in the event.
  Store_Bind(call, [uploadId](const store::Event& e) {
    const std::string name = StoreLive() ? StoreLive()->LeaderboardName(e.id) : std::string();
    bool success = false, updated = false;
    if (e.ioFailure) {
      MainLog("IO Error uploading score %d to \"%s\"\n", e.score, name.c_str());
    } else if (e.result == store::RESULT_OK) {
      success = true;
      // The flag is read on success alone, so a failed upload reports "updated" as 0.
      updated = e.flag;
      MainLog(updated ? "uploaded score %d to lb %s - score was updated\n" : "uploaded score %d to lb %s - score was not updated\n",
              e.score, name.c_str());
    } else {
      MainLog("Failed to upload score %d to \"%s\"\n", e.score, name.c_str());
    }
    // No "id" key here: a script matches the event by "post_id", the number its upload call
    // returned.
    const int32_t map = Store_NewMap(-1, "leaderboard_upload");
    DS_Map_AddString(map, "lb_name", name.c_str());
    DS_Map_AddReal(map, "success", success ? 1 : 0);
    DS_Map_AddReal(map, "updated", updated ? 1 : 0);
    DS_Map_AddReal(map, "post_id", uploadId);
    DS_Map_AddReal(map, "score", e.score);
    Store_PostMap(map);
  });
}

DownloadRequest* RequestById(int32_t id) {
  // The list can hold requests of other types, and the cast is valid for a DownloadRequest alone.
  // Hence the receive size is compared as well as the id: no other kind of request may use 29344
  // bytes together with a completion.
  for (HTTP_REQ_CONTEXT* c = Async_RequestListHead(); c; c = c->next)
    if (c->id == id && c->completion && c->receiveSize == kReceiveSize) return static_cast<DownloadRequest*>(c);
  return nullptr;
}

// Lowest byte first, whatever the host's order: 0x01020304 is stored as 04 03 02 01. The readers
// below go from the highest index down to rebuild the value.
void BoardPutU32(unsigned char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void BoardPutU64(unsigned char* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t BoardGetU32(const unsigned char* at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
uint64_t BoardGetU64(const unsigned char* at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

void BindDownload(uint64_t handle, DownloadRequest* request, int32_t kind, int32_t start, int32_t end) {
  // The id is captured rather than the pointer, because the request may be freed before the answer
  // comes; RequestById then finds nothing and the answer is dropped.
  const int32_t id = request->id;
  Store_Bind(StoreLive()->DownloadEntries(handle, kind, start, end), [id](const store::Event& e) {
    DownloadRequest* record = RequestById(id);
    if (!record) {
      MainLog("ERROR: failed to identify context for leaderboard download result\n");
      return;
    }
    record->state = ASYNC_STATE_FINISHED;
    if (e.ioFailure) {
      record->status = -1;
      MainLog("Download leaderboard scores: IO Failure\n");
      return;
    }
    record->status = 1;
    // The buffer has room for 100 entries, so an answer with 250 keeps the first 100 and the count
    // says 100.
    const int count = static_cast<int>(e.entries.size() < kMaxEntries ? e.entries.size() : kMaxEntries);
    unsigned char* buffer = record->receiveBuffer;
    BoardPutU64(buffer, e.id);
    const std::string name = StoreLive()->LeaderboardName(e.id);
    // The field is zeroed and at most 127 bytes are copied, so a terminating zero remains even for
    // a name that fills it.
    std::memset(buffer + 8, 0, kNameBytes);
    std::memcpy(buffer + 8, name.data(), name.size() < kNameBytes - 1 ? name.size() : kNameBytes - 1);
    BoardPutU32(buffer + 136, static_cast<uint32_t>(count));
    MainLog("got scores for lb:%s %d entries\n", name.c_str(), count);
    for (int i = 0; i < count; ++i) {
      const store::LeaderboardEntry& x = e.entries[static_cast<std::size_t>(i)];
      // Record i starts at 144 + 32 * i, so record 2 is at 208: user at +0, rank at +8, score at
      // +12, detail count at +16, and zeros to the end.
      unsigned char* entry = buffer + kEntriesAt + 32 * i;
      const int details = static_cast<int>(x.details.size() < kMaxDetails ? x.details.size() : kMaxDetails);
      BoardPutU64(entry, x.user);
      BoardPutU32(entry + 8, static_cast<uint32_t>(x.rank));
      BoardPutU32(entry + 12, static_cast<uint32_t>(x.score));
      // The uncut count goes here and the cut one into the detail block. For 70 details the record
      // says 70 and the block 64; the reader uses this one just to see whether there is data.
      BoardPutU32(entry + 16, static_cast<uint32_t>(x.details.size()));
      BoardPutU32(entry + 20, 0);
      BoardPutU64(entry + 24, 0);
      // A block is 65 words, a count and up to 64 values, at a fixed stride, so entry 1 has its
      // block at 3344 + 260 = 3604 however few details entry 0 has.
      unsigned char* block = buffer + kDetailsAt + 65 * 4 * i;
      BoardPutU32(block, static_cast<uint32_t>(details));
      for (int k = 0; k < details; ++k) BoardPutU32(block + 4 + 4 * k, static_cast<uint32_t>(x.details[static_cast<std::size_t>(k)]));
    }
  });
}

// Puts a backslash before quotes and backslashes so that a persona name cannot end its JSON string
// early: a"b becomes a\"b.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The completion of a download: reads back the layout that BindDownload wrote, stores the new
// map's id in mapId and returns the event number.
int BuildDownloadEvent(HTTP_REQ_CONTEXT* context, void*, int* mapId) {
  auto* record = static_cast<DownloadRequest*>(context);
  if (record->status < 0) {
    const DSMapPair pairs[] = {{"event_type", 0, "leaderboard_download"},
                               {"id", static_cast<double>(record->id), nullptr},
                               {"status", -1, nullptr},
                               {"lb_name", 0, nullptr},
                               {"num_entries", 0, nullptr},
                               {"entries", 0, nullptr}};
    *mapId = DS_Map_CreateFromPairs(6, pairs);
    return 69;
  }
  const unsigned char* buffer = record->receiveBuffer;
  // One byte longer than the stored field, so the text ends in a zero whatever the field holds.
  char name[kNameBytes + 1] = {};
  std::memcpy(name, buffer + 8, kNameBytes);
  const int count = static_cast<int>(BoardGetU32(buffer + 136));
  // The text is sized to what it holds, so long names with full detail data still fit.
  std::string text = "{\n\"entries\": [\n";
  for (int i = 0; i < count && i < kMaxEntries; ++i) {
    const unsigned char* entry = buffer + kEntriesAt + 32 * i;
    const uint64_t user = BoardGetU64(entry);
    const int32_t rank = static_cast<int32_t>(BoardGetU32(entry + 8));
    const int32_t score = static_cast<int32_t>(BoardGetU32(entry + 12));
    const int32_t detailCount = static_cast<int32_t>(BoardGetU32(entry + 16));
    // The buffer holds user ids and no names, so names are looked up now; without a service they
    // come out empty.
    const std::string persona = Escaped(StoreLive() ? StoreLive()->FriendPersonaName(user) : std::string());
    text += "{ \"name\":\"" + persona + "\" , \"score\":" + std::to_string(score) + " , \"rank\":" + std::to_string(rank);
    if (detailCount < 1) {
      text += " }";
    } else {
      const unsigned char* block = buffer + kDetailsAt + 65 * 4 * i;
      uint32_t kept = BoardGetU32(block);
      // Bounds the read to the 64 values a block can hold.
      if (kept > kMaxDetails) kept = kMaxDetails;
      // Four characters for every started group of three bytes, plus the terminator: 2 details are
      // 8 bytes, giving 3 * 4 + 1 = 13, and 64 details give 86 * 4 + 1 = 345.
      std::vector<char> encoded(((kept * 4 + 2) / 3) * 4 + 1, '\0');
      // Skips the block's count word; the encoded bytes are the values, lowest byte first.
      Base64_Encode(block + 4, kept * 4, encoded.data());
      text += std::string(", \"data\":\"") + encoded.data() + "\" }";
    }
    text += (i + 1 < count && i + 1 < kMaxEntries) ? ",\n" : "\n";
  }
  text += "]}";
  // Success is reported to scripts as status 0 although the record holds 1; failure is -1 in both.
  const DSMapPair pairs[] = {{"event_type", 0, "leaderboard_download"},
                             {"id", static_cast<double>(record->id), nullptr},
                             {"status", 0, nullptr},
                             {"lb_name", 0, name},
                             {"num_entries", static_cast<double>(count), nullptr},
                             {"entries", 0, text.c_str()}};
  *mapId = DS_Map_CreateFromPairs(6, pairs);
  return 69;
}

// Returns the upload id that the later event carries as "post_id", or -1 when the user is not
// logged on. A negative bufferIndex means no detail data, and with an index that names no buffer
// the score is still sent, without details.
int32_t Upload(const char* name, int32_t score, int32_t bufferIndex, bool force) {
  if (!StoreLive()->LoggedOn()) {
    MainLog("Upload score failed: must be logged on\n");
    return -1;
  }
  std::vector<int32_t> words;
  if (bufferIndex >= 0) {
    IBuffer* buffer = Buffer_Get(bufferIndex);
    if (!buffer) {
      MainLog("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
    } else if (buffer->used >= 1) {
      int32_t size = buffer->used;
      if (size > 256) {
        MainLog("steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n", size);
        size = 256;
      }
      // Zeroed so that a partial last word is padded: 5 bytes make (5 + 3) / 4 = 2 words, the
      // second with the fifth byte in its lowest place. The cap of 256 bytes gives 64 words, the
      // same limit as kMaxDetails.
      unsigned char area[256] = {};
      std::memcpy(area, buffer->data, static_cast<std::size_t>(size));
      for (int32_t i = 0; i < (size + 3) / 4; ++i) words.push_back(static_cast<int32_t>(BoardGetU32(area + 4 * i)));
    }
  }
  QueuedBoardRequest q;
  q.upload = true;
  q.score = score;
  q.method = force ? 2 : 1;
  q.uploadId = g_NextUploadId++;
  q.details = std::move(words);
  SendOrQueue(name, q);
  return q.uploadId;
}

int32_t Download(const char* name, int32_t kind, int32_t start, int32_t end) {
  if (!StoreLive()->LoggedOn()) {
    MainLog("Download scores failed: must be logged on\n");
    return -1;
  }
  QueuedBoardRequest q;
  // Never deleted here: the request is ended by setting its state to finished, and the queue and
  // the answer handler just refer to it.
  q.download = new DownloadRequest(BuildDownloadEvent);
  q.kind = kind;
  q.start = start;
  q.end = end;
  const int32_t id = q.download->id;  // the request may be done with, and freed, once it is sent
  SendOrQueue(name, q);
  return id;
}


void F_CreateLeaderboard(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const std::string name = Arg_GetString(a, 0);
  const int32_t sort = Arg_GetInt32(a, 1), display = Arg_GetInt32(a, 2);
  if (!StoreLive()->LoggedOn()) {
    MainLog("Create leaderboard failed: must be logged on\n");
    StoreReal(r, 0);
    return;
  }
  // The result of the find is ignored: the 1 given to the script says that the request was
  // accepted, not that the board exists.
  FindOrCreate(name, sort, display);
  StoreReal(r, 1);
}
void F_UploadScore(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const std::string name = Arg_GetString(a, 0);
  // No buffer and no force, which makes Upload choose method 1; the variant with a force argument
  // can choose method 2.
  StoreReal(r, Upload(name.c_str(), Arg_GetInt32(a, 1), -1, false));
}
void F_UploadScoreExt(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const std::string name = Arg_GetString(a, 0);
  const int32_t score = Arg_GetInt32(a, 1);
  StoreReal(r, Upload(name.c_str(), score, -1, Arg_GetBool(a, 2)));
}
void F_UploadScoreBuffer(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const std::string name = Arg_GetString(a, 0);
  const int32_t score = Arg_GetInt32(a, 1);
  StoreReal(r, Upload(name.c_str(), score, Arg_GetInt32(a, 2), false));
}
void F_UploadScoreBufferExt(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const std::string name = Arg_GetString(a, 0);
  const int32_t score = Arg_GetInt32(a, 1), buffer = Arg_GetInt32(a, 2);
  StoreReal(r, Upload(name.c_str(), score, buffer, Arg_GetBool(a, 3)));
}
void F_DownloadScores(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const std::string name = Arg_GetString(a, 0);
  const int32_t start = Arg_GetInt32(a, 1), end = Arg_GetInt32(a, 2);
  // The kind separates the three download builtins: 0 here, 1 around the user, 2 for friends,
  // where the range is passed as 0 to 0.
  StoreReal(r, Download(name.c_str(), 0, start, end));
}
void F_DownloadAroundUser(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const std::string name = Arg_GetString(a, 0);
  const int32_t start = Arg_GetInt32(a, 1), end = Arg_GetInt32(a, 2);
  StoreReal(r, Download(name.c_str(), 1, start, end));
}
void F_DownloadFriends(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const std::string name = Arg_GetString(a, 0);
  StoreReal(r, Download(name.c_str(), 2, 0, 0));
}

}  // namespace

// The null pair marks the end of the table, so new entries go before it.
const StoreBody g_StoreLeaderboardBodies[] = {
    {"steam_create_leaderboard", F_CreateLeaderboard},
    {"steam_upload_score", F_UploadScore},
    {"steam_download_scores_around_user", F_DownloadAroundUser},
    {"steam_download_scores", F_DownloadScores},
    {"steam_download_friends_scores", F_DownloadFriends},
    {"steam_upload_score_buffer", F_UploadScoreBuffer},
    {"steam_upload_score_ext", F_UploadScoreExt},
    {"steam_upload_score_buffer_ext", F_UploadScoreBufferExt},
    {nullptr, nullptr},
};

void Store_Leaderboards_Init() {
  g_Slots.clear();
  // Room for 64 names up front, the same step by which AppendSlot grows.
  g_Slots.reserve(64);
  g_Queue.clear();
}

void Store_Leaderboards_Shutdown() {
  // Queued downloads still on the request list end as failed rather than waiting forever.
  for (QueuedBoardRequest& q : g_Queue) {
    if (!q.upload && q.download) {
      q.download->status = -1;
      q.download->state = ASYNC_STATE_FINISHED;
    }
  }
  g_Queue.clear();
  g_Slots.clear();
}
