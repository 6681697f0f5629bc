// The store service: the signed-in user and their friends, statistics and achievements, shared
// items (made, updated, subscribed, installed, queried), per-user cloud files, screenshots and
// leaderboards. Requests that take time return a call id; their answers, and the service's own
// notices, come back from `Pump`, never before the pump that follows the request.
// Test knobs fail, drop or delay answers and log the user off. The folder back end: one folder
// several local users share, every file re-read when needed and written through the atomic writer,
// sizes and numbers bounded and broken records skipped with a line, ids handed out past 2^53,
// nothing read through a link out of the folder.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace store {

using CallId = uint64_t;  // 0: no call was made

// Result codes the runner passes on or tests.
constexpr int32_t RESULT_OK = 1;
constexpr int32_t RESULT_FAIL = 2;
constexpr int32_t RESULT_INVALID_PARAM = 8;
constexpr int32_t RESULT_FILE_NOT_FOUND = 9;
constexpr int32_t RESULT_ACCESS_DENIED = 15;

// Item visibility as scripts pass it.
constexpr int32_t VISIBILITY_PUBLIC = 0;
constexpr int32_t VISIBILITY_FRIENDS = 1;
constexpr int32_t VISIBILITY_PRIVATE = 2;

// Item state bits.
constexpr uint32_t ITEM_SUBSCRIBED = 1;
constexpr uint32_t ITEM_LEGACY = 2;
constexpr uint32_t ITEM_INSTALLED = 4;
constexpr uint32_t ITEM_NEEDS_UPDATE = 8;
constexpr uint32_t ITEM_DOWNLOADING = 16;
constexpr uint32_t ITEM_DOWNLOAD_PENDING = 32;

enum class EventKind {
  // Notices, not asked for by one call.
  StatsReceived,
  StatsStored,
  AchievementStored,
  ItemSubscribed,
  ItemUnsubscribed,
  ItemInstalled,
  OverlayActivated,
  ScreenshotRequested,
  PersonaKnown,
  // Answers to one call.
  CreateItem,
  SubmitUpdate,
  Subscribe,
  Unsubscribe,
  ItemDetails,
  Query,
  Download,
  FileShare,
  PublishFile,
  LeaderboardFind,
  LeaderboardUpload,
  LeaderboardDownload,
};

struct ItemDetails {
  uint64_t publishedId = 0;
  int32_t result = RESULT_OK;
  int32_t fileType = 0;
  uint32_t creatorApp = 0, consumerApp = 0;
  std::string title, description;
  uint64_t owner = 0;
  uint32_t timeCreated = 0, timeUpdated = 0, timeAddedToUserList = 0;
  int32_t visibility = VISIBILITY_PUBLIC;
  bool banned = false, acceptedForUse = true, tagsTruncated = false;
  std::string tags;  // comma-separated
  uint64_t fileHandle = 0, previewHandle = 0;
  std::string fileName;
  int32_t fileSize = 0, previewFileSize = 0;
  std::string url;
  uint32_t votesUp = 0, votesDown = 0;
  float score = 0;
  uint32_t children = 0;
};

struct LeaderboardEntry {
  uint64_t user = 0;
  int32_t rank = 0;
  int32_t score = 0;
  std::vector<int32_t> details;
};

struct Event {
  EventKind kind = EventKind::StatsReceived;
  CallId call = 0;          // the call answered; 0 for a notice
  bool ioFailure = false;   // the answer never arrived whole
  int32_t result = RESULT_OK;
  uint32_t appId = 0;       // the application the record is about
  uint64_t id = 0;          // published id, user id, leaderboard, shared-file or query handle
  bool flag = false;        // legal agreement needed, found, score changed, cached, overlay open
  int32_t score = 0;
  uint32_t count = 0, total = 0;
  std::string text;         // a file or leaderboard name
  std::vector<LeaderboardEntry> entries;
  std::vector<ItemDetails> items;  // the one item of an ItemDetails answer
};

// Test knobs: what the next requests meet.
enum class Fault { None, Fail, IoFailure, Drop };
struct Knobs {
  Fault fault = Fault::None;
  int faultCount = 0;      // requests the fault applies to; then it is spent
  int delayPumps = 0;      // pumps an answer waits beyond the next one
  bool loggedOff = false;
  int refusedStores = 0;   // store calls of the statistics that answer false
};

class Service {
 public:
  virtual ~Service() = default;
  // The answers and notices that are due, in the order they were made.
  virtual void Pump(std::vector<Event>* due) = 0;
  virtual void SetKnobs(const Knobs& knobs) = 0;
  // A screenshot request, as the user's screenshot key would make one.
  virtual void PressScreenshotKey() = 0;

  // --- The user, friends, overlay, languages, screenshots ---
  virtual bool LoggedOn() = 0;
  virtual uint64_t UserId() = 0;
  virtual uint32_t AppId() = 0;
  virtual std::string PersonaName() = 0;
  virtual std::string FriendPersonaName(uint64_t user) = 0;
  // True when the name is not known yet and has been asked for (a PersonaKnown notice follows).
  virtual bool RequestUserInformation(uint64_t user) = 0;
  virtual bool OverlayEnabled() = 0;
  virtual void ActivateOverlay(const std::string& page, const std::string& target) = 0;
  virtual std::string CurrentLanguage() = 0;
  virtual std::string AvailableLanguages() = 0;
  // Adds a copy of the image to the user's screenshots; 0 when it cannot.
  virtual uint32_t AddScreenshot(const std::string& path, int32_t width, int32_t height) = 0;

  // --- Statistics and achievements ---
  virtual void RequestCurrentStats() = 0;
  virtual bool GetStatInt(const std::string& name, int32_t* value) = 0;
  virtual bool GetStatFloat(const std::string& name, float* value) = 0;
  virtual bool SetStatInt(const std::string& name, int32_t value) = 0;
  virtual bool SetStatFloat(const std::string& name, float value) = 0;
  virtual bool UpdateAvgRateStat(const std::string& name, float count, double seconds) = 0;
  virtual bool GetAchievement(const std::string& name, bool* achieved) = 0;
  virtual bool SetAchievement(const std::string& name) = 0;
  virtual bool ClearAchievement(const std::string& name) = 0;
  virtual bool StoreStats() = 0;
  virtual void ResetAllStats(bool achievementsToo) = 0;

  // --- Shared items ---
  virtual uint64_t CreateQueryUser(uint32_t account, int32_t list, int32_t matching, int32_t sort,
                                   uint32_t creatorApp, uint32_t consumerApp, uint32_t page) = 0;
  virtual uint64_t CreateQueryAll(int32_t type, int32_t matching, uint32_t creatorApp, uint32_t consumerApp,
                                  uint32_t page) = 0;
  virtual CallId SendQuery(uint64_t query) = 0;
  virtual bool QueryResult(uint64_t query, uint32_t index, ItemDetails* out) = 0;
  virtual void ReleaseQuery(uint64_t query) = 0;
  virtual bool AddRequiredTag(uint64_t query, const std::string& tag) = 0;
  virtual bool AddExcludedTag(uint64_t query, const std::string& tag) = 0;
  virtual bool SetReturnLongDescription(uint64_t query, bool on) = 0;
  virtual bool SetReturnTotalOnly(uint64_t query, bool on) = 0;
  virtual bool SetAllowCachedResponse(uint64_t query, uint32_t maxAge) = 0;
  virtual bool SetCloudFileNameFilter(uint64_t query, const std::string& name) = 0;
  virtual bool SetMatchAnyTag(uint64_t query, bool on) = 0;
  virtual bool SetSearchText(uint64_t query, const std::string& text) = 0;
  virtual bool SetRankedByTrendDays(uint64_t query, uint32_t days) = 0;
  virtual CallId RequestItemDetails(uint64_t item, uint32_t maxAge) = 0;
  virtual CallId CreateItem(uint32_t app, int32_t fileType) = 0;
  virtual uint64_t StartItemUpdate(uint32_t app, uint64_t item) = 0;
  virtual bool SetItemTitle(uint64_t update, const std::string& text) = 0;
  virtual bool SetItemDescription(uint64_t update, const std::string& text) = 0;
  virtual bool SetItemVisibility(uint64_t update, int32_t visibility) = 0;
  virtual bool SetItemTags(uint64_t update, const std::vector<std::string>& tags) = 0;
  virtual bool SetItemContent(uint64_t update, const std::string& folder) = 0;
  virtual bool SetItemPreview(uint64_t update, const std::string& file) = 0;
  virtual CallId SubmitItemUpdate(uint64_t update, const std::string& note) = 0;
  virtual int32_t ItemUpdateProgress(uint64_t update, uint64_t* processed, uint64_t* total) = 0;
  virtual CallId SubscribeItem(uint64_t item) = 0;
  virtual CallId UnsubscribeItem(uint64_t item) = 0;
  virtual std::vector<uint64_t> SubscribedItems() = 0;
  virtual uint32_t ItemState(uint64_t item) = 0;
  virtual bool ItemInstallInfo(uint64_t item, uint64_t* sizeOnDisk, std::string* folder, uint32_t* stamp) = 0;
  virtual bool ItemDownloadInfo(uint64_t item, uint64_t* downloaded, uint64_t* total) = 0;
  // Copies a shared file to `path` (a file of the save area the runner chose).
  virtual CallId DownloadShared(uint64_t handle, const std::string& path) = 0;

  // --- Cloud files ---
  virtual bool FileWrite(const std::string& name, const void* bytes, int32_t count) = 0;
  virtual int32_t FileRead(const std::string& name, void* bytes, int32_t count) = 0;
  virtual void FileForget(const std::string& name) = 0;
  virtual bool FileDelete(const std::string& name) = 0;
  virtual CallId FileShare(const std::string& name) = 0;
  virtual void SetSyncPlatforms(const std::string& name, uint32_t platforms) = 0;
  virtual bool FileExists(const std::string& name) = 0;
  virtual bool FilePersisted(const std::string& name) = 0;
  virtual int32_t FileSize(const std::string& name) = 0;
  virtual bool GetQuota(uint64_t* total, uint64_t* available) = 0;
  virtual bool CloudEnabledForAccount() = 0;
  virtual bool CloudEnabledForApp() = 0;
  virtual CallId PublishWorkshopFile(const std::string& file, const std::string& preview, uint32_t app,
                                     const std::string& title, const std::string& description) = 0;

  // --- Leaderboards ---
  virtual CallId FindLeaderboard(const std::string& name) = 0;
  virtual CallId FindOrCreateLeaderboard(const std::string& name, int32_t sort, int32_t display) = 0;
  virtual std::string LeaderboardName(uint64_t board) = 0;
  virtual CallId DownloadEntries(uint64_t board, int32_t kind, int32_t start, int32_t end) = 0;
  virtual CallId UploadScore(uint64_t board, int32_t method, int32_t score, const int32_t* details, int32_t count) = 0;
};

using LogSink = std::function<void(const std::string& line)>;

// The stand-in kept in one folder shared by several local users; `user` names the signed-in
// one (empty: the lowest id there). Null, with the reason in *error, when the folder or the
// user cannot be read.
std::unique_ptr<Service> OpenFolderStore(const std::string& root, const std::string& user, uint32_t appId,
                                         LogSink log, std::string* error);

}  // namespace store
