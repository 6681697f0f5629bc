// Writes a container with the writer, reads it with the loader, and compares every field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <cstdint>

#include "code/builtin_table.h"
#include "font/font_table.h"
#include "gamedata/asset_records.h"
#include "gamedata/background_table.h"
#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "gamedata/game_options.h"
#include "gamedata/language_table.h"
#include "gamedata/path_table.h"
#include "gamedata/script_table.h"
#include "room/time_line.h"
#include "graphics/texture.h"
#include "variable/variable_names.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "sprite/sprite_table.h"

using testdata::FullGame;
using testdata::LoadedContainer;

namespace {

// Loads the full sample game afresh for each test that uses it. The loader puts its results into
// global tables, so the tests compare those globals with the values the game was described with.
// The container is a member, so it lives as long as the test body that reads from it.
class RoundTrip : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on to index tables
  // that a failed load did not fill.
  void SetUp() override { ASSERT_TRUE(loaded.Load(FullGame())) << GameData_LastError(); }
  LoadedContainer loaded;
};

TEST_F(RoundTrip, HeaderFillsTheRunnerSettings) {
  const GameDataState& g = g_GameData;
  EXPECT_EQ(15, g.version);
  EXPECT_TRUE(g.debugFlag);
  EXPECT_EQ("Default", g.configName);
  EXPECT_EQ("Driftwake", g.gameName);
  EXPECT_EQ("Driftwake Test", g.displayName);
  EXPECT_EQ(4242, g.gameId);
  EXPECT_EQ(35, g.guid[5]);
  EXPECT_EQ(1440, g.windowWidth);
  EXPECT_EQ(900, g.windowHeight);
  EXPECT_EQ(0x1001u, g.infoFlags);
  EXPECT_TRUE(g.steamEnabled);
  EXPECT_FALSE(g.objectRuntime);
  EXPECT_FALSE(g.newFormat);
  // The bytecode flag and the newer format are separate matters: this header has version 15 and
  // sets the first while newFormat stays false.
  EXPECT_TRUE(g.bytecode15);
  EXPECT_EQ(800, g.formatGeneration);
  EXPECT_EQ(7u, g.keptWords[6]);
  EXPECT_EQ(-5, g.value104);
  // The high word takes the sign extension of the low word: 0x23456789 is positive.
  EXPECT_EQ(0x123456789LL, g.value112);
  EXPECT_EQ(480, g.steamAppId);
  EXPECT_EQ(9, g.word124);
  // The order lists room indices in playing order, not sorted: room 1 (rMenu) comes before room 0
  // (rSpace). A loader that rebuilt the order from the room table would give 0, 1.
  EXPECT_EQ((std::vector<int32_t>{1, 0}), RoomOrder_Get());
  EXPECT_EQ(100000, Room_GetInstanceIdCounter());
  EXPECT_EQ((std::vector<int32_t>{3, 4}), g.globalInitCode);
}

TEST_F(RoundTrip, OptionsAndConstants) {
  const GameOptions& o = g_Options;
  EXPECT_TRUE(o.startFullScreen);
  EXPECT_TRUE(o.newAudio);
  EXPECT_TRUE(o.showCursor);
  EXPECT_TRUE(o.altEnterFullScreen);
  EXPECT_TRUE(o.unsetVariableSentinel);
  EXPECT_TRUE(o.bit23);
  EXPECT_FALSE(o.collisionTree);
  EXPECT_FALSE(o.pauseWhileInactive);
  EXPECT_EQ(-1, o.value16);
  EXPECT_EQ(0, o.windowColour);
  EXPECT_EQ(1, o.value36);
  // This option is read as a truth value: any non-zero word in the chunk gives 1, while the
  // default before loading is 255.
  EXPECT_EQ(1, o.value56);
  EXPECT_STREQ("opt", o.optionText);
  // The three constant vectors run in parallel, one place per constant. The size is asserted
  // rather than expected because the lines below index into them.
  ASSERT_EQ(3u, o.constantNames.size());
  EXPECT_EQ("VersionMinor", o.constantNames[1]);
  // A constant may have a name and no value. The flag tells that case apart from a value that is
  // present, so the third place is kept and marked false.
  EXPECT_FALSE(o.constantHasValue[2]);
  EXPECT_EQ(12, o.versionMajor);
  // Major and minor version are filled from the constants of those names, such as VersionMinor at
  // place 1 above, not from the option flags.
  EXPECT_EQ(3, o.versionMinor);
}

TEST_F(RoundTrip, LanguageTable) {
  const LanguageTable& l = g_Languages;
  EXPECT_EQ(1, l.languageCount);
  EXPECT_EQ(2, l.entryCount);
  // A loaded table selects its first language; with no table the index is -1.
  EXPECT_EQ(0, l.currentLanguage);
  EXPECT_STREQ("bye", l.entryNames[1]);
  EXPECT_STREQ("English", l.languages[0].name);
  EXPECT_STREQ("GB", l.languages[0].region);
  EXPECT_STREQ("Hello", l.languages[0].texts[0]);
  // An entry without a text in this language reads as a null pointer, not as an empty string, so
  // code that shows texts has to check for it. The entry still counts: entryCount is 2 though only
  // the first has a text.
  EXPECT_EQ(nullptr, l.languages[0].texts[1]);
}

TEST_F(RoundTrip, SoundsAudioGroupsAudioAndShaders) {
  const AssetRecords& a = g_AssetRecords;
  ASSERT_EQ(2u, a.sounds.size());
  const SoundRecord& s = a.sounds[0];
  EXPECT_TRUE(s.present);
  // The second sound is an empty place. It stays in the vector, marked as not present, so that the
  // indices of the sounds around it keep their meaning.
  EXPECT_FALSE(a.sounds[1].present);
  EXPECT_STREQ("aBeep", s.name);
  EXPECT_STREQ(".wav", s.extension);
  EXPECT_STREQ("aBeep.wav", s.fileName);
  EXPECT_EQ(101, s.kind);
  EXPECT_EQ(3u, s.effects);
  EXPECT_FLOAT_EQ(0.15f, s.volume);
  EXPECT_FLOAT_EQ(1.5f, s.pitch);
  // An index into the audio records checked below, which hold the sound's bytes; the sound record
  // itself carries only names and settings.
  EXPECT_EQ(0, s.audioIndex);
  ASSERT_EQ(1u, a.audioGroups.size());
  EXPECT_STREQ("audiogroup_default", a.audioGroups[0].name);
  ASSERT_EQ(1u, a.audio.size());
  // The length has to hold before the bytes are compared, since memcmp reads four of them whatever
  // the record says.
  ASSERT_EQ(7u, a.audio[0].length);
  EXPECT_EQ(0, std::memcmp("RIFF", a.audio[0].data, 4));
  ASSERT_EQ(1u, a.shaders.size());
  const ShaderChunkRecord& sh = a.shaders[0];
  EXPECT_STREQ("shBlur", sh.name);
  EXPECT_TRUE(sh.extended);
  EXPECT_EQ(1u, sh.type);
  EXPECT_STREQ("vs", sh.sources[4]);
  EXPECT_STREQ("ps", sh.sources[5]);
  // Source slots the shader does not fill stay null. Here only slots 4 and 5 are set, so a text
  // stored one slot off would be caught by one of these three checks.
  EXPECT_EQ(nullptr, sh.sources[0]);
  ASSERT_EQ(2u, sh.attributes.size());
  EXPECT_STREQ("in_Colour", sh.attributes[1]);
  EXPECT_EQ(2, sh.version);
  EXPECT_EQ(5u, sh.precompiled[1][1]);
  // The first word of a precompiled pair is an offset into the container, not a pointer, and At
  // turns it into an address. Checking the third byte there shows that the offset leads to the
  // blob itself.
  EXPECT_EQ(3, g_GameData.container.At(sh.precompiled[1][0])[2]);
  // Zero as the offset marks a slot with no precompiled data, so it must be tested before the
  // offset is resolved.
  EXPECT_EQ(0u, sh.precompiled[0][0]);
  EXPECT_EQ(11u, sh.extra[0]);
  EXPECT_EQ(22u, sh.extra[1]);
}

TEST_F(RoundTrip, TexturePagesAreDecodedAndEntriesNameTheirTexture) {
  ASSERT_EQ(2u, g_GameData.textureIds.size());
  int32_t w, h;
  const uint32_t* bgra;
  // The three variables have no value until this call succeeds, which is why it is asserted: going
  // on after a failure would read an unset pointer.
  ASSERT_TRUE(GR_Texture_GetPixels(g_GameData.textureIds[1], &w, &h, &bgra));
  EXPECT_EQ(32, w);
  EXPECT_EQ(16, h);
  // RGBA 00 FF 00 80 as a blue-green-red-alpha word.
  EXPECT_EQ(0x8000FF00u, bgra[0]);
  // Pixels lie row by row without gaps, so the last one of a 32 by 16 page is at 32 * 16 - 1 =
  // 511. Checking both ends shows that the whole page was decoded, not just its start.
  EXPECT_EQ(0x8000FF00u, bgra[32 * 16 - 1]);
  const CGameBackground* b = BackgroundTable_Get(0);
  ASSERT_NE(nullptr, b->pageEntry);
  // The page entry holds the id the graphics code gave the texture, not the page's number in the
  // container, so it is compared through textureIds.
  EXPECT_EQ(g_GameData.textureIds[1], b->pageEntry->texture);
}

TEST_F(RoundTrip, SpritesWithFramesAndMasks) {
  // The count covers empty places too: place 0 holds no sprite, and sShip keeps index 1.
  EXPECT_EQ(2, SpriteTable_Count());
  EXPECT_FALSE(SpriteTable_Exists(0));
  EXPECT_EQ(1, SpriteTable_FindByName("sShip"));
  // A name has to match in full. The first four letters of sShip find nothing, and a failed search
  // gives -1.
  EXPECT_EQ(-1, SpriteTable_FindByName("sShi"));
  CSprite* s = SpriteTable_Get(1);
  ASSERT_NE(nullptr, s);
  EXPECT_STREQ("sShip", s->name);
  EXPECT_EQ(1, s->index);
  EXPECT_EQ(10, s->width);
  EXPECT_EQ(9, s->height);
  EXPECT_EQ(1, s->bboxLeft);
  EXPECT_EQ(8, s->bboxRight);
  EXPECT_EQ(7, s->bboxBottom);
  EXPECT_EQ(2, s->bboxTop);
  EXPECT_TRUE(s->transparent);
  EXPECT_TRUE(s->smooth);
  EXPECT_FALSE(s->preload);
  EXPECT_EQ(2, s->bboxMode);
  EXPECT_TRUE(s->precise);
  EXPECT_EQ(5, s->originX);
  EXPECT_EQ(5, s->originY);
  EXPECT_EQ(3, s->frameCount);
  EXPECT_EQ(8, s->cullRadius);  // ceil(sqrt(25 + 25)) from the far corners
  ASSERT_NE(nullptr, s->GetTexturePageEntry(0));
  EXPECT_EQ(8, s->GetTexturePageEntry(0)->sourceWidth);
  EXPECT_EQ(4, s->GetTexturePageEntry(1)->sourceWidth);
  // The third frame has no page entry. It still counts in frameCount, so a frame number within
  // range does not promise an entry and the result can be null.
  EXPECT_EQ(nullptr, s->GetTexturePageEntry(2));
  EXPECT_EQ(s->GetTexturePageEntry(1), s->GetTexturePageEntry(-2));  // -2 of 3 frames is frame 1
  EXPECT_EQ(1, s->storedMaskCount);
  // The masks arrive packed, one bit per pixel, and GetMask is asked for them only after they are
  // unpacked into one byte per pixel.
  s->UnpackMasks();
  // One stored mask serves every frame.
  const uint8_t* mask = s->GetMask(2);
  ASSERT_NE(nullptr, mask);
  EXPECT_EQ(1, mask[0]);
  EXPECT_EQ(0, mask[1]);
  EXPECT_EQ(1, mask[8]);
  // Unpacked rows are as wide as the sprite, 10 pixels, so index 19 is row 1, column 9, and index
  // 18 is the pixel to its left. Reading rows at the packed width of 16 bits would put them
  // elsewhere.
  EXPECT_EQ(1, mask[19]);
  EXPECT_EQ(0, mask[18]);
}

TEST_F(RoundTrip, BackgroundsPathsScripts) {
  const CGameBackground* b = BackgroundTable_Get(0);
  ASSERT_NE(nullptr, b);
  EXPECT_STREQ("bStars", BackgroundTable_GetName(0));
  EXPECT_TRUE(b->transparent);
  EXPECT_FALSE(b->smooth);
  EXPECT_TRUE(b->preload);
  EXPECT_EQ(16, b->width);
  EXPECT_EQ(16, b->height);

  EXPECT_EQ(0, PathTable_FindByName("pLoop"));
  const CGamePath* p = PathTable_Get(0);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(1, p->GetKind());
  EXPECT_TRUE(p->GetClosed());
  EXPECT_EQ(3, p->GetPrecision());
  // Asserted, because the next checks read points 1 and 2.
  ASSERT_EQ(3, p->GetPointCount());
  EXPECT_FLOAT_EQ(50.0f, p->GetPoint(1).speed);
  EXPECT_FLOAT_EQ(100.0f, p->GetPoint(2).y);
  // The length is worked out from the points rather than stored, so only its sign is checked here;
  // zero would mean it was never computed.
  EXPECT_GT(p->GetLength(), 0.0f);

  EXPECT_EQ(3, ScriptTable_Count());
  EXPECT_EQ(7, ScriptTable_Get(0)->codeIndex);
  EXPECT_STREQ("scrOther", ScriptTable_GetName(2));
  EXPECT_STREQ("<undefined>", ScriptTable_GetName(1));
  EXPECT_EQ(2, ScriptTable_FindByName("scrOther"));
}

// Without compiled scripts or a CODE chunk a script entry's second word is its source text, and
// the script names no code: its index is -1, whatever its place in the table.
TEST(ScriptSources, ScriptsThatCarrySourceNameNoCode) {
  container::GameDataDesc d = container::MinimalGame();
  const char* const texts[] = {"return 1;", "", "show_debug_message(\"x\");"};
  // Drops whatever scripts the minimal game brings, so that the three added below take places 0 to
  // 2.
  d.scripts.clear();
  for (int i = 0; i < 3; ++i)
    d.scripts.push_back(container::ScriptDesc{std::string("scr") + std::to_string(i), 0, std::string(texts[i])});
  LoadedContainer loaded;
  // Has to be set before Load, which is when the loader decides between compiled scripts and
  // source text. With a size of 0 there are no compiled scripts to link to.
  loaded.Link().scriptTableSize = 0;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  // Confirms the other half of the condition: with no code in the container, a script index can't
  // refer to anything.
  ASSERT_EQ(0, GameData_CodeCount());
  ASSERT_EQ(3, ScriptTable_Count());
  for (int i = 0; i < 3; ++i) {
    const CScript* script = ScriptTable_Get(i);
    ASSERT_NE(nullptr, script) << i;
    EXPECT_EQ(std::string("scr") + std::to_string(i), script->name) << i;
    EXPECT_EQ(texts[i], script->sourceText) << i;
    EXPECT_EQ(-1, script->codeIndex) << i;
  }
}

TEST_F(RoundTrip, FontsGlyphsAndCharacterMap) {
  ASSERT_EQ(1, FontTable_Count());
  const CFontQF* f = FontTable_Get(0);
  ASSERT_NE(nullptr, f);
  EXPECT_STREQ("fntMain", FontTable_GetName(0));
  EXPECT_STREQ("DejaVu Sans", f->GetFontName());
  EXPECT_EQ(14, f->GetSize());
  EXPECT_TRUE(f->GetBold());
  EXPECT_FALSE(f->GetItalic());
  EXPECT_EQ(32, f->GetFirst());
  EXPECT_EQ(127, f->GetLast());
  EXPECT_EQ(1u, f->charset);
  EXPECT_EQ(1u, f->antialias);
  EXPECT_EQ(8, f->pageWidth);
  EXPECT_FLOAT_EQ(1.5f, f->scaleX);
  EXPECT_FLOAT_EQ(2.0f, f->scaleY);
  EXPECT_EQ(12, f->lineHeight);
  const GlyphRecord* a = f->FindGlyph(65);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(4, a->x);
  EXPECT_EQ(7, a->width);
  EXPECT_EQ(8, a->shift);
  EXPECT_EQ(1, a->offset);
  // The glyph has one kerning pair. The pairs of the font lie in one shared list, and this one
  // sits at place 1, naming character 66 with an adjustment of -1.
  EXPECT_EQ(1, a->kerningCount);
  EXPECT_EQ(66, f->kerning[1][0]);
  EXPECT_EQ(-1, f->kerning[1][1]);
  // Character 66 lies within the font's range of 32 to 127 and is even named by a kerning pair,
  // yet has no glyph. The range therefore doesn't promise a glyph, and FindGlyph can return null
  // inside it.
  EXPECT_EQ(nullptr, f->FindGlyph(66));
  EXPECT_EQ(65, FontTable_MapCharacter(65));
  // The three calls cover the three outcomes: 65 maps to itself, 130 falls back to 63, the
  // question mark, and 200 becomes 0x263A, which no longer fits in one byte.
  EXPECT_EQ(63, FontTable_MapCharacter(130));
  EXPECT_EQ(0x263A, FontTable_MapCharacter(200));
}

TEST_F(RoundTrip, TimelinesKeepTheirMoments) {
  EXPECT_EQ(0, TimeLine_Find("tlIntro"));
  const CTimeLine* t = TimeLine_Get(0);
  ASSERT_NE(nullptr, t);
  // Moments are addressed by place, not by time: place 0 is step 10 and place 1 is step 20.
  ASSERT_EQ(2, t->GetMomentCount());
  EXPECT_EQ(10, t->GetMomentTime(0));
  EXPECT_EQ(20, t->GetMomentTime(1));
  EXPECT_EQ(5, t->GetMomentEvent(0)->codeIndex);
  EXPECT_EQ(6, t->GetMomentEvent(1)->codeIndex);  // the first action's code
}

TEST_F(RoundTrip, ObjectsWithParentsAndEvents) {
  EXPECT_EQ(3, ObjectTable_Count());
  EXPECT_FALSE(ObjectTable_Exists(2));
  EXPECT_EQ(1, ObjectTable_FindByName("oChild"));
  CGameObject* c = ObjectTable_Get(1);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(1, c->spriteIndex);
  EXPECT_EQ(OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT | OBJECT_FLAG_TREE, c->flags);
  EXPECT_EQ(-10, c->depth);
  EXPECT_EQ(0, c->parentIndex);
  // The container stores only the parent's index; the load turns it into a pointer to the object
  // at that index. An object without a parent has null there.
  EXPECT_EQ(ObjectTable_Get(0), c->parent);
  EXPECT_EQ(nullptr, ObjectTable_Get(0)->parent);
  EXPECT_EQ(1, c->maskIndex);
  EXPECT_TRUE(c->usesPhysics);
  EXPECT_TRUE(c->sensor);
  EXPECT_EQ(2, c->shape);
  EXPECT_FLOAT_EQ(0.75f, c->density);
  EXPECT_FLOAT_EQ(0.25f, c->restitution);
  EXPECT_EQ(3, c->group);
  EXPECT_FLOAT_EQ(0.5f, c->linearDamping);
  EXPECT_FLOAT_EQ(0.125f, c->angularDamping);
  EXPECT_FLOAT_EQ(0.3f, c->friction);
  EXPECT_FALSE(c->awake);
  EXPECT_TRUE(c->kinematic);
  ASSERT_EQ(2u, c->shapePoints.size());
  EXPECT_FLOAT_EQ(4.0f, c->shapePoints[1].second);
  ASSERT_NE(nullptr, c->GetEvent(0, 0));
  EXPECT_EQ(2, c->GetEvent(0, 0)->codeIndex);
  EXPECT_EQ(10, c->GetEvent(4, 0)->codeIndex);
  EXPECT_EQ(11, c->GetEvent(7, 10)->codeIndex);
  EXPECT_EQ(12, c->GetEvent(7, 4)->codeIndex);
  EXPECT_EQ(nullptr, c->GetEvent(7, 5));
  // Slots run up to the highest sub-event in use. Type 7 has events 4 and 10, which makes 11
  // slots, 0 to 10, and those between, such as 5, are null.
  EXPECT_EQ(11, c->SlotCount(7));
  // GetEvent looks at the object's own events only, while HasEvent below also asks the parents.
  // Code that needs the event itself has to walk up the chain.
  EXPECT_EQ(nullptr, c->GetEvent(3, 0));
  EXPECT_TRUE(c->HasEvent(3, 0));  // inherited from oParent
  EXPECT_TRUE(c->IsDescendantOf(0));
  // The relation runs one way: the child descends from object 0, never the reverse.
  EXPECT_FALSE(ObjectTable_Get(0)->IsDescendantOf(1));
}

TEST_F(RoundTrip, RoomsWithViewsInstancesAndTiles) {
  EXPECT_EQ(2, RoomTable_Count());
  EXPECT_EQ(1, RoomTable_FindByName("rMenu"));
  const CGameRoom* r = RoomTable_Get(0);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ("rSpace", r->name);
  EXPECT_EQ("Space", r->caption);
  EXPECT_EQ(50000, r->width);
  EXPECT_EQ(40000, r->height);
  EXPECT_EQ(60, r->speed);
  EXPECT_TRUE(r->persistent);
  EXPECT_EQ(0x123456, r->colour);
  EXPECT_FALSE(r->showColour);
  EXPECT_EQ(13, r->creationCode);
  EXPECT_TRUE(r->viewsEnabled);
  EXPECT_FALSE(r->viewClear);
  EXPECT_FALSE(r->clearDisplayBuffer);
  EXPECT_TRUE(r->physicsWorld);
  EXPECT_EQ(9, r->gravityX);   // truncated toward zero
  EXPECT_EQ(-3, r->gravityY);
  EXPECT_FLOAT_EQ(0.05f, r->pixelsToMetres);
  const RoomBackground& b = r->backgrounds[0];
  EXPECT_TRUE(b.visible);
  EXPECT_FALSE(b.foreground);
  EXPECT_EQ(0, b.index);
  EXPECT_FLOAT_EQ(5.0f, b.x);
  EXPECT_FLOAT_EQ(6.0f, b.y);
  EXPECT_TRUE(b.tileX);
  EXPECT_FALSE(b.tileY);
  EXPECT_FLOAT_EQ(1.0f, b.speedX);
  EXPECT_FLOAT_EQ(2.0f, b.speedY);
  // Stretched over a 16 x 16 background.
  EXPECT_FLOAT_EQ(50000.0f / 16.0f, b.scaleX);
  EXPECT_FLOAT_EQ(40000.0f / 16.0f, b.scaleY);
  // A background slot that shows nothing has index -1, since 0 is a valid background.
  EXPECT_EQ(-1, r->backgrounds[1].index);
  const RoomView& v = r->views[0];
  EXPECT_TRUE(v.visible);
  EXPECT_FLOAT_EQ(10.0f, v.viewX);
  EXPECT_FLOAT_EQ(1440.0f, v.viewWidth);
  EXPECT_EQ(900, v.portHeight);
  EXPECT_EQ(100, v.borderX);
  EXPECT_EQ(90, v.borderY);
  EXPECT_EQ(8, v.speedX);
  EXPECT_EQ(9, v.speedY);
  EXPECT_EQ(1, v.followObject);
  // Views the entry does not list keep their reset values.
  EXPECT_FALSE(r->views[1].visible);
  EXPECT_FLOAT_EQ(640.0f, r->views[1].viewWidth);
  ASSERT_EQ(2u, r->instances.size());
  const PlacedInstance& p = r->instances[0];
  EXPECT_EQ(10, p.x);
  EXPECT_EQ(20, p.y);
  EXPECT_EQ(1, p.objectIndex);
  EXPECT_EQ(100001, p.id);
  EXPECT_EQ(14, p.creationCode);
  EXPECT_FLOAT_EQ(2.0f, p.scaleX);
  EXPECT_FLOAT_EQ(0.5f, p.scaleY);
  EXPECT_EQ(0x80FF00FFu, p.colour);
  EXPECT_FLOAT_EQ(45.0f, p.angle);
  // Without creation code an instance holds -1, because 0 would name the first piece of code.
  EXPECT_EQ(-1, r->instances[1].creationCode);
  ASSERT_EQ(1u, r->tiles.size());
  const TileData& t = r->tiles[0];
  EXPECT_EQ(1, t.x);
  EXPECT_EQ(3, t.left);
  EXPECT_EQ(6, t.height);
  EXPECT_EQ(7, t.depth);
  EXPECT_EQ(10000001, t.id);
  EXPECT_FLOAT_EQ(2.0f, t.scaleY);
  EXPECT_EQ(0xFF000000u, t.colour);
}

TEST(GameDataLoad, EmptyChunksLoadIntoEmptyTables) {
  LoadedContainer loaded;
  container::GameDataDesc d;  // header only; every other chunk holds no entries
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  // The tables are global, so a count of zero also means that nothing from a game loaded earlier
  // in the same process is left in them.
  EXPECT_EQ(0, SpriteTable_Count());
  EXPECT_EQ(0, RoomTable_Count());
  EXPECT_EQ(0, ObjectTable_Count());
  EXPECT_EQ(0, FontTable_Count());
  // With no rooms in the order there is no first room, and the answer is -1 rather than index 0.
  EXPECT_EQ(-1, RoomOrder_First());
  EXPECT_EQ(-1, g_Languages.currentLanguage);
}

TEST(GameDataLoad, CompiledSlotsAreResolvedByName) {
  LoadedContainer loaded;
  // Empties the table of built-ins first, so the lookups below succeed only if the load fills it
  // again.
  BuiltinTable_Free();
  // The slots have to be in place before Load, because that is when their names are resolved to
  // indices and ids.
  loaded.SetSlots({"no_such_builtin", "path_get_x"}, {"x", "myGameVariable"});
  ASSERT_TRUE(loaded.Load(testdata::MinimalGame())) << GameData_LastError();
  EXPECT_EQ(-1, loaded.BuiltinSlots()[0].index);
  EXPECT_EQ(BuiltinTable_Find("path_get_x"), loaded.BuiltinSlots()[1].index);
  // Needed beside the comparison above: if the name were missing everywhere, both sides could be
  // -1 and still agree.
  EXPECT_GE(loaded.BuiltinSlots()[1].index, 0);
  EXPECT_EQ(Code_Variable_FindOrAddName("myGameVariable"), loaded.VariableSlots()[1].id);
  // Names the game brings itself get ids from VARIABLE_ID_USER_BASE upwards.
  EXPECT_GE(loaded.VariableSlots()[1].id, VARIABLE_ID_USER_BASE);
  EXPECT_EQ(Code_Variable_FindOrAddName("x"), loaded.VariableSlots()[0].id);
}

TEST(GameDataLoad, HeaderVersionsPlaceTheRoomOrder) {
  struct Case {
    uint8_t version;
    int64_t value112;
    int32_t steamAppId;
  };
  // Below version 12 the value at 112 reads -1; below 13 no Steam id is read.
  for (const Case& c : {Case{8, -1, 0}, Case{11, -1, 0}, Case{12, 77, 0}, Case{13, 77, 480}, Case{15, 77, 480}}) {
    SCOPED_TRACE(c.version);
    LoadedContainer loaded;
    container::GameDataDesc d = testdata::MinimalGame();
    d.header.version = c.version;
    // The same values are described for each version; only what the loader reads back differs. At
    // version 11 the 77 comes back as -1, at 12 as 77.
    d.header.value112 = 77;
    d.header.steamAppId = 480;
    d.header.roomOrder = {0};
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
    EXPECT_EQ(c.version, g_GameData.version);
    EXPECT_EQ(c.value112, g_GameData.value112);
    EXPECT_EQ(c.steamAppId, g_GameData.steamAppId);
    // Fields that exist only from some version on shift what follows them. An order read from the
    // wrong place would not start with room 0, and an order taken as empty would give -1.
    EXPECT_EQ(0, RoomOrder_First());
  }
}

// The newer format's frame rate follows the room order and a block of ten words, so where it sits
// moves with the number of rooms in the order.
TEST(GameDataLoad, TheNewerFormatsFrameRateIsReadPastTheRoomOrder) {
  const std::vector<int32_t> orders[] = {{}, {0}, {0, 0, 0}};
  for (const std::vector<int32_t>& order : orders) {
    SCOPED_TRACE(order.size());
    LoadedContainer loaded;
    container::GameDataDesc d = testdata::MinimalGame();
    d.header.version = 14;
    // This is what makes the load set newFormat, and with it read the frame rate.
    d.header.majorVersion = 2;
    d.header.roomOrder = order;
    // Each word gets a value of its own, and read as floats they all lie near 8. A frame rate
    // taken a few words too early would show up as about 8 instead of 45.
    for (size_t i = 0; i < std::size(d.header.checkBlock); ++i) d.header.checkBlock[i] = 0x41000000u + uint32_t(i);
    d.header.fixedFps = 45.0f;
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
    EXPECT_TRUE(g_GameData.newFormat);
    // An exact comparison is right here, since 45 has an exact float form and is only copied.
    EXPECT_EQ(45.0f, g_GameData.fixedFps);
  }
}

TEST(GameDataLoad, OlderHeaderTagsGiveGeneration700) {
  for (const char* tag : {"GEN7", "GENL"}) {
    LoadedContainer loaded;
    container::GameDataDesc d = testdata::MinimalGame();
    d.header.tag = tag;
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
    // The tag decides the generation: the full game's header gives 800, these two tags give 700.
    EXPECT_EQ(700, g_GameData.formatGeneration) << tag;
  }
}

}  // namespace
