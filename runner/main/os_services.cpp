/*
 * Answers script queries about the system, locale, display and network, and passes addresses to
 * the desktop's opener. The locale functions are split into parsers that take a locale name and
 * thin wrappers that supply the user's own. An address goes from OS_OpenAddress, which first sorts
 * out names without a scheme, to OpenURL, which normalises it, checks its scheme and calls the
 * opener. The only state kept here is the replaceable opener; display and adapter values come from
 * globals that the graphics code owns.
 */
#include "main/os_services.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/console.h"
#include "core/run_error.h"
#include "ds/ds_calls.h"
#include "graphics/display_device.h"
#include "graphics/window.h"
#include "io/load_save.h"
#include "platform/fs/fs.h"
#include "platform/process/process.h"
#include "platform/sys/sys.h"
#include "platform/video/video.h"

namespace {

// Null selects DesktopOpener at the time of the call.
UrlOpener g_Opener = nullptr;

// The language codes the platform knows, as a user's locale names them.
const char* const kLanguages[] = {
    "af", "sq", "gsw", "am",  "ar",  "hy",  "as",  "az", "ba",  "eu", "be", "bn",  "br",  "bg",  "ku", "chr", "ca",
    "zh", "co", "hr",  "cs",  "da",  "prs", "dv",  "nl", "en",  "et", "fo", "fil", "fi",  "fr",  "fy", "gl",  "ka",
    "de", "el", "kl",  "gu",  "ha",  "haw", "he",  "hi", "hu",  "is", "ig", "id",  "iu",  "ga",  "xh", "zu",  "it",
    "ja", "kn", "kk",  "kh",  "qut", "rw",  "kok", "ko", "ky",  "lo", "lv", "lt",  "dsb", "lb",  "mk", "ms",  "ml",
    "mt", "mi", "arn", "mr",  "moh", "mn",  "ne",  "no", "oc",  "or", "ps", "pl",  "pt",  "ff",  "pa", "quz", "ro",
    "rm", "ru", "sah", "smn", "sa",  "nso", "tn",  "si", "sk",  "sl", "es", "sw",  "sv",  "syr", "tg", "tzm", "ta",
    "tt", "te", "th",  "bo",  "ti",  "tr",  "tk",  "uk", "hsb", "ur", "ug", "uz",  "vi",  "cy",  "wo", "ii",  "yo",
};

// The locale name without its encoding and modifier ("da_DK.UTF-8@euro" gives "da_DK").
std::string LocaleStem(const std::string& locale) {
  // When neither character occurs, the search gives npos and substr returns the whole name.
  const size_t end = locale.find_first_of(".@");
  return locale.substr(0, end);
}

bool DesktopOpener(const std::string& address, const std::string& folder) {
  return Process_OpenWithDesktop(address, folder);
}

int OpenFailed(const char* line) {
  // The text goes through "%s" so that a percent sign in it is not taken as a format. The return
  // value 1 is what OpenURL hands back as its failure result.
  MainLog("%s", line);
  RunError_Report("Could not launch openUrl", false);
  return 1;
}

}  // namespace

double OS_GetType() { return OS_TYPE_LINUX; }

double OS_GetVersion() {
  int major = 0, minor = 0;
  if (!Sys_OsVersion(&major, &minor)) return -1;
  // Kernel 6.5 gives 6 × 65536 + 5 = 393221.
  return static_cast<double>(major) * 65536.0 + minor;
}

std::string OS_LanguageOfLocale(const std::string& locale) {
  std::string stem = LocaleStem(locale);
  const size_t underscore = stem.find('_');
  std::string language = stem.substr(0, underscore);
  // The table is in lower case and compared exactly, so "DA_dk" must become "da" first. The cast
  // to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Norwegian is one language to the platform whichever written form the locale picks.
  if (language == "nb" || language == "nn") language = "no";
  // "C" and "POSIX" need no case of their own: as "c" and "posix" they match no entry and fall
  // through to "--".
  for (const char* code : kLanguages)
    if (language == code) return code;
  return "--";
}

std::string OS_RegionOfLocale(const std::string& locale) {
  const std::string stem = LocaleStem(locale);
  const size_t underscore = stem.find('_');
  if (underscore == std::string::npos) return "";
  // Everything after the first underscore has to be the country. "es_419" and "sr_Latn_RS" both
  // give "", the first for its three characters and the second because "Latn_RS" is too long.
  std::string region = stem.substr(underscore + 1);
  if (region.size() != 2 || !std::isalpha(static_cast<unsigned char>(region[0])) ||
      !std::isalpha(static_cast<unsigned char>(region[1])))
    return "";
  for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return region;
}

std::string OS_GetLanguage() { return OS_LanguageOfLocale(Sys_UserLocale()); }
std::string OS_GetRegion() { return OS_RegionOfLocale(Sys_UserLocale()); }

double Display_GetDpiX() {
  VideoDisplayInfo info;
  return Video_GetDisplayInfo(0, &info) ? info.dpiX : 96.0;
}

double Display_GetDpiY() {
  VideoDisplayInfo info;
  return Video_GetDisplayInfo(0, &info) ? info.dpiY : 96.0;
}

bool OS_IsNetworkConnected() { return Sys_NetworkConnected(); }

int OS_GetInfo() {
  // The map is made before the adapters are counted, so a system without any yields an empty map
  // rather than no map. It stays allocated after the return, and the caller has to destroy it.
  const int map = DS_Map_CreateFromPairs(0, nullptr);
  char key[64];
  for (size_t i = 0; i < g_Adapters.size(); ++i) {
    const AdapterRecord& adapter = g_Adapters[i];
    const int n = static_cast<int>(i);
    std::snprintf(key, sizeof key, "video_adapter_%d_name", n);
    DS_Map_AddString(map, key, adapter.description.c_str());
    std::snprintf(key, sizeof key, "video_adapter_%d_device_name", n);
    DS_Map_AddString(map, key, adapter.deviceName.c_str());
    // The drawing layer does not tell driver versions or device identities; they read as zero.
    std::snprintf(key, sizeof key, "video_adapter_%d_driver_version_high", n);
    DS_Map_AddReal(map, key, 0);
    std::snprintf(key, sizeof key, "video_adapter_%d_driver_version_low", n);
    DS_Map_AddReal(map, key, 0);
    std::snprintf(key, sizeof key, "video_adapter_%d_device_identifier", n);
    DS_Map_AddString(map, key, "{00000000-0000-0000-0000-000000000000}");
  }
  return map;
}

double Browser_GetWidth() { return g_Display.backBufferWidth; }
double Browser_GetHeight() { return g_Display.backBufferHeight; }

std::string OpenURL_Normalise(const std::string& address) {
  std::string text = address;
  // Backslashes are turned first so that doubled ones are also collapsed by the loop below.
  for (char& c : text)
    if (c == '\\') c = '/';
  size_t i = 0;
  while ((i = text.find("//", i)) != std::string::npos) {
    // A pair right after any colon is stepped over, so an address nested in a query keeps its "//"
    // too. The i > 0 test guards the look back when the text starts with slashes.
    if (i > 0 && text[i - 1] == ':') {
      i += 2;
      continue;
    }
    // The position stays put after the erase, so longer runs shrink fully: "a///b" becomes "a//b"
    // and then "a/b".
    text.erase(i, 1);
  }
  return text;
}

bool OpenURL_SchemeAllowed(const std::string& address) {
  for (const char* scheme : {"http:", "https:", "mailto:"})
    if (strncasecmp(address.c_str(), scheme, std::strlen(scheme)) == 0) return true;
  return false;
}

void OpenURL_SetOpener(UrlOpener opener) { g_Opener = opener; }

int OpenURL(const char* address) {
  // A null address becomes an empty one, which has no allowed scheme and is refused below. The
  // scheme check and the opener both see this normalised text, so what is checked is what is
  // opened.
  const std::string url = OpenURL_Normalise(address ? address : "");
  // Anything but a web or mail address could name a program or a document the desktop would
  // run; those are never handed over.
  if (!OpenURL_SchemeAllowed(url)) return OpenFailed("OpenURL: only http, https and mailto addresses are opened.");
  const UrlOpener opener = g_Opener ? g_Opener : DesktopOpener;
  if (!opener(url, Fs_CurrentDirectory())) return OpenFailed("OpenURL: the desktop's opener could not be started.");
  return 0;
}

int OS_OpenAddress(const char* address) {
  // The address must not be null here, since strchr reads it at once; OpenURL itself does accept
  // null.
  const char* colon = std::strchr(address, ':');
  // A colon at index 1 is a drive letter, as in "C:\a.txt", and is treated like a name with no
  // scheme.
  if (colon == nullptr || colon - address == 1) {
    // Zeroed so that an empty first character afterwards shows that the mapping produced no path.
    char mapped[1024] = {};
    // Saved files are tried first, so a saved file hides a bundled one of the same name.
    if (LoadSave_SaveFileExists(address)) {
      LoadSave_MapToSave(mapped, sizeof mapped, address);
    } else if (LoadSave_BundleFileExists(address)) {
      LoadSave_MapToBundle(mapped, sizeof mapped, address);
    } else {
      RunError_Report(
          "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
          "file.",
          false);
      return 0;
    }
    if (mapped[0] != '\0') return OpenURL((std::string("file:/") + mapped).c_str());
  }
  if (strncasecmp(address, "file:/", 6) == 0) {
    RunError_Report("file URI protocol not support.", false);
    return 0;
  }
  return OpenURL(address);
}
