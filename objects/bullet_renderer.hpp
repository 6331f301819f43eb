// The physics debug drawer: Bullet's wire frames, boxes and contact points drawn
// with the line program over the finished scene. One instance for the whole run.
#pragma once

#include <GL/glew.h>
#include <LinearMath/btIDebugDraw.h>

#include "foundation/matrix4.hpp"

class BulletRenderer : public btIDebugDraw {
 public:
  // The line program; set whenever a race's physics world is created.
  GLuint program = 0;
  // View and projection of the debug drawing, copied from the camera by every race step.
  Matrix4 debugCamera;
  Matrix4 debugPersp;
  // Bullet's debug-mode bits: 0, 8 (contact points), 9 (+ wire frames) or 10 (+ boxes).
  // Written directly by the keyboard handling; persists across races.
  int physicsDebugMode = 0;

  using btIDebugDraw::drawLine;
  // One line, always visible through the scene, with a dot at each end. Nothing in mode 0.
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  // Logs the contact point and shows its normal as a red line with a large red dot.
  void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime,
                        const btVector3& color) override;
  void reportErrorWarning(const char* warningString) override;
  void draw3dText(const btVector3& location, const char* textString) override;
  void setDebugMode(int debugMode) override;
  int getDebugMode() const override;
};

// The one debug drawer, installed into every race's physics world.
extern BulletRenderer bulletRenderer;
