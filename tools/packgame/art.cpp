#include "tools/packgame/art.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace packgame {
namespace {

// The palette: a deep-space hull colour, a light outline, and accents picked per sprite so
// related sprites differ while keeping one look.
struct Rgb {
  double r, g, b;
};
constexpr Rgb kHull{0.16, 0.20, 0.27};
constexpr Rgb kLine{0.85, 0.90, 0.95};
constexpr Rgb kAccents[] = {{0.20, 0.75, 0.80}, {0.95, 0.55, 0.15}, {0.55, 0.85, 0.35},
                            {0.85, 0.30, 0.35}, {0.60, 0.50, 0.90}, {0.95, 0.80, 0.30}};

uint32_t NameHash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

void Set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Fill with the hull colour and stroke with the outline: the look every solid thing shares.
void HullAndLine(cairo_t* cr, double lineWidth) {
  Set(cr, kHull);
  cairo_fill_preserve(cr);
  Set(cr, kLine);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void Glow(cairo_t* cr, double w, double h, Rgb c, double phase) {
  double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.9 - 0.3 * phase);
  cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Nebula art (blobs, clouds, features) is white, so the galaxy's tint gives it its colour, and its
// alpha is held below `peak` and falls to nothing before the image's edge: blobs are drawn over
// one another additively, and a hard edge or a full-opacity centre would show as a seam or a hot
// spot. Puffs of soft light inside the ellipse that fills the image, placed by the name's hash.
void Nebula(cairo_t* cr, double w, double h, uint32_t seed, int puffs, double peak) {
  uint32_t s = seed | 1;
  auto next = [&s]() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1u << 24);
  };
  // The first puff fills the ellipse with half the peak; the others share the rest, so that all
  // of them on one spot reach `peak` and no more.
  const double first = peak / 2;
  const double each = 1.0 - std::pow((1.0 - peak) / (1.0 - first), 1.0 / std::max(1, puffs - 1));
  cairo_save(cr);
  cairo_scale(cr, w / 2, h / 2);
  cairo_translate(cr, 1, 1);
  for (int i = 0; i < puffs; ++i) {
    double r = i == 0 ? 0.95 : 0.3 + 0.35 * next();
    double reach = 0.96 - r;  // the puff stays inside the ellipse
    double a = 2 * M_PI * next();
    double d = i == 0 ? 0 : reach * std::sqrt(next());
    double cx = d * std::cos(a), cy = d * std::sin(a);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    double alpha = i == 0 ? first : each;
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  cairo_restore(cr);
}

void Stars(cairo_t* cr, double w, double h, uint32_t seed) {
  uint32_t s = seed | 1;
  int count = static_cast<int>(w * h / 4000);
  for (int i = 0; i < count; ++i) {
    s = s * 1664525u + 1013904223u;
    double x = (s >> 8) % static_cast<uint32_t>(w);
    s = s * 1664525u + 1013904223u;
    double y = (s >> 8) % static_cast<uint32_t>(h);
    s = s * 1664525u + 1013904223u;
    double size = 0.5 + (s >> 24) / 128.0;
    cairo_arc(cr, x, y, size, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4 + (s & 255) / 512.0);
    cairo_fill(cr);
  }
}

void Gun(cairo_t* cr, double w, double h, Rgb accent) {
  double barrel = h * 0.28;
  RoundedRect(cr, w * 0.35, h * 0.5 - barrel / 2, w * 0.62, barrel, barrel / 3);
  HullAndLine(cr, std::max(1.0, h / 16));
  RoundedRect(cr, w * 0.05, h * 0.3, w * 0.42, h * 0.4, h * 0.1);
  HullAndLine(cr, std::max(1.0, h / 16));
  cairo_rectangle(cr, w * 0.12, h * 0.62, w * 0.12, h * 0.33);
  HullAndLine(cr, std::max(1.0, h / 16));
  Set(cr, accent);
  cairo_rectangle(cr, w * 0.4, h * 0.5 - barrel / 6, w * 0.5, barrel / 3);
  cairo_fill(cr);
}

void Blade(cairo_t* cr, double w, double h, Rgb accent) {
  cairo_move_to(cr, w * 0.3, h * 0.35);
  cairo_line_to(cr, w * 0.97, h * 0.5);
  cairo_line_to(cr, w * 0.3, h * 0.65);
  cairo_close_path(cr);
  Set(cr, kLine);
  cairo_fill(cr);
  RoundedRect(cr, w * 0.03, h * 0.38, w * 0.27, h * 0.24, h * 0.08);
  HullAndLine(cr, 1);
  Set(cr, accent);
  cairo_rectangle(cr, w * 0.26, h * 0.2, w * 0.05, h * 0.6);
  cairo_fill(cr);
}

void Ship(cairo_t* cr, double w, double h, Rgb accent, bool interior) {
  cairo_move_to(cr, w * 0.95, h * 0.5);
  cairo_line_to(cr, w * 0.35, h * 0.1);
  cairo_line_to(cr, w * 0.08, h * 0.25);
  cairo_line_to(cr, w * 0.08, h * 0.75);
  cairo_line_to(cr, w * 0.35, h * 0.9);
  cairo_close_path(cr);
  HullAndLine(cr, std::max(1.0, w / 48));
  Set(cr, accent, interior ? 0.4 : 0.9);
  cairo_arc(cr, w * 0.55, h * 0.5, std::min(w, h) * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Station(cairo_t* cr, double w, double h, Rgb accent) {
  double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.45;
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4 + M_PI / 8;
    if (i == 0) cairo_move_to(cr, cx + r * cos(a), cy + r * sin(a));
    else cairo_line_to(cr, cx + r * cos(a), cy + r * sin(a));
  }
  cairo_close_path(cr);
  HullAndLine(cr, std::max(1.0, r / 24));
  Set(cr, accent);
  cairo_set_line_width(cr, std::max(1.0, r / 10));
  cairo_arc(cr, cx, cy, r * 0.5, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void Portrait(cairo_t* cr, double w, double h, Rgb accent) {
  RoundedRect(cr, 1, 1, w - 2, h - 2, w / 8);
  Set(cr, kHull);
  cairo_fill(cr);
  Set(cr, accent);
  cairo_arc(cr, w / 2, h * 0.4, w * 0.18, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, w / 2, h * 1.0, w * 0.35, M_PI, 2 * M_PI);
  cairo_fill(cr);
}

// A closed crate; shorter than its full height toward its fore edge, the lid of one swinging open.
void Crate(cairo_t* cr, double w, double h, Rgb accent, double height) {
  RoundedRect(cr, w * 0.08, h * 0.15, w * 0.84, height, std::min({w, h, height * 2}) / 10);
  HullAndLine(cr, std::max(1.0, w / 24));
  Set(cr, accent);
  const double stripe = height / 7;
  cairo_rectangle(cr, w * 0.08, h * 0.15 + (height - stripe) / 2, w * 0.84, stripe);
  cairo_fill(cr);
}

void Crate(cairo_t* cr, double w, double h, Rgb accent) { Crate(cr, w, h, accent, h * 0.7); }

// A crate's base seen with its lid off: the box's rim around a dark, empty hold, the same
// footprint as the closed crate so the lid's first frame hides it whole.
void CrateBase(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.08, h * 0.15, w * 0.84, h * 0.7, std::min(w, h) / 10);
  HullAndLine(cr, std::max(1.0, w / 24));
  double rim = std::max(2.0, w * 0.1);
  cairo_rectangle(cr, w * 0.08 + rim, h * 0.15 + rim, w * 0.84 - 2 * rim, h * 0.7 - 2 * rim);
  cairo_set_source_rgba(cr, 0.03, 0.04, 0.06, 1);
  cairo_fill(cr);
}

// A crate's lid swinging up on its fore edge: the first frame is the closed crate, each later one
// shorter toward the hinge, so the last leaves the hold and what lies in it in view.
void CrateLid(cairo_t* cr, double w, double h, Rgb accent, int frame, int frames) {
  double t = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0.0;
  Crate(cr, w, h, accent, h * 0.7 * (1 - 0.8 * t));
}

// A ring; with several frames it fills up clockwise from the top, frame by frame (a progress ring).
void Ring(cairo_t* cr, double w, double h, Rgb accent, int frame, int frames) {
  double r = std::min(w, h) / 2;
  double thickness = std::max(1.0, r / 10);
  double radius = std::max(0.5, r - thickness / 2 - 1);
  cairo_set_line_width(cr, thickness);
  if (frames > 1) {
    Set(cr, accent, 0.25);
    cairo_arc(cr, w / 2, h / 2, radius, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  double sweep = 2 * M_PI * (frames > 1 ? double(frame + 1) / frames : 1.0);
  Set(cr, accent, 0.9);
  cairo_arc(cr, w / 2, h / 2, radius, -M_PI / 2, -M_PI / 2 + sweep);
  cairo_stroke(cr);
}

// The end of a character's name box: drawn from the box's top right corner and scaled to the box's
// height, a black wedge that carries the box's top edge on past its end and slopes back to its
// bottom corner, so the box ends in a slant rather than square. Nothing of it lies left of or
// above the origin (its top left corner), nor below its height.
void Corner(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, w, 0);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
}

// The half of a ring in front of the sprite's origin (toward +x, the way a turned sprite faces),
// over a faint sector: what a cover reaching 90 degrees either side of the facing shows.
void FrontArc(cairo_t* cr, double w, double h, Rgb accent) {
  double r = std::min(w, h) / 2;
  double thickness = std::max(1.0, r / 8);
  double radius = std::max(0.5, r - thickness / 2 - 1);
  cairo_move_to(cr, w / 2, h / 2);
  cairo_arc(cr, w / 2, h / 2, radius, -M_PI / 2, M_PI / 2);
  cairo_close_path(cr);
  Set(cr, accent, 0.2);
  cairo_fill(cr);
  cairo_set_line_width(cr, thickness);
  cairo_arc(cr, w / 2, h / 2, radius, -M_PI / 2, M_PI / 2);
  Set(cr, accent, 0.9);
  cairo_stroke(cr);
}

void Cross(cairo_t* cr, double w, double h, Rgb accent) {
  cairo_set_line_width(cr, std::max(1.0, std::min(w, h) / 10));
  Set(cr, accent);
  cairo_move_to(cr, w * 0.15, h * 0.15);
  cairo_line_to(cr, w * 0.85, h * 0.85);
  cairo_move_to(cr, w * 0.85, h * 0.15);
  cairo_line_to(cr, w * 0.15, h * 0.85);
  cairo_stroke(cr);
}

void Cursor(cairo_t* cr, double w, double h, Rgb accent) {
  cairo_move_to(cr, w * 0.1, h * 0.1);
  cairo_line_to(cr, w * 0.85, h * 0.5);
  cairo_line_to(cr, w * 0.5, h * 0.55);
  cairo_line_to(cr, w * 0.35, h * 0.9);
  cairo_close_path(cr);
  Set(cr, accent);
  cairo_fill_preserve(cr);
  Set(cr, kHull);
  cairo_set_line_width(cr, std::max(1.0, w / 24));
  cairo_stroke(cr);
}

void Arrow(cairo_t* cr, double w, double h, Rgb accent) {
  cairo_move_to(cr, w * 0.5, h * 0.05);
  cairo_line_to(cr, w * 0.95, h * 0.55);
  cairo_line_to(cr, w * 0.65, h * 0.55);
  cairo_line_to(cr, w * 0.65, h * 0.95);
  cairo_line_to(cr, w * 0.35, h * 0.95);
  cairo_line_to(cr, w * 0.35, h * 0.55);
  cairo_line_to(cr, w * 0.05, h * 0.55);
  cairo_close_path(cr);
  Set(cr, accent);
  cairo_fill(cr);
}

// A pointer drawn to be turned by the angle it shows: a thin chevron pointing right (rotation 0)
// whose tip is the sprite's origin, its arms reaching back to the left edge, so the place it is
// drawn at is the place it points to.
void Pointer(cairo_t* cr, double w, double h, double tipX, double tipY, Rgb accent) {
  const double arm = std::max(2.0, std::min(w, h) / 6);
  cairo_move_to(cr, 0, h * 0.08);
  cairo_line_to(cr, tipX, tipY);
  cairo_line_to(cr, 0, h * 0.92);
  cairo_set_line_width(cr, arm);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Set(cr, accent);
  cairo_stroke(cr);
}

void Beam(cairo_t* cr, double w, double h, Rgb accent) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, accent.r, accent.g, accent.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, accent.r, accent.g, accent.b, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

void Grenade(cairo_t* cr, double w, double h, Rgb accent) {
  double r = std::min(w, h) * 0.42;
  cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
  HullAndLine(cr, std::max(1.0, r / 6));
  Set(cr, accent);
  cairo_arc(cr, w / 2, h / 2, r * 0.45, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Cone(cairo_t* cr, double w, double h, Rgb accent) {
  cairo_move_to(cr, w / 2, h);
  cairo_line_to(cr, 0, 0);
  cairo_line_to(cr, w, 0);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, h, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, accent.r, accent.g, accent.b, 0.5);
  cairo_pattern_add_color_stop_rgba(p, 1, accent.r, accent.g, accent.b, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A label centred in the box, as large as fits (at most `size` of the height).
void CentredLabel(cairo_t* cr, double w, double h, const std::string& label, double size, Rgb colour) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, h * size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, label.c_str(), &e);
  if (e.width > w * 0.7) {
    cairo_set_font_size(cr, h * size * w * 0.7 / e.width);
    cairo_text_extents(cr, label.c_str(), &e);
  }
  cairo_move_to(cr, w / 2 - e.width / 2 - e.x_bearing, h / 2 - e.height / 2 - e.y_bearing);
  Set(cr, colour);
  cairo_show_text(cr, label.c_str());
}

// A key cap with the name of its key; the pad's buttons are round where the pad's are.
void Keycap(cairo_t* cr, double w, double h, Rgb accent, const std::string& label, bool round) {
  if (round) cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.42, 0, 2 * M_PI);
  else RoundedRect(cr, w * 0.08, h * 0.08, w * 0.84, h * 0.84, w * 0.15);
  HullAndLine(cr, std::max(1.0, w / 25));
  CentredLabel(cr, w, h, label, 0.4, accent);
}

// A mouse seen from above with the part the frame names lit: 0 left button, 1 right, 2 middle,
// 3 the wheel turned up, 4 turned down.
void MouseIcon(cairo_t* cr, double w, double h, Rgb accent, int frame) {
  const double left = w * 0.28, top = h * 0.1, mw = w * 0.44, mh = h * 0.8, split = top + mh * 0.42;
  RoundedRect(cr, left, top, mw, mh, mw * 0.45);
  HullAndLine(cr, std::max(1.0, w / 25));
  cairo_save(cr);
  RoundedRect(cr, left, top, mw, mh, mw * 0.45);
  cairo_clip(cr);
  Set(cr, accent);
  if (frame == 0) cairo_rectangle(cr, left, top, mw / 2, split - top);
  if (frame == 1) cairo_rectangle(cr, left + mw / 2, top, mw / 2, split - top);
  cairo_fill(cr);
  cairo_restore(cr);
  Set(cr, kLine);
  cairo_set_line_width(cr, std::max(1.0, w / 30));
  cairo_move_to(cr, left, split);
  cairo_line_to(cr, left + mw, split);
  cairo_move_to(cr, w / 2, top);
  cairo_line_to(cr, w / 2, split);
  cairo_stroke(cr);
  // The wheel, lit for the middle button and the two turns, with the turn's arrow beside it.
  RoundedRect(cr, w / 2 - mw * 0.1, top + mh * 0.12, mw * 0.2, mh * 0.2, mw * 0.1);
  Set(cr, frame >= 2 ? accent : kHull);
  cairo_fill_preserve(cr);
  Set(cr, kLine);
  cairo_stroke(cr);
  if (frame == 3 || frame == 4) {
    const double ax = w * 0.86, tip = frame == 3 ? h * 0.12 : h * 0.48, base = frame == 3 ? h * 0.48 : h * 0.12;
    const double head = frame == 3 ? h * 0.1 : -h * 0.1;
    Set(cr, accent);
    cairo_set_line_width(cr, std::max(1.5, w / 18));
    cairo_move_to(cr, ax, base);
    cairo_line_to(cr, ax, tip);
    cairo_stroke(cr);
    cairo_move_to(cr, ax - w * 0.08, tip + head);
    cairo_line_to(cr, ax, tip);
    cairo_line_to(cr, ax + w * 0.08, tip + head);
    cairo_stroke(cr);
  }
}

// The frames of sKeyControls that the key table names, with their keys.
struct KeyIcon {
  int32_t frame;
  const char* label;
};
constexpr KeyIcon kKeyIcons[] = {
    {10, "Alt"},   {11, "\u2193"}, {12, "\u2190"}, {13, "\u2192"}, {14, "\u2191"}, {15, "*"},     {17, "Bksp"},
    {22, "Ctrl"},  {23, "Del"},   {24, "End"},   {26, "Enter"}, {28, "Esc"},   {29, "Home"},  {30, "Ins"},
    {33, "-"},     {35, "PgDn"},  {36, "PgUp"},  {38, "+"},     {39, "PrtSc"}, {40, "?"},     {44, "Shift"},
    {45, "/"},     {46, "Space"}, {47, "Tab"},
};
constexpr const char* kPadIcons[] = {"A",  "B",  "X",  "Y",  "LT", "RT", "LB",   "RB",
                                     "\u2193", "\u2190", "\u2192", "\u2191", "LS", "RS", "BACK", "START"};

void Icon(cairo_t* cr, double w, double h, Rgb accent) {
  double r = std::min(w, h) * 0.42;
  cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
  Set(cr, accent);
  cairo_fill(cr);
  Set(cr, kHull);
  cairo_rectangle(cr, w / 2 - r * 0.12, h / 2 - r * 0.6, r * 0.24, r * 0.75);
  cairo_rectangle(cr, w / 2 - r * 0.12, h / 2 + r * 0.3, r * 0.24, r * 0.24);
  cairo_fill(cr);
}

// The sign in front of an airlock the pod may dock with. The game tints it with its own colour and
// adds it to what lies below, and draws it at about a quarter of its size at the zooms a pod
// flies at, so it is white and bold: a ring round a double chevron pointing back at the airlock
// (rotation 0 faces out of the airlock along +x).
void Marker(cairo_t* cr, double w, double h) {
  double r = std::min(w, h) / 2;
  double stroke = r * 0.16;
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_set_line_width(cr, stroke);
  cairo_arc(cr, w / 2, h / 2, r - stroke / 2 - 1, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (double tip : {-0.38, 0.02}) {
    cairo_move_to(cr, w / 2 + r * (tip + 0.34), h / 2 - r * 0.36);
    cairo_line_to(cr, w / 2 + r * tip, h / 2);
    cairo_line_to(cr, w / 2 + r * (tip + 0.34), h / 2 + r * 0.36);
  }
  cairo_stroke(cr);
}

void Panel(cairo_t* cr, double w, double h, Rgb accent, int frame) {
  double inset = std::max(0.5, std::min(w, h) * 0.06);
  RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, std::min(w, h) / 6);
  HullAndLine(cr, std::max(1.0, std::min(w, h) / 24));
  Set(cr, accent);
  double bar = (h - 4 * inset) * (0.3 + 0.1 * (frame % 5));
  cairo_rectangle(cr, w * 0.25, h / 2 - bar / 2, w * 0.5, bar);
  cairo_fill(cr);
}

}  // namespace

std::string ControlIconLabel(const std::string& sprite, int32_t frame) {
  if (sprite == "sMouseControls") return "";
  if (sprite == "sXboxControls") return frame >= 0 && frame < 16 ? kPadIcons[frame] : "?";
  if (frame >= 0 && frame <= 9) return std::string(1, static_cast<char>('0' + frame));
  if (frame >= 50 && frame <= 75) return std::string(1, static_cast<char>('A' + frame - 50));
  for (const KeyIcon& k : kKeyIcons)
    if (k.frame == frame) return k.label;
  return "?";  // a frame the key table never chooses shows the sign of a key without an icon
}

void ReleaseDrawingCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

Image DrawSpriteFrame(const manifest::Sprite& s, int32_t frame) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
  cairo_t* cr = cairo_create(surface);
  uint32_t hash = NameHash(s.name);
  Rgb accent = kAccents[hash % (sizeof(kAccents) / sizeof(kAccents[0]))];
  double w = s.width, h = s.height;
  double phase = s.frames > 1 ? static_cast<double>(frame) / s.frames : 0.0;
  // Frames of an animation turn about the origin, so every frame differs and stays in the box.
  if (s.frames > 1 && s.recipe != "keycap" && s.recipe != "ring" && s.recipe != "lid") {
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, 0.85 + 0.15 * std::cos(phase * 2 * M_PI), 0.85 + 0.15 * std::cos(phase * 2 * M_PI));
    cairo_translate(cr, -w / 2, -h / 2);
  }
  const std::string& r = s.recipe;
  if (r == "blank") {
  } else if (r == "white") {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_paint(cr);
  } else if (r == "vignette") {
    // Opaque: black at the centre, brightening linearly to white at half the height from it.
    cairo_pattern_t* ramp = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, h / 2);
    cairo_pattern_add_color_stop_rgb(ramp, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgb(ramp, 1, 1, 1, 1);
    cairo_pattern_set_extend(ramp, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, ramp);
    cairo_paint(cr);
    cairo_pattern_destroy(ramp);
  } else if (r == "glow") {
    Glow(cr, w, h, accent, phase);
  } else if (r == "blob") {
    Nebula(cr, w, h, hash, 5, 0.6);
  } else if (r == "cloud") {
    Nebula(cr, w, h, hash, 8, 0.5);
  } else if (r == "nebula") {
    Nebula(cr, w, h, hash, 12, 0.55);
  } else if (r == "stars") {
    Stars(cr, w, h, hash);
  } else if (r == "gun") {
    Gun(cr, w, h, accent);
  } else if (r == "blade") {
    Blade(cr, w, h, accent);
  } else if (r == "ship") {
    Ship(cr, w, h, accent, s.name.find("Interior") != std::string::npos);
  } else if (r == "station") {
    Station(cr, w, h, accent);
  } else if (r == "portrait") {
    Portrait(cr, w, h, accent);
  } else if (r == "crate") {
    Crate(cr, w, h, accent);
  } else if (r == "cratebase") {
    CrateBase(cr, w, h);
  } else if (r == "lid") {
    CrateLid(cr, w, h, accent, frame, s.frames);
  } else if (r == "corner") {
    Corner(cr, w, h);
  } else if (r == "frontarc") {
    FrontArc(cr, w, h, accent);
  } else if (r == "ring") {
    Ring(cr, w, h, accent, frame, s.frames);
  } else if (r == "cross") {
    Cross(cr, w, h, accent);
  } else if (r == "cursor") {
    Cursor(cr, w, h, accent);
  } else if (r == "arrow") {
    Arrow(cr, w, h, accent);
  } else if (r == "pointer") {
    Pointer(cr, w, h, s.originX, s.originY, accent);
  } else if (r == "beam") {
    Beam(cr, w, h, accent);
  } else if (r == "grenade") {
    Grenade(cr, w, h, accent);
  } else if (r == "cone") {
    Cone(cr, w, h, accent);
  } else if (r == "keycap") {
    if (s.name == "sMouseControls") MouseIcon(cr, w, h, accent, frame);
    else Keycap(cr, w, h, accent, ControlIconLabel(s.name, frame), s.name == "sXboxControls" && frame < 4);
  } else if (r == "icon") {
    Icon(cr, w, h, accent);
  } else if (r == "marker") {
    Marker(cr, w, h);
  } else {
    Panel(cr, w, h, accent, frame);
  }
  cairo_surface_flush(surface);

  Image out;
  out.width = s.width;
  out.height = s.height;
  out.rgba.resize(size_t(s.width) * s.height * 4);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < s.height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < s.width; ++x) {
      uint32_t p = row[x];
      uint8_t a = p >> 24;
      uint8_t* o = &out.rgba[(size_t(y) * s.width + x) * 4];
      // Cairo keeps premultiplied colour; the texture pages keep straight alpha.
      auto un = [a](uint32_t c) { return static_cast<uint8_t>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0); };
      o[0] = un((p >> 16) & 255);
      o[1] = un((p >> 8) & 255);
      o[2] = un(p & 255);
      o[3] = a;
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace packgame
