/*
 * Builds descriptions of small games in memory, from a single bare room to a game that fills most
 * kinds of resource. No container is written here; only the texture pages are encoded, as PNGs of
 * one colour. Resources refer to each other by their index in the vectors, empty slots included,
 * so inserting or reordering an entry means renumbering whatever points at it. LayeredGame starts
 * from MinimalGame, so a change to the minimal game reaches both.
 */
#include "tools/container/sample_games.h"

#include "tools/container/container_writer.h"

namespace container {

// Takes the colour with red in the top byte and alpha in the lowest: 0x3060C0FF gives the bytes 30
// 60 C0 FF for each pixel.
std::vector<uint8_t> ColourPng(int width, int height, uint32_t rgba) {
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = uint8_t(rgba >> 24);
    pixels[i + 1] = uint8_t(rgba >> 16);
    pixels[i + 2] = uint8_t(rgba >> 8);
    pixels[i + 3] = uint8_t(rgba);
  }
  return EncodePng(width, height, pixels);
}

GameDataDesc MinimalGame() {
  GameDataDesc d;
  d.header.roomOrder = {0};
  RoomDesc room;
  room.name = "rOnly";
  d.rooms.push_back(room);
  return d;
}

GameDataDesc LayeredGame() {
  GameDataDesc d = MinimalGame();
  d.header.majorVersion = 2;
  d.header.version = 14;
  d.pages = {{0, ColourPng(64, 32, 0x3060C0FF)}};
  // Entry 0 covers the whole 64 x 32 page and serves both the sprite frame and the tile set.
  d.pageEntries = {{0, 0, 64, 32, 0, 0, 64, 32, 64, 32, 0}};
  SpriteDesc wide;
  wide.name = "sWide";
  wide.width = 64;
  wide.height = 32;
  wide.bboxRight = 63;
  wide.bboxBottom = 31;
  wide.frames = {0};
  d.sprites = {wide};
  BackgroundDesc tiles;
  tiles.name = "bTiles";
  tiles.pageEntry = 0;
  tiles.tileSetForm = 2;
  tiles.tileWidth = 16;
  tiles.tileHeight = 16;
  tiles.columns = 4;
  tiles.framesPerTile = 1;
  // 64 / 16 gives 4 columns and 32 / 16 gives 2 rows, so 8 tiles; tileIndexes holds tileCount x
  // framesPerTile = 8 values.
  tiles.tileCount = 8;
  tiles.tileIndexes = {0, 1, 2, 3, 4, 5, 6, 7};
  d.backgrounds = {tiles};
  ObjectDesc thing;
  thing.name = "oThing";
  thing.visible = false;
  d.objects = {thing};
  // Refers into d.rooms, so adding rooms while it is in use could leave it dangling.
  RoomDesc& room = *d.rooms[0];
  // Room format 2 in the high 16 bits; below 2 the runner ignores the layer list.
  room.flags = 2u << 16;
  room.instances = {{32, 48, 0, 100001, -1}};
  LayerDesc backdrop;
  backdrop.name = "Backdrop";
  backdrop.id = 3;
  backdrop.type = 1;
  backdrop.depth = 1000;
  backdrop.background.sprite = 0;
  backdrop.background.stretch = true;
  // Alpha 0x80 in the top byte, blend 0xFF8040 below it.
  backdrop.background.colour = 0x80FF8040;
  LayerDesc actors;
  actors.name = "Actors";
  actors.id = 5;
  actors.type = 2;
  // Has to match the id of the instance placed in the room above.
  actors.instanceIds = {100001};
  // The copy keeps type 2 and depth 0, so two instance layers share a depth; the id and instance
  // list must differ, or both would claim instance 100001.
  LayerDesc twin = actors;
  twin.name = "Twin";
  twin.id = 9;
  twin.instanceIds = {};
  LayerDesc assets;
  assets.name = "Assets";
  assets.id = 7;
  assets.type = 3;
  assets.depth = -100;
  assets.x = 4;
  assets.tiles = {{100, 60, 0, 16, 0, 16, 16, 0, 10000001, 2.0f, 1.0f, 0xFF00FF00}};
  LayerSpriteDesc glint;
  glint.name = "glint";
  glint.sprite = 0;
  glint.x = 200;
  glint.y = 300;
  glint.colour = 0x40FFFFFF;
  assets.sprites = {glint};
  LayerDesc ground;
  ground.name = "Ground";
  ground.id = 40;
  ground.type = 4;
  ground.depth = 500;
  ground.tileSet = 0;
  ground.mapWidth = 3;
  ground.mapHeight = 2;
  // Two rows of three cells. The fifth is tile word 1 with bits 28 and 29 set as well.
  ground.cells = {1, 2, 0, 3, 1u | (3u << 28), 5};
  room.layers = std::vector<LayerDesc>{backdrop, actors, twin, assets, ground};
  return d;
}

GameDataDesc FullGame() {
  GameDataDesc d;
  HeaderDesc& h = d.header;
  h.configName = "Default";
  h.gameName = "Driftwake";
  h.displayName = "Driftwake Test";
  h.firstInstanceId = 100000;
  h.firstTileId = 10000000;
  h.gameId = 4242;
  for (int i = 0; i < 16; ++i) h.guid[i] = uint8_t(i * 7);
  h.windowWidth = 1440;
  h.windowHeight = 900;
  h.infoFlags = 0x1001;
  h.keptWords = {1, 2, 3, 4, 5, 6, 7};
  h.value104 = -5;
  // Needs more than 32 bits, so both halves of the field are non-zero.
  h.value112 = 0x123456789LL;
  h.steamAppId = 480;
  h.word124 = 9;
  // Room 1, rMenu, comes before room 0: the order is separate from the slots in d.rooms.
  h.roomOrder = {1, 0};

  d.options.flags = 0x00CC7A37;
  d.options.value16 = -1;
  d.options.windowColour = 0;
  d.options.value36 = 1;
  d.options.value56 = 255;
  d.options.optionText = "opt";
  d.options.constants = {{std::string("VersionMajor"), std::string("12abc")},
                         {std::string("VersionMinor"), std::string("3")},
                         {std::string("other"), std::nullopt}};

  d.language.entryNames = {std::string("hello"), std::string("bye")};
  // One text per entry name, in the same order; the second entry, bye, has none here.
  d.language.languages.push_back({std::string("English"), std::string("GB"), {std::string("Hello"), std::nullopt}});

  SoundDesc sound;
  sound.name = "aBeep";
  sound.extension = ".wav";
  sound.fileName = "aBeep.wav";
  sound.kind = 101;
  sound.effects = 3;
  sound.volume = 0.15f;
  sound.pitch = 1.5f;
  sound.audioIndex = 0;
  d.sounds = {sound, std::nullopt};
  d.audioGroups = {std::string("audiogroup_default")};
  d.audio = {std::vector<uint8_t>{'R', 'I', 'F', 'F', 1, 2, 3}};

  // Entries 0 and 1 lie on page 0, entry 2 on page 1. Entry 1 is a 4 x 4 piece placed at (1, 1)
  // within 6 x 6 bounds.
  d.pageEntries = {
      {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}, {8, 0, 4, 4, 1, 1, 4, 4, 6, 6, 0}, {0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 1}};
  d.pages = {{1, ColourPng(16, 16, 0xFF0000FF)}, {0, ColourPng(32, 16, 0x00FF0080)}};

  SpriteDesc sprite;
  sprite.name = "sShip";
  sprite.width = 10;
  sprite.height = 9;
  sprite.bboxLeft = 1;
  sprite.bboxRight = 8;
  sprite.bboxBottom = 7;
  sprite.bboxTop = 2;
  sprite.transparent = true;
  sprite.smooth = true;
  sprite.preload = false;
  sprite.bboxMode = 2;
  sprite.precise = true;
  sprite.originX = 5;
  sprite.originY = 5;
  sprite.frames = {0, 1, -1};
  // One byte per pixel, 10 x 9 = 90, so pixel (x, y) is at y * 10 + x.
  std::vector<uint8_t> mask(90, 0);
  mask[0] = 1;
  mask[8] = 1;       // the top bit of the second byte of row 0
  mask[9 + 10] = 1;  // row 1, last pixel
  sprite.masks = {mask};
  // The empty slot 0 makes sShip sprite 1, the index oChild uses for its sprite and mask.
  d.sprites = {std::nullopt, sprite};

  BackgroundDesc background;
  background.name = "bStars";
  background.transparent = true;
  background.preload = true;
  background.pageEntry = 2;
  d.backgrounds = {background};

  PathDesc path;
  path.name = "pLoop";
  path.kind = 1;
  path.closed = true;
  path.precision = 3;
  path.points = {{0, 0, 100}, {100, 0, 50}, {100, 100, 100}};
  d.paths = {path};

  ScriptDesc script;
  script.name = "scrStart";
  script.codeIndex = 7;
  d.scripts = {script, std::nullopt, ScriptDesc{std::string("scrOther"), 8, std::nullopt}};
  // Code indexes 1 to 14 are used once each across the scripts, this list, the timeline, the
  // events and room 0; keep new ones distinct.
  d.globalInit = {3, 4};

  ShaderDesc shader;
  shader.name = "shBlur";
  shader.type = 1;
  shader.extended = true;
  shader.sources[4] = "vs";
  shader.sources[5] = "ps";
  shader.attributes = {std::string("in_Position"), std::string("in_Colour")};
  shader.version = 2;
  shader.precompiled[1] = {1, 2, 3, 4, 5};
  shader.extra = {11, 22};
  d.shaders = {shader};

  FontDesc font;
  font.name = "fntMain";
  font.faceName = "DejaVu Sans";
  font.size = 14;
  font.bold = true;
  font.first = 32;
  font.charset = 1;
  font.antialiasPlusOne = 2;
  font.last = 127;
  font.pageEntry = 0;
  font.scaleX = 1.5f;
  font.scaleY = 2.0f;
  font.glyphs = {{32, 0, 0, 4, 10, 5, 0, {}}, {65, 4, 0, 7, 12, 8, 1, {{66, -1}}}};
  d.fonts = {font};
  d.characterMap[200] = 0x263A;

  TimeLineDesc timeline;
  timeline.name = "tlIntro";
  // The moment at 20 has one event with two action records, codes 6 and 9.
  timeline.moments = {{10, {0, {5}}}, {20, {0, {6, 9}}}};
  d.timelines = {timeline};

  ObjectDesc parent;
  parent.name = "oParent";
  parent.events[3] = {{0, {1}}};
  ObjectDesc child;
  child.name = "oChild";
  child.sprite = 1;
  child.visible = false;
  child.solid = true;
  child.depth = -10;
  child.persistent = true;
  // Object 0 is oParent, so the order of d.objects below matters.
  child.parent = 0;
  child.mask = 1;
  child.usesPhysics = true;
  child.sensor = true;
  child.shape = 2;
  child.density = 0.75f;
  child.restitution = 0.25f;
  child.group = 3;
  child.linearDamping = 0.5f;
  child.angularDamping = 0.125f;
  child.friction = 0.3f;
  child.awake = false;
  child.kinematic = true;
  child.shapePoints = {{1, 2}, {3, 4}};
  child.events[0] = {{0, {2}}};
  child.events[4] = {{0, {10}}};
  // Two events of one type, with subtype 10 listed before 4.
  child.events[7] = {{10, {11}}, {4, {12}}};
  d.objects = {parent, child, std::nullopt};

  RoomDesc room0;
  room0.name = "rSpace";
  room0.caption = "Space";
  room0.width = 50000;
  room0.height = 40000;
  room0.speed = 60;
  room0.persistent = true;
  room0.colour = 0x123456;
  room0.showColour = false;
  room0.creationCode = 13;
  // Views enabled and display kept; the high 16 bits stay 0, so this room has no layer list.
  room0.flags = 1 | 4;
  room0.backgrounds = {{true, false, 0, 5, 6, true, false, 1, 2, true}};
  // The final 1 is the object to follow, oChild.
  room0.views = {{true, 10, 20, 1440, 900, 0, 0, 1440, 900, 100, 90, 8, 9, 1}};
  room0.instances = {{10, 20, 1, 100001, 14, 2.0f, 0.5f, 0x80FF00FF, 45.0f}, {30, 40, 0, 100002, -1}};
  room0.tiles = {{1, 2, 0, 3, 4, 5, 6, 7, 10000001, 1.0f, 2.0f, 0xFF000000}};
  room0.physicsWorld = true;
  room0.gravityX = 9.8f;
  room0.gravityY = -3.5f;
  room0.pixelsToMetres = 0.05f;
  RoomDesc room1;
  room1.name = "rMenu";
  d.rooms = {room0, room1};
  return d;
}

}  // namespace container
