// A path resource: control points, the computed points (straight or smooth) with their
// running length, and sampling at a fraction of the length.
#pragma once
#include <cstdint>
#include <vector>

struct PathPoint {
  float x, y, speed;  // speed in percent, 100 = normal
};
struct PathComputedPoint {
  float x, y, speed, length;  // length: distance along the path from the first computed point
};

class CGamePath {
 public:
  CGamePath() { Recompute(); }
  // Reads kind, closed, precision (kept within 0..8) and the points of a PATH entry.
  void Load(int32_t kind, bool closed, int32_t precision, const PathPoint* points, int32_t count);
  void Assign(const CGamePath& other);
  void Clear();
  int32_t AddPoint(float x, float y, float speed);
  void InsertPoint(int32_t index, float x, float y, float speed);
  void ChangePoint(int32_t index, float x, float y, float speed);
  void DeletePoint(int32_t index);
  // The control point; outside 0..count-1 the fixed point (0, 0, speed 1).
  PathPoint GetPoint(int32_t index) const;
  // Position and speed at fraction t of the length.
  PathPoint GetPosition(float t) const;
  float GetX(float t) const { return GetPosition(t).x; }
  float GetY(float t) const { return GetPosition(t).y; }
  float GetSpeed(float t) const { return GetPosition(t).speed; }
  float GetLength() const { return length_; }
  float GetTime() const { return time_; }
  int32_t GetPointCount() const { return static_cast<int32_t>(points_.size()); }
  int32_t GetKind() const { return kind_; }
  bool GetClosed() const { return closed_; }
  int32_t GetPrecision() const { return precision_; }
  void SetKind(int32_t kind);
  void SetClosed(bool closed);
  void SetPrecision(int32_t precision);
  void Reverse();
  void Shift(float dx, float dy);
  void Mirror();
  void Flip();
  void Rotate(float degrees);
  void Rescale(float xFactor, float yFactor);
  void Append(const CGamePath* other);
  void GetCentre(float* cx, float* cy) const;
  const std::vector<PathComputedPoint>& Computed() const { return computed_; }
  const std::vector<PathPoint>& Points() const { return points_; }

 private:
  void Recompute();
  void ComputeStraight();
  void ComputeSmooth();
  void Subdivide(int depth, PathPoint a, PathPoint b, PathPoint c);
  void ComputeLengths();
  void Append(const PathPoint& p) { computed_.push_back({p.x, p.y, p.speed, 0.0f}); }

  std::vector<PathPoint> points_;
  std::vector<PathComputedPoint> computed_;
  int32_t kind_ = 0;
  bool closed_ = true;
  int32_t precision_ = 4;
  float length_ = 0.0f;
  float time_ = 0.0f;
};
