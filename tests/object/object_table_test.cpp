/*
 * Places objects at chosen indexes in a fake world, then checks lookups by index and name, adding
 * and deleting at run time, parent links and the log of preparing. Each test builds its own world
 * before it touches the table.
 */
#include "main/console.h"
#include "object/object_resource_fwd.h"
#include "object/object_table.h"
#include "support/fake_objects.h"

namespace {

TEST(ObjectTable, NamesLookupsAndRunTimeObjects) {
  FakeObjectWorld world;
  world.AddObject(0, "oPlayer");
  world.AddObject(1, "oGuard");
  world.AddObject(2, "oPlayer");  // a second object of the same name
  // Set far above the three placed objects, so the first run-time object gets index 196, which
  // also ends its name.
  ObjectTable_SetCount(196);
  EXPECT_STREQ(ObjectTable_GetName(1), "oGuard");
  EXPECT_STREQ(ObjectTable_GetName(7), "<undefined>");
  EXPECT_STREQ(ObjectTable_GetName(-1), "<undefined>");
  // Two objects have this name and the lower index is given; the lookup below differs only in
  // letter case.
  EXPECT_EQ(ObjectTable_FindByName("oPlayer"), 0);
  EXPECT_EQ(ObjectTable_FindByName("oplayer"), -1);
  EXPECT_EQ(ObjectTable_AddNew(), 196);
  EXPECT_STREQ(ObjectTable_GetName(196), "__newobject196");
  EXPECT_TRUE(ObjectTable_Delete(1));
  EXPECT_FALSE(ObjectTable_Exists(1));
  EXPECT_STREQ(ObjectTable_GetName(1), "<undefined>");
  // Indexes of deleted objects are not reused.
  EXPECT_EQ(ObjectTable_AddNew(), 197);
}

TEST(ObjectTable, ParentsLinkOnlyToExistingObjects) {
  FakeObjectWorld world;
  CGameObject* base = world.AddObject(0, "oBase");
  CGameObject* child = world.AddObject(1, "oChild", 0);
  CGameObject* orphan = world.AddObject(2, "oOrphan", 50);
  CGameObject* none = world.AddObject(3, "oNone", -100);
  EXPECT_EQ(g_ObjectResourceOps.parent(child), base);
  EXPECT_EQ(g_ObjectResourceOps.parent(orphan), nullptr);
  EXPECT_EQ(g_ObjectResourceOps.parent(none), nullptr);
  EXPECT_TRUE(ObjectResource_IsOrDescendsFrom(child, 0));
  EXPECT_TRUE(ObjectResource_IsOrDescendsFrom(child, 1));
  EXPECT_FALSE(ObjectResource_IsOrDescendsFrom(base, 1));
}

// Global because the hook's lambda captures nothing and so cannot reach a local.
std::vector<std::string> g_Lines;

TEST(ObjectTable, PrepareLogsEachObjectInIndexOrder) {
  FakeObjectWorld world;
  // Added in reverse, so that index order and order of adding give different logs.
  world.AddObject(1, "oB");
  world.AddObject(0, "oA");
  ObjectTable_SetCount(2);
  g_Lines.clear();
  Console_SetCaptureHook([](bool main, const char* line) {
    if (main) g_Lines.push_back(line);
  });
  EXPECT_TRUE(Object_Prepare());
  Console_SetCaptureHook(nullptr);
  EXPECT_EQ(g_Lines, (std::vector<std::string>{"Preparing 2 objects:\n", "\tObjects 0: oA\n", "\tObjects 1: oB\n"}));
}

}  // namespace
