/*
 * Builds the animated skeletons of people, pods and the station door as Spine JSON, an atlas text
 * and a PNG page drawn with cairo. BuildSkeleton turns a recipe name into a SkeletonDef, a plain
 * table of bones, slots, skins and animations, and Layout then gives its attachments pictures on
 * the page. WriteJson, WriteAtlas and DrawPage read that same table, so Layout has to run before
 * them: it fills the regions and the page size and renames the attachments' paths. Skeletons laid
 * out together share one page and must be drawn together in the same order.
 */
#include "tools/packgame/skeletons.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace packgame {
namespace skeletons_local {

// --- A little JSON writer ------------------------------------------------------------------------

std::string Num(double v) {
  // Four significant digits keep the text short: 1/3 becomes 0.3333, and 12000 becomes 1.2e+04,
  // which is still valid JSON. Values within 1e-9 of zero are written as plain 0, so rounding
  // noise leaves no tiny exponent or "-0" behind.
  char b[32];
  std::snprintf(b, sizeof b, "%.4g", std::abs(v) < 1e-9 ? 0.0 : v);
  return b;
}

// Nothing is escaped, so a text passed here must hold no quote, backslash or control character.
std::string Str(const std::string& s) { return "\"" + s + "\""; }

// "key": value pairs joined into an object.
struct Obj {
  // Finished "key":value texts in the order they were added, which is the order Json writes them.
  // Keys are not compared, so adding one twice writes it twice.
  std::vector<std::string> parts;
  Obj& Add(const std::string& key, const std::string& rawValue) {
    parts.push_back(Str(key) + ":" + rawValue);
    return *this;
  }
  Obj& Add(const std::string& key, double v) { return Add(key, Num(v)); }
  // Quotes the value, where Add takes it as raw JSON; nested objects and arrays therefore go
  // through Add and plain strings through Text.
  Obj& Text(const std::string& key, const std::string& v) { return Add(key, Str(v)); }
  std::string Json() const {
    std::string s = "{";
    for (size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i];
    return s + "}";
  }
};

std::string Array(const std::vector<std::string>& items) {
  std::string s = "[";
  for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
  return s + "]";
}

// --- Skeleton descriptions ------------------------------------------------------------------------

struct Rgb {
  // Channels run from 0 to 1. Shade may carry one past 1; Hex clamps it when it is written as
  // text.
  double r, g, b;
};

// A drawn shape and the size its picture has on the page; attachments scale it to their size.
struct Shape {
  std::string name;
  // Pixels on the page, including the pixel of air on each side: a 24 by 40 body is drawn 22 by
  // 38.
  int w, h;
  std::string style;  // how the page draws it
};

// A picture on the page: a shape in one colour. The runner's skeleton drawing tints by the slot's
// colour only, so each colour an attachment wears is a picture of its own.
struct Region {
  // Shape and colour joined, such as "body_999999ff"; the atlas lists the picture under this name
  // and the attachment's path refers to it.
  std::string name;
  int x, y, w, h;
  std::string style;
  Rgb colour;
};

std::string Hex(Rgb c, double a = 1.0) {
  char b[16];
  // Each channel is rounded to a byte, so (1, 0.2, 0.15) gives 255, 51 and 38, written "ff3326ff"
  // with full alpha. Colours that round to the same bytes share one picture in Layout.
  auto v = [](double x) { return static_cast<int>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
  std::snprintf(b, sizeof b, "%02x%02x%02x%02x", v(c.r), v(c.g), v(c.b), v(a));
  return b;
}

// Place, rotation and scale are relative to the parent, and an empty parent marks the root. The
// JSON keeps the list's order, and Spine looks a parent up among the bones already read, so a
// parent has to stand before its children.
struct BoneDef {
  std::string name, parent;
  double x = 0, y = 0, rotation = 0, length = 0, scale = 1;
};

// A person's body is drawn at this share of its skeleton box: the box (and the Bounds that give the
// instance its size) holds what a person reaches and holds, while the body itself sits within the
// person's radius of 10 pixels at the game's 0.25 scale, so that the people of a station fit their
// seats side by side and a corridor is wider than the person walking it.
constexpr double kPersonBodyScale = 0.37;

// The list of slots is also the drawing order, back to front. An empty attachment leaves the slot
// bare until an animation or the program sets one.
struct SlotDef {
  std::string name, bone, attachment;
};

// `path` names a Shape until Layout replaces it with the name of a Region; an empty path makes the
// attachment a bounding box. The size is in skeleton units, and the picture is stretched to it
// whatever its size on the page.
struct AttachmentDef {
  std::string slot, name, path;
  double x = 0, y = 0, rotation = 0, width = 0, height = 0;
  Rgb colour{1, 1, 1};
};

// A bone timeline: rotate (angle), translate (x, y) or scale (x, y) keys at times.
struct BoneKey {
  // For a rotate key `a` is the angle in degrees and `b` is unused; for the other kinds they are x
  // and y. Times are in seconds.
  double time, a, b;
};
// `kind` is written as the JSON key as it stands, so it has to be a name Spine knows.
struct BoneTimeline {
  std::string bone, kind;
  std::vector<BoneKey> keys;
};
struct SlotTimeline {
  std::string slot;
  std::vector<std::pair<double, std::string>> attachments;  // "" for none
  // Colour and alpha, which Hex joins into one text.
  std::vector<std::pair<double, std::pair<Rgb, double>>> colours;
};
struct AnimationDef {
  std::string name;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
};

struct SkeletonDef {
  std::string pageName;
  int pageWidth = 0, pageHeight = 0;
  double width = 0, height = 0;
  std::vector<Shape> shapes;
  std::vector<Region> regions;  // made by Layout from the shapes and the attachments' colours
  std::vector<BoneDef> bones;
  std::vector<SlotDef> slots;
  // The order in which skins are laid out and written. The map alone would sort "default" behind
  // the names that begin with a capital. Each name here needs an entry in `skins`, as the lookups
  // use at(), which throws for a missing one.
  std::vector<std::string> skinOrder;  // "default" first
  std::map<std::string, std::vector<AttachmentDef>> skins;
  std::vector<AnimationDef> animations;
};

// Gives every (shape, colour) the attachments use a picture on the page, shelf by shelf, and points
// the attachments at their pictures. Skeletons laid out together share one page, each after the one
// before it, and each keeps its own pictures: a shape of one may share a name with another's.
void Layout(const std::vector<SkeletonDef*>& together) {
  constexpr int kPageWidth = 512;
  // The cursor runs on from one skeleton to the next, so the order of `together` decides where the
  // pictures lie.
  int x = 0, y = 0, shelf = 0;
  for (SkeletonDef* d : together) {
    std::map<std::string, std::string> placed;  // shape and colour to region name
    for (const std::string& skin : d->skinOrder)
      for (AttachmentDef& a : d->skins.at(skin)) {
        if (a.path.empty()) continue;  // a bounding box has no picture
        const std::string key = a.path + "_" + Hex(a.colour);
        auto it = placed.find(key);
        if (it == placed.end()) {
          const Shape* shape = nullptr;
          for (const Shape& sh : d->shapes)
            if (sh.name == a.path) shape = &sh;
          if (!shape) continue;
          // Pictures stand edge to edge, as each holds its own border of air. Of pictures 24 wide,
          // 21 fill 504 of the 512 columns; the next would end at 528 and starts a new shelf below
          // the tallest picture of this one.
          if (x + shape->w > kPageWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
          }
          d->regions.push_back({key, x, y, shape->w, shape->h, shape->style, a.colour});
          x += shape->w;
          shelf = std::max(shelf, shape->h);
          it = placed.emplace(key, key).first;
        }
        // From here the path names a picture and no longer a shape, so a skeleton can go through
        // Layout only once.
        a.path = it->second;
      }
  }
  for (SkeletonDef* d : together) {
    d->pageName = together.front()->pageName;
    d->pageWidth = kPageWidth;
    // The height is rounded up to a multiple of four: 121 rows in use give (121 + 3) / 4 * 4 =
    // 124. A page without pictures still gets one row, so that there is an image to write.
    d->pageHeight = std::max(1, (y + shelf + 3) / 4 * 4);
  }
}

// Writes the skeleton as Spine's JSON: bones, slots, skins, then animations. Values equal to the
// format's defaults (zero, or a scale of one) are left out. Expects the paths that Layout has set.
std::string WriteJson(const SkeletonDef& d) {
  Obj root;
  root.Add("skeleton",
           Obj().Text("spine", "3.4").Text("hash", "driftwake").Add("width", d.width).Add("height", d.height).Json());
  std::vector<std::string> bones;
  for (const BoneDef& b : d.bones) {
    Obj o;
    o.Text("name", b.name);
    if (!b.parent.empty()) o.Text("parent", b.parent);
    if (b.length) o.Add("length", b.length);
    if (b.x) o.Add("x", b.x);
    if (b.y) o.Add("y", b.y);
    if (b.rotation) o.Add("rotation", b.rotation);
    if (b.scale != 1) o.Add("scaleX", b.scale).Add("scaleY", b.scale);
    bones.push_back(o.Json());
  }
  root.Add("bones", Array(bones));
  std::vector<std::string> slots;
  for (const SlotDef& s : d.slots) {
    Obj o;
    o.Text("name", s.name).Text("bone", s.bone);
    if (!s.attachment.empty()) o.Text("attachment", s.attachment);
    slots.push_back(o.Json());
  }
  root.Add("slots", Array(slots));
  Obj skins;
  for (const std::string& skinName : d.skinOrder) {
    // Slots in slot order, attachments in the order given.
    Obj skin;
    // Going by slot gathers the attachments of a slot into one object, wherever they stand in the
    // skin's list. An attachment whose slot is not in the skeleton is not written.
    for (const SlotDef& slot : d.slots) {
      Obj atts;
      for (const AttachmentDef& a : d.skins.at(skinName)) {
        if (a.slot != slot.name) continue;
        Obj o;
        if (a.path.empty()) {
          // A bounding box: the rectangle of the attachment's size about its place, which gives the
          // sprite its collision shape and its instances their bounding box.
          const double l = a.x - a.width / 2, r = a.x + a.width / 2, b = a.y - a.height / 2, t = a.y + a.height / 2;
          // The corners go round from the lower left, relative to the slot's bone. The legs' box,
          // 150 by 120 about (20, 0), gives x from -55 to 95 and y from -60 to 60.
          o.Text("type", "boundingbox")
              .Add("vertices", Array({Num(l), Num(b), Num(r), Num(b), Num(r), Num(t), Num(l), Num(t)}));
          atts.Add(a.name, o.Json());
          continue;
        }
        // Without a path Spine looks for a picture by the attachment's name, so the path is needed
        // as soon as the two differ, as they do once the colour is part of the picture's name.
        if (a.path != a.name) o.Text("path", a.path);
        if (a.x) o.Add("x", a.x);
        if (a.y) o.Add("y", a.y);
        if (a.rotation) o.Add("rotation", a.rotation);
        o.Add("width", a.width).Add("height", a.height);
        atts.Add(a.name, o.Json());
      }
      // A slot the skin does not dress is left out, and Spine then looks in the default skin. That
      // is how a person's own skin, which holds just body, arms and hands, still finds the shared
      // heads and weapons.
      if (!atts.parts.empty()) skin.Add(slot.name, atts.Json());
    }
    skins.Add(skinName, skin.Json());
  }
  root.Add("skins", skins.Json());
  Obj animations;
  for (const AnimationDef& a : d.animations) {
    Obj anim;
    if (!a.bones.empty()) {
      // JSON wants one object per bone, while the timelines come as a flat list: a shot has both a
      // rotate and a translate timeline for armR. They are merged by bone, and `order` keeps the
      // bones as they first appeared. Two timelines of one kind for one bone in an animation would
      // repeat a key, so a pose must put such keys into one timeline.
      std::map<std::string, Obj> perBone;
      std::vector<std::string> order;
      for (const BoneTimeline& t : a.bones) {
        std::vector<std::string> keys;
        for (const BoneKey& k : t.keys) {
          Obj o;
          o.Add("time", k.time);
          // Spine reads a rotation from "angle", and a translation or scale from "x" and "y".
          if (t.kind == "rotate") {
            o.Add("angle", k.a);
          } else {
            o.Add("x", k.a).Add("y", k.b);
          }
          keys.push_back(o.Json());
        }
        if (!perBone.count(t.bone)) order.push_back(t.bone);
        perBone[t.bone].Add(t.kind, Array(keys));
      }
      Obj bones;
      for (const std::string& b : order) bones.Add(b, perBone[b].Json());
      anim.Add("bones", bones.Json());
    }
    if (!a.slots.empty()) {
      Obj slots;
      for (const SlotTimeline& t : a.slots) {
        Obj o;
        if (!t.attachments.empty()) {
          // An empty name is written as a bare null, which clears the slot; a quoted "null" would
          // be looked up as an attachment.
          std::vector<std::string> keys;
          for (const auto& [time, name] : t.attachments)
            keys.push_back(Obj().Add("time", time).Add("name", name.empty() ? "null" : Str(name)).Json());
          o.Add("attachment", Array(keys));
        }
        if (!t.colours.empty()) {
          std::vector<std::string> keys;
          for (const auto& [time, c] : t.colours)
            keys.push_back(Obj().Add("time", time).Text("color", Hex(c.first, c.second)).Json());
          o.Add("color", Array(keys));
        }
        slots.Add(t.slot, o.Json());
      }
      anim.Add("slots", slots.Json());
    }
    animations.Add(a.name, anim.Json());
  }
  root.Add("animations", animations.Json());
  return root.Json();
}

// Writes the atlas text that maps picture names to rectangles on the page. The format goes by
// line, so the blank line that opens a page and the order of the fields matter. Pictures are
// stored unrotated and untrimmed, hence `orig` equal to `size` and an offset of zero.
std::string WriteAtlas(const SkeletonDef& d) {
  std::string s = "\n" + d.pageName + "\nsize: " + std::to_string(d.pageWidth) + "," + std::to_string(d.pageHeight) +
                  "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (const Region& r : d.regions) {
    s += r.name + "\n  rotate: false\n  xy: " + std::to_string(r.x) + ", " + std::to_string(r.y) +
         "\n  size: " + std::to_string(r.w) + ", " + std::to_string(r.h) + "\n  orig: " + std::to_string(r.w) + ", " +
         std::to_string(r.h) + "\n  offset: 0, 0\n  index: -1\n";
  }
  return s;
}

// --- The page: light grey shapes, tinted per attachment ------------------------------------------

void Capsule(cairo_t* cr, double x, double y, double w, double h) {
  // The ends are half circles across the shorter side: 22 by 10 gives a radius of 5. cairo_arc
  // joins each arc to the last with a straight line, which draws the sides.
  double r = std::min(w, h) / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void DrawRegionShape(cairo_t* cr, const Region& r) {
  const double x = r.x + 1, y = r.y + 1, w = r.w - 2, h = r.h - 2;  // a pixel of air around each
  cairo_save(cr);
  if (r.style == "ellipse") {
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The ellipse is a unit circle drawn under a scale. Restoring here drops the scale but keeps
    // the path, which is not part of cairo's saved state, so the outline is stroked with an even
    // width. The save that follows pairs with the restore at the end of the function.
    cairo_restore(cr);
    cairo_save(cr);
  } else if (r.style == "flame") {
    cairo_move_to(cr, x, y + h / 2);
    cairo_curve_to(cr, x + w * 0.4, y, x + w, y + h * 0.2, x + w, y + h / 2);
    cairo_curve_to(cr, x + w, y + h * 0.8, x + w * 0.4, y + h, x, y + h / 2);
    cairo_close_path(cr);
    // The gradient runs from clear at the left tip to nearly solid at the right end. A flame is
    // filled with it and returns early, without the dark outline the other shapes get, so it does
    // its own restore.
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, r.colour.r, r.colour.g, r.colour.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, r.colour.r, r.colour.g, r.colour.b, 0.95);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    return;
  } else if (r.style == "hull") {
    // The nose points right, along the skeleton's positive x. The stern is a flat edge over the
    // middle 70 per cent of the height.
    cairo_move_to(cr, x + w, y + h / 2);
    cairo_curve_to(cr, x + w * 0.8, y, x + w * 0.3, y, x, y + h * 0.15);
    cairo_line_to(cr, x, y + h * 0.85);
    cairo_curve_to(cr, x + w * 0.3, y + h, x + w * 0.8, y + h, x + w, y + h / 2);
    cairo_close_path(cr);
  } else {
    Capsule(cr, x, y, w, h);
  }
  cairo_set_source_rgba(cr, r.colour.r, r.colour.g, r.colour.b, 1);
  // The path is preserved because the stroke below needs it again, in the same colour at 60 per
  // cent.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, r.colour.r * 0.6, r.colour.g * 0.6, r.colour.b * 0.6, 1);
  // The outline grows with the shape but stays at least a pixel wide: the pod's hull is drawn 158
  // by 88 and gets 88 / 12, about 7.3 pixels.
  cairo_set_line_width(cr, std::max(1.0, std::min(w, h) / 12));
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A shape's outline is wider than the air round it: kept inside its own picture, it cannot spill
// onto a neighbour's edge, where filtering would show it as a line across the neighbour's end.
void DrawRegion(cairo_t* cr, const Region& r) {
  cairo_save(cr);
  cairo_rectangle(cr, r.x + 1, r.y + 1, r.w - 2, r.h - 2);
  cairo_clip(cr);
  DrawRegionShape(cr, r);
  cairo_restore(cr);
}

// cairo hands over the PNG in pieces, so each call appends to the vector passed as the closure.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The page of skeletons laid out together: every one's pictures.
std::vector<uint8_t> DrawPage(const std::vector<const SkeletonDef*>& together) {
  // Layout gives skeletons laid out together the same page size, so the first one speaks for them.
  // The list must not be empty. A new ARGB32 surface starts fully transparent, which leaves the
  // space between shapes clear.
  const SkeletonDef& first = *together.front();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, first.pageWidth, first.pageHeight);
  cairo_t* cr = cairo_create(surface);
  for (const SkeletonDef* d : together)
    for (const Region& r : d->regions) DrawRegion(cr, r);
  cairo_destroy(cr);
  std::vector<uint8_t> png;
  // The context is gone by now and drawing is finished; the surface has to live until the PNG has
  // been written from it.
  cairo_surface_write_to_png_stream(surface, AppendPng, &png);
  cairo_surface_destroy(surface);
  return png;
}

// --- Animations by pattern -----------------------------------------------------------------------

BoneTimeline Rotate(const std::string& bone, std::vector<std::pair<double, double>> keys) {
  // Builds a rotate timeline from time and angle pairs. The angles are added to the bone's resting
  // rotation.
  BoneTimeline t{bone, "rotate", {}};
  for (auto [time, angle] : keys) t.keys.push_back({time, angle, 0});
  return t;
}
// Offsets are added to the bone's resting place, so a key of 0, 0 means at rest; for Scale below,
// rest is 1, 1.
BoneTimeline Move(const std::string& bone, std::vector<BoneKey> keys) { return {bone, "translate", std::move(keys)}; }
BoneTimeline Scale(const std::string& bone, std::vector<BoneKey> keys) { return {bone, "scale", std::move(keys)}; }

// The torso's poses: where the arms point (degrees from straight ahead) and how the body moves.
AnimationDef TorsoAnimation(const std::string& name) {
  // The tests below run in order, and the action words come before the weapon families:
  // "PistolShoot" must meet "Shoot" first or it would get the holding pose. "Shot" does not
  // contain "Shoot", so the falls get past that first test.
  AnimationDef a{name, {}, {}};
  // Two equal keys hold a pose and give the animation its length. The left arm sits at positive y,
  // so a negative angle turns it towards the middle; for the right arm a positive one does.
  auto arms = [&](double left, double right, double duration) {
    a.bones.push_back(Rotate("armL", {{0, left}, {duration, left}}));
    a.bones.push_back(Rotate("armR", {{0, right}, {duration, right}}));
  };
  auto breathe = [&](double duration) {
    // The chest swells by 3 per cent lengthwise and 2 per cent across, and ends as it began so
    // that the loop shows no jump.
    a.bones.push_back(Scale("torso", {{0, 1, 1}, {duration / 2, 1.03, 1.02}, {duration, 1, 1}}));
  };
  const bool pistol = name.rfind("Pistol", 0) == 0, rifle = name.rfind("Rifle", 0) == 0;
  const bool melee = name.rfind("Wrench", 0) == 0 || name.rfind("Knife", 0) == 0 || name.rfind("Sword", 0) == 0;
  if (name.find("Shoot") != std::string::npos) {
    // A shot: the arms kick back and settle.
    double left = rifle ? -10 : name == "ThrowShoot" ? 30 : 20, right = name == "ThrowShoot" ? -60 : -5;
    // With a pistol the arms stand at 20 and -5 degrees, with a rifle at -10 and -5, and for a
    // throw at 30 and -60.
    arms(left, right, 0.4);
    a.bones.push_back(Move("armR", {{0, 0, 0}, {0.05, -12, 0}, {0.4, 0, 0}}));
    a.bones.push_back(Move("torso", {{0, 0, 0}, {0.05, -6, 0}, {0.4, 0, 0}}));
  } else if (name.find("Swing") != std::string::npos) {
    // The arm sweeps through 110 degrees in a quarter of a second while the torso turns the other
    // way, then both settle.
    a.bones.push_back(Rotate("armR", {{0, -70}, {0.25, 40}, {0.5, 10}}));
    a.bones.push_back(Rotate("torso", {{0, 15}, {0.25, -20}, {0.5, 0}}));
  } else if (name.find("Lunge") != std::string::npos) {
    a.bones.push_back(Rotate("armR", {{0, -20}, {0.2, 0}, {0.4, 0}}));
    a.bones.push_back(Move("torso", {{0, 0, 0}, {0.2, 14, 0}, {0.4, 10, 0}}));
  } else if (name.find("Recover") != std::string::npos) {
    // The last character picks where the arm starts: "KnifeRecover2" at 50 degrees,
    // "KnifeRecover3" at -50, other recoveries at 30. Each comes back to 0.
    double start = name.back() == '2' ? 50 : name.back() == '3' ? -50 : 30;
    a.bones.push_back(Rotate("armR", {{0, start}, {0.6, 0}}));
    a.bones.push_back(Move("torso", {{0, 8, 0}, {0.6, 0, 0}}));
  } else if (name == "Shot" || name == "ShotDrift") {
    // Lying still, arms flung out.
    arms(80, -80, 1);
    a.bones.push_back(Rotate("head", {{0, 25}, {1, 25}}));
    // The slow turn lasts four seconds and so sets the animation's length; the arms and head hold
    // their last key after the first second.
    if (name == "ShotDrift") a.bones.push_back(Rotate("torso", {{0, 0}, {2, 20}, {4, 0}}));
  } else if (name == "StaggerToShot") {
    // A long stagger, then the fall: the game starts a death fall 120 frames (two seconds at 60
    // frames a second) in, so the fall itself is the last 0.8 seconds.
    a.bones.push_back(Rotate("armL", {{0, 10}, {1, 30}, {2, 10}, {2.8, 80}}));
    a.bones.push_back(Rotate("armR", {{0, -10}, {1, -30}, {2, -10}, {2.8, -80}}));
    a.bones.push_back(Rotate("head", {{0, 0}, {2, 0}, {2.8, 25}}));
    a.bones.push_back(Move("torso", {{0, 0, 0}, {1, 6, 0}, {2, 0, 0}, {2.8, -20, 0}}));
  } else if (name == "Stagger") {
    a.bones.push_back(Rotate("torso", {{0, 0}, {0.15, 12}, {0.3, -10}, {0.6, 0}}));
    arms(30, -30, 0.6);
  } else if (pistol || rifle || melee || name == "ThrowIdle" || name == "Remote") {
    // Holding something: the right arm forward (both for a rifle), breathing.
    double left = rifle ? -15 : name == "ThrowIdle" ? 35 : 25, right = melee ? -35 : rifle ? -5 : -8;
    // This replaces both angles: each arm turns 20 degrees inward, so that the hands come together
    // in front.
    if (name == "Remote") left = -20, right = 20;
    arms(left, right, 2);
    breathe(2);
  } else if (name == "Console") {
    arms(-25, 25, 1.5);
    // The hands move in turn, the left one out at 0.4 seconds and the right one at 1.0, over the
    // same 1.5 seconds as the arms.
    a.bones.push_back(Move("handL", {{0, 0, 0}, {0.4, 4, 0}, {0.8, 0, 0}, {1.5, 0, 0}}));
    a.bones.push_back(Move("handR", {{0, 0, 0}, {0.6, 0, 0}, {1.0, 4, 0}, {1.5, 0, 0}}));
  } else if (name == "Carry" || name == "Carried") {
    // Someone carrying reaches forward and inward; someone carried has the arms 70 degrees out.
    arms(name == "Carry" ? -20 : 70, name == "Carry" ? 20 : -70, 2);
    breathe(2);
  } else {
    // The idles: arms relaxed, breathing; the seated one leans back.
    double spread = name == "Casual_Idle2" ? 40 : name == "Casual_Idle3" ? 15 : 30;
    // Any name the tests above do not know ends here too, "Idle" among them with a spread of 30,
    // so a misspelt name gives an idle and no error.
    arms(spread, -spread, 2.5);
    breathe(2.5);
    if (name == "Casual_IdleSat") a.bones.push_back(Move("torso", {{0, -10, 0}, {2.5, -10, 0}}));
  }
  return a;
}

// The legs' counterpart of TorsoAnimation. It compares whole names, so the order of its tests does
// not matter; an unknown name gets legs standing still.
AnimationDef LegsAnimation(const std::string& name) {
  AnimationDef a{name, {}, {}};
  auto stride = [&](double reach, double duration) {
    // The legs slide in opposite phase: walking, the left goes 40, -40, 40 over 0.8 seconds while
    // the right goes -40, 40, -40. Ending on the first key closes the loop.
    a.bones.push_back(Move("legL", {{0, reach, 0}, {duration / 2, -reach, 0}, {duration, reach, 0}}));
    a.bones.push_back(Move("legR", {{0, -reach, 0}, {duration / 2, reach, 0}, {duration, -reach, 0}}));
  };
  auto still = [&](double left, double right, double duration) {
    a.bones.push_back(Move("legL", {{0, left, 0}, {duration, left, 0}}));
    a.bones.push_back(Move("legR", {{0, right, 0}, {duration, right, 0}}));
  };
  if (name == "LegsWalk") {
    stride(40, 0.8);
  } else if (name == "LegsRun") {
    stride(70, 0.5);
  } else if (name == "LegsShot" || name == "LegsShotDrift") {
    a.bones.push_back(Rotate("legL", {{0, 20}, {1, 20}}));
    a.bones.push_back(Rotate("legR", {{0, -25}, {1, -25}}));
    if (name == "LegsShotDrift") a.bones.push_back(Rotate("root", {{0, 0}, {2, -15}, {4, 0}}));
  } else if (name == "LegsStaggerToShot") {
    // As long as the torso's fall, so the two end together.
    a.bones.push_back(Rotate("legL", {{0, 0}, {2, 0}, {2.8, 20}}));
    a.bones.push_back(Rotate("legR", {{0, 0}, {2, 0}, {2.8, -25}}));
    // The root lies above the scaled "figure" bone, so its offsets count in full, while a leg's
    // key of 40 shows as 40 * 0.37 = 14.8 units.
    a.bones.push_back(Move("root", {{0, 0, 0}, {1, -6, 0}, {2, 0, 0}, {2.8, -40, 0}}));
  } else if (name == "LegsStagger") {
    a.bones.push_back(Move("legL", {{0, 0, 0}, {0.2, -25, 0}, {0.6, 0, 0}}));
    a.bones.push_back(Move("legR", {{0, 0, 0}, {0.3, 20, 0}, {0.6, 0, 0}}));
  } else if (name == "LegsIdleSat") {
    // Both legs are pushed forward by the same amount, as in a seat.
    still(70, 70, 2);
  } else if (name == "LegsCarried" || name == "LegsDrift") {
    a.bones.push_back(Rotate("legL", {{0, 10}, {1.5, 18}, {3, 10}}));
    a.bones.push_back(Rotate("legR", {{0, -10}, {1.5, -5}, {3, -10}}));
  } else if (name == "LegsConsole") {
    still(10, -5, 1.5);
  } else {
    still(0, 0, 1);
  }
  return a;
}

// The pod: its aft flame while thrusting, its fore flames while braking, its light steady or, when
// damaged, blinking red; a docked pod's flames are out.
AnimationDef PodAnimation(const std::string& name) {
  AnimationDef a{name, {}, {}};
  // The damage is a prefix and the rest may follow it, so "DamagedThrust" is both damaged and
  // thrusting.
  const bool damaged = name.rfind("Damaged", 0) == 0;
  const bool thrust = name.find("Thrust") != std::string::npos, brake = name.find("Brake") != std::string::npos;
  const bool dock = name.find("Dock") != std::string::npos;
  const double duration = thrust || brake ? 0.4 : 1.0;
  // Both flame slots get a key whatever the animation, with an empty name when the flame is out.
  // Without it, a flame lit by the animation before could stay on.
  a.slots.push_back({"FlameAft", {{0, thrust ? "Flame" : ""}}, {}});
  a.slots.push_back({"FlameFore", {{0, brake ? "Flame" : ""}}, {}});
  // Flickers by stretching the bone, which carries the flame outwards from the hull; with no flame
  // there is nothing to stretch.
  if (thrust) a.bones.push_back(Scale("flameAft", {{0, 1, 1}, {duration / 2, 1.3, 1.1}, {duration, 1, 1}}));
  if (brake) a.bones.push_back(Scale("flameFore", {{0, 1, 1}, {duration / 2, 1.25, 1.1}, {duration, 1, 1}}));
  SlotTimeline light{"Light", {}, {}};
  const Rgb red{1, 0.2, 0.15}, green{0.3, 1, 0.4}, white{0.9, 0.95, 1};
  if (damaged) {
    // The light's picture is white, so the slot's colour tints it as given. Alpha drops to 0.15
    // halfway and returns. The hull rocks by 1.5 degrees in the same time: over a duration of 0.4
    // its keys fall at 0, 0.1, 0.3 and 0.4 seconds.
    light.colours = {{0, {red, 1}}, {duration / 2, {red, 0.15}}, {duration, {red, 1}}};
    a.bones.push_back(Rotate("hull", {{0, 0}, {duration / 4, 1.5}, {duration * 3 / 4, -1.5}, {duration, 0}}));
  } else {
    // Reached for an undamaged pod alone, so "DamagedDock" blinks red and just "Dock" shows green.
    Rgb c = dock ? green : white;
    light.colours = {{0, {c, 1}}, {duration, {c, 1}}};
  }
  a.slots.push_back(light);
  return a;
}

// --- The three skeletons ------------------------------------------------------------------------

const char* kHairLetters = "ABCD";

// Scales a colour's brightness. Some callers pass more than 1, such as 0.75 + 0.08 * 4 = 1.07 for
// clothes, and nothing is clamped here.
Rgb Shade(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Skin tones by the number at the end of a skin or head name, and clothes or hair by its letter.
Rgb Tone(int n) {
  const Rgb tones[] = {{0.98, 0.85, 0.74}, {0.87, 0.68, 0.52}, {0.66, 0.47, 0.33}, {0.42, 0.29, 0.2}};
  // Numbers start at 1, and the mask wraps them round the four tones: 5 gives the first again.
  return tones[(n - 1) & 3];
}
Rgb Clothes(int letter) {
  const Rgb c[] = {{0.35, 0.45, 0.6}, {0.55, 0.35, 0.3}, {0.3, 0.5, 0.35}, {0.45, 0.42, 0.5}};
  // `letter` is an index from 0, not a character, and wraps after four.
  return c[letter & 3];
}
Rgb Hair(int letter, int n) {
  const Rgb c[] = {{0.2, 0.14, 0.1}, {0.55, 0.38, 0.2}, {0.85, 0.72, 0.45}, {0.6, 0.25, 0.15}};
  // Adding the two shifts the choice, so one letter shows all four colours as n goes from 1 to 4.
  // Odd numbers are a little brighter (0.9 against 0.8): letter 0 with n 3 gives the last colour
  // at 0.9.
  return Shade(c[(letter + n) & 3], 0.8 + 0.1 * (n & 1));
}

// The upper half of a person, seen from above and facing along positive x. The default skin holds
// everything shared, and the other skins change just the body, arms and hands.
SkeletonDef Torso() {
  SkeletonDef d;
  d.pageName = "people.png";
  d.width = 256;
  d.height = 172;
  // Pictures are small because people are: the body, 90 by 170 units, shrinks by 0.37 and again by
  // the game's 0.25 to about 8 by 16 pixels, so a picture of 24 by 40 is ample.
  d.shapes = {{"body", 24, 40, "ellipse"},     {"arm", 24, 12, "capsule"},       {"hand", 12, 12, "ellipse"},
              {"headBack", 20, 20, "ellipse"}, {"headSide", 20, 14, "ellipse"},  {"headTop", 18, 18, "ellipse"},
              {"helmet", 22, 22, "ellipse"},   {"explosive", 14, 24, "capsule"}, {"pistol", 24, 8, "capsule"},
              {"rifle", 48, 8, "capsule"},     {"wrench", 32, 8, "capsule"},     {"blade", 36, 6, "capsule"}};
  // "figure" carries the body scale for all that hangs below it. The hands are children of the
  // arms, 56 units along, so turning an arm carries its hand and whatever the hand holds.
  d.bones = {{"root", "", 0, 0, 0, 0},        {"figure", "root", 0, 0, 0, 0, kPersonBodyScale},
             {"torso", "figure", 0, 0, 0, 40},     {"head", "torso", 4, 0, 0, 30},
             {"armL", "torso", 6, 58, 0, 52}, {"armR", "torso", 6, -58, 0, 52},   {"handL", "armL", 56, 0, 0, 0},
             {"handR", "armR", 56, 0, 0, 0},  {"backpack", "torso", -42, 0, 0, 0}};
  // The body comes after the arms and weapons and so covers the shoulders; the head is drawn over
  // the body. Bounds hangs on the root, outside the scaled figure, so that the box keeps its full
  // size.
  d.slots = {{"Backpack", "backpack", ""}, {"ArmL", "armL", "Arm"},    {"ArmR", "armR", "Arm"},
             {"HandL", "handL", "Hand"},   {"HandR", "handR", "Hand"}, {"Firearm", "handR", ""},
             {"Wrench", "handR", ""},      {"Body", "torso", "Body"},  {"HeadBack", "head", ""},
             {"HeadSide", "head", ""},     {"HeadTop", "head", ""},    {"Bounds", "root", "Bounds"}};
  auto body = [](const std::string& skin, Rgb clothes, Rgb tone, double narrow) {
    std::vector<AttachmentDef> a;
    // `narrow` shrinks the body across the shoulders alone: 170 * 0.9 = 153.
    a.push_back({"Body", "Body", "body", 0, 0, 0, 90, 170 * narrow, clothes});
    a.push_back({"ArmL", "Arm", "arm", 26, 0, 0, 56, 26, Shade(clothes, 0.85)});
    a.push_back({"ArmR", "Arm", "arm", 26, 0, 0, 56, 26, Shade(clothes, 0.85)});
    a.push_back({"HandL", "Hand", "hand", 0, 0, 0, 22, 22, tone});
    a.push_back({"HandR", "Hand", "hand", 0, 0, 0, 22, 22, tone});
    (void)skin;
    return a;
  };
  // The default skin holds what every person shares: the head families, the weapons and the
  // backpack, and a plain body for a person without a skin of its own.
  std::vector<AttachmentDef> shared = body("default", {0.6, 0.6, 0.6}, Tone(2), 1);
  // The empty path makes this a bounding box. It stands in the default skin alone; a person's own
  // skin reaches it through the fallback.
  shared.push_back({"Bounds", "Bounds", "", 0, 0, 0, 110, 170});
  for (const char* sex : {"Male", "Female"})
    for (int l = 0; l < 4; ++l)
      for (int n = 1; n <= 4; ++n) {
        // Gives names such as "HeadMale_HairA_1", each with three layers. The 32 families need far
        // fewer than 96 pictures, as Layout shares those of equal shape and colour: the HeadBack
        // layers use four skin tones.
        std::string family = std::string("Head") + sex + "_Hair" + kHairLetters[l] + "_" + std::to_string(n);
        Rgb hair = Hair(l, n);
        // The length of the hair from front to back. The top layer is six units shorter, 52 or 44,
        // so that the darker side layer shows round it.
        double size = sex[0] == 'F' ? 58 : 50;
        shared.push_back({"HeadBack", family + "/HeadBack", "headBack", 0, 0, 0, 62, 62, Tone(n)});
        shared.push_back({"HeadSide", family + "/HeadSide", "headSide", -6, 0, 0, size, 64, Shade(hair, 0.9)});
        shared.push_back({"HeadTop", family + "/HeadTop", "headTop", -8, 0, 0, size - 6, 52, hair});
      }
  for (int l = 0; l < 4; ++l)
    for (int n = 1; n <= 4; ++n) {
      std::string family = std::string("Head_Helmet") + kHairLetters[l] + "_" + std::to_string(n);
      // The shell brightens with the number, from 0.8 of the clothes' colour for 1 to 1.1 for 4.
      Rgb shell = Shade(Clothes(l), 0.7 + 0.1 * n);
      shared.push_back({"HeadBack", family + "/HeadBack", "headBack", 0, 0, 0, 66, 66, Shade(shell, 0.8)});
      shared.push_back({"HeadSide", family + "/HeadSide", "headSide", 8, 0, 0, 30, 60, {0.5, 0.8, 0.95}});
      shared.push_back({"HeadTop", family + "/HeadTop", "helmet", 0, 0, 0, 70, 70, shell});
    }
  // The pistols differ in brightness alone, from 0.75 for the first to 1.15 for the ninth, so each
  // needs its own picture.
  for (int n = 1; n <= 9; ++n)
    shared.push_back({"Firearm", "Weapons/Pistol_" + std::to_string(n), "pistol", 22, 0, 0, 48, 12,
                      Shade({0.5, 0.55, 0.6}, 0.7 + 0.05 * n)});
  shared.push_back({"Firearm", "Weapons/Rifle_1", "rifle", 30, 0, 0, 96, 14, {0.4, 0.42, 0.45}});
  // Number 1 is the wrench, 64 long. The others are blades of 40 + 12 * n, from 64 for 2 to 100
  // for 5; sharing shape and colour, they stretch one picture.
  for (int n = 1; n <= 5; ++n)
    shared.push_back({"Wrench", "Weapons/Wrench_" + std::to_string(n), n == 1 ? "wrench" : "blade", 30, 0, 0,
                      n == 1 ? 64.0 : 40.0 + 12 * n, 12, n == 1 ? Rgb{0.7, 0.6, 0.4} : Rgb{0.8, 0.85, 0.9}});
  // Turned by 90 degrees, the width of 40 lies across the back and the height of 70 along it.
  shared.push_back({"Backpack", "BackpackExplosive", "explosive", 0, 0, 90, 40, 70, {0.85, 0.3, 0.2}});
  d.skinOrder.push_back("default");
  d.skins["default"] = shared;
  for (const char* sex : {"Male", "Female"})
    for (int l = 0; l < 4; ++l)
      for (int n = 1; n <= 4; ++n) {
        // Gives names such as "Male_SkinA_1". The number also picks the hands' tone through Tone,
        // so a head with the same number matches them.
        std::string skin = std::string(sex) + "_Skin" + kHairLetters[l] + "_" + std::to_string(n);
        Rgb clothes = Shade(Clothes(l), 0.75 + 0.08 * n);
        if (skin == "Male_SkinC_4") clothes = {0.55, 0.58, 0.62};  // the guards' armour
        d.skinOrder.push_back(skin);
        d.skins[skin] = body(skin, clothes, Tone(n), sex[0] == 'F' ? 0.9 : 1);
      }
  for (const char* name :
       {"Casual_Idle1", "Casual_Idle2",  "Casual_Idle3",  "Casual_IdleSat", "Idle",          "Shot",
        "ShotDrift",    "StaggerToShot", "Stagger",       "Console",        "Carry",         "Carried",
        "PistolIdle",   "PistolShoot",   "RifleIdle",     "RifleShoot",     "ThrowIdle",     "ThrowShoot",
        "Remote",       "WrenchIdle",    "WrenchSwing",   "WrenchLunge",    "WrenchRecover", "KnifeIdle",
        "KnifeLunge",   "KnifeRecover1", "KnifeRecover2", "KnifeRecover3",  "SwordIdle",     "SwordLunge",
        "SwordRecover"})
    d.animations.push_back(TorsoAnimation(name));
  return d;
}

// The lower half of a person. It names the same page as the torso, because BuildSkeleton lays the
// two out together.
SkeletonDef Legs() {
  SkeletonDef d;
  d.pageName = "people.png";
  d.width = 246;
  d.height = 357;
  d.shapes = {{"leg", 30, 16, "capsule"}, {"foot", 22, 14, "ellipse"}};
  // The legs lie 34 units to either side of the middle, and each foot hangs on its leg, so moving
  // a leg bone takes the foot along.
  d.bones = {{"root", "", 0, 0, 0, 0},
             {"figure", "root", 0, 0, 0, 0, kPersonBodyScale},
             {"legL", "figure", 0, 34, 0, 60},
             {"legR", "figure", 0, -34, 0, 60},
             {"footL", "legL", 50, 0, 0, 0},
             {"footR", "legR", 50, 0, 0, 0}};
  d.slots = {{"LegL", "legL", "Leg"},
             {"LegR", "legR", "Leg"},
             {"FootL", "footL", "Foot"},
             {"FootR", "footR", "Foot"},
             {"Bounds", "root", "Bounds"}};
  auto legs = [](Rgb trousers, Rgb boots) {
    return std::vector<AttachmentDef>{{"LegL", "Leg", "leg", 20, 0, 0, 70, 34, trousers},
                                      {"LegR", "Leg", "leg", 20, 0, 0, 70, 34, trousers},
                                      {"FootL", "Foot", "foot", 0, 0, 0, 44, 30, boots},
                                      {"FootR", "Foot", "foot", 0, 0, 0, 44, 30, boots}};
  };
  d.skinOrder.push_back("default");
  d.skins["default"] = legs({0.4, 0.4, 0.45}, {0.2, 0.2, 0.2});
  d.skins["default"].push_back({"Bounds", "Bounds", "", 20, 0, 0, 150, 120});
  const Rgb trousers[] = {{0.25, 0.3, 0.45}, {0.35, 0.3, 0.25}, {0.3, 0.35, 0.3}, {0.45, 0.45, 0.5}, {0.28, 0.28, 0.3}};
  for (int n = 1; n <= 5; ++n) {
    // One zero is put before the digit, giving "Legs01" to "Legs05", which holds for single
    // digits. The loop's end has to match the five colours above.
    std::string skin = "Legs0" + std::to_string(n);
    d.skinOrder.push_back(skin);
    d.skins[skin] = legs(trousers[n - 1], Shade(trousers[n - 1], 0.5));
  }
  for (const char* name : {"LegsIdle", "LegsWalk", "LegsRun", "LegsShot", "LegsStaggerToShot", "LegsStagger",
                           "LegsConsole", "LegsCarried", "LegsDrift", "LegsIdleSat", "LegsShotDrift"})
    d.animations.push_back(LegsAnimation(name));
  return d;
}

// The standard pod has five hull colours as skins; a faction's pod has its faction's colours in
// the default skin.
SkeletonDef Pod(const std::string& faction) {
  SkeletonDef d;
  d.pageName = "pod.png";
  d.width = 760;
  d.height = 420;
  d.shapes = {{"hull", 160, 90, "hull"},
              {"cockpit", 48, 32, "ellipse"},
              {"flame", 80, 32, "flame"},
              {"light", 20, 20, "ellipse"}};
  // The aft flame's bone is turned by 180 degrees, so positive x leads away from the hull: the
  // flame's centre, 70 along it, lies at -330 - 70 = -400, and its length of 160 covers -480 to
  // -320. The hull ends at -350 and, drawn later, hides the overlap.
  d.bones = {{"root", "", 0, 0, 0, 0},
             {"hull", "root", 0, 0, 0, 300},
             {"flameAft", "hull", -330, 0, 180, 0},
             {"flameFore", "hull", 300, 0, 0, 0},
             {"light", "hull", -120, 0, 0, 0}};
  d.slots = {{"FlameAft", "flameAft", ""},   {"FlameFore", "flameFore", ""}, {"Hull", "hull", "Hull"},
             {"Cockpit", "hull", "Cockpit"}, {"Light", "light", "Light"},    {"Bounds", "root", "Bounds"}};
  auto pod = [](Rgb hull) {
    return std::vector<AttachmentDef>{{"FlameAft", "Flame", "flame", 70, 0, 0, 160, 90, {1, 0.7, 0.3}},
                                      {"FlameFore", "Flame", "flame", 40, 0, 0, 90, 60, {0.6, 0.8, 1}},
                                      {"Hull", "Hull", "hull", 0, 0, 0, 700, 380, hull},
                                      {"Cockpit", "Cockpit", "cockpit", 170, 0, 0, 160, 110, {0.5, 0.8, 0.95}},
                                      {"Light", "Light", "light", 0, 0, 0, 40, 40, {1, 1, 1}}};
  };
  // The colours are written as bytes over 255 to fit the 0 to 1 range.
  const std::map<std::string, Rgb> factions = {{"glitchers", {217 / 255.0, 64 / 255.0, 131 / 255.0}},
                                               {"foundry", {235 / 255.0, 137 / 255.0, 12 / 255.0}},
                                               {"offworld", {1 / 255.0, 126 / 255.0, 138 / 255.0}},
                                               {"sovereign", {223 / 255.0, 23 / 255.0, 1 / 255.0}}};
  auto it = factions.find(faction);
  d.skinOrder.push_back("default");
  // A faction not in the table, or an empty one, gives the neutral grey of the standard pod.
  d.skins["default"] = pod(it == factions.end() ? Rgb{0.75, 0.78, 0.82} : Shade(it->second, 0.9));
  d.skins["default"].push_back({"Bounds", "Bounds", "", 0, 0, 0, 700, 380});
  // Just the standard pod gets the numbered skins "Skin1" to "Skin5"; a faction's pod has the
  // default skin alone.
  if (it == factions.end()) {
    const Rgb hulls[] = {{0.85, 0.85, 0.88}, {0.3, 0.55, 0.85}, {0.85, 0.7, 0.25}, {0.35, 0.7, 0.45}, {0.6, 0.4, 0.75}};
    for (int n = 1; n <= 5; ++n) {
      std::string skin = "Skin" + std::to_string(n);
      d.skinOrder.push_back(skin);
      d.skins[skin] = pod(hulls[n - 1]);
    }
  }
  for (const char* name :
       {"Idle", "Thrust", "Brake", "Damaged", "DamagedThrust", "DamagedBrake", "Dock", "DamagedDock"})
    d.animations.push_back(PodAnimation(name));
  return d;
}

// A station's bay door: two leaves that slide apart across the bay and back.
SkeletonDef StationDoor() {
  SkeletonDef d;
  d.pageName = "door.png";
  d.width = 256;
  d.height = 256;
  d.shapes = {{"leaf", 32, 64, "capsule"}, {"stripe", 8, 60, "capsule"}};
  // Each leaf is 128 across and centred 64 from the middle, so closed leaves meet at 0 and
  // together fill the 256 of the bounding box.
  d.bones = {{"root", "", 0, 0, 0, 0}, {"leafPort", "root", 0, 64, 0, 0}, {"leafStarboard", "root", 0, -64, 0, 0}};
  d.slots = {{"LeafPort", "leafPort", "Leaf"},
             {"LeafStarboard", "leafStarboard", "Leaf"},
             {"StripePort", "leafPort", "Stripe"},
             {"StripeStarboard", "leafStarboard", "Stripe"},
             {"Bounds", "root", "Bounds"}};
  d.skinOrder.push_back("default");
  // The stripes mark the meeting edges: the port stripe lies at 64 - 56 = 8 from the middle, the
  // starboard one at -8. They hang on the leaves' bones and slide with them.
  d.skins["default"] = {{"LeafPort", "Leaf", "leaf", 0, 0, 0, 120, 128, {0.55, 0.57, 0.6}},
                        {"LeafStarboard", "Leaf", "leaf", 0, 0, 0, 120, 128, {0.55, 0.57, 0.6}},
                        {"StripePort", "Stripe", "stripe", 0, -56, 0, 100, 10, {0.95, 0.75, 0.2}},
                        {"StripeStarboard", "Stripe", "stripe", 0, 56, 0, 100, 10, {0.95, 0.75, 0.2}},
                        {"Bounds", "Bounds", "", 0, 0, 0, 120, 256}};
  const double apart = 120;  // how far each leaf slides to open the bay
  // Slides the leaves in opposite directions over one second. Equal `from` and `to` hold the door
  // still. Open, the port leaf is centred at 64 + 120 = 184 and covers 120 to 248, which leaves a
  // gap of 240 between the leaves.
  auto leaves = [&](const std::string& name, double from, double to) {
    AnimationDef a{name, {}, {}};
    a.bones.push_back(Move("leafPort", {{0, 0, from}, {1, 0, to}}));
    a.bones.push_back(Move("leafStarboard", {{0, 0, -from}, {1, 0, -to}}));
    d.animations.push_back(a);
  };
  leaves("Idle_Closed", 0, 0);
  leaves("Open", 0, apart);
  leaves("Idle_Open", apart, apart);
  leaves("Close", apart, 0);
  return d;
}

// Whatever is not a door, torso or legs is taken for a pod, so recipes should pass
// IsSkeletonRecipe first. The text after "skeleton-pod-" is the faction: "skeleton-pod-foundry"
// gives "foundry", and plain "skeleton-pod" gives an empty name, the standard pod.
SkeletonDef ForRecipe(const std::string& recipe) {
  if (recipe == "skeleton-door") return StationDoor();
  if (recipe == "skeleton-torso") return Torso();
  if (recipe == "skeleton-legs") return Legs();
  const std::string pod = "skeleton-pod";
  return Pod(recipe.size() > pod.size() + 1 ? recipe.substr(pod.size() + 1) : std::string());
}

}  // namespace skeletons_local

// The pod's test accepts any text after the prefix, known faction or not, and Pod falls back to
// the standard look for names it does not know. A new kind of skeleton has to be added both here
// and in ForRecipe.
bool IsSkeletonRecipe(const std::string& recipe) {
  return recipe == "skeleton-torso" || recipe == "skeleton-legs" || recipe == "skeleton-door" ||
         recipe == "skeleton-pod" || recipe.rfind("skeleton-pod-", 0) == 0;
}

SkeletonAsset BuildSkeleton(const manifest::Sprite& sprite) {
  using namespace skeletons_local;
  SkeletonDef d = ForRecipe(sprite.recipe);
  // A person's legs and torso share one page: the runner draws a person's legs and then its torso,
  // and two skeletons on one texture draw in one batch where two textures would break it between
  // them, which costs a software renderer more than the pictures themselves. The legs come first,
  // their pictures where a page of their own puts them.
  const bool person = sprite.recipe == "skeleton-torso" || sprite.recipe == "skeleton-legs";
  // The partner is built in full for the sake of its pictures: both halves must see the same
  // regions, though just `d` gets its JSON and atlas written.
  SkeletonDef other = person ? ForRecipe(sprite.recipe == "skeleton-torso" ? "skeleton-legs" : "skeleton-torso")
                             : SkeletonDef();
  SkeletonDef* torso = sprite.recipe == "skeleton-legs" ? &other : &d;
  SkeletonDef* legs = sprite.recipe == "skeleton-legs" ? &d : &other;
  // Legs before torso whichever was asked for, so that both recipes come out with the same page
  // and each atlas fits it.
  if (person) Layout({legs, torso});
  else Layout({&d});
  SkeletonAsset out;
  out.json = WriteJson(d);
  out.atlas = WriteAtlas(d);
  out.page = person ? DrawPage({legs, torso}) : DrawPage({&d});
  out.pageWidth = d.pageWidth;
  out.pageHeight = d.pageHeight;
  return out;
}

// XORs the bytes in place with a running key that depends on the position alone, so a second pass
// over the same bytes restores them. The key starts at 0x5D; then 93 * 13 + 7 = 1216 keeps its low
// byte, 0xC0. Each call starts the key afresh, so a text has to be passed in one piece.
void ScrambleSkeletonText(uint8_t* bytes, size_t count) {
  uint8_t key = 0x5D;
  for (size_t i = 0; i < count; ++i) {
    bytes[i] ^= key;
    key = static_cast<uint8_t>(key * 13 + 7);
  }
}

}  // namespace packgame
