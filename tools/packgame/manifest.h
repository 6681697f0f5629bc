// The game's content manifest (assets/manifest/): plain-text tables of every resource, read by
// packgame and by the tests that hold the manifest to the indexes the game relies on.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace manifest {

struct Object {
  int32_t index = 0;
  std::string name, parent, sprite, mask;  // "-" fields are empty
  int32_t depth = 0;
  bool visible = true, solid = false, persistent = false;
  std::vector<std::pair<int32_t, int32_t>> events;  // (event type, subtype), in table order
};

struct Sprite {
  int32_t index = 0;
  std::string name;
  int32_t width = 1, height = 1, originX = 0, originY = 0, frames = 1;
  bool precise = false;
  std::string recipe;
};

struct Font {
  int32_t index = 0;
  std::string name;
  int32_t size = 12;
  bool bold = false;
  int32_t first = 32, last = 127;
};

struct Sound {
  int32_t index = 0;
  std::string name;
  bool streamed = false;  // an Ogg file beside the program, else embedded WAV
  float volume = 1.0f;
  std::string recipe;
};

struct Shader {
  int32_t index = 0;
  std::string name;
};

// A compiled piece (script, object event or room creation code) and the game folder it is written in:
// game/<folder>/, whose generated header declares it.
struct CodePiece {
  std::string name;    // qsl_Script_Crash, qsl_Object_oDebug_Draw_64, qsl_Room_rSpace_Create
  std::string folder;  // startup, utilities, items, ...
  // A script whose folder also writes qsl_Quick_<Name>: an entry that answers the usual case of a
  // call without the call's frame, which the script's wrapper asks first ("quick" in code.txt).
  bool quick = false;
};

// A control of the default binding file: its name and default bindings (-1 for none).
struct Control {
  std::string name;
  int32_t keyboard = -1, mouse = -1, gamepad = -1;
};

struct Manifest {
  std::vector<Object> objects;   // position == index
  std::vector<Sprite> sprites;   // position == index
  std::vector<Font> fonts;
  std::vector<Sound> sounds;
  std::vector<Shader> shaders;
  std::map<std::string, std::string> header;  // header.txt
  std::map<std::string, std::string> room;    // room.txt
  std::vector<std::string> globals;           // global variable slots, in slot order
  std::vector<std::string> instanceVariables; // instance variable slots, in slot order
  std::vector<std::string> builtinVariables;  // built-in variables the code reaches by name
  std::vector<std::string> builtins;          // builtin slots, in slot order
  std::vector<CodePiece> code;                // compiled pieces, in code-index order
  std::vector<Control> controls;              // controls.txt: the default bindings, in table order

  // Index of the resource with that name, or -1.
  int32_t ObjectIndex(const std::string& name) const;
  int32_t SpriteIndex(const std::string& name) const;
};

// Event type numbers by the names the handler names use ("Create" 0 ... "KeyRelease" 10); -1 if unknown.
int32_t EventTypeFromName(const std::string& name);
// The handler-name word of an event type ("Create" ...), "" outside 0 to 11.
const char* EventTypeName(int32_t type);

// Reads every table of the folder; false with a message naming the file and line on the first fault
// (a bad row, an index out of order, a duplicate name, an unknown parent or sprite, a compiled piece
// whose row names no folder).
bool Load(const std::string& folder, Manifest* out, std::string* error);

// The default binding file "DefaultControls.txt" of the controls: per control a "<Control>" line,
// its name and three bindings as "Key = value" lines and an empty line, every line ending in CR LF.
std::string DefaultControlsText(const Manifest& m);

// Integer value of a "key = value" entry (decimal or 0x hex), or `fallback` when absent or malformed.
int64_t NumberOf(const std::map<std::string, std::string>& table, const std::string& key, int64_t fallback);

}  // namespace manifest
