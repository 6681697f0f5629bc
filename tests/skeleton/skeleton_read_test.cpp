// The skeleton and atlas readers: what they read, and damaged input refused with a reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "skeleton/skeleton_read.h"
#include "skeleton/skeleton_fixtures.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/skeleton_fuzz_body.h"

namespace skeleton_read_test {

using namespace skel;

// Passes short texts, built in place or taken from the fixtures, to the atlas and skeleton readers
// and checks the structures that come back. Atlas_Read answers with a bool and fills an Atlas,
// while SkeletonJson_Read answers with a pointer that is null on refusal; both put the reason in
// an error string. The damaged texts sit in tables that pair each with a piece of its expected
// reason, so a refusal for some other cause fails too. Size and count limits are tried at the
// bound and one past it. The last test runs the corpus seeds through the fuzz body and judges each
// by its name prefix.
TEST(SkeletonRead, TwoBonesAsWritten) {
  auto data = skeleton_fixtures::Read(skeleton_fixtures::kTwoBones);
  EXPECT_EQ(data->version, "3.4");
  ASSERT_EQ(data->bones.size(), 2u);
  // A parent is an index into the bones, so 0 here means the first bone.
  EXPECT_EQ(data->bones[1].parent, 0);
  EXPECT_FLOAT_EQ(data->bones[1].length, 10);
  EXPECT_FLOAT_EQ(data->bones[1].rotation, 90);
  ASSERT_EQ(data->slots.size(), 2u);
  EXPECT_EQ(data->slots[1].attachment, "hitbox");
  ASSERT_EQ(data->skins.size(), 2u);
  EXPECT_EQ(data->skins[0].name, "default");
  // This is an index into skins, and 0 is the skin whose name was just checked.
  EXPECT_EQ(data->default_skin, 0);
  // Animations keep the file's order.
  ASSERT_EQ(data->animations.size(), 3u);
  EXPECT_EQ(data->animations[0].name, "swing");
  EXPECT_EQ(data->animations[1].name, "lift");
  EXPECT_FLOAT_EQ(data->animations[1].duration, 2);
  // Find takes a slot index and an attachment name; slot 1 is the one whose own attachment was
  // checked above as "hitbox".
  const Attachment* hitbox = data->skins[0].Find(1, "hitbox");
  ASSERT_NE(hitbox, nullptr);
  EXPECT_EQ(hitbox->type, AttachmentType::kBoundingBox);
  EXPECT_EQ(hitbox->vertices.VertexCount(), 4);
}

TEST(SkeletonRead, AtlasPagesAndRegions) {
  Atlas atlas;
  std::string error;
  // The reader is given a length, so the text's closing zero is not counted as part of it.
  ASSERT_TRUE(Atlas_Read(skeleton_fixtures::kAtlas, std::strlen(skeleton_fixtures::kAtlas), &atlas, &error));
  ASSERT_EQ(atlas.pages.size(), 1u);
  EXPECT_EQ(atlas.pages[0].name, "people.png");
  EXPECT_EQ(atlas.pages[0].width, 64);
  EXPECT_EQ(atlas.pages[0].height, 32);
  ASSERT_EQ(atlas.regions.size(), 2u);
  const AtlasRegion& box = atlas.regions[0];
  EXPECT_EQ(box.name, "box");
  EXPECT_EQ(box.width, 16);
  // The region is 16 wide on the page but stands for an image 20 wide, so the packed and original
  // sizes must stay separate figures.
  EXPECT_EQ(box.original_width, 20);
  EXPECT_EQ(box.offset_y, 1);
  EXPECT_TRUE(atlas.regions[1].rotate);
  // Two pages, Windows line ends, a region without orig taking its size.
  const std::string two = "a.png\r\nsize: 8,8\r\nr\r\n  xy: 4, 4\r\n  size: 4, 4\r\n\r\nb.png\r\nsize: 2,2\r\n";
  // The same Atlas is read into again, so a read has to replace what was there: appending would
  // give three pages below, and regions[0] would still be the 20-wide box.
  ASSERT_TRUE(Atlas_Read(two.data(), two.size(), &atlas, &error)) << error;
  ASSERT_EQ(atlas.pages.size(), 2u);
  EXPECT_EQ(atlas.pages[1].name, "b.png");
  EXPECT_EQ(atlas.regions[0].original_width, 4);
  // The region starts at x 4 on a page 8 wide, so u is 4 / 8 = 0.5, and its right edge gives u2 =
  // (4 + 4) / 8 = 1.
  EXPECT_FLOAT_EQ(atlas.regions[0].u, 0.5f);
  EXPECT_FLOAT_EQ(atlas.regions[0].u2, 1);
  // A blank or a tab after a name or a figure, and blanks before a line's words, belong to neither.
  const std::string blanks = "\ta.png \nsize: 8,8\t\n r\t\n  xy: 4, 4 \n  size: 4,2 \n";
  ASSERT_TRUE(Atlas_Read(blanks.data(), blanks.size(), &atlas, &error)) << error;
  ASSERT_EQ(atlas.pages.size(), 1u);
  EXPECT_EQ(atlas.pages[0].name, "a.png");
  EXPECT_EQ(atlas.pages[0].width, 8);
  EXPECT_EQ(atlas.pages[0].height, 8);
  ASSERT_EQ(atlas.regions.size(), 1u);
  // The line " r\t" starts with a blank as the property lines do, yet it must still open a region,
  // named without the blank or the tab.
  EXPECT_EQ(atlas.regions[0].name, "r");
  EXPECT_EQ(atlas.regions[0].width, 4);
  // This size has no blank after its comma ("4,2") while the xy line has one ("4, 4"); both
  // spellings are read.
  EXPECT_EQ(atlas.regions[0].height, 2);
  EXPECT_FLOAT_EQ(atlas.regions[0].u, 0.5f);
}

// One damaged text and what its refusal must say. Both tables of refused input use it, and a
// failing case shows its text through SCOPED_TRACE.
struct BadCase {
  const char* text;
  const char* reason;  // part of the error text
};

// A page may be as large as the largest texture side, each way; one pixel more is refused.
TEST(SkeletonRead, APageSideUpToItsBound) {
  // Builds the smallest atlas that has a page: an image name and a size line, with no regions.
  const auto page = [](int32_t w, int32_t h) {
    return "p.png\nsize: " + std::to_string(w) + "," + std::to_string(h) + "\n";
  };
  std::string error;
  // Each side is tried at the bound alone and then both together, so a limit on the area or on
  // only one side would show. The braced list needs all its pairs to have one type, which is why
  // the plain 1 must match the type of kMaxPageSide.
  for (const auto& [w, h] : {std::pair{kMaxPageSide, kMaxPageSide}, std::pair{kMaxPageSide, 1}, std::pair{1, kMaxPageSide}}) {
    Atlas atlas;
    const std::string text = page(w, h);
    ASSERT_TRUE(Atlas_Read(text.data(), text.size(), &atlas, &error)) << w << "x" << h << ": " << error;
    ASSERT_EQ(atlas.pages.size(), 1u);
    EXPECT_EQ(atlas.pages[0].width, w);
    EXPECT_EQ(atlas.pages[0].height, h);
  }
  // The other side is kept at 1, so only the side that is one too large can cause the refusal.
  for (const auto& [w, h] : {std::pair{kMaxPageSide + 1, 1}, std::pair{1, kMaxPageSide + 1}}) {
    Atlas atlas;
    const std::string text = page(w, h);
    EXPECT_FALSE(Atlas_Read(text.data(), text.size(), &atlas, &error)) << w << "x" << h;
    EXPECT_NE(error.find("bad page size"), std::string::npos) << error;
  }
}

TEST(SkeletonRead, DamagedAtlasRefused) {
  // In the first row x 6 + width 4 = 10 passes the page's 8. The second fits as written, since y 6
  // + height 1 = 7, but a rotated region lies on its side and takes 4 down the page: 6 + 4 = 10.
  // It is refused only if the reader swaps the sides before checking. The row with 2147483647, the
  // largest int32_t, must be called a bad size and not merely outside its page.
  const BadCase cases[] = {
      {"p.png\nsize: 8,8\nr\n  xy: 6, 0\n  size: 4, 4\n", "outside its page"},
      {"p.png\nsize: 8,8\nr\n  rotate: true\n  xy: 0, 6\n  size: 4, 1\n", "outside its page"},
      {"p.png\nsize: 0,8\n", "bad page size"},
      {"p.png\nsize: 99999,8\n", "bad page size"},
      {"p.png\nsize: 8\n", "bad page size"},
      {"p.png\nr\n  xy: 0, 0\n  size: 1, 1\n", "has no size"},
      {"p.png\nsize: 8,8\nr\n  xy: -1, 0\n", "negative xy"},
      {"p.png\nsize: 8,8\nr\n  xy: 1x, 0\n", "bad xy"},
      {"p.png\nsize: 8,8\nr\n  size: 2147483647, 1\n", "bad size"},
      {"p.png\nsize: 8,8\nr\n  rotate: maybe\n", "bad rotate"},
      {"size: 8,8\n", "starts with its image name"},
  };
  for (const BadCase& k : cases) {
    SCOPED_TRACE(k.text);
    Atlas atlas;
    std::string error;
    // EXPECT and not ASSERT, so one case that fails does not hide the cases after it.
    EXPECT_FALSE(Atlas_Read(k.text, std::strlen(k.text), &atlas, &error));
    EXPECT_NE(error.find(k.reason), std::string::npos) << error;
    // Several rows fail after their region "r" has been opened, and even then the refused atlas
    // must hold no region.
    EXPECT_TRUE(atlas.regions.empty());
    // A good atlas read next with the same error text leaves no reason in it.
    Atlas good;
    EXPECT_TRUE(Atlas_Read(skeleton_fixtures::kAtlas, std::strlen(skeleton_fixtures::kAtlas), &good, &error));
    EXPECT_EQ("", error);
  }
}

// A mesh keeps the size and hull it gives, and has none of them when it gives none.
TEST(SkeletonRead, AMeshTakesItsSizeAndHullOrNothing) {
  // This is the exact piece of the fixture's JSON that each case swaps for its own text, comma
  // included, so that the JSON stays well formed.
  const std::string hull = "\"hull\": 3,";
  const struct {
    const char* with;
    float width, height;
    int32_t hull;
  } cases[] = {{"\"hull\": 3, \"width\": 5, \"height\": 7,", 5, 7, 3}, {"", 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with);
    std::string json = skeleton_fixtures::ThreeBones(true, true);
    // If the fixture stopped spelling its hull this way, find would give npos and replace would
    // throw; this check stops the test with a clear failure first.
    ASSERT_NE(json.find(hull), std::string::npos);
    // The second case puts in an empty text, which takes the hull out and leaves a mesh that gives
    // none of the three.
    json.replace(json.find(hull), hull.size(), c.with);
    auto data = skeleton_fixtures::Read(json);
    ASSERT_NE(data, nullptr);
    const Attachment* web = data->skins[0].Find(0, "web");
    ASSERT_NE(web, nullptr);
    // Exact comparison is fine here, as 5, 7 and 0 are held by a float without rounding.
    EXPECT_EQ(web->width, c.width);
    EXPECT_EQ(web->height, c.height);
    EXPECT_EQ(web->hull, c.hull);
  }
}

TEST(SkeletonRead, DamagedSkeletonRefused) {
  // Some rows turn on order or counting. Bone "b" names "c", which comes later, so a parent must
  // stand before its child. Two uv pairs with five vertex figures cannot be plain x, y pairs, so
  // they are read as weighted: bone count 1, then bone 0, x 0, y 0, weight 1. That uses up all
  // five with the second vertex still to come, hence "end early". With one uv pair, the figure 7
  // is left over, hence "more values".
  const BadCase cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{\"bones\": [", "bad JSON"},
      {"null", "bad JSON"},
      {"null ", "bad JSON"},
      {"{}", "no bones"},
      {R"({"bones": [{"name": "a"}, {"name": "b"}]})", "only the first bone"},
      {R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "two bones"},
      {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}, {"name": "c", "parent": "a"}]})", "unknown parent"},
      {R"({"bones": [{"name": "a", "x": "far"}]})", "not a number"},
      {R"({"bones": [{"name": "a", "x": 1e30}]})", "out of range"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", "unknown bone"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "fff"}]})", "bad colour"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}, {"name": "s", "bone": "a"}]})", "two slots"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}, {"name": "t", "bone": "a"},
          {"name": "t", "bone": "a"}]})", "two slots"},
      {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "a"}, {"name": "b", "parent": "a"}]})", "two bones"},
      {R"({"bones": [{"name": "a"}], "skins": {"default": {"t": {}}}})", "missing slot"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1], "triangles": []}}}}})",
       "not pairs"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 1], "vertices": [0, 0, 1, 1],
          "triangles": [0, 1]}}}}})",
       "not in threes"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 1], "vertices": [1, 0, 0, 0, 1],
          "triangles": [0, 0, 0]}}}}})",
       "end early"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "vertices": [1, 0, 0, 0, 1, 7],
          "triangles": []}}}}})",
       "more values"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "vertices": [1, -1, 0, 0, 1],
          "triangles": []}}}}})",
       "bone that does not exist"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"b": {"type": "boundingbox", "vertexCount": -2}}}}})",
       "bad vertexCount"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"c": {"type": "clipping"}}}}})",
       "is not read"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {"rotate": []}}}}})", "missing bone"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": []}}}}})", "no keys"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
          [{"time": 1}, {"time": 0.5}]}}}}})",
       "backwards"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
          [{"time": 0, "curve": [1, 2]}]}}}}})",
       "four numbers"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"slots": {"s": {"color": []}}}}})", "missing slot"},
  };
  for (const BadCase& k : cases) {
    SCOPED_TRACE(k.text);
    std::string error;
    EXPECT_EQ(SkeletonJson_Read(k.text, std::strlen(k.text), nullptr, &error), nullptr);
    // Only a piece of the message is looked for, so its other wording may change without touching
    // the table.
    EXPECT_NE(error.find(k.reason), std::string::npos) << error;
  }
}

// The most attachments and skins a file may hold are read; one more is refused by name.
TEST(SkeletonRead, AttachmentsAndSkinsUpToTheirBound) {
  // Makes one skin with n attachments on one slot, named "0", "1" and so on, because equal keys
  // could not be relied on to count separately. The four closing braces end the slot, the skin,
  // the skins and the file.
  const auto attachments = [](size_t n) {
    std::string text = R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {)";
    for (size_t i = 0; i < n; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\": {}";
    return text + "}}}}";
  };
  // Makes n empty skins. They name no slot, so the file needs none and the skin count is the only
  // thing that grows.
  const auto skins = [](size_t n) {
    std::string text = R"({"bones": [{"name": "a"}], "skins": {)";
    for (size_t i = 0; i < n; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\": {}";
    return text + "}}";
  };
  std::string error;
  std::string text = attachments(kMaxItems);
  auto data = SkeletonJson_Read(text.data(), text.size(), nullptr, &error);
  ASSERT_NE(data, nullptr) << error;
  // All the attachments sit in a single skin, so this half of the test meets only the attachment
  // limit.
  ASSERT_EQ(data->skins.size(), 1u);
  EXPECT_EQ(data->skins[0].attachments.size(), kMaxItems);
  text = attachments(kMaxItems + 1);
  EXPECT_EQ(SkeletonJson_Read(text.data(), text.size(), nullptr, &error), nullptr);
  EXPECT_NE(error.find("too many attachments"), std::string::npos) << error;
  // Drops the attachment refusal, so that a failure of the next read does not print an old reason.
  error.clear();
  text = skins(kMaxItems);
  data = SkeletonJson_Read(text.data(), text.size(), nullptr, &error);
  ASSERT_NE(data, nullptr) << error;
  EXPECT_EQ(data->skins.size(), kMaxItems);
  text = skins(kMaxItems + 1);
  EXPECT_EQ(SkeletonJson_Read(text.data(), text.size(), nullptr, &error), nullptr);
  EXPECT_NE(error.find("too many skins"), std::string::npos) << error;
}

TEST(SkeletonRead, CorpusSeedsReadOrAreRefusedAsNamed) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("skeleton");
  ASSERT_FALSE(seeds.empty());
  int good = 0, bad = 0;
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    // FuzzOne tells whether the bytes were read, so the seeds pass here through the same code as
    // in fuzzing.
    const bool read = skeleton_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size());
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (seed.name.rfind("ok_", 0) == 0) {
      EXPECT_TRUE(read);
      ++good;
    } else {
      // A seed with neither prefix fails here instead of passing quietly as a bad one.
      EXPECT_EQ(seed.name.rfind("bad_", 0), 0u) << "seeds are named ok_ or bad_";
      EXPECT_FALSE(read);
      ++bad;
    }
  }
  // Both kinds must turn up; with only one, half of the checks in the loop would not have run.
  EXPECT_GT(good, 0);
  EXPECT_GT(bad, 0);
}

}  // namespace skeleton_read_test
