// The ghost of the best run: the ship's model, tinted and see-through, flown along the
// recorded poses. No physics body: it cannot be hit and changes nothing of the race.
#pragma once

#include <GL/glew.h>

#include "foundation/frame_context.hpp"
#include "render/shader_library.hpp"
#include "save/ghost_run.hpp"

class Model;
class ViewFrustum;

class GhostShip {
 public:
  // Builds the ghost's program ("shader\std.vert" with "shader\ghost.frag"), its
  // attributes where the standard program has them, so that the ship's vertex arrays
  // serve it. Needs the shader library.
  GhostShip();
  ~GhostShip();
  GhostShip(const GhostShip&) = delete;
  GhostShip& operator=(const GhostShip&) = delete;

  // Draws the ship's model once more at `pose`, tinted and see-through, into the scene
  // target over the opaque objects and without writing depth; skipped when its box is
  // outside the view frustum. The model's own buffers serve, so the ghost costs no
  // memory of its own; its transform, materials and programs are put back afterwards.
  void draw(Model& ship, const GhostPose& pose, const ViewFrustum& frustum, const Lights& lights);

  // Drawn in the last draw call (not culled).
  bool drawn = false;
  // The world transform of the last pose drawn.
  Matrix4 transform;

 private:
  ShaderProgram program_;
};

// The world transform of a pose (rotation, then the position).
Matrix4 poseTransform(const GhostPose& pose);
