// Plain descriptions of everything a game-data container holds, for the writer.
// Optional slots (std::optional) that are empty become empty slots (offset 0) in their chunk.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace container {

using OptText = std::optional<std::string>;  // nullopt is written as the offset 0

struct HeaderDesc {
  std::string tag = "GEN8";  // "GEN8", "GEN7" or "GENL"
  uint8_t debugFlag = 1;
  uint8_t version = 15;
  OptText title = std::string("Game");
  OptText configName = std::string("Default");
  int32_t firstInstanceId = 100000, firstTileId = 10000000, gameId = 0;
  std::array<uint8_t, 16> guid{};
  OptText gameName = std::string("Game");
  int32_t majorVersion = 1;
  int32_t windowWidth = 1024, windowHeight = 768;
  uint32_t infoFlags = 0;
  std::array<uint32_t, 7> keptWords{};  // header words 72 to 96
  OptText displayName;
  int64_t value104 = 0, value112 = 0;
  int32_t steamAppId = 0, word124 = 0;
  std::vector<int32_t> roomOrder;
  std::array<uint32_t, 10> checkBlock{};  // version 14+ new-format projects
  float fixedFps = 60.0f;
};

struct OptionsDesc {
  bool newLayout = true;
  int32_t layoutVersion = 2;
  uint32_t flags = 0x10 | 0x200;          // new layout: show cursor, Alt+Enter
  std::array<int32_t, 36> oldWords{};     // old layout: one word per option (constants follow)
  int32_t value16 = 100, windowColour = 0xFFFFFF, colourDepth = 0, resolution = 0, refreshRate = 0;
  int32_t value36 = 0, value40 = 0, value56 = 0;
  OptText optionText;
  std::vector<std::pair<OptText, OptText>> constants;
};

struct LanguageDesc {
  uint32_t firstWord = 1;
  std::vector<OptText> entryNames;
  struct Language {
    OptText name, region;
    std::vector<OptText> texts;  // one per entry
  };
  std::vector<Language> languages;
};

struct SoundDesc {
  OptText name, extension, fileName;
  int32_t kind = 101;
  uint32_t effects = 0;
  float volume = 1.0f, pitch = 1.0f;
  int32_t group = 0, audioIndex = -1;
};

struct SpriteDesc {
  OptText name;
  int32_t width = 1, height = 1;
  int32_t bboxLeft = 0, bboxRight = 0, bboxBottom = 0, bboxTop = 0;
  bool transparent = true, smooth = false, preload = true;
  int32_t bboxMode = 0;
  bool precise = false;
  int32_t originX = 0, originY = 0;
  std::vector<int32_t> frames;                 // texture-page entry indexes, -1 for none
  std::vector<std::vector<uint8_t>> masks;     // width x height bytes each, non-zero solid
  // Versioned form: word 56 is -1, then version and kind.
  bool versioned = false;
  int32_t formVersion = 1, kind = 0;
  float playbackSpeed = 30.0f;                 // written in new-format projects
  std::vector<uint8_t> vectorData;             // kind 1, after a word the reader skips
  std::string skeletonJson, skeletonAtlas;     // kind 2
  std::vector<uint8_t> skeletonTexture;
  int32_t skeletonTextureWidth = 0, skeletonTextureHeight = 0;
};

struct BackgroundDesc {
  OptText name;
  bool transparent = false, smooth = false, preload = false;
  int32_t pageEntry = -1;  // texture-page entry index
  int32_t tileSetForm = 0;
  int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0, framesPerTile = 0, tileCount = 0;
  int64_t frameLength = 0;
  std::vector<int32_t> tileIndexes;  // tileCount x framesPerTile
};

struct PathDesc {
  OptText name;
  int32_t kind = 0;
  bool closed = false;
  int32_t precision = 4;
  struct Point {
    float x, y, speed;
  };
  std::vector<Point> points;
};

struct ScriptDesc {
  OptText name;
  int32_t codeIndex = 0;  // or, with sourceText, the script's source
  OptText sourceText;
};

struct ShaderDesc {
  OptText name;
  uint32_t type = 1;
  bool extended = false;
  std::array<OptText, 8> sources;
  std::vector<OptText> attributes;
  int32_t version = 0;
  std::array<std::vector<uint8_t>, 4> precompiled;
  std::array<uint32_t, 2> extra{};
};

struct GlyphDesc {
  uint16_t character = 0;
  int16_t x = 0, y = 0, width = 0, height = 0, shift = 0, offset = 0;
  std::vector<std::pair<int16_t, int16_t>> kerning;
};

struct FontDesc {
  OptText name, faceName;
  int32_t size = 12;
  bool bold = false, italic = false;
  uint16_t first = 32;
  uint8_t charset = 0, antialiasPlusOne = 0;
  int32_t last = 127;
  int32_t pageEntry = -1;
  float scaleX = 1.0f, scaleY = 1.0f;
  std::vector<GlyphDesc> glyphs;
};

struct EventDesc {
  int32_t subtype = 0;
  std::vector<int32_t> actionCodes = {0};  // one action record per code index
};

struct TimeLineDesc {
  OptText name;
  struct Moment {
    int32_t time;
    EventDesc event;
  };
  std::vector<Moment> moments;
};

struct ObjectDesc {
  OptText name;
  int32_t sprite = -1;
  bool visible = true, solid = false;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -100, mask = -1;
  bool usesPhysics = false, sensor = false;
  int32_t shape = 0;
  float density = 0.5f, restitution = 0.1f;
  int32_t group = 0;
  float linearDamping = 0.1f, angularDamping = 0.1f, friction = 0.2f;
  bool awake = true, kinematic = false;
  std::vector<std::pair<float, float>> shapePoints;
  std::array<std::vector<EventDesc>, 12> events;  // by event type
};

struct RoomBackgroundDesc {
  bool visible = false, foreground = false;
  int32_t index = -1, x = 0, y = 0;
  bool tileX = true, tileY = true;
  int32_t speedX = 0, speedY = 0;
  bool stretch = false;
};

struct RoomViewDesc {
  bool visible = false;
  int32_t viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;
  int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  int32_t borderX = 32, borderY = 32, speedX = -1, speedY = -1, followObject = -1;
};

struct PlacedInstanceDesc {
  int32_t x = 0, y = 0, object = 0, id = 0, creationCode = -1;
  float scaleX = 1.0f, scaleY = 1.0f;
  uint32_t colour = 0xFFFFFFFF;
  float angle = 0.0f;
};

struct TileDesc {
  int32_t x = 0, y = 0, background = 0, left = 0, top = 0, width = 0, height = 0, depth = 0, id = 0;
  float scaleX = 1.0f, scaleY = 1.0f;
  uint32_t colour = 0xFFFFFFFF;
};

// The background of a background layer (type 1).
struct LayerBackgroundDesc {
  bool visible = true, foreground = false;
  int32_t sprite = -1;
  bool tileX = false, tileY = false, stretch = false;
  uint32_t colour = 0xFFFFFFFF;  // blend in the low 24 bits, alpha in the top byte
  float imageIndex = 0.0f, imageSpeed = 1.0f;
};

// A sprite of an asset layer (type 3), 40 bytes.
struct LayerSpriteDesc {
  OptText name;
  int32_t sprite = -1, x = 0, y = 0;
  float scaleX = 1.0f, scaleY = 1.0f;
  uint32_t colour = 0xFFFFFFFF;
  float imageSpeed = 1.0f, imageIndex = 0.0f, angle = 0.0f;
};

// A layer of a version-2 room; `type` picks which of the parts below is written.
struct LayerDesc {
  OptText name;
  int32_t id = 0, type = 2, depth = 0;  // type: 1 background, 2 instances, 3 assets, 4 tilemap
  float x = 0.0f, y = 0.0f, speedX = 0.0f, speedY = 0.0f;
  bool visible = true;
  LayerBackgroundDesc background;     // type 1
  std::vector<int32_t> instanceIds;   // type 2: ids of instances placed in the same room
  std::vector<TileDesc> tiles;        // type 3
  std::vector<LayerSpriteDesc> sprites;
  int32_t tileSet = -1, mapWidth = 0, mapHeight = 0;  // type 4
  std::vector<uint32_t> cells;        // type 4: mapWidth x mapHeight tile words, row after row
};

struct RoomDesc {
  OptText name, caption;
  int32_t width = 640, height = 480, speed = 30;
  bool persistent = false;
  int32_t colour = 0xC0C0C0;
  bool showColour = true;
  int32_t creationCode = -1;
  uint32_t flags = 0;  // bit 0 views enabled, bit 1 view clear, bit 2 keep the display; high 16 bits room format
  std::vector<RoomBackgroundDesc> backgrounds;
  std::vector<RoomViewDesc> views;
  std::vector<PlacedInstanceDesc> instances;
  std::vector<TileDesc> tiles;
  bool physicsWorld = false;
  std::array<int32_t, 4> skipped{0, 0, 640, 480};
  float gravityX = 0.0f, gravityY = 10.0f, pixelsToMetres = 0.1f;
  // Written as the layer list when present; the runner reads it only for a room format (the high
  // 16 bits of flags) of 2 or more.
  std::optional<std::vector<LayerDesc>> layers;
};

struct TexturePageEntryDesc {
  int16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  int16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
  int16_t boundWidth = 0, boundHeight = 0;
  int16_t page = 0;
};

struct TexturePageDesc {
  uint32_t flags = 0;
  std::vector<uint8_t> png;  // a whole PNG file
};

// A piece of bytecode (CODE entry, format 15). Operands that name variables, functions and strings
// are listed by the offset of their instruction in `code`; the writer links them through the VARI
// and FUNC chunks' occurrence chains and the string table.
struct CodeDesc {
  OptText name;
  std::vector<uint8_t> code;
  uint16_t locals = 0, arguments = 0;
  uint32_t startOffset = 0;
  // Names of the local slots, written to FUNC's local-variable name tables; a local variable
  // operand names its slot by its position here.
  std::vector<std::string> localNames;
  struct VariableUse {
    uint32_t offset;
    std::string name;
    int32_t instanceKind;  // the instruction's instance field: -5 global, -7 local, others instance
    bool builtin;          // a built-in variable (VARI id -6)
  };
  std::vector<VariableUse> variables;
  struct FunctionUse {
    uint32_t offset;
    std::string name;
  };
  std::vector<FunctionUse> functions;
  struct StringUse {
    uint32_t offset;
    std::string text;
  };
  std::vector<StringUse> strings;
};

struct RawChunk {
  std::string tag;  // four letters
  std::vector<uint8_t> payload;
};

// Extension packages of the "EXTN" chunk: files of native-library functions.
struct ExtensionFunctionDesc {
  OptText name;
  int32_t id = 0;
  int32_t callType = 0;
  int32_t resultType = 2;  // 1 a text, anything else a number
  OptText externalName;
  std::vector<int32_t> argTypes;  // 1 a text, 2 a number
};
struct ExtensionFileDesc {
  OptText fileName;
  OptText finalName;
  OptText initName;
  int32_t kind = 1;  // 1 a native library, 4 functions that do nothing
  std::vector<ExtensionFunctionDesc> functions;
};
struct ExtensionPackageDesc {
  OptText name;
  OptText second, third;
  std::vector<ExtensionFileDesc> files;
};

struct GameDataDesc {
  HeaderDesc header;
  OptionsDesc options;
  LanguageDesc language;
  std::vector<std::optional<SoundDesc>> sounds;
  std::vector<OptText> audioGroups;
  std::vector<std::optional<SpriteDesc>> sprites;
  std::vector<std::optional<BackgroundDesc>> backgrounds;
  std::vector<std::optional<PathDesc>> paths;
  std::vector<std::optional<ScriptDesc>> scripts;
  std::vector<int32_t> globalInit;
  std::vector<std::optional<ShaderDesc>> shaders;
  std::vector<std::optional<FontDesc>> fonts;
  std::array<uint16_t, 256> characterMap = DefaultCharacterMap();
  std::vector<std::optional<TimeLineDesc>> timelines;
  std::vector<std::optional<ObjectDesc>> objects;
  std::vector<std::optional<RoomDesc>> rooms;
  std::vector<TexturePageEntryDesc> pageEntries;
  std::vector<TexturePageDesc> pages;
  std::vector<std::optional<std::vector<uint8_t>>> audio;
  // Bytecode: with any entry, the CODE, VARI and FUNC chunks are written.
  std::vector<std::optional<CodeDesc>> code;
  std::vector<RawChunk> extraChunks;  // written after the standard chunks
  std::vector<ExtensionPackageDesc> extensions;

  // Codes 0 to 127 map to themselves, the rest to the question mark.
  static std::array<uint16_t, 256> DefaultCharacterMap() {
    std::array<uint16_t, 256> map{};
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint16_t>(i < 128 ? i : 63);
    return map;
  }
};

}  // namespace container
