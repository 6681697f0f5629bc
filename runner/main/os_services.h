// What scripts ask of the operating system: its kind and version, the user's language and
// country, the screen's resolution, the network state, the display adapters, and opening an
// address in the user's browser.
// Language and region come from the locale; only http, https and mailto addresses reach the
// desktop's opener, as one argument. Also the "Windows" section of the options file.
#pragma once
#include <string>

// The os_ constant of this runner's system (os_linux).
constexpr double OS_TYPE_LINUX = 6;
double OS_GetType();
// The kernel's major version × 65536 + its minor version; -1 when it cannot be read.
double OS_GetVersion();

// The language code of a locale name ("da_DK.UTF-8" gives "da"); "--" for a language the
// platform constants do not list, and for "C", "POSIX" or no locale at all.
std::string OS_LanguageOfLocale(const std::string& locale);
// The two-letter country of a locale name ("da_DK.UTF-8" gives "DK"); "" when it names none.
std::string OS_RegionOfLocale(const std::string& locale);
std::string OS_GetLanguage();  // of the user's locale
std::string OS_GetRegion();

// Logical pixels per inch of the first display; 96 when there is no display to ask.
double Display_GetDpiX();
double Display_GetDpiY();
bool OS_IsNetworkConnected();
// A new map of the display adapters ("video_adapter_<i>_name", ..._device_name,
// ..._driver_version_high, ..._driver_version_low, ..._device_identifier); its index.
int OS_GetInfo();

// The window's client size (the back buffer's).
double Browser_GetWidth();
double Browser_GetHeight();

// The address as it reaches the browser: backslashes become slashes and doubled slashes are
// collapsed, except the two after the scheme's colon.
std::string OpenURL_Normalise(const std::string& address);
// True for the schemes that are opened at all: http, https and mailto (any case).
bool OpenURL_SchemeAllowed(const std::string& address);
// Opens the address in the user's browser (the desktop's opener, the address as one argument,
// no command interpreter). 0 on success; 1 on failure, after a console line and the run-time
// error "Could not launch openUrl".
int OpenURL(const char* address);

// Tests stand in for the desktop's opener; null restores it. The opener gets the address and
// the folder to start in and answers whether it started.
using UrlOpener = bool (*)(const std::string& address, const std::string& folder);
void OpenURL_SetOpener(UrlOpener opener);

// url_open's handling of one address: a name without a scheme (or with a drive letter) is
// looked up as a saved or bundled file; a "file:/" address is refused; anything else goes to
// OpenURL. The result is OpenURL's, or 0 when nothing was opened.
int OS_OpenAddress(const char* address);
