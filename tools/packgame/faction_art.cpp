#include "tools/packgame/faction_art.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace packgame {
namespace faction_art_local {

struct Rgb {
  double r, g, b;
};

// Each faction's look: its HUD colour as the accent, a hull tone and a trim shape, so the four
// folders differ at a glance while sharing one layout.
struct Style {
  Rgb accent, hull, floor, wall;
  int trim;  // 0 rounded, 1 hazard stripes, 2 clean panels, 3 chevrons
};

const Style kStyles[] = {
    {{217 / 255.0, 64 / 255.0, 131 / 255.0}, {0.20, 0.13, 0.22}, {0.13, 0.10, 0.15}, {0.30, 0.22, 0.33}, 0},
    {{235 / 255.0, 137 / 255.0, 12 / 255.0}, {0.24, 0.21, 0.17}, {0.15, 0.14, 0.12}, {0.34, 0.30, 0.25}, 1},
    {{1 / 255.0, 126 / 255.0, 138 / 255.0}, {0.15, 0.20, 0.24}, {0.10, 0.13, 0.16}, {0.24, 0.31, 0.36}, 2},
    {{223 / 255.0, 23 / 255.0, 1 / 255.0}, {0.21, 0.14, 0.13}, {0.14, 0.10, 0.10}, {0.33, 0.22, 0.20}, 3},
};

constexpr int kCell = 32;           // a ship cell in room pixels
constexpr int kMaskCellPixels = 6;  // a cell in a collision mask, which is stamped 16/3 times its size

void Set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

void Rect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double a = 1.0) {
  cairo_rectangle(cr, x, y, w, h);
  Set(cr, c, a);
  cairo_fill(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A plate in the faction's trim: the shape every solid piece of its art shares.
void Plate(cairo_t* cr, const Style& s, double x, double y, double w, double h, Rgb fill) {
  double m = std::min(w, h);
  if (s.trim == 0) {
    RoundedRect(cr, x, y, w, h, m / 4);
  } else if (s.trim == 3) {
    double c = m / 5;
    cairo_move_to(cr, x + c, y);
    cairo_line_to(cr, x + w - c, y);
    cairo_line_to(cr, x + w, y + c);
    cairo_line_to(cr, x + w, y + h - c);
    cairo_line_to(cr, x + w - c, y + h);
    cairo_line_to(cr, x + c, y + h);
    cairo_line_to(cr, x, y + h - c);
    cairo_line_to(cr, x, y + c);
    cairo_close_path(cr);
  } else {
    cairo_rectangle(cr, x, y, w, h);
  }
  Set(cr, fill);
  cairo_fill_preserve(cr);
  Set(cr, s.accent, 0.8);
  cairo_set_line_width(cr, std::max(1.0, m / 16));
  cairo_stroke(cr);
  if (s.trim == 1 && m >= 16) {
    // Hazard stripes along the plate's top.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, m / 6);
    cairo_clip(cr);
    for (double t = x - m; t < x + w; t += m / 4) {
      cairo_move_to(cr, t, y + m / 6);
      cairo_line_to(cr, t + m / 8, y + m / 6);
      cairo_line_to(cr, t + m / 8 + m / 6, y);
      cairo_line_to(cr, t + m / 6, y);
      cairo_close_path(cr);
    }
    Set(cr, s.accent, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// --- Floors: rooms, corridors, big rooms -------------------------------------------------------

// The sides' walls of a module-sized floor, scaled so one cell is `cell` pixels. `exits` are the
// open sides: a room keeps a doorway gap of two cells in the middle of an open side's wall, a big
// room has no wall there.
void Walls(cairo_t* cr, const Style& s, double size, double cell, uint32_t exits, bool gaps) {
  const double mid = size / 2;
  auto wall = [&](uint32_t side, double x, double y, double w, double h, bool vertical) {
    if (exits & side) {
      if (!gaps) return;
      // Two wall pieces either side of the doorway, which is cells mid-1 and mid.
      if (vertical) {
        Rect(cr, x, y, w, mid - cell - y, s.wall);
        Rect(cr, x, mid + cell, w, y + h - (mid + cell), s.wall);
        Rect(cr, x, mid - cell - cell / 8, w, cell / 8, s.accent);
        Rect(cr, x, mid + cell, w, cell / 8, s.accent);
      } else {
        Rect(cr, x, y, mid - cell - x, h, s.wall);
        Rect(cr, mid + cell, y, x + w - (mid + cell), h, s.wall);
        Rect(cr, mid - cell - cell / 8, y, cell / 8, h, s.accent);
        Rect(cr, mid + cell, y, cell / 8, h, s.accent);
      }
      return;
    }
    Rect(cr, x, y, w, h, s.wall);
  };
  wall(kExitFore, size - cell, 0, cell, size, true);
  wall(kExitAft, 0, 0, cell, size, true);
  wall(kExitPort, 0, 0, size, cell, false);
  wall(kExitStarboard, 0, size - cell, size, cell, false);
}

void FloorTiles(cairo_t* cr, const Style& s, double x, double y, double w, double h, double cell) {
  Rect(cr, x, y, w, h, s.floor);
  cairo_set_line_width(cr, 1);
  Set(cr, Mix(s.floor, s.wall, 0.5));
  for (double gx = x; gx <= x + w + 0.5; gx += cell) {
    cairo_move_to(cr, gx + 0.5, y);
    cairo_line_to(cr, gx + 0.5, y + h);
  }
  for (double gy = y; gy <= y + h + 0.5; gy += cell) {
    cairo_move_to(cr, x, gy + 0.5);
    cairo_line_to(cr, x + w, gy + 0.5);
  }
  cairo_stroke(cr);
}

void RoomFloor(cairo_t* cr, const Style& s, double size, uint32_t exits, bool bigRoom) {
  FloorTiles(cr, s, 0, 0, size, size, kCell);
  Walls(cr, s, size, kCell, exits, !bigRoom);
}

// A corridor is solid hull but for a two-cell channel from the middle out to each open side.
void CorridorFloor(cairo_t* cr, const Style& s, double size, uint32_t exits) {
  Rect(cr, 0, 0, size, size, s.wall);
  const double a = size / 2 - kCell, b = size / 2 + kCell;
  FloorTiles(cr, s, a, a, 2 * kCell, 2 * kCell, kCell);
  if (exits & kExitFore) FloorTiles(cr, s, b, a, size - b, 2 * kCell, kCell);
  if (exits & kExitAft) FloorTiles(cr, s, 0, a, a, 2 * kCell, kCell);
  if (exits & kExitPort) FloorTiles(cr, s, a, 0, 2 * kCell, a, kCell);
  if (exits & kExitStarboard) FloorTiles(cr, s, a, b, 2 * kCell, size - b, kCell);
  // Guide lights along the channel.
  Set(cr, s.accent, 0.7);
  cairo_arc(cr, size / 2, size / 2, kCell / 4, 0, 2 * M_PI);
  cairo_fill(cr);
}

// --- Pieces around a module's edge ------------------------------------------------------------

// A strip along the module's side, drawn pointing fore: x runs outward from the edge.
void Fringe(cairo_t* cr, const Style& s, double w, double h, bool interior, const std::string& kind) {
  Rgb base = interior ? s.wall : s.hull;
  if (kind == "destroyed") {
    // A torn edge: jagged teeth of hull.
    cairo_move_to(cr, 0, 0);
    for (int i = 0; i <= 16; ++i) {
      double y = h * i / 16;
      double x = (i % 2 ? 0.35 : 0.8) * w * (0.6 + 0.4 * ((i * 7) % 5) / 4.0);
      cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    Set(cr, base);
    cairo_fill_preserve(cr);
    Set(cr, {1.0, 0.55, 0.2}, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return;
  }
  if (kind == "destroyedDoorway" || kind == "destroyedBigRoom") {
    // Torn hull either side of an opening: two cells in the middle for a doorway, most of the side
    // for a big room that had no wall there.
    double gap = kind == "destroyedDoorway" ? 2 * kCell : h - 2 * kCell;
    for (int piece = 0; piece < 2; ++piece) {
      double y0 = piece == 0 ? 0 : h / 2 + gap / 2, y1 = piece == 0 ? h / 2 - gap / 2 : h;
      cairo_move_to(cr, 0, y0);
      for (int i = 0; i <= 6; ++i) cairo_line_to(cr, (i % 2 ? 0.4 : 0.85) * w, y0 + (y1 - y0) * i / 6);
      cairo_line_to(cr, 0, y1);
      cairo_close_path(cr);
      Set(cr, base);
      cairo_fill(cr);
    }
    return;
  }
  Rect(cr, 0, 0, w * 0.75, h, base);
  Rect(cr, 0, 0, w * 0.2, h, s.accent, interior ? 0.5 : 0.9);
  if (kind == "window") Rect(cr, w * 0.25, h / 2 - 2 * kCell, w * 0.45, 4 * kCell, {0.55, 0.8, 0.95}, 0.85);
  // Rivets every cell.
  Set(cr, Mix(base, {1, 1, 1}, 0.4));
  for (double y = kCell / 2; y < h; y += kCell) {
    cairo_arc(cr, w * 0.5, y, w / 12, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// A corner piece: an outer corner rounds off the hull beyond two open sides, an inner one fills
// the turn where the hull steps inward.
void CornerPiece(cairo_t* cr, const Style& s, double w, double h, bool interior, bool inner) {
  Rgb base = interior ? s.wall : s.hull;
  if (inner) {
    // Fills the inside of a turn: a quarter disc.
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, std::min(w, h), 0, M_PI / 2);
    cairo_close_path(cr);
  } else {
    // Rounds off an outer corner: the piece sits beyond both edges, at the top-left of the square.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w * 0.75, 0);
    cairo_arc(cr, 0, 0, w * 0.75, 0, M_PI / 2);
    cairo_close_path(cr);
  }
  Set(cr, base);
  cairo_fill_preserve(cr);
  Set(cr, s.accent, interior ? 0.5 : 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void Doorway(cairo_t* cr, const Style& s, double w, double h) {
  // The wall's cell is the sprite's outer half; the doorway is the middle two cells of its height.
  double x = w - kCell, gap = 2 * kCell;
  Rect(cr, x, 0, kCell, (h - gap) / 2, s.wall);
  Rect(cr, x, (h + gap) / 2, kCell, (h - gap) / 2, s.wall);
  Rect(cr, x - 4, (h - gap) / 2 - 6, kCell + 4, 6, s.accent);
  Rect(cr, x - 4, (h + gap) / 2, kCell + 4, 6, s.accent);
}

// Frames count down from shut (the last) to open (7 and below): two leaves slide apart.
void DoorFrame(cairo_t* cr, const Style& s, double w, double h, int frame, int frames) {
  double shut = std::clamp((frame - 7) / double(frames - 1 - 7), 0.0, 1.0);
  double leaf = h / 2 * shut;
  if (leaf > 0) {
    Plate(cr, s, w * 0.15, 0, w * 0.7, leaf, s.hull);
    Plate(cr, s, w * 0.15, h - leaf, w * 0.7, leaf, s.hull);
  }
  Rect(cr, 0, 0, w, 4, s.accent);
  Rect(cr, 0, h - 4, w, 4, s.accent);
}

void AirlockPiece(cairo_t* cr, const Style& s, double w, double h, bool roof) {
  const double a = h / 2 - kCell, b = h / 2 + kCell;
  if (roof) {
    Plate(cr, s, 0, a - kCell / 2, w, b - a + kCell, s.hull);
    Rect(cr, w - 8, a - kCell / 2, 8, b - a + kCell, s.accent);
    return;
  }
  Rect(cr, 0, a - kCell / 2, w, kCell / 2, s.wall);
  Rect(cr, 0, b, w, kCell / 2, s.wall);
  FloorTiles(cr, s, 0, a, w, b - a, kCell);
  Rect(cr, w - 6, a, 6, b - a, s.accent);
}

// --- Things inside rooms -------------------------------------------------------------------------

void Console(cairo_t* cr, const Style& s, double x, double y, double w, double h, double glow) {
  Plate(cr, s, x, y, w, h, s.hull);
  Rect(cr, x + w * 0.2, y + h * 0.25, w * 0.6, h * 0.35, s.accent, glow);
}

// Drawn at twice the room's resolution (the ship draws them at half scale); one cell is 64 px.
void RoomThing(cairo_t* cr, const Style& s, double size, const std::string& kind) {
  const double c = size / 8;
  if (kind == "bridge") {
    for (int i = 0; i < 5; ++i) {
      double a = -M_PI / 3 + i * M_PI / 6;
      cairo_save(cr);
      cairo_translate(cr, size / 2 + 2.3 * c * cos(a), size / 2 + 2.3 * c * sin(a));
      cairo_rotate(cr, a);
      Console(cr, s, -c / 2, -c / 2, c, c, 0.9);
      cairo_restore(cr);
    }
  } else if (kind == "thruster") {
    for (int i = 0; i < 2; ++i) {
      Plate(cr, s, c * 1.2, c * (1.3 + i * 4), c * 1.6, c * 1.4, s.hull);
      Rect(cr, c * 1.2, c * (1.7 + i * 4), c * 0.3, c * 0.6, s.accent);
    }
  } else if (kind == "turret" || kind == "sensor" || kind == "sensorOff" || kind == "cluster") {
    double glow = kind == "sensorOff" ? 0.15 : 0.85;
    cairo_arc(cr, size / 2, size / 2, c * 1.6, 0, 2 * M_PI);
    Set(cr, s.hull);
    cairo_fill_preserve(cr);
    Set(cr, s.accent, glow);
    cairo_set_line_width(cr, c / 6);
    cairo_stroke(cr);
    if (kind == "cluster")
      for (int i = 0; i < 4; ++i)
        Console(cr, s, c * (i % 2 ? 5.2 : 1.3), c * (i / 2 ? 5.2 : 1.3), c * 1.5, c * 1.5, 0.9);
    else
      Rect(cr, size / 2 - c / 3, size / 2 - c / 3, c * 2 / 3, c * 2 / 3, s.accent, glow);
  } else if (kind == "loot") {
    for (int i = 0; i < 4; ++i) {
      double x = c * (i % 2 ? 5.1 : 1.2), y = c * (i / 2 ? 5.1 : 1.2);
      Plate(cr, s, x, y, c * 1.7, c * 1.7, s.hull);
      Rect(cr, x, y + c * 0.75, c * 1.7, c * 0.2, {0.95, 0.8, 0.3});
    }
  }
}

// The window glass along the fore edge, four cells long, at twice the room's resolution.
void Window(cairo_t* cr, const Style& s, double size, bool broken) {
  const double c = size / 8, x = size - c / 2, y0 = size / 2 - 2 * c;
  Rect(cr, x - c / 4, y0 - c / 4, c * 3 / 4, 4.5 * c, s.hull);
  if (!broken) {
    Rect(cr, x, y0, c / 2, 4 * c, {0.55, 0.80, 0.95}, 0.75);
    return;
  }
  for (int i = 0; i < 6; ++i) {
    double y = y0 + i * c * 4 / 6;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + c / 2, y + c * ((i % 3) * 0.2 + 0.1));
    cairo_line_to(cr, x + c / 4, y + c * 0.6);
    cairo_close_path(cr);
  }
  Set(cr, {0.55, 0.80, 0.95}, 0.6);
  cairo_fill(cr);
}

void Roof(cairo_t* cr, const Style& s, double size, const std::string& kind) {
  const double c = size / 8;
  Plate(cr, s, 1, 1, size - 2, size - 2, s.hull);
  cairo_set_line_width(cr, 1);
  Set(cr, Mix(s.hull, s.accent, 0.3));
  for (int i = 1; i < 4; ++i) {
    cairo_move_to(cr, i * size / 4 + 0.5, c);
    cairo_line_to(cr, i * size / 4 + 0.5, size - c);
  }
  cairo_stroke(cr);
  if (kind == "roofB") {
    Rect(cr, c, size / 2 - c / 2, size - 2 * c, c, s.accent, 0.6);
  } else if (kind == "bridgeRoof") {
    cairo_arc(cr, size * 0.62, size / 2, c * 1.6, -M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    Set(cr, {0.55, 0.8, 0.95}, 0.85);
    cairo_fill(cr);
  } else if (kind == "thrusterRoof") {
    Rect(cr, 0, c * 2, c * 1.5, c * 4, s.wall);
  } else if (kind == "turretRoof" || kind == "sensorRoof") {
    cairo_arc(cr, size / 2, size / 2, c * 2, 0, 2 * M_PI);
    Set(cr, s.wall);
    cairo_fill_preserve(cr);
    Set(cr, s.accent);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (kind == "sensorRoof") {
      cairo_arc(cr, size / 2, size / 2, c, 0, 2 * M_PI);
      Set(cr, s.accent, 0.7);
      cairo_fill(cr);
    }
  }
}

// The turret's gun points fore (right); the thruster's flame points aft (left). Both turn about the
// module's centre.
void Mount(cairo_t* cr, const Style& s, double size, bool turret) {
  const double c = size / 8;
  if (turret) {
    Plate(cr, s, size / 2, size / 2 - c / 3, c * 3.2, c * 2 / 3, s.hull);
    cairo_arc(cr, size / 2, size / 2, c * 1.2, 0, 2 * M_PI);
    Set(cr, s.hull);
    cairo_fill_preserve(cr);
    Set(cr, s.accent);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return;
  }
  cairo_move_to(cr, size / 2 - c, size / 2 - c);
  cairo_line_to(cr, c / 2, size / 2);
  cairo_line_to(cr, size / 2 - c, size / 2 + c);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(size / 2 - c, 0, c / 2, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.6, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 1, s.accent.r, s.accent.g, s.accent.b, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Sentry(cairo_t* cr, const Style& s, double size, const std::string& kind) {
  if (kind == "sentryBase") {
    Plate(cr, s, size * 0.15, size * 0.15, size * 0.7, size * 0.7, s.wall);
    return;
  }
  double glow = kind == "sentryOff" ? 0.15 : 0.95;
  Rect(cr, size / 2, size / 2 - size / 12, size * 0.45, size / 6, s.hull);
  cairo_arc(cr, size / 2, size / 2, size * 0.28, 0, 2 * M_PI);
  Set(cr, s.hull);
  cairo_fill(cr);
  cairo_arc(cr, size / 2, size / 2, size * 0.1, 0, 2 * M_PI);
  Set(cr, s.accent, glow);
  cairo_fill(cr);
}

void Lift(cairo_t* cr, const Style& s, double size, bool residential) {
  cairo_arc(cr, size / 2, size / 2, size * 0.42, 0, 2 * M_PI);
  Set(cr, s.wall);
  cairo_fill_preserve(cr);
  Set(cr, s.accent, 0.9);
  cairo_set_line_width(cr, size / 40);
  cairo_stroke(cr);
  Set(cr, s.accent, 0.8);
  double d = residential ? -1 : 1;  // the arrow: up to the residences, down to the dock
  cairo_move_to(cr, size / 2, size / 2 - d * size * 0.22);
  cairo_line_to(cr, size / 2 + size * 0.16, size / 2 + d * size * 0.05);
  cairo_line_to(cr, size / 2 - size * 0.16, size / 2 + d * size * 0.05);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Solid cells of furniture or walls, drawn at `cell` pixels per cell.
void SolidCells(cairo_t* cr, const Style& s, const std::vector<CellRect>& solid, double cell, bool furniture) {
  for (const CellRect& r : solid) {
    if (furniture)
      Plate(cr, s, r.x * cell + cell * 0.08, r.y * cell + cell * 0.08, r.w * cell - cell * 0.16,
            r.h * cell - cell * 0.16, s.hull);
    else
      Rect(cr, r.x * cell, r.y * cell, r.w * cell, r.h * cell, s.wall);
  }
}

void Terminal(cairo_t* cr, const Style& s, double size) {
  Console(cr, s, size * 0.1, size * 0.2, size * 0.8, size * 0.6, 0.9);
}

// --- The file table ------------------------------------------------------------------------------

FactionArtFile Centred(const std::string& name, int w, int h, const std::string& recipe, uint32_t exits = 0) {
  FactionArtFile f;
  f.name = name;
  f.width = w;
  f.height = h;
  f.recipe = recipe;
  f.exits = exits;
  return f;
}

FactionArtFile At(const std::string& name, int w, int h, int ox, int oy, const std::string& recipe) {
  FactionArtFile f = Centred(name, w, h, recipe);
  f.centred = false;
  f.originX = ox;
  f.originY = oy;
  return f;
}

// The station building's one module is 26 cells a side. Its mask replaces the walls: a ring of
// hull with an opening in the middle of each side, four counters and four pillars, and a free
// cross through the middle joining the openings. The aft pillars stand aft of the seats, where
// the characters of every founding layout sit (aft cells 6 to 9).
std::vector<CellRect> StationSolid() {
  std::vector<CellRect> r = {
      {0, 0, 12, 1}, {14, 0, 12, 1}, {0, 25, 12, 1}, {14, 25, 12, 1},  // the ring
      {0, 1, 1, 11}, {0, 14, 1, 11}, {25, 1, 1, 11}, {25, 14, 1, 11},
      {3, 3, 7, 3},  {16, 3, 7, 3},  {3, 20, 7, 3},  {16, 20, 7, 3},  // counters
      {3, 8, 2, 2},  {19, 8, 2, 2},  {3, 16, 2, 2},  {19, 16, 2, 2},  // pillars
  };
  return r;
}

struct Deco {
  const char* name;
  bool mask;
  std::vector<CellRect> solid;  // furniture, in the module's 8 by 8 cells, clear of the middle cross
};

// Decoration files: the type code is letters 5 to 7 of the name, the last character how many a
// ship may hold (a digit) or any number (a letter). The furniture keeps out of cells 3 and 4 of
// both axes, so whichever way a decoration is turned, every doorway of the room still leads to
// the middle.
const std::vector<Deco>& Decos() {
  static const std::vector<Deco> decos = {
      {"DecoLivingBunks", true, {{1, 1, 2, 1}, {5, 1, 2, 1}, {1, 6, 2, 1}, {5, 6, 2, 1}}},
      {"DecoLivingBunks2", true, {{1, 1, 1, 2}, {6, 1, 1, 2}, {1, 5, 1, 2}, {6, 5, 1, 2}}},
      {"DecoLivingMess", true, {{1, 1, 2, 2}, {5, 5, 2, 2}}},
      {"DecoMedical", true, {{1, 1, 1, 2}, {6, 1, 1, 2}, {1, 5, 1, 2}}},
      {"DecoMedScanner1", true, {{5, 1, 2, 2}}},
      {"DecoSecurityLockers3", true, {{1, 1, 2, 1}, {5, 1, 2, 1}, {1, 6, 2, 1}}},
      {"DecoBrigCells", true, {{1, 1, 2, 2}, {5, 1, 2, 2}, {1, 5, 2, 2}, {5, 5, 2, 2}}},
      {"DecoBigCargo", true, {{1, 1, 2, 2}, {5, 1, 2, 2}, {1, 5, 2, 2}, {5, 5, 2, 2}}},
      {"DecoOtherSorting", true, {{1, 1, 1, 1}, {2, 5, 1, 2}, {5, 1, 2, 1}, {6, 6, 1, 1}}},
      {"DecoOtherFan", false, {}},
  };
  return decos;
}

std::vector<FactionArtFile> BuildFiles() {
  std::vector<FactionArtFile> f;
  const int module = 8 * kCell;    // 256
  const int station = 26 * kCell;  // 832
  const int half = 2;              // art drawn at half scale is twice the size
  f.push_back(Centred("StationInterior", station * half, station * half, "station"));
  FactionArtFile mask = Centred("StationInterior_c", 26 * kMaskCellPixels, 26 * kMaskCellPixels, "mask", kExitAll);
  mask.cells = 26;
  mask.solid = StationSolid();
  f.push_back(mask);
  f.push_back(Centred("StationDockLift", module, module, "dockLift"));
  f.push_back(Centred("StationResidentialLift", module, module, "residentialLift"));
  static const std::pair<const char*, const char*> kRoofs[] = {
      {"ModuleRoofA", "roofA"},       {"ModuleRoofB", "roofB"},     {"ThrusterRoof", "thrusterRoof"},
      {"ThrusterSprite", "thruster"}, {"TurretRoof", "turretRoof"}, {"TurretSprite", "turret"},
      {"SensorRoof", "sensorRoof"},   {"BridgeRoof", "bridgeRoof"}};
  for (const auto& [name, recipe] : kRoofs) f.push_back(Centred(name, module, module, recipe));
  f.push_back(Centred("CorridorSprite2", module, module, "corridor", kExitFore | kExitAft));
  f.push_back(Centred("CorridorSprite2Corner", module, module, "corridor", kExitFore | kExitStarboard));
  f.push_back(Centred("CorridorSprite3", module, module, "corridor", kExitPort | kExitAft | kExitStarboard));
  f.push_back(Centred("CorridorSprite4", module, module, "corridor", kExitAll));
  f.push_back(Centred("RoomSprite1", module, module, "room", kExitFore));
  f.push_back(Centred("RoomSprite2", module, module, "room", kExitFore | kExitAft));
  f.push_back(Centred("RoomSprite2Corner", module, module, "room", kExitFore | kExitStarboard));
  f.push_back(Centred("RoomSprite3", module, module, "room", kExitPort | kExitAft | kExitStarboard));
  f.push_back(Centred("RoomSprite4", module, module, "room", kExitAll));
  f.push_back(Centred("BigRoomSprite1", module, module, "bigRoom", kExitFore));
  f.push_back(Centred("BigRoomSprite2", module, module, "bigRoom", kExitFore | kExitAft));
  f.push_back(Centred("BigRoomSprite2Corner", module, module, "bigRoom", kExitFore | kExitStarboard));
  f.push_back(Centred("BigRoomSprite3", module, module, "bigRoom", kExitPort | kExitAft | kExitStarboard));
  f.push_back(Centred("BigRoomSprite4", module, module, "bigRoom", kExitAll));
  // The doorway's wall cell is the outer half of the sprite, which starts 64 px fore of the centre.
  f.push_back(At("DoorwaySprite", 2 * kCell, 4 * kCell, -64, 64, "doorway"));
  // The door is drawn at half scale: one cell thick and two wide on board.
  FactionArtFile door = Centred("DoorSprite", 2 * kCell, 4 * kCell, "door");
  door.frames = 18;
  f.push_back(door);
  f.push_back(Centred("BridgeRoom", module * half, module * half, "bridge"));
  f.push_back(Centred("ThrusterRoom", module * half, module * half, "thruster"));
  f.push_back(Centred("TurretRoom", module * half, module * half, "turret"));
  f.push_back(Centred("SensorRoom", module * half, module * half, "sensor"));
  f.push_back(Centred("SensorRoomOff", module * half, module * half, "sensorOff"));
  f.push_back(At("WindowSprite", module * half, module * half, 256, 256, "window"));
  f.push_back(At("WindowSpriteBroken", module * half, module * half, 256, 256, "windowBroken"));
  f.push_back(Centred("LootRoom", module * half, module * half, "loot"));
  f.push_back(Centred("TerminalSprite", 2 * kCell, 2 * kCell, "terminal"));
  // The airlock reaches two cells out from the module's edge.
  f.push_back(At("Airlock", 2 * kCell, module, -128, 128, "airlock"));
  f.push_back(At("AirlockRoof", 2 * kCell, module, -128, 128, "airlockRoof"));
  // Fringes are a cell thick, laid along the outside of a side (or beyond a corner).
  f.push_back(At("FringeStraight", kCell, module, -128, 128, "fringe"));
  f.push_back(At("FringeCorner", kCell, kCell, -128, -128, "corner"));
  f.push_back(Centred("FringeInnerCornerLeft", kCell, kCell, "innerCorner"));
  f.push_back(Centred("FringeInnerCornerRight", kCell, kCell, "innerCorner"));
  f.push_back(At("FringeStraightInterior", kCell, module, -128, 128, "fringeInterior"));
  f.push_back(At("FringeCornerInterior", kCell, kCell, -128, -128, "cornerInterior"));
  f.push_back(Centred("FringeInnerCornerLeftInterior", kCell, kCell, "innerCornerInterior"));
  f.push_back(Centred("FringeInnerCornerRightInterior", kCell, kCell, "innerCornerInterior"));
  f.push_back(At("FringeWindow", kCell, module, -128, 128, "fringeWindow"));
  f.push_back(At("FringeDestroyed", kCell, module, -128, 128, "fringeDestroyed"));
  f.push_back(At("FringeInteriorDestroyed", kCell, module, -128, 128, "fringeInteriorDestroyed"));
  f.push_back(At("FringeInteriorDestroyedBigRoom", kCell, module, -128, 128, "fringeInteriorDestroyedBigRoom"));
  f.push_back(At("FringeInteriorDestroyedDoorway", kCell, module, -128, 128, "fringeInteriorDestroyedDoorway"));
  f.push_back(Centred("ClusterPoint", module * half, module * half, "cluster"));
  f.push_back(Centred("Sentry", 2 * kCell, 2 * kCell, "sentry"));
  f.push_back(Centred("SentryOff", 2 * kCell, 2 * kCell, "sentryOff"));
  f.push_back(Centred("SentryBase", 2 * kCell, 2 * kCell, "sentryBase"));
  for (const Deco& d : Decos()) {
    FactionArtFile art = Centred(d.name, module * half, module * half, "deco");
    art.cells = 8;
    art.solid = d.solid;
    f.push_back(art);
    if (d.mask) {
      FactionArtFile m =
          Centred(std::string(d.name) + "_c", 8 * kMaskCellPixels, 8 * kMaskCellPixels, "mask", kExitAll);
      m.cells = 8;
      m.solid = d.solid;
      f.push_back(m);
    }
  }
  return f;
}

void DrawOne(cairo_t* cr, const Style& s, const FactionArtFile& f, int frame) {
  const double w = f.width, h = f.height;
  const std::string& r = f.recipe;
  if (r == "room" || r == "bigRoom") {
    RoomFloor(cr, s, w, f.exits, r == "bigRoom");
  } else if (r == "corridor") {
    CorridorFloor(cr, s, w, f.exits);
  } else if (r == "doorway") {
    Doorway(cr, s, w, h);
  } else if (r == "door") {
    DoorFrame(cr, s, w, h, frame, f.frames);
  } else if (r == "airlock" || r == "airlockRoof") {
    AirlockPiece(cr, s, w, h, r == "airlockRoof");
  } else if (r.rfind("fringe", 0) == 0) {
    bool interior = r.find("Interior") != std::string::npos;
    std::string kind = r == "fringeWindow"                        ? "window"
                       : r == "fringeInteriorDestroyedBigRoom"    ? "destroyedBigRoom"
                       : r == "fringeInteriorDestroyedDoorway"    ? "destroyedDoorway"
                       : r.find("Destroyed") != std::string::npos ? "destroyed"
                                                                  : "straight";
    Fringe(cr, s, w, h, interior, kind);
  } else if (r == "corner" || r == "cornerInterior") {
    CornerPiece(cr, s, w, h, r == "cornerInterior", false);
  } else if (r == "innerCorner" || r == "innerCornerInterior") {
    CornerPiece(cr, s, w, h, r == "innerCornerInterior", true);
  } else if (r == "window" || r == "windowBroken") {
    Window(cr, s, w, r == "windowBroken");
  } else if (r == "turret" || r == "thruster") {
    Mount(cr, s, w, r == "turret");
  } else if (r.find("Roof") != std::string::npos || r == "roofA" || r == "roofB") {
    Roof(cr, s, w, r);
  } else if (r == "sentry" || r == "sentryOff" || r == "sentryBase") {
    Sentry(cr, s, w, r);
  } else if (r == "dockLift" || r == "residentialLift") {
    Lift(cr, s, w, r == "residentialLift");
  } else if (r == "terminal") {
    Terminal(cr, s, w);
  } else if (r == "station") {
    const double cell = w / 26;
    FloorTiles(cr, s, 0, 0, w, h, cell);
    SolidCells(cr, s, StationSolid(), cell, false);
  } else if (r == "deco") {
    const double cell = w / 8;
    if (f.solid.empty()) {
      // A floor fan: something to see that nobody bumps into.
      for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_arc(cr, w / 2, h / 2, cell * 0.9, a, a + M_PI / 4);
        cairo_close_path(cr);
      }
      Set(cr, s.accent, 0.8);
      cairo_fill(cr);
    } else {
      SolidCells(cr, s, f.solid, cell, true);
    }
  } else if (r == "mask") {
    // Solid where people cannot walk, clear elsewhere; whole cells, no soft edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const CellRect& c : f.solid)
      Rect(cr, c.x * kMaskCellPixels, c.y * kMaskCellPixels, c.w * kMaskCellPixels, c.h * kMaskCellPixels, {0, 0, 0});
  } else {
    RoomThing(cr, s, w, r);
  }
}

// One row of a Cairo surface as straight-alpha RGBA: Cairo keeps premultiplied colour, images and
// PNG files keep straight alpha.
void StraightRow(const uint8_t* data, int stride, int width, int y, uint8_t* out) {
  const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
  for (int x = 0; x < width; ++x) {
    uint32_t p = row[x];
    uint32_t a = p >> 24;
    uint8_t* o = out + size_t(x) * 4;
    if (a == 255 || a == 0) {
      o[0] = a ? (p >> 16) & 255 : 0;
      o[1] = a ? (p >> 8) & 255 : 0;
      o[2] = a ? p & 255 : 0;
    } else {
      o[0] = static_cast<uint8_t>(std::min(255u, (((p >> 16) & 255) * 255 + a / 2) / a));
      o[1] = static_cast<uint8_t>(std::min(255u, (((p >> 8) & 255) * 255 + a / 2) / a));
      o[2] = static_cast<uint8_t>(std::min(255u, ((p & 255) * 255 + a / 2) / a));
    }
    o[3] = static_cast<uint8_t>(a);
  }
}

Image ToImage(cairo_surface_t* surface) {
  Image out;
  out.width = cairo_image_surface_get_width(surface);
  out.height = cairo_image_surface_get_height(surface);
  out.rgba.resize(size_t(out.width) * out.height * 4);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < out.height; ++y) StraightRow(data, stride, out.width, y, &out.rgba[size_t(y) * out.width * 4]);
  return out;
}

bool WriteBytes(const std::string& path, const std::string& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace faction_art_local

const std::vector<std::string>& FactionFolderNames() {
  static const std::vector<std::string> names = {"Glitchers", "Foundry", "Offworld Security", "Sovereign"};
  return names;
}

const std::vector<FactionArtFile>& FactionArtFiles() {
  static const std::vector<FactionArtFile> files = faction_art_local::BuildFiles();
  return files;
}

namespace faction_art_local {

// The strip of a file on a Cairo surface, frames side by side; the caller destroys it.
cairo_surface_t* DrawSurface(int faction, const FactionArtFile& file) {
  const Style& s = kStyles[std::clamp(faction, 0, 3)];
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, file.width * file.frames, file.height);
  cairo_t* cr = cairo_create(surface);
  for (int frame = 0; frame < file.frames; ++frame) {
    cairo_save(cr);
    cairo_rectangle(cr, frame * file.width, 0, file.width, file.height);
    cairo_clip(cr);
    cairo_translate(cr, frame * file.width, 0);
    DrawOne(cr, s, file, frame);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// The PNG of a drawn surface, straight alpha as PNG files keep it. Compressed for speed rather
// than size: these files are written on every build, and the art is mostly flat colour, which
// packs well at any level.
bool EncodeSurface(cairo_surface_t* surface, std::string* out) {
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint8_t> row(size_t(width) * 4);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendPng, NoFlush);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    StraightRow(data, stride, width, y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace faction_art_local

Image DrawFactionArt(int faction, const FactionArtFile& file) {
  cairo_surface_t* surface = faction_art_local::DrawSurface(faction, file);
  Image out = faction_art_local::ToImage(surface);
  cairo_surface_destroy(surface);
  return out;
}

bool WriteFactionArt(const std::string& programFolder, std::string* error) {
  using namespace faction_art_local;
  const std::vector<std::string>& folders = FactionFolderNames();
  for (size_t i = 0; i < folders.size(); ++i) {
    const std::string folder = programFolder + "/" + folders[i];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      *error = "cannot make " + folder;
      return false;
    }
    for (const FactionArtFile& f : FactionArtFiles()) {
      cairo_surface_t* surface = DrawSurface(static_cast<int>(i), f);
      std::string png;
      bool encoded = EncodeSurface(surface, &png);
      cairo_surface_destroy(surface);
      if (!encoded) {
        *error = "cannot encode " + folder + "/" + f.name + ".png";
        return false;
      }
      if (!WriteBytes(folder + "/" + f.name + ".png", png, error)) return false;
    }
  }
  return WriteBytes(programFolder + "/Galaxy Colours.txt", GalaxyColoursText(), error) &&
         WriteBytes(programFolder + "/Forenames.txt", NameListText(true), error) &&
         WriteBytes(programFolder + "/Surnames.txt", NameListText(false), error);
}

std::string NameListText(bool forenames) {
  static const char* const kForenames[] = {
      "Ada",   "Bram",  "Cora",  "Dane",  "Edda",  "Fenn",  "Greta", "Hale",  "Ilsa",  "Jory",  "Kira",  "Lorn",
      "Mira",  "Nils",  "Orla",  "Pell",  "Quinn", "Rhea",  "Soren", "Tamsin", "Ulla", "Vance", "Wren",  "Xavi",
      "Yara",  "Zeke",  "Anya",  "Brin",  "Cass",  "Devov", "Elke",  "Finch", "Gage",  "Hester", "Ivo",  "Juno",
      "Kael",  "Lise",  "Milo",  "Nadia",
  };
  static const char* const kSurnames[] = {
      "Rerodo",  "Ashdown",  "Brack",    "Calloway", "Drummond", "Everitt",  "Falkner",  "Gorse",    "Hallam",
      "Ingram",  "Jessup",   "Kettle",   "Larkin",   "Marlow",   "Northey",  "Orchard",  "Pilcher",  "Quarry",
      "Redfern", "Stroud",   "Tolland",  "Umber",    "Vantongeren", "Whitlow", "Yardley", "Zander",  "Abernethy",
      "Blunt",   "Corrigan", "Dunmore",  "Ewart",    "Fairweather", "Grist",  "Holloway", "Ivers",   "Jarrow",
      "Kestrel", "Lowe",     "Mercer",   "Nettle",   "Oakes",    "Prior",    "Rusk",     "Slade",    "Thorne",
      "Vickery", "Wolfe",    "Colder",   "Haven",    "Stallard",
  };
  std::string text;
  if (forenames)
    for (const char* name : kForenames) text += std::string(name) + "\r\n";
  else
    for (const char* name : kSurnames) text += std::string(name) + "\r\n";
  return text;
}

std::string GalaxyColoursText() {
  // Hue, saturation and value pairs that look well together: a nebula colour and its companion.
  static const int pairs[][6] = {
      {150, 200, 220, 200, 160, 210}, {20, 210, 230, 240, 170, 200}, {100, 180, 200, 130, 120, 230},
      {190, 150, 240, 5, 190, 220},   {60, 170, 220, 30, 200, 190},
  };
  std::string text;
  char line[64];
  for (const auto& p : pairs) {
    std::snprintf(line, sizeof line, "ColourA = %3d,%3d,%3d\r\n", p[0], p[1], p[2]);
    text += line;
    std::snprintf(line, sizeof line, "ColourB = %3d,%3d,%3d\r\n", p[3], p[4], p[5]);
    text += line;
    text += "Next\r\n";
  }
  return text;
}

}  // namespace packgame
