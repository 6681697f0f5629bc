#include "steer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "game/generated/builtins.h"
#include "graphics/layout_record.h"
#include "playthrough_live.h"
#include "support/frame_readback.h"

namespace playthrough {

namespace steering {

Vector ArriveThrust(Vector offset, Vector velocity, double brake, double top) {
  const double distance = std::hypot(offset.x, offset.y);
  if (distance <= 0) return {-velocity.x, -velocity.y};
  // The closing speed from which the pod can still stop at the point, with a margin for the
  // steps between looks.
  const double speed = std::min(top, 0.7 * std::sqrt(2 * brake * distance));
  return {offset.x / distance * speed - velocity.x, offset.y / distance * speed - velocity.y};
}

DockAim AimForDock(Vector pod, Vector ship, Vector dock, Vector outward) {
  const double clearance = std::hypot(ship.x - dock.x, ship.y - dock.y) + 600;
  const double along = (pod.x - dock.x) * outward.x + (pod.y - dock.y) * outward.y;
  const double across = std::fabs((pod.x - dock.x) * outward.y - (pod.y - dock.y) * outward.x);
  if (along > 150 && across < std::max(120.0, along * 0.35)) return {dock, true};  // straight in
  if (along > -clearance * 0.2 || std::hypot(pod.x - ship.x, pod.y - ship.y) > clearance * 3)
    return {{dock.x + outward.x * 1200, dock.y + outward.y * 1200}, false};  // out in front of it
  // Behind the ship: round the side that faces the pod, to a point level with the dock. A point
  // beside the ship's origin would lie behind the dock wherever the airlock stands forward of the
  // origin, and the pod, still behind there, would hold still on it.
  const Vector side{outward.y, -outward.x};
  const double sign = (pod.x - dock.x) * side.x + (pod.y - dock.y) * side.y >= 0 ? 1 : -1;
  return {{dock.x + side.x * sign * (clearance + 1500), dock.y + side.y * sign * (clearance + 1500)}, false};
}

Vector GuiToWindow(Vector gui, double guiWidth, double guiHeight, int windowWidth, int windowHeight, double margin) {
  const double x = guiWidth > 0 ? gui.x * windowWidth / guiWidth : gui.x;
  const double y = guiHeight > 0 ? gui.y * windowHeight / guiHeight : gui.y;
  return {std::clamp(std::round(x), margin, windowWidth - 1 - margin), std::clamp(std::round(y), margin, windowHeight - 1 - margin)};
}

Sight LookForAirlock(const std::vector<uint32_t>& pixels, int width, int height, Vector near,
                     const std::vector<Vector>& readouts) {
  Sight sight;
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return sight;
  auto channels = [&](int x, int y, int* r, int* g, int* b) {
    const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    *r = static_cast<int>(p >> 16 & 255), *g = static_cast<int>(p >> 8 & 255), *b = static_cast<int>(p & 255);
  };
  auto isBlack = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    int r, g, b;
    channels(x, y, &r, &g, &b);
    return r < 16 && g < 16 && b < 16;
  };
  auto isGreen = [&](int x, int y) {
    int r, g, b;
    channels(x, y, &r, &g, &b);
    return g >= 90 && g >= r + 50 && g >= b + 50;
  };
  // The tracking arrow is drawn translucent: over the light blue of the galaxy's map it shows teal.
  auto isArrowGreen = [&](int x, int y) {
    int r, g, b;
    channels(x, y, &r, &g, &b);
    return g >= 150 && g >= r + 80 && g >= b + 20;
  };
  // A text's letters stand on a black box; the marker has none beside it.
  auto onBox = [&](int x, int y) {
    for (int d = 1; d <= 3; ++d)
      if (isBlack(x - d, y) || isBlack(x + d, y) || isBlack(x, y - d) || isBlack(x, y + d)) return true;
    return false;
  };
  // Space is what fills the window's edge.
  std::vector<std::pair<uint32_t, int>> tally;
  auto count = [&](int x, int y) {
    const uint32_t key = pixels[static_cast<size_t>(y) * width + x] >> 4 & 0x0F0F0F;
    for (auto& t : tally)
      if (t.first == key) return void(++t.second);
    tally.push_back({key, 1});
  };
  for (int x = 0; x < width; x += 4) count(x, 0), count(x, height - 1);
  for (int y = 0; y < height; y += 4) count(0, y), count(width - 1, y);
  uint32_t space = 0;
  int most = 0;
  for (const auto& t : tally)
    if (t.second > most) most = t.second, space = t.first;
  const int sr = static_cast<int>(space >> 16 & 15) * 16 + 8, sg = static_cast<int>(space >> 8 & 15) * 16 + 8,
            sb = static_cast<int>(space & 15) * 16 + 8;
  auto isDrawn = [&](int x, int y) {
    int r, g, b;
    channels(x, y, &r, &g, &b);
    return std::abs(r - sr) + std::abs(g - sg) + std::abs(b - sb) > 60 && !(r < 16 && g < 16 && b < 16);
  };
  // Cells of 8 by 8 pixels: how many green and how many drawn pixels each holds.
  constexpr int kCell = 8;
  const int cw = (width + kCell - 1) / kCell, ch = (height + kCell - 1) / kCell;
  std::vector<int> green(static_cast<size_t>(cw) * ch, 0), drawn(green.size(), 0);
  std::vector<double> gx(green.size(), 0), gy(green.size(), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t c = static_cast<size_t>(y / kCell) * cw + x / kCell;
      if (isGreen(x, y) || isArrowGreen(x, y)) {
        if (onBox(x, y)) continue;
        ++green[c], gx[c] += x, gy[c] += y;
      } else if (isDrawn(x, y)) {
        ++drawn[c];
      }
    }
  // The green cells in touching groups; the group nearest `near` is the marker.
  std::vector<int> group(green.size(), -1);
  double best = -1, pointerSize = 0, pointerOff = 0, ringBest = -1;
  int ring = -1;  // the ring nearest `near`
  int chosen = -1;
  std::vector<Vector> middles;
  for (size_t start = 0; start < green.size(); ++start) {
    if (!green[start] || group[start] >= 0) continue;
    const int id = static_cast<int>(middles.size());
    std::vector<size_t> stack{start};
    group[start] = id;
    double n = 0, sx = 0, sy = 0;
    int cellLeft = cw, cellTop = ch, cellRight = -1, cellBottom = -1;
    while (!stack.empty()) {
      const size_t c = stack.back();
      stack.pop_back();
      n += green[c], sx += gx[c], sy += gy[c];
      const int cx = static_cast<int>(c % cw), cy = static_cast<int>(c / cw);
      cellLeft = std::min(cellLeft, cx), cellRight = std::max(cellRight, cx);
      cellTop = std::min(cellTop, cy), cellBottom = std::max(cellBottom, cy);
      for (int ny = cy - 1; ny <= cy + 1; ++ny)
        for (int nx = cx - 1; nx <= cx + 1; ++nx) {
          if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
          const size_t o = static_cast<size_t>(ny) * cw + nx;
          if (green[o] && group[o] < 0) group[o] = id, stack.push_back(o);
        }
    }
    middles.push_back({sx / n, sy / n});
    if (n < 6) continue;
    // The airlock's entrance marker is a green ring (with its chevrons inside): the green of the
    // group runs all round a circle. A ring is the marker whether or not a label stands under it;
    // a mission's labels (the objective's "Steal") mark no airlock.
    {
      auto ringGreen = [&](int x, int y) { return (isGreen(x, y) || isArrowGreen(x, y)) && !onBox(x, y); };
      int left = width, top = height, right = -1, bottom = -1;
      for (int cy = cellTop; cy <= cellBottom; ++cy)
        for (int cx = cellLeft; cx <= cellRight; ++cx) {
          if (group[static_cast<size_t>(cy) * cw + cx] != id) continue;
          for (int y = cy * kCell; y < std::min(height, (cy + 1) * kCell); ++y)
            for (int x = cx * kCell; x < std::min(width, (cx + 1) * kCell); ++x)
              if (ringGreen(x, y))
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
      const double w = right - left + 1, h = bottom - top + 1;
      if (w >= kRingSmallest && h >= kRingSmallest && w <= kRingLargest && h <= kRingLargest && w < 1.4 * h && h < 1.4 * w) {
        const double bx = (left + right) / 2.0, by = (top + bottom) / 2.0, radius = (w + h) / 4;
        constexpr int kRays = 24;
        auto greenAt = [&](double a, double along) {
          const int x = static_cast<int>(std::lround(bx + std::cos(a) * along)), y = static_cast<int>(std::lround(by + std::sin(a) * along));
          return x >= 0 && y >= 0 && x < width && y < height && ringGreen(x, y);
        };
        // Green all round the outline (a label's box may hide a little of it), and little of it
        // halfway in: a filled green (a station's ring seen whole, a lamp) is no ring.
        int hits = 0, inside = 0;
        for (int ray = 0; ray < kRays; ++ray) {
          const double a = ray * 2 * 3.14159265358979323846 / kRays;
          bool hit = false;
          for (double along = radius * 0.75; along <= radius + 1 && !hit; along += 1) hit = greenAt(a, along);
          hits += hit;
          inside += greenAt(a, radius * 0.45);
        }
        if (hits >= kRays * 3 / 4 && inside <= kRays / 2) {
          middles[static_cast<size_t>(id)] = {bx, by};
          const double d = std::hypot(bx - near.x, by - near.y);
          if (ring < 0 || d < ringBest) ringBest = d, ring = id;
          continue;
        }
      }
    }
    // The airlock's marker carries its label just below it: green letters on a black box.
    int letters = 0;
    const int lx = static_cast<int>(sx / n), ly = static_cast<int>(sy / n);
    for (int y = std::max(0, ly); y < std::min(height, ly + 50); ++y)
      for (int x = std::max(0, lx - 60); x < std::min(width, lx + 61); ++x) letters += isGreen(x, y) && onBox(x, y);
    if (letters < 10) {
      // Unlabelled green on the circle round the middle that the tracking arrows stand on: the
      // arrow that points at the ship while it is off the window. Of several there, the one its
      // distance figure stands beside (a station's rocks ringed in green lie on the circle too),
      // or without figures the thinnest (a station's green ring there is thicker).
      const double rim = std::abs(std::hypot(sx / n - width / 2.0, sy / n - height / 2.0) - RimRadius(height));
      if (rim < kRimBand * height) {
        double off = 1e9;
        for (const Vector& r : readouts) off = std::min(off, std::hypot(r.x - sx / n, r.y - sy / n));
        const bool better = readouts.empty() ? n < pointerSize : off < pointerOff;
        if (readouts.empty() || off < kReadoutReach)
          if (!sight.pointer || better) pointerSize = n, pointerOff = off, sight.pointer = true, sight.pointerAt = {sx / n, sy / n};
      }
      continue;
    }
    const double d = std::hypot(sx / n - near.x, sy / n - near.y);
    if (chosen < 0 || d < best) best = d, chosen = id;
  }
  if (ring >= 0) chosen = ring;
  if (chosen < 0) return sight;
  sight.marker = true;
  sight.markerAt = middles[static_cast<size_t>(chosen)];
  const Vector m = sight.markerAt;
  // The hull beside the marker: the drawn pixels within 40 of it, whose middle lies behind it.
  double hx = 0, hy = 0, hn = 0;
  for (int y = std::max(0, static_cast<int>(m.y) - 40); y < std::min(height, static_cast<int>(m.y) + 41); ++y)
    for (int x = std::max(0, static_cast<int>(m.x) - 40); x < std::min(width, static_cast<int>(m.x) + 41); ++x)
      if ((x - m.x) * (x - m.x) + (y - m.y) * (y - m.y) <= 1600 && !isGreen(x, y) && isDrawn(x, y)) hx += x, hy += y, ++hn;
  if (hn < 20) return sight;
  const double length = std::hypot(m.x - hx / hn, m.y - hy / hn);
  if (length < 1) return sight;
  sight.hull = true;
  sight.outward = {(m.x - hx / hn) / length, (m.y - hy / hn) / length};
  // The ship: the run of well drawn cells that reaches the marker's.
  std::vector<char> seen(drawn.size(), 0);
  std::vector<size_t> stack;
  const int mx = static_cast<int>(m.x) / kCell, my = static_cast<int>(m.y) / kCell;
  for (int ny = my - 2; ny <= my + 2; ++ny)
    for (int nx = mx - 2; nx <= mx + 2; ++nx) {
      if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
      const size_t o = static_cast<size_t>(ny) * cw + nx;
      if (drawn[o] >= 24 && !seen[o]) seen[o] = 1, stack.push_back(o);
    }
  double sx = 0, sy = 0, sn = 0;
  while (!stack.empty()) {
    const size_t c = stack.back();
    stack.pop_back();
    const int cx = static_cast<int>(c % cw), cy = static_cast<int>(c / cw);
    sx += (cx + 0.5) * kCell * drawn[c], sy += (cy + 0.5) * kCell * drawn[c], sn += drawn[c];
    for (int ny = cy - 1; ny <= cy + 1; ++ny)
      for (int nx = cx - 1; nx <= cx + 1; ++nx) {
        if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
        const size_t o = static_cast<size_t>(ny) * cw + nx;
        if (drawn[o] >= 24 && !seen[o]) seen[o] = 1, stack.push_back(o);
      }
  }
  sight.shipAt = sn > 0 ? Vector{sx / sn, sy / sn} : Vector{hx / hn, hy / hn};
  return sight;
}

double RoughHand::Uniform() {
  // splitmix64: the same draws on every machine, apart from the game's own source.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

Vector RoughHand::Aim(Vector meant, int width, int height) {
  const double angle = Uniform() * 2 * 3.14159265358979323846;
  double dx = std::cos(angle) * kPersonAimError, dy = std::sin(angle) * kPersonAimError;
  if (meant.x + dx < 0 || meant.x + dx > width - 1) dx = -dx;
  if (meant.y + dy < 0 || meant.y + dy > height - 1) dy = -dy;
  return {std::clamp(std::round(meant.x + dx), 0.0, width - 1.0), std::clamp(std::round(meant.y + dy), 0.0, height - 1.0)};
}

std::string PersonLimitsBroken(const std::string& script, PersonLimits limits) {
  std::istringstream in(script);
  std::string line;
  long at = 0, lastLook = -1;
  int number = 0;
  std::vector<std::pair<std::string, long>> down;  // keys held, with the step each went down
  bool aimed = false;                               // a look said where the next move was meant
  double meantX = 0, meantY = 0;
  auto broken = [&](const std::string& why) { return "line " + std::to_string(number) + ": " + why; };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string command, argument;
    words >> command >> argument;
    if (command.empty()) continue;
    if (command[0] == '#') {
      if (line.rfind("# look", 0) != 0) continue;
      if (lastLook >= 0 && at - lastLook < limits.lookSteps)
        return broken("a look " + std::to_string(at - lastLook) + " steps after the last");
      lastLook = at;
      const size_t meant = line.find("; meant ");
      aimed = meant != std::string::npos && std::sscanf(line.c_str() + meant, "; meant %lf %lf", &meantX, &meantY) == 2;
      continue;
    }
    // What a look showed is acted on only a reaction's time after it.
    if (command != "wait" && lastLook >= 0 && at - lastLook < limits.reactionSteps)
      return broken(command + " " + std::to_string(at - lastLook) + " steps after a look");
    if (command == "move" && aimed) {
      double x = 0, y = 0;
      std::sscanf(line.c_str(), "move %lf %lf", &x, &y);
      const double off = std::hypot(x - meantX, y - meantY);
      // Both points are whole pixels: the error within the rounding of each.
      if (std::fabs(off - kPersonAimError) > 1)
        return broken("the cursor lands " + std::to_string(static_cast<int>(std::lround(off))) + " pixels from where it was meant");
      aimed = false;
    }
    if (command == "down") {
      down.push_back({argument, at});
    } else if (command == "up") {
      for (auto k = down.begin(); k != down.end(); ++k)
        if (k->first == argument) {
          if (at - k->second < kPersonHoldSteps) return broken(argument + " held " + std::to_string(at - k->second) + " steps");
          down.erase(k);
          break;
        }
    } else if (command == "tap" || command == "click") {
      return broken(command + " holds for one step");
    }
    if (command == "wait") at += std::stol(argument);
    else at += 1;
  }
  return "";
}

}  // namespace steering

namespace {

using steering::Vector;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Number(int64_t instance, const char* variable) {
  game::Value v;
  if (instance < 0 || !live::Read(instance, variable, &v) || !v.IsNumber()) return kNaN;
  return v.Real();
}

game::Value Variable(int64_t instance, const char* variable) {
  game::Value v;
  if (instance >= 0) live::Read(instance, variable, &v);
  return v;
}

// The instances of an object (and its children) in the instance list's order.
std::vector<int64_t> Instances(const char* object) {
  std::vector<int64_t> found;
  const int32_t index = live::Object(object);
  if (index < 0) return found;
  const int64_t n = game::instance_number(index).Int();
  for (int64_t i = 0; i < n; ++i) found.push_back(game::instance_find(index, game::Value(i)).Int());
  return found;
}

bool IsInstance(const game::Value& v) {
  return v.IsNumber() && v.Real() >= 100000 && game::instance_exists(v).Int() != 0;
}

int64_t First(const char* object) {
  const std::vector<int64_t> all = Instances(object);
  return all.empty() ? -1 : all.front();
}

int64_t Player() {
  game::Value p;
  if (live::ReadGlobal("Player", &p) && IsInstance(p)) return p.Int();
  return First("oPlayer");
}

int64_t Pod() { return First("oPlayerShip"); }

Vector Position(int64_t instance) { return {Number(instance, "x"), Number(instance, "y")}; }
Vector Velocity(int64_t instance) { return {Number(instance, "xSpeed"), Number(instance, "ySpeed")}; }
double Distance(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }
Vector Along(double length, double degrees) {
  // The game's angles turn anticlockwise on a screen whose y grows downward.
  return {length * std::cos(degrees * kPi / 180), -length * std::sin(degrees * kPi / 180)};
}

// Whether the pod is what the camera follows (the character at its controls, in space).
bool Flying() {
  const int64_t pod = Pod();
  if (pod < 0) return false;
  const game::Value followed = Variable(First("oCamera"), "Object");
  return followed.IsNumber() && (followed.Int() == pod || followed.Int() == live::Object("oPlayerShip"));
}

// Where a world point shows on the GUI layer, through view 0.
struct View {
  double x = 0, y = 0, w = 1, h = 1, portW = 1, portH = 1, angle = 0;
};

View CurrentView() {
  const int64_t camera = First("oCamera");
  View v;
  v.x = Number(camera, "view_xview"), v.y = Number(camera, "view_yview");
  v.w = Number(camera, "view_wview"), v.h = Number(camera, "view_hview");
  v.portW = Number(camera, "view_wport"), v.portH = Number(camera, "view_hport");
  v.angle = Number(camera, "view_angle");
  return v;
}

Vector WorldToGui(const View& v, Vector p) {
  const double cx = v.x + v.w / 2, cy = v.y + v.h / 2;
  const double scale = v.portH / v.h;
  const double distance = std::hypot(p.x - cx, p.y - cy) * scale;
  const double direction = std::atan2(-(p.y - cy), p.x - cx) * 180 / kPi + v.angle;
  const Vector d = Along(distance, direction);
  return {v.portW / 2 + d.x, v.portH / 2 + d.y};
}

std::string Move(Vector window) {
  char text[48];
  std::snprintf(text, sizeof text, "move %d %d", static_cast<int>(window.x), static_cast<int>(window.y));
  return text;
}

// The instance a target names now, -1 when there is none.
int64_t Resolve(const Target& t) {
  if (t.kind == Target::Kind::kGlobal) {
    game::Value v;
    if (!live::ReadGlobal(t.global, &v) || !IsInstance(v)) return -1;
    if (t.field.empty()) return v.Int();
    game::Value held;
    if (!live::Read(v.Int(), t.field, &held) || !IsInstance(held)) return -1;
    return held.Int();
  }
  const int64_t from = Flying() ? Pod() : Player();
  const Vector at = from >= 0 ? Position(from) : Vector{};
  int64_t best = -1;
  double bestDistance = 0;
  for (int64_t instance : Instances(t.object.c_str())) {
    if (t.filtered) {
      game::Value v;
      if (!live::Read(instance, t.where.value.variable, &v) || !live::Holds(v, t.where)) continue;
    }
    const double d = Distance(at, Position(instance));
    if (best < 0 || d < bestDistance) best = instance, bestDistance = d;
  }
  return best;
}

std::string Where(long step) { return " (at step " + std::to_string(step) + ")"; }

}  // namespace

Steerer::Steerer(const Plan& plan, int windowWidth, int windowHeight)
    : plan_(plan), windowWidth_(windowWidth), windowHeight_(windowHeight) {}

void Steerer::FlushComments(std::vector<Written>* to) {
  for (const std::string& c : pending_) to->push_back({true, c});
  pending_.clear();
}

void Steerer::Hold(const std::string& key, bool down) {
  const bool held = std::count(held_.begin(), held_.end(), key) > 0;
  if (down == held) return;
  queue_.push_back((down ? "down " : "up ") + key);
  if (down) held_.push_back(key);
  else held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
}

bool Steerer::Next(long step, std::string* command, std::string* error) {
  command->clear();
  while (at_ < plan_.lines.size()) {
    if (!queue_.empty()) {
      *command = queue_.front();
      queue_.pop_front();
      script_.push_back({false, *command});
      return true;
    }
    if (beforeLine && goalStart_ < 0 && at_ != announced_) {
      announced_ = at_;
      beforeLine(at_);
      if (at_ >= plan_.lines.size()) break;
    }
    const PlanLine& l = plan_.lines[at_];
    auto refuse = [&](const std::string& why) {
      *error = plan_.name + "/plan.txt line " + std::to_string(l.line) + ": " + why;
      return false;
    };
    switch (l.kind) {
      case PlanKind::kBlank:
        pending_.push_back("");
        ++at_;
        continue;
      case PlanKind::kComment:
        pending_.push_back(l.comment);
        ++at_;
        continue;
      case PlanKind::kRepeat:
        FlushComments(&script_);
        script_.push_back({true, "# " + Trim(WithoutComment(l.text)) + (l.comment.empty() ? "" : "  " + l.comment.substr(1))});
        passes_ = 1;
        ++at_;
        continue;
      case PlanKind::kSetUp:
        FlushComments(&milestones_);
        milestones_.push_back({false, l.command + (l.comment.empty() ? "" : "  " + l.comment)});
        ++at_;
        continue;
      case PlanKind::kMilestone: {
        std::string value, why;
        if (step < 1) return refuse("a milestone needs a step played before it");
        // A layout that fails is written down and the plan goes on, so one run names the faults of
        // every screen it visits.
        const bool met = live::CheckNow(l.check, &value, &why);
        if (!met && l.check.kind != CheckKind::kLayout) return refuse(l.check.text + ": " + why + Where(step));
        FlushComments(&milestones_);
        reached_.push_back({step, l.check.text, met ? value : why, met});
        milestones_.push_back({false, "step " + std::to_string(step) + ": " + l.check.text + (l.comment.empty() ? "" : "  " + l.comment)});
        ++at_;
        continue;
      }
      case PlanKind::kCommand:
        FlushComments(&script_);
        *command = l.command;
        script_.push_back({false, l.command + (l.comment.empty() ? "" : "  " + l.comment)});
        ++at_;
        return true;
      case PlanKind::kGoal: {
        if (goalStart_ < 0) {
          FlushComments(&script_);
          script_.push_back({true, "# " + Trim(WithoutComment(l.text)) + (l.comment.empty() ? "" : "  " + l.comment.substr(1))});
          goalStart_ = step;
          goalPhase_ = 0;
          phaseStart_ = step;
          lastDistance_ = 0;
        }
        std::string failure;
        const bool met = Pursue(l, step, &failure);
        if (!failure.empty()) return refuse(Trim(WithoutComment(l.text)) + ": " + failure + Where(step));
        if (met && queue_.empty()) {
          goalStart_ = -1;
          ++at_;
          continue;
        }
        if (step - goalStart_ > l.goal.within && l.goal.kind == GoalKind::kAgainUnless) {
          const PlanLine& repeat = plan_.lines[l.loopStart];
          if (passes_ >= repeat.passes)
            return refuse(Trim(WithoutComment(l.text)) + ": still not after " + std::to_string(passes_) + " passes" + Where(step));
          ++passes_;
          script_.push_back({true, "# again, pass " + std::to_string(passes_) + " (plan.txt line " + std::to_string(repeat.line) + ")"});
          goalStart_ = -1;
          at_ = l.loopStart + 1;
          continue;
        }
        if (step - goalStart_ > l.goal.within)
          return refuse(Trim(WithoutComment(l.text)) + ": not done within " + std::to_string(l.goal.within) + " steps" + Where(step));
        if (queue_.empty()) queue_.push_back("wait 1");
        continue;
      }
    }
  }
  if (!queue_.empty()) {
    *command = queue_.front();
    queue_.pop_front();
    script_.push_back({false, *command});
  }
  return true;
}

bool Steerer::Pursue(const PlanLine& l, long step, std::string* failure) {
  const Goal& g = l.goal;
  switch (g.kind) {
    case GoalKind::kUntil:
    case GoalKind::kAgainUnless:
      for (const Check& c : g.until) {
        std::string value, why;
        if (!live::CheckNow(c, &value, &why)) return false;
      }
      return true;
    case GoalKind::kAim: {
      if (goalPhase_ == 1) return true;
      const int64_t target = Resolve(g.target);
      if (target < 0) return *failure = "there is no " + g.target.text, false;
      const View v = CurrentView();
      queue_.push_back(Move(steering::GuiToWindow(WorldToGui(v, Position(target)), v.portW, v.portH, windowWidth_, windowHeight_, 1)));
      goalPhase_ = 1;
      return false;
    }
    case GoalKind::kDock:
    case GoalKind::kApproach: return Dock(g, step, failure);
    case GoalKind::kDockByEye: return DockByEye(g, step, failure);
    case GoalKind::kWalkTo: return WalkTo(g, step, failure);
    case GoalKind::kClickOffer: return ClickOffer(g, failure);
    case GoalKind::kClickAccept: return ClickAccept(failure);
    case GoalKind::kClickText:
    case GoalKind::kPointAtText: return ClickText(g);
    case GoalKind::kPointAtEachRow: return PointAtEachRow(g, step, failure);
    case GoalKind::kPanText: return PanText(g);
    case GoalKind::kEscapeToMenu: return EscapeToMenu(step, failure);
    case GoalKind::kClickEveryText: return ClickEveryText(g);
  }
  return false;
}

// The pod flown to the ship's airlock: out in front of the airlock first (round the ship when the
// pod comes from behind it), then in along the airlock's axis to its docking point, where the pod
// docks by itself. The brake matches the ship's speed when the pod closes too fast.
bool Steerer::Dock(const Goal& g, long step, std::string* failure) {
  const int64_t pod = Pod();
  if (pod < 0) return *failure = "there is no pod", false;
  if (Number(pod, "State") == 1) {
    for (const char* key : {"space", "ctrl", "alt"}) Hold(key, false);
    return true;
  }
  // An approach's checks may hold once the pod has stopped flying (landed in a station's bay).
  bool reached = g.kind == GoalKind::kApproach && !g.until.empty();
  for (const Check& c : reached ? g.until : std::vector<Check>{}) {
    std::string value, why;
    if (!live::CheckNow(c, &value, &why)) reached = false;
  }
  if (!reached && (!Flying() || Number(pod, "State") != 0)) return false;  // still in the bay, or undocking
  if (g.kind == GoalKind::kApproach && g.until.empty() && Number(pod, "AutoDockFailSafeTimer") < 0.5) reached = true;
  if (reached) {
    for (const char* key : {"space", "ctrl", "alt"}) Hold(key, false);
    return true;
  }
  const int64_t ship = Resolve(g.target);
  if (ship < 0) {
    for (const char* key : {"space", "ctrl"}) Hold(key, false);
    return false;  // not yet in space near enough to be awake
  }
  // The ship's dockable airlock nearest the pod.
  const Vector p = Position(pod);
  int64_t airlock = -1;
  double airlockDistance = 0;
  for (int64_t a : Instances("oAirlock")) {
    const game::Value parent = Variable(a, "Parent");
    if (!parent.IsNumber() || parent.Int() != ship || Number(a, "Dockable") == 0) continue;
    const double d = Distance(p, Position(a));
    if (airlock < 0 || d < airlockDistance) airlock = a, airlockDistance = d;
  }
  const Vector shipAt = Position(ship), shipVelocity = Velocity(ship);
  const double offsetReach = Number(pod, "DockingOffset") + 64;
  Vector target = shipAt;
  bool final = false;
  if (airlock >= 0) {
    const Vector outward = Along(1, Number(airlock, "image_angle"));
    const Vector a = Position(airlock);
    const steering::DockAim aim = steering::AimForDock(p, shipAt, {a.x + outward.x * offsetReach, a.y + outward.y * offsetReach}, outward);
    target = aim.target;
    final = aim.final;
  }
  const Vector offset{target.x - p.x, target.y - p.y};
  const Vector velocity{Number(pod, "xSpeed") - shipVelocity.x, Number(pod, "ySpeed") - shipVelocity.y};
  const double distance = std::hypot(offset.x, offset.y);
  const double maxThrust = Number(pod, "MaxThrust");
  game::Value scaleValue;
  live::ReadGlobal("TimeScale", &scaleValue);
  const double timeScale = scaleValue.IsNumber() && scaleValue.Real() > 0 ? scaleValue.Real() : 1;
  // Time runs fast while the ship is far off, at its own pace for the approach.
  Hold("alt", distance > 60000 && !final);
  const double top = final ? 1200 : distance > 20000 ? 28000 : 6000;
  const Vector want = steering::ArriveThrust(offset, velocity, maxThrust * 0.3, top);
  const double change = std::hypot(want.x, want.y);
  const double closing = -(velocity.x * offset.x + velocity.y * offset.y) / std::max(distance, 1.0);
  const game::Value matched = Variable(pod, "PotentialMatchTarget");
  const bool shipMatched = matched.IsNumber() && matched.Int() == ship;
  const double relativeSpeed = std::hypot(velocity.x, velocity.y);
  const View v = CurrentView();
  const int period = distance < 3000 ? 2 : 4;
  if (final && distance < Number(pod, "DockingOffset") + 20) {
    // Within the docking range the pod takes over.
    Hold("space", false);
    Hold("ctrl", false);
    queue_.push_back("wait " + std::to_string(period));
    lastDistance_ = distance;
    return false;
  }
  if (shipMatched && closing > 1.3 * top + 500 && relativeSpeed > 300) {
    // Far too fast at the ship: the brake takes the ship's speed.
    Hold("space", false);
    Hold("ctrl", true);
    queue_.push_back("wait " + std::to_string(period));
    return false;
  }
  Hold("ctrl", false);
  if (change < 40) {
    Hold("space", false);
    queue_.push_back("wait " + std::to_string(period));
    return false;
  }
  // The thrust the change wants over a quarter of a second, as the cursor's distance from the pod
  // gives it (the factor grows with the distance on screen and with the view's reach).
  const double seconds = timeScale * period / 60.0;
  const double wanted = std::clamp(change / std::max(seconds, 0.25) / maxThrust, 0.0, 1.0);
  const double zoom = v.portH / v.h;
  const double reach = (v.portH / 2 - 100) / zoom;
  double fraction = (wanted - 1000.0 / 61000) / (reach / 61000 + 0.1);
  fraction = std::clamp(fraction, 0.05, 1.0);
  const double worldDistance = 200 + fraction * (reach - 200);
  const double direction = std::atan2(-want.y, want.x) * 180 / kPi;
  const Vector aim = Along(worldDistance, direction);
  const Vector cursor = steering::GuiToWindow(WorldToGui(v, {p.x + aim.x, p.y + aim.y}), v.portW, v.portH, windowWidth_, windowHeight_, 1);
  Hold("space", true);
  queue_.push_back(Move(cursor));
  if (period > 1) queue_.push_back("wait " + std::to_string(period - 1));
  lastDistance_ = distance;
  (void)step;
  return false;
}

// The pod flown to the airlock from what the window shows, as a player flies it: the pod at the
// window's middle (the camera follows it), the marker and the hull around it. Each look gives one
// burst of thrust toward where the pod should go, with the cursor at the full-thrust reach, then
// the brake held until the pod moves with the ship again (which also makes the ship the match
// target, so the travel zoom keeps the ship in view), then a pause for the zoom to settle.
// The travel zoom keeps the marker about as far from the middle whatever the distance, so the
// window tells the way but not how far: the burst grows while the aim stays ahead and halves when
// it turns up behind, until the pod, in front of the airlock, docks by itself.
//
// As a person (a seed given) the flight keeps a person's limits: each look ends in commands that
// fill at least the steps to the next look, every burst and brake is held for at least the
// shortest press, and each cursor move lands off where it was meant. Pausing to look, it presses
// Tab before each look (the flight waits under the inventory, whose panels lie over part of the
// window) and again as it acts; passing Home by, it reads the home station's label for what it is.
bool Steerer::DockByEye(const Goal& g, long step, std::string* failure) {
  (void)step, (void)failure;
  if (!g.until.empty()) {
    bool all = true;
    for (const Check& c : g.until) {
      std::string value, why;
      if (!live::CheckNow(c, &value, &why)) all = false;
    }
    if (all) {
      Hold("space", false);
      Hold("ctrl", false);
      return true;
    }
  }
  const bool person = g.personSeed >= 0;
  if (person && !hand_) hand_.emplace(static_cast<uint64_t>(g.personSeed));
  const int hold = person ? steering::kPersonHoldSteps : 1;
  const int look = person ? g.personLookSteps : 1;
  const bool pauses = person && g.personPausesToLook;
  if (pauses && !eyePaused_) {
    // Tab first: the flight waits under the inventory while the person looks and makes up its mind.
    Hold("space", false);
    Hold("ctrl", false);
    Hold("tab", true);
    queue_.push_back("wait " + std::to_string(hold));
    Hold("tab", false);
    queue_.push_back("wait 2");
    eyePaused_ = true;
    return false;
  }
  // Tab again once the look has been acted on: the flight goes on.
  auto resume = [&] {
    if (!eyePaused_) return;
    Hold("tab", true);
    queue_.push_back("wait " + std::to_string(hold));
    Hold("tab", false);
    eyePaused_ = false;
  };
  std::vector<uint32_t> frame = ReadBackWindowFrame(windowWidth_, windowHeight_);
  if (person && g.personPassesHome) {
    // The home station's label, and its green above it, are read as what they are: no airlock.
    for (const LayoutEntry& e : LayoutRecord_Entries()) {
      if (e.kind != LayoutKind::kText || e.text != "Home" || !OnWindow(e.box)) continue;
      const double above = 2 * e.box.Height() + 20;
      for (int y = std::max(0, static_cast<int>(e.box.top - above)); y < std::min(windowHeight_, static_cast<int>(e.box.bottom) + 2); ++y)
        for (int x = std::max(0, static_cast<int>(e.box.left) - 10); x < std::min(windowWidth_, static_cast<int>(e.box.right) + 10); ++x)
          frame[static_cast<size_t>(y) * windowWidth_ + x] = 0xFF000000u;
    }
  }
  const Vector centre{windowWidth_ / 2.0, windowHeight_ / 2.0};
  const bool seenBefore = eyeMarker_.x >= 0;
  // The distance figures the frame shows, as a person reads them beside their arrows.
  std::vector<Vector> readouts;
  for (const LayoutEntry& e : LayoutRecord_Entries())
    if (e.kind == LayoutKind::kText && !e.text.empty() && OnWindow(e.box) && std::all_of(e.text.begin(), e.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      readouts.push_back({(e.box.left + e.box.right) / 2, (e.box.top + e.box.bottom) / 2});
  steering::Sight s = steering::LookForAirlock(frame, windowWidth_, windowHeight_, seenBefore ? eyeMarker_ : centre, readouts);
  if (person && s.marker && s.pointer) {
    // The arrow on the rim says the ship is at least half the view away, on its side: a labelled
    // green on another side (the home station's "Home") is not the ship's airlock.
    const Vector p{s.pointerAt.x - centre.x, s.pointerAt.y - centre.y}, m{s.markerAt.x - centre.x, s.markerAt.y - centre.y};
    const double pl = std::hypot(p.x, p.y), ml = std::hypot(m.x, m.y);
    if (pl > 0 && ml > 0 && (p.x * m.x + p.y * m.y) / (pl * ml) < 0.8) s.marker = false;
  }
  size_t lookLine = script_.size();  // the look's comment in the script, where the aim is added
  if (person) {
    char seen[64] = "# look: no marker";
    if (s.marker) std::snprintf(seen, sizeof seen, "# look: the marker at %.0f %.0f", s.markerAt.x, s.markerAt.y);
    script_.push_back({true, seen});
    // What the look showed is acted on a reaction's time later.
    queue_.push_back("wait " + std::to_string(g.personReactionSteps));
  }
  Hold("space", false);
  Hold("ctrl", false);
  // The marker last seen beside the pod does not leap across the window: green seen far from it
  // is something else (a lamp aboard the ship the pod has docked with).
  const double lastReach = seenBefore ? std::hypot(eyeMarker_.x - centre.x, eyeMarker_.y - centre.y) : 1e9;
  const double reach = windowHeight_ / 2.0 - 100;  // the cursor's distance for full thrust
  // One burst of thrust toward a direction on the window, then the brake and a pause. As a person,
  // where the cursor was meant goes on the look's line (so the script shows how far off it lands)
  // and the hand lands it off there.
  auto burst = [&](Vector direction, int steps, int brake) {
    const double length = std::max(std::hypot(direction.x, direction.y), 1e-9);
    Vector cursor{std::round(centre.x + direction.x / length * reach), std::round(centre.y + direction.y / length * reach)};
    if (hand_ && lookLine < script_.size()) {
      char meant[48];
      std::snprintf(meant, sizeof meant, "; meant %.0f %.0f", cursor.x, cursor.y);
      script_[lookLine].text += meant;
      cursor = hand_->Aim(cursor, windowWidth_, windowHeight_);
    }
    queue_.push_back(Move(cursor));
    Hold("space", true);
    // Thrust from the step the flight goes on; the press that lets it go on is part of the burst.
    int left = std::max(steps, hold);
    if (eyePaused_) left -= hold;
    resume();
    if (left > 0) queue_.push_back("wait " + std::to_string(left));
    Hold("space", false);
    if (brake > 0) {
      Hold("ctrl", true);
      queue_.push_back("wait " + std::to_string(std::max(brake, hold)));
      Hold("ctrl", false);
    }
    queue_.push_back("wait 20");
  };
  // With the goal's own checks to end it, nothing seen need stand for the docking.
  const bool leapt = g.until.empty() && s.marker && lastReach < 0.15 * windowHeight_ &&
                     std::hypot(s.markerAt.x - eyeMarker_.x, s.markerAt.y - eyeMarker_.y) > 0.2 * windowHeight_;
  if (!s.marker || leapt) {
    // Docked: the marker, last seen beside the pod, has gone.
    ++eyeUnseen_;
    if (g.until.empty() && eyeUnseen_ >= 3 && lastReach < 0.15 * windowHeight_) return true;
    if (person && !s.marker && s.pointer) {
      // Lost, as a person finds the way back: toward the arrow that points at the ship, then the
      // brake, so the pod no longer drifts off while the view comes round.
      // The arrow stands on the rim while the ship is more than half the view away: the pod
      // cruises toward it unbraked until the ship comes into view.
      burst({s.pointerAt.x - centre.x, s.pointerAt.y - centre.y}, 30, 0);
      return false;
    }
    resume();
    queue_.push_back("wait " + std::to_string(std::max(20, look)));
    return false;
  }
  eyeUnseen_ = 0;
  eyeMarker_ = s.markerAt;
  const Vector off{s.markerAt.x - centre.x, s.markerAt.y - centre.y};
  const double r = std::hypot(off.x, off.y);
  // Where to go, in window pixels: in front of the airlock, out along its facing by half the
  // marker's distance (so the pod comes in along the airlock's axis), or, from behind the ship,
  // beside it and out in front, clear of the hull.
  Vector aim = s.markerAt;
  bool final = false;
  if (s.hull) {
    const Vector pod{centre.x - s.markerAt.x, centre.y - s.markerAt.y};
    const double along = pod.x * s.outward.x + pod.y * s.outward.y;
    const double size = std::hypot(s.shipAt.x - s.markerAt.x, s.shipAt.y - s.markerAt.y);
    if (along > 0) {
      const double out = std::max(0.5 * r, 6.0);
      aim = {s.markerAt.x + s.outward.x * out, s.markerAt.y + s.outward.y * out};
      final = r < 0.08 * windowHeight_;
    } else {
      const Vector side{s.outward.y, -s.outward.x};
      const double sign = pod.x * side.x + pod.y * side.y >= 0 ? 1 : -1;
      const double clear = 2 * size + 20;
      aim = {s.shipAt.x + (side.x * sign + s.outward.x) * clear, s.shipAt.y + (side.y * sign + s.outward.y) * clear};
    }
  }
  const Vector want{aim.x - centre.x, aim.y - centre.y};
  const double distance = std::hypot(want.x, want.y);
  if (final && distance < 0.03 * windowHeight_) {
    // As near as the window tells: the pod takes over within its docking range.
    resume();
    queue_.push_back("wait " + std::to_string(std::max(10, look)));
    return false;
  }
  const Vector direction{want.x / std::max(distance, 1e-9), want.y / std::max(distance, 1e-9)};
  if (eyeBurst_ == 0) eyeBurst_ = 60;
  else if (direction.x * eyeDirection_.x + direction.y * eyeDirection_.y < 0) eyeBurst_ = std::max(3, eyeBurst_ / 2);
  else if (!final) eyeBurst_ = std::min(150, eyeBurst_ * 4 / 3);
  eyeDirection_ = direction;
  burst(direction, final ? std::min(eyeBurst_, 6) : eyeBurst_, 50);
  return false;
}

// A middle click on the target walks the character there by the ship's own route; clicked again
// every second while the target moves or the route ends short.
bool Steerer::WalkTo(const Goal& g, long step, std::string* failure) {
  const int64_t player = Player();
  if (player < 0) return *failure = "there is no character", false;
  // The checks first: reaching the target may end what the target names (a card picked up).
  if (!g.until.empty()) {
    bool all = true;
    for (const Check& c : g.until) {
      std::string value, why;
      if (!live::CheckNow(c, &value, &why)) all = false;
    }
    if (all) return true;
  }
  const int64_t target = Resolve(g.target);
  if (target < 0) return *failure = "there is no " + g.target.text, false;
  const double distance = Distance(Position(player), Position(target));
  if (g.until.empty() && distance < 40) return true;
  if (goalPhase_ > 0 && step - phaseStart_ < 60) {
    // As near as it gets.
    if (g.until.empty() && std::fabs(distance - lastDistance_) < 0.5 && step - phaseStart_ > 20 && distance < 96) return true;
    lastDistance_ = distance;
    queue_.push_back("wait 5");
    return false;
  }
  const View v = CurrentView();
  queue_.push_back(Move(steering::GuiToWindow(WorldToGui(v, Position(target)), v.portW, v.portH, windowWidth_, windowHeight_, 1)));
  queue_.push_back("click middle");
  goalPhase_ = 1;
  phaseStart_ = step;
  lastDistance_ = distance;
  return false;
}

// The board's listings stand in a column from the top, one box a listed offer; a personal
// mission that is not the character's retry takes no box.
bool Steerer::ClickOffer(const Goal& g, std::string* failure) {
  const int64_t player = Player();
  const game::Value computer = Variable(player, "Controlling");
  if (!IsInstance(computer) || Number(computer.Int(), "object_index") != live::Object("oMissionComputer"))
    return *failure = "the character is at no mission computer", false;
  if (goalPhase_ == 2) return true;
  const game::Value missions = Variable(computer.Int(), "Missions");
  const double count = Number(computer.Int(), "MissionCount");
  int listed = 0;
  for (int i = 0; missions.IsArray() && i < count && i < missions.Length(); ++i) {
    const game::Value m = missions[game::Value(i)];
    if (!IsInstance(m)) continue;
    if (Number(m.Int(), "IsPersonalMission") != 0) {
      const game::Value personal = Variable(player, "PersonalMission");
      if (!(personal.IsNumber() && personal.Int() == m.Int() && Number(player, "PersonalMissionState") == 2)) continue;
    }
    bool chosen = false;
    if (!g.offerText.empty()) {
      const game::Value d = Variable(m.Int(), "Description");
      chosen = d.IsString() && d.Text().find(g.offerText) != std::string::npos;
    } else {
      chosen = true;
      for (const Check& c : g.offerWhere) {
        game::Value v;
        chosen = chosen && live::Read(m.Int(), c.value.variable, &v) && live::Holds(v, c);
      }
    }
    if (chosen) {
      const View view = CurrentView();
      // Left in the box, clear of the Back button under the column.
      const Vector box{60, 50 + listed * 105.0 + 45};
      selectedListingTop_ = steering::GuiToWindow({60, 50 + listed * 105.0}, view.portW, view.portH, windowWidth_, windowHeight_, 0).y;
      queue_.push_back(Move(steering::GuiToWindow(box, view.portW, view.portH, windowWidth_, windowHeight_, 1)));
      queue_.push_back("wait 2");
      queue_.push_back("click left");
      queue_.push_back("wait 10");
      goalPhase_ = 2;
      return false;
    }
    ++listed;
  }
  return *failure = "no listed offer holds it", false;
}

// The button stands at the foot of the details, which may lie below the screen until the wheel
// scrolls the details up.
bool Steerer::ClickAccept(std::string* failure) {
  game::Value accepted;
  // An accepted offer gets the character up from the computer.
  if (goalPhase_ == 2) {
    if (live::ReadGlobal("Mission", &accepted) && IsInstance(accepted)) return true;
    return *failure = "the click did not accept it", false;
  }
  const int64_t player = Player();
  const game::Value computer = Variable(player, "Controlling");
  if (!IsInstance(computer)) return *failure = "the character is at no mission computer", false;
  const game::Value mission = Variable(computer.Int(), "SelectedMission");
  if (!IsInstance(mission)) return *failure = "no offer is selected", false;
  if (live::ReadGlobal("Mission", &accepted) && accepted.IsNumber() && accepted.Int() == mission.Int()) return true;
  const View v = CurrentView();
  const double text = Number(mission.Int(), "DetailsTextY");
  // The foot stays 100 above the bottom unless the notes reach past it or the column is scrolled:
  // then it is where the notes end.
  const bool scrolled = Number(computer.Int(), "DetailsScrollY") != 0;
  const double foot = scrolled || text > v.portH - 100 ? text : v.portH - 100;
  if (foot + 20 > v.portH) {
    queue_.push_back("wheel down");
    queue_.push_back("wait 5");
    return false;
  }
  steering::Vector at = steering::GuiToWindow({v.portW - 100, foot}, v.portW, v.portH, windowWidth_, windowHeight_, 1);
  // On a window narrower than the board the listings lie under the button, and a click on another
  // one selects it instead (the selected one takes no click): where the frame's layout record shows
  // the button, the click goes to a point of its label that no other listing lies under, and the
  // notes scroll on while there is none.
  const LayoutEntry* label = nullptr;
  for (const LayoutEntry& e : LayoutRecord_Entries())
    if (e.kind == LayoutKind::kText && e.text == "ACCEPT") label = &e;
  if (label) {
    auto underAListing = [this](double x, double y) {
      for (const LayoutEntry& e : LayoutRecord_Entries())
        if (e.kind == LayoutKind::kPanel && e.box.left < 11 && e.box.right > 500 && x > e.box.left && x < e.box.right &&
            y > e.box.top && y < e.box.bottom && std::abs(e.box.top - selectedListingTop_) > 2)
          return true;
      return false;
    };
    bool free = false;
    for (double y = label->box.top + 1; y < label->box.bottom && !free; y += 1)
      for (double x = label->box.left + 1; x < label->box.right && !free; x += 2)
        if (!underAListing(x, y)) at = {x, y}, free = true;
    if (!free) {
      queue_.push_back("wheel down");
      queue_.push_back("wait 5");
      return false;
    }
  }
  queue_.push_back(Move(at));
  queue_.push_back("wait 2");
  queue_.push_back("click left");
  queue_.push_back("wait 10");
  goalPhase_ = 2;
  return false;
}

bool Steerer::OnWindow(const LayoutBox& b) const {
  return b.left >= 0 && b.top >= 0 && b.right <= windowWidth_ && b.bottom <= windowHeight_;
}

bool Steerer::ClickText(const Goal& g) {
  if (goalPhase_ == 1) return true;
  // The last line drawn of that text that lies wholly on the window: what a player sees to click.
  const LayoutEntry* found = nullptr;
  for (const LayoutEntry& e : LayoutRecord_Entries())
    if (e.kind == LayoutKind::kText && e.text == g.offerText && OnWindow(e.box)) found = &e;
  if (!found) return false;  // waits a step, within the goal's steps
  queue_.push_back(Move({(found->box.left + found->box.right) / 2, (found->box.top + found->box.bottom) / 2}));
  queue_.push_back("wait 2");
  if (g.kind == GoalKind::kClickText) {
    queue_.push_back("click left");
    queue_.push_back("wait 10");
  }
  goalPhase_ = 1;
  return false;
}

bool Steerer::PointAtEachRow(const Goal& g, long step, std::string* failure) {
  const std::vector<LayoutEntry>& record = LayoutRecord_Entries();
  if (goalPhase_ == 0) {
    // The last line of the heading on the window, then its drawer's lines below it in the column
    // of the first, up to its next line level with the heading (the next list's heading, a total).
    size_t heading = record.size();
    for (size_t i = 0; i < record.size(); ++i)
      if (record[i].kind == LayoutKind::kText && record[i].text == g.offerText && OnWindow(record[i].box)) heading = i;
    if (heading == record.size()) return false;  // waits a step, within the goal's steps
    const LayoutEntry& h = record[heading];
    rows_.clear();
    float column = -1, lastTop = -1;
    for (size_t i = heading + 1; i < record.size(); ++i) {
      const LayoutEntry& e = record[i];
      if (e.kind != LayoutKind::kText || e.object != h.object || e.box.top < h.box.bottom - 0.5f) continue;
      if (std::abs(e.box.left - h.box.left) <= 0.5f) break;
      if (column < 0 && e.box.left > h.box.left) column = e.box.left;
      if (std::abs(e.box.left - column) > 0.5f || std::abs(e.box.top - lastTop) <= 0.5f || !OnWindow(e.box)) continue;
      rows_.push_back({(e.box.left + e.box.right) / 2, (e.box.top + e.box.bottom) / 2});
      lastTop = e.box.top;
    }
    if (rows_.empty()) return *failure = "no row under \"" + g.offerText + "\"", false;
  } else {
    // The row pointed at last is shown now: its frame is judged.
    Check layout;
    std::string why, value;
    ParseCheck("layout", &layout, &why);
    const bool met = live::CheckNow(layout, &value, &why);
    reached_.push_back({step, layout.text, met ? value : why, met});
    milestones_.push_back({false, "step " + std::to_string(step) + ": layout  # row " + std::to_string(goalPhase_) +
                                      " under \"" + g.offerText + "\""});
    if (goalPhase_ >= static_cast<int>(rows_.size())) return true;
  }
  queue_.push_back(Move(rows_[static_cast<size_t>(goalPhase_)]));
  queue_.push_back("wait 20");
  ++goalPhase_;
  return false;
}

bool Steerer::PanText(const Goal& g) {
  const LayoutEntry* found = nullptr;
  for (const LayoutEntry& e : LayoutRecord_Entries())
    if (e.kind == LayoutKind::kText && e.text == g.offerText) found = &e;
  if (!found) {  // waits a step, within the goal's steps
    Hold("v", false);
    return false;
  }
  const double width = windowWidth_, height = windowHeight_;
  const LayoutBox& b = found->box;
  constexpr double kNearest = 8, kFarthest = 60;
  // Where the line is wanted: its near side midway between the band's bounds, midway along the edge.
  steering::Vector at{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, wanted{width / 2, height / 2};
  const double in = (kNearest + kFarthest) / 2;
  double gap = 0;  // how far the near side lies in from the edge
  switch (g.edge) {
    case 0: wanted.x = in + b.Width() / 2, gap = b.left; break;
    case 1: wanted.x = width - in - b.Width() / 2, gap = width - b.right; break;
    case 2: wanted.y = in + b.Height() / 2, gap = b.top; break;
    default: wanted.y = height - in - b.Height() / 2, gap = height - b.bottom; break;
  }
  const bool across = g.edge < 2 ? std::abs(at.y - wanted.y) < height / 4 : std::abs(at.x - wanted.x) < width / 4;
  if (gap >= kNearest && gap <= kFarthest && across && b.left >= 0 && b.top >= 0 && b.right <= width && b.bottom <= height) {
    Hold("v", false);
    return queue_.empty();
  }
  // The view moves toward the mouse, so what it shows moves the other way: the mouse goes from the
  // middle toward where the line is from where it is wanted, farther (a faster pan) the farther off.
  const double dx = at.x - wanted.x, dy = at.y - wanted.y, off = std::hypot(dx, dy);
  const double reach = height * (0.2 + 0.3 * std::clamp(off / (height / 2), 0.1, 1.0));
  Hold("v", true);
  queue_.push_back(Move({width / 2 + dx / off * reach, height / 2 + dy / off * reach}));
  return false;
}

// Each press is made in the mode the menu reads then; another mode since the last press is that
// press answered (a page's back strip leading to play, from which the next Escape opens the menu).
// The inventory's own way out is the key that opened it, which Escape leaves be; but only a screen
// that shows the inventory tells a player they are in it: one that shows nothing of it (its panels
// hidden with the rest of the interface) gets Escape, as any screen that says nothing would, and
// that press is answered too when the inventory then shows.
bool Steerer::EscapeToMenu(long step, std::string* failure) {
  constexpr int kPresses = 4;
  constexpr long kAnswerSteps = 60;  // a second of game time
  Check menu;
  std::string why, mode;
  ParseCheck("menu == \"Menu\"", &menu, &why);
  if (live::CheckNow(menu, &mode, &why)) return queue_.empty();
  if (!queue_.empty()) return false;
  const bool inventory = mode == "\"Inventory\"";
  bool shown = false;  // the inventory's list heading on the window
  if (inventory)
    for (const LayoutEntry& e : LayoutRecord_Entries())
      if (e.kind == LayoutKind::kText && e.text == "Inventory" && OnWindow(e.box)) shown = true;
  const std::string press = inventory && shown ? "tab" : "escape";
  const std::string from = mode + (inventory && !shown ? " (nothing of it on the window)" : "");
  if (goalPhase_ > 0 && from == escapedFrom_) {
    if (step - phaseStart_ <= kAnswerSteps) return false;
    return *failure = "the menu read " + from + " still, " + std::to_string(kAnswerSteps) + " steps after " +
                      (lastPress_ == "tab" ? "Tab" : "Escape") + " was pressed there",
           false;
  }
  if (goalPhase_ >= kPresses)
    return *failure = "no pause menu after " + std::to_string(kPresses) + " presses, each answered; the menu read " + mode, false;
  // A person's next press comes a moment after the screen answered the last (a key pressed again
  // within a step or two of its catching would be caught with it).
  if (goalPhase_ > 0) queue_.push_back("wait 10");
  queue_.push_back("tap " + press);
  escapedFrom_ = from;
  lastPress_ = press;
  phaseStart_ = step;
  ++goalPhase_;
  return false;
}

// The texts are those of the frame the goal begins on, each text and place once; the clicks that
// follow one leading elsewhere land where the rest were drawn, as a player's clicks would.
bool Steerer::ClickEveryText(const Goal& g) {
  if (goalPhase_ == 1) return true;
  std::vector<std::pair<std::string, steering::Vector>> seen;
  const std::vector<LayoutEntry>& entries = LayoutRecord_Entries();
  auto middleOf = [](const LayoutBox& b) {
    return steering::Vector{std::floor((b.left + b.right) / 2), std::floor((b.top + b.bottom) / 2)};
  };
  auto holds = [](const LayoutBox& b, const steering::Vector& p) {
    return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
  };
  // A click lands on the control where it is, whatever text is drawn over or under it: the place of
  // an excepted text is its control's, the smallest panel about it, and no other text there is
  // clicked either (the oxygen label adrift lies in the pause menu's Quit row).
  std::vector<LayoutBox> exceptedPlaces;
  for (const LayoutEntry& e : entries) {
    if (e.kind != LayoutKind::kText || std::find(g.except.begin(), g.except.end(), e.text) == g.except.end()) continue;
    const steering::Vector middle = middleOf(e.box);
    const LayoutEntry* smallest = nullptr;
    for (const LayoutEntry& p : entries)
      if (p.kind == LayoutKind::kPanel && holds(p.box, middle) &&
          (!smallest || p.box.Width() * p.box.Height() < smallest->box.Width() * smallest->box.Height()))
        smallest = &p;
    if (smallest) exceptedPlaces.push_back(smallest->box);
  }
  for (const LayoutEntry& e : entries) {
    if (e.kind != LayoutKind::kText || e.text.empty() || e.box.left < 0 || e.box.top < 0 || e.box.right > windowWidth_ ||
        e.box.bottom > windowHeight_)
      continue;
    if (std::find(g.except.begin(), g.except.end(), e.text) != g.except.end()) continue;
    const steering::Vector middle = middleOf(e.box);
    if (std::any_of(exceptedPlaces.begin(), exceptedPlaces.end(), [&](const LayoutBox& b) { return holds(b, middle); })) continue;
    const bool again = std::any_of(seen.begin(), seen.end(), [&](const auto& s) {
      return s.first == e.text && s.second.x == middle.x && s.second.y == middle.y;
    });
    if (!again) seen.push_back({e.text, middle});
  }
  for (const auto& [text, middle] : seen) {
    queue_.push_back(Move(middle));
    queue_.push_back("wait 2");
    queue_.push_back("click left");
    queue_.push_back("wait 10");
  }
  goalPhase_ = 1;
  return false;
}

std::string Steerer::ScriptText() const {
  std::ostringstream out;
  out << "# Written by tools/screengrab/playthrough.py --resteer from plan.txt: mend the plan, not this file.\n";
  long waiting = 0;
  auto flush = [&] {
    if (waiting > 0) out << "wait " << waiting << "\n";
    waiting = 0;
  };
  for (const Written& w : script_) {
    long n = 0;
    // Waits in a row are one wait: they record the same steps.
    if (!w.comment && std::sscanf(w.text.c_str(), "wait %ld", &n) == 1 && w.text == "wait " + std::to_string(n)) {
      waiting += n;
      continue;
    }
    flush();
    out << w.text << "\n";
  }
  flush();
  return out.str();
}

std::string Steerer::MilestonesText() const {
  std::ostringstream out;
  out << "# Written by tools/screengrab/playthrough.py --resteer from plan.txt: mend the plan, not this file.\n";
  for (const Written& w : milestones_) out << w.text << "\n";
  return out.str();
}

}  // namespace playthrough
