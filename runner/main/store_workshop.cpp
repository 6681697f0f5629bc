// Shared items: making and updating them, subscriptions and their installs, queries and item
// details, and downloads of shared files by handle. Answers become asynchronous maps; an
// installed item's folder joins the readable whitelist.
// Installed items' folders join the readable picked-path list as prefix entries, compared by whole
// components; download names are single components of the save area.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "core/console.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "io/load_save.h"
#include "io/shell.h"
#include "main/store_layer.h"
#include "main/store_values.h"
#include "value/ref_array.h"
#include "value/script_value.h"

namespace {

// Scripts hold handles and ids as signed 64-bit values. The cast keeps every bit, so an id with
// its top bit set looks negative in a script and still comes back whole.
uint64_t U64(ScriptValue* a, int i) { return static_cast<uint64_t>(Arg_GetInt64(a, i)); }


// When the call itself failed, e.result is ignored and scripts see 0.
int32_t ResultOf(const store::Event& e) { return e.ioFailure ? 0 : e.result; }

const char* StatusText(int32_t code) {
  static const char* const kTexts[] = {"Invalid", "PreparingConfig", "PreparingContent", "UploadingContent",
                                       "UploadingPreviewFile", "CommittingChanges"};
  // The bound must match the six texts above: 3 gives "UploadingContent", while 6 or -1 gives
  // "unknown" instead of reading outside the array.
  return code >= 0 && code <= 5 ? kTexts[code] : "unknown";
}

// The 27 keys of one item, added (so keys already there keep their values).
void AddItemKeys(int32_t map, const store::ItemDetails& d) {
  // Ids and handles go in as 64-bit integers, because a real is a double and holds whole numbers
  // exactly only up to 2^53; a Steam id is larger than that.
  DS_Map_AddInt64(map, "published_file_id", static_cast<int64_t>(d.publishedId));
  // This is the item's own result. In a map from Request the key is already taken by the result of
  // the call, which therefore stays; the item maps of a query start empty and get this one.
  DS_Map_AddReal(map, "result", d.result);
  DS_Map_AddReal(map, "file_type", d.fileType);
  DS_Map_AddReal(map, "creator_app_id", d.creatorApp);
  DS_Map_AddReal(map, "consumer_app_id", d.consumerApp);
  DS_Map_AddString(map, "title", d.title.c_str());
  DS_Map_AddString(map, "description", d.description.c_str());
  DS_Map_AddInt64(map, "steam_id_owner", static_cast<int64_t>(d.owner));
  DS_Map_AddReal(map, "time_created", d.timeCreated);
  DS_Map_AddReal(map, "time_updated", d.timeUpdated);
  DS_Map_AddReal(map, "time_added_to_user_list", d.timeAddedToUserList);
  DS_Map_AddReal(map, "visibility", d.visibility);
  DS_Map_AddReal(map, "banned", StoreFlag(d.banned));
  DS_Map_AddReal(map, "accepted_for_use", StoreFlag(d.acceptedForUse));
  DS_Map_AddReal(map, "tags_truncated", StoreFlag(d.tagsTruncated));
  DS_Map_AddString(map, "tags", d.tags.c_str());
  DS_Map_AddInt64(map, "handle_file", static_cast<int64_t>(d.fileHandle));
  DS_Map_AddInt64(map, "handle_preview_file", static_cast<int64_t>(d.previewHandle));
  DS_Map_AddString(map, "filename", d.fileName.c_str());
  DS_Map_AddReal(map, "file_size", d.fileSize);
  DS_Map_AddReal(map, "preview_file_size", d.previewFileSize);
  DS_Map_AddString(map, "url", d.url.c_str());
  DS_Map_AddReal(map, "votes_up", d.votesUp);
  DS_Map_AddReal(map, "votes_down", d.votesDown);
  DS_Map_AddReal(map, "score", static_cast<double>(d.score));
  DS_Map_AddReal(map, "num_children", d.children);
  // The low 32 bits of a Steam id are the account number. Going through uint32_t keeps it from
  // turning negative, so 0xFFFFFFFF is added as 4294967295.
  DS_Map_AddReal(map, "account_id_owner", static_cast<double>(static_cast<uint32_t>(d.owner & 0xFFFFFFFFu)));
}

// Binds the answer of `call` to a map built by `fill`, posted under a new request id.
template <typename Fill>
void Request(ScriptValue* r, store::CallId call, const char* eventType, Fill fill) {
  // The service call was already made while the arguments were evaluated; the id taken here ties
  // its later answer to the number the script receives.
  const int32_t id = Store_TakeRequestId();
  std::string type = eventType;
  // The answer comes after this function has returned, so the id, the type text and fill are
  // captured by value. A fill that captures must likewise hold copies, never references to a
  // body's locals.
  Store_Bind(call, [id, type, fill](const store::Event& e) {
    const int32_t map = Store_NewMap(id, type.c_str());
    // Added before fill runs, so a "result" key that fill adds cannot replace the outcome of the
    // call.
    DS_Map_AddReal(map, "result", ResultOf(e));
    fill(map, e);
    Store_PostMap(map);
  });
  // The script gets the request id at once and compares it with the one in the map that arrives
  // later.
  StoreReal(r, id);
}

// A name that stays one file of the save area: no folder separator, not "." or "..".
bool IsPlainFileName(const char* name) {
  // Only the whole names "." and ".." are refused, so "..notes" passes. The null and empty tests
  // come first because strcmp and strpbrk need a real string.
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "/\\") == nullptr;
}

void F_Download(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t handle = U64(a, 0);
  const char* name = Arg_GetString(a, 1);
  // The name is checked before any path is built from it, since it is simply appended to the save
  // folder: "maps/a.png" is refused, "a.png" goes on.
  if (!IsPlainFileName(name)) {
    MainLog("steam_ugc_download: refused destination name %s\n", name ? name : "");
    StoreReal(r, -1);
    return;
  }
  char path[2048];
  std::snprintf(path, sizeof path, "%s%s", Platform_GetSaveFolder(), name);
  // The folder may not exist yet, and the service needs it in place before it writes the download.
  Directory_CreateRecursive(Platform_GetSaveFolder());
  // An owned copy for the answer, which arrives after this body has returned. It is cut at 1023
  // characters and only reported to the script; the download itself uses path.
  std::string dest(name, std::strlen(name) < 1023 ? std::strlen(name) : 1023);
  Request(r, StoreLive()->DownloadShared(handle, path), "ugc_download", [dest](int32_t map, const store::Event& e) {
    DS_Map_AddString(map, "original_filename", e.text.c_str());
    DS_Map_AddString(map, "dest_filename", dest.c_str());
    DS_Map_AddInt64(map, "ugc_handle", static_cast<int64_t>(e.id));
  });
}

void F_CreateItem(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint32_t app = static_cast<uint32_t>(Arg_GetInt32(a, 0));
  const int32_t type = Arg_GetInt32(a, 1);
  // The id of the new item is known only from this answer, so a script has to wait for the map
  // before it can start an update of the item.
  Request(r, StoreLive()->CreateItem(app, type), "ugc_create_item", [](int32_t map, const store::Event& e) {
    DS_Map_AddReal(map, "legal_agreement_required", StoreFlag(e.flag));
    DS_Map_AddInt64(map, "published_file_id", static_cast<int64_t>(e.id));
  });
}

void F_StartItemUpdate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!Steam_IsInitialised()) return;
  const uint32_t app = static_cast<uint32_t>(Arg_GetInt32(a, 0));
  // The handle goes back as a 64-bit integer; scripts pass it to the setters below, which read it
  // with U64, and finally to F_SubmitItemUpdate.
  StoreInt64(r, static_cast<int64_t>(StoreLive()->StartItemUpdate(app, U64(a, 1))));
}

// StoreDown has already written -1 when it returns true, so r is written once on either path. The
// setters only prepare the update; Steam sends the changes when it is submitted.
void F_SetItemTitle(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetItemTitle(U64(a, 0), Arg_GetString(a, 1))));
}
void F_SetItemDescription(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetItemDescription(U64(a, 0), Arg_GetString(a, 1))));
}
void F_SetItemVisibility(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetItemVisibility(U64(a, 0), Arg_GetInt32(a, 1))));
}

void F_SetItemTags(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t handle = U64(a, 0);
  std::vector<std::string> tags;
  // Anything but an array holds no tags.
  const ScriptValue& list = a[1];
  // Kind is tested before arr is read, because the field means an array only for that kind. Only
  // the first row is used, and elements that are not strings are skipped: ["a", 5, "b"] gives two
  // tags.
  if (list.Kind() == KIND_ARRAY && list.arr && list.arr->rowCount > 0) {
    const ArrayRow& row = list.arr->rows[0];
    for (int32_t i = 0; i < row.length; ++i)
      if (row.items[i].Kind() == KIND_STRING) tags.emplace_back(ScriptValue_GetText(&row.items[i]));
  }
  // With no usable tag the service is not called and the result is 0, so an empty array does not
  // clear the tags of an item.
  if (tags.empty()) {
    StoreReal(r, 0);
    return;
  }
  StoreReal(r, StoreFlag(StoreLive()->SetItemTags(handle, tags)));
}

void F_SetItemContent(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t handle = U64(a, 0);
  const char* name = Arg_GetString(a, 1);
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, name);
  // The save area is tried first, so its folder wins over one of the same name in the bundle. An
  // empty path counts as not found, and the same buffer is then filled again from the bundle.
  if (!path[0] || !Directory_Exists(path)) {
    LoadSave_MapToBundle(path, sizeof path, name);
    if (!path[0] || !Directory_Exists(path)) {
      MainLog("ERROR:failed to find content directory %s\n", name);
      StoreReal(r, 0);
      return;
    }
  }
  MainLog("Found content directory: %s\n", path);
  const bool ok = StoreLive()->SetItemContent(handle, path);
  MainLog("SetItemContent result=%d\n", ok ? 1 : 0);
  StoreReal(r, StoreFlag(ok));
}

void F_SetItemPreview(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t handle = U64(a, 0);
  const char* name = Arg_GetString(a, 1);
  char path[1024];
  // The search order is that of the content folder, save area before bundle, but this one looks
  // for a file. Existence is tested by name first, so path is filled only for the place that has
  // it.
  if (LoadSave_SaveFileExists(name)) {
    LoadSave_MapToSave(path, sizeof path, name);
  } else if (LoadSave_BundleFileExists(name)) {
    LoadSave_MapToBundle(path, sizeof path, name);
  } else {
    MainLog("ERROR:failed to find preview file %s\n", name);
    StoreReal(r, 0);
    return;
  }
  MainLog("found preview file: %s\n", path);
  const bool ok = StoreLive()->SetItemPreview(handle, path);
  MainLog("SetItemPreview result=%d\n", ok ? 1 : 0);
  StoreReal(r, StoreFlag(ok));
}

void F_SubmitItemUpdate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t handle = U64(a, 0);
  // Argument 1 is the change note shown with the update. The result given here is a request id;
  // success or failure comes with the map.
  Request(r, StoreLive()->SubmitItemUpdate(handle, Arg_GetString(a, 1)), "ugc_update_item",
          [](int32_t map, const store::Event& e) { DS_Map_AddReal(map, "legal_agreement_required", StoreFlag(e.flag)); });
}

void F_GetItemUpdateProgress(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  // Both counts start at 0, so the map reports 0 for whatever the service does not fill in.
  uint64_t processed = 0, total = 0;
  const int32_t code = StoreLive()->ItemUpdateProgress(U64(a, 0), &processed, &total);
  const int32_t map = Arg_GetInt32(a, 1);
  // A negative index means no map is wanted; the call still returns 1.
  if (map >= 0) {
    // Adding keeps keys that are already there, so without the clear a script polling with the
    // same map would go on seeing its first values.
    DS_Map_Clear(map);
    DS_Map_AddReal(map, "status_code", code);
    DS_Map_AddString(map, "status_string", StatusText(code));
    DS_Map_AddReal(map, "bytes_processed", static_cast<double>(processed));
    DS_Map_AddReal(map, "bytes_total", static_cast<double>(total));
  }
  StoreReal(r, 1);
}

// Passed as the fill of both subscription requests, whose answers carry the item's id in e.id.
void AddPublishedId(int32_t map, const store::Event& e) {
  DS_Map_AddInt64(map, "published_file_id", static_cast<int64_t>(e.id));
}
void F_Subscribe(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) Request(r, StoreLive()->SubscribeItem(U64(a, 0)), "ugc_subscribe_item", AddPublishedId);
}
void F_Unsubscribe(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) Request(r, StoreLive()->UnsubscribeItem(U64(a, 0)), "ugc_unsubscribe_item", AddPublishedId);
}

void F_NumSubscribed(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDown(r)) StoreReal(r, static_cast<double>(StoreLive()->SubscribedItems().size()));
}

void F_GetSubscribed(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  // One snapshot serves both the list and the returned count, so the two agree.
  const std::vector<uint64_t> ids = StoreLive()->SubscribedItems();
  const int32_t list = Arg_GetInt32(a, 0);
  // Tested before the clear, so a negative index returns 0 without touching any list.
  if (list < 0) {
    StoreReal(r, 0);
    return;
  }
  DS_List_Clear(list);
  for (uint64_t id : ids) DS_List_AddInt64(list, static_cast<int64_t>(id));
  StoreReal(r, static_cast<double>(ids.size()));
}

void F_GetInstallInfo(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t item = U64(a, 0);
  const int32_t map = Arg_GetInt32(a, 1);
  const uint32_t state = StoreLive()->ItemState(item);
  uint64_t size = 0;
  std::string folder;
  uint32_t stamp = 0;
  const bool installed = StoreLive()->ItemInstallInfo(item, &size, &folder, &stamp);
  if (map >= 0) {
    // Cleared even when the item is not installed, so the script finds an empty map and a result
    // of 0 rather than the details of an earlier item.
    DS_Map_Clear(map);
    if (installed) {
      DS_Map_AddReal(map, "size_on_disk", static_cast<double>(size));
      // The masked bits turn into a bool on the way into StoreFlag, so scripts get 1 whichever bit
      // the flag uses.
      DS_Map_AddReal(map, "legacy_item", StoreFlag(state & store::ITEM_LEGACY));
      DS_Map_AddString(map, "folder", folder.c_str());
    }
  }
  // Done even when no map was given. From here on scripts can read the item's folder, which lies
  // outside the game's own folders.
  if (installed) Store_WhitelistFolder(folder, state);
  StoreReal(r, StoreFlag(installed));
}

void F_GetUpdateInfo(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t item = U64(a, 0);
  const int32_t map = Arg_GetInt32(a, 1);
  uint64_t downloaded = 0, total = 0;
  // When the service has no download information the map is left empty and the result is 0; the
  // state flags are then not reported either.
  const bool known = StoreLive()->ItemDownloadInfo(item, &downloaded, &total);
  const uint32_t state = StoreLive()->ItemState(item);
  if (map >= 0) {
    DS_Map_Clear(map);
    if (known) {
      DS_Map_AddReal(map, "needs_update", StoreFlag(state & store::ITEM_NEEDS_UPDATE));
      DS_Map_AddReal(map, "is_downloading", StoreFlag(state & store::ITEM_DOWNLOADING));
      DS_Map_AddReal(map, "bytes_downloaded", static_cast<double>(downloaded));
      DS_Map_AddReal(map, "bytes_total", static_cast<double>(total));
      DS_Map_AddReal(map, "is_legacy", StoreFlag(state & store::ITEM_LEGACY));
      DS_Map_AddReal(map, "is_download_pending", StoreFlag(state & store::ITEM_DOWNLOAD_PENDING));
      DS_Map_AddReal(map, "is_installed", StoreFlag(state & store::ITEM_INSTALLED));
    }
  }
  StoreReal(r, StoreFlag(known));
}

void F_RequestDetails(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t item = U64(a, 0);
  const uint32_t age = static_cast<uint32_t>(Arg_GetInt32(a, 1));
  // age is the oldest cached answer, in seconds, that the script accepts; cached_data tells it
  // whether the reply came from that cache.
  Request(r, StoreLive()->RequestItemDetails(item, age), "ugc_item_details", [](int32_t map, const store::Event& e) {
    DS_Map_AddReal(map, "cached_data", StoreFlag(e.flag));
    // Both tests are needed: front() on an empty vector is undefined. If either fails, the map
    // holds only the outcome and cached_data, so scripts must check result before reading item
    // keys.
    if (ResultOf(e) == store::RESULT_OK && !e.items.empty()) AddItemKeys(map, e.items.front());
  });
}

// User queries take the 32-bit account number, not the full id. The service pointer is not tested
// here, so callers check that the service is up first.
uint32_t AccountId() { return static_cast<uint32_t>(StoreLive()->UserId() & 0xFFFFFFFFu); }

void F_QueryUser(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  // Failure is written as a 64-bit -1 because success gives a 64-bit handle, so the script gets
  // the same kind of value either way.
  if (StoreDownId(r)) return;
  const int32_t list = Arg_GetInt32(a, 0), match = Arg_GetInt32(a, 1), sort = Arg_GetInt32(a, 2);
  const uint32_t page = static_cast<uint32_t>(Arg_GetInt32(a, 3));
  // The short form asks for the signed-in user's items, with 0 as the creator app and the running
  // game as the consumer app; F_QueryUserEx takes all three from the script.
  StoreInt64(r, static_cast<int64_t>(StoreLive()->CreateQueryUser(AccountId(), list, match, sort, 0, StoreLive()->AppId(), page)));
}
void F_QueryUserEx(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDownId(r)) return;
  const int32_t list = Arg_GetInt32(a, 0), match = Arg_GetInt32(a, 1), sort = Arg_GetInt32(a, 2);
  const uint32_t page = static_cast<uint32_t>(Arg_GetInt32(a, 3));
  const uint32_t account = static_cast<uint32_t>(Arg_GetInt32(a, 4));
  const uint32_t creator = static_cast<uint32_t>(Arg_GetInt32(a, 5)), consumer = static_cast<uint32_t>(Arg_GetInt32(a, 6));
  StoreInt64(r, static_cast<int64_t>(StoreLive()->CreateQueryUser(account, list, match, sort, creator, consumer, page)));
}
void F_QueryAll(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDownId(r)) return;
  const int32_t type = Arg_GetInt32(a, 0), match = Arg_GetInt32(a, 1);
  const uint32_t page = static_cast<uint32_t>(Arg_GetInt32(a, 2));
  // Creator and consumer are filled in as in F_QueryUser; the longer form below takes both from
  // arguments 3 and 4.
  StoreInt64(r, static_cast<int64_t>(StoreLive()->CreateQueryAll(type, match, 0, StoreLive()->AppId(), page)));
}
void F_QueryAllEx(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDownId(r)) return;
  const int32_t type = Arg_GetInt32(a, 0), match = Arg_GetInt32(a, 1);
  const uint32_t page = static_cast<uint32_t>(Arg_GetInt32(a, 2));
  const uint32_t creator = static_cast<uint32_t>(Arg_GetInt32(a, 3)), consumer = static_cast<uint32_t>(Arg_GetInt32(a, 4));
  StoreInt64(r, static_cast<int64_t>(StoreLive()->CreateQueryAll(type, match, creator, consumer, page)));
}

// This and the following setters narrow a query that has been created but not yet sent; Steam does
// not accept changes to it after that. Each returns 1 or 0 for whether the service took the
// setting.
void F_QueryCloudName(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetCloudFileNameFilter(U64(a, 0), Arg_GetString(a, 1))));
}
void F_QueryMatchAny(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  // Scripts pass a number, and any value but 0 switches the option on.
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetMatchAnyTag(U64(a, 0), Arg_GetInt32(a, 1) != 0)));
}
void F_QuerySearch(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetSearchText(U64(a, 0), Arg_GetString(a, 1))));
}
void F_QueryTrendDays(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetRankedByTrendDays(U64(a, 0), static_cast<uint32_t>(Arg_GetInt32(a, 1)))));
}
void F_QueryRequiredTag(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->AddRequiredTag(U64(a, 0), Arg_GetString(a, 1))));
}
void F_QueryExcludedTag(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->AddExcludedTag(U64(a, 0), Arg_GetString(a, 1))));
}
void F_QueryLongDescription(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetReturnLongDescription(U64(a, 0), Arg_GetInt32(a, 1) != 0)));
}
void F_QueryTotalOnly(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetReturnTotalOnly(U64(a, 0), Arg_GetInt32(a, 1) != 0)));
}
void F_QueryCached(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->SetAllowCachedResponse(U64(a, 0), static_cast<uint32_t>(Arg_GetInt32(a, 1)))));
}

void F_SendQuery(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const uint64_t query = U64(a, 0);
  const int32_t id = Store_TakeRequestId();
  // Bound directly instead of through Request, because the answer also has to read the results out
  // of the query and release it before the map is posted.
  Store_Bind(StoreLive()->SendQuery(query), [id](const store::Event& e) {
    const int32_t result = ResultOf(e);
    // A row with a text gives a string and its number is ignored; a null text gives the number.
    // The 5 passed below must match the number of rows.
    const DSMapPair pairs[] = {{"id", static_cast<double>(id), nullptr},
                               {"event_type", 0, "ugc_query"},
                               {"result", static_cast<double>(result), nullptr},
                               {"num_results", static_cast<double>(e.count), nullptr},
                               {"total_matching", static_cast<double>(e.total), nullptr}};
    const int32_t map = DS_Map_CreateFromPairs(5, pairs);
    DS_Map_AddInt64(map, "ugc_query_handle", static_cast<int64_t>(e.id));
    DS_Map_AddReal(map, "cached_data", StoreFlag(e.flag));
    // results_list is missing when the query failed or matched nothing, so scripts must test for
    // the key or check num_results first.
    if (result == store::RESULT_OK && e.count != 0) {
      const int32_t list = DS_List_Create();
      DS_Map_AddList(map, "results_list", list);
      for (uint32_t i = 0; i < e.count; ++i) {
        store::ItemDetails d;
        // A result that cannot be read is skipped, so the list may be shorter than num_results:
        // with 50 counted and one unreadable, it holds 49 maps.
        if (!StoreLive()->QueryResult(e.id, i, &d)) continue;
        const int32_t item = DS_Map_Create();
        AddItemKeys(item, d);
        DS_List_AddMap(list, item);
      }
    }
    // Reading results needs the query, so it is released only after the loop, and after a failed
    // query as well. The handle in the map is spent by the time the script sees it and serves only
    // for comparison.
    StoreLive()->ReleaseQuery(e.id);
    Store_PostMap(map);
  });
  StoreReal(r, id);
}

}  // namespace

// Ties each function name scripts call to its body. The null row ends the table, so new rows go
// above it.
const StoreBody g_StoreWorkshopBodies[] = {
    {"steam_ugc_download", F_Download},
    {"steam_ugc_create_item", F_CreateItem},
    {"steam_ugc_start_item_update", F_StartItemUpdate},
    {"steam_ugc_set_item_title", F_SetItemTitle},
    {"steam_ugc_set_item_description", F_SetItemDescription},
    {"steam_ugc_set_item_visibility", F_SetItemVisibility},
    {"steam_ugc_set_item_tags", F_SetItemTags},
    {"steam_ugc_set_item_content", F_SetItemContent},
    {"steam_ugc_set_item_preview", F_SetItemPreview},
    {"steam_ugc_submit_item_update", F_SubmitItemUpdate},
    {"steam_ugc_get_item_update_progress", F_GetItemUpdateProgress},
    {"steam_ugc_subscribe_item", F_Subscribe},
    {"steam_ugc_unsubscribe_item", F_Unsubscribe},
    {"steam_ugc_num_subscribed_items", F_NumSubscribed},
    {"steam_ugc_get_subscribed_items", F_GetSubscribed},
    {"steam_ugc_get_item_install_info", F_GetInstallInfo},
    {"steam_ugc_get_item_update_info", F_GetUpdateInfo},
    {"steam_ugc_request_item_details", F_RequestDetails},
    {"steam_ugc_create_query_user", F_QueryUser},
    {"steam_ugc_create_query_user_ex", F_QueryUserEx},
    {"steam_ugc_create_query_all", F_QueryAll},
    {"steam_ugc_create_query_all_ex", F_QueryAllEx},
    {"steam_ugc_query_set_cloud_filename_filter", F_QueryCloudName},
    {"steam_ugc_query_set_match_any_tag", F_QueryMatchAny},
    {"steam_ugc_query_set_search_text", F_QuerySearch},
    {"steam_ugc_query_set_ranked_by_trend_days", F_QueryTrendDays},
    {"steam_ugc_query_add_required_tag", F_QueryRequiredTag},
    {"steam_ugc_query_add_excluded_tag", F_QueryExcludedTag},
    {"steam_ugc_query_set_return_long_description", F_QueryLongDescription},
    {"steam_ugc_query_set_return_total_only", F_QueryTotalOnly},
    {"steam_ugc_query_set_allow_cached_response", F_QueryCached},
    {"steam_ugc_send_query", F_SendQuery},
    {nullptr, nullptr},
};

void Store_Workshop_Init() {
  store::Service* s = StoreLive();
  if (!s) return;
  if (s->LoggedOn()) MainLog("Logged in steam user id %ld\n", static_cast<long>(s->UserId()));
  const std::vector<uint64_t> ids = s->SubscribedItems();
  MainLog("Found %d subscribed items\n", static_cast<int>(ids.size()));
  // Items installed in an earlier session raise no install event now, so their folders are made
  // readable here. Items still without install information are passed over and join when
  // ItemInstalled arrives.
  for (uint64_t id : ids) {
    const uint32_t state = s->ItemState(id);
    uint64_t size = 0;
    std::string folder;
    uint32_t stamp = 0;
    if (s->ItemInstallInfo(id, &size, &folder, &stamp)) Store_WhitelistFolder(folder, state);
  }
}

// Nothing to undo: no state is kept here between calls.
void Store_Workshop_Shutdown() {}

void Store_Workshop_Notice(const store::Event& e) {
  store::Service* s = StoreLive();
  // Install events are reported for other games as well, so those with a different app id are
  // dropped.
  if (!s || e.appId != s->AppId()) return;
  const char* type = nullptr;
  if (e.kind == store::EventKind::ItemSubscribed) {
    MainLog("Steam UGC - an item was subscribed (%ld)\n", static_cast<long>(e.id));
    type = "ugc_item_subscribed";
  } else if (e.kind == store::EventKind::ItemUnsubscribed) {
    MainLog("Steam UGC - an item was unsubscribed (%ld)\n", static_cast<long>(e.id));
    type = "ugc_item_unsubscribed";
  } else if (e.kind == store::EventKind::ItemInstalled) {
    MainLog("SteamUGC - an item was installed (%x)\n", static_cast<unsigned>(e.id));
    const uint32_t state = s->ItemState(e.id);
    uint64_t size = 0;
    std::string folder;
    uint32_t stamp = 0;
    // The folder joins the whitelist before the map is posted, so a script handling the event can
    // open the item's files at once.
    if (s->ItemInstallInfo(e.id, &size, &folder, &stamp)) Store_WhitelistFolder(folder, state);
    type = "ugc_item_installed";
  } else {
    // Other event kinds post nothing, so type is set whenever the map below is made.
    return;
  }
  // These events answer no script request, so -1 stands in place of a request id.
  const int32_t map = Store_NewMap(-1, type);
  DS_Map_AddInt64(map, "published_file_id", static_cast<int64_t>(e.id));
  Store_PostMap(map);
}
