// Builds and deletes the race's physics world in the fixed order the race setup and
// teardown rely on.
#include "app/physics_world.hpp"

#include <btBulletDynamicsCommon.h>

#include "foundation/frame_context.hpp"
#include "objects/bullet_renderer.hpp"
#include "render/shader_library.hpp"

PhysicsWorld physics;

void buildPhysicsWorld() {
  physics.broadphase = new btDbvtBroadphase();
  physics.collisionConfiguration = new btDefaultCollisionConfiguration();
  physics.dispatcher = new btCollisionDispatcher(physics.collisionConfiguration);
  physics.solver = new btSequentialImpulseConstraintSolver();
  physics.physicsWorld =
      new btDiscreteDynamicsWorld(physics.dispatcher, physics.broadphase, physics.solver, physics.collisionConfiguration);
  // Free space: all motion comes from the ship's own forces.
  physics.physicsWorld->setGravity(btVector3(0, 0, 0));
  frame.physicsWorld = physics.physicsWorld;

  // The debug drawer outlives the races; only its program is set again for each world.
  if (const ShaderProgram* line = ShaderLibrary::program(ShaderSlot::Line)) bulletRenderer.program = line->program;
  physics.physicsWorld->setDebugDrawer(&bulletRenderer);
}

void deletePhysicsWorld() {
  delete physics.physicsWorld;
  physics.physicsWorld = nullptr;
  frame.physicsWorld = nullptr;
}

void deletePhysicsSupport() {
  delete physics.broadphase;
  physics.broadphase = nullptr;
  delete physics.collisionConfiguration;
  physics.collisionConfiguration = nullptr;
  delete physics.dispatcher;
  physics.dispatcher = nullptr;
  delete physics.solver;
  physics.solver = nullptr;
}
