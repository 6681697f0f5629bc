// The user's cloud files: quota, writing from text or a local file, reading, deleting, sharing,
// and publishing a pair of cloud files as an item through the older chain of shares and one
// publish call.
// Writes take at most the text's own bytes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "core/console.h"
#include "io/load_save.h"
#include "main/store_layer.h"
#include "main/store_values.h"
#include "value/script_value.h"

namespace {


// State of the single publish that may run at a time. The strings are copies because the publish
// call is made from a later callback, after the script's arguments may be gone. pending counts
// unanswered shares, and shareError stays set once either share fails.
struct PublishChain {
  bool inProgress = false;
  bool shareError = false;
  int pending = 0;
  std::string file, preview, title, description;
};
PublishChain g_Publish;

// Shared by both write functions. The result reflects FileWrite alone: the outcomes of forgetting
// the old file and of setting the platforms are not checked. The mask has all 32 bits set.
bool Write(const char* name, const char* bytes, int32_t count) {
  StoreLive()->FileForget(name);
  if (!StoreLive()->FileWrite(name, bytes, count)) return false;
  StoreLive()->SetSyncPlatforms(name, 0xFFFFFFFFu);
  return true;
}

// The pattern for most functions here: StoreDown receives the result slot and, when it answers
// true, the function ends without calling the store or setting a number itself.
void F_CloudForApp(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->CloudEnabledForApp()));
}
void F_CloudForAccount(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->CloudEnabledForAccount()));
}
void F_Persisted(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->FilePersisted(Arg_GetString(a, 0))));
}
void F_QuotaTotal(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (StoreDown(r)) return;
  // GetQuota fills both figures in one call, so each quota function passes two variables and
  // reports one. A failed query gives 0, which a script can't tell from a real 0.
  uint64_t total = 0, available = 0;
  StoreReal(r, StoreLive()->GetQuota(&total, &available) ? static_cast<double>(total) : 0);
}
void F_QuotaFree(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (StoreDown(r)) return;
  uint64_t total = 0, available = 0;
  StoreReal(r, StoreLive()->GetQuota(&total, &available) ? static_cast<double>(available) : 0);
}

void F_FileWrite(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const char* name = Arg_GetString(a, 0);
  const char* text = Arg_GetString(a, 1);
  int32_t count = Arg_GetInt32(a, 2);
  // Only the text's own bytes are written, however many the script asked for.
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  // Brings the count into 0 to length: for "hello", 10 becomes 5 and -1 becomes 0. The length is
  // in bytes, so a character that takes two bytes in UTF-8 counts twice, and the ending zero is
  // not written.
  if (count > length) count = length;
  if (count < 0) count = 0;
  StoreReal(r, StoreFlag(Write(name, text, count)));
}

void F_FileWriteFile(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const char* name = Arg_GetString(a, 0);
  const char* local = Arg_GetString(a, 1);
  char path[1024];
  // The save area is tried first, so a file there takes precedence over one of the same name in
  // the bundle.
  if (LoadSave_SaveFileExists(local)) {
    LoadSave_MapToSave(path, sizeof path, local);
  } else if (LoadSave_BundleFileExists(local)) {
    LoadSave_MapToBundle(path, sizeof path, local);
  } else {
    MainLog("Failed to find local file %s\n", local);
    StoreReal(r, 0);
    return;
  }
  // Binary mode keeps line endings untouched on Windows, so the cloud copy gets the file's exact
  // bytes.
  FILE* file = File_OpenUtf8(path, "rb");
  if (!file) {
    MainLog("ERROR!!! :: Failed to open file: %s\n", path);
    StoreReal(r, 0);
    return;
  }
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  // The extra byte keeps the buffer non-empty for an empty file. A failed ftell gives -1, which is
  // handled like size 0: nothing is read and a write of 0 bytes follows.
  std::vector<char> bytes(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
  const std::size_t got = size > 0 ? std::fread(bytes.data(), 1, static_cast<std::size_t>(size), file) : 0;
  std::fclose(file);
  // Passes on the number of bytes read, not the measured size, so no filler zeros reach the cloud
  // after a short read.
  StoreReal(r, StoreFlag(Write(name, bytes.data(), static_cast<int32_t>(got))));
}

void F_FileRead(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  // This function answers with a string, so it tests the store state itself instead of using
  // StoreDown, and its failure paths set a string too.
  if (!Steam_IsInitialised()) {
    ScriptValue_SetString(r, "");
    return;
  }
  const char* name = Arg_GetString(a, 0);
  if (!StoreLive()->FileExists(name)) {
    MainLog("File read failed: file does not exist\n");
    ScriptValue_SetString(r, "");
    return;
  }
  const int32_t size = StoreLive()->FileSize(name);
  if (size <= 0) {
    ScriptValue_SetString(r, "");
    return;
  }
  // One byte more than the file, left at zero, ends the text for ScriptValue_SetString, which is
  // given no length. Content holding a zero byte therefore ends at that byte.
  std::vector<char> bytes(static_cast<std::size_t>(size) + 1, '\0');
  // A partial read is refused as a whole: 9 bytes out of 10 give the failure result, not shortened
  // text.
  if (StoreLive()->FileRead(name, bytes.data(), size) < size) {
    ScriptValue_SetString(r, "");
    return;
  }
  ScriptValue_SetString(r, bytes.data());
}

void F_FileDelete(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->FileDelete(Arg_GetString(a, 0))));
}
void F_FileExists(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->FileExists(Arg_GetString(a, 0))));
}
void F_FileSize(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!StoreDown(r)) StoreReal(r, StoreLive()->FileSize(Arg_GetString(a, 0)));
}

// Returns 1 once the upload has been requested, not when it is done. The outcome arrives later in
// the callback and goes only to the log, so a script can't read it from this result.
void F_FileShare(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const char* name = Arg_GetString(a, 0);
  if (!StoreLive()->LoggedOn()) {
    MainLog("File share failed: must be logged on\n");
    StoreReal(r, 0);
    return;
  }
  if (!StoreLive()->FileExists(name)) {
    MainLog("File share failed: \"%s\" does not exist, must write first\n", name);
    StoreReal(r, 0);
    return;
  }
  MainLog("Uploading %s to cloud...\n", name);
  Store_Bind(StoreLive()->FileShare(name), [](const store::Event& e) {
    if (e.ioFailure)
      MainLog("File share failed : IO Failure\n");
    else if (e.result != store::RESULT_OK)
      MainLog("File share failed with error: %d\n", e.result);
    else
      MainLog("File share success\n");
  });
  StoreReal(r, 1);
}

// Ends the chain on success and failure alike; without the reset, F_Publish would refuse further
// requests. On an IO failure 0 is logged in place of the result code.
void PublishAnswered(const store::Event& e) {
  if (e.ioFailure || e.result != store::RESULT_OK)
    MainLog("Error publishing to workshop - error code %d\n", e.ioFailure ? 0 : e.result);
  else
    MainLog("workshop publish success\n");
  g_Publish.inProgress = false;
}

// Runs once for each share, and the last answer decides. With a preview, pending goes from 2 to 1
// and the first answer returns; the second brings it to 0 and goes on. A failed first share still
// waits for the other, so its answer can't land in a newer chain.
void ShareOfChainAnswered(const store::Event& e) {
  if (e.ioFailure) {
    MainLog("File share failed: IO Failure\n");
    g_Publish.shareError = true;
  } else if (e.result != store::RESULT_OK) {
    MainLog("File share failed with error: %d\n", e.result);
    g_Publish.shareError = true;
  } else {
    MainLog("File share success\n");
  }
  if (--g_Publish.pending > 0) return;
  // The store is tested again because it may have gone away between the request and this answer.
  if (g_Publish.shareError || !StoreLive()) {
    g_Publish.inProgress = false;
    return;
  }
  const store::CallId call = StoreLive()->PublishWorkshopFile(g_Publish.file, g_Publish.preview, StoreLive()->AppId(),
                                                         g_Publish.title, g_Publish.description);
  // Call id 0 is treated as no request made, so no answer is awaited and the chain is released
  // here.
  if (call == 0) {
    g_Publish.inProgress = false;
    return;
  }
  Store_Bind(call, PublishAnswered);
}

// All checks come before g_Publish is changed, so a refused call leaves a running chain untouched.
// As with sharing, 1 means only that the uploads were requested.
void F_Publish(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const char* file = Arg_GetString(a, 0);
  const char* preview = Arg_GetString(a, 1);
  const char* title = Arg_GetString(a, 2);
  const char* description = Arg_GetString(a, 3);
  if (g_Publish.inProgress) {
    MainLog("Workshop publish already in progress...\n");
    StoreReal(r, 0);
    return;
  }
  if (!StoreLive()->FileExists(file)) {
    MainLog("Write file \"%s\" to remote storage first\n", file);
    StoreReal(r, 0);
    return;
  }
  // The preview is optional: an empty name skips this check, and later its share as well.
  if (preview[0] && !StoreLive()->FileExists(preview)) {
    MainLog("Write file \"%s\" to remote storage first\n", preview);
    StoreReal(r, 0);
    return;
  }
  if (!StoreLive()->LoggedOn()) {
    MainLog("Workshop publish error - user must be logged on\n");
    StoreReal(r, 0);
    return;
  }
  MainLog("workshop publish - uploading to cloud...\n");
  g_Publish.pending = 0;
  // The error flag outlives the chain that set it, so without this reset one failed share would
  // block later publishes.
  g_Publish.shareError = false;
  g_Publish.file = file;
  g_Publish.preview = preview;
  g_Publish.title = title;
  g_Publish.description = description;
  const std::string kept = preview;
  Store_Bind(StoreLive()->FileShare(g_Publish.file), ShareOfChainAnswered);
  // The count is set after the share is bound, and inProgress later still, so the chain relies on
  // answers arriving after this function returns, not from inside Store_Bind.
  g_Publish.pending = 1;
  if (!kept.empty()) {
    Store_Bind(StoreLive()->FileShare(kept), ShareOfChainAnswered);
    g_Publish.pending = 2;
  }
  g_Publish.inProgress = true;
  StoreReal(r, 1);
}

}  // namespace

// Pairs script function names with their bodies. The null pair marks the end, so new entries must
// go above it.
const StoreBody g_StoreCloudBodies[] = {
    {"steam_is_cloud_enabled_for_app", F_CloudForApp},
    {"steam_is_cloud_enabled_for_account", F_CloudForAccount},
    {"steam_file_persisted", F_Persisted},
    {"steam_get_quota_total", F_QuotaTotal},
    {"steam_get_quota_free", F_QuotaFree},
    {"steam_file_write", F_FileWrite},
    {"steam_file_write_file", F_FileWriteFile},
    {"steam_file_read", F_FileRead},
    {"steam_file_delete", F_FileDelete},
    {"steam_file_exists", F_FileExists},
    {"steam_file_size", F_FileSize},
    {"steam_file_share", F_FileShare},
    {"steam_publish_workshop_file", F_Publish},
    {nullptr, nullptr},
};

// Starting from a fresh chain keeps a publish left unfinished by an earlier session from blocking
// new ones.
void Store_Cloud_Init() { g_Publish = PublishChain{}; }

void Store_Cloud_Shutdown() { g_Publish = PublishChain{}; }
