#include "gamedata/game_path.h"

#include <algorithm>
#include <cmath>

namespace {

PathPoint Midpoint(const PathPoint& a, const PathPoint& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.speed + b.speed) * 0.5f};
}

double SquaredDistance(const PathPoint& a, const PathPoint& b) {
  double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  return dx * dx + dy * dy;
}

}  // namespace

void CGamePath::Load(int32_t kind, bool closed, int32_t precision, const PathPoint* points, int32_t count) {
  kind_ = kind;
  closed_ = closed;
  // The subdivision depth drives recursion: a value from the data is kept in range.
  precision_ = std::clamp(precision, 0, 8);
  points_.assign(points, points + count);
  Recompute();
}

void CGamePath::Assign(const CGamePath& other) {
  if (&other == this) return;
  kind_ = other.kind_;
  closed_ = other.closed_;
  precision_ = other.precision_;
  points_ = other.points_;
  Recompute();
}

void CGamePath::Clear() {
  points_.clear();
  computed_.clear();
  Recompute();
}

int32_t CGamePath::AddPoint(float x, float y, float speed) {
  points_.push_back({x, y, speed});
  Recompute();
  return GetPointCount() - 1;
}

void CGamePath::InsertPoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index > GetPointCount()) return;
  points_.insert(points_.begin() + index, {x, y, speed});
  Recompute();
}

void CGamePath::ChangePoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index >= GetPointCount()) return;
  points_[index] = {x, y, speed};
  Recompute();
}

void CGamePath::DeletePoint(int32_t index) {
  if (index < 0 || index >= GetPointCount()) return;
  points_.erase(points_.begin() + index);
  Recompute();
}

PathPoint CGamePath::GetPoint(int32_t index) const {
  if (index < 0 || index >= GetPointCount()) return {0.0f, 0.0f, 1.0f};
  return points_[index];
}

void CGamePath::SetKind(int32_t kind) {
  kind_ = (kind == 0 || kind == 1) ? kind : 0;
  Recompute();
}

void CGamePath::SetClosed(bool closed) {
  closed_ = closed;
  Recompute();
}

void CGamePath::SetPrecision(int32_t precision) {
  precision_ = std::clamp(precision, 0, 8);
  Recompute();
}

void CGamePath::Reverse() {
  if (points_.size() <= 1) return;
  std::reverse(points_.begin(), points_.end());
  Recompute();
}

void CGamePath::Shift(float dx, float dy) {
  for (PathPoint& p : points_) {
    p.x += dx;
    p.y += dy;
  }
  Recompute();
}

void CGamePath::GetCentre(float* cx, float* cy) const {
  float minX = 100000000.0f, minY = 100000000.0f, maxX = -100000000.0f, maxY = -100000000.0f;
  for (const PathPoint& p : points_) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  *cx = (maxX + minX) * 0.5f;
  *cy = (maxY + minY) * 0.5f;
}

void CGamePath::Mirror() {
  float cx, cy;
  GetCentre(&cx, &cy);
  for (PathPoint& p : points_) p.x = -(p.x - cx) + cx;
  Recompute();
}

void CGamePath::Flip() {
  float cx, cy;
  GetCentre(&cx, &cy);
  for (PathPoint& p : points_) p.y = -(p.y - cy) + cy;
  Recompute();
}

void CGamePath::Rotate(float degrees) {
  float cx, cy;
  GetCentre(&cx, &cy);
  const float a = static_cast<float>(degrees * 3.1415927f / 180.0f);
  const float c = std::cos(a), s = std::sin(a);
  for (PathPoint& p : points_) {
    float x = p.x - cx, y = p.y - cy;
    p.x = x * c + y * s + cx;
    p.y = y * c - x * s + cy;
  }
  Recompute();
}

void CGamePath::Rescale(float xFactor, float yFactor) {
  float cx, cy;
  GetCentre(&cx, &cy);
  for (PathPoint& p : points_) {
    p.x = (p.x - cx) * xFactor + cx;
    p.y = (p.y - cy) * yFactor + cy;
  }
  Recompute();
}

void CGamePath::Append(const CGamePath* other) {
  if (!other || other->points_.empty()) return;
  std::vector<PathPoint> add = other->points_;  // the other path may be this one
  points_.insert(points_.end(), add.begin(), add.end());
  Recompute();
}

void CGamePath::Recompute() {
  if (kind_ == 1)
    ComputeSmooth();
  else
    ComputeStraight();
  ComputeLengths();
}

void CGamePath::ComputeStraight() {
  computed_.clear();
  if (points_.empty()) return;
  // A planned route hands over its points at once: sized first, the copy makes one allocation
  // rather than one per doubling.
  computed_.reserve(points_.size() + 1);
  for (const PathPoint& p : points_) Append(p);
  if (closed_) Append(points_[0]);
}

void CGamePath::ComputeSmooth() {
  computed_.clear();
  const int count = GetPointCount();
  if (count == 0) return;
  if (!closed_) Append(points_[0]);
  const int last = closed_ ? count - 1 : count - 3;
  for (int i = 1; i - 1 <= last; ++i) {
    const PathPoint& prev = points_[(i - 1) % count];
    const PathPoint& mid = points_[i % count];
    const PathPoint& next = points_[(i + 1) % count];
    Subdivide(precision_, Midpoint(prev, mid), mid, Midpoint(mid, next));
  }
  if (closed_) {
    if (!computed_.empty()) computed_.push_back(computed_.front());
  } else {
    Append(points_[count - 1]);
  }
}

void CGamePath::Subdivide(int depth, PathPoint a, PathPoint b, PathPoint c) {
  if (depth == 0) return;
  PathPoint m{(a.x + 2 * b.x + c.x) * 0.25f, (a.y + 2 * b.y + c.y) * 0.25f, (a.speed + 2 * b.speed + c.speed) * 0.25f};
  if (SquaredDistance(a, b) > 16.0) Subdivide(depth - 1, a, Midpoint(a, b), m);
  Append(m);
  if (SquaredDistance(b, c) > 16.0) Subdivide(depth - 1, m, Midpoint(b, c), c);
}

void CGamePath::ComputeLengths() {
  length_ = 0.0f;
  time_ = 0.0f;
  if (computed_.empty()) return;
  computed_[0].length = 0.0f;
  for (size_t i = 1; i < computed_.size(); ++i) {
    float dx = computed_[i].x - computed_[i - 1].x, dy = computed_[i].y - computed_[i - 1].y;
    float sum = dx * dx + dy * dy;
    float segment = static_cast<float>(std::sqrt(double(sum)));
    length_ += segment;
    computed_[i].length = length_;
    time_ += segment / ((computed_[i - 1].speed + computed_[i].speed) * 0.5f / 100.0f);
  }
}

PathPoint CGamePath::GetPosition(float t) const {
  PathPoint r{0.0f, 0.0f, 100.0f};
  const int count = static_cast<int>(computed_.size());
  if (count == 0) return r;
  auto at = [this](int i) { return PathPoint{computed_[i].x, computed_[i].y, computed_[i].speed}; };
  if (count == 1 || length_ == 0.0f || t <= 0.0f) return at(0);
  if (t >= 1.0f) return at(count - 1);
  const float l = length_ * t;
  int i = 0;
  while (i < count - 2 && l >= computed_[i + 1].length) ++i;
  const PathComputedPoint& p = computed_[i];
  const PathComputedPoint& q = computed_[i + 1];
  if (q.length == p.length) return at(i);
  const float f = (l - p.length) / (q.length - p.length);
  return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.speed + (q.speed - p.speed) * f};
}
