// The music player of the legacy sound layer and the CD operations, both only command strings
// sent to the media device and short replies read back. Music errors go to the main console;
// CD errors are ignored (with no drive every CD query answers as for no disc).
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/legacy_sound.h"
#include "audio/mci.h"
#include "core/console.h"
#include "io/load_save.h"

namespace {

// Music is steered through one number, g_alias: MP3_Play raises it and opens the file as
// MediaFile1, MediaFile2 and so on, and the later status, stop and volume commands build the same
// name from it. It returns to 0 when MP3_Stop closes the file or the player shuts down. The CD
// half keeps no state of its own: its queries send their commands afresh and turn the reply text
// into numbers or flags. CD calls that switch the time format to milliseconds set it back to tmsf
// (track, minute, second, frame) before they return.
int32_t g_alias = 0;  // 0: no media file open

// Formats and sends a command; the reply lands in `reply`.
int32_t Send(char* reply, int32_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A command longer than 1023 characters is cut. The result is the device's error code, 0 for
// success.
int32_t Send(char* reply, int32_t capacity, const char* format, ...) {
  char command[kMciCommandBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(command, sizeof command, format, args);
  va_end(args);
  return Mci_SendString(command, reply, capacity);
}

std::string ErrorText(int32_t code) {
  char text[kMciReplyBytes];
  Mci_ErrorText(code, text, sizeof text);
  return text;
}

// The mode of the current media file; false (and the error code) when the query failed.
bool MusicMode(char* mode, int32_t capacity, int32_t* error) {
  *error = Send(mode, capacity, "status MediaFile%d mode", g_alias);
  return *error == 0;
}

// --- CD ---

constexpr int32_t kCdReplyBytes = 20;

// CD replies are short; a reply longer than the area is cut.
std::string Cd(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An error gives the same empty text as an empty reply, which the callers then read as 0 or false.
std::string Cd(const char* format, ...) {
  char command[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(command, sizeof command, format, args);
  va_end(args);
  // Starts empty, so a sender that reports success without writing a reply still yields "".
  char reply[kCdReplyBytes] = "";
  if (Mci_SendString(command, reply, sizeof reply) != 0) return "";
  return reply;
}

// Reading stops at the first character that is no digit, and text without a number gives 0:
// "07:12" is 7, "" is 0.
int32_t Integer(const std::string& text) { return static_cast<int32_t>(std::atol(text.c_str())); }

int32_t TwoDigits(const std::string& text, size_t at) {
  // substr throws when its start lies past the end, hence the test first.
  return at < text.size() ? Integer(text.substr(at, 2)) : 0;
}

}  // namespace

// --- Music ---

void MP3_Play(const char* name, bool loop) {
  if (name == nullptr) return;
  std::string path = name;
  // A name without a leading slash or backslash is taken as relative to the game folder.
  if (name[0] != '\\' && name[0] != '/') path = std::string(Platform_GetGameFolder()) + name;
  // The number goes up before the open and stays up if the open fails. The steps below run
  // regardless, and each one logs its own error.
  ++g_alias;
  char reply[kMciReplyBytes];
  int32_t error = Send(reply, sizeof reply, "open \"%s\" type mpegvideo alias MediaFile%d", path.c_str(), g_alias);
  if (error != 0) MainLog("error opening mp3 file %s - %s\n", path.c_str(), ErrorText(error).c_str());
  error = Send(reply, sizeof reply, "set MediaFile%d time format milliseconds", g_alias);
  if (error != 0) MainLog("error opening set file time format for %s - %s\n", path.c_str(), ErrorText(error).c_str());
  error = Send(reply, sizeof reply, "set MediaFile%d seek exactly on", g_alias);
  if (error != 0) MainLog("error opening set file seek exactly for %s - %s\n", path.c_str(), ErrorText(error).c_str());
  error = loop ? Send(reply, sizeof reply, "play MediaFile%d repeat", g_alias)
               : Send(reply, sizeof reply, "play MediaFile%d", g_alias);
  if (error != 0) MainLog("error playing file for %s - %s\n", path.c_str(), ErrorText(error).c_str());
  // Volume belongs to one open file, so the layer's music volume has to be sent again for each new
  // one.
  MP3_SetVolume(LegacySound_MusicVolume());
}

// Only "playing" and "paused" count as open. A file that has run to its end answers "stopped" and
// gives false, although the device still holds it.
bool MP3_IsOpen() {
  char mode[kMciReplyBytes];
  int32_t error = 0;
  if (!MusicMode(mode, sizeof mode, &error)) {
    MainLog("error getting mp3 status - %s\n", ErrorText(error).c_str());
    return false;
  }
  return strcasecmp(mode, "playing") == 0 || strcasecmp(mode, "paused") == 0;
}

// Unlike MP3_IsOpen, a failed query is not logged, so this can be asked often, even with no file
// open.
bool MP3_IsPlaying() {
  char mode[kMciReplyBytes];
  int32_t error = 0;
  return MusicMode(mode, sizeof mode, &error) && strcasecmp(mode, "playing") == 0;
}

void MP3_Stop() {
  // The alias is tested first: with none, the status query would fail and log an error for an
  // ordinary stop.
  if (g_alias == 0 || !MP3_IsOpen()) return;
  char reply[kMciReplyBytes];
  int32_t error = Send(reply, sizeof reply, "seek MediaFile%d to start", g_alias);
  if (error != 0) MainLog("error stopping mp3 file seeking - %s\n", ErrorText(error).c_str());
  error = Send(reply, sizeof reply, "stop MediaFile%d", g_alias);
  if (error != 0) MainLog("error stopping mp3 - %s\n", ErrorText(error).c_str());
  error = Send(reply, sizeof reply, "close MediaFile%d", g_alias);
  if (error != 0) MainLog("error closing mp3 - %s\n", ErrorText(error).c_str());
  // Cleared even if the close failed; from here on volume changes and stops do nothing until the
  // next play.
  g_alias = 0;
}

void MP3_SetVolume(double volume) {
  if (g_alias == 0) return;
  // The device counts in thousandths and the fraction is dropped: 0.5 sends 500, 0.0004 sends 0.
  const int32_t level = static_cast<int32_t>(volume * 1000);
  char reply[kMciReplyBytes];
  const int32_t error = Send(reply, sizeof reply, "setaudio MediaFile%d volume to %d", g_alias, level);
  if (error != 0) MainLog("error setting mp3 volume to %g(%d) - %s\n", volume, level, ErrorText(error).c_str());
}

int32_t MP3_Alias() { return g_alias; }

namespace {
void MusicShutdown() {
  // Files that ended on their own stay open under their aliases: none may outlive the output.
  Mci_BuiltinCloseAll();
  // The next MP3_Play starts again at MediaFile1.
  g_alias = 0;
}
}  // namespace

void Mci_InstallMusic() {
  g_LegacyMusic.play = MP3_Play;
  g_LegacyMusic.stop = MP3_Stop;
  g_LegacyMusic.isPlaying = MP3_IsPlaying;
  g_LegacyMusic.setVolume = MP3_SetVolume;
  g_LegacyMusic.shutdown = MusicShutdown;
}

// --- CD ---

void CD_Init() {
  // The close comes first so that the open starts afresh; if nothing was open, its error is
  // ignored.
  Cd("close cdaudio");
  Cd("open cdaudio");
}

bool CD_IsPresent() {
  // Sent again before the query in case the device is not open yet; an error from a repeated open
  // is dropped.
  Cd("open cdaudio");
  return Cd("status cdaudio media present") == "true";
}

int32_t CD_TrackCount() {
  Cd("open cdaudio");
  if (!CD_IsPresent()) return 0;
  return Integer(Cd("status cdaudio number of tracks"));
}

bool CD_IsPlaying() {
  Cd("open cdaudio");
  if (!CD_IsPresent()) return false;
  return Cd("status cdaudio mode") == "playing";
}

bool CD_IsPaused() {
  Cd("open cdaudio");
  if (!CD_IsPresent()) return false;
  const std::string mode = Cd("status cdaudio mode");
  // A stopped disc answers true as well, so true does not prove that CD_Pause was called.
  return mode == "paused" || mode == "stopped";
}

int32_t CD_CurrentTrack() {
  Cd("open cdaudio");
  Cd("set cdaudio time format tmsf wait");
  if (!CD_IsPresent()) return 0;
  const std::string position = Cd("status cdaudio position");
  // In tmsf the position reads track:minute:second:frame, so "03:01:25:10" gives track 3.
  return position.empty() ? 0 : Integer(position.substr(0, 2));
}

int32_t CD_Length() {
  Cd("open cdaudio");
  Cd("set cdaudio time format ms wait");
  const int32_t length = CD_IsPresent() ? Integer(Cd("status cdaudio length wait")) : 0;
  // CD_CurrentTrack and CD_TrackPosition cut the position text by column, which only works in
  // tmsf, so the format is put back.
  Cd("set cdaudio time format tmsf wait");
  return length;
}

int32_t CD_TrackLength(int32_t track) {
  Cd("open cdaudio");
  // An unknown track leaves before the time format is touched, so nothing has to be restored.
  if (track <= 0 || track > CD_TrackCount()) return 0;
  Cd("set cdaudio time format milliseconds wait");
  const int32_t length = CD_IsPresent() ? Integer(Cd("status cdaudio length track %d", track)) : 0;
  Cd("set cdaudio time format tmsf wait");
  return length;
}

int32_t CD_Position() {
  Cd("open cdaudio");
  Cd("set cdaudio time format milliseconds wait");
  const int32_t position = CD_IsPresent() ? Integer(Cd("status cdaudio position")) : 0;
  Cd("set cdaudio time format tmsf wait");
  return position;
}

int32_t CD_TrackPosition() {
  Cd("open cdaudio");
  Cd("set cdaudio time format tmsf wait");
  if (!CD_IsPresent()) return 0;
  const std::string position = Cd("status cdaudio position");
  // With "03:01:25:10" the minutes sit at column 3 and the seconds at column 6: (1 * 60 + 25) *
  // 1000 = 85000. Frames are dropped, and a reply too short for a field counts it as 0.
  const int32_t minutes = position.size() >= 5 ? TwoDigits(position, 3) : 0;
  const int32_t seconds = position.size() >= 8 ? TwoDigits(position, 6) : 0;
  return (minutes * 60 + seconds) * 1000;
}

void CD_Play(int32_t first, int32_t last) {
  if (!CD_IsPresent()) return;
  Cd("set cdaudio time format tmsf wait");
  if (last < first) return;
  if (first <= 0) first = 1;
  // Playback ends where the "to" track begins, so the track after the last wanted one is named:
  // tracks 2 to 3 of 5 send "from 2 to 4". The final track has none after it and simply plays to
  // the end of the disc.
  if (last < CD_TrackCount()) Cd("play cdaudio from %d to %d", first, last + 1);
  else Cd("play cdaudio from %d", first);
}

void CD_Stop() {
  if (CD_IsPresent()) Cd("stop cdaudio");
}

void CD_Pause() {
  if (CD_IsPresent()) Cd("pause cdaudio");
}

void CD_Resume() {
  // Without "from", play goes on from the current position.
  if (CD_IsPresent()) Cd("play cdaudio");
}

void CD_SetPosition(int32_t milliseconds) {
  if (!CD_IsPresent()) return;
  Cd("set cdaudio time format milliseconds wait");
  // "seek" leaves the disc silent at the new place, so a disc that is playing gets "play ... from"
  // instead.
  if (CD_IsPlaying()) Cd("play cdaudio from %d", milliseconds);
  else Cd("seek cdaudio to %d", milliseconds);
  Cd("set cdaudio time format tmsf");
}

void CD_SetTrackPosition(int32_t milliseconds) {
  if (!CD_IsPresent()) return;
  const int32_t track = CD_CurrentTrack();
  if (track <= 0) return;
  char text[64];
  // On track 3, 85000 ms becomes "3:1:25".
  std::snprintf(text, sizeof text, "%d:%d:%d", track, milliseconds / 60000, (milliseconds % 60000) / 1000);
  Cd("set cdaudio time format tmsf wait");
  if (CD_IsPlaying()) Cd("play cdaudio from %s", text);
  else Cd("seek cdaudio to %s", text);
  Cd("set cdaudio time format tmsf");
}

void CD_OpenDoor() {
  Cd("open cdaudio");
  Cd("set cdaudio door open");
}

void CD_CloseDoor() {
  Cd("open cdaudio");
  Cd("set cdaudio door closed");
}
