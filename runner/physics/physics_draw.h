// The world drawn through the runner's shapes: Box2D's debug drawing and each body's own.
#pragma once
#include <box2d/box2d.h>

class CPhysicsWorld;

class CPhysicsDebugRender : public b2Draw {
 public:
  explicit CPhysicsDebugRender(CPhysicsWorld* world) : world_(world) {}
  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

 private:
  float Inverse() const;
  CPhysicsWorld* world_;
};

// The runner's debug flags as Box2D's: shapes, joints, centres of mass, boxes and pairs; the
// flags 16 and 32 have no counterpart.
uint32_t Physics_DrawFlags(uint32_t runnerFlags);
