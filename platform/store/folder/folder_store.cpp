// The store service kept in one folder that several local users share:
//   app.txt                      languages, cloud quota, the statistics and achievements defined
//   counter.txt                  the next id handed out (published items, shared files, boards)
//   users/<id>/user.txt          persona name and friends of a 17-digit user id
//   users/<id>/stats.txt         that user's statistics and achievements
//   users/<id>/subscribed.txt    the items they subscribed to
//   users/<id>/cloud/<name>      their cloud files
//   users/<id>/installed/<item>  the installed copy of an item's content
//   users/<id>/screenshots/      the screenshots handed over
//   items/<id>/item.txt          an item's owner, title, visibility, tags and times
//   items/<id>/content/          its content folder; items/<id>/preview its preview file
//   shared/<handle>/             a shared file and its name
//   boards/<hex of name>.txt     a leaderboard and its entries
// Every file is re-read when it is needed, so users of one folder see one another's changes,
// and written whole through the atomic writer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "platform/fs/fs.h"
#include "platform/store/folder/folder_files.h"
#include "platform/store/store.h"

namespace store {

namespace {

constexpr uint64_t kFirstId = (1ull << 53) + 1;  // ids past a double's exact integers
constexpr uint32_t kPageSize = 50;
constexpr int kMaxUsers = 4096;
constexpr int kMaxItems = 100000;
constexpr std::size_t kMaxCopyBytes = 64u * 1024 * 1024;

bool IsUserId(const std::string& text) {
  if (text.size() != 17) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsIdName(const std::string& text) {
  uint64_t v = 0;
  bool clamped = false;
  return ParseU64(text, &v, &clamped) && !clamped && std::to_string(v) == text;
}

// The listing of items made by the user's friends (the others list every visible item).
constexpr int32_t kQueryCreatedByFriends = 5;

struct Query {
  bool userQuery = false;
  bool friendsOnly = false;  // only items whose owner is one of the user's friends
  uint32_t account = 0;
  uint32_t page = 1;
  std::vector<std::string> required, excluded;
  bool matchAny = false, totalOnly = false, longDescription = false;
  std::string search, cloudName;
  std::vector<ItemDetails> results;
  bool sent = false;
};

struct Update {
  uint64_t item = 0;
  bool hasTitle = false, hasDescription = false, hasVisibility = false, hasTags = false;
  std::string title, description, content, preview;
  int32_t visibility = 0;
  std::vector<std::string> tags;
  bool submitted = false, done = false;
  uint64_t bytes = 0;
};

struct Board {
  uint64_t handle = 0;
  std::string name;
  int32_t sort = 1, display = 1;
  std::vector<LeaderboardEntry> entries;  // in no order; ranked on download
};

struct Queued {
  Event event;
  uint64_t duePump;
};

class FolderStore final : public Service {
 public:
  FolderStore(std::string root, std::string user, uint32_t app, LogSink log)
      : root_(std::move(root)), userText_(std::move(user)), app_(app), log_(std::move(log)) {
    bool clamped = false;
    ParseU64(userText_, &user_, &clamped);
  }

  // --- Pumping, knobs ---

  void Pump(std::vector<Event>* due) override {
    ++pump_;
    std::vector<Queued> later;
    for (Queued& q : queue_) {
      if (q.duePump <= pump_)
        due->push_back(std::move(q.event));
      else
        later.push_back(std::move(q));
    }
    queue_ = std::move(later);
  }
  void SetKnobs(const Knobs& knobs) override { knobs_ = knobs; }
  void PressScreenshotKey() override { Notice(EventKind::ScreenshotRequested, 0); }

  // --- The user ---

  bool LoggedOn() override { return !knobs_.loggedOff; }
  uint64_t UserId() override { return user_; }
  uint32_t AppId() override { return app_; }
  std::string PersonaName() override { return NameOf(user_); }
  // The user's own name and their friends' are known from the start; others' once asked for.
  std::string FriendPersonaName(uint64_t user) override {
    if (Known(user)) return NameOf(user);
    return "[unknown]";
  }
  bool RequestUserInformation(uint64_t user) override {
    if (Known(user)) return false;
    known_.insert(user);
    Notice(EventKind::PersonaKnown, user);
    return true;
  }
  bool OverlayEnabled() override { return false; }
  void ActivateOverlay(const std::string& page, const std::string& target) override {
    Say("store: overlay asked for " + page + (target.empty() ? "" : " " + target) + " (this service has none)\n");
  }
  std::string CurrentLanguage() override {
    const std::string l = FieldText(App(), "language");
    return l.empty() ? "english" : l;
  }
  std::string AvailableLanguages() override {
    const std::string l = FieldText(App(), "languages");
    return l.empty() ? CurrentLanguage() : l;
  }
  uint32_t AddScreenshot(const std::string& path, int32_t, int32_t) override {
    std::vector<unsigned char> bytes;
    if (!Fs_ReadWhole(path.c_str(), &bytes) || bytes.size() > kMaxCopyBytes) return 0;
    const std::string folder = UserFolder() + "/screenshots";
    Fs_CreateDirectories(folder.c_str());
    const uint32_t handle = ++screenshots_;
    if (!WriteFileAtomic(folder + "/" + std::to_string(handle) + ".png", std::string(bytes.begin(), bytes.end())))
      return 0;
    return handle;
  }

  // --- Statistics and achievements ---

  void RequestCurrentStats() override {
    Event e;
    e.kind = EventKind::StatsReceived;
    e.appId = app_;
    LoadStats();
    Queue(std::move(e));
  }
  bool GetStatInt(const std::string& name, int32_t* value) override {
    if (!statsLoaded_ || StatKind(name) != "int") return false;
    *value = static_cast<int32_t>(StatNumber("int." + name));
    return true;
  }
  bool GetStatFloat(const std::string& name, float* value) override {
    const std::string kind = StatKind(name);
    if (!statsLoaded_ || (kind != "float" && kind != "avgrate")) return false;
    *value = static_cast<float>(std::strtod(FieldText(stats_, ("float." + name).c_str()).c_str(), nullptr));
    return true;
  }
  bool SetStatInt(const std::string& name, int32_t value) override {
    if (!statsLoaded_ || StatKind(name) != "int") return false;
    stats_["int." + name] = std::to_string(value);
    return true;
  }
  bool SetStatFloat(const std::string& name, float value) override {
    if (!statsLoaded_ || StatKind(name) != "float") return false;
    stats_["float." + name] = FloatText(value);
    return true;
  }
  bool UpdateAvgRateStat(const std::string& name, float count, double seconds) override {
    if (!statsLoaded_ || StatKind(name) != "avgrate" || seconds <= 0) return false;
    stats_["float." + name] = FloatText(static_cast<float>(count / seconds));
    return true;
  }
  bool GetAchievement(const std::string& name, bool* achieved) override {
    if (!statsLoaded_ || !IsAchievement(name)) return false;
    *achieved = FieldText(stats_, ("achievement." + name).c_str()) == "1";
    return true;
  }
  bool SetAchievement(const std::string& name) override {
    if (!statsLoaded_ || !IsAchievement(name)) return false;
    stats_["achievement." + name] = "1";
    return true;
  }
  bool ClearAchievement(const std::string& name) override {
    if (!statsLoaded_ || !IsAchievement(name)) return false;
    stats_["achievement." + name] = "0";
    return true;
  }
  bool StoreStats() override {
    if (!statsLoaded_) return false;
    if (knobs_.refusedStores > 0) {
      --knobs_.refusedStores;
      return false;
    }
    Fs_CreateDirectories(UserFolder().c_str());
    Event e;
    e.kind = EventKind::StatsStored;
    e.appId = app_;
    if (!WriteFields(UserFolder() + "/stats.txt", stats_)) e.result = RESULT_FAIL;
    Queue(std::move(e));
    return true;
  }
  void ResetAllStats(bool achievementsToo) override {
    if (!statsLoaded_) return;
    Fields kept;
    if (!achievementsToo)
      for (const auto& [k, v] : stats_)
        if (k.rfind("achievement.", 0) == 0) kept[k] = v;
    stats_ = kept;
  }

  // --- Shared items: queries ---

  uint64_t CreateQueryUser(uint32_t account, int32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t page) override {
    const uint64_t handle = ++localHandle_;
    Query& q = queries_[handle];
    q.userQuery = true;
    q.account = account;
    q.page = page < 1 ? 1 : page;
    return handle;
  }
  uint64_t CreateQueryAll(int32_t type, int32_t, uint32_t, uint32_t, uint32_t page) override {
    const uint64_t handle = ++localHandle_;
    Query& q = queries_[handle];
    q.page = page < 1 ? 1 : page;
    q.friendsOnly = type == kQueryCreatedByFriends;
    return handle;
  }
  Query* FindQuery(uint64_t handle) {
    auto it = queries_.find(handle);
    return it == queries_.end() || it->second.sent ? nullptr : &it->second;
  }
  bool AddRequiredTag(uint64_t h, const std::string& tag) override { return Set(h, [&](Query& q) { q.required.push_back(tag); }); }
  bool AddExcludedTag(uint64_t h, const std::string& tag) override { return Set(h, [&](Query& q) { q.excluded.push_back(tag); }); }
  bool SetReturnLongDescription(uint64_t h, bool on) override { return Set(h, [&](Query& q) { q.longDescription = on; }); }
  bool SetReturnTotalOnly(uint64_t h, bool on) override { return Set(h, [&](Query& q) { q.totalOnly = on; }); }
  bool SetAllowCachedResponse(uint64_t h, uint32_t) override { return Set(h, [](Query&) {}); }
  bool SetCloudFileNameFilter(uint64_t h, const std::string& name) override { return Set(h, [&](Query& q) { q.cloudName = name; }); }
  bool SetMatchAnyTag(uint64_t h, bool on) override { return Set(h, [&](Query& q) { q.matchAny = on; }); }
  bool SetSearchText(uint64_t h, const std::string& text) override { return Set(h, [&](Query& q) { q.search = text; }); }
  bool SetRankedByTrendDays(uint64_t h, uint32_t) override { return Set(h, [](Query&) {}); }

  CallId SendQuery(uint64_t handle) override {
    Query* q = FindQuery(handle);
    if (!q) return 0;
    q->sent = true;
    Event e;
    e.kind = EventKind::Query;
    e.id = handle;
    std::vector<ItemDetails> matching;
    const std::set<uint64_t> friends = q->friendsOnly ? FriendsOf(user_) : std::set<uint64_t>();
    for (const ItemDetails& item : VisibleItems()) {
      if (q->userQuery && static_cast<uint32_t>(item.owner & 0xFFFFFFFFu) != q->account) continue;
      if (q->friendsOnly && !friends.count(item.owner)) continue;
      if (!TagsMatch(*q, item.tags)) continue;
      if (!q->search.empty() && item.title.find(q->search) == std::string::npos &&
          item.description.find(q->search) == std::string::npos)
        continue;
      if (!q->cloudName.empty() && item.fileName != q->cloudName) continue;
      matching.push_back(item);
    }
    e.total = static_cast<uint32_t>(matching.size());
    const std::size_t first = static_cast<std::size_t>(q->page - 1) * kPageSize;
    if (!q->totalOnly)
      for (std::size_t i = first; i < matching.size() && i < first + kPageSize; ++i) q->results.push_back(matching[i]);
    e.count = static_cast<uint32_t>(q->results.size());
    return Answer(std::move(e));
  }
  bool QueryResult(uint64_t handle, uint32_t index, ItemDetails* out) override {
    auto it = queries_.find(handle);
    if (it == queries_.end() || index >= it->second.results.size()) return false;
    *out = it->second.results[index];
    return true;
  }
  void ReleaseQuery(uint64_t handle) override { queries_.erase(handle); }

  CallId RequestItemDetails(uint64_t item, uint32_t) override {
    Event e;
    e.kind = EventKind::ItemDetails;
    e.id = item;
    ItemDetails d;
    if (!LoadItem(item, &d) || !Visible(d))
      e.result = RESULT_FILE_NOT_FOUND;
    else
      e.items.push_back(d);
    return Answer(std::move(e));
  }

  // --- Shared items: making and updating ---

  CallId CreateItem(uint32_t app, int32_t fileType) override {
    Event e;
    e.kind = EventKind::CreateItem;
    e.appId = app;
    const uint64_t id = NextId();
    if (id == 0) {
      e.result = RESULT_FAIL;
      return Answer(std::move(e));
    }
    Fields f;
    f["owner"] = std::to_string(user_);
    f["app_id"] = std::to_string(app);
    f["file_type"] = std::to_string(fileType);
    f["visibility"] = std::to_string(VISIBILITY_PRIVATE);
    f["time_created"] = f["time_updated"] = std::to_string(Now());
    const std::string folder = ItemFolder(id);
    const bool stoodThere = Fs_Exists(folder.c_str());
    if (!Fs_CreateDirectories(folder.c_str()) || !WriteFields(folder + "/item.txt", f)) {
      // A folder made for an item with no record would stay behind as a broken item.
      if (!stoodThere) Fs_DeleteTree(folder.c_str());
      e.result = RESULT_FAIL;
    } else {
      e.id = id;
    }
    return Answer(std::move(e));
  }
  uint64_t StartItemUpdate(uint32_t, uint64_t item) override {
    const uint64_t handle = ++localHandle_;
    updates_[handle].item = item;
    return handle;
  }
  Update* OpenUpdate(uint64_t handle) {
    auto it = updates_.find(handle);
    return it == updates_.end() || it->second.submitted ? nullptr : &it->second;
  }
  bool SetItemTitle(uint64_t h, const std::string& t) override { return Change(h, [&](Update& u) { u.title = t; u.hasTitle = true; }); }
  bool SetItemDescription(uint64_t h, const std::string& t) override {
    return Change(h, [&](Update& u) { u.description = t; u.hasDescription = true; });
  }
  bool SetItemVisibility(uint64_t h, int32_t v) override {
    if (v < VISIBILITY_PUBLIC || v > VISIBILITY_PRIVATE) return false;
    return Change(h, [&](Update& u) { u.visibility = v; u.hasVisibility = true; });
  }
  bool SetItemTags(uint64_t h, const std::vector<std::string>& tags) override {
    for (const std::string& t : tags)
      if (t.find(',') != std::string::npos || t.size() > 255) return false;
    return Change(h, [&](Update& u) { u.tags = tags; u.hasTags = true; });
  }
  bool SetItemContent(uint64_t h, const std::string& folder) override {
    if (!Fs_IsDirectory(folder.c_str())) return false;
    return Change(h, [&](Update& u) { u.content = folder; });
  }
  bool SetItemPreview(uint64_t h, const std::string& file) override {
    if (!Fs_IsFile(file.c_str())) return false;
    return Change(h, [&](Update& u) { u.preview = file; });
  }
  CallId SubmitItemUpdate(uint64_t handle, const std::string&) override {
    Update* u = OpenUpdate(handle);
    if (!u) return 0;
    u->submitted = true;
    Event e;
    e.kind = EventKind::SubmitUpdate;
    e.id = u->item;
    e.result = ApplyUpdate(u);
    return Answer(std::move(e));
  }
  int32_t ItemUpdateProgress(uint64_t handle, uint64_t* processed, uint64_t* total) override {
    *processed = *total = 0;
    auto it = updates_.find(handle);
    if (it == updates_.end()) return 0;
    if (!it->second.submitted) return 1;
    *processed = *total = it->second.bytes;
    return it->second.done ? 0 : 5;
  }

  // --- Shared items: subscriptions and installs ---

  CallId SubscribeItem(uint64_t item) override {
    Event e;
    e.kind = EventKind::Subscribe;
    e.id = item;
    ItemDetails d;
    if (!LoadItem(item, &d) || !Visible(d)) {
      e.result = RESULT_FILE_NOT_FOUND;
      return Answer(std::move(e));
    }
    std::vector<uint64_t> subs = SubscribedItems();
    const bool fresh = std::find(subs.begin(), subs.end(), item) == subs.end();
    if (fresh) {
      subs.push_back(item);
      if (!WriteSubscriptions(subs)) e.result = RESULT_FAIL;
    }
    const bool ok = e.result == RESULT_OK;
    const CallId call = Answer(std::move(e));
    if (fresh && ok) {
      Notice(EventKind::ItemSubscribed, item);
      if (Install(item, d)) Notice(EventKind::ItemInstalled, item);
    }
    return call;
  }
  CallId UnsubscribeItem(uint64_t item) override {
    Event e;
    e.kind = EventKind::Unsubscribe;
    e.id = item;
    std::vector<uint64_t> subs = SubscribedItems();
    auto it = std::find(subs.begin(), subs.end(), item);
    const bool was = it != subs.end();
    if (was) {
      subs.erase(it);
      if (!WriteSubscriptions(subs)) e.result = RESULT_FAIL;
      Fs_DeleteTree(InstallFolder(item).c_str());
    }
    const CallId call = Answer(std::move(e));
    if (was) Notice(EventKind::ItemUnsubscribed, item);
    return call;
  }
  std::vector<uint64_t> SubscribedItems() override {
    Fields f;
    std::vector<uint64_t> ids;
    if (!ReadFields(UserFolder() + "/subscribed.txt", &f, log_)) return ids;
    for (const std::string& part : SplitList(FieldText(f, "items"), " ")) {
      uint64_t v = 0;
      bool clamped = false;
      if (ParseU64(part, &v, &clamped) && !clamped && v != 0)
        ids.push_back(v);
      else
        Say("store: subscribed.txt: " + part + " is not an item id; skipped\n");
    }
    return ids;
  }
  uint32_t ItemState(uint64_t item) override {
    std::vector<uint64_t> subs = SubscribedItems();
    if (std::find(subs.begin(), subs.end(), item) == subs.end()) return 0;
    uint32_t state = ITEM_SUBSCRIBED;
    if (Fs_IsDirectory(InstallFolder(item).c_str())) state |= ITEM_INSTALLED;
    return state;
  }
  bool ItemInstallInfo(uint64_t item, uint64_t* size, std::string* folder, uint32_t* stamp) override {
    if (!(ItemState(item) & ITEM_INSTALLED)) return false;
    *folder = InstallFolder(item);
    *size = FolderBytes(*folder, 0);
    ItemDetails d;
    *stamp = LoadItem(item, &d) ? d.timeUpdated : 0;
    return true;
  }
  bool ItemDownloadInfo(uint64_t item, uint64_t* downloaded, uint64_t* total) override {
    if (!(ItemState(item) & ITEM_SUBSCRIBED)) return false;
    uint64_t size = 0;
    std::string folder;
    uint32_t stamp = 0;
    *downloaded = *total = ItemInstallInfo(item, &size, &folder, &stamp) ? size : 0;
    return true;
  }
  CallId DownloadShared(uint64_t handle, const std::string& path) override {
    Event e;
    e.kind = EventKind::Download;
    e.id = handle;
    Fields f;
    const std::string folder = root_ + "/shared/" + std::to_string(handle);
    std::vector<unsigned char> bytes;
    if (!ReadFields(folder + "/share.txt", &f, log_) || !ReadInside(folder + "/data", &bytes)) {
      e.result = RESULT_FILE_NOT_FOUND;
    } else {
      e.text = FieldText(f, "name");
      if (!WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()))) e.result = RESULT_FAIL;
    }
    return Answer(std::move(e));
  }

  // --- Cloud files ---

  bool FileWrite(const std::string& name, const void* bytes, int32_t count) override {
    if (!IsPlainName(name) || count < 0) return false;
    uint64_t total = 0, free = 0;
    GetQuota(&total, &free);
    const uint64_t old = static_cast<uint64_t>(std::max<int32_t>(0, FileSize(name)));
    if (static_cast<uint64_t>(count) > free + old) return false;
    Fs_CreateDirectories(CloudFolder().c_str());
    return WriteFileAtomic(CloudFolder() + "/" + name, std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(count)));
  }
  int32_t FileRead(const std::string& name, void* bytes, int32_t count) override {
    std::vector<unsigned char> data;
    if (!IsPlainName(name) || count <= 0 || !ReadInside(CloudFolder() + "/" + name, &data)) return 0;
    const int32_t n = static_cast<int32_t>(std::min<std::size_t>(data.size(), static_cast<std::size_t>(count)));
    std::memcpy(bytes, data.data(), static_cast<std::size_t>(n));
    return n;
  }
  void FileForget(const std::string&) override {}
  bool FileDelete(const std::string& name) override {
    return IsPlainName(name) && Fs_IsFile((CloudFolder() + "/" + name).c_str()) &&
           Fs_DeleteFile((CloudFolder() + "/" + name).c_str());
  }
  CallId FileShare(const std::string& name) override {
    Event e;
    e.kind = EventKind::FileShare;
    std::vector<unsigned char> data;
    const uint64_t handle = IsPlainName(name) && ReadInside(CloudFolder() + "/" + name, &data) ? NextId() : 0;
    if (handle == 0) {
      e.result = RESULT_FILE_NOT_FOUND;
    } else {
      const std::string folder = root_ + "/shared/" + std::to_string(handle);
      Fields f;
      f["name"] = name;
      f["owner"] = std::to_string(user_);
      if (!Fs_CreateDirectories(folder.c_str()) || !WriteFileAtomic(folder + "/data", std::string(data.begin(), data.end())) ||
          !WriteFields(folder + "/share.txt", f))
        e.result = RESULT_FAIL;
      e.id = handle;
      shares_[name] = handle;
    }
    return Answer(std::move(e));
  }
  void SetSyncPlatforms(const std::string&, uint32_t) override {}
  bool FileExists(const std::string& name) override {
    return IsPlainName(name) && Fs_IsFile((CloudFolder() + "/" + name).c_str());
  }
  bool FilePersisted(const std::string& name) override { return FileExists(name); }
  int32_t FileSize(const std::string& name) override {
    std::vector<unsigned char> data;
    if (!IsPlainName(name) || !ReadInside(CloudFolder() + "/" + name, &data)) return 0;
    return static_cast<int32_t>(std::min<std::size_t>(data.size(), INT32_MAX));
  }
  bool GetQuota(uint64_t* total, uint64_t* available) override {
    *total = FieldU64(App(), "cloud_quota", 1024u * 1024u, log_);
    const uint64_t used = FolderBytes(CloudFolder(), 0);
    *available = used >= *total ? 0 : *total - used;
    return true;
  }
  bool CloudEnabledForAccount() override { return true; }
  bool CloudEnabledForApp() override { return true; }
  CallId PublishWorkshopFile(const std::string& file, const std::string& preview, uint32_t app, const std::string& title,
                             const std::string& description) override {
    Event e;
    e.kind = EventKind::PublishFile;
    auto shared = shares_.find(file);
    const uint64_t id = shared == shares_.end() ? 0 : NextId();
    if (id == 0) {
      e.result = RESULT_FILE_NOT_FOUND;
      return Answer(std::move(e));
    }
    Fields f;
    f["owner"] = std::to_string(user_);
    f["app_id"] = std::to_string(app);
    f["title"] = title;
    f["description"] = description;
    f["visibility"] = std::to_string(VISIBILITY_PUBLIC);
    f["file_name"] = file;
    f["file_handle"] = std::to_string(shared->second);
    auto pv = shares_.find(preview);
    if (!preview.empty() && pv != shares_.end()) f["preview_handle"] = std::to_string(pv->second);
    f["time_created"] = f["time_updated"] = std::to_string(Now());
    const std::string folder = ItemFolder(id);
    if (!Fs_CreateDirectories(folder.c_str()) || !WriteFields(folder + "/item.txt", f)) e.result = RESULT_FAIL;
    e.id = id;
    return Answer(std::move(e));
  }

  // --- Leaderboards ---

  CallId FindLeaderboard(const std::string& name) override { return FindBoard(name, false, 0, 0); }
  CallId FindOrCreateLeaderboard(const std::string& name, int32_t sort, int32_t display) override {
    return FindBoard(name, true, sort, display);
  }
  std::string LeaderboardName(uint64_t board) override {
    auto it = boardNames_.find(board);
    return it == boardNames_.end() ? std::string() : it->second;
  }
  CallId DownloadEntries(uint64_t handle, int32_t kind, int32_t start, int32_t end) override {
    Event e;
    e.kind = EventKind::LeaderboardDownload;
    e.id = handle;
    Board b;
    if (!LoadBoard(LeaderboardName(handle), &b)) {
      e.result = RESULT_FILE_NOT_FOUND;
      return Answer(std::move(e));
    }
    std::vector<LeaderboardEntry> ranked = b.entries;
    std::stable_sort(ranked.begin(), ranked.end(), [&](const LeaderboardEntry& x, const LeaderboardEntry& y) {
      if (x.score != y.score) return b.sort == 2 ? x.score > y.score : x.score < y.score;
      return x.user < y.user;
    });
    for (std::size_t i = 0; i < ranked.size(); ++i) ranked[i].rank = static_cast<int32_t>(i + 1);
    int64_t first = start, last = end;
    if (kind == 1) {
      int32_t mine = 0;
      for (const LeaderboardEntry& x : ranked)
        if (x.user == user_) mine = x.rank;
      if (mine == 0) ranked.clear();
      first = static_cast<int64_t>(mine) + start;
      last = static_cast<int64_t>(mine) + end;
    }
    std::set<uint64_t> friends;
    if (kind == 2) {
      friends = FriendsOf(user_);
      friends.insert(user_);
    }
    for (const LeaderboardEntry& x : ranked) {
      if (kind == 2 ? friends.count(x.user) != 0 : (x.rank >= first && x.rank <= last)) e.entries.push_back(x);
    }
    e.count = static_cast<uint32_t>(e.entries.size());
    return Answer(std::move(e));
  }
  CallId UploadScore(uint64_t handle, int32_t method, int32_t score, const int32_t* details, int32_t count) override {
    Event e;
    e.kind = EventKind::LeaderboardUpload;
    e.id = handle;
    e.score = score;
    Board b;
    if (!LoadBoard(LeaderboardName(handle), &b)) {
      e.result = RESULT_FILE_NOT_FOUND;
      return Answer(std::move(e));
    }
    LeaderboardEntry* mine = nullptr;
    for (LeaderboardEntry& x : b.entries)
      if (x.user == user_) mine = &x;
    const bool better = !mine || (b.sort == 2 ? score > mine->score : score < mine->score);
    if (method == 2 || better) {
      if (!mine) {
        b.entries.push_back({});
        mine = &b.entries.back();
        mine->user = user_;
      }
      mine->score = score;
      mine->details.assign(details, details + std::max(0, std::min(count, 64)));
      e.flag = true;
      if (!SaveBoard(b)) e.result = RESULT_FAIL;
    }
    return Answer(std::move(e));
  }

 private:
  // --- Queueing answers ---

  CallId NextCall() { return ++nextCall_; }

  // Queues the answer under a new call id; the knobs may fail, drop or delay it.
  CallId Answer(Event e) {
    const CallId call = NextCall();
    e.call = call;
    Queue(std::move(e));
    return call;
  }
  // Queues a notice (no call) about the record's id.
  void Notice(EventKind kind, uint64_t id) {
    Event e;
    e.kind = kind;
    e.id = id;
    Queue(std::move(e));
  }
  void Queue(Event e) {
    if (e.appId == 0) e.appId = app_;
    if (knobs_.faultCount > 0 && knobs_.fault != Fault::None) {
      --knobs_.faultCount;
      if (knobs_.fault == Fault::Drop) return;
      if (knobs_.fault == Fault::IoFailure) e.ioFailure = true;
      if (knobs_.fault == Fault::Fail) e.result = RESULT_FAIL;
    }
    queue_.push_back({std::move(e), pump_ + 1 + static_cast<uint64_t>(std::max(0, knobs_.delayPumps))});
  }
  void Say(const std::string& line) const {
    if (log_) log_(line);
  }

  // --- Folders and files ---

  std::string UserFolder() const { return root_ + "/users/" + userText_; }
  std::string CloudFolder() const { return UserFolder() + "/cloud"; }
  std::string ItemFolder(uint64_t id) const { return root_ + "/items/" + std::to_string(id); }
  std::string InstallFolder(uint64_t id) const { return UserFolder() + "/installed/" + std::to_string(id); }

  // Reads a file of the folder; false for one reached through a link out of it or too large.
  bool ReadInside(const std::string& path, std::vector<unsigned char>* bytes) const {
    if (!Fs_IsFile(path.c_str()) || !Fs_ResolvesWithin(root_, path)) return false;
    if (!Fs_ReadWhole(path.c_str(), bytes)) return false;
    if (bytes->size() > kMaxCopyBytes) {
      Say("store: " + path + " is too large; not read\n");
      return false;
    }
    return true;
  }
  uint64_t FolderBytes(const std::string& folder, int depth) const {
    std::vector<FsEntry> entries;
    uint64_t total = 0;
    if (depth > 16 || !Fs_List(folder.c_str(), &entries)) return 0;
    for (const FsEntry& e : entries) {
      const std::string path = folder + "/" + e.name;
      if (e.isDirectory) {
        total += FolderBytes(path, depth + 1);
      } else {
        std::vector<unsigned char> bytes;
        if (ReadInside(path, &bytes)) total += bytes.size();
      }
    }
    return total;
  }
  // Copies a folder tree; `inside` asks that every file read lie within the root.
  bool CopyTree(const std::string& from, const std::string& to, bool inside, uint64_t* bytes, int depth) const {
    std::vector<FsEntry> entries;
    if (depth > 16 || !Fs_List(from.c_str(), &entries) || !Fs_CreateDirectories(to.c_str())) return false;
    std::sort(entries.begin(), entries.end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
    for (const FsEntry& e : entries) {
      if (FsAtomic_IsTemporaryName(e.name.c_str()) || !IsPlainName(e.name)) continue;
      const std::string src = from + "/" + e.name, dst = to + "/" + e.name;
      if (e.isDirectory) {
        if (!CopyTree(src, dst, inside, bytes, depth + 1)) return false;
        continue;
      }
      std::vector<unsigned char> data;
      if (inside ? !ReadInside(src, &data) : !Fs_ReadWhole(src.c_str(), &data)) return false;
      *bytes += data.size();
      if (*bytes > kMaxCopyBytes || !WriteFileAtomic(dst, std::string(data.begin(), data.end()))) return false;
    }
    return true;
  }

  const Fields& App() {
    ReadFields(root_ + "/app.txt", &app_fields_, log_);
    return app_fields_;
  }
  std::string StatKind(const std::string& name) {
    for (const std::string& def : SplitList(FieldText(App(), "stats"), ", ")) {
      const std::size_t colon = def.find(':');
      if (colon != std::string::npos && def.substr(0, colon) == name) return def.substr(colon + 1);
    }
    return "";
  }
  bool IsAchievement(const std::string& name) {
    for (const std::string& a : SplitList(FieldText(App(), "achievements"), ", "))
      if (a == name) return true;
    return false;
  }
  void LoadStats() {
    ReadFields(UserFolder() + "/stats.txt", &stats_, log_);
    statsLoaded_ = true;
  }
  int64_t StatNumber(const std::string& key) { return FieldI64(stats_, key.c_str(), 0, INT32_MIN, INT32_MAX, log_); }
  static std::string FloatText(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
  }
  uint32_t Now() { return 1700000000u + static_cast<uint32_t>(++clock_); }

  std::string NameOf(uint64_t user) {
    Fields f;
    if (!ReadFields(root_ + "/users/" + std::to_string(user) + "/user.txt", &f, log_)) return "[unknown]";
    return FieldText(f, "name");
  }
  bool Known(uint64_t user) { return user == user_ || known_.count(user) != 0 || FriendsOf(user_).count(user) != 0; }
  std::set<uint64_t> FriendsOf(uint64_t user) {
    Fields f;
    std::set<uint64_t> out;
    if (!ReadFields(root_ + "/users/" + std::to_string(user) + "/user.txt", &f, log_)) return out;
    for (const std::string& part : SplitList(FieldText(f, "friends"), ", ")) {
      if (IsUserId(part))
        out.insert(std::stoull(part));
      else
        Say("store: friends of " + std::to_string(user) + ": " + part + " is not a user id; skipped\n");
    }
    return out;
  }

  // The next id of the folder's counter, or 0 when it cannot be kept.
  uint64_t NextId() {
    Fields f;
    const std::string path = root_ + "/counter.txt";
    ReadFields(path, &f, log_);
    uint64_t next = FieldU64(f, "next", kFirstId, log_);
    if (next < kFirstId) next = kFirstId;
    if (next == UINT64_MAX) return 0;
    f["next"] = std::to_string(next + 1);
    return WriteFields(path, f) ? next : 0;
  }

  bool LoadItem(uint64_t id, ItemDetails* d) {
    Fields f;
    if (id == 0 || !ReadFields(ItemFolder(id) + "/item.txt", &f, log_)) return false;
    d->publishedId = id;
    d->owner = FieldU64(f, "owner", 0, log_);
    if (!IsUserId(std::to_string(d->owner))) {
      Say("store: item " + std::to_string(id) + " has no owner; skipped\n");
      return false;
    }
    d->consumerApp = static_cast<uint32_t>(FieldU64(f, "app_id", 0, log_) & 0xFFFFFFFFu);
    d->creatorApp = d->consumerApp;
    d->fileType = static_cast<int32_t>(FieldI64(f, "file_type", 0, 0, 1000, log_));
    d->title = FieldText(f, "title");
    d->description = FieldText(f, "description");
    d->visibility = static_cast<int32_t>(FieldI64(f, "visibility", VISIBILITY_PRIVATE, 0, 2, log_));
    d->tags = FieldText(f, "tags");
    d->timeCreated = static_cast<uint32_t>(FieldI64(f, "time_created", 0, 0, UINT32_MAX, log_));
    d->timeUpdated = static_cast<uint32_t>(FieldI64(f, "time_updated", 0, 0, UINT32_MAX, log_));
    d->fileName = FieldText(f, "file_name");
    d->fileHandle = FieldU64(f, "file_handle", 0, log_);
    d->previewHandle = FieldU64(f, "preview_handle", 0, log_);
    d->fileSize = static_cast<int32_t>(std::min<uint64_t>(FolderBytes(ItemFolder(id) + "/content", 0), INT32_MAX));
    return true;
  }
  bool Visible(const ItemDetails& d) {
    if (d.owner == user_ || d.visibility == VISIBILITY_PUBLIC) return true;
    return d.visibility == VISIBILITY_FRIENDS && FriendsOf(d.owner).count(user_) != 0;
  }
  std::vector<ItemDetails> VisibleItems() {
    std::vector<FsEntry> entries;
    std::vector<uint64_t> ids;
    Fs_List((root_ + "/items").c_str(), &entries);
    for (const FsEntry& e : entries)
      if (e.isDirectory && IsIdName(e.name) && ids.size() < static_cast<std::size_t>(kMaxItems)) ids.push_back(std::stoull(e.name));
    std::sort(ids.begin(), ids.end());
    std::vector<ItemDetails> out;
    for (uint64_t id : ids) {
      ItemDetails d;
      if (LoadItem(id, &d) && Visible(d)) out.push_back(d);
    }
    return out;
  }
  static bool TagsMatch(const Query& q, const std::string& tagText) {
    const std::vector<std::string> tags = SplitList(tagText, ",");
    auto has = [&](const std::string& t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
    for (const std::string& t : q.excluded)
      if (has(t)) return false;
    if (q.required.empty()) return true;
    if (q.matchAny) return std::any_of(q.required.begin(), q.required.end(), has);
    return std::all_of(q.required.begin(), q.required.end(), has);
  }
  template <typename F>
  bool Set(uint64_t handle, F change) {
    Query* q = FindQuery(handle);
    if (!q) return false;
    change(*q);
    return true;
  }
  template <typename F>
  bool Change(uint64_t handle, F change) {
    Update* u = OpenUpdate(handle);
    if (!u) return false;
    change(*u);
    return true;
  }
  int32_t ApplyUpdate(Update* u) {
    Fields f;
    const std::string folder = ItemFolder(u->item);
    if (!ReadFields(folder + "/item.txt", &f, log_)) return RESULT_FILE_NOT_FOUND;
    if (FieldU64(f, "owner", 0, log_) != user_) return RESULT_ACCESS_DENIED;
    if (u->hasTitle) f["title"] = u->title;
    if (u->hasDescription) f["description"] = u->description;
    if (u->hasVisibility) f["visibility"] = std::to_string(u->visibility);
    if (u->hasTags) {
      std::string text;
      for (const std::string& t : u->tags) text += (text.empty() ? "" : ",") + t;
      f["tags"] = text;
    }
    // A preview that cannot be read fails the update before anything of the item is touched.
    std::vector<unsigned char> preview;
    if (!u->preview.empty() && (!Fs_ReadWhole(u->preview.c_str(), &preview) || preview.size() > kMaxCopyBytes))
      return RESULT_FAIL;
    if (!u->content.empty()) {
      // The new content goes beside the old and takes its place whole; if it cannot, the old
      // content goes back where it was rather than waiting beside it to be cleared next time.
      const std::string fresh = folder + "/content.new", old = folder + "/content.old";
      Fs_DeleteTree(fresh.c_str());
      Fs_DeleteTree(old.c_str());
      if (!CopyTree(u->content, fresh, false, &u->bytes, 0)) {
        Fs_DeleteTree(fresh.c_str());
        return RESULT_FAIL;
      }
      const std::string content = folder + "/content";
      const bool hadContent = Fs_IsDirectory(content.c_str());
      if (hadContent && !Fs_Rename(content.c_str(), old.c_str())) {
        Fs_DeleteTree(fresh.c_str());
        return RESULT_FAIL;
      }
      if (!Fs_Rename(fresh.c_str(), content.c_str())) {
        if (hadContent) Fs_Rename(old.c_str(), content.c_str());
        Fs_DeleteTree(fresh.c_str());
        return RESULT_FAIL;
      }
      Fs_DeleteTree(old.c_str());
    }
    if (!u->preview.empty() && !WriteFileAtomic(folder + "/preview", std::string(preview.begin(), preview.end())))
      return RESULT_FAIL;
    f["time_updated"] = std::to_string(Now());
    u->done = true;
    return WriteFields(folder + "/item.txt", f) ? RESULT_OK : RESULT_FAIL;
  }
  bool WriteSubscriptions(const std::vector<uint64_t>& ids) {
    std::string text;
    for (uint64_t id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
    Fields f;
    f["items"] = text;
    return Fs_CreateDirectories(UserFolder().c_str()) && WriteFields(UserFolder() + "/subscribed.txt", f);
  }
  bool Install(uint64_t item, const ItemDetails&) {
    const std::string content = ItemFolder(item) + "/content";
    if (!Fs_IsDirectory(content.c_str())) return false;
    const std::string target = InstallFolder(item), fresh = target + ".new";
    Fs_DeleteTree(fresh.c_str());
    uint64_t bytes = 0;
    if (!CopyTree(content, fresh, true, &bytes, 0)) {
      Say("store: item " + std::to_string(item) + " could not be installed\n");
      Fs_DeleteTree(fresh.c_str());
      return false;
    }
    Fs_DeleteTree(target.c_str());
    return Fs_Rename(fresh.c_str(), target.c_str());
  }

  // A board's file is named by its name in hex; past 118 characters the name of the temporary file
  // it is written through would be longer than a folder entry may be (255 bytes), so the hex of a
  // longer name is split into a folder and a file.
  std::string BoardFolder(const std::string& name) const {
    const std::string hex = ToHex(name);
    return hex.size() <= kBoardHexInOneName ? root_ + "/boards" : root_ + "/boards/" + hex.substr(0, kBoardHexInOneName);
  }
  std::string BoardPath(const std::string& name) const {
    const std::string hex = ToHex(name);
    return hex.size() <= kBoardHexInOneName ? root_ + "/boards/" + hex + ".txt"
                                            : BoardFolder(name) + "/" + hex.substr(kBoardHexInOneName) + ".txt";
  }
  static constexpr std::size_t kBoardHexInOneName = 236;
  bool LoadBoard(const std::string& name, Board* b) {
    Fields f;
    if (name.empty() || !ReadFields(BoardPath(name), &f, log_)) return false;
    b->name = name;
    b->handle = FieldU64(f, "handle", 0, log_);
    b->sort = static_cast<int32_t>(FieldI64(f, "sort", 1, 1, 2, log_));
    b->display = static_cast<int32_t>(FieldI64(f, "display", 1, 1, 3, log_));
    for (const auto& [key, value] : f) {
      if (key.rfind("entry.", 0) != 0) continue;
      const std::vector<std::string> parts = SplitList(value, " ");
      LeaderboardEntry x;
      bool clamped = false;
      int64_t score = 0;
      std::string detail;
      if (!IsUserId(key.substr(6)) || parts.empty() || !ParseI64(parts[0], INT32_MIN, INT32_MAX, &score, &clamped) ||
          (parts.size() > 1 && !FromHex(parts[1], &detail))) {
        Say("store: board " + name + ": " + key + " skipped\n");
        continue;
      }
      x.user = std::stoull(key.substr(6));
      x.score = static_cast<int32_t>(score);
      for (std::size_t i = 0; i + 4 <= detail.size() && x.details.size() < 64; i += 4) {
        uint32_t w = 0;
        for (int k = 3; k >= 0; --k) w = (w << 8) | static_cast<unsigned char>(detail[i + static_cast<std::size_t>(k)]);
        x.details.push_back(static_cast<int32_t>(w));
      }
      b->entries.push_back(x);
    }
    return b->handle != 0;
  }
  bool SaveBoard(const Board& b) {
    Fields f;
    f["handle"] = std::to_string(b.handle);
    f["sort"] = std::to_string(b.sort);
    f["display"] = std::to_string(b.display);
    for (const LeaderboardEntry& x : b.entries) {
      std::string detail;
      for (int32_t w : x.details)
        for (int k = 0; k < 4; ++k) detail += static_cast<char>((static_cast<uint32_t>(w) >> (8 * k)) & 0xFF);
      f["entry." + std::to_string(x.user)] = std::to_string(x.score) + (detail.empty() ? "" : " " + ToHex(detail));
    }
    return Fs_CreateDirectories(BoardFolder(b.name).c_str()) && WriteFields(BoardPath(b.name), f);
  }
  CallId FindBoard(const std::string& name, bool create, int32_t sort, int32_t display) {
    Event e;
    e.kind = EventKind::LeaderboardFind;
    e.text = name;
    Board b;
    if (name.empty() || name.size() > 128) {
      e.flag = false;
    } else if (LoadBoard(name, &b)) {
      e.flag = true;
    } else if (create) {
      b.name = name;
      b.handle = NextId();
      b.sort = sort == 2 ? 2 : 1;
      b.display = display;
      e.flag = b.handle != 0 && SaveBoard(b);
    }
    if (e.flag) {
      e.id = b.handle;
      boardNames_[b.handle] = name;
    }
    return Answer(std::move(e));
  }

  std::string root_, userText_;
  uint64_t user_ = 0;
  uint32_t app_;
  LogSink log_;
  Knobs knobs_;
  uint64_t pump_ = 0;
  CallId nextCall_ = 0;
  uint64_t localHandle_ = 0;
  uint32_t screenshots_ = 0;
  int64_t clock_ = 0;
  std::vector<Queued> queue_;
  std::set<uint64_t> known_;
  std::map<uint64_t, Query> queries_;
  std::map<uint64_t, Update> updates_;
  std::map<std::string, uint64_t> shares_;
  std::map<uint64_t, std::string> boardNames_;
  Fields stats_, app_fields_;
  bool statsLoaded_ = false;
};

}  // namespace

std::unique_ptr<Service> OpenFolderStore(const std::string& root, const std::string& user, uint32_t appId,
                                         LogSink log, std::string* error) {
  if (!Fs_IsDirectory(root.c_str()) || !Fs_IsDirectory((root + "/users").c_str())) {
    *error = "store folder " + root + " has no users folder";
    return nullptr;
  }
  std::string chosen = user;
  if (chosen.empty()) {
    std::vector<FsEntry> entries;
    if (!Fs_List((root + "/users").c_str(), &entries)) {
      *error = "store folder " + root + " cannot be listed";
      return nullptr;
    }
    std::vector<std::string> ids;
    for (const FsEntry& e : entries)
      if (e.isDirectory && IsUserId(e.name) && ids.size() < static_cast<std::size_t>(kMaxUsers)) ids.push_back(e.name);
    std::sort(ids.begin(), ids.end());
    if (!ids.empty()) chosen = ids.front();
  }
  if (!IsUserId(chosen)) {
    *error = "store user " + chosen + " is not a 17-digit id";
    return nullptr;
  }
  if (!Fs_IsFile((root + "/users/" + chosen + "/user.txt").c_str())) {
    *error = "store user " + chosen + " has no user.txt";
    return nullptr;
  }
  return std::make_unique<FolderStore>(root, chosen, appId, std::move(log));
}

}  // namespace store
