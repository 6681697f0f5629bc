// The layout rules on hand-made records: each rule's fault and its boundary (a pixel past each edge,
// boxes sharing exactly the slack), the cases each rule lets pass (a shadow, the world's label of a
// thing out of view, a text covered whole, a translucent or additive draw, the pointer, the world
// drawn before an opaque panel or beside it, the interface over itself), and an allowance sparing
// only what it names.
#include "layout_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playthrough {
namespace {

// Objects 0 and 1 are the interface's, 2 and 3 the world's, 4 the mouse's pointer, 5 the galaxy.
std::string NameOf(int32_t object) {
  // The position in this array is the object number the records carry, and the name decides
  // whether a draw is judged as the interface's or the world's. Reordering or renaming an entry
  // therefore changes which rules the cases exercise.
  static const char* const kNames[] = {"oMenu", "oMissionComputer", "oTips", "oPlayer", "oCursor", "oGalaxy"};
  // Numbers outside 0 to 5 get a made-up name instead of reading past the array. The floor's case
  // relies on this: its object is -1, which becomes "object -1". The bound 6 has to grow together
  // with the array.
  return object >= 0 && object < 6 ? kNames[object] : "object " + std::to_string(object);
}

// Builds a text entry as a recorded draw would look. The subtype is the drawing pass: the cases
// use 0 for the room and 75 for the GUI's end pass, and the default 64 puts a text in the GUI pass
// between them. Fields not set here keep the defaults of LayoutEntry, so a plain text is neither
// additive nor part of a surface.
LayoutEntry Text(int32_t object, const char* text, float l, float t, float r, float b, int32_t subtype = 64) {
  LayoutEntry e;
  e.kind = LayoutKind::kText;
  e.object = object;
  e.subtype = subtype;
  e.text = text;
  // Edges, not a position and a size: left, top, right, bottom in pixels of the window, with y
  // growing downwards. {10, 10, 60, 30} is a text 50 wide and 20 high.
  e.box = {l, t, r, b};
  return e;
}

// Builds a panel or a picture. Alpha comes before the subtype, so a box of another pass has to
// spell out its alpha as well: "1, 0" at the end is an opaque draw in the room, "0, 75" a glow in
// the GUI's end pass. Additive pictures are written with alpha 0, which makes them hide nothing.
LayoutEntry Box(LayoutKind kind, int32_t object, float l, float t, float r, float b, float alpha = 1, int32_t subtype = 64) {
  LayoutEntry e;
  e.kind = kind;
  e.object = object;
  e.subtype = subtype;
  e.box = {l, t, r, b};
  // At the default of 1 the box hides what lies under it. At 0.7 or 0.9 the draws before it still
  // count as seen, which is what the cases on translucent panels turn on.
  e.alpha = alpha;
  return e;
}

constexpr LayoutKind kPanel = LayoutKind::kPanel, kPicture = LayoutKind::kPicture;

// A draw under an adding blend; a picture kept with a surface and drawn with it; one of dimmer colours.
LayoutEntry Added(LayoutEntry e) {
  // The entry is taken by value, so the caller's copy stays as it was and these helpers can be
  // nested, as in Dim(InSurface(Box(...)), 0.4f). Alpha is left alone here; the table uses this
  // mark on texts.
  e.adds = true;
  return e;
}
LayoutEntry InSurface(LayoutEntry e) {
  // Entries marked here all carry the same number, so the marked pictures of a case belong to one
  // surface. The mark matters to the rule on added texts: a star of alpha 0 counts as a bright
  // picture with it, while a glow of alpha 0 without it does not.
  e.surface = 7;
  return e;
}
LayoutEntry Dim(LayoutEntry e, float light) {
  // Lowers the brightness without touching alpha or the box. The star at 334,514 is a fault under
  // an added name with the default light and passes at 0.4, so the two cases differ in this value
  // alone.
  e.light = light;
  return e;
}

// One hand-made record and the verdict expected for it. An empty fault list means that the layout
// must pass.
struct RuleCase {
  // Printed when the case fails. It is the only thing that tells the cases apart in the output,
  // since they all run inside one test.
  const char* what;
  // Listed in drawing order, the first entry lowest. The order carries the meaning: a world prompt
  // after the menu's opaque panel is a fault, while the same two boxes the other way round pass,
  // because the panel then hides the prompt.
  std::vector<LayoutEntry> entries;
  // Order and number both count. The "Home" label that a panel hides only up to x 400 expects the
  // covered text first and the overlapping texts second, because the part from 400 on still shows
  // and meets the later text.
  std::vector<std::string> faults;  // each a fault's opening words
};

// Runs every case against the bare rules. Many cases come in pairs that differ by a pixel, an
// alpha, a drawer or the order of the draws, one on each side of a rule's limit. Changing a box in
// one of them can move it across the limit, so its partner needs to be looked at too.
TEST(LayoutRules, FindEachFaultAndLetTheRestPass) {
  // The boxes are laid for a window of 800 x 600. Sharing 2 pixels is still apart: a text from 10
  // to 30 and one from 28 to 48 pass, while one starting at 27.5 shares 2.5 and is a fault. At the
  // window's edges 0.4 of a pixel passes and a whole pixel does not. A bar 25 high with words is a
  // list's header, one 50 high is a row. A star 24 pixels across counts under an added text, a
  // nebula 130 across is the ground.
  const RuleCase cases[] = {
      {"texts apart, inside", {Text(0, "Resume", 10, 10, 60, 30), Text(0, "Options", 10, 30, 70, 50)}, {}},
      // Each edge: a pixel past it is a fault, half a pixel rounding.
      {"a text a pixel past the right edge", {Text(0, "Move the camera", 700, 10, 801, 30)}, {"partly off the window"}},
      {"a text a pixel past the left edge", {Text(0, "Move the camera", -1, 10, 100, 30)}, {"partly off the window"}},
      {"a text a pixel past the top edge", {Text(0, "me", 10, -1, 30, 19)}, {"past the window's top or bottom edge"}},
      {"a text a pixel past the bottom edge", {Text(0, "me", 10, 581, 30, 601)}, {"past the window's top or bottom edge"}},
      {"half a pixel past the edges is rounding", {Text(0, "edge", -0.4f, -0.4f, 800.4f, 600.4f)}, {}},
      {"a text past the bottom and a side", {Text(0, "me", 790, 590, 830, 610)}, {"partly off the window"}},
      {"the interface's text wholly off the right", {Text(0, "Mouse 1", 900, 10, 950, 30)}, {"wholly off the window"}},
      {"the interface's text wholly past the bottom", {Text(0, "Average Pay", 10, 610, 60, 630)},
       {"past the window's top or bottom edge"}},
      {"the world's label of a thing out of view", {Text(2, "Dock here", -900, 10, -850, 30)}, {}},
      {"the world's label cut by an edge", {Text(2, "Dock here", 780, 10, 830, 30)}, {"partly off the window"}},
      // A row's picture off the window while its line shows: a binding a player cannot see.
      {"a binding's mouse wholly off the window beside its row",
       {Text(0, "Attack", 418, 135, 460, 153), Box(kPicture, 0, 882, 109, 954, 181)}, {"wholly off the window beside its row"}},
      {"a row's picture a pixel past the edge", {Text(0, "Attack", 418, 135, 460, 153), Box(kPicture, 0, 760, 131, 801, 175)},
       {"partly off the window beside its row"}},
      {"a picture off the window level with no line", {Text(0, "Attack", 418, 135, 460, 153), Box(kPicture, 0, 882, 200, 954, 272)}, {}},
      {"a picture level with a line far across is none of its row",
       {Text(0, "support to.", 30, 259, 89, 274), Box(kPicture, 0, 1035, 231, 1113, 309)}, {}},
      {"a map's speck off the window", {Text(0, "mission.", 30, 285, 76, 300), Box(kPicture, 0, -160, 290, -158, 292)}, {}},
      {"a map's station art partly off the window", {Text(0, "Help", 600, 200, 640, 215), Box(kPicture, 0, 639, 11, 1039, 411)}, {}},
      {"the world's picture off the window", {Text(2, "Thrust", 700, 135, 760, 153), Box(kPicture, 2, 882, 109, 954, 181)}, {}},
      // Texts over texts.
      {"two texts over each other", {Text(0, "Pay", 10, 10, 60, 30), Text(0, "Details", 40, 20, 90, 40)}, {"texts over each other"}},
      {"texts sharing exactly the slack are apart", {Text(0, "a", 10, 10, 60, 30), Text(0, "b", 10, 28, 60, 48)}, {}},
      {"texts sharing a little more are over each other", {Text(0, "a", 10, 10, 60, 30), Text(0, "b", 10, 27.5f, 60, 47.5f)},
       {"texts over each other"}},
      {"a shadow under its text", {Text(0, "Title", 10, 10, 60, 30), Text(0, "Title", 12, 12, 62, 32)}, {}},
      {"the same text further off is two texts", {Text(0, "Title", 10, 10, 60, 30), Text(0, "Title", 20, 15, 70, 35)},
       {"texts over each other"}},
      {"world texts in the room are not judged together", {Text(2, "a", 10, 10, 60, 30, 0), Text(3, "b", 10, 10, 60, 30, 0)}, {}},
      // A text under a later draw.
      {"a text cut by a later panel", {Text(0, "come into range.", 370, 194, 463, 209), Box(kPanel, 0, 450, 196, 800, 221)},
       {"a text partly covered"}},
      {"a text cut by a later picture", {Text(3, "Orla Ewart", 448, 270, 505, 285), Box(kPicture, 3, 500, 262, 524, 300)},
       {"a text partly covered"}},
      {"a later panel sharing exactly the slack", {Text(0, "Kills", 10, 10, 60, 30), Box(kPanel, 0, 58, 0, 200, 200)}, {}},
      {"a later panel sharing a little more", {Text(0, "Kills", 10, 10, 60, 30), Box(kPanel, 0, 57.5f, 0, 200, 200)},
       {"a text partly covered"}},
      {"a text a later panel covers whole is out of sight", {Text(0, "Kills", 10, 10, 60, 30), Box(kPanel, 0, 0, 0, 200, 200)}, {}},
      {"a translucent panel hides nothing and covers nothing",
       {Text(0, "Kills", 10, 10, 60, 30), Box(kPanel, 0, 40, 0, 200, 200, 0.7f)}, {}},
      {"a text through a translucent panel meets the texts on it",
       {Text(0, "Devov Haven", 448, 347, 520, 362), Box(kPanel, 0, 450, 325, 800, 351, 0.7f),
        Text(0, "Clauses Completed", 460, 350, 593, 365)},
       {"texts over each other"}},
      {"an additive glow covers nothing", {Text(0, "Kills", 10, 10, 60, 30), Box(kPicture, 0, 40, 0, 200, 200, 0)}, {}},
      // A picture of a later pass across a line strikes it through, faint or not.
      {"an additive arrow of the GUI's end pass across a GUI text",
       {Text(2, "Dock here", 380, 320, 440, 335), Box(kPicture, 3, 400, 300, 430, 360, 0, 75)},
       {"a picture of a later pass across a text"}},
      {"a GUI picture across a label of the room",
       {Text(2, "Stand about here", 380, 320, 480, 335, 0), Box(kPicture, 3, 400, 300, 430, 360, 0.5f)},
       {"a picture of a later pass across a text"}},
      {"a later pass's picture beside the text", {Text(2, "Dock here", 380, 320, 440, 335), Box(kPicture, 3, 441, 300, 470, 360, 0, 75)},
       {}},
      {"a later pass's speck across the text", {Text(2, "Dock here", 380, 320, 440, 335), Box(kPicture, 3, 400, 325, 405, 330, 0, 75)},
       {}},
      {"another drawer's later arrow across a text of the same pass",
       {Text(2, "Dock here", 380, 320, 440, 335), Box(kPicture, 3, 400, 300, 430, 360, 0)},
       {"a picture of a later pass across a text"}},
      {"the drawer's own later picture of the same pass across its text is its layout",
       {Text(2, "Dock here", 380, 320, 440, 335), Box(kPicture, 2, 400, 300, 430, 360, 0)}, {}},
      {"a later pass's wash over the whole window", {Text(2, "Pan", 50, 263, 71, 278), Box(kPicture, 0, 0, 0, 800, 600, 0, 75)}, {}},
      {"the pointer of a later pass across the text", {Text(2, "Dock here", 380, 320, 440, 335), Box(kPicture, 4, 400, 300, 430, 360, 1, 75)},
       {}},
      {"the pointer covers nothing", {Text(0, "Quit", 386, 275, 415, 293), Box(kPicture, 4, 385, 284, 415, 316)}, {}},
      {"a text of the room cut by the GUI's panel",
       {Text(2, "Home", 384, 320, 417, 335, 0), Box(kPanel, 0, 290, 330, 760, 386)}, {"a text partly covered"}},
      {"a text of the room under the room's picture is the world's own",
       {Text(2, "Home", 384, 320, 417, 335, 0), Box(kPicture, 3, 400, 300, 450, 350, 1, 0)}, {}},
      {"a text a panel drawn between covers is out of sight",
       {Text(2, "Home", 100, 100, 140, 120), Box(kPanel, 1, 0, 0, 400, 300), Text(1, "Pay: $20", 110, 100, 180, 120)}, {}},
      {"a text a panel drawn between covers in part is cut, and shows where it is not covered",
       {Text(2, "Home", 390, 100, 440, 120), Box(kPanel, 1, 0, 0, 400, 300), Text(1, "Pay: $20", 380, 100, 430, 120)},
       {"a text partly covered", "texts over each other"}},
      {"a panel before both covers neither",
       {Box(kPanel, 1, 0, 0, 400, 300), Text(0, "Home", 100, 100, 140, 120), Text(1, "Pay: $20", 110, 100, 180, 120)},
       {"texts over each other"}},
      // The world and the interface.
      {"a world prompt over the menu's panel", {Box(kPanel, 0, 0, 0, 400, 300), Text(2, "Take his gun", 100, 100, 200, 120)},
       {"the world over the interface"}},
      {"a world picture over the mission computer's panel",
       {Box(kPanel, 1, 0, 0, 400, 300), Box(kPicture, 3, 390, 290, 420, 320)}, {"the world over the interface"}},
      {"a world picture of the room over a panel the interface drew in the room",
       {Box(kPanel, 1, 0, 0, 400, 300, 1, 0), Box(kPicture, 3, 390, 290, 420, 320, 1, 0)}, {"the world over the interface"}},
      {"the world drawn before an opaque panel is under it",
       {Text(2, "Take his gun", 100, 100, 200, 120), Box(kPanel, 0, 0, 0, 400, 300)}, {}},
      {"the world's marker through a translucent panel drawn after it",
       {Box(kPicture, 3, 390, 300, 410, 315), Box(kPanel, 1, 10, 260, 511, 351, 0.65f)}, {"the world through the interface"}},
      {"the world's label through a translucent panel",
       {Text(3, "Home", 384, 320, 417, 335), Box(kPanel, 1, 10, 260, 511, 351, 0.65f)}, {"the world through the interface"}},
      {"the world through a translucent panel, then hidden by an opaque one",
       {Box(kPicture, 3, 390, 300, 410, 315), Box(kPanel, 1, 10, 260, 511, 351, 0.65f), Box(kPanel, 1, 0, 0, 600, 400)}, {}},
      {"the room's scene through a translucent panel", {Box(kPicture, 3, 0, 0, 800, 600, 1, 0), Box(kPanel, 1, 10, 260, 511, 351, 0.65f)}, {}},
      {"the world beside the panel", {Box(kPanel, 0, 0, 0, 400, 300), Text(2, "Dock here", 500, 100, 560, 120)}, {}},
      {"the interface over its own panel", {Box(kPanel, 0, 0, 0, 400, 300), Text(1, "Back", 10, 10, 50, 30)}, {}},
      {"a world panel is no interface panel", {Box(kPanel, 2, 0, 0, 400, 300), Text(3, "E", 10, 10, 50, 30)}, {}},
      // A page of the menu (its head, the veil as large as the window) over the galaxy's map.
      {"the pause menu's row over the map of the board's wide view",
       {Box(kPicture, 5, -592, -653, 1330, 1269, 1, 0), Box(kPicture, 0, 0, 0, 800, 600, 0), Box(kPanel, 0, 240, 96, 561, 139, 0.7f),
        Text(0, "Replay tutorial", 351, 107, 450, 125)},
       {"a page of the menu over the galaxy's map"}},
      {"a flight's map, eighty windows across, under the page",
       {Box(kPicture, 5, -34309, -32382, 32058, 33985, 1, 0), Box(kPicture, 0, 0, 0, 800, 600, 0), Text(0, "Quit", 386, 359, 415, 377)},
       {"a page of the menu over the galaxy's map"}},
      {"the map hidden by a panel before the page",
       {Box(kPicture, 5, -592, -653, 1330, 1269, 1, 0), Box(kPanel, 0, 0, 0, 800, 600), Box(kPicture, 0, 0, 0, 800, 600, 0),
        Text(0, "Replay tutorial", 351, 107, 450, 125)},
       {}},
      {"the galaxy aboard a station, far larger than a map, under the page",
       {Box(kPicture, 5, -20849896, -19845878, 19259288, 20263304, 1, 0), Box(kPicture, 0, 0, 0, 800, 600, 0),
        Text(0, "Quit", 386, 359, 415, 377)},
       {}},
      {"the map under a screen with no page head", {Box(kPicture, 5, -592, -653, 1330, 1269, 1, 0), Text(0, "Liberate", 351, 107, 450, 125)}, {}},
      {"the map under the world's text beside the page",
       {Box(kPicture, 5, -592, -653, 1330, 1269, 1, 0), Box(kPicture, 0, 0, 0, 800, 600, 0), Text(2, "Fast Mo", 50, 213, 92, 228)},
       {}},
      {"a map drawn after the page's head is no map under it",
       {Box(kPicture, 0, 0, 0, 800, 600, 0), Box(kPicture, 5, -592, -653, 1330, 1269, 1, 0), Text(0, "Quit", 386, 359, 415, 377)},
       {}},
      {"the galaxy's picture short of the window is no map under the page",
       {Box(kPicture, 5, 100, 100, 700, 500, 1, 0), Box(kPicture, 0, 0, 0, 800, 600, 0), Text(0, "Quit", 386, 359, 415, 377)},
       {}},
      // A thing of the room under a row of the interface: a good on its counter seen through a shop's row.
      {"a thing's sprite of the room under a translucent row's text",
       {Box(kPicture, 3, 480, 318, 530, 358, 1, 0), Box(kPanel, 0, 450, 310, 800, 360, 0.7f), Text(0, "Wrench $1", 510, 324, 570, 342)},
       {"the world under a row"}},
      {"the floor, drawn by no object, under the row", {Box(kPicture, -1, 400, 300, 800, 400, 1, 0),
       Box(kPanel, 0, 450, 310, 800, 360, 0.7f), Text(0, "Wrench $1", 510, 324, 570, 342)}, {}},
      {"a thing's sprite under a row's opaque panel", {Box(kPicture, 3, 480, 318, 530, 358, 1, 0),
       Box(kPanel, 0, 450, 310, 800, 360), Text(0, "Wrench $1", 510, 324, 570, 342)}, {}},
      {"a thing's sprite under a text on no panel", {Box(kPicture, 3, 470, 318, 520, 358, 1, 0), Text(0, "Wrench $1", 510, 324, 570, 342)}, {}},
      {"a thing's sprite in the row beside its text", {Box(kPicture, 3, 600, 318, 640, 358, 1, 0),
       Box(kPanel, 0, 450, 310, 800, 360, 0.7f), Text(0, "Wrench $1", 510, 324, 570, 342)}, {}},
      {"a thing's sprite under the world's own label on a world panel", {Box(kPicture, 3, 470, 318, 520, 358, 1, 0),
       Box(kPanel, 2, 450, 310, 800, 360, 0.7f), Text(2, "Pod Shop", 510, 324, 570, 342)}, {}},
      // A list's header with no row under it, and a text in the space its rows would take.
      {"a text under a header with no row before the column's next panel",
       {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Gadget Shop", 460, 190, 540, 207), Box(kPanel, 0, 450, 503, 800, 528),
        Text(0, "Tip!", 460, 507, 490, 524), Box(kPanel, 0, 668, 335, 735, 358, 0.8f), Text(0, "Pod Shop", 680, 340, 724, 353)},
       {"a text where a list's rows would be"}},
      {"a text under a header with no row down to the window's foot",
       {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Gadget Shop", 460, 190, 540, 207), Box(kPanel, 1, 668, 335, 735, 358, 0.8f),
        Text(1, "Pod Shop", 680, 340, 724, 353)},
       {"a text where a list's rows would be"}},
      {"the world's text under a header with no row", {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Gadget Shop", 460, 190, 540, 207),
       Text(2, "< You can click items in this list", 451, 331, 752, 346)}, {}},
      {"the header's drawer's own line on no box under it", {Box(kPanel, 0, 450, 186, 800, 211),
       Text(0, "Gadget Shop", 460, 190, 540, 207), Text(0, "Kills: 0", 460, 220, 520, 236)}, {}},
      {"a text below a header's first row",
       {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Gadget Shop", 460, 190, 540, 207), Box(kPanel, 0, 450, 211, 800, 261, 0.7f),
        Text(1, "Pod Shop", 680, 340, 724, 353)},
       {}},
      {"a text below a first row that takes up the header's last pixel row",
       {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Gadget Shop", 460, 190, 540, 207), Box(kPanel, 0, 450, 209.9f, 800, 261),
        Text(1, "Pod Shop", 680, 340, 724, 353)},
       {}},
      {"a text beside a list of icons under its header",
       {Box(kPanel, 0, 0, 386, 351, 411), Text(0, "Teleport items on this ship to you", 10, 390, 300, 407),
        Box(kPicture, 0, 20, 420, 50, 450), Box(kPanel, 1, 190, 425, 510, 452, 0.8f),
        Text(1, "< You can click items in this list to teleport them to you", 200, 431, 501, 446)},
       {}},
      {"a text beside a header with no icon nor row under it",
       {Box(kPanel, 0, 0, 386, 351, 411), Text(0, "Teleport items on this ship to you", 10, 390, 300, 407),
        Box(kPanel, 1, 190, 425, 510, 452, 0.8f), Text(1, "< You can click items in this list to teleport them to you", 200, 431, 501, 446)},
       {"a text where a list's rows would be"}},
      {"a text beside lines of figures under their header, on no row",
       {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Lifetime stats", 460, 190, 540, 207), Text(0, "Kills: 0", 460, 220, 520, 236),
        Box(kPanel, 1, 500, 325, 760, 350, 0.8f), Text(1, "< You can click items in this list", 510, 331, 752, 346)},
       {}},
      {"a text on its own box under a header with nothing else under it",
       {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Lifetime stats", 460, 190, 540, 207),
        Box(kPanel, 1, 500, 325, 760, 350, 0.8f), Text(1, "< You can click items in this list", 510, 331, 752, 346)},
       {"a text where a list's rows would be"}},
      {"a text beside the header's column", {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Gadget Shop", 460, 190, 540, 207),
       Text(1, "Pod Shop", 380, 340, 440, 353)}, {}},
      {"a text on a panel as wide as the column in front of the empty list",
       {Box(kPanel, 0, 450, 186, 800, 211), Text(0, "Gadget Shop", 460, 190, 540, 207), Box(kPanel, 0, 440, 300, 800, 400),
        Text(0, "Lethal", 460, 340, 500, 353)},
       {}},
      {"a bar with no words is no header", {Box(kPanel, 0, 450, 186, 800, 211), Text(1, "Pod Shop", 680, 340, 724, 353)}, {}},
      {"a bar a row high is no header", {Box(kPanel, 0, 450, 186, 800, 236), Text(0, "Gadget Shop", 460, 190, 540, 207),
       Text(1, "Pod Shop", 680, 340, 724, 353)}, {}},
      // The board's map at 800 x 600 as the record holds it: a nebula and a star drawn additively into the
      // map's surface, both laid on the window by the surface's draw in the room, then the faction's name
      // low in the window's middle in the GUI pass.
      {"a faction's name added onto a star of the map's surface",
       {InSurface(Box(kPicture, 5, -27, -198, 763, 815, 0, 0)), InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 0)),
        Added(Text(2, "O    F    F    W    O    R    L    D", 290, 531, 511, 550))},
       {"a text added onto a bright picture"}},
      {"the faction's name laid over the star, not added",
       {InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 0)), Text(2, "O    F    F    W    O    R    L    D", 290, 531, 511, 550)},
       {}},
      {"a dim star of the map under the added name",
       {Dim(InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 0)), 0.4f), Added(Text(2, "O    F    F", 290, 531, 511, 550))},
       {}},
      {"a star sharing the slack with the name's line",
       {InSurface(Box(kPicture, 5, 334, 514, 358, 533, 0, 0)), Added(Text(2, "O    F    F", 290, 531, 511, 550))}, {}},
      {"a star sharing a pixel more",
       {InSurface(Box(kPicture, 5, 334, 514, 358, 534, 0, 0)), Added(Text(2, "O    F    F", 290, 531, 511, 550))},
       {"a text added onto a bright picture"}},
      {"the nebula alone, larger than a row, is the ground",
       {InSurface(Box(kPicture, 5, 200, 450, 330, 580, 0, 0)), Added(Text(2, "O    F    F", 290, 531, 511, 550))}, {}},
      {"a glow added on the window itself, not into a surface",
       {Box(kPicture, 5, 334, 514, 358, 548, 0, 0), Added(Text(2, "O    F    F", 290, 531, 511, 550))}, {}},
      {"a solid picture of another drawer under an added figure",
       {Box(kPicture, 3, 392, 267, 450, 314, 1, 0), Added(Text(2, "0", 395, 291, 404, 302))}, {"a text added onto a bright picture"}},
      {"the drawer's own picture under its added figure",
       {Box(kPicture, 2, 392, 267, 450, 314, 1, 0), Added(Text(2, "0", 395, 291, 404, 302))}, {}},
      {"the star hidden by a backing drawn between",
       {InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 0)), Box(kPanel, 3, 280, 510, 520, 555),
        Added(Text(2, "O    F    F", 290, 531, 511, 550))},
       {}},
      {"a star drawn after the added name is a picture across it, not under it",
       {Added(Text(2, "O    F    F", 290, 531, 511, 550)), InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 64))},
       {"a picture of a later pass across a text"}},
      // The board's map at 800 x 600 with the pointer on the Glitchers' stations left of home, as the record
      // holds it: one of their stations' stars under the name's "I", a Foundry station's under its "R".
      {"the Glitchers' name added onto their own station's star and a Foundry one",
       {InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 0)), InSurface(Box(kPicture, 5, 490, 533, 500, 543, 0, 0)),
        Added(Text(2, "G    L    I    T    C    H    E    R    S", 280, 531, 521, 550))},
       {"a text added onto a bright picture"}},
      {"the same name on its own dark strip, drawn just before it",
       {InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 0)), InSurface(Box(kPicture, 5, 490, 533, 500, 543, 0, 0)),
        Box(kPanel, 2, 270, 530, 532, 550), Added(Text(2, "G    L    I    T    C    H    E    R    S", 280, 531, 521, 550))},
       {}},
      {"a strip that stops short of the second star",
       {InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 0)), InSurface(Box(kPicture, 5, 490, 533, 500, 543, 0, 0)),
        Box(kPanel, 2, 270, 530, 495, 550), Added(Text(2, "G    L    I    T    C    H    E    R    S", 280, 531, 521, 550))},
       {"a text added onto a bright picture"}},
      {"a strip still coming in, the stars showing through it",
       {InSurface(Box(kPicture, 5, 334, 514, 358, 538, 0, 0)), Box(kPanel, 2, 270, 530, 532, 550, 0.9f),
        Added(Text(2, "G    L    I    T    C    H    E    R    S", 280, 531, 521, 550))},
       {"a text added onto a bright picture"}},
      {"a narrow bar is no column's header", {Box(kPanel, 0, 450, 186, 700, 211), Text(0, "Gadget Shop", 460, 190, 540, 207),
       Text(1, "Pod Shop", 600, 340, 660, 353)}, {}},
  };
  // The cases are independent of each other: each hands over its whole record, and nothing is
  // carried from one to the next.
  for (const RuleCase& c : cases) {
    // The empty list at the end replaces the default kLayoutAllowed. Without it a row meant for
    // the game's own screens could spare a fault that a case expects, and the case would fail for
    // a reason outside the rule it tests.
    const std::vector<std::string> got = LayoutFaults(c.entries, 800, 600, NameOf, {});
    // This has to be an ASSERT, because the loop below indexes the expected faults by the number
    // found and would run past their end if more were found. A wrong count ends the whole test, so
    // later cases are not reached; the message shows the first fault found.
    ASSERT_EQ(c.faults.size(), got.size()) << c.what << (got.empty() ? "" : ": " + got[0]);
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means the fault opens with the expected words. A short expectation also accepts a longer
    // opening: "partly off the window" would match "partly off the window beside its row", so a
    // case has to spell out the longer one where the difference matters.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(0u, got[i].rfind(c.faults[i], 0)) << c.what << ": " << got[i];
  }
}

// The table compares opening words alone; here the whole sentence is pinned, so a change in how a
// fault is worded or how its boxes are printed shows up in this test.
TEST(LayoutRules, AFaultNamesTheObjectsTheTextsAndTheBoxes) {
  // An opaque panel of the menu first, then a text of the world well inside it, which breaks a
  // single rule and so yields one sentence to compare.
  const std::vector<std::string> got = LayoutFaults(
      {Box(LayoutKind::kPanel, 0, 0, 0, 400, 300), Text(2, "This door is locked", 100, 100, 220, 120)}, 800, 600, NameOf, {});
  // Stops the test before got[0] is read from an empty list.
  ASSERT_EQ(1u, got.size());
  // The later draw is named first and the one under it after "over". A text is quoted, a panel has
  // no words and appears as "a panel", and a box reads left,top-right,bottom in whole pixels.
  EXPECT_EQ("the world over the interface: oTips's \"This door is locked\" at 100,100-220,120 over oMenu's a panel at 0,0-400,300",
            got[0]);
}

// The camera's distance figure added over a star of the map and over the docking ship, as the soak's
// records hold them: the game's own rows let each figure pass only over what its row names.
TEST(LayoutRules, TheCamerasFiguresPassOnlyWhereTheirRowsNameThem) {
  // This test has a numbering of its own: 0 is the camera, 1 the galaxy and any other number the
  // ship. Rows of the allowance table match by name, so these have to be the names the game uses.
  const auto name = [](int32_t object) -> std::string { return object == 0 ? "oCamera" : object == 1 ? "oGalaxy" : "oShip"; };
  // A picture of alpha 0 inside the map's surface, hence bright under an added text though it
  // hides nothing. The figures below start at 587,423 and share 14 by 8 pixels with it, well over
  // the slack.
  const LayoutEntry star = InSurface(Box(kPicture, 1, 578, 408, 601, 431, 0, 0));
  // An opaque picture drawn in the room that encloses the small figure at 395,291 completely. It
  // is bright without belonging to a surface.
  const LayoutEntry ship = Box(kPicture, 2, 392, 267, 450, 314, 1, 0);
  // kLayoutAllowed is passed here on purpose, unlike in the other tests: what is checked is the
  // game's own table, so removing or widening its rows for the camera can break this test.
  EXPECT_TRUE(LayoutFaults({star, Added(Text(0, "497", 587, 423, 603, 441))}, 1024, 576, name, kLayoutAllowed).empty());
  // The same star, box and window with one digit changed. The fault that comes back shows that the
  // row spares the words it names and not whatever the camera writes in that place.
  EXPECT_EQ(1u, LayoutFaults({star, Added(Text(0, "498", 587, 423, 603, 441))}, 1024, 576, name, kLayoutAllowed).size())
      << "a figure no row names";
  // The other figure the rows let pass, this time over the ship instead of the star.
  EXPECT_TRUE(LayoutFaults({ship, Added(Text(0, "0", 395, 291, 404, 302))}, 800, 600, name, kLayoutAllowed).empty());
  // "497" passes over the star above but not here, so a row's leave depends on the drawer
  // underneath as well as on the figure.
  EXPECT_EQ(1u, LayoutFaults({ship, Added(Text(0, "497", 395, 291, 404, 302))}, 800, 600, name, kLayoutAllowed).size())
      << "a map star's figure over a ship";
  // Object 0 is renamed for this check while the others keep their names. The name covers the star
  // from 415 to 431, so the rule applies, and it must be reported in full.
  EXPECT_EQ(1u, LayoutFaults({star, Added(Text(0, "G    L    I    T    C    H    E    R    S", 560, 415, 620, 434))}, 1024, 576,
                             [&](int32_t o) { return o == 0 ? std::string("oFactionGlitchers") : name(o); }, kLayoutAllowed)
                   .size())
      << "the faction's name has no row";
}

// Each allowance is tried once where it fits and then against records or windows that miss it in
// one respect, such as the text, the drawer, the rule or the size. A spared fault gives an empty
// list and a missed one exactly one fault.
TEST(LayoutRules, AnAllowanceSparesOnlyTheRuleObjectAndTextItNames) {
  // A width of 0 sets no limit, while the second row holds on windows narrower than 1000. The text
  // has to be contained in the line, not equal to it: "Lifetime" fits "Lifetime stats" and "Row"
  // fits "Row 9".
  const std::vector<LayoutAllowance> allowed = {{LayoutRule::kTextsOverlap, "oMenu", "Lifetime", 0, "laid so"},
                                                {LayoutRule::kOffWindow, "oMenu", "Back", 1000, "laid so"},
                                                {LayoutRule::kPastTopOrBottom, "oMenu", "Row", 0, "scrolls"}};
  // The two boxes share 20 by 10 pixels, from 40,20 to 60,30, so without the allowance this would
  // be a fault. One of the two texts holding the named words is enough.
  const std::vector<LayoutEntry> overlapping = {Text(0, "Lifetime stats", 10, 10, 60, 30), Text(0, "Kills", 40, 20, 90, 40)};
  EXPECT_TRUE(LayoutFaults(overlapping, 800, 600, NameOf, allowed).empty());
  // The same boxes and drawer, but neither text holds "Lifetime".
  const std::vector<LayoutEntry> otherText = {Text(0, "Money", 10, 10, 60, 30), Text(0, "Kills", 40, 20, 90, 40)};
  EXPECT_EQ(1u, LayoutFaults(otherText, 800, 600, NameOf, allowed).size());
  // The same words and boxes, drawn by oMissionComputer instead of oMenu.
  const std::vector<LayoutEntry> otherObject = {Text(1, "Lifetime stats", 10, 10, 60, 30), Text(1, "Kills", 40, 20, 90, 40)};
  EXPECT_EQ(1u, LayoutFaults(otherObject, 800, 600, NameOf, allowed).size());
  // The row leaves overBy empty, so it covers oMenu's texts over oMenu's own. Here the second text
  // belongs to oMissionComputer, and the named words in the first do not help.
  const std::vector<LayoutEntry> anotherOver = {Text(0, "Lifetime stats", 10, 10, 60, 30), Text(1, "Kills", 40, 20, 90, 40)};
  EXPECT_EQ(1u, LayoutFaults(anotherOver, 800, 600, NameOf, allowed).size()) << "another drawer's text over the one named";
  // The text runs from 790 to 860 across the right edge. The row that names "Lifetime" is for
  // overlaps, and the row for this rule names "Back", so neither spares it although the window is
  // narrow enough for the second.
  const std::vector<LayoutEntry> otherRule = {Text(0, "Lifetime stats", 790, 10, 860, 30)};
  EXPECT_EQ(1u, LayoutFaults(otherRule, 800, 600, NameOf, allowed).size());
  // Ends at 1040 and so is cut by the right edge at both widths below. The limit is exclusive: 999
  // is below 1000 and spared, 1000 is not.
  const std::vector<LayoutEntry> cut = {Text(0, "Back", 990, 10, 1040, 30)};
  EXPECT_TRUE(LayoutFaults(cut, 999, 600, NameOf, allowed).empty()) << "below the width named";
  EXPECT_EQ(1u, LayoutFaults(cut, 1000, 600, NameOf, allowed).size()) << "at the width named";
  // From 590 to 610 the text crosses the bottom edge at 600 and no side, which is the rule the
  // "Row" allowance names.
  EXPECT_TRUE(LayoutFaults({Text(0, "Row 9", 10, 590, 60, 610)}, 800, 600, NameOf, allowed).empty());
  // Crossing the right edge as well turns this into the rule for texts off the window, whose row
  // names "Back" alone.
  EXPECT_EQ(1u, LayoutFaults({Text(0, "Row 9", 790, 590, 860, 610)}, 800, 600, NameOf, allowed).size())
      << "past the bottom is no leave to run off a side";
  // Starting at 640, no part of this text is in the window. It still falls under the same rule as
  // a text the bottom edge cuts, so the row holds for it too.
  EXPECT_TRUE(LayoutFaults({Text(0, "Row 12", 10, 640, 60, 660)}, 800, 600, NameOf, allowed).empty())
      << "a scroll list's row wholly past the bottom";
  const std::vector<LayoutAllowance> scrolls = {{LayoutRule::kPastTopOrBottom, "oMenu", "", 0, "scrolls"}};
  // The text itself lies inside. The fault would come from the icon, which is level with the row
  // and ends at 603, so the allowance for rows past the bottom has to reach their pictures as
  // well.
  EXPECT_TRUE(LayoutFaults({Text(0, "Row 8", 600, 570, 660, 588), Box(LayoutKind::kPicture, 0, 740, 557, 786, 603)}, 800, 600,
                           NameOf, scrolls)
                  .empty())
      << "a scroll list's row whose icon runs past the bottom";
  // The icon now ends at 826 as well as at 603. As with texts, a side edge takes precedence over
  // the bottom and the allowance no longer applies.
  EXPECT_EQ(1u, LayoutFaults({Text(0, "Row 8", 600, 570, 660, 588), Box(LayoutKind::kPicture, 0, 780, 557, 826, 603)}, 800, 600,
                             NameOf, scrolls)
                    .size())
      << "... and past a side too";

  // An allowance of one screen: the page's own words must show, drawn by the object named.
  const std::vector<LayoutAllowance> onPage = {{LayoutRule::kPastTopOrBottom, "oMenu", "", 0, "scrolls", "to scroll menu"}};
  // Holds "to scroll menu", the words the allowance asks for. It lies inside the window and is no
  // fault itself; it serves to say which page is showing.
  const LayoutEntry words = Text(0, "Mouse wheel, arrow keys or right stick to scroll menu.", 10, 100, 300, 115);
  // Ends at 608, 8 pixels past the bottom. The allowance names no text, so whether this row is
  // spared depends on the page's words alone.
  const LayoutEntry row = Text(0, "Zoom In", 418, 590, 500, 608);
  EXPECT_TRUE(LayoutFaults({words, row}, 800, 600, NameOf, onPage).empty()) << "on the page that says it scrolls";
  // The same row without the words that mark the page. An allowance tied to a screen must not leak
  // to the object's other pages.
  EXPECT_EQ(1u, LayoutFaults({row}, 800, 600, NameOf, onPage).size()) << "on another page";
  // The words are on the screen but drawn by oMissionComputer. They have to come from the object
  // the allowance names.
  EXPECT_EQ(1u, LayoutFaults({Text(1, "to scroll menu", 10, 100, 300, 115), row}, 800, 600, NameOf, onPage).size())
      << "the words drawn by another object";

  // A text covered: the allowance names the text covered, and what covers it only where it names
  // the covering drawer (below).
  const std::vector<LayoutAllowance> covered = {{LayoutRule::kTextCovered, "oMissionComputer", "Pay", 1010, "laid so"}};
  // The panel ends at 221 and the text runs from 215 to 230, so its upper 6 pixels are hidden and
  // the rest shows: partly covered, not out of sight.
  const std::vector<LayoutEntry> pay = {Text(1, "Pay: $17", 442, 215, 490, 230), Box(kPanel, 1, 290, 165, 760, 221)};
  EXPECT_TRUE(LayoutFaults(pay, 800, 600, NameOf, covered).empty());
  // The width of 1010 is exclusive here too, so a window of exactly that width gets the fault
  // back.
  EXPECT_EQ(1u, LayoutFaults(pay, 1010, 600, NameOf, covered).size()) << "at the width named";
  // Here oMissionComputer draws the cover and oTips the text. The object in a row for covered
  // texts is the text's drawer, so the row does not fit although its object takes part.
  const std::vector<LayoutEntry> home = {Text(2, "Home", 384, 320, 417, 335), Box(kPanel, 1, 290, 330, 760, 386)};
  EXPECT_EQ(1u, LayoutFaults(home, 800, 600, NameOf, covered).size()) << "the cover's drawer named spares nothing";

  // A text covered by the drawer the row names is spared; one covered by another drawer is not.
  const std::vector<LayoutAllowance> coveredBy = {{LayoutRule::kTextCovered, "oMenu", "", 0, "laid so", "", "oTips"}};
  // The panels below start at 596,260 and hide the last 47 pixels of this line from y 260 down,
  // while its left part stays readable.
  const LayoutEntry line = Text(0, "Instantly resolves any personnel-related disputes.", 370, 254, 643, 269);
  // Object 2 is oTips, the drawer the row gives in overBy.
  EXPECT_TRUE(LayoutFaults({line, Box(kPanel, 2, 596, 260, 706, 305)}, 1440, 900, NameOf, coveredBy).empty());
  // The same panel drawn by oPlayer. Once overBy is filled in, a cover by any other drawer stays a
  // fault.
  EXPECT_EQ(1u, LayoutFaults({line, Box(kPanel, 3, 596, 260, 706, 305)}, 1440, 900, NameOf, coveredBy).size())
      << "covered by another drawer";
  // The cover's drawer fits, but the text belongs to oMissionComputer. Both sides have to match
  // the row.
  EXPECT_EQ(1u, LayoutFaults({Text(1, "Pay: $17", 590, 254, 643, 269), Box(kPanel, 2, 596, 260, 706, 305)}, 1440, 900, NameOf,
                             coveredBy)
                    .size())
      << "another drawer's text covered";

  // Another drawer's text over the one named, where the row names that drawer: either text may be
  // the later one, and a third drawer's is still a fault, as is the named drawer's own.
  const std::vector<LayoutAllowance> overBy = {
      {LayoutRule::kTextsOverlap, "oTips", "(Hold)", 0, "laid so", "", "oPlayer"}};
  // Holds "(Hold)", as the row asks. The small figures below, from 681,561 to 693,573, lie wholly
  // inside its box.
  const LayoutEntry tip = Text(2, "(Hold) Thrust", 640, 560, 711, 575);
  EXPECT_TRUE(LayoutFaults({tip, Text(3, "30", 681, 561, 693, 573)}, 800, 600, NameOf, overBy).empty());
  // The order of the draws is reversed. The row must fit whichever of the two texts comes later,
  // or the verdict would hang on which object happens to draw first.
  EXPECT_TRUE(LayoutFaults({Text(3, "30", 681, 561, 693, 573), tip}, 800, 600, NameOf, overBy).empty()) << "drawn first";
  // The figure comes from oMenu, which the row does not name.
  EXPECT_EQ(1u, LayoutFaults({tip, Text(0, "30", 681, 561, 693, 573)}, 800, 600, NameOf, overBy).size()) << "a third drawer";
  // Naming a drawer in overBy narrows the row to that drawer. The leave for an object's texts over
  // its own, which holds with overBy empty, is gone.
  EXPECT_EQ(1u, LayoutFaults({tip, Text(2, "30", 681, 561, 693, 573)}, 800, 600, NameOf, overBy).size()) << "its own";
  // Both drawers fit, but "(Tap) Brake" does not hold "(Hold)".
  EXPECT_EQ(1u, LayoutFaults({Text(2, "(Tap) Brake", 640, 560, 711, 575), Text(3, "30", 681, 561, 693, 573)}, 800, 600,
                             NameOf, overBy)
                    .size())
      << "another text of the drawer named";

  // A column at the right edge: a text covered there is spared, one left of it is not.
  const std::vector<LayoutAllowance> column = {{LayoutRule::kTextCovered, "oMenu", "", 1020, "laid so", "", "", 0, 350}};
  // Covers from 119 down and from 360 to 711. The texts of the next checks run from 114 to 129, so
  // their top 5 pixels show and they count as partly covered.
  const LayoutEntry details = Box(kPanel, 0, 360, 119, 711, 355);
  // The column is 350 wide at the right edge, so on a window of 800 it begins at 450. A text
  // starting at 460 is in it; where the text ends plays no part in this.
  EXPECT_TRUE(LayoutFaults({Text(0, "Intel Cost: $200", 460, 114, 547, 129), details}, 800, 600, NameOf, column).empty());
  // Starts at 449 and ends where the text above does, so the left edge alone decides.
  EXPECT_EQ(1u, LayoutFaults({Text(0, "Intel Cost: $200", 449, 114, 547, 129), details}, 800, 600, NameOf, column).size())
      << "a pixel left of the column";
  // At a width of 1020 the column begins at 670, and the text is moved to 680 to stay inside it.
  // That leaves the width limit as the one thing that does not fit.
  EXPECT_EQ(1u, LayoutFaults({Text(0, "Intel Cost: $200", 680, 114, 767, 129), Box(kPanel, 0, 360, 119, 711, 355)}, 1020,
                             600, NameOf, column)
                    .size())
      << "at the width named";
  const std::vector<LayoutAllowance> left = {{LayoutRule::kTextCovered, "oMenu", "", 1020, "laid so", "", "", 350}};
  // Runs from 90 to 441. The first text below sticks out on the left by 10 pixels and the second
  // on the right by 19, so both are partly covered and not hidden whole.
  const LayoutEntry rowDetails = Box(kPanel, 0, 90, 163, 441, 506);
  // The text starts at 80, inside the left column of 350, though it is wide enough to reach 259.
  EXPECT_TRUE(LayoutFaults({Text(0, "Rechargeable Emergency Shield", 80, 184, 259, 199), rowDetails}, 800, 600, NameOf, left)
                  .empty());
  // Starting at exactly 350 is already outside the left column.
  EXPECT_EQ(1u, LayoutFaults({Text(0, "Shop $6", 350, 184, 460, 199), rowDetails}, 800, 600, NameOf, left).size())
      << "at the column's edge";

  // A row of short windows: spared below the height named, not at it.
  const std::vector<LayoutAllowance> shorter = {{LayoutRule::kPastTopOrBottom, "oMenu", "", 0, "scrolls", "", "", 0, 350, 720}};
  // On a window 576 high the text ends 9 pixels past the bottom. It starts at 684, inside the
  // right column that begins at 674 on a width of 1024, so both narrowings of the row hold.
  const LayoutEntry stat = Text(0, "Average Pay: $0", 684, 570, 773, 585);
  EXPECT_TRUE(LayoutFaults({stat}, 1024, 576, NameOf, shorter).empty());
  // The text is moved down to 715 so that it still crosses the bottom of a window 720 high, and
  // its left edge is kept so that the column still fits. What differs is the height, whose limit
  // is exclusive like the width's.
  EXPECT_EQ(1u, LayoutFaults({Text(0, "Average Pay: $0", 684, 715, 773, 730)}, 1024, 720, NameOf, shorter).size())
      << "at the height named";
}

}  // namespace
}  // namespace playthrough
